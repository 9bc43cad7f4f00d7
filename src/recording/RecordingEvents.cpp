#include "recording/RecordingEvents.h"

namespace RecordingEvents {

std::vector<std::int32_t> eventStarts(const std::vector<std::int32_t>& markedSlots)
{
    std::vector<std::int32_t> starts;
    for (std::size_t i = 0; i < markedSlots.size(); ++i)
        if (i == 0 || markedSlots[i] != markedSlots[i - 1] + 1)
            starts.push_back(markedSlots[i]);
    return starts;
}

} // namespace RecordingEvents
