/*
 * Collects every event in a folder's recordings. For each data file name, RecordingEventReader
 * opens the file through OpenRecording and walks its record headers, sound included. It then lays
 * the pictures on a slot grid and turns runs of marked slots into FolderEvents. listFolderEvents
 * drives the reader one file at a time, lists files whose read throws an Exception as unreadable,
 * checks cancellation before each file and reports progress after it. The reader reuses one heap
 * grid and empties it after each file, so reads must not overlap.
 */
#include "recording/FolderEvents.h"

#include "errors/Exception.h"
#include "recording/Catalogue.h"
#include "recording/FileAccess.h"
#include "recording/ILoadingProgress.h"
#include "recording/RecordWalk.h"
#include "recording/RecordingEvents.h"
#include "recording/RecordingFormat.h"
#include "recording/SlotGrid.h"
#include "text/TextTable.h"

#include <QDir>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

// The open descriptor of one recording, closed however its reading ends.
class OpenRecording {
public:
    // Members initialise in declaration order, so size_ gets its zero first and whatever
    // openRegularFile stores through &size_ is kept.
    explicit OpenRecording(const QString& path) : fd_(openRegularFile(path, &size_)) {}
    OpenRecording(const OpenRecording&) = delete;
    OpenRecording& operator=(const OpenRecording&) = delete;
    ~OpenRecording()
    {
        // A negative descriptor means the open failed, so there is nothing to close.
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    std::int64_t size() const { return size_; }

private:
    std::int64_t size_ = 0;
    int fd_;
};

// The events of one recording, from its slots as the player lays them.
class RecordingEventReader {
public:
    // Raises VideoArchiveException when the file is no recording the player
    // could open.
    void read(const QString& path, std::vector<FolderEvent>& events)
    {
        const OpenRecording file(path);
        if (file.fd() < 0)
            throw VideoArchiveException(resourceText(TextId::CannotOpenFile));
        SilentLoadingProgress quiet;
        WalkedRecords walked = walkRecords(file.fd(), file.size(), true, quiet);
        // A file with neither pictures nor sound records is not a recording and is reported with a
        // reason instead of yielding no events.
        if (walked.pictures.empty() && walked.sounds.empty())
            throw VideoArchiveException(resourceText(TextId::CannotReadData));
        const std::optional<double> firstCounter = SlotGrid::firstCounter(walked.pictures);
        // Without a first picture counter there is nothing to anchor the grid, so the file adds no
        // events yet still counts as read.
        if (!firstCounter)
            return;
        // The sound alignment shifts the grid the same way the player shifts it, so the slot
        // numbers match the player's frames.
        const double offset = SlotGrid::soundAlignmentMs(*firstCounter, walked.sounds);
        const int slotCount = SlotGrid::lay(walked.pictures, *firstCounter, offset, *slots_).slotCount;
        addEvents(path, slotCount, events);
        // Emptying every slot lets the next file start from a clear grid.
        for (auto& slot : *slots_)
            slot.reset();
    }

private:
    void addEvents(const QString& path, int slotCount, std::vector<FolderEvent>& events) const
    {
        const SlotGrid::Slots& grid = *slots_;
        std::vector<std::int32_t> marked;
        // Only the first slotCount slots belong to this file.
        for (int i = 0; i < slotCount; ++i)
            if (grid[i]->eventMark == RecordingFormat::kEventMark)
                marked.push_back(i);
        // For example, marked slots 4, 5, 6, 9 give runs (4, 3 frames) and (9, 1 frame).
        for (const RecordingEvents::Run& run : RecordingEvents::eventRuns(marked)) {
            const FrameRecord& first = *grid[run.first];
            double peak = 0.0;
            for (int i = run.first; i < run.first + run.frames; ++i)
                peak = std::max(peak, grid[i]->gMagnitude);
            // Time and speed come from the run's first slot; peakG is the largest magnitude over
            // the whole run.
            events.push_back({path, run.first, run.frames, first.time, peak, first.speed});
        }
    }

    // One grid for every file, emptied after each: it is 30000 pointers.
    std::unique_ptr<SlotGrid::Slots> slots_ = std::make_unique<SlotGrid::Slots>();
};

} // namespace

FolderEventList listFolderEvents(const QString& folder, const std::atomic<bool>& cancel,
                                 const FolderSearchProgress& progress)
{
    const QDir dir(folder);
    const QStringList names = dataFileNames(dir);
    FolderEventList list;
    list.fileCount = static_cast<int>(names.size());
    RecordingEventReader reader;
    for (const QString& name : names) {
        // The flag is checked only between files, so a file already being read is finished first.
        if (cancel.load()) {
            list.cancelled = true;
            break;
        }
        const QString path = dir.filePath(name);
        try {
            reader.read(path, list.events);
        } catch (const Exception& e) {
            list.unreadable.push_back({path, e.message()});
        }
        ++list.filesSearched;
        if (progress)
            progress(list.filesSearched, list.fileCount);
    }
    // A stable sort keeps reading order (file, then frame) among events with the same time.
    std::stable_sort(list.events.begin(), list.events.end(), [](const FolderEvent& a, const FolderEvent& b) {
        return a.time < b.time;
    });
    return list;
}
