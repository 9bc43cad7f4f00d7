/*
 * Groups ascending marked slot indices into runs of consecutive slots, each named by its first
 * slot.
 */
#include "recording/RecordingEvents.h"

namespace RecordingEvents {

std::vector<Run> eventRuns(const std::vector<std::int32_t>& markedSlots)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < markedSlots.size(); ++i) {
        // A gap starts a new run: 3, 4, 7 gives (3, 2) and (7, 1). A repeated index such as 4, 4
        // also starts a new run.
        if (i == 0 || markedSlots[i] != markedSlots[i - 1] + 1)
            runs.push_back({markedSlots[i], 0});
        ++runs.back().frames;
    }
    return runs;
}

std::vector<std::int32_t> eventStarts(const std::vector<std::int32_t>& markedSlots)
{
    std::vector<std::int32_t> starts;
    for (const Run& run : eventRuns(markedSlots))
        starts.push_back(run.first);
    return starts;
}

} // namespace RecordingEvents
