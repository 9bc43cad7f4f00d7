// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ClientLayout.h"

#include "playback/VideoPlayer.h"
#include "ui/framework/SystemColours.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/PictureSoundPanel.h"
#include "ui/panels/Thumbnail.h"
#include "ui/panels/TransportBar.h"
#include "ui/video/VideoView.h"

#include <QApplication>
#include <QPainter>

ClientLayout::ClientLayout(QWidget* parent, VideoPlayer& player, ITransport& transport,
                           IPictureSoundTarget& pictureSound)
    : Window(parent),
      columnTop_(std::make_unique<AlphaImage>(ImageId::RightColumnGapTopCap)),
      columnTile_(std::make_unique<AlphaImage>(ImageId::RightColumnGapTile)),
      columnBottom_(std::make_unique<AlphaImage>(ImageId::RightColumnGapBottomCap)),
      leftEdge_(std::make_unique<AlphaImage>(ImageId::LeftEdgeStrip))
{
    // Each panel gets this layout as its Qt parent, so the raw pointers below do not own them.
    view_ = new VideoView(this, player);
    pictureSoundPanel_ = new PictureSoundPanel(this, pictureSound);
    transportBar_ = new TransportBar(this, transport);
    infoPanel_ = new InfoPanel(this, player);
    chart_ = new LineChart(this, player, transport);
    thumbnail_ = new Thumbnail(this);
}

ClientLayout::~ClientLayout() = default;

// Stacks from the bottom up. At 874x640 with the chart on, the chart sits at y 550, the transport
// bar at 485, and the picture and sound panel at (665, 345). The video gets 644x485 from x 21.
void ClientLayout::layoutPanels(int w, int h)
{
    int y = h;
    if (chart_->isOwnEnabled()) {
        y -= kChartHeight;
        chart_->setGeometry(0, y, w, kChartHeight);
    }
    y -= kTransportHeight;
    transportBar_->setGeometry(0, y, w, kTransportHeight);
    pictureSoundPanel_->setGeometry(w - kColumnWidth, y - kPictureSoundHeight, kColumnWidth, kPictureSoundHeight);
    infoPanel_->setGeometry(w - kColumnWidth, 0, kColumnWidth, kInfoHeight);
    const int videoWidth = w - kVideoLeft - kColumnWidth;
    view_->setGeometry(kVideoLeft, 0, videoWidth, y);
    // The logo is a child of the video view, so these coordinates are inside it. With 644x485 it
    // lands at (182, 206).
    if (startLogo_) // centred in the video area
        startLogo_->setGeometry((videoWidth - Animation::kWidth) / 2, (y - Animation::kHeight) / 2,
                                Animation::kWidth, Animation::kHeight);
}

void ClientLayout::paintBackground(QPainter& painter)
{
    const int right = width();
    const int bottom = height();
    // If any skin image failed to load, a plain button-face fill stands in for the whole skin.
    if (!columnTop_->image() || !columnTile_->image() || !columnBottom_->image() || !leftEdge_->image()) {
        painter.fillRect(rect(), buttonFaceColour());
        return;
    }
    const int x0 = right - kColumnWidth;
    columnTop_->drawAt(painter, x0, kInfoHeight);
    // The bottom cap starts here, so that the gap ends kBelowColumnGap above the bottom, where the
    // picture and sound panel begins.
    const int end = bottom - columnBottom_->height() - kBelowColumnGap;
    const int tile = columnTile_->height();
    // A zero-height tile would never advance y. In that case the tiles and the bottom cap are both
    // skipped.
    if (tile > 0) {
        for (int y = kInfoHeight + columnTop_->height(); y < end;) {
            // The last piece is cut to the space left, so it never runs into the bottom cap.
            const int piece = std::min(tile, end - y);
            columnTile_->drawPart(painter, x0, y, kColumnWidth, piece, 0, kColumnWidth, piece);
            y += piece;
        }
        columnBottom_->drawAt(painter, x0, end);
    }
    // The strip is stretched from the top down to where the transport bar starts.
    leftEdge_->drawStretched(painter, 0, 0, kVideoLeft, bottom - kBelowVideo);
}

void ClientLayout::showChart()
{
    chart_->setOwnEnabled(true);
    chart_->show();
    transportBar_->setOwnEnabled(true);
    thumbnail_->setOwnEnabled(false);
    thumbnail_->hide();
    // Places the chart at once from the current size, without waiting for the next resize.
    chart_->setGeometry(0, height() - kChartHeight, width(), kChartHeight);
    pictureSoundPanel_->setVolumeEnabled(true);
    transportBar_->showControls(true);
    transportBar_->refreshControls(); // the buttons follow the player again
}

void ClientLayout::refreshPlaybackDisplay()
{
    transportBar_->refreshControls();
    // Focus is pulled back only when no widget has it, so focus inside a panel is left alone.
    if (!QApplication::focusWidget())
        window()->setFocus();
    // A hidden chart is not asked to follow the position.
    if (chart_->isOwnEnabled())
        chart_->refreshPosition();
    infoPanel_->refresh();
}

void ClientLayout::discardRecordingDisplays()
{
    chart_->clearPicture();
    infoPanel_->repaint();
}

void ClientLayout::showStartLogo()
{
    // QPointer turns null once the logo is deleted, so a later call can create a fresh one.
    if (!startLogo_)
        startLogo_ = new Animation(view_);
}

void ClientLayout::destroyStartLogo()
{
    // After the logo is gone, data() is null, and deleting null does nothing.
    delete startLogo_.data();
}

bool ClientLayout::handleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        layoutPanels(width(), height());
        return true;
    case QEvent::Paint: {
        QPainter painter(this);
        paintBackground(painter);
        return true;
    }
    default:
        return Window::handleMessage(event);
    }
}
