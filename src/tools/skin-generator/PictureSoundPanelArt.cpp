// SPDX-License-Identifier: GPL-3.0-or-later
#include "Art.h"

#include "ButtonStates.h"
#include "Palette.h"
#include "SkinBook.h"
#include "SkinPaint.h"
#include "Symbols.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <initializer_list>

namespace {

// These sizes must agree with slots 10024, 403, 10001 and 291 in pictureSlots. The track
// rectangles are also where the tracks are cut from the panel. The thumb width of 10 is the width
// of the picture made by thumb().
constexpr int kWidth = 209;
constexpr int kHeight = 140;
const QRect kVolumeTrack(40, 22, 151, 16);
const QRect kBrightnessTrack(40, 56, 151, 16);
constexpr qreal kThumbWidth = 10;

// Draws the panel's surface with a seam row and a highlight row across the top and a seam column
// on the left. Each slider's label sits just above its track: y 6 for volume and y 40 for
// brightness.
QImage background(const SkinBook& book)
{
    QImage picture = newPicture(kWidth, kHeight, palette::surfaceBottom);
    QPainter painter(&picture);
    prepare(painter);
    fillSurface(painter, QRectF(0, 0, kWidth, kHeight), 0, kHeight);
    painter.fillRect(QRect(0, 0, kWidth, 1), palette::seam);
    painter.fillRect(QRect(0, 1, kWidth, 1), palette::highlight);
    painter.fillRect(QRect(0, 0, 1, kHeight), palette::seam);

    const QFont label = japaneseFont(11);
    drawEngraved(painter, QRectF(40, 6, 100, 14), book.caption(u"音量", u"Volume"), label, palette::inkDim,
                 Qt::AlignLeft | Qt::AlignVCenter);
    drawEngraved(painter, QRectF(40, 40, 100, 14), book.caption(u"明るさ", u"Brightness"), label, palette::inkDim,
                 Qt::AlignLeft | Qt::AlignVCenter);

    // a groove setting the open button apart from the sliders
    painter.fillRect(QRect(12, 86, kWidth - 24, 1), palette::seam);
    // A lighter row just under the dark seam row gives the groove an engraved look.
    painter.fillRect(QRect(12, 87, kWidth - 24, 1), QColor(0x48, 0x4e, 0x55));
    return picture;
}

// Thumb centre for a value: the slider places the thumb's left edge at
// (value - minimum) * (width - thumb width) / (maximum - minimum).
qreal thumbCentre(int value, int minimum, int maximum, int width)
{
    // Example: volume 16 on 0 to 16 over width 151 gives 16 * 141 / 16 + 5 = 146, and volume 0
    // gives 5. The division by maximum - minimum requires distinct bounds.
    return (value - minimum) * (width - kThumbWidth) / (maximum - minimum) + kThumbWidth / 2;
}

// Tick marks under the track at chosen values; the standard value in the accent colour.
void drawTicks(QPainter& painter, const QRect& track, int minimum, int maximum, std::initializer_list<int> values,
               int standard)
{
    for (int value : values) {
        // floor puts each tick on a whole pixel column. Standard ticks cover rows 12 to 14 and the
        // others rows 13 to 14, below the groove.
        const qreal x = std::floor(thumbCentre(value, minimum, maximum, track.width()));
        const bool isStandard = value == standard;
        painter.fillRect(QRectF(x, isStandard ? 12 : 13, 1, isStandard ? 3 : 2),
                         isStandard ? palette::accent : QColor(0x6e, 0x76, 0x80));
    }
}

// The track is cut from the panel itself, so its ground matches the panel exactly. The ramp is
// painted three times: a light copy one row lower as a bevel, the dark seam shape, then the
// gradient shifted 0.6 right and up and clipped back to the ramp. The clip leaves a dark rim along
// the lower left edges.
QImage volumeTrack(const QImage& panel)
{
    QImage picture = panel.copy(kVolumeTrack);
    QPainter painter(&picture);
    prepare(painter);
    // a ramp growing to the right: louder
    QPainterPath ramp;
    ramp.moveTo(3, 10.5);
    ramp.lineTo(148, 10.5);
    ramp.lineTo(148, 2.5);
    ramp.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x50, 0x56, 0x5e));
    painter.drawPath(ramp.translated(0, 1));
    painter.setBrush(palette::seam);
    painter.drawPath(ramp);
    QLinearGradient floor(3, 0, 148, 0);
    floor.setColorAt(0, QColor(0x1d, 0x21, 0x25));
    floor.setColorAt(1, palette::accentDeep);
    painter.setBrush(floor);
    painter.drawPath(ramp.translated(0.6, -0.6).intersected(ramp));
    // The ticks rect starts at the origin because the picture is already a copy of the track area.
    // Ticks fall at every second volume step, and only 16 is drawn in the accent colour.
    drawTicks(painter, QRect(QPoint(0, 0), kVolumeTrack.size()), 0, 16,
              {0, 2, 4, 6, 8, 10, 12, 14, 16}, 16);
    return picture;
}

