// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool settings against the recorder's documented layout of DREC.INI
// and FIRMINFO.DAT, with the bytes computed here from that layout.

#include "ToolRun.h"

#include "support/TempDir.h"
#include "support/WriterlessFifo.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <initializer_list>

namespace {

// The eight bytes that open DREC.INI. FIRMINFO.DAT below repeats them after sixteen zero bytes,
// and in both files the records follow at eight-byte steps.
const QByteArray kHeader = QByteArray::fromHex("00010402FFFFFFF8");

// One 8-byte record: key, value padded with FF, then the XOR of the seven bytes.
QByteArray record(std::uint16_t key, std::initializer_list<std::uint8_t> value)
{
    QByteArray body;
    body += char(key >> 8);
    body += char(key & 0xFF);
    for (const std::uint8_t v : value)
        body += char(v);
    // Pads the value to five bytes, so a value may hold at most five bytes; a one-byte value gets
    // four FF.
    body += QByteArray(5 - int(value.size()), char(0xFF));
    // Example: record(0x0306, {0x00}) has the body 03 06 00 FF FF FF FF. Its XOR runs 05, 05, FA,
    // 05, FA, 05, so the record ends in 05.
    char check = 0;
    for (const char b : body)
        check ^= b;
    return body + check;
}

// The file a reset is expected to write: the header plus five records, 48 bytes in all.
const QByteArray kStandard = kHeader + record(0x0306, {0x00}) + record(0x0801, {0x00, 0x45}) +
                             record(0x0802, {0x01, 0x00}) + record(0x0803, {0x02, 0x00}) + record(0x0804, {0x00, 0x40});

// Upper-case hex of each whole record from offset `from`, as show is expected to print them. A
// tail shorter than eight bytes is dropped, and a `from` of 8 skips the header.
QJsonArray recordsAsHex(const QByteArray& file, qsizetype from)
{
    QJsonArray hex;
    for (qsizetype at = from; at + 8 <= file.size(); at += 8)
        hex.append(QString::fromLatin1(file.mid(at, 8).toHex().toUpper()));
    return hex;
}

// Empty when the file cannot be opened, so a missing file never compares equal to kStandard.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own card folder. drec and firminfo are only paths there, and both files start
// out absent.
class SettingsCommandTest : public ::testing::Test {
protected:
    ToolRun settings(const QStringList& arguments) { return runTool(QStringList{QStringLiteral("settings")} + arguments); }
    // Runs show on the card and parses its stdout. EXPECT rather than ASSERT lets the caller go
    // on, and output that is not a JSON object yields an empty object.
    QJsonObject shown()
    {
        const ToolRun show = settings({QStringLiteral("show"), card.path()});
        EXPECT_EQ(show.exitCode, 0) << show.err.toStdString();
        return QJsonDocument::fromJson(show.out).object();
    }

    TempDir card;
    // Initialised after card only because card is declared first; moving these members above it
    // would use card before it is built.
    const QString drec = card.file(QStringLiteral("DREC.INI"));
    const QString firminfo = card.file(QStringLiteral("FIRMINFO.DAT"));
};

} // namespace

TEST_F(SettingsCommandTest, ResetSetAndShowWriteAndReadTheRecordersLayout)
{
    // Before anything is written, neither file exists, and both keys are present with null rather
    // than left out.
    EXPECT_EQ(shown(), (QJsonObject{{"drec", QJsonValue::Null}, {"firminfo", QJsonValue::Null}}));

    const ToolRun reset = settings({QStringLiteral("reset"), card.path()});
    EXPECT_EQ(reset.exitCode, 0) << reset.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(reset.out), QStringLiteral("設定ファイルを書き込みました。\n"));
    EXPECT_EQ(readAll(drec), kStandard);
    // The mask keeps only the write bits, so the check holds whatever read bits the tool sets.
    EXPECT_EQ(QFile::permissions(drec) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions()); // left read-only

    // The caller's records in the order buzzer, mode, clock, then the old ones.
    const ToolRun set = settings({QStringLiteral("set"), card.path(), QStringLiteral("--clock"),
                                  QStringLiteral("2011-03-15 08:30"), QStringLiteral("--mode"), QStringLiteral("long"),
                                  QStringLiteral("--buzzer"), QStringLiteral("on")});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    // The new records come first. mid(16) drops the header and the old 0x0306 record and keeps the
    // four standard records the set did not touch, so the file stays 64 bytes. The clock's fields
    // appear with their decimal digits as hex digits: 2011 becomes 0x11 and 08:30 becomes 0x08,
    // 0x30.
    const QByteArray expected = kHeader + record(0x0306, {0x01}) + record(0x1801, {0x00}) +
                                record(0x0101, {0x11, 0x03, 0x15, 0x08, 0x30}) + kStandard.mid(16);
    EXPECT_EQ(readAll(drec), expected);

    // FIRMINFO.DAT is written by hand: sixteen zero bytes, the header, one record and two stray
    // bytes. show is expected to list only the one whole record.
    QFile report(firminfo);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(QByteArray(16, '\0') + kHeader + record(0x0306, {0x05}) + QByteArray("\x01\x02"));
    report.close();
    const QJsonObject both = shown();
    // Offset 8 skips the header, so only the records are compared.
    EXPECT_EQ(both[QStringLiteral("drec")].toArray(), recordsAsHex(expected, 8));
    EXPECT_EQ(both[QStringLiteral("firminfo")].toArray(), QJsonArray{QString::fromLatin1(record(0x0306, {0x05}).toHex().toUpper())});
}

