#pragma once

#include "recording/FrameRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class WaveWriter;

// Rebuilds a recording's sound track from its sound records, as the recorder
// plays it back: silence until the first record is due (38 ms ahead of the
// first picture), each record's first 4096 samples, and a gap between records
// held on the last sample. Nothing is written beyond what the picture grid
// can show.
class SoundTrackBuilder {
public:
    // Reads the records' samples from the data file open as `dataFile`.
    SoundTrackBuilder(int dataFile, WaveWriter& out) : dataFile_(dataFile), out_(out) {}

    // `sounds` in counter order; `firstPictureCounter` absent without pictures.
    void write(const std::vector<std::unique_ptr<FrameRecord>>& sounds, std::optional<double> firstPictureCounter);

private:
    std::int64_t writeBody(const FrameRecord& record);

    const int dataFile_;
    WaveWriter& out_;
};
