// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

// How every file of the user's is written: into a new temporary file beside
// the target, created here and now (never through a link, never over
// anything), every write and the close checked, synced, and only then
// renamed over the target's own name. So the target holds either what it
// held before or the complete new file: a target that is a symbolic link
// is replaced as a link, never written through, and a failure, a cancel or
// a termination signal (see TemporaryFiles.h) leaves no trace.
//
// Written as a random-access QIODevice, so that image writers and muxers
// write into it directly. A failed write makes the device fail every later
// one; finish() reports the first failure. Failures raise
// FileWriteException (the target and the system's reason).
class FileReplacement : public QIODevice {
public:
    // Refuses, before anything is written, a target that is one of the files
    // in `keep` (the source being exported, the recording being watched)
    // under any name: the same name, a hard link, or a link to it.
    explicit FileReplacement(const QString& target, const QStringList& keep = {});
    // Removes the temporary file unless it has replaced the target.
    ~FileReplacement() override;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& target() const { return target_; }
    // The complete new file between finish() and replaceTarget(), for
    // checking or hashing what was written.
    const QString& temporaryPath() const { return temporaryPath_; }

    // Raises the first failure of a write so far, if any.
    void checkWrites() const;
    // Checks the writes, syncs and closes the temporary file.
    void finish();
    // Renames the finished file over the target and syncs its folder. After
    // a failed folder sync the target has been replaced all the same.
    void replaceTarget();
    void commit()
    {
        finish();
        replaceTarget();
    }
    bool targetReplaced() const { return replaced_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    [[noreturn]] void fail(int errorNumber) const;
    void discardTemporary();

    QString target_;
    QString temporaryPath_;
    int fd_ = -1;
    int slot_ = -1;        // in the termination signals' list of temporary files
    int writeError_ = 0;   // errno of the first failed write
    qint64 size_ = 0;
    bool replaced_ = false;
};

// Replaces the targets of finished replacements in order; when one fails,
// the targets already replaced get their old files back (or are removed
// where there was none), so that no new file stays without the others, and
// the failure is raised. (Where the file system has no hard links, an old
// file already replaced cannot come back: its target is removed.)
void replaceAllOrNone(std::initializer_list<FileReplacement*> files);

// The steps a replacement takes, for tests that make one fail.
enum class WriteStep { Create, Write, Sync, Close, Rename, SyncFolder };
// Answers the errno a step should fail with, 0 to let it run. Asked once
// for every system call of the step (each write of the data on its own).
using WriteFault = std::function<int(WriteStep)>;
// Installs `fault` (empty for none) and returns the previous one.
WriteFault setWriteFault(WriteFault fault);
// The errno the installed fault answers for `step`, 0 for none: the other
// writers of card files (the restore) fail their steps through the same seam.
int injectedWriteFault(WriteStep step);
