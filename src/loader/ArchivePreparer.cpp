// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/ArchivePreparer.h"

#include "errors/Exception.h"
#include "errors/FatalError.h"
#include "loader/BackgroundPriority.h"
#include "recording/ILoadingProgress.h"

// The indexing's view of the user interface: no progress to draw, warnings
// kept for later, and between records the check that it is still wanted.
class ArchivePreparer::Progress : public ILoadingProgress {
public:
    Progress(const std::atomic<std::uint64_t>& current, std::uint64_t generation, std::vector<QString>& warnings)
        : current_(current), generation_(generation), warnings_(warnings)
    {
    }
    void showLoadingProgress(int) override {}
    void pumpEvents() override
    {
        if (current_.load() != generation_)
            throw Overtaken{};
    }
    void showWarning(const QString& text) override { warnings_.push_back(text); }

private:
    const std::atomic<std::uint64_t>& current_;
    const std::uint64_t generation_;
    std::vector<QString>& warnings_;
};

ArchivePreparer::ArchivePreparer() : thread_([this] { run(); }) {}

ArchivePreparer::~ArchivePreparer()
{
    std::unique_ptr<PreparedRecording> dropped;
    {
        std::lock_guard state(stateMutex_);
        dropped = dropLocked(); // an indexing under way stops at its next record
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ArchivePreparer::prepare(const QString& path)
{
    std::unique_ptr<PreparedRecording> dropped;
    {
        std::lock_guard state(stateMutex_);
        if (path == path_)
            return;
        dropped = dropLocked();
        path_ = path;
        requestPending_ = true;
    }
    wake_.notify_all();
}

void ArchivePreparer::discard()
{
    std::unique_ptr<PreparedRecording> dropped;
    std::lock_guard state(stateMutex_);
    dropped = dropLocked();
}

std::unique_ptr<PreparedRecording> ArchivePreparer::take(const QString& path)
{
    std::unique_ptr<PreparedRecording> prepared, another; // both freed outside the lock
    {
        std::lock_guard state(stateMutex_);
        const bool asked = path == path_;
        (asked ? prepared : another) = dropLocked();
    }
    // Rewritten, truncated or replaced since: indexed again by the caller.
    if (prepared && stampOf(path) != prepared->stamp)
        prepared.reset();
    return prepared;
}

ArchivePreparer::Status ArchivePreparer::status(const QString& path) const
{
    std::lock_guard state(stateMutex_);
    if (path_.isEmpty() || path != path_)
        return Status::None;
    if (ready_)
        return Status::Ready;
    return failed_ ? Status::Failed : Status::Indexing;
}

std::unique_ptr<PreparedRecording> ArchivePreparer::dropLocked()
{
    ++generation_;
    path_.clear();
    requestPending_ = false;
    failed_ = false;
    return std::move(ready_);
}

void ArchivePreparer::run()
{
    // Nothing may escape the thread: a failure goes to the UI thread's guard.
    try {
        work();
    } catch (...) {
        postFatalError(std::current_exception());
    }
}

void ArchivePreparer::work()
{
    lowerCallingThreadPriority();
    std::unique_lock state(stateMutex_);
    while (!quit_) {
        if (!requestPending_) {
            wake_.wait(state);
            continue;
        }
        requestPending_ = false;
        const QString path = path_;
        const std::uint64_t generation = generation_.load();
        state.unlock();
        std::unique_ptr<PreparedRecording> prepared = index(path, generation);
        state.lock();
        const bool wanted = generation == generation_.load();
        if (wanted && prepared)
            ready_ = std::move(prepared);
        else if (wanted)
            failed_ = true;
        if (prepared) { // overtaken: freed outside the lock
            state.unlock();
            prepared.reset();
            state.lock();
        }
    }
}

// Null when the file cannot be read as a recording (an open on the owner's
// thread then finds that out again and reports it as always) or when a later
// call overtook the indexing.
std::unique_ptr<PreparedRecording> ArchivePreparer::index(const QString& path, std::uint64_t generation)
{
    auto prepared = std::make_unique<PreparedRecording>();
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp)
        return nullptr;
    prepared->stamp = *stamp;
    prepared->archive = std::make_unique<VideoArchive>();
    Progress progress(generation_, generation, prepared->warnings);
    try {
        prepared->archive->open(path, progress);
    } catch (const Overtaken&) {
        return nullptr;
    } catch (const Exception&) {
        return nullptr;
    }
    return prepared;
}
