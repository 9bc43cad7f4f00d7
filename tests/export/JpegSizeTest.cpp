// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/JpegSize.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// SOI followed by the segments given.
Bytes jpeg(const Bytes& segments)
{
    // Every case except "not a JPEG" starts with this SOI marker.
    Bytes out{0xFF, 0xD8};
    out.insert(out.end(), segments.begin(), segments.end());
    return out;
}

// A complete frame header that the cases expect to read as 640 by 480. The "cut short" case keeps
// only its first 7 bytes.
const Bytes kSof640x480{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03,
                        0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
// A short APP0 segment placed ahead of the frame header, so the parser must skip a segment by its
// length to reach it.
const Bytes kApp0{0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46};

// Joins byte pieces in order, so segments can be placed ahead of, or instead of, the frame header.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// The clip's frame size comes from the first picture; damaged pictures must
// give nothing rather than a wrong size or a read past their end.
TEST(JpegSize, FindsTheFrameSizeAndRejectsWhatIsNotThere)
{
    // Each case has a label printed on failure, the input bytes, and the expected width and
    // height, or nullopt when the parser must give nothing.
    const struct {
        const char* what;
        Bytes data;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {"baseline after APP0", jpeg(concat({kApp0, kSof640x480})), std::pair{640, 480}},
        {"progressive", jpeg(concat({{0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x20, 0x01, 0x01, 0x11, 0x00}})),
         std::pair{32, 16}},
        {"fill bytes and a restart marker before it", jpeg(concat({{0xFF, 0xFF, 0xFF, 0xD0}, kSof640x480})),
         std::pair{640, 480}},
        {"a Huffman table is no frame header",
         jpeg(concat({{0xFF, 0xC4, 0x00, 0x07, 0x00, 0x10, 0x20, 0x30, 0x40}, kSof640x480})), std::pair{640, 480}},
        {"not a JPEG", concat({kApp0, kSof640x480}), std::nullopt},
        {"scan before any frame header", jpeg(concat({{0xFF, 0xDA, 0x00, 0x08}, kSof640x480})), std::nullopt},
        {"segment length past the end", jpeg({0xFF, 0xE0, 0xFF, 0xF0, 0x00}), std::nullopt},
        {"segment length below its own two bytes", jpeg(concat({{0xFF, 0xE0, 0x00, 0x01}, kSof640x480})), std::nullopt},
        {"frame header cut short", jpeg(Bytes(kSof640x480.begin(), kSof640x480.begin() + 7)), std::nullopt},
        {"zero width", jpeg({0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x00, 0x00, 0x03}), std::nullopt},
        {"garbage where a marker belongs", jpeg(concat({{0x12, 0x34}, kSof640x480})), std::nullopt},
        {"only SOI", jpeg({}), std::nullopt},
    };
    // The ASSERT stops at the first presence mismatch, so `c.size->` is dereferenced only when a
    // size is expected.
    for (const auto& c : cases) {
        // The parser gets a pointer and a length, so "past the end" and "cut short" show whether
        // it stays inside the bytes it was given.
        const std::optional<PictureSize> size = jpegPictureSize(c.data.data(), c.data.size());
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.what;
        if (size) {
            EXPECT_EQ(size->width, c.size->first) << c.what;
            EXPECT_EQ(size->height, c.size->second) << c.what;
        }
    }
}
