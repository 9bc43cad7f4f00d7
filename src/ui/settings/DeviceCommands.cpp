// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DeviceCommands.h"

#include "ui/framework/DialogMutex.h"
#include "ui/settings/DateTimeDialog.h"
#include "ui/settings/DeviceSettingsDialog.h"

namespace {

// The marker is declared first, so it is destroyed last and is held for the whole dialog.
template <class SettingsDialog>
void runSettingsDialog(QWidget* owner, QString& cardFolder)
{
    const DialogMutex marker(QString::fromLatin1(DialogMutex::kSettingsName), owner);
    // On any result other than kOk, the folder the dialog used is discarded, even if the user
    // chose one.
    SettingsDialog dialog(cardFolder);
    if (dialog.runModal(owner) == Dialog::kOk)
        cardFolder = dialog.cardFolder();
}

} // namespace

void runDeviceSettingsCommand(QWidget* owner, QString& cardFolder)
{
    runSettingsDialog<DeviceSettingsDialog>(owner, cardFolder);
}

void runDateTimeCommand(QWidget* owner, QString& cardFolder)
{
    runSettingsDialog<DateTimeDialog>(owner, cardFolder);
}