TEST_F(SettingsCommandTest, RefusedSettingsLeaveTheCardAlone)
{
    ASSERT_EQ(settings({QStringLiteral("reset"), card.path()}).exitCode, 0);
    // Each case must be refused with its exit code, print nothing on stdout and leave DREC.INI as
    // reset wrote it.
    const struct {
        QStringList options;
        int exitCode; // 1: the recorder cannot take it, 2: not understood
    } cases[] = {
        {{"--clock", "2100-01-01 00:00"}, 1},
        {{"--clock", "2011-02-30 08:30"}, 1},
        {{"--clock", "2011-03-15T08:30"}, 2},
        {{"--mode", "fast"}, 2},
        {{"--buzzer"}, 2},
        {{}, 2},
        {{"--buzzer", "on", "--buzzer", "off"}, 2},
    };
    for (const auto& c : cases) {
        const ToolRun refused = settings(QStringList{QStringLiteral("set"), card.path()} + c.options);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.options.join(' ').toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
    // Checked once after all the cases, since any refused case that wrote would change the file.
    EXPECT_EQ(readAll(drec), kStandard);

    // The out-of-range clock again, this time to check the exact message on stderr.
    const ToolRun late = settings({QStringLiteral("set"), card.path(), QStringLiteral("--clock"),
                                   QStringLiteral("2100-01-01 00:00")});
    EXPECT_EQ(QString::fromUtf8(late.err), QStringLiteral("日時が有効な範囲にありません。\n"
                                                          "設定できる日付は2001年1月1日から2099年12月31日までです。\n"))
        << "a clock past 2099 says which dates can be set";
}

// A failed write says which file and why, in the system's words.
TEST_F(SettingsCommandTest, AFailedWriteNamesTheFileAndTheReason)
{
    // A folder that does not exist, so opening DREC.INI inside it fails.
    const QString missing = card.file(QStringLiteral("missing"));
    const QString missingDrec = missing + QStringLiteral("/DREC.INI");
    const ToolRun gone = settings({QStringLiteral("set"), missing, QStringLiteral("--buzzer"), QStringLiteral("on")});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(gone.err),
              QStringLiteral("設定ファイルを書き込めません。\n") + missingDrec + QStringLiteral("\nNo such file or directory\n"));

    // DREC.INI is now made as a directory, so the same write fails for another reason.
    ASSERT_TRUE(QDir().mkpath(missingDrec));
    const ToolRun folder = settings({QStringLiteral("set"), missing, QStringLiteral("--buzzer"), QStringLiteral("on")});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.endsWith("\nIs a directory\n")) << folder.err.toStdString();
}

// A termination signal in the middle of the write (strace delivers it at the
// first write of the new file) ends kvr-tool and leaves the old file alone,
// without a hidden temporary file beside it.
TEST_F(SettingsCommandTest, ATerminationSignalMidWriteLeavesTheOldFileOnly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs strace";
    ASSERT_EQ(settings({QStringLiteral("reset"), card.path()}).exitCode, 0);
    // All three signals run against the same card. Each run must leave it as reset wrote it, so
    // damage from an earlier run also shows in the later ones.
    for (const char* name : {"SIGINT", "SIGTERM", "SIGHUP"}) {
        QProcess traced;
        // Only pwrite64 is traced, and the trace goes to /dev/null. inject makes strace deliver
        // the named signal at that system call, so the tool is hit while it writes.
        traced.start(QStringLiteral("strace"),
                     {"-o", "/dev/null", "-e", "trace=pwrite64", "-e", QStringLiteral("inject=pwrite64:signal=") + name,
                      QStringLiteral(KVR_TOOL), "settings", "set", card.path(), "--buzzer", "on"});
        ASSERT_TRUE(traced.waitForFinished(60000)) << name;
        // The process must die from the signal; a handler that turned the signal into a normal
        // exit would fail here.
        EXPECT_EQ(traced.exitStatus(), QProcess::CrashExit) << name;
        // Hidden entries are listed too, so a dot-named temporary file left beside DREC.INI would
        // show.
        EXPECT_EQ(QDir(card.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("DREC.INI")})
            << name;
        EXPECT_EQ(readAll(drec), kStandard) << name;
    }
}

TEST_F(SettingsCommandTest, AFifoReadsAsUnreadableWithoutWaiting)
{
    // FIRMINFO.DAT is created as a FIFO that no process writes to.
    const WriterlessFifo fifo(firminfo);
    ASSERT_TRUE(fifo.created());
    // shown() returning at all means show did not block on the FIFO, and it must report the file
    // as null, as for a missing one.
    EXPECT_EQ(shown()[QStringLiteral("firminfo")], QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(fifo.releasedAReader());
}
