// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace soundtouch {
class SoundTouch;
}

// Changes the tempo of 8-bit mono sound and keeps its pitch (SoundTouch's
// time-stretch). Samples go in as they are read and come out stretched, a
// buffer at a time; the start of the output stays aligned with the start of
// the input (see StretchedPosition).
class SoundStretcher {
public:
    SoundStretcher(int sampleRate, double tempo);
    ~SoundStretcher();
    SoundStretcher(const SoundStretcher&) = delete;
    SoundStretcher& operator=(const SoundStretcher&) = delete;

    void put(std::span<const std::uint8_t> samples);
    // No more input: what is held back comes out too.
    void finish();
    // Stretched samples ready to take.
    int ready() const;
    // Fills the front of `out` with up to out.size() stretched samples and
    // returns how many.
    int take(std::span<std::uint8_t> out);

private:
    std::unique_ptr<soundtouch::SoundTouch> stretch_;
};
