// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/GridRecording.h"

#include <cstdint>
#include <map>

namespace fixture {

// Pictures in every planned recording: three seconds.
inline constexpr int kPlannedPictures = 84;

// A recording with events where the test wants them. Picture i is taken
// i / 28 s after `start`, at 30 + i km/h, with a G of its own (raw X units)
// on each marked picture and 100 on the others.
struct PlannedFile {
    const char* name;
    RecordingFormat::LocalDateTime start;
    std::map<int, std::int16_t> marked; // picture -> raw G
    bool sound = false;
};

GridRecording plannedRecording(const PlannedFile& file);

} // namespace fixture
