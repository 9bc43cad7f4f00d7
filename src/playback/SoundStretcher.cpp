// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SoundStretcher.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 8-bit sound centres on 128; the library works on floats in -1..1.
constexpr float kHalfRange = 128.0f;

} // namespace

SoundStretcher::SoundStretcher(int sampleRate, double tempo) : stretch_(std::make_unique<soundtouch::SoundTouch>())
{
    stretch_->setSampleRate(static_cast<unsigned>(sampleRate));
    // One channel only; a tempo of 2 plays the sound in half the time, keeping its pitch.
    stretch_->setChannels(1);
    stretch_->setTempo(tempo);
}

SoundStretcher::~SoundStretcher() = default;

void SoundStretcher::put(std::span<const std::uint8_t> samples)
{
    std::vector<float> in(samples.size());
    // Bytes map to -1..1 about 128: 0 gives -1, 128 gives 0, 255 gives 0.9921875.
    std::transform(samples.begin(), samples.end(), in.begin(),
                   [](std::uint8_t s) { return (static_cast<float>(s) - kHalfRange) / kHalfRange; });
    stretch_->putSamples(in.data(), static_cast<unsigned>(in.size()));
}

void SoundStretcher::finish()
{
    // Pushes the held samples out, padded with a little silence; StretchedPosition stops at the
    // track's end for that.
    stretch_->flush();
}

int SoundStretcher::ready() const
{
    return static_cast<int>(stretch_->numSamples());
}

int SoundStretcher::take(std::span<std::uint8_t> out)
{
    std::vector<float> stretched(out.size());
    // Fewer than out.size() may be ready; only the first n bytes of out are written.
    const unsigned n = stretch_->receiveSamples(stretched.data(), static_cast<unsigned>(stretched.size()));
    std::transform(stretched.begin(), stretched.begin() + n, out.begin(), [](float s) {
        // Back about 128, clamped to the byte range: 1.0 would give 256, stored as 255.
        const long level = std::lround(s * kHalfRange + kHalfRange);
        return static_cast<std::uint8_t>(std::clamp(level, 0L, 255L));
    });
    return static_cast<int>(n);
}
