// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/SkinGlyphs.h"

#include <QFont>
#include <QImage>

struct FrameRecord;

// The band under each picture of a shared copy: the frame's date and time
// (with the offset from UTC), speed, G value and, on event frames, a red
// EVENT mark. Digits are the skin's where it has them; the rest is set in
// DejaVu Sans, which Debian ships. Needs a QGuiApplication (fonts).
class ReadoutBand {
public:
    static constexpr int kHeight = 64;
    static constexpr int kWidth = 640;

    ReadoutBand();

    // The band for one telemetry row, kWidth x kHeight, 32-bit RGB.
    QImage draw(const FrameRecord& record) const;

private:
    GlyphSet smallDigits_;
    GlyphSet largeDigits_;
    QFont labelFont_;
    QFont valueFont_;
    QFont eventFont_;
};