// Same scheme as the volume track: a 145 x 5 groove with a light lip reaching 1.5 below, a dark
// rim, then a dark-to-light fill.
QImage brightnessTrack(const QImage& panel)
{
    QImage picture = panel.copy(kBrightnessTrack);
    QPainter painter(&picture);
    prepare(painter);
    const QRectF groove(3, 5, 145, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x50, 0x56, 0x5e));
    painter.drawRoundedRect(groove.adjusted(-1, -1, 1, 1.5), 3, 3);
    painter.setBrush(palette::seam);
    painter.drawRoundedRect(groove.adjusted(-1, -1, 1, 1), 3, 3);
    // from dark to light: brighter to the right
    QLinearGradient ramp(groove.left(), 0, groove.right(), 0);
    ramp.setColorAt(0, QColor(0x0c, 0x0d, 0x0f));
    ramp.setColorAt(1, QColor(0xee, 0xf1, 0xf4));
    painter.setBrush(ramp);
    painter.drawRoundedRect(groove, 2, 2);
    // Brightness runs from 1 to 50 and the standard is 12. Its tick lands at floor(11 * 141 / 49 +
    // 5) = floor(36.65) = 36.
    drawTicks(painter, QRect(QPoint(0, 0), kBrightnessTrack.size()), 1, 50, {1, 10, 12, 20, 30, 40, 50}, 12);
    return picture;
}

// A 10 x 15 thumb with a one-pixel rim and a metal body. The accentDeep bar covers rows 3 to 11
// and the accent bar rows 3 to 10, so one deep row shows at the bottom as a shadow.
QImage thumb()
{
    QImage picture = newPicture(10, 15, palette::faceRim);
    QPainter painter(&picture);
    prepare(painter);
    QLinearGradient metal(0, 1, 0, 14);
    metal.setColorAt(0, QColor(0xd4, 0xd9, 0xdf));
    metal.setColorAt(0.5, QColor(0xa0, 0xa7, 0xb0));
    metal.setColorAt(1, QColor(0x6a, 0x71, 0x7a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(metal);
    painter.drawRoundedRect(QRectF(1, 1, 8, 13), 1.5, 1.5);
    painter.fillRect(QRectF(4, 3, 2, 9), palette::accentDeep);
    painter.fillRect(QRectF(4, 3, 2, 8), palette::accent);
    return picture;
}

// The two reset buttons have no pressed or disabled picture: just the symbol
// on the panel.
QImage resetButton(const QImage& panel, const QRect& place, const QPainterPath& symbol)
{
    // The place's size becomes the picture's size, so it must match the slot: 17 x 15 for 290 and
    // 16 x 16 for 289.
    QImage picture = panel.copy(place);
    QPainter painter(&picture);
    prepare(painter);
    drawGlyph(painter, symbol, ButtonState::Normal);
    return picture;
}

// Puts a 14 x 11 folder symbol 10 px in from the face's left edge, centred vertically. The text is
// centred in the space between the folder's right edge and the face's right edge. Shifting the
// baseline by (ascent - descent) / 2 below the face centre centres the text's ascent-to-descent
// band on that centre.
QPainterPath openFileLabel(const QRectF& face, const QString& text)
{
    const QRectF folder(face.left() + 10, face.center().y() - 5.5, 14, 11);
    QPainterPath label = folderSymbol(folder);
    const QFont font = japaneseFont(12);
    const QFontMetricsF metrics(font);
    const qreal left = folder.right() + (face.right() - folder.right() - metrics.horizontalAdvance(text)) / 2;
    const qreal baseline = face.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    label.addText(QPointF(left, baseline), font, text);
    return label;
}

} // namespace

// The background is drawn once and shared, so the tracks, reset buttons and button faces cut from
// it match the panel pixel for pixel. The lambda holds openFile by reference, so it must be called
// before this function returns.
void drawPictureSoundPanel(SkinBook& book)
{
    const QImage panel = background(book);
    const QString openFile = book.caption(u"ファイルを開く", u"Open File");
    book.add(10024, panel);
    book.add(403, volumeTrack(panel));
    book.add(10001, brightnessTrack(panel));
    book.add(291, thumb());
    book.add(290, resetButton(panel, QRect(14, 22, 17, 15), speakerSymbol(QRectF(1.5, 1.5, 14, 12))));
    book.add(289, resetButton(panel, QRect(14, 56, 16, 16), sunSymbol(QRectF(0.5, 0.5, 15, 15))));
    // Rectangle (57, 97, 102, 28) matches slots 10021 to 10023, which pictureSlots lists as
    // normal, pressed and disabled.
    drawButtonStates(book, panel, QRect(57, 97, 102, 28), {10021, 10022, 10023},
                     [&openFile](QPainter& painter, const QRectF& face, ButtonState state) {
                         drawSquareFace(painter, face, 5, state);
                         drawGlyph(painter, openFileLabel(face, openFile), state);
                     });
}
