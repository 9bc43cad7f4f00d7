// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ResourceImages.h"
#include "ui/framework/Window.h"
#include "ui/main/Animation.h"

#include <QPointer>
#include <memory>

class IPictureSoundTarget;
class ITransport;
class InfoPanel;
class LineChart;
class PictureSoundPanel;
class QPainter;
class Thumbnail;
class TransportBar;
class VideoPlayer;
class VideoView;

// The main window's area below the menu bar. It creates the video view and
// the panels as its children, places them whenever its size changes, paints
// the skin in the gaps between them, and carries the start logo until the
// first recording opens. The only code that knows where each panel sits.
class ClientLayout : public Window {
public:
    // The chart along the bottom, the transport bar above it, the right
    // column (information panel at the top, picture and sound panel just
    // above the transport bar) and the video area between the left edge
    // strip and the column.
    static constexpr int kChartHeight = 90;
    static constexpr int kTransportHeight = 65;
    static constexpr int kColumnWidth = 209;
    static constexpr int kPictureSoundHeight = 140;
    static constexpr int kInfoHeight = 180;
    static constexpr int kVideoLeft = 21; // the left edge strip's width
    // The left edge strip ends where the transport bar begins.
    static constexpr int kBelowVideo = kTransportHeight + kChartHeight;
    // The column's skin gap ends where the picture and sound panel begins.
    static constexpr int kBelowColumnGap = kPictureSoundHeight + kBelowVideo;

    // The panels read `player` and report to `transport` and `pictureSound`;
    // all three outlive the layout.
    ClientLayout(QWidget* parent, VideoPlayer& player, ITransport& transport, IPictureSoundTarget& pictureSound);
    ~ClientLayout() override;

    void layoutPanels(int width, int height);
    void paintBackground(QPainter& painter);
    // Gives the bottom strip to the chart (the thumbnail strip stays hidden)
    // and lets the transport bar and the volume follow the player again.
    void showChart();
    // The displays that follow the play position: transport bar, chart and
    // information panel; the keyboard focus returns to the main window when
    // no window holds it.
    void refreshPlaybackDisplay();
    // Drawings made for the previous recording go.
    void discardRecordingDisplays();

    // Puts the start logo over the video area (once the window is shown).
    void showStartLogo();
    void destroyStartLogo();
    Animation* startLogo() const { return startLogo_; }

    VideoView* videoView() const { return view_; }
    TransportBar* transportBar() const { return transportBar_; }
    PictureSoundPanel* pictureSoundPanel() const { return pictureSoundPanel_; }
    InfoPanel* infoPanel() const { return infoPanel_; }
    LineChart* chart() const { return chart_; }
    Thumbnail* thumbnail() const { return thumbnail_; }

protected:
    bool handleMessage(QEvent* event) override;

private:
    VideoView* view_ = nullptr;
    PictureSoundPanel* pictureSoundPanel_ = nullptr;
    TransportBar* transportBar_ = nullptr;
    InfoPanel* infoPanel_ = nullptr;
    LineChart* chart_ = nullptr;
    Thumbnail* thumbnail_ = nullptr;
    QPointer<Animation> startLogo_;

    // The right column's gap and the strip left of the video area.
    std::unique_ptr<AlphaImage> columnTop_, columnTile_, columnBottom_, leftEdge_;
};
