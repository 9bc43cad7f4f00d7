// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/Label.h"

#include "ui/framework/SystemColours.h"

#include <QFontMetrics>
#include <QPainter>

// The alignment is row * 3 + column: MiddleRight (5) gives column 2, row 1, so a 40x10 text in a
// 100x20 area starts at x = 100 - 40 = 60, y = (20 - 10) / 2 = 5.
QPoint labelTextOrigin(int alignment, QSize client, QSize text)
{
    // Out-of-range values become TopLeft first, so row and column stay within 0 to 2.
    if (alignment < TopLeft || alignment > BottomRight)
        alignment = TopLeft;
    const int column = alignment % 3;
    const int row = alignment / 3;
    const int x = column == 0 ? 0 : column == 1 ? (client.width() - text.width()) / 2 : client.width() - text.width();
    const int y = row == 0 ? 0 : row == 1 ? (client.height() - text.height()) / 2 : client.height() - text.height();
    return {x, y};
}

Label::Label(QWidget* parent) : Window(parent)
{
}

void Label::setText(const QString& text)
{
    text_ = text;
    update();
}

void Label::setAlignment(int alignment)
{
    alignment_ = alignment;
    update();
}

void Label::setTextColour(QColor colour)
{
    textColour_ = colour;
    update();
}

void Label::setImage(std::unique_ptr<AlphaImage> image)
{
    image_ = std::move(image);
    update();
}

void Label::paint(QPainter& painter)
{
    // The whole control is cleared to the button face first, so no earlier text or picture shows
    // through.
    painter.fillRect(rect(), buttonFaceColour());
    if (image_) {
        // A picture is drawn at its own size, centred, and the text is then skipped entirely.
        image_->drawAt(painter, (width() - image_->width()) / 2, (height() - image_->height()) / 2);
        return;
    }
    if (text_.isEmpty())
        return;
    // Measured in the font it is drawn in, so that centred and right-aligned
    // texts land where the table puts them.
    const QFontMetrics metrics(font());
    const QPoint origin =
        labelTextOrigin(alignment_, size(), QSize(metrics.horizontalAdvance(text_), metrics.height()));
    // drawText places text by its baseline, so the top-left origin is moved down by the font's
    // ascent.
    const QPoint baseline = origin + QPoint(0, metrics.ascent());
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(textColour_);
        painter.drawText(baseline, text_);
        return;
    }
    // Greyed: a light copy one pixel down and right under a shadow-coloured one.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(baseline + QPoint(1, 1), text_);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(baseline, text_);
}

// Only painting is handled here; every other event goes on to Window.
bool Label::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        paint(painter);
        return true;
    }
    return Window::handleMessage(event);
}
