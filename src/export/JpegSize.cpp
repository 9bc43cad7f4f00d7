// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/JpegSize.h"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kStartOfScan = 0xDA;

// SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool isStartOfFrame(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers that stand alone, without a length: TEM, RST0..7, SOI, EOI.
bool hasNoLength(std::uint8_t code)
{
    return code == 0x01 || (code >= 0xD0 && code <= 0xD9);
}

} // namespace

std::optional<PictureSize> jpegPictureSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || data[0] != kMarker || data[1] != kStartOfImage)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != kMarker)
            return std::nullopt;
        const std::uint8_t code = data[at + 1];
        if (code == kMarker) { // fill byte
            ++at;
            continue;
        }
        if (hasNoLength(code)) {
            at += 2;
            continue;
        }
        if (code == kStartOfScan)
            return std::nullopt;
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(code)) {
            // length(2) precision(1) height(2) width(2)
            if (length < 7 || at + 9 > size)
                return std::nullopt;
            const int height = data[at + 5] << 8 | data[at + 6];
            const int width = data[at + 7] << 8 | data[at + 8];
            if (width == 0 || height == 0)
                return std::nullopt;
            return PictureSize{width, height};
        }
        at += 2 + length;
    }
    return std::nullopt;
}
