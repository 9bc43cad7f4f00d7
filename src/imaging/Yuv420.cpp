// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Yuv420.h"

#include <QImage>

namespace {

// BT.601 in 8-bit fixed point (x 256), studio range: luma 16..235,
// chroma 16..240 around 128.
constexpr int kRound = 128;
// Coefficients are scaled by 256, and this shift divides that scale out.
constexpr int kShift = 8;

std::uint8_t luma(int r, int g, int b)
{
    // For white (255, 255, 255): 220 × 255 + 128 = 56228, shifted right by 8 gives 219, plus 16
    // gives 235. Black gives 0 + 16 = 16.
    return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + kRound) >> kShift) + 16);
}

// From the sums of four pixels' components: the mean is folded into the shift.
std::uint8_t blueDifference(int r4, int g4, int b4)
{
    // The inputs are sums of four pixels, so shifting by 10 divides by 256 × 4, and 4 × kRound
    // (512) rounds to nearest. The coefficients sum to 0, so any grey gives 128.
    return static_cast<std::uint8_t>(((-38 * r4 - 74 * g4 + 112 * b4 + 4 * kRound) >> (kShift + 2)) + 128);
}

std::uint8_t redDifference(int r4, int g4, int b4)
{
    return static_cast<std::uint8_t>(((112 * r4 - 94 * g4 - 18 * b4 + 4 * kRound) >> (kShift + 2)) + 128);
}

} // namespace

void convertToYuv420(const QImage& picture, const Yuv420Planes& planes)
{
    // 32-bit RGB in memory, little-endian: blue, green, red, unused.
    const int width = picture.width();
    // Rows are taken in pairs; an odd last row is skipped.
    for (int y = 0; y + 1 < picture.height(); y += 2) {
        const std::uint8_t* top = picture.constScanLine(y);
        const std::uint8_t* bottom = picture.constScanLine(y + 1);
        // The multiply is done in ptrdiff_t so that a large row offset does not overflow int.
        std::uint8_t* yTop = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yStride;
        std::uint8_t* yBottom = yTop + planes.yStride;
        for (int x = 0; x < width; ++x) {
            yTop[x] = luma(top[4 * x + 2], top[4 * x + 1], top[4 * x]);
            yBottom[x] = luma(bottom[4 * x + 2], bottom[4 * x + 1], bottom[4 * x]);
        }
        std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(y / 2) * planes.uStride;
        std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(y / 2) * planes.vStride;
        // An odd last column gets luma but no chroma.
        for (int x = 0; x + 1 < width; x += 2) {
            const int i = 4 * x;
            // Index i is the left pixel's blue byte, and i + 4 is its right neighbour's.
            const int b4 = top[i] + top[i + 4] + bottom[i] + bottom[i + 4];
            const int g4 = top[i + 1] + top[i + 5] + bottom[i + 1] + bottom[i + 5];
            const int r4 = top[i + 2] + top[i + 6] + bottom[i + 2] + bottom[i + 6];
            u[x / 2] = blueDifference(r4, g4, b4);
            v[x / 2] = redDifference(r4, g4, b4);
        }
    }
}
