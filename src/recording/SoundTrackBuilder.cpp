#include "recording/SoundTrackBuilder.h"

#include "recording/FileAccess.h"
#include "recording/PictureBlocks.h"
#include "recording/RecordingFormat.h"
#include "recording/WaveFile.h"

#include <algorithm>
#include <cstring>

using namespace RecordingFormat;

namespace {

// Milliseconds as samples, bounded by the span of the frame table: no
// silence or gap beyond what the grid can show is written.
std::int64_t samplesFor(std::int64_t milliseconds)
{
    const auto gridSpanMs = static_cast<std::int64_t>(kMaxSlots * kSlotPeriodMs);
    return soundSampleAtMs(std::min(milliseconds, gridSpanMs));
}

// The recorder's gaps are filled with the last sample only down to a
// remainder of this many samples.
constexpr std::int64_t kGapRemainder = 2048;
// A record followed by the next within this many samples is left out.
constexpr std::int64_t kAdjacentSamples = 16;

} // namespace

void SoundTrackBuilder::write(const std::vector<std::unique_ptr<FrameRecord>>& sounds,
                              std::optional<double> firstPictureCounter)
{
    if (sounds.empty())
        return;
    if (firstPictureCounter) {
        const auto lead = static_cast<std::int64_t>(static_cast<double>(sounds.front()->counter) -
                                                    *firstPictureCounter - kSoundLeadMs);
        if (lead > 0)
            out_.fill(kSilence, samplesFor(lead));
    }
    for (std::size_t i = 0; i + 1 < sounds.size(); ++i) {
        const std::int64_t gap = samplesFor(sounds[i + 1]->counter - sounds[i]->counter);
        if (gap <= kAdjacentSamples)
            continue;
        std::int64_t rest = gap - writeBody(*sounds[i]);
        while (rest > kGapRemainder) {
            const std::int64_t piece = std::min<std::int64_t>(rest, kSoundChunk);
            out_.fill(out_.lastSample(), piece);
            rest -= piece;
        }
    }
    writeBody(*sounds.back());
}

// The first 4096 samples of a record; what cannot be read is silence.
std::int64_t SoundTrackBuilder::writeBody(const FrameRecord& record)
{
    const auto count = static_cast<std::size_t>(std::min<std::uint32_t>(pictureSize(record), kSoundChunk));
    std::uint8_t samples[kSoundChunk];
    const std::size_t got = readAt(dataFile_, record.blockPositions[0], samples, count);
    std::memset(samples + got, kSilence, count - got);
    if (count > 0)
        out_.write(samples, count);
    return static_cast<std::int64_t>(count);
}
