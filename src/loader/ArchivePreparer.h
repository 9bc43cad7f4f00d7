// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/FileAccess.h"
#include "recording/VideoArchive.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A recording indexed ahead of need: its archive (frame table and sound file,
// the data file open), the stamp of the file when its indexing began, and the
// warnings the indexing gave, to be shown when it is taken into use as an
// open would have shown them.
struct PreparedRecording {
    std::unique_ptr<VideoArchive> archive;
    FileStamp stamp;
    std::vector<QString> warnings;
};

// Indexes one recording in the background, so that opening it later costs no
// reading: the file that plays after the open one. Its worker runs at the
// lowest priority there is (lowerCallingThreadPriority) and sleeps while there
// is nothing to prepare. The owner's thread never waits for it: prepare, take
// and discard hold the state lock for a few assignments only, and an indexing
// overtaken by a later call stops at its next record. The worker posts
// nothing; the owner takes what is ready when it needs it.
class ArchivePreparer {
public:
    enum class Status {
        None,     // nothing is asked for that path
        Indexing, // asked for, not finished
        Ready,    // indexed: take() hands it over unless the file changed
        Failed,   // could not be read as a recording
    };

    ArchivePreparer();
    ArchivePreparer(const ArchivePreparer&) = delete;
    ArchivePreparer& operator=(const ArchivePreparer&) = delete;
    ~ArchivePreparer();

    // Starts indexing `path`, dropping what was prepared or being prepared for
    // another one. For the path already asked for it does nothing.
    void prepare(const QString& path);

    // Drops whatever is prepared or being prepared.
    void discard();

    // What was prepared for `path`, when its indexing has finished and the
    // file is as it was when it began (size, modification time, the same
    // file); null otherwise, and the caller opens the file itself. Ends the
    // preparation either way.
    std::unique_ptr<PreparedRecording> take(const QString& path);

    Status status(const QString& path) const;

private:
    class Progress;
    struct Overtaken {};

    void run();
    void work();
    std::unique_ptr<PreparedRecording> index(const QString& path, std::uint64_t generation);
    // With stateMutex_ held: forgets the request; returns what was ready, to
    // be freed once the lock is given back.
    std::unique_ptr<PreparedRecording> dropLocked();

    // Guarded by stateMutex_; the worker sleeps on wake_ until a request or quit.
    mutable std::mutex stateMutex_;
    std::condition_variable wake_;
    QString path_;                             // asked for; empty: nothing
    bool requestPending_ = false;              // path_ waits for the worker
    std::unique_ptr<PreparedRecording> ready_; // path_ indexed
    bool failed_ = false;                      // path_ could not be read
    bool quit_ = false;

    // Changes at every prepare, take and discard, always under stateMutex_;
    // the indexing reads it without the lock between records, to stop once
    // it is overtaken.
    std::atomic<std::uint64_t> generation_{0};

    std::thread thread_; // last: starts after everything above is built
};
