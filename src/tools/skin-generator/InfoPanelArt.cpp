// SPDX-License-Identifier: GPL-3.0-or-later
#include "Art.h"

#include "Palette.h"
#include "Segments.h"
#include "SkinBook.h"
#include "SkinPaint.h"

#include <QPainter>

namespace {

constexpr int kWidth = 209;
constexpr int kHeight = 180;

// The black display holding the readout; the digit strips are copied onto
// it at (62, 80) and (20, 105) with their own black ground.
const QRectF kDisplay(10, 46, 189, 122);

// Fills the panel's surface, then draws a highlight along the top row and seams down the left
// column and along the bottom row. The .5 offsets put each 1-pixel line on one pixel row or column
// rather than between two.
QImage background(const SkinBook& book)
{
    QImage picture = newPicture(kWidth, kHeight, palette::surfaceBottom);
    QPainter painter(&picture);
    prepare(painter);
    fillSurface(painter, QRectF(0, 0, kWidth, kHeight), 0, kHeight);
    painter.setPen(palette::highlight);
    painter.drawLine(QPointF(0.5, 0.5), QPointF(kWidth - 0.5, 0.5));
    painter.setPen(palette::seam);
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, kHeight));
    painter.drawLine(QPointF(0, kHeight - 0.5), QPointF(kWidth, kHeight - 0.5));

    // heading: an accent tick and the panel's name
    painter.fillRect(QRectF(12, 17, 3, 13), palette::accent);
    // The heading text comes from book.caption, which is given a Japanese and an English wording.
    // It is left-aligned in a box from x 20 to 140. The Latin subtitle below is right-aligned in a
    // box from x 100 to 196, so the two share the row without colliding.
    drawEngraved(painter, QRectF(20, 14, 120, 18), book.caption(u"記録日時", u"Recorded"), japaneseFont(13), palette::ink,
                 Qt::AlignLeft | Qt::AlignVCenter);
    drawEngraved(painter, QRectF(100, 14, 96, 18), QStringLiteral("DATE / TIME"), latinFont(9, true),
                 palette::inkDim, Qt::AlignRight | Qt::AlignVCenter);

    // The display is filled with palette::screen, the same ground every digit picture is drawn on.
    // The digits copied onto it therefore show no edge.
    drawInset(painter, kDisplay, 5, palette::screen);
    // a faint rule between date and time, in the digits' unlit colour
    painter.setPen(QPen(palette::accentGhost, 1));
    // y 98.5 falls between the small date row (80 to 92, 12 high) and the large time row (105 to
    // 136, 31 high). The line runs from x 22 to 187, inside the display's 10 to 199.
    painter.drawLine(QPointF(22, 98.5), QPointF(187, 98.5));
    return picture;
}

// Draws one character centred in its own picture. '/' becomes a diagonal from the box's bottom
// left to its top right, and ':' becomes two dots. Any other character goes through segmentsOf, so
// a character with no segment pattern draws all seven segments unlit.
QImage glyph(int width, int height, QChar figure, const QRectF& box, const SegmentLook& look)
{
    QImage picture = newPicture(width, height, palette::screen);
    QPainter painter(&picture);
    prepare(painter);
    if (figure == QLatin1Char('/')) {
        // FlatCap stops the stroke at the box edges instead of running past them. The stroke is
        // 0.9 of a segment's thickness.
        painter.setPen(QPen(look.lit, look.thickness * 0.9, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(box.left() + 0.5, box.bottom()), QPointF(box.right() - 0.5, box.top()));
    } else if (figure == QLatin1Char(':')) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.lit);
        // With the large look's thickness of 3.6, each dot is a 4.1 px square with slightly
        // rounded corners. For box (3, 3, 15, 25) in a 21-wide picture, the centres are at (10.5,
        // 10.5) and (10.5, 20.5).
        const qreal dot = look.thickness + 0.5;
        for (qreal at : {0.3, 0.7}) {
            const QPointF centre(width / 2.0, box.top() + box.height() * at);
            painter.drawRoundedRect(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot), 1, 1);
        }
    } else {
        drawSegments(painter, box, segmentsOf(figure), look);
    }
    return picture;
}

// Gives the pictures consecutive ids, one per character in order. For "-0123456789:" from 250 this
// yields '-' at 250, digits at 251 to 260 and ':' at 261, which is the mapping drawGlyphs in
// Preview.cpp reads back.
void drawGlyphSet(SkinBook& book, const QString& figures, int firstId, int width, int height, const QRectF& box,
                  const SegmentLook& look)
{
    for (int i = 0; i < figures.size(); ++i)
        book.add(firstId + i, glyph(width, height, figures[i], box, look));
}

// The date is too small for segments to read well: plain hinted figures.
QImage smallFigure(QChar figure)
{
    // 9 x 12 matches the slots 224 to 235 in pictureSlots; problems() reports any other size.
    QImage picture = newPicture(9, 12, palette::screen);
    QPainter painter(&picture);
    prepare(painter);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setBold(true);
    // Full hinting snaps the 12-pixel figures to the pixel grid so their strokes stay sharp at
    // this size.
    font.setHintingPreference(QFont::PreferFullHinting);
    painter.setFont(font);
    painter.setPen(palette::accent);
    painter.drawText(QRect(0, 0, 9, 12), Qt::AlignCenter, QString(figure));
    return picture;
}

} // namespace

// Registers the panel background under 10026 and the two glyph sets. The large look uses
// accentGhost for unlit segments, the same colour as the rule between date and time.
void drawInfoPanel(SkinBook& book)
{
    book.add(10026, background(book));

    // small figures 9 x 12: "/" 224, "0".."9" 225..234, "-" 235
    const QString small = QStringLiteral("/0123456789-");
    for (int i = 0; i < small.size(); ++i)
        book.add(224 + i, smallFigure(small[i]));

    // large figures 21 x 31: "-" 250, "0".."9" 251..260, ":" 261
    const SegmentLook large{3.6, 0.45, palette::accent, palette::accentGhost, 2.2};
    // The 15 x 25 box leaves a 3 px margin on each side of the 21 x 31 picture.
    drawGlyphSet(book, QStringLiteral("-0123456789:"), 250, 21, 31, QRectF(3, 3, 15, 25), large);
}
