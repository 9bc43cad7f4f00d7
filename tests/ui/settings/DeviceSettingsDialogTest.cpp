// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceDialogTestKit.h"

#include "device/SettingsFile.h"
#include "tools/demo/DemoFirmwareReport.h"
#include "ui/framework/DialogMutex.h"
#include "ui/settings/DeviceCommands.h"
#include "ui/settings/DeviceSettingsDialog.h"

#include <gtest/gtest.h>

#include <QRadioButton>

namespace {

using D = DeviceSettingsDialog;

// Adds helpers that put a firmware report on the card and read the dialog's four radio buttons as
// it opens.
class DeviceSettingsDialogTest : public DeviceDialogTest {
protected:
    void writeFirmware(const QByteArray& records)
    {
        // The report holds 16 bytes ahead of the same header and records that the settings file
        // uses.
        writeFile(firmwareFilePath(card.path()), QByteArray(16, '\x5A') + standardHeader() + records);
    }

    // The four choices as the dialog showed them when it stood.
    std::array<bool, 4> openAndLook()
    {
        // The button ids run consecutively from kBuzzerOn, so i from 0 to 3 reads ON, OFF,
        // standard and long-time in that order.
        std::array<bool, 4> checked{};
        // Each call opens a new dialog, which reads the report and takes one chooser answer.
        D dialog{QString()};
        runDialogWith<D>(dialog, [&](D& d) {
            for (int i = 0; i < 4; ++i)
                checked[static_cast<std::size_t>(i)] =
                    d.findChild<QRadioButton*>(QString::number(D::kBuzzerOn + i))->isChecked();
        });
        return checked;
    }
};

} // namespace

