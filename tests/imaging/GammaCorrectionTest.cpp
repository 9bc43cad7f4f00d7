// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/GammaCorrection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// At gamma 1.2 the middle entry follows the formula given in the next test: (128 / 255)^(1 / 1.2)
// * 255 is about 143.6, which rounds to 144, while the ends stay at 0 and 255.
TEST(GammaCorrection, TableForTheStartingBrightness)
{
    GammaCorrection correction;
    correction.setGamma(1.2);
    EXPECT_EQ(correction.gamma(), 1.2);
    EXPECT_EQ(correction.table()[0], 0);
    EXPECT_EQ(correction.table()[128], 144);
    EXPECT_EQ(correction.table()[255], 255);
    // Each entry must be at least the one before it; the first entry that is smaller stops the
    // test and reports its index.
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(correction.table()[i], correction.table()[i - 1]) << i;
}

TEST(GammaCorrection, TableRoundsHalfUp)
{
    // (64 / 255)^(1 / 0.5) * 255 = 16.06..., (200 / 255)^2 * 255 = 156.86...
    GammaCorrection correction;
    correction.setGamma(0.5);
    // 16.06 must give 16 and 156.86 must give 157, so neither plain truncation nor always rounding
    // up passes both.
    EXPECT_EQ(correction.table()[64], 16);
    EXPECT_EQ(correction.table()[200], 157);
    EXPECT_EQ(correction.table()[255], 255);
}

TEST(GammaCorrection, ValueIsLimited)
{
    // Requested values below 0.1, minus infinity included, are stored as 0.1; values above 5.0,
    // infinity and NaN are stored as 5.0; values inside are kept exactly.
    struct Case { double value; double stored; };
    const Case cases[] = {
        {0.05, 0.1}, {0.1, 0.1}, {-3.0, 0.1}, {4.99, 4.99}, {5.0, 5.0}, {7.0, 5.0},
        {std::numeric_limits<double>::infinity(), 5.0},
        {-std::numeric_limits<double>::infinity(), 0.1},
        {std::numeric_limits<double>::quiet_NaN(), 5.0},
    };
    for (const Case& c : cases) {
        GammaCorrection correction;
        correction.setGamma(c.value);
        EXPECT_EQ(correction.gamma(), c.stored) << c.value;
        // Whatever value is stored, the top entry still maps 255 to 255.
        EXPECT_EQ(correction.table()[255], 255) << c.value;
    }
}

namespace {

std::unique_ptr<Image> samplePicture()
{
    auto image = Image::create(7, 3); // odd sizes: no row padding to rely on
    // 37 is odd, so any 256 consecutive bytes all differ: byte 0 is 11, byte 1 is 48, and byte 7
    // wraps from 270 to 14.
    for (int i = 0; i < image->byteSize(); ++i)
        image->pixels()[i] = std::uint8_t(i * 37 + 11);
    return image;
}

} // namespace

TEST(GammaCorrection, ApplyMapsColourBytesAndKeepsTheFourth)
{
    GammaCorrection correction;
    correction.setGamma(2.0);
    const auto original = samplePicture();
    Image corrected(*original);
    correction.apply(corrected);
    for (int i = 0; i < original->byteSize(); ++i) {
        const std::uint8_t before = original->pixels()[i];
        const std::uint8_t expected = i % 4 == 3 ? before : correction.table()[before];
        ASSERT_EQ(corrected.pixels()[i], expected) << "byte " << i;
    }
}

TEST(GammaCorrection, ApplyAtOneLeavesThePictureAlone)
{
    const auto original = samplePicture();
    GammaCorrection fresh;
    GammaCorrection reset;
    reset.setGamma(3.0);
    // Setting 1.0 after 3.0 must rebuild the table rather than keep the 3.0 one.
    reset.setGamma(1.0);
    for (const GammaCorrection* correction : {&fresh, &reset}) {
        Image picture(*original);
        correction->apply(picture);
        EXPECT_TRUE(std::equal(picture.pixels(), picture.pixels() + picture.byteSize(), original->pixels()));
    }
}
