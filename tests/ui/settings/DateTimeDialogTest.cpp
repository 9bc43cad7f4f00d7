// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceDialogTestKit.h"

#include "device/SettingsFile.h"
#include "ui/settings/DateTimeDialog.h"
#include "ui/settings/NumberSpin.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using D = DateTimeDialog;

// The confirmation and success texts the message boxes must show, compared verbatim through
// texts().
const QString kConfirm = QString::fromUtf16(u"設定ファイルを書き込みます。よろしいですか？");
const QString kWritten = QString::fromUtf16(u"設定ファイルを書き込みました。");

// Child widgets are found by an object name equal to their numeric id.
QLineEdit* edit(D& d, int id)
{
    return d.findChild<QLineEdit*>(QString::number(id));
}

// A synthetic focus-out with a tab reason triggers the edit's normalising step without the edit
// ever needing real focus.
void leave(QLineEdit* e)
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &focusOut);
}

void typeAndLeave(QLineEdit* e, const QString& text)
{
    e->setText(text);
    leave(e);
}

// Sets the fields directly without leaving the edits, so the texts stay raw until OK checks them.
void setClock(D& d, QDate date, const QString& hour, const QString& minute)
{
    d.findChild<QDateEdit*>(QString::number(D::kDate))->setDate(date);
    edit(d, D::kHourEdit)->setText(hour);
    edit(d, D::kMinuteEdit)->setText(minute);
}

using DateTimeDialogTest = DeviceDialogTest;

} // namespace

