// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackSpeed.h"
#include "playback/SoundStretcher.h"
#include "playback/StretchedPosition.h"
#include "recording/RecordingFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = RecordingFormat::kSoundRate;

// 8-bit sound: `hz` from `from` to `to` (in samples), silence elsewhere.
std::vector<std::uint8_t> toneBetween(int length, double hz, int from, int to)
{
    std::vector<std::uint8_t> samples(std::size_t(length), RecordingFormat::kSilence);
    for (int i = from; i < to; ++i)
        samples[std::size_t(i)] = std::uint8_t(128 + std::lround(90 * std::sin(2 * std::numbers::pi * hz * i / kRate)));
    return samples;
}

// Everything the stretcher makes of `in`, fed and taken a player's chunk at a time.
std::vector<std::uint8_t> stretchAll(const std::vector<std::uint8_t>& in, double tempo)
{
    // A fifth of a second per chunk; integer division drops any remainder of the rate.
    constexpr std::size_t kChunk = kRate / 5;
    SoundStretcher stretcher(kRate, tempo);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(kChunk);
    // take fills at most the buffer and returns how many bytes it wrote. The loop stops at the
    // first 0, so everything ready is collected after each put.
    const auto drain = [&] {
        while (const int n = stretcher.take(buffer))
            out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    };
    // When the length is not a multiple of kChunk, the last chunk is shorter, which the min makes
    // sure of.
    for (std::size_t at = 0; at < in.size(); at += kChunk) {
        stretcher.put(std::span(in).subspan(at, std::min(kChunk, in.size() - at)));
        drain();
    }
    // finish is followed by one last drain, so the flushed tail counts toward the lengths checked.
    stretcher.finish();
    drain();
    return out;
}

// Upward crossings of the middle level a second, over the middle half of `samples`.
double frequency(const std::vector<std::uint8_t>& samples)
{
    // Only the middle half of the samples is measured; a quarter at each end is left out.
    const std::size_t from = samples.size() / 4;
    const std::size_t to = samples.size() * 3 / 4;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += samples[i - 1] < 128 && samples[i] >= 128;
    // Crossings per sample times the rate gives crossings per second, which is the frequency. For
    // example, 300 crossings over 6000 samples at a rate of 12000 give 600 Hz.
    return crossings * double(kRate) / double(to - from);
}

// Returns the index of the first sample more than 30 away from the middle level, or the length if
// there is none. The tone's amplitude of 90 passes this easily.
std::size_t firstLoud(const std::vector<std::uint8_t>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i]) - 128) > 30)
            return i;
    }
    return samples.size();
}

} // namespace

TEST(StretchedPositionTest, HeardOutputTimesTheTempoFromTheRunsStartUpToTheTracksEnd)
{
    struct Case {
        std::int64_t start;
        double tempo;
        std::uint64_t heard;
        std::int64_t track;
    };
    // Take {6591, 0.5, 13183}: 13183 × 0.5 = 6591.5 is cut to 6591 and added to the start, giving
    // 13182. With {1000, 1.5, 2000}, 1000 + 3000 gives 4000. Results never pass the track end
    // 39548.
    const Case cases[] = {
        {0, 2.0, 0, 0},
        {0, 2.0, 13183, 26366},
        {6591, 0.5, 13183, 6591 + 6591},
        {1000, 1.5, 2000, 4000},
        {26366, 1.0, 100, 26466},
        {0, 2.0, 1'000'000, 39548},   // the flush's padding heard: stays on the last sample
        {39548, 0.5, 500, 39548},
    };
    for (const Case& c : cases) {
        const StretchedPosition position(c.start, c.tempo, 39548);
        EXPECT_EQ(position.sourceSample(c.heard), c.track) << c.start << " x" << c.tempo << " heard " << c.heard;
    }
}

TEST(SoundStretcherTest, KeepsThePitchAndStretchesTheLengthByTheTempo)
{
    const std::vector<std::uint8_t> in = toneBetween(3 * kRate, 600.0, 0, 3 * kRate);
    const double original = frequency(in);
    for (const double tempo : {0.5, 1.5, 2.0}) {
        SCOPED_TRACE(tempo);
        const std::vector<std::uint8_t> out = stretchAll(in, tempo);
        // At tempo 2, the 3-second input should come out at half its length, within 1%.
        EXPECT_NEAR(double(out.size()), in.size() / tempo, in.size() / tempo * 0.01);
        EXPECT_NEAR(frequency(out), original, original * 0.02) << "the pitch is kept";
    }
}

// The player maps the heard output linearly back to the track; a sound one
// second in must be heard where that mapping puts it, within one picture.
TEST(SoundStretcherTest, TheOutputStaysAlignedWithTheTrackWithinOnePicture)
{
    const int burst = kRate;
    const std::vector<std::uint8_t> in = toneBetween(3 * kRate, 600.0, burst, burst + kRate / 10);
    for (const double tempo : {0.5, 1.5, 2.0}) {
        SCOPED_TRACE(tempo);
        // The track end passed in is the last sample index, one less than the size.
        const StretchedPosition position(0, tempo, std::int64_t(in.size()) - 1);
        const std::int64_t mapped = position.sourceSample(firstLoud(stretchAll(in, tempo)));
        // The distance in milliseconds between where the burst is heard and where it sits in the
        // track.
        const double offMs = double(mapped - burst) * 1000.0 / kRate;
        EXPECT_LE(std::abs(offMs), RecordingFormat::kSlotPeriodMs);
    }
}

TEST(PlaybackSpeedTest, StepsAlongTheTableAndHearsOnlyFromHalfToDouble)
{
    std::vector<double> factors;
    std::vector<bool> heard;
    // Walks up from the slowest speed until faster() no longer changes it, which marks the top of
    // the table.
    for (PlaybackSpeed speed = PlaybackSpeed::atIndex(0);; speed = speed.faster()) {
        factors.push_back(speed.factor());
        heard.push_back(speed.keepsSound());
        if (speed == speed.faster())
            break;
    }
    EXPECT_EQ(factors, (std::vector<double>{0.25, 0.5, 1.0, 1.5, 2.0, 4.0}));
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true, true, true, false}));
    // slower() at the bottom of the table stays where it is, as faster() does at the top.
    EXPECT_EQ(PlaybackSpeed::atIndex(0).slower().factor(), 0.25);
    // From index 4, the first faster() reaches the top and the second stays there, so two slower()
    // steps land on index 3, not 4.
    EXPECT_TRUE(PlaybackSpeed::atIndex(4).faster().faster().slower().slower() == PlaybackSpeed::atIndex(3));
}
