// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestKit.h"

#include "device/CardFile.h"
#include "device/FakeCardFileAttributes.h"
#include "device/SettingsFile.h"
#include "errors/Exception.h"
#include "files/FileWriteException.h"
#include "support/Outcome.h"
#include "support/SmallTmpfs.h"
#include "support/WriteFaults.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Header and five records, 48 bytes in all, as writing the standard settings must produce them.
const QByteArray kStandardFile = hexBytes("00 01 04 02 FF FF FF F8 03 06 00 FF FF FF FF 05 08 01 00 45 FF FF FF B3 "
                                          "08 02 01 00 FF FF FF F4 08 03 02 00 FF FF FF F6 08 04 00 40 FF FF FF B3");

// Each test gets a fresh temporary card folder and the DREC.INI path that settingsFilePath makes
// in it.
class SettingsFileTest : public ::testing::Test {
protected:
    TempDir card;
    QString drecIni = settingsFilePath(card.path());

    // Text 5020, and below it the file and the system's reason.
    QString notWritten(int errorNumber, const QString& path = {}) const
    {
        // Without a path, the expected warning names the fixture's DREC.INI.
        return resourceText(TextId::CannotWriteSettings) + '\n' +
               fileAndReason(path.isEmpty() ? drecIni : path, systemErrorText(errorNumber));
    }

    // Writes a set holding only the buzzer record, set to 0, merged with the file by default.
    void writeBuzzerOff(bool merge = true)
    {
        FirmInfo settings;
        setBuzzer(settings, 0);
        writeSettingsFile(settings, drecIni, merge);
    }
};

// Local time in a zone with daylight saving, for the length of one test.
class TimeZone {
public:
    // Keeps the current TZ, empty when unset, and calls tzset so the C library reads the new zone;
    // the destructor puts the kept value back.
    explicit TimeZone(const char* zone) : previous_(std::getenv("TZ") ? std::getenv("TZ") : "")
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        ::setenv("TZ", previous_.c_str(), 1);
        ::tzset();
    }

private:
    std::string previous_;
};

} // namespace

// With the fake attributes in place, the file must end protected, and the folder must hold
// DREC.INI alone, so no temporary file is left.
TEST_F(SettingsFileTest, StandardSettingsAreExactlyTheKnownBytesAndEndProtected)
{
    FakeCardFileAttributes attributes;
    writeDefaultSettings(card.path());
    EXPECT_EQ(readFile(drecIni), kStandardFile);
    EXPECT_TRUE(attributes.isProtected(drecIni));
    EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});

    // Standard settings replace whatever was there, merging nothing.
    writeFile(drecIni, standardHeader() + recordBytes(KEY_DATE_TIME, {0x11, 0x03, 0x15, 0x08, 0x30}));
    // The clock record in the old file does not survive.
    writeDefaultSettings(card.path());
    EXPECT_EQ(readFile(drecIni), kStandardFile);
}

// Without the fake, protection clears every write bit, and writing again over that read-only file
// still succeeds.
TEST_F(SettingsFileTest, ReallyProtectedFileIsReadOnlyAndCanBeWrittenAgain)
{
    writeBuzzerOff();
    EXPECT_EQ(QFileInfo(drecIni).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    writeDefaultSettings(card.path());
    EXPECT_EQ(readFile(drecIni), kStandardFile);
}

// The old file holds a clock, buzzer 1, a damaged record, a sensitivity, a second clock and three
// stray bytes; after the merge the caller's buzzer comes first, then the first clock and the
// sensitivity.
TEST_F(SettingsFileTest, MergeKeepsTheCallersRecordsFirstThenTheOldOnesInTheirOrder)
{
    const QByteArray clock = recordBytes(KEY_DATE_TIME, {0x11, 0x03, 0x15, 0x08, 0x30});
    const QByteArray sensitivity = recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50});
    QByteArray damaged = recordBytes(0x4242, {0x01});
    // Flips one bit in the record's last byte so that it reads as damaged.
    damaged[7] = static_cast<char>(damaged[7] ^ 0x10);
    writeFile(drecIni, standardHeader() + clock + recordBytes(KEY_BUZZER, {0x01}) + damaged + sensitivity +
                           recordBytes(KEY_DATE_TIME, {0x12}) + hexBytes("01 02 03"));

    FirmInfo settings;
    setBuzzer(settings, 0);
    writeSettingsFile(settings, drecIni, true);
    const QByteArray expected = recordBytes(KEY_BUZZER, {0x00}) + clock + sensitivity;
    EXPECT_EQ(readFile(drecIni), standardHeader() + expected)
        << "the caller's buzzer wins, the damaged record, the second clock and the trailing bytes go";
    EXPECT_EQ(recordsOf(settings), expected) << "the set holds what the file holds";
}

