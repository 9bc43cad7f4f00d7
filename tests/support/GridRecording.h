#pragma once

#include "recording/RecordingFormat.h"
#include "recording/RecordingWriter.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace fixture {

// A JPEG as small as still indexes: start of image, an empty APP0 segment
// and end of image. Never shown as a picture.
extern const std::vector<std::uint8_t> kTinyJpeg;

// The counter at which grid slot `slot` starts when slot 0 starts at `first`:
// the recorder's whole milliseconds, rounded up so the picture falls inside
// its slot however long the run.
constexpr std::uint32_t slotCounter(std::uint32_t first, int slot)
{
    return first + static_cast<std::uint32_t>(
                       (static_cast<std::int64_t>(slot) * 1000 + RecordingFormat::kSlotsPerSecond - 1) /
                       RecordingFormat::kSlotsPerSecond);
}

// A recording as the recorder writes it: picture i due at the start of slot
// i, so it lands in slot i; with `sound`, as much sound as the pictures play
// for, in records of 4096 samples from the first picture's counter on.
struct GridRecording {
    int pictures = 10;
    RecordingWriter::FileHeaderFields header{};
    std::uint32_t firstCounter = 1000;
    // Picture i as stored; kTinyJpeg when empty.
    std::function<std::vector<std::uint8_t>(int)> jpeg;
    // Picture i's date-time; the header's start when empty.
    std::function<RecordingFormat::LocalDateTime(int)> dateTime;
    std::set<int> marked; // pictures with the event mark
    // Sets picture i's G values and speed; all 0 when empty.
    std::function<void(int, RecordingWriter::PictureFields&)> telemetry;
    bool sound = false;
    std::uint8_t soundLevel = 0x90;

    void save(const QString& path) const;
};

} // namespace fixture
