#pragma once

#include "recording/FrameRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class ILoadingProgress;

// What walking the records of one data file found: its header's fields, the
// complete pictures and (when asked for) the sound records, in file order.
struct WalkedRecords {
    std::int64_t startTime = 0; // the header's date-time, 0 when it names none
    std::int64_t startCounter = 0;
    std::uint32_t recordingId = 0;
    std::vector<std::unique_ptr<FrameRecord>> pictures;
    std::vector<std::unique_ptr<FrameRecord>> sounds;
};

// Walks the records of the data file open as `fd` (`fileSize` bytes), from
// the file header on: the index of a recording, before anything is laid on
// the grid. Damaged records are passed over; the walk stops at a record of
// another recording, at the end of the file or at the record limits. Reports
// progress from 10 % to 90 % and services events between records. Raises
// VideoArchiveException (5510) when the header cannot be read or the first
// picture carries another data version.
WalkedRecords walkRecords(int fd, std::int64_t fileSize, bool withSound, ILoadingProgress& progress);
