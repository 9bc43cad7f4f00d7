// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "support/Outcome.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"
#include "support/WriteFaults.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name in the folder, hidden ones included.
QStringList namesIn(const QString& folder)
{
    // AllEntries with Hidden and System also counts dot-named temporaries and other odd entries,
    // so any leftover is seen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString failure(const QString& path, int errorNumber)
{
    // The expected failure text: the path with the system's text for the error number.
    return fileAndReason(path, systemErrorText(errorNumber));
}

// Written in three pieces, as image writers and muxers do.
void replaceWith(const QString& target, const QByteArray& bytes, const QStringList& keep = {})
{
    FileReplacement file(target, keep);
    // For 100 000 bytes the pieces are 33 333, 33 333 and 33 334 bytes, since the last `mid` takes
    // the rest.
    const qsizetype third = bytes.size() / 3;
    file.write(bytes.left(third));
    file.write(bytes.mid(third, third));
    file.write(bytes.mid(2 * third));
    file.commit();
}

const QByteArray kOld = "the old file, as the user left it";
// 100 000 bytes, large enough to need real writes.
const QByteArray kNew = QByteArray(100000, 'n');

} // namespace

TEST(FileReplacement, EveryFailedCallLeavesTheOldFileOrNothingAndNoTemporaryFile)
{
    const TempDir dir;
    const QString target = dir.file(QStringLiteral("clip.mkv"));
    // One clean run records each step at which a fault can be injected. Seven are expected, in the
    // order given in the message.
    const std::vector<writefaults::Fault> faults = writefaults::faultsOf([&] { replaceWith(target, kNew); });
    ASSERT_EQ(faults.size(), 7u) << "create, three writes, sync, close, rename";
    // The recording run itself must replace the file.
    EXPECT_EQ(readFile(target), kNew);

    for (const bool oldFileThere : {true, false}) {
        for (const writefaults::Fault& fault : faults) {
            SCOPED_TRACE(fault.name() + (oldFileThere ? " over an old file" : " without one"));
            // Each round starts either with the old file present or with no file.
            QFile::remove(target);
            if (oldFileThere)
                writeFile(target, kOld);
            // The fault is active only while `injected` lives, for this single round.
            const writefaults::Injected injected(fault);
            EXPECT_EQ(failureOf([&] { replaceWith(target, kNew); }),
                      failure(target, writefaults::errorFor(fault.step)));
            // Only the old file, or nothing, may remain; no temporary file.
            EXPECT_EQ(namesIn(dir.path()), oldFileThere ? QStringList{"clip.mkv"} : QStringList{});
            EXPECT_EQ(readFile(target), oldFileThere ? kOld : QByteArray());
        }
    }
}

TEST(FileReplacement, AFolderThatCannotBeSyncedIsReportedWithTheNewFileInPlace)
{
    const TempDir dir;
    const QString target = dir.file(QStringLiteral("a.csv"));
    // Fails the first folder sync with EIO, as the expectation below shows. This happens after the
    // rename has already put the new file in place.
    const writefaults::Injected injected({WriteStep::SyncFolder, 1});
    FileReplacement file(target);
    file.write(kNew);
    // `finish` and `replaceTarget` are called apart from `commit`, so only the last step's failure
    // is caught.
    file.finish();
    // The failure is reported even though the new file is already in place, which the next line
    // checks.
    EXPECT_EQ(failureOf([&] { file.replaceTarget(); }), failure(target, EIO));
    EXPECT_TRUE(file.targetReplaced());
    EXPECT_EQ(namesIn(dir.path()), QStringList{"a.csv"});
}

TEST(FileReplacement, ALinkIsReplacedAsALinkNeverWrittenThrough)
{
    const TempDir dir;
    const TempDir elsewhere;
    const QString precious = elsewhere.file(QStringLiteral("precious.DAT"));
    writeFile(precious, kOld);
    const QString target = dir.file(QStringLiteral("snap.png"));
    // The target is a symbolic link into another folder.
    ASSERT_TRUE(QFile::link(precious, target));

    replaceWith(target, kNew);
    // The file the link pointed to keeps its old contents. The link itself becomes a regular file
    // holding the new bytes.
    EXPECT_EQ(readFile(precious), kOld);
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), kNew);
}

TEST(FileReplacement, TheFileToKeepIsRefusedUnderAnyNameBeforeAnythingIsWritten)
{
    const TempDir dir;
    const QString source = dir.file(QStringLiteral("0001_001.DAT"));
    writeFile(source, kOld);
    const QString hardLink = dir.file(QStringLiteral("hard.mkv"));
    // A hard link made with POSIX `link`, with the names in the local 8-bit file name encoding.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString link = dir.file(QStringLiteral("link.mkv"));
    ASSERT_TRUE(QFile::link(source, link));
    const QString linkToLink = dir.file(QStringLiteral("link2.mkv"));
    ASSERT_TRUE(QFile::link(link, linkToLink));
    const QStringList before = namesIn(dir.path());

    // Five names for the same file: the file itself, a hard link, a symbolic link, a link to that
    // link, and a path through "./".
    for (const QString& target : {source, hardLink, link, linkToLink, QDir(dir.path()).filePath("./0001_001.DAT")}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(failureOf([&] { replaceWith(target, kNew, {source}); }),
                  fileAndReason(target, resourceText(TextId::TargetIsSource)));
        EXPECT_EQ(readFile(source), kOld);
        // Refusal comes before any write, so the folder lists exactly what it did before.
        EXPECT_EQ(namesIn(dir.path()), before);
    }

    // Any other file is replaced as usual, and a file to keep that is not
    // there keeps nothing from being written.
    const QString other = dir.file(QStringLiteral("other.mkv"));
    writeFile(other, kOld);
    // "gone.DAT" does not exist, and a missing file in the keep list does not stop the write.
    replaceWith(other, kNew, {source, dir.file(QStringLiteral("gone.DAT"))});
    EXPECT_EQ(readFile(other), kNew);
}

