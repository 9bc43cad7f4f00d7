// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/TransportBar.h"

#include "recording/VideoInfo.h"
#include "text/TextTable.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/PlayButton.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/framework/SystemColours.h"

#include <QPainter>
#include <algorithm>

namespace {

// The play/pause button shows its second picture set while playing.
constexpr int kPlayMode = 0;
constexpr int kPauseMode = 1;

// The background pictures: the left end (under the buttons) and the right
// end keep their widths, the middle stretches between them.
constexpr int kBackgroundLeftWidth = 250;
// The disabled background uses its own right end, 74 pixels wide; kPanelHeight is the height every
// stretched middle is drawn at.
constexpr int kBackgroundRightWidth = 400;
constexpr int kDisabledRightWidth = 74;
constexpr int kPanelHeight = 65;


} // namespace

TransportBar::TransportBar(QWidget* parent, ITransport& transport)
    : Window(parent), transport_(transport), drag_(transport)
{
    resize(0, 0); // the main window places it
    tips_ = new TrackToolTip(this);

    // loadPauseImages gives the button the second picture set that setMode(kPauseMode) switches
    // to.
    playButton_ = new PlayButton(this, 23, 11, 40, 40);
    playButton_->setImages(ImageId::PlayButtonNormal, ImageId::PlayButtonPressed, ImageId::PlayButtonDisabled);
    playButton_->loadPauseImages();
    playButton_->setDrawFrame(false);
    playButton_->setListener(this);
    tips_->addButtonTool(resourceText(TextId::PlayPauseTip), playButton_);

    stopButton_ = addButton(67, 18, 26, ImageId::StopButtonNormal, false, TextId::StopTip);
    previousDateButton_ = addButton(107, 17, 30, ImageId::PreviousDateButtonNormal, true, TextId::PreviousDateTip);
    nextDateButton_ = addButton(140, 17, 30, ImageId::NextDateButtonNormal, true, TextId::NextDateTip);
    // The file buttons start with the frame-step tips; setFileButtonTips can swap them for next
    // and previous.
    previousFileButton_ = addButton(198, 22, 22, ImageId::PreviousFileButtonNormal, true, TextId::FrameBackTip);
    nextFileButton_ = addButton(220, 22, 22, ImageId::NextFileButtonNormal, true, TextId::FrameForwardTip);

    positionBar_ = new PlayTrackBar(this);
    positionBar_->setImages(ImageId::PositionSliderThumb, ImageId::PositionSliderTrack, ImageId::PositionSliderTrackPlayedPart);
    positionBar_->setStretchTrack(true);
    positionBar_->setListener(this);
}

// A square button with its normal, pressed and disabled pictures under
// three consecutive ids.
ImageButton* TransportBar::addButton(int x, int y, int size, int firstImage, bool frame, int tipId)
{
    auto* button = new ImageButton(this, x, y, size, size);
    // Needs the pressed and disabled pictures at the two ids after the normal one, as with
    // StopButtonNormal.
    button->setImages(firstImage, firstImage + 1, firstImage + 2);
    button->setDrawFrame(frame);
    button->setListener(this);
    tips_->addButtonTool(resourceText(tipId), button);
    return button;
}

void TransportBar::setFileButtonTips(int mode)
{
    // Any mode other than kFileTipsNextPrevious gives the frame-step tips.
    const bool nextPrevious = mode == kFileTipsNextPrevious;
    tips_->setText(nextFileButton_, resourceText(nextPrevious ? TextId::NextTip : TextId::FrameForwardTip));
    tips_->setText(previousFileButton_, resourceText(nextPrevious ? TextId::PreviousTip : TextId::FrameBackTip));
}

void TransportBar::showControls(bool shown)
{
    for (Window* control : std::initializer_list<Window*>{playButton_, stopButton_, previousDateButton_,
                                                          nextDateButton_, previousFileButton_, nextFileButton_,
                                                          positionBar_})
        control->setOwnEnabled(shown);
    // Only these three are hidden as well as disabled; setVisible is called just when the hidden
    // state differs from the one asked for.
    for (Window* control : std::initializer_list<Window*>{previousFileButton_, nextFileButton_, positionBar_})
        if (control->isHidden() == shown)
            control->setVisible(shown);
}

