// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>

// The rates playback can run at, slowest first; 1x is the recording's own
// pace. From 0.5x to 2x the sound stays the clock, time-stretched with its
// pitch kept; outside that range it is muted and the wall clock runs at the
// chosen rate.
class PlaybackSpeed {
public:
    static constexpr std::array<double, 6> kFactors{0.25, 0.5, 1.0, 1.5, 2.0, 4.0};
    static constexpr int kNormalIndex = 2;
    static constexpr double kSlowestHeard = 0.5;
    static constexpr double kFastestHeard = 2.0;

    constexpr PlaybackSpeed() = default;
    // The speed at `index` of kFactors, clamped to the table.
    static constexpr PlaybackSpeed atIndex(int index)
    {
        PlaybackSpeed speed;
        speed.index_ = std::clamp(index, 0, static_cast<int>(kFactors.size()) - 1);
        return speed;
    }

    constexpr int index() const { return index_; }
    constexpr double factor() const { return kFactors[static_cast<std::size_t>(index_)]; }
    constexpr bool isNormal() const { return index_ == kNormalIndex; }
    constexpr bool keepsSound() const { return factor() >= kSlowestHeard && factor() <= kFastestHeard; }
    // One step along the table; the ends stay where they are.
    constexpr PlaybackSpeed slower() const { return atIndex(index_ - 1); }
    constexpr PlaybackSpeed faster() const { return atIndex(index_ + 1); }

    constexpr bool operator==(const PlaybackSpeed&) const = default;

private:
    int index_ = kNormalIndex;
};

static_assert(PlaybackSpeed().factor() == 1.0 && PlaybackSpeed().faster().factor() == 1.5);
static_assert(PlaybackSpeed::atIndex(0).slower().factor() == 0.25 && PlaybackSpeed::atIndex(9).factor() == 4.0);
