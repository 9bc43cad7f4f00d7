#pragma once

#include <cstdint>
#include <vector>

// What counts as one event of a recording: the recorder marks every picture
// while an event lasts, so a run of marked slots in a row is one event (a
// long braking), named by its first slot.
namespace RecordingEvents {

// One run of marked slots.
struct Run {
    std::int32_t first = 0;
    std::int32_t frames = 0;
    friend bool operator==(const Run&, const Run&) = default;
};

// The runs in `markedSlots` (ascending).
std::vector<Run> eventRuns(const std::vector<std::int32_t>& markedSlots);

// The first slot of each run in `markedSlots` (ascending).
std::vector<std::int32_t> eventStarts(const std::vector<std::int32_t>& markedSlots);

} // namespace RecordingEvents
