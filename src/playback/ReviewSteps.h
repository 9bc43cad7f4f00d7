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

// Pictures per second of a recording, and the long step of five seconds.
constexpr int kFramesPerSecond = static_cast<int>(1000.0 / RecordingFormat::kSlotPeriodMs + 0.5);
constexpr int kLongStepFrames = 5 * kFramesPerSecond;

// The frames where an event begins: a run of marked frames in a row is one
// event (a long braking), found by its first frame.
std::vector<std::int32_t> eventStarts(const std::vector<std::int32_t>& markedFrames);

// The event that begins after `current` (`previous`: before it), or nothing.
std::optional<int> adjacentEvent(const std::vector<std::int32_t>& starts, int current, bool previous);
std::optional<int> adjacentEvent(const IVideoInfo& info, int current, bool previous);

} // namespace ReviewSteps
