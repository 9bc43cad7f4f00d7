// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/RecordingFormat.h"

#include <cstdint>
#include <optional>
#include <vector>

class IVideoInfo;

// Where the review steps move the play position: pure rules over the open
// recording, so that the player only shows what they name.
namespace ReviewSteps {

// The long step: five seconds.
constexpr int kLongStepFrames = 5 * RecordingFormat::kSlotsPerSecond;

// The event (RecordingEvents) that begins after `current` (`previous`: before it), or nothing.
std::optional<int> adjacentEvent(const std::vector<std::int32_t>& starts, int current, bool previous);
std::optional<int> adjacentEvent(const IVideoInfo& info, int current, bool previous);

} // namespace ReviewSteps
