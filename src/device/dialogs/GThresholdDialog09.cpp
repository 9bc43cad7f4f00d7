/*
 * A device settings dialog with two exclusive radio pairs: buzzer ON/OFF and standard or long
 * recording mode. build lays out the widgets in dialog units. initDialog checks the defaults, asks
 * for a card folder and, if the card's firmware file can be read, presets both pairs from it. ok
 * asks for a folder if none was read yet, then asks for confirmation. It writes a settings file
 * from the two choices, reports the outcome and closes with kOk, even when the write failed.
 */
#include "device/dialogs/GThresholdDialog09.h"

#include "device/DeviceTexts.h"
#include "device/SettingsFile.h"
#include "device/dialogs/CardFolderChooser.h"
#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/MessageBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The id serves as both the button's object name and its id in the group, so the group and name
// lookups agree.
QRadioButton* addRadio(QWidget* dialog, QButtonGroup* group, int id, const char16_t* text, const QRect& rect)
{
    auto* button = new QRadioButton(QString::fromUtf16(text), dialog);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    group->addButton(button, id);
    return button;
}

// A pair of choices: `first` when the card's value is at least 1.
void presetPair(FirmInfo& firmware, SettingKey key, QRadioButton* first, QRadioButton* second)
{
    // QButtonGroup is exclusive by default, so checking the chosen button unchecks its partner. If
    // the key is absent, both buttons stay as they were.
    try {
        (readBcd(firmware.find(key), 2) >= 1 ? first : second)->setChecked(true);
    } catch (const FirmInfoException&) {
        // The recorder did not report it: the default stays.
    }
}

} // namespace

// This is a copy of the caller's folder; DeviceCommands copies it back only on kOk.
GThresholdDialog09::GThresholdDialog09(const QString& cardFolder) : Dialog(kTemplate), cardFolder_(cardFolder) {}

void GThresholdDialog09::build()
{
    // Every later rect is in the dialog units of this 193 by 175 template.
    const DialogUnits units = applyTemplate(this, QString::fromUtf16(u"本体設定"), 193, 175);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;

    addStatic(this, 0, units.rect(30, 17, 132, 10), topLeft)->setText(QString::fromUtf16(u"本体ブザーのON/OFFを設定します。 "));
    (new QGroupBox(QString::fromUtf16(u"ブザー設定"), this))->setGeometry(units.rect(30, 27, 132, 48));
    auto* buzzer = new QButtonGroup(this);
    buzzerOn_ = addRadio(this, buzzer, kBuzzerOn, u"ON", units.rect(52, 40, 27, 10));
    buzzerOff_ = addRadio(this, buzzer, kBuzzerOff, u"OFF", units.rect(52, 57, 30, 10));

    addStatic(this, 0, units.rect(30, 84, 132, 10), topLeft)->setText(QString::fromUtf16(u"本体の記録モードを設定します。"));
    (new QGroupBox(QString::fromUtf16(u"記録モード設定"), this))->setGeometry(units.rect(30, 96, 132, 49));
    auto* mode = new QButtonGroup(this);
    standardMode_ = addRadio(this, mode, kStandardMode, u"標準モード", units.rect(52, 109, 48, 10));
    longMode_ = addRadio(this, mode, kLongMode, u"長時間モード", units.rect(52, 124, 56, 10));
    // The group boxes are drawn first; the buttons sit on them.
    for (QRadioButton* button : {buzzerOn_, buzzerOff_, standardMode_, longMode_})
        button->raise();

    QPushButton* okButton = addPushButton(this, kOkButton, QStringLiteral("OK"), units.rect(37, 150, 50, 14));
    okButton->setDefault(true);
    // OK goes through ok(), which may return without closing the dialog. Cancel closes it directly
    // with kCancel.
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    QPushButton* cancel =
        addPushButton(this, kCancelButton, QString::fromUtf16(u"キャンセル"), units.rect(99, 150, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { endDialog(kCancel); });
}

void GThresholdDialog09::initDialog()
{
    // The defaults are set before the prompt, so a cancelled prompt or an unreadable card leaves
    // ON and standard mode checked.
    buzzerOn_->setChecked(true);
    standardMode_->setChecked(true);
    if (selectCardFolder(resourceText(DeviceText::SettingsPrompt), this, cardFolder_))
        presetFromCard();
    Dialog::initDialog();
}

void GThresholdDialog09::presetFromCard()
{
    FirmInfo firmware;
    try {
        firmware.readFirmwareFile(firmwareFilePath(cardFolder_));
    } catch (const FirmInfoException& e) {
        showMessageBox(this, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
        // cardChosen_ stays false here, so ok() prompts for a folder again.
        return;
    }
    presetPair(firmware, KEY_BUZZER, buzzerOn_, buzzerOff_);
    presetPair(firmware, KEY_RECORDING_MODE, standardMode_, longMode_);
    // This is set only after a successful read; it lets ok() skip its own prompt.
    cardChosen_ = true;
}

void GThresholdDialog09::ok()
{
    // Short-circuit: the prompt appears only when no card was read. A cancelled prompt keeps the
    // dialog open.
    if (!cardChosen_ && !selectCardFolder(resourceText(DeviceText::SettingsPrompt), this, cardFolder_))
        return;
    if (showMessageBox(this, resourceText(DeviceText::SettingsConfirm), TextId::CaptionConfirm, MessageIcon::Question,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    try {
        FirmInfo settings;
        // The 1 and 0 match presetPair, where a value of at least 1 checks ON or standard.
        setBuzzer(settings, buzzerOn_->isChecked() ? 1 : 0);
        setRecordingMode(settings, standardMode_->isChecked() ? 1 : 0);
        const QString notice = writeSettingsFile(settings, settingsFilePath(cardFolder_), true);
        showMessageBox(this, withNotice(resourceText(DeviceText::SettingsWritten), notice), TextId::CaptionInformation,
                       MessageIcon::Information);
    } catch (const Exception& e) {
        // The old DREC.INI is still there, untouched: nothing to clean up.
        showMessageBox(this, settingsWriteWarning(e), TextId::CaptionWarning, MessageIcon::Warning);
    }
    // This is reached after a failed write as well, so the caller still takes over the chosen
    // folder.
    endDialog(kOk);
}
