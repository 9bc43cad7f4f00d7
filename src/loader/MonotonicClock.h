// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Milliseconds of std::chrono::steady_clock: the one clock of playback. The
// loader's tick, the sound player's play start and the player's wall-clock
// pacing all read it, so their times can be subtracted from each other.
std::uint64_t monotonicMs();
