// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DateTimeDialog.h"

#include "device/SettingsFile.h"
#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/MessageBox.h"
#include "ui/settings/CardFolderChooser.h"
#include "ui/settings/NumberSpin.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// A plain right-aligned edit that accepts any text; the NumberSpin attached to it checks and
// normalises the text.
QLineEdit* addNumberEdit(QWidget* dialog, int id, const QRect& rect)
{
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(rect);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// Both spins start their range at 0, so only the maximum differs; until setPosition runs, their
// last valid value is 0.
NumberSpin* addSpin(QWidget* dialog, int id, QLineEdit* buddy, int maximum, const QRect& rect)
{
    auto* spin = new NumberSpin(dialog, buddy, 0, maximum);
    spin->setObjectName(QString::number(id));
    spin->setGeometry(rect);
    return spin;
}

} // namespace

// The copied folder is where OK starts its folder question, and cardFolder() returns it
// afterwards.
DateTimeDialog::DateTimeDialog(const QString& cardFolder) : Dialog(kTemplate), cardFolder_(cardFolder) {}

void DateTimeDialog::build()
{
    // The dialog is 194 by 109 in the template's units; every units.rect below uses the same
    // units.
    const DialogUnits units = applyTemplate(this, resourceText(TextId::DateTimeTitle), 194, 109);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;

    addStatic(this, kText, units.rect(7, 7, 177, 29), topLeft)->setText(resourceText(TextId::ClockExplanation));
    (new QGroupBox(resourceText(TextId::DateTimeGroup), this))->setGeometry(units.rect(7, 39, 180, 39));

    date_ = new QDateEdit(this);
    date_->setObjectName(QString::number(kDate));
    date_->setGeometry(units.rect(35, 55, 53, 12));
    // The date is shown in the Japanese short date format whatever the system locale is.
    date_->setDisplayFormat(QLocale(QLocale::Japanese, QLocale::Japan).dateFormat(QLocale::ShortFormat));
    date_->setCalendarPopup(true);
    date_->setDateRange(kFirstClockDate, kLastClockDate);

    // Each pair of arrows takes the right end of its edit's place.
    hourEdit_ = addNumberEdit(this, kHourEdit, units.rect(95, 55, 16, 12));
    // Hours run from 0 to 23; minutes, below, from 0 to 59.
    hourSpin_ = addSpin(this, kHourSpin, hourEdit_, 23, units.rect(111, 55, 9, 12));
    addStatic(this, 0, units.rect(121, 57, 9, 8), topLeft)->setText(resourceText(TextId::HourUnit));
    minuteEdit_ = addNumberEdit(this, kMinuteEdit, units.rect(134, 55, 16, 12));
    minuteSpin_ = addSpin(this, kMinuteSpin, minuteEdit_, 59, units.rect(150, 55, 9, 12));
    addStatic(this, 0, units.rect(159, 57, 9, 8), topLeft)->setText(resourceText(TextId::MinuteUnit));

    QPushButton* okButton = addPushButton(this, kOkButton, resourceText(TextId::OkButton), units.rect(43, 88, 50, 14));
    okButton->setDefault(true);
    // OK does not end the dialog directly; ok() decides, and its early returns keep the dialog
    // open.
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    QPushButton* cancel = addPushButton(this, kCancelButton, resourceText(TextId::CancelButton), units.rect(101, 88, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { endDialog(kCancel); });
    date_->setFocus();
}

// The base initDialog runs first; then the present local time fills the fields, and setPosition
// also records the hour and minute as the spins' last valid values.
void DateTimeDialog::initDialog()
{
    Dialog::initDialog();
    const QDateTime now = QDateTime::currentDateTime();
    date_->setDate(now.date());
    // Seconds are dropped: the clock record gets only the date, the hour and the minute.
    hourSpin_->setPosition(now.time().hour());
    minuteSpin_->setPosition(now.time().minute());
}

// The steps run in this order: folder, confirmation, then the field checks. A bad hour is reported
// only after the folder has been chosen, and by then cardFolder_ already holds the new folder.
void DateTimeDialog::ok()
{
    if (!selectCardFolder(resourceText(TextId::SelectCardDriveForClock), this, cardFolder_))
        return;
    if (showMessageBox(this, resourceText(TextId::WriteClockQuestion), TextId::CaptionConfirm, MessageIcon::Question,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // position() reads the edit's current text rather than the last valid value, so text that is
    // out of range or not a number is refused here and the dialog stays open.
    const std::optional<int> hour = hourSpin_->position();
    if (!hour) {
        showMessageBox(this, resourceText(TextId::HourOutOfRange), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    const std::optional<int> minute = minuteSpin_->position();
    if (!minute) {
        showMessageBox(this, resourceText(TextId::MinuteOutOfRange), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    try {
        // A fresh FirmInfo: only what setDateTime puts into it is written.
        FirmInfo settings;
        setDateTime(settings, {date_->date(), *hour, *minute});
        const QString notice = writeSettingsFile(settings, settingsFilePath(cardFolder_), true);
        // The notice returned by writeSettingsFile is added to the success message.
        showMessageBox(this, withNotice(resourceText(TextId::ClockWritten), notice), TextId::CaptionInformation,
                       MessageIcon::Information);
    } catch (const Exception& e) {
        // A clock the system cannot convert lands here too; the old DREC.INI stays untouched.
        showMessageBox(this, settingsWriteWarning(e), TextId::CaptionWarning, MessageIcon::Warning);
    }
    // Reached after a failed write as well as after a successful one, so the dialog ends with kOk
    // in both cases and the caller keeps the folder.
    endDialog(kOk);
}