// normaliseNumberText(text, min, max, fallback) trims spaces, clamps numbers out of range (even
// beyond int) to min or max, and returns the fallback for anything else; with 0..59 and 41, "-3"
// gives 0, "75" gives 59, and "1a", blanks or full-width digits give 41.
TEST(NumberTextTest, LeavingAnEditKeepsANumberInRangeOrTheLastValidOne)
{
    struct Case {
        const char16_t* text;
        int expected;
    };
    const Case minuteCases[] = {
        {u"7 ", 7},   {u"  12", 12},  {u"-3", 0},    {u"+5", 5},   {u"75", 59},
        {u"99999999999999999999", 59}, {u"-99999999999999999999", 0},
        {u"1a", 41},  {u"", 41},      {u"   ", 41},  {u"x", 41},   {u"-", 41}, {u"０７", 41},
    };
    for (const Case& c : minuteCases)
        EXPECT_EQ(normaliseNumberText(QString::fromUtf16(c.text), 0, 59, 41), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(DateTimeDialogTest, OpensAtThePresentWithinTheRecordersDates)
{
    // The dialog shows only hours and minutes, so the lower bound drops the seconds of the time
    // taken before construction, while the upper bound is the time once the dialog stands.
    const QDateTime before = QDateTime::currentDateTime();
    D dialog{QString()};
    runDialogWith<D>(dialog, [&](D& d) {
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf16(u"日時設定"));
        EXPECT_TRUE(d.findChild<QLabel*>(QString::number(D::kText))->text().contains('\n'));
        auto* date = d.findChild<QDateEdit*>(QString::number(D::kDate));
        EXPECT_EQ(date->minimumDate(), QDate(2001, 1, 1));
        EXPECT_EQ(date->maximumDate(), QDate(2099, 12, 31));
        const QTime shown(edit(d, D::kHourEdit)->text().toInt(), edit(d, D::kMinuteEdit)->text().toInt());
        const QDateTime opened(date->date(), shown);
        EXPECT_GE(opened, QDateTime(before.date(), QTime(before.time().hour(), before.time().minute())));
        EXPECT_LE(opened, after);
    });
    // Merely opening the dialog never calls the chooser.
    EXPECT_TRUE(chooser.prompts.isEmpty()) << "nothing is asked before OK";
}

TEST_F(DateTimeDialogTest, EditsTakeAnyTextAndSettleWhenLeftOrStepped)
{
    D dialog{QString()};
    runDialogWith<D>(dialog, [](D& d) {
        QLineEdit* hour = edit(d, D::kHourEdit);
        QLineEdit* minute = edit(d, D::kMinuteEdit);
        // Each edit keeps its last valid value: "24" clamps to 23, then "x" falls back to that 23.
        typeAndLeave(hour, QStringLiteral("7 "));
        EXPECT_EQ(hour->text(), QStringLiteral("7"));
        typeAndLeave(hour, QStringLiteral("24"));
        EXPECT_EQ(hour->text(), QStringLiteral("23"));
        typeAndLeave(hour, QStringLiteral("x"));
        EXPECT_EQ(hour->text(), QStringLiteral("23")) << "back to the last valid hour";
        typeAndLeave(minute, QStringLiteral("75"));
        EXPECT_EQ(minute->text(), QStringLiteral("59"));

        // Up on a minute already at 59 leaves it there, and Down on the hour steps 23 to 22.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(minute, &up);
        EXPECT_EQ(minute->text(), QStringLiteral("59")) << "the arrows stop at the end of the range";
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(hour, &down);
        EXPECT_EQ(hour->text(), QStringLiteral("22"));
    });
}

TEST_F(DateTimeDialogTest, OkWritesTheClockRecordFirstInPlaceOfTheOldOne)
{
    // The old file holds a date-time record right after the header; OK must put the new record
    // first in its place, ahead of the untouched sensitivity record.
    const QByteArray sensitivity = recordBytes(KEY_SENSITIVITY_1, {0x00, 0x45});
    writeFile(settingsFilePath(card.path()),
              standardHeader() + recordBytes(KEY_DATE_TIME, {0x10, 0x01, 0x01, 0x00, 0x00}) + sensitivity);
    // Two chooser answers, because the chooser is shown on every OK press, including the one whose
    // confirmation is then cancelled.
    chooser.answers = {card.path(), card.path()};
    // Cancel declines the first confirmation; the second confirmation and the success box are each
    // answered Ok.
    boxes.answers = {MessageAnswer::Cancel, MessageAnswer::Ok, MessageAnswer::Ok};
    QString remembered = QStringLiteral("/remembered");
    D dialog(remembered);
    const int result = runDialogWith<D>(dialog, [](D& d) {
        setClock(d, QDate(2011, 3, 15), QStringLiteral("8"), QStringLiteral("30"));
        press(d, D::kOkButton); // confirmation declined: still open
        EXPECT_TRUE(d.isVisible());
        press(d, D::kOkButton);
    });
    EXPECT_EQ(result, D::kOk);
    EXPECT_EQ(chooser.prompts.size(), 2) << "the chooser comes on every OK";
    EXPECT_EQ(chooser.prompts.front(), QString::fromUtf16(u"SDメモリーカードのドライブを選択してください。"));
    // The chooser starts from the folder given to the constructor, and after a successful write
    // the dialog reports the chosen card as its folder.
    EXPECT_EQ(chooser.starts.front(), remembered);
    EXPECT_EQ(texts(), (QStringList{kConfirm, kConfirm, kWritten}));
    EXPECT_EQ(boxes.shown[2].captionId, 5017);
    EXPECT_EQ(readFile(settingsFilePath(card.path())),
              standardHeader() + hexBytes("01 01 11 03 15 08 30 3F") + sensitivity);
    EXPECT_EQ(dialog.cardFolder(), card.path());
}

TEST_F(DateTimeDialogTest, HourOrMinuteLeftOutOfRangeIsWarnedAndTheDialogStays)
{
    struct Case {
        const char* hour;
        const char* minute;
        const char16_t* warning;
    };
    // Empty and non-numeric texts are refused just as out-of-range numbers are, because they are
    // never normalised before OK checks them.
    const Case cases[] = {
        {"24", "0", u"時刻の範囲が正しくありません。"},
        {"", "0", u"時刻の範囲が正しくありません。"},
        {"12", "75", u"分の範囲が正しくありません。"},
        {"12", "1a", u"分の範囲が正しくありません。"},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // One chooser answer for each case; the warning follows the confirmation, and no settings
        // file is created.
        chooser.answers = {card.path()};
        D dialog{QString()};
        runDialogWith<D>(dialog, [&](D& d) {
            setClock(d, QDate(2011, 3, 15), QString::fromLatin1(c.hour), QString::fromLatin1(c.minute));
            press(d, D::kOkButton);
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(texts(), (QStringList{kConfirm, QString::fromUtf16(c.warning)})) << c.hour << ":" << c.minute;
        EXPECT_EQ(boxes.shown.back().captionId, 5005);
        EXPECT_FALSE(QFile::exists(settingsFilePath(card.path())));
    }
}

TEST_F(DateTimeDialogTest, AFailedWriteShowsTheWriteWarningAndKeepsTheOldFile)
{
    const QByteArray old = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x45});
    writeFile(settingsFilePath(card.path()), old);
    chooser.answers = {card.path()};
    D dialog{QString()};
    // The lambda confines the injected fault to the dialog run, so it is gone before the file is
    // read back.
    const int result = [&] {
        // The first write step fails, and the warning reports it with the ENOSPC system text.
        const writefaults::Injected full({WriteStep::Write, 1});
        return runDialogWith<D>(dialog, [](D& d) {
            setClock(d, QDate(2099, 12, 31), QStringLiteral("23"), QStringLiteral("59"));
            press(d, D::kOkButton);
        });
    }();
    // The dialog still closes with kOk after the failed write, once the warning has been shown.
    EXPECT_EQ(result, D::kOk);
    EXPECT_EQ(texts(), (QStringList{kConfirm, QString::fromUtf16(u"設定ファイルを書き込めません。\n") +
                                                  fileAndReason(settingsFilePath(card.path()),
                                                                systemErrorText(ENOSPC))}));
    EXPECT_EQ(readFile(settingsFilePath(card.path())), old);
    // No temporary or partial file is left beside the original settings file.
    EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});
}
