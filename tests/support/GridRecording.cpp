/*
 * Writes a GridRecording to a file through RecordingWriter: one picture per grid slot, timed by
 * slotCounter from firstCounter and given its date, mark and telemetry by the optional callbacks,
 * then optional sound, then a single save.
 */
#include "support/GridRecording.h"

#include <algorithm>

namespace fixture {

const std::vector<std::uint8_t> kTinyJpeg = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00,
    0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xD9,
};

// These hold with 28 slots a second: slot 1 is 1000/28 = 35.7 ms, rounded up to 36, and slot 28
// lands exactly on 1000.
static_assert(slotCounter(0, 1) == 36 && slotCounter(0, 7) == 250 && slotCounter(0, 28) == 1000);

void GridRecording::save(const QString& path) const
{
    RecordingWriter writer(header);
    for (int i = 0; i < pictures; ++i) {
        RecordingWriter::PictureFields fields;
        fields.counter = slotCounter(firstCounter, i);
        fields.dateTime = dateTime ? dateTime(i) : header.start;
        fields.event = marked.count(i) > 0;
        if (telemetry)
            telemetry(i, fields);
        writer.addPicture(jpeg ? jpeg(i) : kTinyJpeg, fields);
    }
    if (sound) {
        // Sound lasts as long as the pictures play. It is cut into kSoundChunk records, the last
        // one shorter, and each record is stamped with the time of its first sample.
        const std::int64_t samples =
            static_cast<std::int64_t>(pictures) * RecordingFormat::kSoundRate / RecordingFormat::kSlotsPerSecond;
        for (std::int64_t at = 0; at < samples; at += RecordingFormat::kSoundChunk) {
            const std::vector<std::uint8_t> chunk(
                static_cast<std::size_t>(std::min<std::int64_t>(RecordingFormat::kSoundChunk, samples - at)),
                soundLevel);
            writer.addSound(firstCounter + static_cast<std::uint32_t>(RecordingFormat::soundMsAtSample(at)), chunk);
        }
    }
    writer.save(path);
}

} // namespace fixture
