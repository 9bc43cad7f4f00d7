// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/GammaCorrection.h"
#include "imaging/Image.h"

#include <QImage>
#include <array>
#include <cstdint>

// Writes a picture as the screen shows it: rows top-down, blue, green and
// red through the brightness table, the fourth byte opaque. That is QImage's
// RGB32, so the view paints it as it lies. A decoder writes it row by row
// while each decoded row is still fresh; the view writes it whole only when
// the brightness changes under a picture it already has.
class ShownPictureWriter {
public:
    // How rows are written: the widest vectors the processor has (64 table
    // look-ups in one instruction where it can), or plain code everywhere.
    // Both write the same bytes.
    enum class Rows { Fastest, Portable };

    explicit ShownPictureWriter(const GammaCorrection& brightness, Rows rows = Rows::Fastest);

    double gamma() const { return gamma_; }

    // One row of `width` pixels of blue, green, red and a fourth byte.
    void writeRow(const std::uint8_t* bgrx, std::uint8_t* shown, int width) const
    {
        writeRow_(*this, bgrx, shown, width);
    }

    // The whole of `image`; null when there is no memory for it.
    QImage write(const Image& image) const;

private:
    using RowWriter = void (*)(const ShownPictureWriter&, const std::uint8_t*, std::uint8_t*, int);
    static void writePortableRow(const ShownPictureWriter& writer, const std::uint8_t* bgrx, std::uint8_t* shown,
                                 int width);
    static void writeWideRow(const ShownPictureWriter& writer, const std::uint8_t* bgrx, std::uint8_t* shown,
                             int width);

    double gamma_;
    RowWriter writeRow_;
    std::array<std::uint8_t, 256> table_; // the brightness table, or identity at 1.0 as GammaCorrection::apply
    // The table shifted into each channel's place, the red one carrying the
    // opaque fourth byte: three look-ups and two ORs a pixel.
    std::array<std::uint32_t, 256> blue_, green_, red_;
};

// What a decoder writes besides the picture when asked: the picture as shown.
struct ShownCopy {
    const ShownPictureWriter& writer;
    QImage pixels; // null when the decoder yields no picture or finds no memory
};
