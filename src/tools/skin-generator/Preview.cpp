// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preview.h"

#include "SkinBook.h"
#include "SkinPaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The viewer copies pictures stretched by nearest neighbour.
void drawStretched(QPainter& painter, const QImage& picture, const QRect& target, const QRect& source)
{
    // Qt scales the source rectangle to the target. The painters in this file set no
    // SmoothPixmapTransform hint, so the scaling stays nearest neighbour.
    painter.drawImage(target, picture, source);
}

void drawAt(QPainter& painter, const QImage& picture, int x, int y)
{
    painter.drawImage(x, y, picture);
}

// A piece cut from the bottom rows of a picture, as a bottom-up copy does.
QRect bottomRows(const QImage& picture, int width, int rows)
{
    // Example: with a 120-row tile and 40 rows wanted, the result is (0, 80, width, 40), the
    // tile's last 40 rows.
    return QRect(0, picture.height() - rows, width, rows);
}

// Maps each character to the id drawInfoPanel gave it: small digits from 225, large digits from
// 251, and '-', '/' or ':' in the size that has them. A character with no picture in that size is
// skipped without moving x. The others advance x by their picture's width, 9 or 21.
void drawGlyphs(QPainter& painter, const SkinBook& book, const QString& text, bool large, int x, int y)
{
    for (QChar c : text) {
        int id = 0;
        if (c.isDigit())
            id = (large ? 251 : 225) + c.digitValue();
        else if (c == QLatin1Char('-'))
            id = large ? 250 : 235;
        else if (c == QLatin1Char('/') && !large)
            id = 224;
        else if (c == QLatin1Char(':') && large)
            id = 261;
        if (!id)
            continue;
        drawAt(painter, book.picture(id), x, y);
        x += book.picture(id).width();
    }
}

// Integer form of the slider's thumb placement: the thumb's left edge for a value. Equal bounds
// give 0 instead of dividing by zero.
struct Slider {
    int minimum;
    int maximum;
    int value;
    int width;
    int thumbWidth;
    int pixel(int v) const
    {
        // Example: the playing bar {0, 1000, 420, 656, 24} gives 420 * 632 / 1000 = 265.
        return maximum == minimum ? 0 : (v - minimum) * (width - thumbWidth) / (maximum - minimum);
    }
};

// Builds the bar from four stretched pieces. The left cap and the middle up to the thumb come from
// the played picture, and the right cap and the rest of the middle from the unplayed one. The
// marks come next, clipped to the bar, and the thumb is drawn last so it covers them.
void drawPositionBar(QPainter& painter, const SkinBook& book, QPoint at, const Slider& bar,
                     const std::vector<int>& marks)
{
    const QImage& track = book.picture(10027);
    const QImage& filled = book.picture(295);
    const QImage& thumb = book.picture(10031);
    const int half = thumb.width() / 2;
    const int tw = track.width();
    const int th = track.height();
    const int thumbX = bar.pixel(bar.value);
    painter.save();
    painter.translate(at);
    drawStretched(painter, filled, QRect(0, 0, half, th), QRect(0, 0, half, th));
    // The middle source leaves out both caps: 526 - 2 * 12 = 502 columns.
    drawStretched(painter, filled, QRect(half, 0, thumbX, th), QRect(half, 0, tw - 2 * half, th));
    drawStretched(painter, track, QRect(bar.width - half, 0, half, th), QRect(tw - half, 0, half, th));
    drawStretched(painter, track, QRect(thumbX + half, 0, bar.width - half - thumbX - half, th),
                  QRect(half, 0, tw - 2 * half, th));
    const QImage& mark = book.picture(10030);
    painter.setClipRect(QRect(0, 0, bar.width, th));
    for (int m : marks)
        drawAt(painter, mark, bar.pixel(m) + half - mark.width() / 2 + 2, 11);
    drawAt(painter, thumb, thumbX, 0);
    painter.restore();
}

