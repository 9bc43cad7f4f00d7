#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// One event of a recording, as the review keys count it: a run of marked
// slots.
struct FolderEvent {
    QString path;               // the recording holding it
    std::int32_t firstFrame = 0; // slot index, as the player numbers slots
    std::int32_t frames = 0;     // slots in the run
    std::int64_t time = 0;       // the first slot's date-time (seconds since 1970 UTC), 0 when none
    double peakG = 0.0;          // the largest G magnitude within the run
    std::int32_t speed = 0;      // km/h at the first slot
};

// A recording of the folder that could not be read, and why.
struct UnreadableRecording {
    QString path;
    QString reason;
};

struct FolderEventList {
    std::vector<FolderEvent> events;          // by time, then file and frame
    std::vector<UnreadableRecording> unreadable; // by name
    int filesSearched = 0;
    int fileCount = 0;
    bool cancelled = false;
};

// Called after each recording with how many are done of how many.
using FolderSearchProgress = std::function<void(int done, int total)>;

// Every event in every recording data file of `folder` (all dates). Each file
// is indexed as the player indexes it (so frames match), reading only the
// records' headers, never pictures or sound. Files that cannot be read are
// listed with their reason. Runs on any thread; stops between files once
// `cancel` is set, with what it found so far. Raises VideoArchiveException
// (5510) when the folder cannot be listed.
FolderEventList listFolderEvents(const QString& folder, const std::atomic<bool>& cancel,
                                 const FolderSearchProgress& progress = {});
