// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/ArchivePreparer.h"

#include "imaging/ImageCodecs.h"
#include "recording/ILoadingProgress.h"
#include "support/GridRecording.h"
#include "support/EventLoop.h"
#include "support/RecordingFixtures.h"
#include "support/TempDir.h"
#include "support/WriterlessFifo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Status = ArchivePreparer::Status;

// `frames` pictures of a few sizes, with their sound.
void writeRecording(const QString& path, int frames)
{
    // Picture i is 8 + i % 8 pixels wide, so the frames differ in size; for example, picture 13 is
    // 8 + 5 = 13 pixels wide.
    fixture::GridRecording recording;
    recording.pictures = frames;
    recording.jpeg = [](int i) { return encodeJpeg(*Image::create(8 + i % 8, 8), 80); };
    recording.sound = true;
    recording.save(path);
}

// The status is compared with `status` only after the wait has ended with the status out of
// Indexing. Ready and Failed both end the wait, so a preparation that failed makes a Ready check
// fail at once rather than wait it out.
bool settlesAs(const ArchivePreparer& preparer, const QString& path, Status status)
{
    return processUntil([&] { return preparer.status(path) != Status::Indexing; }) &&
           preparer.status(path) == status;
}

class ArchivePreparerTest : public ::testing::Test {
protected:
    // processUntil pumps events, so an application object must exist before the first test runs;
    // setting it up once for the whole suite is enough.
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // Writes the recording into the test's temporary folder and returns its path. It has 20 frames
    // unless a test asks for a longer indexing.
    QString recording(const QString& name, int frames = 20)
    {
        const QString path = dir.file(name);
        writeRecording(path, frames);
        return path;
    }

    // Members are destroyed in reverse order, so the preparer goes before the folder its files are
    // in.
    TempDir dir;
    ArchivePreparer preparer;
};

} // namespace

TEST_F(ArchivePreparerTest, HandsOverWhatAnOpenWouldHaveRead)
{
    // Opened directly, the same file gives the reference that the prepared archive must match.
    const QString path = recording("0001_002.DAT");
    VideoArchive opened;
    SilentLoadingProgress silent;
    opened.open(path, silent);

    preparer.prepare(path);
    preparer.prepare(path); // asked again while it plays on: kept, not started over
    ASSERT_TRUE(settlesAs(preparer, path, Status::Ready));
    // take hands over ownership. The status check below shows that the preparer keeps nothing for
    // the path afterwards.
    const std::unique_ptr<PreparedRecording> prepared = preparer.take(path);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(preparer.status(path), Status::None) << "a take ends the preparation";
    EXPECT_TRUE(prepared->warnings.empty());

    VideoArchive& archive = *prepared->archive;
    ASSERT_TRUE(archive.isOpen());
    EXPECT_EQ(archive.slotCount(), opened.slotCount());
    EXPECT_EQ(archive.startTime(), opened.startTime());
    EXPECT_EQ(archive.lastFrameTime(), opened.lastFrameTime());
    // Slot 5 is read as a JPEG from each archive and compared byte for byte.
    EXPECT_EQ(archive.readJpeg(5), opened.readJpeg(5));
    ASSERT_FALSE(archive.soundFilePath().isEmpty());
    EXPECT_EQ(fixture::readFile(archive.soundFilePath()), fixture::readFile(opened.soundFilePath()));

    // Handing it over to the archive in use reads nothing and leaves the
    // prepared one closed.
    VideoArchive inUse;
    inUse.takeOver(archive);
    EXPECT_FALSE(archive.isOpen());
    EXPECT_TRUE(archive.soundFilePath().isEmpty());
    EXPECT_EQ(inUse.slotCount(), opened.slotCount());
    EXPECT_EQ(inUse.readJpeg(5), opened.readJpeg(5));
}

