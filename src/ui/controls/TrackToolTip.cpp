// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/TrackToolTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {
// Added on each side of the text, so the tip is 8 pixels wider and 4 taller than its text.
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
} // namespace

TrackToolTip::TrackToolTip(QWidget* parent)
    : Window(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Showing the tip does not take activation from the window whose control is being dragged.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events pass through the tip to what lies under it, so the tip cannot catch the drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackToolTip::addButtonTool(const QString& text, QWidget* button)
{
    // A button's tip is shown by Qt from the widget's own tool tip; the map entry lets setText
    // find it later.
    addTool(button, false, text);
    button->setToolTip(text);
}

void TrackToolTip::addTrackingTool(QWidget* control, const QString& text)
{
    addTool(control, true, text);
}

void TrackToolTip::addTool(QWidget* control, bool tracking, const QString& text)
{
    // Registering a control again replaces its entry but adds no second destroyed connection.
    const bool known = tools_.count(control) != 0;
    tools_[control] = Tool{tracking, text};
    if (!known)
        connect(control, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
}

void TrackToolTip::forget(const QObject* control)
{
    // A destroyed control loses its entry, and its tip is hidden if it is the one on screen.
    tools_.erase(control);
    if (shownFor_ == control) {
        shownFor_ = nullptr;
        hide();
    }
}

TrackToolTip::Tool* TrackToolTip::findTool(const QWidget* control)
{
    const auto it = tools_.find(control);
    return it != tools_.end() ? &it->second : nullptr;
}

QString TrackToolTip::toolText(const QWidget* control) const
{
    const auto it = tools_.find(control);
    return it != tools_.end() ? it->second.text : QString();
}

void TrackToolTip::showTracking(QWidget* control, const QString& text)
{
    Tool* tool = findTool(control);
    // Unknown controls and button tools are ignored.
    if (!tool || !tool->tracking)
        return;
    // The tip opens with the text it is given, not a stale one from the last drag.
    tool->text = text;
    shownFor_ = control;
    // Size and place are set before show, so the tip first appears at its final place.
    fitAndPlace();
    update();
    show();
}

void TrackToolTip::hideTracking(QWidget* control)
{
    // A request from a control whose tip is not on screen leaves the tip alone.
    if (shownFor_ != control)
        return;
    shownFor_ = nullptr;
    hide();
}

void TrackToolTip::setText(QWidget* control, const QString& text)
{
    Tool* tool = findTool(control);
    if (!tool)
        return;
    tool->text = text;
    if (!tool->tracking) {
        control->setToolTip(text);
        return;
    }
    // A hidden tracking tip only keeps the new text until showTracking gives it another one.
    if (shownFor_ == control) {
        fitAndPlace();
        update();
    }
}

void TrackToolTip::setTrackPosition(const QPoint& screenPoint)
{
    // The point is kept while the tip is hidden, so the next showTracking opens there.
    position_ = screenPoint;
    if (shownFor_)
        fitAndPlace();
}

// Sized to the text and kept on the screen that holds the tracking point.
void TrackToolTip::fitAndPlace()
{
    const QFontMetrics metrics(font());
    const QSize size = metrics.size(Qt::TextSingleLine, toolText(shownFor_)) + QSize(2 * kPaddingX, 2 * kPaddingY);
    QPoint topLeft = position_;
    if (const QScreen* screen = QGuiApplication::screenAt(position_)) {
        const QRect area = screen->geometry();
        // Keeps the tip's right edge inside the screen: screen 0..1919, tip 60 wide, x 1900 gives
        // 1860. The max keeps the upper bound at or above the left edge when the tip is wider than
        // the screen. A point on no screen is left unclamped.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    setGeometry(QRect(topLeft, size));
}

bool TrackToolTip::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    return Window::handleMessage(event);
}

void TrackToolTip::paint()
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::ToolTipBase));
    painter.setPen(colours.color(QPalette::ToolTipText));
    // The rectangle is one pixel smaller so that its outline falls inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, toolText(shownFor_));
}
