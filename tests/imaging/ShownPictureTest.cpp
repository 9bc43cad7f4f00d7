// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ShownPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Rows = ShownPictureWriter::Rows;

GammaCorrection brightness(double gamma)
{
    GammaCorrection correction;
    correction.setGamma(gamma);
    return correction;
}

// Every byte value in every channel, with a fourth byte that must not show.
std::vector<std::uint8_t> everyValueRow(int width, int shift)
{
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c)
            row[std::size_t(x * 4 + c)] = std::uint8_t(x * 4 + c * 85 + shift);
    return row;
}

// The byte order the view paints: blue, green, red through the table, 0xFF.
std::uint32_t expectedPixel(const GammaCorrection& correction, const std::uint8_t* bgrx)
{
    const auto& t = correction.table();
    return 0xFF000000u | std::uint32_t(t[bgrx[2]]) << 16 | std::uint32_t(t[bgrx[1]]) << 8 | t[bgrx[0]];
}

} // namespace

TEST(ShownPictureWriter, EachRowWayWritesEveryValueThroughTheTableAndOpaque)
{
    // Widths around the 16-pixel vectors, so that every kind of row end is
    // written; 64 pixels cover all 256 values in each channel.
    for (const double gamma : {1.0, 1.2, 0.45, 3.7})
        for (const Rows rows : {Rows::Fastest, Rows::Portable})
            for (const int width : {1, 7, 15, 16, 17, 31, 64, 65, 640}) {
                const GammaCorrection correction = brightness(gamma);
                const ShownPictureWriter writer(correction, rows);
                for (const int shift : {0, 1, 2, 3}) {
                    const auto in = everyValueRow(width, shift);
                    // One pixel more than the row, which must stay untouched.
                    std::vector<std::uint32_t> out(std::size_t(width) + 1, 0x12345678u);
                    writer.writeRow(in.data(), reinterpret_cast<std::uint8_t*>(out.data()), width);
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(out[std::size_t(x)], expectedPixel(correction, &in[std::size_t(x) * 4]))
                            << "gamma " << gamma << (rows == Rows::Portable ? " portable" : " fastest") << " width "
                            << width << " pixel " << x;
                    ASSERT_EQ(out.back(), 0x12345678u) << "written past the row, width " << width;
                }
            }
}

TEST(ShownPictureWriter, WholePictureIsTopDownRgb32)
{
    auto image = Image::create(3, 2);
    std::uint8_t* bottom = image->memoryRow(0);
    std::uint8_t* top = image->memoryRow(1);
    bottom[0] = 10, bottom[1] = 20, bottom[2] = 30;
    top[0] = 200, top[1] = 150, top[2] = 100;
    const QImage shown = ShownPictureWriter(brightness(1.0)).write(*image);
    ASSERT_EQ(shown.format(), QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(100, 150, 200));
    EXPECT_EQ(shown.pixel(0, 1), qRgb(30, 20, 10));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 0, 0));
}