// A clip and its manifest go in together: when the second rename fails the
// first target gets its old file back, or none where there was none.
TEST(FileReplacement, AGroupReplacesAllOrNone)
{
    const TempDir dir;
    const QString first = dir.file(QStringLiteral("clip.mkv"));
    const QString second = dir.file(QStringLiteral("clip.mkv.json"));
    for (const bool oldFilesThere : {true, false}) {
        SCOPED_TRACE(oldFilesThere ? "over old files" : "without");
        QFile::remove(first);
        QFile::remove(second);
        if (oldFilesThere) {
            writeFile(first, kOld);
            writeFile(second, kOld + "json");
        }
        {
            // The second rename fails with EROFS, as the expectation below shows, after the first
            // file is already in place.
            const writefaults::Injected injected({WriteStep::Rename, 2});
            FileReplacement a(first), b(second);
            a.write(kNew);
            b.write(kNew);
            a.finish();
            // Both files are finished before the group replacement, so only the renames remain.
            b.finish();
            EXPECT_EQ(failureOf([&] { replaceAllOrNone({&a, &b}); }), failure(second, EROFS));
        }
        // The first target is rolled back: its old file is restored, or it is removed if there was
        // none.
        EXPECT_EQ(namesIn(dir.path()), oldFilesThere ? (QStringList{"clip.mkv", "clip.mkv.json"}) : QStringList{});
        EXPECT_EQ(readFile(first), oldFilesThere ? kOld : QByteArray());
        EXPECT_EQ(readFile(second), oldFilesThere ? kOld + "json" : QByteArray());
    }
}

TEST(FileReplacement, SeeksBackToPatchWhatItWroteAsAMuxerDoes)
{
    const TempDir dir;
    const QString target = dir.file(QStringLiteral("clip.avi"));
    FileReplacement file(target);
    file.write("abcdef");
    // Seeking back to 2 and writing overwrites bytes in place, so the size stays 6. Seeking to the
    // end then appends, giving "abXYefgh".
    ASSERT_TRUE(file.seek(2));
    file.write("XY");
    EXPECT_EQ(file.size(), 6);
    ASSERT_TRUE(file.seek(file.size()));
    file.write("gh");
    file.commit();
    EXPECT_EQ(readFile(target), QByteArray("abXYefgh"));
}

// A termination signal in the middle of a write ends the program as before,
// without the temporary file.
TEST(FileReplacement, ATerminationSignalRemovesTheTemporaryFile)
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        const TempDir dir;
        const QString target = dir.file(QStringLiteral("DREC.INI"));
        writeFile(target, kOld);
        // The expected value is the signal number itself, so the child must end by that signal
        // rather than exit normally.
        EXPECT_EQ(signalEndingChild([&] {
                      FileReplacement file(target);
                      file.write(kNew);
                      ::raise(number);
                  }),
                  number);
        // The temporary file is gone and the old file is untouched.
        EXPECT_EQ(namesIn(dir.path()), QStringList{"DREC.INI"});
        EXPECT_EQ(readFile(target), kOld);
    }
}

// The same failures from a real medium: full and read-only.
TEST(FileReplacement, FullOrReadOnlyMediumLeavesTheOldFile)
{
    const TempDir dir;
    const QString target = dir.file(QStringLiteral("drive.csv"));
    {
        // Scoped so the full tmpfs is unmounted before the read-only one is mounted on the same
        // folder.
        const SmallTmpfs full(dir.path(), 64);
        if (!full.mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        // The old file is written onto the small tmpfs, and replacing it with the 100 000-byte
        // file is expected to fail with ENOSPC.
        writeFile(target, kOld);
        EXPECT_EQ(failureOf([&] { replaceWith(target, kNew); }), failure(target, ENOSPC));
        EXPECT_EQ(namesIn(dir.path()), QStringList{"drive.csv"});
        EXPECT_EQ(readFile(target), kOld);
    }
    // The fresh read-only mount hides the folder's contents, so the target is not there and the
    // folder lists nothing.
    const SmallTmpfs readOnly(dir.path(), 64, true);
    // ASSERT here because the first mount worked, so this one is expected to work as well.
    ASSERT_TRUE(readOnly.mounted());
    EXPECT_EQ(failureOf([&] { replaceWith(target, kNew); }), failure(target, EROFS));
    EXPECT_TRUE(namesIn(dir.path()).isEmpty());
}
