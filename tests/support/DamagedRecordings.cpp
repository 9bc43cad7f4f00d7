// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DamagedRecordings.h"

#include "imaging/ImageCodecs.h"
#include "recording/RecordingWriter.h"

namespace damaged {

std::vector<std::uint8_t> cleanRecording()
{
    // A fixed seed makes every call return the same recording. It has 24 pictures: pictures 0, 3,
    // 6 and so on (8 of them) are 96 × 96, the rest 32 × 32.
    RecordingWriter writer({});
    std::mt19937 noise(7);
    for (int i = 0; i < 24; ++i) {
        const int side = i % 3 == 0 ? 96 : 32; // noisy 96 x 96 pictures need several blocks
        auto image = Image::create(side, side);
        for (int b = 0; b < image->byteSize(); ++b)
            image->pixels()[b] = static_cast<std::uint8_t>(noise());
        RecordingWriter::PictureFields fields;
        // The counter steps by 36, from 5000 up to 5828.
        fields.counter = static_cast<std::uint32_t>(5000 + i * 36);
        fields.gX = static_cast<std::int16_t>(i * 100);
        fields.speed = 40 + i;
        fields.event = i == 10;
        writer.addPicture(encodeJpeg(*image, 90), fields);
        // Sound records follow pictures 0, 8 and 16. Each one is 4096 bytes of one value and
        // carries that picture's counter.
        if (i % 8 == 0) {
            const std::vector<std::uint8_t> sound(4096, static_cast<std::uint8_t>(100 + i));
            writer.addSound(static_cast<std::uint32_t>(5000 + i * 36), sound);
        }
    }
    return writer.bytes();
}

void mutate(std::vector<std::uint8_t>& bytes, std::mt19937& rng)
{
    // Gives a uniform index in [0, n − 1]; the five kinds of damage are equally likely.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    switch (pick(5)) {
    case 0: // scattered byte flips
        for (std::size_t k = 0, n = 1 + pick(16); k < n; ++k)
            bytes[pick(bytes.size())] = static_cast<std::uint8_t>(rng());
        break;
    case 1: { // a record header field set to an extreme
        // Records are taken to start every 8192 bytes after the first 8192. For example, 40960
        // bytes give (40960 − 8192) / 8192 = 4 records, starting at 8192, 16384, 24576 and 32768.
        const std::size_t record = 8192 + 8192 * pick((bytes.size() - 8192) / 8192);
        // One of the record's first sixteen 32-bit words.
        const std::size_t field = record + 4 * pick(16);
        const std::uint32_t values[] = {0, 1, 63, 64, 65, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 8192, 81137};
        const std::uint32_t v = values[pick(std::size(values))];
        // The value is written most significant byte first, so 0x80000000 becomes 80 00 00 00. A
        // field that ends past the data is left alone.
        for (int i = 0; i < 4 && field + 3 < bytes.size(); ++i)
            bytes[field + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        break;
    }
    case 2: // cut short anywhere
        // The new size is in [0, size − 1], so at least one byte is always lost.
        bytes.resize(pick(bytes.size()));
        break;
    case 3: { // a record duplicated in place of another
        const std::size_t records = (bytes.size() - 8192) / 8192;
        // from and to may be the same record, which leaves the bytes unchanged.
        const std::size_t from = 8192 + 8192 * pick(records), to = 8192 + 8192 * pick(records);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), 8192, bytes.begin() + static_cast<std::ptrdiff_t>(to));
        break;
    }
    default: // a block number or type byte changed
        // Byte 12 or 13 of a record.
        bytes[8192 + 8192 * pick((bytes.size() - 8192) / 8192) + 12 + pick(2)] = static_cast<std::uint8_t>(rng());
        break;
    }
}

} // namespace damaged
