// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Animation.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kTimerId = 0;
constexpr int kPeriodMs = 100;
constexpr int kLogoImage = ImageId::StartLogo;
}

Animation::Animation(QWidget* videoArea) : Window(videoArea)
{
    pictures_[1] = std::make_unique<AlphaImage>(kLogoImage);
    setAttribute(Qt::WA_OpaquePaintEvent); // never erased: blank means untouched
    // Centres the logo using the video area's size at the time of creation;
    // ClientLayout::layoutPanels re-centres it after later resizes.
    setGeometry((videoArea->width() - kWidth) / 2, (videoArea->height() - kHeight) / 2, kWidth, kHeight);
    show();
    setTimer(kTimerId, kPeriodMs);
}

bool Animation::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (frame_ >= 0) {
            // Frames past 1 reuse slot 1, so the logo stays after the timer stops at frame 2; slot
            // 0 is never filled, so frame 0 paints nothing.
            const auto& picture = pictures_[static_cast<std::size_t>(frame_ < 1 ? frame_ : 1)];
            if (picture) {
                QPainter painter(this);
                picture->drawAt(painter, 0, 0);
            }
        }
        return true;
    }
    return Window::handleMessage(event);
}

void Animation::onTimer(int id)
{
    if (id != kTimerId)
        return;
    ++frame_;
    // The second tick stops the timer without a repaint, and any later paint still draws slot 1.
    if (frame_ >= 2)
        stopTimer(kTimerId);
    else
        update();
}