// The middle piece is stretched from x 250 to width - 400, meeting both end pieces. Playing shows
// pause and active buttons; idle shows play and disabled ones. The next date button uses 10014 in
// both states.
void drawTransport(QPainter& painter, const SkinBook& book, int top, int width, bool playing)
{
    painter.save();
    painter.translate(0, top);
    drawStretched(painter, book.picture(221), QRect(250, 0, width - 650, 65), QRect(0, 0, 20, 65));
    drawAt(painter, book.picture(222), width - 400, 0);
    drawAt(painter, book.picture(223), 0, 0);
    if (playing) {
        drawAt(painter, book.picture(10034), 23, 11);
        drawAt(painter, book.picture(10018), 67, 18);
        drawAt(painter, book.picture(10009), 107, 17);
        drawAt(painter, book.picture(10014), 140, 17);
        drawAt(painter, book.picture(10004), 198, 22);
        drawAt(painter, book.picture(10006), 220, 22);
        drawPositionBar(painter, book, {249, 26}, {0, 1000, 420, width - 344, 24}, {0, 180, 555, 560, 910});
    } else {
        drawAt(painter, book.picture(10017), 23, 11);
        drawAt(painter, book.picture(10020), 67, 18);
        drawAt(painter, book.picture(10011), 107, 17);
        drawAt(painter, book.picture(10014), 140, 17);
        drawAt(painter, book.picture(10005), 198, 22);
        drawAt(painter, book.picture(10008), 220, 22);
        // Equal bounds make pixel return 0, so the idle thumb sits at the left with nothing played
        // and no marks.
        drawPositionBar(painter, book, {249, 26}, {0, 0, 0, width - 344, 24}, {});
    }
    painter.restore();
}

// Draws the chart frame from its three pieces, then a black plot area 20 right and 7 down. Dotted
// grid lines split it into quarters. When playing, it adds an orange curve and a yellow cursor
// line.
void drawChart(QPainter& painter, const SkinBook& book, int top, int width, bool playing)
{
    painter.save();
    painter.translate(0, top);
    drawStretched(painter, book.picture(360), QRect(40, 0, width - 80, 90), QRect(0, 0, 20, 90));
    drawAt(painter, book.picture(361), width - 40, 0);
    drawAt(painter, book.picture(359), 0, 0);
    painter.translate(20, 7);
    const int w = width - 45;
    painter.fillRect(QRect(0, 0, w, 72), Qt::black);
    const int left = 45, topPlot = 13, right = width - 21 - 55, bottom = 54;
    painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    for (int k = 0; k <= 4; ++k)
        painter.drawLine(left, topPlot + k * (bottom - topPlot) / 4, right, topPlot + k * (bottom - topPlot) / 4);
    painter.setPen(Qt::white);
    painter.drawLine(left, topPlot, left, bottom);
    painter.drawLine(left, bottom, right, bottom);
    if (playing) {
        painter.setPen(QPen(QColor(255, 165, 0), 2));
        QPointF last(left, bottom - (bottom - topPlot) / 2);
        for (int x = left; x <= right; x += 3) {
            const double g = 1.0 + 0.08 * std::sin(x * 0.21) + (std::abs(x - 420) < 12 ? 0.7 : 0.0);
            // g = 1 maps to the plot's middle: 13 + 1 * 41 / 2 = 33.5. Near x = 420, g rises by
            // 0.7, which lifts the curve to about 13 + 0.3 * 20.5, roughly 19.
            const QPointF next(x, topPlot + (2.0 - g) * (bottom - topPlot) / 2.0);
            painter.drawLine(last, next);
            last = next;
        }
        painter.setPen(QPen(QColor(255, 255, 0), 2));
        // With width 1000, right is 924, so the cursor is at 45 + 879 * 42 / 100 = 45 + 369 = 414.
        const int x = left + (right - left) * 42 / 100;
        painter.drawLine(x, topPlot, x, bottom - 1);
    }
    painter.restore();
}

void drawPictureSoundPanelMock(QPainter& painter, const SkinBook& book, QPoint at)
{
    painter.save();
    painter.translate(at);
    drawAt(painter, book.picture(10024), 0, 0);
    drawAt(painter, book.picture(403), 40, 22);
    // The track width 151 and thumb width 10 are those thumbCentre uses. Volume 16 of 16 puts the
    // thumb at 40 + 141 = 181, and brightness 12 of 1 to 50 at 40 + 11 * 141 / 49 = 40 + 31 = 71.
    drawAt(painter, book.picture(291), 40 + Slider{0, 16, 16, 151, 10}.pixel(16), 22);
    drawAt(painter, book.picture(10001), 40, 56);
    drawAt(painter, book.picture(291), 40 + Slider{1, 50, 12, 151, 10}.pixel(12), 56);
    drawAt(painter, book.picture(290), 14, 22);
    drawAt(painter, book.picture(289), 14, 56);
    drawAt(painter, book.picture(10021), 57, 97);
    painter.restore();
}

} // namespace

