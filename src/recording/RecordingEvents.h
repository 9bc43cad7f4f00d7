#pragma once

#include <cstdint>
#include <vector>

// What counts as one event of a recording: the recorder marks every picture
// while an event lasts, so a run of marked slots in a row is one event (a
// long braking), named by its first slot.
namespace RecordingEvents {

// The first slot of each run in `markedSlots` (ascending).
std::vector<std::int32_t> eventStarts(const std::vector<std::int32_t>& markedSlots);

} // namespace RecordingEvents
