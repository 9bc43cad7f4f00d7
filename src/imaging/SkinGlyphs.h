// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ResourceImages.h"

#include <QChar>
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

// Pictures of characters, drawn side by side like a font. The pictures are
// decoded once, when the set is made.
class GlyphSet {
public:
    struct Glyph {
        char16_t character;
        int resource;
    };
    explicit GlyphSet(std::initializer_list<Glyph> glyphs);

    // The picture of `character`, or null when the set has none.
    const AlphaImage* glyph(QChar character) const;
    // Draws the characters that have a picture, each advancing by its own
    // width (0 for a picture that did not decode); others are skipped.
    // Returns the width drawn.
    int draw(QPainter& painter, const QString& text, int x, int y) const;

private:
    std::vector<std::pair<QChar, std::unique_ptr<AlphaImage>>> glyphs_;
};

// The skin's digits: small ones (with - and /) for dates, large ones (with
// - and :) for times.
GlyphSet skinSmallDigits();
GlyphSet skinLargeDigits();
