// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

// Where a time-stretched run of the sound track is, in samples of the track:
// the output heard since the run began, times the tempo, on from the sample
// the run began at, and never past the track's end (the stretcher's last
// flush pads a little silence). The stretcher keeps the start of its output
// aligned with the start of its input, so the mapping is linear.
class StretchedPosition {
public:
    constexpr StretchedPosition() = default;
    constexpr StretchedPosition(std::int64_t startSample, double tempo, std::int64_t endSample)
        : start_(startSample), end_(std::max(startSample, endSample)), tempo_(tempo)
    {
    }

    constexpr std::int64_t sourceSample(std::uint64_t outputHeard) const
    {
        const auto advanced = static_cast<std::int64_t>(static_cast<double>(outputHeard) * tempo_);
        return std::min(start_ + advanced, end_);
    }

    constexpr double tempo() const { return tempo_; }

private:
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    double tempo_ = 1.0;
};
