// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ImageButton.h"

#include "ui/controls/ImageButtonListener.h"
#include "ui/controls/PressInterruption.h"
#include "ui/controls/SkinImages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

ImageButton::ImageButton(QWidget* parent, int x, int y, int width, int height) : Window(parent)
{
    setGeometry(x, y, width, height);
    setVisible(true); // shown together with its parent
}

ImageButton::~ImageButton()
{
    // A button destroyed while held still has its repeat timer running, so it is stopped here.
    stopTimer(kRepeatTimer);
}

void ImageButton::setImages(int normalId, int pressedId, int disabledId)
{
    // All three load before any is replaced, so a missing one changes nothing.
    ButtonImages loaded{loadSkinImage(normalId), loadOptionalSkinImage(pressedId),
                        loadOptionalSkinImage(disabledId)};
    setImages(std::move(loaded));
}

void ImageButton::setImages(ButtonImages images)
{
    images_ = std::move(images);
    // update only schedules a repaint; setImages does not paint at once.
    update();
}

bool ImageButton::isEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool ImageButton::handleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::MouseButtonPress:
        // Other buttons, and any press on a disabled button, go on to Window.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !isEnabled())
            break;
        press(Hold::Mouse);
        return true;
    case QEvent::MouseButtonDblClick:
        return true; // its press came just before as a plain press
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        releaseMouse(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!isEnter(key))
            break;
        // Auto-repeated Enter presses are ignored, since the timer already repeats pressed; a
        // press while the mouse holds the button is ignored too.
        if (!key.isAutoRepeat() && hold_ == Hold::None && isEnabled())
            press(Hold::Key);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!isEnter(key))
            break;
        // Only a key hold ends on Enter's release, so releasing Enter during a mouse hold changes
        // nothing.
        if (!key.isAutoRepeat() && hold_ == Hold::Key)
            releaseKey();
        return true;
    }
    case QEvent::FocusOut:
        if (hold_ == Hold::Key) // its key-up goes elsewhere now
            interrupt();
        break;
    default:
        // interruptsPress decides which other events cancel a hold; those events still go on to
        // Window afterwards.
        if (interruptsPress(event, *this))
            interrupt();
        break;
    }
    return Window::handleMessage(event);
}

void ImageButton::press(Hold how)
{
    // The hold is set before the listener is called, so the listener already sees the button down.
    hold_ = how;
    // repaint draws at once, so the pressed look shows before the listener's work runs.
    repaintIfLookChanges();
    if (listener_)
        listener_->pressed(this);
    // The listener may have lost the press for us (a message box).
    if (hold_ != Hold::None)
        setTimer(kRepeatTimer, kRepeatIntervalMs);
}

void ImageButton::onTimer(int id)
{
    if (id != kRepeatTimer)
        return;
    // Each tick checks the hold again, so a hold that ended or a button disabled since stops the
    // timer at the next tick instead of repeating.
    if (hold_ != Hold::None && isEnabled()) {
        if (listener_)
            listener_->pressed(this);
    } else {
        stopTimer(kRepeatTimer);
    }
}

void ImageButton::releaseMouse(const QMouseEvent& event)
{
    // Only a press that started here can end in a click.
    if (hold_ != Hold::Mouse)
        return;
    stopTimer(kRepeatTimer);
    hold_ = Hold::None;
    repaintIfLookChanges();
    // The position is floored to whole pixels, so -0.5 gives -1 and counts as outside; a release
    // outside still ends the hold but sends no click.
    const int x = static_cast<int>(std::floor(event.position().x()));
    const int y = static_cast<int>(std::floor(event.position().y()));
    if (rect().contains(x, y) && listener_)
        listener_->clicked(this);
}

void ImageButton::releaseKey()
{
    stopTimer(kRepeatTimer);
    hold_ = Hold::None;
    // A key release has no position to check, so it always clicks, and it repaints whether or not
    // the look changes.
    repaint();
    if (listener_)
        listener_->clicked(this);
}

void ImageButton::interrupt()
{
    // Without a hold there is nothing to cancel and nothing to repaint.
    if (hold_ == Hold::None)
        return;
    stopTimer(kRepeatTimer);
    hold_ = Hold::None;
    // The listener is not told: an interrupted press ends without a click.
    update();
}

// Without a frame and a pressed picture the look does not change on press.
void ImageButton::repaintIfLookChanges()
{
    if (drawFrame_ || images_.pressed)
        repaint();
}

void ImageButton::paint()
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const bool down = isDown();
    if (drawFrame_)
        qDrawWinPanel(&painter, rect(), palette(), down);
    if (!images_.normal)
        return;
    const AlphaImage* shown = images_.normal.get();
    // The disabled picture replaces the normal one only when one was loaded; while down, a pressed
    // picture takes over from either.
    if (!isEnabled() && images_.disabled)
        shown = images_.disabled.get();
    int top = 0;
    // With a frame but no pressed picture, the normal picture is moved one pixel down to show the
    // press.
    if (down) {
        if (images_.pressed)
            shown = images_.pressed.get();
        else if (drawFrame_)
            top = 1;
        else
            return;
    }
    // The picture is stretched to the button's full size, starting top pixels down.
    shown->drawStretched(painter, 0, top, width(), height());
}
