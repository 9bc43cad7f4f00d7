/*
 * Two commands run a settings dialog modally while a settings-named DialogMutex marker exists,
 * handing it the caller's card folder. The folder chosen in the dialog replaces the caller's only
 * when the dialog ends with kOk.
 */
#include "device/dialogs/DeviceCommands.h"

#include "device/dialogs/DateTimeDialog.h"
#include "device/dialogs/GThresholdDialog09.h"
#include "ui/framework/DialogMutex.h"

namespace {

template <class SettingsDialog>
void runSettingsDialog(QWidget* owner, QString& cardFolder)
{
    // The marker lives until this function returns, so it covers the whole modal run.
    const DialogMutex marker(QString::fromLatin1(DialogMutex::kSettingsName), owner);
    SettingsDialog dialog(cardFolder);
    if (dialog.runModal(owner) == Dialog::kOk)
        cardFolder = dialog.cardFolder();
}

} // namespace

void runDeviceSettingsCommand(QWidget* owner, QString& cardFolder)
{
    runSettingsDialog<GThresholdDialog09>(owner, cardFolder);
}

void runDateTimeCommand(QWidget* owner, QString& cardFolder)
{
    runSettingsDialog<DateTimeDialog>(owner, cardFolder);
}