// A header with another version makes the merge ignore that file's records; a full file gives up
// its last record to make room for the caller's buzzer, which comes first.
TEST_F(SettingsFileTest, MergeTakesNothingFromAForeignFileAndStopsWhenFull)
{
    writeFile(drecIni, hexBytes("00 01 04 01 FF FF FF FB") + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50}));
    writeBuzzerOff();
    EXPECT_EQ(readFile(drecIni), standardHeader() + recordBytes(KEY_BUZZER, {0x00}));

    QByteArray full = standardHeader();
    for (int i = 0; i < FirmInfo::SETTINGS_CAPACITY; ++i)
        full += recordBytes(static_cast<SettingKey>(0x2000 + i), {0x01});
    writeFile(drecIni, full);
    writeBuzzerOff();
    EXPECT_EQ(readFile(drecIni),
              standardHeader() + recordBytes(KEY_BUZZER, {0x00}) + full.mid(8, 8 * (FirmInfo::SETTINGS_CAPACITY - 1)));
}

// Each record is 01 01, then the year's last two digits, month, day, hour and minute in BCD, then
// one last byte: 15 March 2011 at 08:30 gives 11 03 15 08 30.
TEST_F(SettingsFileTest, ClockRecordHoldsTheFieldsAsEntered)
{
    struct Case {
        ClockSetting clock;
        QByteArray record;
    };
    const Case cases[] = {
        {{QDate(2011, 3, 15), 8, 30}, hexBytes("01 01 11 03 15 08 30 3F")},
        {{QDate(2099, 12, 31), 23, 59}, hexBytes("01 01 99 12 31 23 59 C0")},
        {{QDate(2001, 1, 1), 0, 0}, hexBytes("01 01 01 01 01 00 00 01")},
    };
    for (const Case& c : cases) {
        FirmInfo settings;
        setDateTime(settings, c.clock);
        writeSettingsFile(settings, drecIni, false);
        EXPECT_EQ(readFile(drecIni), standardHeader() + c.record) << c.clock.date.toString().toStdString();
    }

    // Half past two does not exist on that morning in Berlin; the recorder
    // still gets 02:30, not the 03:30 the C library would make of it.
    const TimeZone berlin("Europe/Berlin");
    FirmInfo settings;
    setDateTime(settings, {QDate(2021, 3, 28), 2, 30});
    // Only the key and clock bytes are compared; the last byte is left out.
    EXPECT_EQ(recordsOf(settings).left(7), hexBytes("01 01 21 03 28 02 30"));
}

// Years before 2001 or after 2099, an invalid date, hour 24, minute 60 and a negative hour all
// fail with the two-line text, and nothing is added to the set.
TEST_F(SettingsFileTest, ClockOutsideWhatTheRecorderHoldsIsRefused)
{
    const ClockSetting refused[] = {
        {QDate(2000, 12, 31), 12, 0}, {QDate(2100, 1, 1), 0, 0}, {QDate(), 0, 0},
        {QDate(2011, 3, 15), 24, 0},  {QDate(2011, 3, 15), 8, 60}, {QDate(2011, 3, 15), -1, 0},
    };
    for (const ClockSetting& clock : refused) {
        FirmInfo settings;
        EXPECT_EQ(failureOf([&] { setDateTime(settings, clock); }),
                  resourceText(TextId::DateTimeOutOfRange) + '\n' + resourceText(TextId::ClockRange));
        EXPECT_EQ(settings.count(), 0);
    }
}

