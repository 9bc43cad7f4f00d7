// SPDX-License-Identifier: GPL-3.0-or-later
#include "ButtonStates.h"

#include "SkinBook.h"

#include <QPainter>

void drawButtonStates(SkinBook& book, const QImage& ground, const QRect& place, ButtonIds ids,
                      const FacePainter& paint)
{
    // The three states are drawn in a fixed order, each stored under its own id from ids.
    const struct { int id; ButtonState state; } looks[] = {
        {ids.normal, ButtonState::Normal}, {ids.pressed, ButtonState::Pressed}, {ids.disabled, ButtonState::Disabled}};
    for (const auto& look : looks) {
        // Each state starts from a fresh cut of the ground, so no state is drawn over another.
        QImage picture = ground.copy(place);
        QPainter painter(&picture);
        prepare(painter);
        // The face is inset by half a pixel: for a 40 by 20 place it runs from (0.5, 0.5) to
        // (39.5, 19.5), so a one-pixel outline falls on whole pixels.
        paint(painter, QRectF(0, 0, place.width(), place.height()).adjusted(0.5, 0.5, -0.5, -0.5), look.state);
        // The painter is ended before the picture is handed to the book.
        painter.end();
        book.add(look.id, picture);
    }
}
