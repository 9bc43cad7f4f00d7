// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/SkinGlyphs.h"

#include <QPainter>

GlyphSet::GlyphSet(std::initializer_list<Glyph> glyphs)
{
    glyphs_.reserve(glyphs.size());
    for (const Glyph& g : glyphs)
        glyphs_.emplace_back(QChar(g.character), std::make_unique<AlphaImage>(g.resource));
}

const AlphaImage* GlyphSet::glyph(QChar character) const
{
    // This is a linear search in which the first match wins, so a duplicate character's later
    // picture is never used.
    for (const auto& [c, picture] : glyphs_)
        if (c == character)
            return picture.get();
    return nullptr;
}

int GlyphSet::draw(QPainter& painter, const QString& text, int x, int y) const
{
    int advance = 0;
    for (const QChar c : text) {
        const AlphaImage* picture = glyph(c);
        // A character with no picture adds no width.
        if (!picture)
            continue;
        picture->drawAt(painter, x + advance, y);
        // For "12" with 7-pixel digits, they are drawn at x and x + 7, and the function returns
        // 14.
        advance += picture->width();
    }
    return advance;
}

GlyphSet skinSmallDigits()
{
    // The small set has ten digits plus '-' and '/'; the large set below swaps '/' for ':'.
    return GlyphSet{{u'0', ImageId::SmallGlyph0}, {u'1', ImageId::SmallGlyph1}, {u'2', ImageId::SmallGlyph2},
                    {u'3', ImageId::SmallGlyph3}, {u'4', ImageId::SmallGlyph4}, {u'5', ImageId::SmallGlyph5},
                    {u'6', ImageId::SmallGlyph6}, {u'7', ImageId::SmallGlyph7}, {u'8', ImageId::SmallGlyph8},
                    {u'9', ImageId::SmallGlyph9}, {u'-', ImageId::SmallGlyphMinus}, {u'/', ImageId::SmallGlyphSlash}};
}

GlyphSet skinLargeDigits()
{
    return GlyphSet{{u'0', ImageId::LargeGlyph0}, {u'1', ImageId::LargeGlyph1}, {u'2', ImageId::LargeGlyph2},
                    {u'3', ImageId::LargeGlyph3}, {u'4', ImageId::LargeGlyph4}, {u'5', ImageId::LargeGlyph5},
                    {u'6', ImageId::LargeGlyph6}, {u'7', ImageId::LargeGlyph7}, {u'8', ImageId::LargeGlyph8},
                    {u'9', ImageId::LargeGlyph9}, {u'-', ImageId::LargeGlyphMinus}, {u':', ImageId::LargeGlyphColon}};
}
