// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/framework/Window.h"
#include "ui/video/PictureZoom.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <optional>

class QPainter;
class VideoPlayer;

// The window that shows the player's picture: letterboxed to 4:3 on white,
// with the brightness applied, the playback speed on it while that is not
// 1x, and the loading text while a file is read.
// The wheel over the picture zooms about the cursor, a drag pans the zoomed
// picture, a double-click or the key 0 shows the whole picture again; the
// zoom stays while the pictures change. It holds no playback state; the
// start logo is its child while shown.
class VideoView : public Window {
public:
    VideoView(QWidget* parent, const VideoPlayer& player);

    // Draws "Now Loading...N%" at once and only once: the file is read on
    // this thread, so no paint event would come in time. The next paint
    // shows the picture again.
    void showLoadingProgress(int percent);
    // The player has another picture (or none): built once, shown at once.
    void pictureChanged();

    // Whether the last paint drew the loading text: what the screen shows
    // until the next paint.
    bool showsLoadingText() const { return showsLoadingText_; }

    // The 4:3 picture rectangle centred in a client area of `size`.
    static QRect letterbox(QSize size);
    // Where a picture of `picture` size is drawn in a client area of `size`:
    // its letterbox, or the picture 1:1 centred when the letterbox is larger
    // by only a few pixels (such a stretch blurs more than it shows, and a
    // smooth scale every frame is most of what playback costs).
    static QRect pictureRect(QSize size, QSize picture);

    const PictureZoom& zoom() const { return zoom_; }

protected:
    bool handleMessage(QEvent* event) override;

private:
    void paint();
    void paintSpeed(QPainter& painter, const QRect& picture) const;
    const QImage& shownPicture();
    // Where the whole picture stands unzoomed; empty without a picture.
    QRect viewport();
    bool handleZoomEvent(QEvent* event);
    void zoomChanged();

    const VideoPlayer& player_;
    // The player's picture as shown, made here when the player has none made
    // with the brightness now in force: the brightness changed under it.
    QImage ownShown_;
    double ownShownGamma_ = 0.0; // the brightness `ownShown_` was made with
    QString loadingText_;       // set only while showLoadingProgress paints
    bool showsLoadingText_ = false;
    PictureZoom zoom_;
    std::optional<QPointF> dragFrom_; // where the last pan step ended, while the button is held
};
