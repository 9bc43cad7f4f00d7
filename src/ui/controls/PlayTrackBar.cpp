// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/PlayTrackBar.h"

#include "ui/controls/SkinImages.h"

// The slider's position and size come from the class constants, and the mark picture is loaded
// once here, after the base slider is built.
PlayTrackBar::PlayTrackBar(QWidget* parent, int markImageId)
    : ImageTrackBar(parent, kX, kY, kWidth, kHeight), markImage_(loadSkinImage(markImageId))
{
}

void PlayTrackBar::setMarks(std::vector<int> frames)
{
    marks_ = std::move(frames);
    // update() only schedules a repaint, so several calls before the next paint cost one paint.
    update();
}

void PlayTrackBar::paintTrack(QPainter& painter, int width, int height)
{
    ImageTrackBar::paintTrack(painter, width, height);
    if (!hasPicture(markImage_))
        return;
    // valueToPixel gives the thumb's left edge, so half the thumb width moves a mark under the
    // thumb's centre; the mark is then centred on that point and shifted 2 pixels right: thumb 20
    // wide, mark 6 wide, x 100 gives 100 + 10 - 3 + 2 = 109.
    const int thumbCentre = thumbWidth() / 2;
    for (const int frame : marks_) {
        // Negative frames get no mark.
        if (frame < 0)
            continue;
        const int x = valueToPixel(frame);
        // A mark that lands on pixel 0 is drawn only for frame 0.
        if (x == 0 && frame != 0)
            continue;
        markImage_->drawAt(painter, x + thumbCentre - markImage_->width() / 2 + 2, kMarkTop);
    }
}
