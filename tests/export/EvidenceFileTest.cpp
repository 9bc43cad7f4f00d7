// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots and telemetry tables reach the disk whole or not at all, and
// never over the recording they come from.

#include "ExportTestKit.h"

#include "errors/Exception.h"
#include "export/Snapshot.h"
#include "export/TelemetryCsv.h"
#include "files/FileWriteException.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"
#include "support/Outcome.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"
#include "support/WriteFaults.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <functional>
#include <unistd.h>

using namespace exportkit;

namespace {

// Each test gets a 2-second recording, an archive opened on it, and a snapshot picture of slot 0.
// The two writers below use these, and their outputs go into the separate `out` folder.
class EvidenceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = demoRecording(sources.path(), 2);
        SilentLoadingProgress progress;
        archive.open(source, progress);
        picture = snapshotImage(archive, QStringLiteral("0001_001.DAT"), 0);
        ASSERT_FALSE(picture.isNull());
    }

    // The two writers, each with the text its failures carry.
    struct Writer {
        const char* what;
        int headline;
        // `keep` lists files that the target must not be. Every call here passes the recording.
        std::function<void(const QString& target, const QStringList& keep)> save;
    };
    // Both writers are put through the same checks, and each is matched with its own headline.
    std::vector<Writer> writers()
    {
        return {
            {"snapshot", TextId::SnapshotNotWritten,
             [this](const QString& target, const QStringList& keep) { saveSnapshot(picture, target, keep); }},
            {"telemetry", TextId::TelemetryNotWritten,
             [this](const QString& target, const QStringList& keep) { saveTelemetryCsv(archive, target, keep); }},
        };
    }

    // The headline line, then fileAndReason's text for the path and the reason.
    static QString notWritten(int headline, const QString& path, const QString& reason)
    {
        return resourceText(headline) + '\n' + fileAndReason(path, reason);
    }

    TempDir sources;
    TempDir out;
    QString source;
    VideoArchive archive;
    QImage picture;
};

} // namespace

TEST_F(EvidenceFileTest, AFailureAtAnyCallLeavesTheEarlierFileAndSaysWhy)
{
    const QByteArray earlier = "an earlier file of that name";
    for (const Writer& writer : writers()) {
        const QString target = out.file(QStringLiteral("evidence"));
        // The calls of one undisturbed save become the faults injected below.
        const auto faults = writefaults::faultsOf([&] { writer.save(target, {source}); });
        // At least five calls are expected for each writer.
        ASSERT_GE(faults.size(), 5u) << writer.what;
        for (const writefaults::Fault& fault : faults) {
            SCOPED_TRACE(std::string(writer.what) + " " + fault.name());
            // The earlier file is rewritten before every fault, so each round starts from the same
            // folder.
            writeBytes(target, earlier);
            const writefaults::Injected injected(fault);
            EXPECT_EQ(failureOf([&] { writer.save(target, {source}); }),
                      notWritten(writer.headline, target, systemErrorText(writefaults::errorFor(fault.step))));
            EXPECT_EQ(filesIn(out.path()), QStringList{"evidence"});
            // The earlier file's bytes must be unchanged, not merely its name still present.
            EXPECT_EQ(bytesOf(target), earlier);
        }
    }
}

TEST_F(EvidenceFileTest, TheRecordingUnderAnyNameIsRefusedAndLeftAlone)
{
    const QString hardLink = out.file(QStringLiteral("hard.png"));
    // POSIX link() returns 0 once the hard link exists.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString link = out.file(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(source, link));
    const QString sourceSha = sha256Of(source);
    const QStringList before = filesIn(out.path());
    for (const Writer& writer : writers()) {
        // Three names reach the same file: the path itself, a hard link, and a symbolic link.
        for (const QString& target : {source, hardLink, link}) {
            SCOPED_TRACE(std::string(writer.what) + " onto " + target.toStdString());
            EXPECT_EQ(failureOf([&] { writer.save(target, {source}); }),
                      notWritten(writer.headline, target, resourceText(TextId::TargetIsSource)));
            EXPECT_EQ(sha256Of(source), sourceSha);
            EXPECT_EQ(filesIn(out.path()), before);
        }
    }
}

// A real full disk: no cut PNG, no empty table, and the user hears why.
TEST_F(EvidenceFileTest, AFullDiskLeavesNoCutFile)
{
    // A 4 KiB disk is mounted over the output folder.
    const SmallTmpfs disk(out.path(), 4);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // A noisy picture larger than the disk.
    QImage noise(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    const QString png = out.file(QStringLiteral("still.png"));
    EXPECT_EQ(failureOf([&] { saveSnapshot(noise, png, {source}); }),
              notWritten(TextId::SnapshotNotWritten, png, systemErrorText(ENOSPC)));
    // No cut PNG may stay.
    EXPECT_TRUE(filesIn(out.path()).isEmpty());

    // The 4096-byte filler takes the whole disk, so even the table's first bytes cannot be stored.
    writeBytes(out.file(QStringLiteral("FILL")), QByteArray(4096, 'f'));
    const QString csv = out.file(QStringLiteral("drive.csv"));
    EXPECT_EQ(failureOf([&] { saveTelemetryCsv(archive, csv, {source}); }),
              notWritten(TextId::TelemetryNotWritten, csv, systemErrorText(ENOSPC)));
    // Only the filler remains, with no empty table beside it.
    EXPECT_EQ(filesIn(out.path()), QStringList{"FILL"});
}