void TransportBar::refreshControls()
{
    // While the bar itself is disabled its controls keep their state until it is enabled and
    // refreshed again.
    if (!isOwnEnabled())
        return;
    const IVideoInfo* info = transport_.info();
    // No recording means 0 frames, giving the position bar a range of 0 to 0.
    const int frameCount = info ? info->frameCount() : 0;
    const PlayerStates::State state = transport_.state();
    const int frame = transport_.currentFrame();

    if (state != PlayerStates::Closed) {
        playButton_->setOwnEnabled(true);
        // While playing, the button shows its pause pictures, and a click on it then pauses.
        playButton_->setMode(state == PlayerStates::Playing ? kPauseMode : kPlayMode);
        // Stop only seeks to frame 0, so it is disabled when the position is already there.
        stopButton_->setOwnEnabled(frame > 0);
        nextFileButton_->setOwnEnabled(transport_.hasAdjacentFile(false));
        previousFileButton_->setOwnEnabled(transport_.hasAdjacentFile(true));
        // Enabled when some file on that side lies on another date.
        nextDateButton_->setOwnEnabled(transport_.hasAdjacentDate(false));
        previousDateButton_->setOwnEnabled(transport_.hasAdjacentDate(true));
    } else {
        for (ImageButton* button : {static_cast<ImageButton*>(playButton_), stopButton_, nextFileButton_,
                                    previousFileButton_, nextDateButton_, previousDateButton_})
            button->setOwnEnabled(false);
    }

    // Example: 100 frames give the range 0 to 99, and a current frame of 120 is shown at 99; 0
    // frames give 0 to 0.
    const int last = std::max(frameCount - 1, 0);
    positionBar_->setRange(0, last);
    // The marks are replaced before the value is set, within the range just given.
    replaceMarks(frameCount);
    positionBar_->setValue(std::clamp(frame, 0, last), false);
}

// The marks follow the open recording; without frames there is nothing to mark.
void TransportBar::replaceMarks(int frameCount)
{
    std::vector<std::int32_t> marks;
    // A nonzero frameCount came from a non-null info, so info() can be called here.
    if (frameCount != 0)
        transport_.info()->copyEventFrames(marks);
    // Marks are handed over only when they differ from those already shown.
    if (marks != positionBar_->marks())
        positionBar_->setMarks(std::move(marks));
}

void TransportBar::clicked(ImageButton* button)
{
    if (button == playButton_) {
        // The button's mode, not the player's state, decides whether to pause; in play mode a
        // paused player resumes where it stopped, and any other state starts playing at the
        // current frame.
        if (playButton_->mode() != kPlayMode)
            transport_.pause();
        else if (transport_.state() == PlayerStates::Paused)
            transport_.resume();
        else
            transport_.playFrom(transport_.currentFrame());
    } else if (button == stopButton_) {
        // Like every seek, this stops the player and shows that frame.
        transport_.seek(0);
    } else if (button == nextDateButton_) {
        if (transport_.hasAdjacentFile(false))
            transport_.openAdjacentDate(false);
    } else if (button == previousDateButton_) {
        if (transport_.hasAdjacentFile(true))
            transport_.openAdjacentDate(true);
    } else if (button == nextFileButton_) {
        transport_.openAdjacentFile(false);
    } else if (button == previousFileButton_) {
        transport_.openAdjacentFile(true);
    }
}

void TransportBar::pressed(ImageButton*)
{
}

void TransportBar::trackStarted(ImageTrackBar*)
{
    // Records whether playback was running, so that trackEnded can restart it.
    drag_.start();
}

// Every notification while the thumb is held shows the picture under it.
void TransportBar::valueChanged(ImageTrackBar* bar)
{
    drag_.moveTo(bar->value());
}

void TransportBar::trackEnded(ImageTrackBar*)
{
    // Plays on from where the thumb is let go, if it was playing when grabbed.
    drag_.end();
}

void TransportBar::paintBackground(QPainter& painter)
{
    const int w = width();
    // The enabled background needs all three pictures; if any is missing the bar is filled with
    // the button face colour.
    if (isOwnEnabled()) {
        if (!left_.image() || !middle_.image() || !right_.image()) {
            painter.fillRect(rect(), buttonFaceColour());
            return;
        }
        // The middle is drawn only when the panel is wider than 650 pixels; at 900 it spans 250
        // pixels starting at x 250. The left end is drawn last, so it stays on top when the ends
        // overlap at narrow widths.
        const int rightStart = w - kBackgroundRightWidth;
        if (kBackgroundLeftWidth < rightStart)
            middle_.drawStretched(painter, kBackgroundLeftWidth, 0, rightStart - kBackgroundLeftWidth, kPanelHeight);
        right_.drawAt(painter, rightStart, 0);
        left_.drawAt(painter, 0, 0);
        return;
    }
    if (!left_.image() || !disabledMiddle_.image() || !disabledRight_.image()) {
        painter.fillRect(rect(), buttonFaceColour());
        return;
    }
    left_.drawAt(painter, 0, 0);
    // The disabled middle starts three quarters into the left picture.
    const int start = left_.width() - left_.width() / 4;
    const int rightStart = w - kDisabledRightWidth;
    if (start < rightStart)
        disabledMiddle_.drawStretched(painter, start, 0, rightStart - start, kPanelHeight);
    disabledRight_.drawAt(painter, rightStart, 0);
}

bool TransportBar::handleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // positionBar_ is null until the constructor creates it; a resize before then is only
        // consumed. The bar's width never goes below 0.
        if (positionBar_)
            positionBar_->setGeometry(kBarX, kBarY, std::max(width() - kBarWidthMargin, 0),
                                      kBarHeight);
        return true;
    case QEvent::Paint: {
        QPainter painter(this);
        // Only the background is painted here; the child controls paint themselves.
        paintBackground(painter);
        return true;
    }
    default:
        return Window::handleMessage(event);
    }
}