// A call that fails leaves the card as it was: the old file byte for byte,
// or no file when there was none, and no temporary file. The warning names
// the file and the system's reason.
TEST_F(SettingsFileTest, FailureAtAnyStepLeavesTheOldFile)
{
    FakeCardFileAttributes attributes;
    const QByteArray old = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50});
    // A first, clean write lists each point where a fault can be injected, one per step the write
    // goes through.
    const auto faults = writefaults::faultsOf([&] { writeBuzzerOff(); });
    ASSERT_EQ(faults.size(), 5u) << "create, write, sync, close, rename";
    // Each step fails once with an old file present and once without, starting from the same state
    // each time.
    for (const bool oldFileThere : {false, true}) {
        for (const writefaults::Fault& fault : faults) {
            SCOPED_TRACE(fault.name() + (oldFileThere ? " over an old file" : " without one"));
            QFile::remove(drecIni);
            if (oldFileThere)
                writeFile(drecIni, old);
            attributes.calls.clear();
            // For its scope, the fault makes that step fail, and the message carries the error
            // number errorFor gives for the step.
            const writefaults::Injected injected(fault);
            EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), notWritten(writefaults::errorFor(fault.step)));
            EXPECT_EQ(namesIn(card.path()), oldFileThere ? QStringList{"DREC.INI"} : QStringList{});
            EXPECT_EQ(readFile(drecIni), oldFileThere ? old : QByteArray());
            EXPECT_TRUE(attributes.calls.empty() || attributes.isProtected(drecIni))
                << "the old file keeps its protection";
        }
    }

    // What was written reads back otherwise: the old file stays, under the
    // verification's own text.
    writeFile(drecIni, old);
    // Makes the content read back from the card differ from what was written; it is switched off
    // again before the checks so that later writes are unaffected.
    setCardReadBackFault(true);
    EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), resourceText(TextId::SomeFilesNotExtracted));
    setCardReadBackFault(false);
    EXPECT_EQ(readFile(drecIni), old);
    EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});
}

// A failing folder sync is reported as EIO, yet DREC.INI is found in the folder afterwards.
TEST_F(SettingsFileTest, AFailedSyncOfTheFolderIsReported)
{
    {
        const writefaults::Injected injected({WriteStep::SyncFolder, 1});
        EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), notWritten(EIO));
    }
    EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});
}

// What users met: each failure says which file and why, and the card keeps
// what it had.
TEST_F(SettingsFileTest, RealFailuresNameTheFileAndTheSystemsReason)
{
    // A folder with the file's name gives EISDIR and is left in place.
    ASSERT_TRUE(QDir(card.path()).mkdir(QStringLiteral("DREC.INI")));
    EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), notWritten(EISDIR)) << "a folder named DREC.INI";
    EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});
    ASSERT_TRUE(QDir(drecIni).removeRecursively());

    // A card folder that does not exist gives ENOENT, naming the path inside it.
    const QString gone = card.file(QStringLiteral("gone"));
    FirmInfo settings;
    setBuzzer(settings, 0);
    EXPECT_EQ(failureOf([&] { writeSettingsFile(settings, settingsFilePath(gone), true); }),
              notWritten(ENOENT, settingsFilePath(gone)))
        << "the card folder gone";

    const QByteArray old = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50});
    {
        // A small tmpfs mounted on the card folder and filled by a 4096-byte file makes the write
        // run out of space; the old file and the filler must be all that remains.
        const SmallTmpfs full(card.path(), 8);
        if (!full.mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        writeFile(drecIni, old);
        writeFile(card.file(QStringLiteral("FILL.BIN")), QByteArray(4096, 'f'));
        EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), notWritten(ENOSPC)) << "a full card";
        EXPECT_EQ(readFile(drecIni), old);
        EXPECT_EQ(namesIn(card.path()), (QStringList{"DREC.INI", "FILL.BIN"}));
    }
    // The first mount succeeded, so mounting works here; a read-only mount gives EROFS.
    const SmallTmpfs readOnly(card.path(), 8, true);
    ASSERT_TRUE(readOnly.mounted());
    EXPECT_EQ(failureOf([&] { writeBuzzerOff(); }), notWritten(EROFS)) << "a read-only card";
}

