// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ReviewSteps.h"

#include "recording/RecordingEvents.h"
#include "recording/VideoInfo.h"

#include <algorithm>

namespace ReviewSteps {

// starts must be sorted ascending. Backward gives the last start below current, forward the first
// above: with starts 100, 250, 400 and current 250, 100 and 400.
std::optional<int> adjacentEvent(const std::vector<std::int32_t>& starts, int current, bool previous)
{
    if (previous) {
        const auto it = std::lower_bound(starts.begin(), starts.end(), current);
        if (it == starts.begin())
            return std::nullopt;
        return *std::prev(it);
    }
    const auto it = std::upper_bound(starts.begin(), starts.end(), current);
    if (it == starts.end())
        return std::nullopt;
    return *it;
}

std::optional<int> adjacentEvent(const IVideoInfo& info, int current, bool previous)
{
    // The marked frames are copied out and reduced to event starts before the search.
    std::vector<std::int32_t> marked;
    info.copyEventFrames(marked);
    return adjacentEvent(RecordingEvents::eventStarts(marked), current, previous);
}

} // namespace ReviewSteps
