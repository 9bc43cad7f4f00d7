/*
 * Builds and runs the dialog that sets the recorder's clock. build lays out a date edit limited to
 * the dates a two-digit year can hold, an hour edit and a minute edit each paired with a
 * NumberSpin, and OK and Cancel buttons, all placed in dialog units. initDialog fills the fields
 * with the current local date and time. ok asks for the card folder and a confirmation, then reads
 * the hour and minute through the spins. It writes a DREC.INI holding the new clock merged with
 * the records already on the card, reports the outcome in a message box, and closes the dialog
 * with kOk once the write was tried.
 */
#include "device/dialogs/DateTimeDialog.h"

#include "device/DeviceTexts.h"
#include "device/SettingsFile.h"
#include "device/dialogs/CardFolderChooser.h"
#include "device/dialogs/NumberSpin.h"
#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/MessageBox.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Shown unchanged at the top of the dialog by build.
const char16_t kExplanation[] = u"本体の日時を設定します。\n"
                                u"ここでは、現在の日時ではなく、エンジンを始動させ本体の電源がＯＮになる日付・時刻を想定して設定して下さい。";

QLineEdit* addNumberEdit(QWidget* dialog, int id, const QRect& rect)
{
    auto* edit = new QLineEdit(dialog);
    // The control's id becomes its object name, as it does for the date edit below.
    edit->setObjectName(QString::number(id));
    edit->setGeometry(rect);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

NumberSpin* addSpin(QWidget* dialog, int id, QLineEdit* buddy, int maximum, const QRect& rect)
{
    // The spin keeps its buddy between 0 and `maximum`: 23 for hours and 59 for minutes.
    // setDateTime checks the same ranges again.
    auto* spin = new NumberSpin(dialog, buddy, 0, maximum);
    spin->setObjectName(QString::number(id));
    spin->setGeometry(rect);
    return spin;
}

} // namespace

DateTimeDialog::DateTimeDialog(const QString& cardFolder) : Dialog(kTemplate), cardFolder_(cardFolder) {}

void DateTimeDialog::build()
{
    // The returned units turn every dialog-unit rectangle below into widget geometry.
    const DialogUnits units = applyTemplate(this, QString::fromUtf16(u"日時設定"), 194, 109);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;

    addStatic(this, kText, units.rect(7, 7, 177, 29), topLeft)->setText(QString::fromUtf16(kExplanation));
    (new QGroupBox(QString::fromUtf16(u"日時"), this))->setGeometry(units.rect(7, 39, 180, 39));

    date_ = new QDateEdit(this);
    date_->setObjectName(QString::number(kDate));
    date_->setGeometry(units.rect(35, 55, 53, 12));
    // The Japanese short date format is used whatever the system locale is.
    date_->setDisplayFormat(QLocale(QLocale::Japanese, QLocale::Japan).dateFormat(QLocale::ShortFormat));
    date_->setCalendarPopup(true);
    // The edit cannot leave kFirstClockDate..kLastClockDate, so setDateTime's date check rarely
    // fires from here.
    date_->setDateRange(kFirstClockDate, kLastClockDate);

    // Each pair of arrows takes the right end of its edit's place.
    hourEdit_ = addNumberEdit(this, kHourEdit, units.rect(95, 55, 16, 12));
    hourSpin_ = addSpin(this, kHourSpin, hourEdit_, 23, units.rect(111, 55, 9, 12));
    addStatic(this, 0, units.rect(121, 57, 9, 8), topLeft)->setText(QString::fromUtf16(u"時"));
    minuteEdit_ = addNumberEdit(this, kMinuteEdit, units.rect(134, 55, 16, 12));
    minuteSpin_ = addSpin(this, kMinuteSpin, minuteEdit_, 59, units.rect(150, 55, 9, 12));
    addStatic(this, 0, units.rect(159, 57, 9, 8), topLeft)->setText(QString::fromUtf16(u"分"));

    QPushButton* okButton = addPushButton(this, kOkButton, QStringLiteral("OK"), units.rect(43, 88, 50, 14));
    okButton->setDefault(true);
    // OK does not close the dialog itself; ok decides when to end it.
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    QPushButton* cancel = addPushButton(this, kCancelButton, QString::fromUtf16(u"キャンセル"), units.rect(101, 88, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { endDialog(kCancel); });
    date_->setFocus();
}

void DateTimeDialog::initDialog()
{
    Dialog::initDialog();
    const QDateTime now = QDateTime::currentDateTime();
    // The fields start at the current moment, which the user moves to the expected next power-on.
    date_->setDate(now.date());
    hourSpin_->setPosition(now.time().hour());
    minuteSpin_->setPosition(now.time().minute());
}

void DateTimeDialog::ok()
{
    // Declining the folder choice or the confirmation returns without endDialog, so the dialog
    // stays open.
    if (!selectCardFolder(resourceText(DeviceText::ClockPrompt), this, cardFolder_))
        return;
    if (showMessageBox(this, resourceText(DeviceText::ClockConfirm), TextId::CaptionConfirm, MessageIcon::Question,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // An empty position means the hour edit holds no usable hour. The warning is shown and the
    // dialog stays open so it can be corrected.
    const std::optional<int> hour = hourSpin_->position();
    if (!hour) {
        showMessageBox(this, resourceText(DeviceText::HourOutOfRange), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    const std::optional<int> minute = minuteSpin_->position();
    if (!minute) {
        showMessageBox(this, resourceText(DeviceText::MinuteOutOfRange), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    try {
        // A fresh set holding only the clock. Merging in writeSettingsFile appends the card's
        // other records, so the other settings survive the write.
        FirmInfo settings;
        setDateTime(settings, {date_->date(), *hour, *minute});
        // The notice is empty unless the new file could not be made read-only. withNotice then
        // appends that reason below the success text.
        const QString notice = writeSettingsFile(settings, settingsFilePath(cardFolder_), true);
        showMessageBox(this, withNotice(resourceText(DeviceText::ClockWritten), notice), TextId::CaptionInformation,
                       MessageIcon::Information);
    } catch (const Exception& e) {
        // A clock the system cannot convert lands here too; the old DREC.INI stays untouched.
        showMessageBox(this, settingsWriteWarning(e), TextId::CaptionWarning, MessageIcon::Warning);
    }
    // The dialog closes after success and failure alike; only the early returns above keep it
    // open.
    endDialog(kOk);
}