// Where neither the FAT attribute nor the permission bits can be set (FUSE
// answers ENOSYS), the file is written but the user hears that it is not
// read-only.
TEST_F(SettingsFileTest, AFileLeftWritableIsSaidSo)
{
    // An empty return means the file was written and made read-only; a failing attribute call
    // still leaves the written file but returns the warning with ENOSYS.
    FakeCardFileAttributes attributes;
    FirmInfo settings;
    setBuzzer(settings, 0);
    EXPECT_TRUE(writeSettingsFile(settings, drecIni, true).isEmpty());
    attributes.succeeds = false;
    EXPECT_EQ(writeSettingsFile(settings, drecIni, true),
              resourceText(TextId::NotMadeReadOnly) + '\n' + fileAndReason(drecIni, systemErrorText(ENOSYS)));
    EXPECT_EQ(readFile(drecIni), standardHeader() + recordBytes(KEY_BUZZER, {0x00}));
}

// The settings write interrupted in the middle (kvr-tool ends by the
// signal's default action) leaves the old file and no hidden temporary file.
TEST_F(SettingsFileTest, ATerminationSignalMidWriteLeavesTheOldFileOnly)
{
    // For each signal, a child process raises it during the write step and must end by that
    // signal, leaving only the old DREC.INI behind.
    const QByteArray old = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50});
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        writeFile(drecIni, old);
        EXPECT_EQ(signalEndingChild([&] {
                      setWriteFault([number](WriteStep step) {
                          if (step == WriteStep::Write)
                              ::raise(number);
                          return 0;
                      });
                      writeBuzzerOff();
                  }),
                  number);
        EXPECT_EQ(namesIn(card.path()), QStringList{"DREC.INI"});
        EXPECT_EQ(readFile(drecIni), old);
    }
}

// DREC.INI is a symbolic link to a file outside the card.
TEST_F(SettingsFileTest, ALinkInPlaceOfTheFileIsReplacedNeverWrittenThrough)
{
    TempDir elsewhere;
    const QString target = elsewhere.file(QStringLiteral("precious"));
    const QByteArray precious = standardHeader() + recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50});
    writeFile(target, precious);
    ASSERT_TRUE(QFile::link(target, drecIni));
    const auto modeBefore = QFileInfo(target).permissions();

    writeBuzzerOff();
    // The link's target keeps its bytes and permissions, while DREC.INI becomes a plain file
    // holding the buzzer and the old sensitivity read through the link.
    EXPECT_EQ(readFile(target), precious);
    EXPECT_EQ(QFileInfo(target).permissions(), modeBefore) << "attributes are not changed through the link";
    EXPECT_FALSE(QFileInfo(drecIni).isSymLink());
    EXPECT_EQ(readFile(drecIni), standardHeader() + recordBytes(KEY_BUZZER, {0x00}) +
                                     recordBytes(KEY_SENSITIVITY_1, {0x00, 0x50}))
        << "reading the old settings through the link is fine";

    // A FIFO in its place neither hangs the merge nor survives the write.
    QFile::remove(drecIni);
    ASSERT_EQ(::mkfifo(QFile::encodeName(drecIni).constData(), 0644), 0);
    // No records come from the FIFO, so only the caller's record is written.
    writeBuzzerOff();
    EXPECT_EQ(readFile(drecIni), standardHeader() + recordBytes(KEY_BUZZER, {0x00}));
}

// The folder path grows past 400 characters by appending a long folder name.
TEST_F(SettingsFileTest, LongPathsAreUsedWhole)
{
    QString folder = card.path();
    while (folder.size() < 400)
        folder += QStringLiteral("/a-rather-long-folder-name-on-the-card");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeDefaultSettings(folder);
    EXPECT_EQ(readFile(settingsFilePath(folder)), kStandardFile);
}
