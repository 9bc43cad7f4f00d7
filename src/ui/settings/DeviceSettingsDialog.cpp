// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DeviceSettingsDialog.h"

#include "device/SettingsFile.h"
#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/MessageBox.h"
#include "ui/settings/CardFolderChooser.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The button's id in the group matches its object name, and the group makes the two choices
// exclusive.
QRadioButton* addRadio(QWidget* dialog, QButtonGroup* group, int id, int textId, const QRect& rect)
{
    auto* button = new QRadioButton(resourceText(textId), dialog);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    group->addButton(button, id);
    return button;
}

// A pair of choices: `first` when the card's value is at least 1.
void presetPair(FirmInfo& firmware, SettingKey key, QRadioButton* first, QRadioButton* second)
{
    // Any value of 1 or more checks the first button, so 2 does too; 0 or less checks the second.
    try {
        (readBcd(firmware.find(key), 2) >= 1 ? first : second)->setChecked(true);
    } catch (const FirmInfoException&) {
        // The recorder did not report it: the default stays.
    }
}

} // namespace

DeviceSettingsDialog::DeviceSettingsDialog(const QString& cardFolder) : Dialog(kTemplate), cardFolder_(cardFolder) {}

void DeviceSettingsDialog::build()
{
    // The dialog is 193 by 175 in the template's units.
    const DialogUnits units = applyTemplate(this, resourceText(TextId::DeviceSettingsTitle), 193, 175);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;

    addStatic(this, 0, units.rect(30, 17, 132, 10), topLeft)->setText(resourceText(TextId::BuzzerExplanation));
    (new QGroupBox(resourceText(TextId::BuzzerGroup), this))->setGeometry(units.rect(30, 27, 132, 48));
    auto* buzzer = new QButtonGroup(this);
    buzzerOn_ = addRadio(this, buzzer, kBuzzerOn, TextId::BuzzerOn, units.rect(52, 40, 27, 10));
    buzzerOff_ = addRadio(this, buzzer, kBuzzerOff, TextId::BuzzerOff, units.rect(52, 57, 30, 10));

    addStatic(this, 0, units.rect(30, 84, 132, 10), topLeft)->setText(resourceText(TextId::RecordingModeExplanation));
    (new QGroupBox(resourceText(TextId::RecordingModeGroup), this))->setGeometry(units.rect(30, 96, 132, 49));
    auto* mode = new QButtonGroup(this);
    standardMode_ = addRadio(this, mode, kStandardMode, TextId::StandardMode, units.rect(52, 109, 48, 10));
    longMode_ = addRadio(this, mode, kLongMode, TextId::LongTimeMode, units.rect(52, 124, 56, 10));
    // The group boxes are drawn first; the buttons sit on them.
    for (QRadioButton* button : {buzzerOn_, buzzerOff_, standardMode_, longMode_})
        button->raise();

    QPushButton* okButton = addPushButton(this, kOkButton, resourceText(TextId::OkButton), units.rect(37, 150, 50, 14));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    QPushButton* cancel =
        addPushButton(this, kCancelButton, resourceText(TextId::CancelButton), units.rect(99, 150, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { endDialog(kCancel); });
}

// The defaults are set before the card is read, so they remain when the read fails or a key is
// missing. The folder question comes before the base initDialog; cancelling it leaves cardChosen_
// false.
void DeviceSettingsDialog::initDialog()
{
    buzzerOn_->setChecked(true);
    standardMode_->setChecked(true);
    if (selectCardFolder(resourceText(TextId::SelectCardDriveForSettings), this, cardFolder_))
        presetFromCard();
    Dialog::initDialog();
}

void DeviceSettingsDialog::presetFromCard()
{
    FirmInfo firmware;
    try {
        // A read failure shows its message and returns before cardChosen_ is set, so OK asks for
        // the folder again.
        firmware.readFirmwareFile(firmwareFilePath(cardFolder_));
    } catch (const FirmInfoException& e) {
        showMessageBox(this, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    // Each pair falls back to its default on its own, so one missing key does not affect the other
    // pair.
    presetPair(firmware, KEY_BUZZER, buzzerOn_, buzzerOff_);
    presetPair(firmware, KEY_RECORDING_MODE, standardMode_, longMode_);
    // Set after any successful file read, even when both keys were missing.
    cardChosen_ = true;
}

void DeviceSettingsDialog::ok()
{
    // When opening already read the card, OK writes to that folder without asking again; otherwise
    // it asks now, and a cancel keeps the dialog open.
    if (!cardChosen_ && !selectCardFolder(resourceText(TextId::SelectCardDriveForSettings), this, cardFolder_))
        return;
    if (showMessageBox(this, resourceText(TextId::WriteSettingsQuestion), TextId::CaptionConfirm, MessageIcon::Question,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    try {
        FirmInfo settings;
        // The values written match presetPair's reading: 1 checks the first button of each pair, 0
        // the second.
        setBuzzer(settings, buzzerOn_->isChecked() ? 1 : 0);
        setRecordingMode(settings, standardMode_->isChecked() ? 1 : 0);
        // The settings file gets only these two values, from a fresh FirmInfo.
        const QString notice = writeSettingsFile(settings, settingsFilePath(cardFolder_), true);
        showMessageBox(this, withNotice(resourceText(TextId::SettingsWritten), notice), TextId::CaptionInformation,
                       MessageIcon::Information);
    } catch (const Exception& e) {
        // The old DREC.INI is still there, untouched: nothing to clean up.
        showMessageBox(this, settingsWriteWarning(e), TextId::CaptionWarning, MessageIcon::Warning);
    }
    // Reached after a failed write as well, so the caller keeps the folder in both cases.
    endDialog(kOk);
}
