// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/PictureSoundPanel.h"

#include "text/TextTable.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/ImageTrackBar.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/framework/SystemColours.h"
#include "ui/panels/PictureSoundTarget.h"

#include <QPainter>

namespace {

// Both sliders share this x, width and height and differ only in y; each reset button sits at
// kResetX on its slider's row.
constexpr int kSliderX = 40;
constexpr int kSliderWidth = 151;
constexpr int kSliderHeight = 16;
constexpr int kResetX = 14;
constexpr int kVolumeY = 22;
constexpr int kBrightnessY = 56;

} // namespace

PictureSoundPanel::PictureSoundPanel(QWidget* parent, IPictureSoundTarget& target) : Window(parent), target_(target)
{
    resize(0, 0); // the main window places it
    // Made before the sliders and buttons because addSlider and addResetButton hand it to each
    // control they create.
    tips_ = new TrackToolTip(this);

    // The volume runs from 0 to 16 and starts at kStandardVolume, the top of the range.
    volumeBar_ = addSlider(kVolumeY, ImageId::VolumeSliderTrack, 0, 16, kStandardVolume);
    // The slider holds tenths of the gamma: 1 to 50 is a gamma of 0.1 to 5.0, and the start value
    // 12 is 1.2.
    brightnessBar_ = addSlider(kBrightnessY, ImageId::BrightnessSliderTrack, 1, 50, kStandardBrightness);
    // The label shows the gamma, not the slider's integer: 12 reads "1.2".
    brightnessBar_->setLabelFormatter(&brightnessLabel);
    tips_->addTrackingTool(volumeBar_, volumeBar_->label());
    tips_->addTrackingTool(brightnessBar_, brightnessBar_->label());

    volumeResetButton_ = addResetButton(kVolumeY, 17, 15, ImageId::StandardVolumeButton, TextId::StandardVolumeTip);
    brightnessResetButton_ = addResetButton(kBrightnessY, 16, 16, ImageId::StandardBrightnessButton, TextId::StandardBrightnessTip);

    openFileButton_ = new ImageButton(this, 57, 97, 102, 28);
    openFileButton_->setImages(ImageId::OpenFileButtonNormal, ImageId::OpenFileButtonPressed, ImageId::OpenFileButtonDisabled);
    openFileButton_->setListener(this);
    tips_->addButtonTool(resourceText(TextId::OpenFileTip), openFileButton_);
}

// The start value is set before the listener is attached, so it tells nobody.
ImageTrackBar* PictureSoundPanel::addSlider(int y, int trackImage, int minimum, int maximum, int start)
{
    auto* slider = new ImageTrackBar(this, kSliderX, y, kSliderWidth, kSliderHeight);
    slider->setImages(ImageId::VolumeAndBrightnessSliderThumb, trackImage, 0);
    slider->setRange(minimum, maximum);
    slider->setValue(start, false);
    slider->setTrackToolTip(tips_);
    slider->setListener(this);
    return slider;
}

// A picture without a frame, under the hand cursor.
ImageButton* PictureSoundPanel::addResetButton(int y, int width, int height, int image, int tipId)
{
    auto* button = new ImageButton(this, kResetX, y, width, height);
    button->setImages(image, 0, 0);
    button->setDrawFrame(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setListener(this);
    tips_->addButtonTool(resourceText(tipId), button);
    return button;
}

QString PictureSoundPanel::brightnessLabel(int value)
{
    // Worked examples: 5 gives "0.5" and 50 gives "5.0"; the width of 3 pads nothing for these
    // values.
    return QString::asprintf("%3.1f", value / 10.0); // always with a decimal point
}

void PictureSoundPanel::setAllEnabled(bool enabled)
{
    // Only the five controls change; the tool tip object is not among them.
    for (Window* control : std::initializer_list<Window*>{volumeResetButton_, volumeBar_, brightnessResetButton_,
                                                          brightnessBar_, openFileButton_})
        control->setOwnEnabled(enabled);
}

void PictureSoundPanel::setVolumeEnabled(bool enabled)
{
    volumeResetButton_->setOwnEnabled(enabled);
    volumeBar_->setOwnEnabled(enabled);
}

void PictureSoundPanel::valueChanged(ImageTrackBar* bar)
{
    // The volume goes to the target unchanged; the brightness is turned back into a gamma, so 25
    // becomes 2.5.
    if (bar == volumeBar_)
        target_.setVolume(bar->value());
    else if (bar == brightnessBar_)
        target_.setBrightness(bar->value() / 10.0);
}

// Nothing to do at the start or end of a drag: every value change already reaches the target
// through valueChanged.
void PictureSoundPanel::trackStarted(ImageTrackBar*)
{
}

void PictureSoundPanel::trackEnded(ImageTrackBar*)
{
}

void PictureSoundPanel::clicked(ImageButton* button)
{
    // The reset buttons move the slider rather than the target, so the slider still holds the
    // value the target was given.
    if (button == volumeResetButton_)
        volumeBar_->setValue(kStandardVolume, true);
    else if (button == brightnessResetButton_)
        brightnessBar_->setValue(kStandardBrightness, true);
    else if (button == openFileButton_)
        target_.openFileRequested();
}

// Only a completed click acts.
void PictureSoundPanel::pressed(ImageButton*)
{
}

bool PictureSoundPanel::handleMessage(QEvent* event)
{
    // The panel paints just its background; the child controls paint themselves. Returning true
    // keeps the base class from painting too.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        drawBackgroundOrFill(painter, background_, rect());
        return true;
    }
    return Window::handleMessage(event);
}
