// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/Thumbnail.h"

#include "loader/ImageLoader.h"
#include "text/TextTable.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/panels/ImageListView.h"

#include <QPainter>

namespace {

// How one strip button looks: its three pictures, its tip text and its starting x.
struct ButtonLook {
    int normal, pressed, disabled;
    int tip;
    int x; // first and previous sit at the left; the others follow the right edge
};

constexpr int kButtonY = 31;
constexpr int kButtonSize = 30;
// Distances from the right edge to Last and Next; placeControls applies them on every resize,
// replacing the 0 they start with.
constexpr int kLastFromRight = 36;
constexpr int kNextFromRight = 69;
constexpr int kListY = 2;

// In the order of Thumbnail::Button.
constexpr ButtonLook kButtons[] = {
    {ImageId::ThumbnailFirstButtonNormal, ImageId::ThumbnailFirstButtonPressed, ImageId::ThumbnailFirstButtonDisabled,
     TextId::FirstTip, 6},
    {ImageId::ThumbnailLastButtonNormal, ImageId::ThumbnailLastButtonPressed, ImageId::ThumbnailLastButtonDisabled,
     TextId::LastTip, 0},
    {ImageId::ThumbnailPreviousButtonNormal, ImageId::ThumbnailPreviousButtonPressed,
     ImageId::ThumbnailPreviousButtonDisabled, TextId::PreviousTip, 39},
    {ImageId::ThumbnailNextButtonNormal, ImageId::ThumbnailNextButtonPressed, ImageId::ThumbnailNextButtonDisabled,
     TextId::NextTip, 0},
};

} // namespace

Thumbnail::Thumbnail(QWidget* parent) : Window(parent)
{
    tips_ = new TrackToolTip(this);
    // Relies on kButtons having one entry per element of buttons_, four in all, in the order of
    // Thumbnail::Button.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonLook& look = kButtons[i];
        auto* button = new ImageButton(this, look.x, kButtonY, kButtonSize, kButtonSize);
        button->setImages(look.normal, look.pressed, look.disabled);
        button->setDrawFrame(false);
        button->setListener(this);
        tips_->addButtonTool(resourceText(look.tip), button);
        buttons_[i] = button;
    }
    listView_ = new ImageListView(this);
    // With complete_ still false this disables all four buttons.
    updateButtons();

    // The main window never shows it nor gives it room.
    hide();
    setEnabled(false);
}

Thumbnail::~Thumbnail() = default;

void Thumbnail::reset()
{
    // Without a loader (the strip has never been shown) there is nothing to stop or close.
    if (loader_) {
        loader_->disarmTick();
        loader_->discardPending();
    }
    selection_ = 0;
    loadedCount_ = 0;
    pictureCount_ = 0;
    complete_ = false;
    listView_->clear();
    // Drops a picture that arrived but was not yet used.
    pendingImage_.reset();
    if (loader_)
        loader_->closeRecording();
    updateButtons();
}

void Thumbnail::updateButtons()
{
    // Example: 5 pictures with selection 0 gives earlier false and later true (0 < 4); with 0
    // pictures later is false since 0 < -1 fails.
    const bool earlier = complete_ && selection_ > 0;
    const bool later = complete_ && selection_ < pictureCount_ - 1;
    buttons_[First]->setOwnEnabled(earlier);
    buttons_[Previous]->setOwnEnabled(earlier);
    buttons_[Last]->setOwnEnabled(later);
    buttons_[Next]->setOwnEnabled(later);
}

void Thumbnail::placeControls()
{
    // Centres the list: in a 400-pixel strip it starts at 200 minus half the list's width.
    listView_->move(width() / 2 - ImageListView::kSize.width() / 2, kListY);
    buttons_[Last]->move(width() - kLastFromRight, kButtonY);
    buttons_[Next]->move(width() - kNextFromRight, kButtonY);
}

void Thumbnail::paintBackground()
{
    QPainter painter(this);
    // Without all three pictures the strip is simply filled white.
    if (!left_.image() || !middle_.image() || !right_.image()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    left_.drawAt(painter, 0, 0);
    const int rightX = width() - right_.width();
    right_.drawAt(painter, rightX, 0);
    // When the strip is narrower than the two ends together the gap is zero or less, the middle is
    // skipped, and the right end drawn second covers the left where they meet.
    const int gap = rightX - left_.width();
    if (gap > 0)
        middle_.drawStretched(painter, left_.width(), 0, gap, middle_.height());
}

bool Thumbnail::handleMessage(QEvent* event)
{
    // A picture from the loader is kept only while its generation matches the loader's current
    // one; any other is dropped. The event is consumed either way.
    if (event->type() == LoaderEvent::FrameReady) {
        auto* ready = static_cast<FrameReadyEvent*>(event);
        if (loader_ && ready->generation == loader_->generation())
            pendingImage_ = std::move(ready->image);
        return true;
    }
    switch (event->type()) {
    case QEvent::ShowToParent: // shown by its parent's choice, on screen or not yet
        // The loader, and with it its thread, is made only at the first show, and the base class
        // still handles the event.
        if (!loader_)
            loader_ = std::make_unique<ImageLoader>(this);
        return Window::handleMessage(event);
    case QEvent::Resize:
        // The list is recentred and Last and Next follow the right edge; the event is consumed
        // here.
        placeControls();
        return true;
    case QEvent::Paint:
        paintBackground();
        return true;
    default:
        return Window::handleMessage(event);
    }
}