// Lays out every slot's picture at double size, left to right in pictureSlots order, with its id
// written below. A new row starts when the next picture plus a 10 px margin would pass 1800.
QImage contactSheet(const SkinBook& book)
{
    constexpr int scale = 2;
    constexpr int sheetWidth = 1800;
    QImage sheet = newPicture(sheetWidth, 2600, QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    painter.setFont(latinFont(11, false));
    int x = 10, y = 10, rowHeight = 0;
    for (const PictureSlot& slot : pictureSlots()) {
        const QImage& picture = book.picture(slot.id);
        const QSize size = picture.size() * scale;
        if (x + size.width() + 10 > sheetWidth) {
            x = 10;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        painter.drawImage(QRect(QPoint(x, y), size), picture);
        painter.setPen(Qt::black);
        painter.drawText(x, y + size.height() + 14, QString::number(slot.id));
        // The 40 px minimum leaves room for the id label under narrow pictures, such as an 18-wide
        // doubled small glyph.
        x += std::max(size.width(), 40) + 12;
        rowHeight = std::max(rowHeight, size.height());
    }
    painter.end();
    // Crops the sheet to the last row plus 30 px for its label, never taller than the 2600 it was
    // made with.
    return sheet.copy(0, 0, sheetWidth, std::min(sheet.height(), y + rowHeight + 30));
}

QImage mainWindowMock(const SkinBook& book, bool playing)
{
    constexpr int width = 1000;
    constexpr int height = 700;
    QImage window = newPicture(width, height, QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&window);
    // The transport band starts at 700 - 90 - 65 = 545, with the 90-high chart below it. The right
    // column starts at x 791.
    const int y = height - 90 - 65;
    const int x0 = width - 209;

    // video area
    if (playing) {
        QLinearGradient road(0, 0, 0, y);
        road.setColorAt(0, QColor(0x8a, 0xa8, 0xc4));
        road.setColorAt(0.5, QColor(0x6b, 0x70, 0x74));
        road.setColorAt(1, QColor(0x3a, 0x3c, 0x3e));
        painter.fillRect(QRect(21, 0, width - 230, y), road);
    } else {
        painter.fillRect(QRect(21, 0, width - 230, y), Qt::white);
        // The 280 x 73 logo is centred in the 770-wide video area: x = 21 + 490 / 2 = 266, y =
        // (545 - 73) / 2 = 236.
        drawAt(painter, book.picture(285), 21 + (width - 510) / 2, (y - 73) / 2);
    }

    // right column: information panel, gap, picture and sound panel
    painter.save();
    painter.translate(x0, 0);
    drawAt(painter, book.picture(10026), 0, 0);
    // These offsets are where the info panel's display expects the date and time: (62, 80) and
    // (20, 105).
    drawGlyphs(painter, book, playing ? QStringLiteral("2010/01/01") : QStringLiteral("----/--/--"), false, 62, 80);
    drawGlyphs(painter, book, playing ? QStringLiteral("12:34:56") : QStringLiteral("--:--:--"), true, 20, 105);
    painter.restore();
    const QImage& top = book.picture(218);
    const QImage& tile = book.picture(219);
    const QImage& bottom = book.picture(220);
    drawAt(painter, top, x0, 180);
    // end = 700 - 20 - 295 = 385. Tiles fill from 200: one whole 120-row tile, then its bottom 65
    // rows. The bottom cap then covers 385 to 405, where the picture and sound panel starts at y -
    // 140.
    const int end = height - bottom.height() - 295;
    for (int row = 180 + top.height(); row < end;) {
        const int piece = std::min(tile.height(), end - row);
        drawStretched(painter, tile, QRect(x0, row, 209, piece), bottomRows(tile, 209, piece));
        row += piece;
    }
    drawAt(painter, bottom, x0, end);
    drawPictureSoundPanelMock(painter, book, {x0, y - 140});

    // The 480-row strip is stretched to 545 rows, the height of the video area.
    drawStretched(painter, book.picture(284), QRect(0, 0, 21, height - 155), QRect(0, 0, 21, 480));
    drawTransport(painter, book, y, width, playing);
    drawChart(painter, book, y + 65, width, playing);
    return window;
}
