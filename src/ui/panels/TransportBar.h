// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ResourceImages.h"
#include "ui/controls/ImageButtonListener.h"
#include "ui/controls/ImageTrackBarListener.h"
#include "ui/framework/Window.h"
#include "ui/panels/SeekGesture.h"
#include "ui/panels/Transport.h"

class ImageButton;
class PlayButton;
class PlayTrackBar;
class TrackToolTip;

// The transport bar under the picture: play/pause, stop, previous/next date,
// previous/next file and the position slider with the event marks. It keeps
// no playback state of its own: refreshControls reads everything through
// its transport.
class TransportBar : public Window, public ImageButtonListener, public ImageTrackBarListener {
public:
    // The position bar's place; it is as wide as the panel less this margin.
    static constexpr int kBarX = 249;
    static constexpr int kBarY = 26;
    static constexpr int kBarHeight = 30;
    static constexpr int kBarWidthMargin = 344;
    // Tips of the file buttons in setFileButtonTips.
    static constexpr int kFileTipsNextPrevious = 2;

    TransportBar(QWidget* parent, ITransport& transport);

    // Buttons and position bar from the player's state and position. Does
    // nothing while the panel itself is disabled.
    void refreshControls();
    // With mode 2 the file buttons' tips read "next"/"previous", else
    // "frame forward"/"frame back".
    void setFileButtonTips(int mode);
    // Enables or disables the buttons and the position bar, and shows or
    // hides the file buttons and the position bar.
    void showControls(bool shown);

    PlayButton* playButton() const { return playButton_; }
    ImageButton* stopButton() const { return stopButton_; }
    ImageButton* nextFileButton() const { return nextFileButton_; }
    ImageButton* previousFileButton() const { return previousFileButton_; }
    ImageButton* previousDateButton() const { return previousDateButton_; }
    ImageButton* nextDateButton() const { return nextDateButton_; }
    PlayTrackBar* positionBar() const { return positionBar_; }
    const TrackToolTip* tips() const { return tips_; }

    // ImageButtonListener
    void clicked(ImageButton* button) override;
    void pressed(ImageButton* button) override;
    // ImageTrackBarListener
    void valueChanged(ImageTrackBar* bar) override;
    void trackStarted(ImageTrackBar* bar) override;
    void trackEnded(ImageTrackBar* bar) override;

protected:
    bool handleMessage(QEvent* event) override;

private:
    ImageButton* addButton(int x, int y, int size, int firstImage, bool frame, int tipId);
    void replaceMarks(int frameCount);
    void paintBackground(QPainter& painter);

    ITransport& transport_;

    // Children: deleted with the panel.
    PlayButton* playButton_ = nullptr;
    ImageButton* stopButton_ = nullptr;
    ImageButton* nextFileButton_ = nullptr;
    ImageButton* previousFileButton_ = nullptr;
    ImageButton* previousDateButton_ = nullptr;
    ImageButton* nextDateButton_ = nullptr;
    PlayTrackBar* positionBar_ = nullptr;
    SeekGesture drag_; // the position bar's thumb
    TrackToolTip* tips_ = nullptr;

    AlphaImage left_{ImageId::TransportPanelBackgroundLeftEnd};
    AlphaImage middle_{ImageId::TransportPanelBackgroundMiddle};
    AlphaImage right_{ImageId::TransportPanelBackgroundRightEnd};
    AlphaImage disabledMiddle_{ImageId::TransportPanelDisabledBackgroundMiddle};
    AlphaImage disabledRight_{ImageId::TransportPanelDisabledBackgroundRightEnd};
};