TEST_F(DeviceSettingsDialogTest, ChoicesArePresetFromTheRecordersReport)
{
    struct Case {
        const char* report;
        QByteArray records;
        std::array<bool, 4> checked; // ON, OFF, standard, long-time
    };
    // A record the report lacks leaves its default of ON or standard: a report with only buzzer 05
    // still shows standard, and one with only mode 00 still shows ON.
    const Case cases[] = {
        {"buzzer 00, mode 01", recordBytes(KEY_BUZZER, {0x00}) + recordBytes(KEY_RECORDING_MODE, {0x01}),
         {false, true, true, false}},
        {"buzzer 05", recordBytes(KEY_BUZZER, {0x05}), {true, false, true, false}},
        {"mode 00 only", recordBytes(KEY_RECORDING_MODE, {0x00}), {true, false, false, true}},
    };
    for (const Case& c : cases) {
        writeFirmware(c.records);
        chooser.answers = {card.path()};
        EXPECT_EQ(openAndLook(), c.checked) << c.report;
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(chooser.prompts.front(), QString::fromUtf16(u"SDメモリーカードのドライブを選択してください。"));
}

// A new user's first settings dialog on the demo card: no warning, the
// recorder's standard settings shown.
TEST_F(DeviceSettingsDialogTest, TheDemoCardsReportIsReadWithoutAWarning)
{
    // The demo writer returns the path it wrote, which must be the firmware report path.
    EXPECT_EQ(writeDemoFirmwareReport(card.path()), firmwareFilePath(card.path()));
    EXPECT_EQ(readFile(firmwareFilePath(card.path())),
              QByteArray(16, '\0') + standardHeader() +
                  hexBytes("03 06 00 FF FF FF FF 05  08 01 00 45 FF FF FF B3  08 02 01 00 FF FF FF F4"
                           "08 03 02 00 FF FF FF F6  08 04 00 40 FF FF FF B3  18 01 01 FF FF FF FF 18"));
    chooser.answers = {card.path()};
    // On this report the dialog shows OFF and standard without showing any box.
    EXPECT_EQ(openAndLook(), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DeviceSettingsDialogTest, WithoutFirmwareReportTheDefaultsStayAndOkAsksForTheFolderAgain)
{
    // Four answers: one for opening, then one for each OK press, the second of which cancels.
    chooser.answers = {card.path(), std::nullopt, card.path(), card.path()};
    boxes.answers = {MessageAnswer::Ok /*5019*/, MessageAnswer::Cancel /*5023*/, MessageAnswer::Ok /*5023*/};
    D dialog(QStringLiteral("/remembered"));
    const int result = runDialogWith<D>(dialog, [&](D& d) {
        EXPECT_EQ(texts(), QStringList{QString::fromUtf16(u"設定ファイルを読み込めません。")})
            << "the warning comes before the dialog";
        EXPECT_TRUE(d.findChild<QRadioButton*>(QString::number(D::kBuzzerOn))->isChecked());
        EXPECT_TRUE(d.findChild<QRadioButton*>(QString::number(D::kStandardMode))->isChecked());
        press(d, D::kLongMode);
        press(d, D::kOkButton); // the chooser, cancelled: still open
        EXPECT_TRUE(d.isVisible());
        press(d, D::kOkButton); // the chooser, then 5023 declined: still open
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.findChild<QRadioButton*>(QString::number(D::kLongMode))->isChecked());
        press(d, D::kOkButton); // the chooser once more, 5023 accepted
    });
    EXPECT_EQ(result, D::kOk);
    // One prompt for opening plus one for each of the three OK presses.
    EXPECT_EQ(chooser.prompts.size(), 4);
    EXPECT_EQ(chooser.starts.front(), QStringLiteral("/remembered"));
    EXPECT_EQ(dialog.cardFolder(), card.path());
    EXPECT_EQ(texts().mid(1), (QStringList{QString::fromUtf16(u"設定ファイルを書き込みます。よろしいですか？"),
                                           QString::fromUtf16(u"設定ファイルを書き込みます。よろしいですか？"),
                                           QString::fromUtf16(u"設定ファイルを書き込みました。")}));
    EXPECT_EQ(boxes.shown[1].captionId, 5013);
    EXPECT_EQ(boxes.shown[1].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(boxes.shown[3].captionId, 5017);
    // No settings file existed beforehand, so the written file holds only the two choice records
    // after the header.
    EXPECT_EQ(readFile(settingsFilePath(card.path())),
              standardHeader() + recordBytes(KEY_BUZZER, {0x01}) + recordBytes(KEY_RECORDING_MODE, {0x00}));
}

TEST_F(DeviceSettingsDialogTest, OkWritesTheChoicesFirstAndKeepsTheCardsOtherSettings)
{
    // The report sets only the buzzer; the settings file's own mode record is the one the new
    // records must replace.
    writeFirmware(recordBytes(KEY_BUZZER, {0x01}));
    const QByteArray others = recordBytes(KEY_DATE_TIME, {0x11, 0x03, 0x15, 0x08, 0x30}) +
                              recordBytes(KEY_SENSITIVITY_1, {0x00, 0x45});
    writeFile(settingsFilePath(card.path()), standardHeader() + recordBytes(KEY_RECORDING_MODE, {0x01}) + others);
    chooser.answers = {card.path()};
    D dialog{QString()};
    runDialogWith<D>(dialog, [](D& d) {
        press(d, D::kBuzzerOff);
        press(d, D::kLongMode);
        press(d, D::kOkButton);
    });
    EXPECT_EQ(chooser.prompts.size(), 1) << "the folder chosen while opening serves";
    // The two choice records go first in place of the old mode record, and the date-time and
    // sensitivity records follow unchanged.
    EXPECT_EQ(readFile(settingsFilePath(card.path())),
              standardHeader() + hexBytes("03 06 00 FF FF FF FF 05 18 01 00 FF FF FF FF 19") + others);
    // The written file is marked read-only through the attributes fake.
    EXPECT_TRUE(attributes.isProtected(settingsFilePath(card.path())));

    // A card that keeps no read-only mark: written, and the user is told.
    attributes.succeeds = false;
    chooser.answers = {card.path()};
    D again{QString()};
    runDialogWith<D>(again, [](D& d) { press(d, D::kOkButton); });
    EXPECT_EQ(texts().back(), QString::fromUtf16(u"設定ファイルを書き込みました。\n読み取り専用にできませんでした。\n") +
                                  fileAndReason(settingsFilePath(card.path()), systemErrorText(ENOSYS)));
    EXPECT_EQ(boxes.shown.back().captionId, 5017);
}

TEST_F(DeviceSettingsDialogTest, AFailedWriteWarnsKeepsTheOldFileAndStillRemembersTheFolder)
{
    writeFirmware(QByteArray());
    const QByteArray old = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x45});
    writeFile(settingsFilePath(card.path()), old);
    // The first rename fails, and the warning reports it with the EROFS text.
    const writefaults::Injected readOnly({WriteStep::Rename, 1});
    chooser.answers = {card.path()};
    QString remembered = QStringLiteral("/elsewhere");
    // Queued before the command opens its modal dialog; when it fires it presses OK on the
    // settings dialog if that dialog is the active modal widget, and does nothing otherwise.
    QTimer::singleShot(0, [] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget()))
            press(*d, D::kOkButton);
    });
    // The remembered folder is passed by reference and is set to the chosen card even though the
    // write fails.
    runDeviceSettingsCommand(nullptr, remembered);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QString::fromUtf16(u"設定ファイルを書き込めません。\n") +
                                       fileAndReason(settingsFilePath(card.path()), systemErrorText(EROFS)));
    EXPECT_EQ(boxes.shown[1].captionId, 5005);
    EXPECT_EQ(readFile(settingsFilePath(card.path())), old);
    EXPECT_EQ(remembered, card.path());
}

TEST_F(DeviceSettingsDialogTest, AnotherInstanceHoldingTheMarkerOnlyWarns)
{
    // Holding the settings marker under its shared name stands for a second running instance; the
    // command must warn, and the dialog still opens afterwards.
    const DialogMutex otherInstance(QString::fromLatin1(DialogMutex::kSettingsName), nullptr);
    ASSERT_TRUE(otherInstance.isHeld());
    QString remembered = card.path();
    bool opened = false;
    // Pressing Cancel on the dialog, if it opened, lets the command return.
    QTimer::singleShot(0, [&] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            opened = true;
            press(*d, D::kCancelButton);
        }
    });
    runDeviceSettingsCommand(nullptr, remembered);
    EXPECT_TRUE(opened);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf16(u"別のKVR-M48Cで設定ダイアログを開いています。"));
    EXPECT_EQ(remembered, card.path()) << "cancel keeps the remembered folder";
}
