// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

class QImage;

// The planes of a 4:2:0 picture: full-size luma, chroma at half width and
// half height, each with its own row length in bytes.
struct Yuv420Planes {
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    int yStride;
    int uStride;
    int vStride;

    // The same planes from picture row `y` (even) down.
    Yuv420Planes fromRow(int y) const
    {
        return {y ? this->y + std::ptrdiff_t(y) * yStride : this->y, u + std::ptrdiff_t(y / 2) * uStride,
                v + std::ptrdiff_t(y / 2) * vStride, yStride, uStride, vStride};
    }
};

// `picture` (32-bit RGB, even width and height) in the studio-range BT.601
// colours that H.264 players assume for standard-definition video; each
// chroma sample is the mean of its 2 x 2 pixels.
void convertToYuv420(const QImage& picture, const Yuv420Planes& planes);