// Only the latest request counts; whatever else is asked or taken drops it.
TEST_F(ArchivePreparerTest, ALaterRequestATakeOrADiscardEndsThePreparation)
{
    // 400 frames make the first indexing long, so the second request most likely arrives while it
    // is still running.
    const QString first = recording("0001_001.DAT", 400);
    const QString second = recording("0001_002.DAT");

    preparer.prepare(first);
    preparer.prepare(second);
    ASSERT_TRUE(settlesAs(preparer, second, Status::Ready));
    // The later request dropped the first preparation rather than keeping it alongside.
    EXPECT_EQ(preparer.status(first), Status::None);

    // Asking for a path other than the prepared one returns nothing, and it still ends the
    // preparation of `second`.
    EXPECT_EQ(preparer.take(first), nullptr) << "another path than the one prepared";
    EXPECT_EQ(preparer.status(second), Status::None);

    preparer.prepare(first);
    preparer.discard(); // most likely while it indexes
    // The condition never holds, so this only pumps events for 100 ms. That gives a dropped
    // indexing time to post whatever it still would.
    processUntil([] { return false; }, 100);
    EXPECT_EQ(preparer.status(first), Status::None);
    EXPECT_EQ(preparer.take(first), nullptr);
}

// A file that changed after its indexing began is indexed again by the
// caller, not handed over.
TEST_F(ArchivePreparerTest, AFileChangedSinceIsNotHandedOver)
{
    // `name` labels the trace. `change` is applied to the file after it has been indexed and
    // before it is taken.
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
    };
    const std::vector<Case> cases{
        {"rewritten longer", [](const QString& path) { writeRecording(path, 30); }},
        {"truncated",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() - 100));
         }},
        {"touched only",
         [](const QString& path) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
             // utimensat takes the access time and then the modification time. Only the
             // modification time moves 10 seconds back; the size and the bytes stay as they were.
             timespec times[2] = {st.st_atim, st.st_mtim};
             times[1].tv_sec -= 10;
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         }},
        {"replaced by a copy",
         [](const QString& path) {
             // Copy, remove and rename leave the same bytes under the same name, but as a
             // different file on disk.
             ASSERT_TRUE(QFile::copy(path, path + ".new"));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + ".new", path));
         }},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    // Each case writes its own file, named after the case, so no case sees another's changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = recording(QStringLiteral("%1.DAT").arg(c.name));
        preparer.prepare(path);
        ASSERT_TRUE(settlesAs(preparer, path, Status::Ready));
        c.change(path);
        // Each kind of change makes take refuse, and the refusal also ends the preparation.
        EXPECT_EQ(preparer.take(path), nullptr);
        EXPECT_EQ(preparer.status(path), Status::None);
    }
}

TEST_F(ArchivePreparerTest, WhatCannotBeReadFailsWithoutHanging)
{
    // Four paths that are not readable recordings: a file of 5000 repeated bytes, a folder, a pipe
    // with no writer, and a path that does not exist.
    fixture::writeFile(dir.file("garbage.DAT"), std::vector<std::uint8_t>(5000, 0x5A));
    QDir(dir.path()).mkdir("folder.DAT");
    // Opening a FIFO for reading blocks until a writer appears, so this case shows that preparing
    // it fails instead of waiting forever.
    WriterlessFifo fifo(dir.file("fifo.DAT"));
    ASSERT_TRUE(fifo.created());
    for (const char* name : {"garbage.DAT", "folder.DAT", "fifo.DAT", "missing.DAT"}) {
        SCOPED_TRACE(name);
        const QString path = dir.file(name);
        preparer.prepare(path);
        EXPECT_TRUE(settlesAs(preparer, path, Status::Failed));
        EXPECT_EQ(preparer.take(path), nullptr);
    }
    EXPECT_FALSE(fifo.releasedAReader());
}

TEST_F(ArchivePreparerTest, GoesAwayPromptlyWhileIndexing)
{
    // 3000 frames keep indexing busy long enough that each short-lived preparer is destroyed while
    // it is still indexing.
    const QString path = recording("0001_001.DAT", 3000);
    // Each preparer goes out of scope right after prepare, so its destructor has to end the
    // indexing it started; if it hangs, the test never finishes.
    for (int i = 0; i < 3; ++i) {
        ArchivePreparer shortLived;
        shortLived.prepare(path);
    }
    // A preparer that lives on finishes the same file, which shows that the ones destroyed before
    // it left nothing behind that blocks it.
    ArchivePreparer finished;
    finished.prepare(path);
    EXPECT_TRUE(settlesAs(finished, path, Status::Ready)) << "left ready when its owner goes";
}
