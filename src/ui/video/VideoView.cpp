// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/video/VideoView.h"

#include "imaging/ShownPicture.h"
#include "playback/VideoPlayer.h"
#include "text/TextTable.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The size the view has until the main window lays it out.
constexpr QSize kInitialSize{640, 480};

// How much larger than the picture, in each direction, its letterbox may be
// for the picture to be drawn unscaled.
constexpr int kUnscaledSlackPixels = 8;

// Wheel notches that double the zoom; the wheel reports 120 a notch, and
// a touchpad parts of one.
constexpr double kNotchesPerDoubling = 3.0;
constexpr double kWheelUnitsPerNotch = 120.0;

// The speed on the picture: a fifteenth of its height, legible when small,
// white on a half-dark box so that it reads on any picture.
constexpr int kSpeedTextPerPictureHeight = 15;
constexpr int kSpeedTextMinPixels = 14;
constexpr int kSpeedBackdropAlpha = 140;

double zoomForWheel(int wheelUnits)
{
    return std::exp2(wheelUnits / kWheelUnitsPerNotch / kNotchesPerDoubling);
}

} // namespace

VideoView::VideoView(QWidget* parent, const VideoPlayer& player) : Window(parent), player_(player)
{
    setGeometry(QRect(QPoint(0, 0), kInitialSize));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keypad's 0 finds this shortcut too.
    auto* wholePicture = new QShortcut(QKeySequence(Qt::Key_0), this);
    wholePicture->setContext(Qt::WindowShortcut);
    connect(wholePicture, &QShortcut::activated, this, [this] {
        zoom_.reset();
        zoomChanged();
    });
}

QRect VideoView::letterbox(QSize size)
{
    const std::int64_t w = size.width();
    const std::int64_t h = size.height();
    std::int64_t width = w, height = h;
    if (w * 480 < h * 640)
        height = w * 480 / 640;
    else
        width = h * 640 / 480;
    return QRect(static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2), static_cast<int>(width),
                 static_cast<int>(height));
}

QRect VideoView::pictureRect(QSize size, QSize picture)
{
    const QRect box = letterbox(size);
    const int spareWidth = box.width() - picture.width();
    const int spareHeight = box.height() - picture.height();
    if (spareWidth < 0 || spareHeight < 0 || spareWidth > kUnscaledSlackPixels || spareHeight > kUnscaledSlackPixels)
        return box;
    return QRect(QPoint((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2), picture);
}

void VideoView::showLoadingProgress(int percent)
{
    loadingText_ = QString::asprintf("Now Loading...%d%%", percent);
    repaint();
    loadingText_.clear();
}

// The player's picture as shown. The loader's worker makes it while decoding;
// only a brightness change under a picture makes the view write its own,
// once per picture and brightness.
const QImage& VideoView::shownPicture()
{
    if (const QImage* ready = player_.shownPicture())
        return *ready;
    const GammaCorrection& gamma = player_.gamma();
    if (ownShown_.isNull() || ownShownGamma_ != gamma.gamma()) {
        ownShown_ = ShownPictureWriter(gamma).write(*player_.currentImage());
        ownShownGamma_ = gamma.gamma();
    }
    return ownShown_;
}

void VideoView::pictureChanged()
{
    ownShown_ = QImage();
    repaint();
}

void VideoView::paint()
{
    QPainter painter(this);
    showsLoadingText_ = !loadingText_.isEmpty();
    if (showsLoadingText_) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, loadingText_);
        return;
    }
    const Image* picture = player_.currentImage();
    if (!picture) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const QImage& shown = shownPicture();
    const QRect target = pictureRect(size(), shown.size());
    const QRegion around = QRegion(rect()).subtracted(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::white);
    if (zoom_.isZoomed()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target), shown, zoom_.visiblePart(QRectF(target), QSizeF(shown.size())));
    } else if (target.size() == shown.size()) {
        painter.drawImage(target.topLeft(), shown);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
    paintSpeed(painter, target);
}

// The rate, in the picture's top left corner (the recorder marks events in
// the top right), while it is not 1x.
void VideoView::paintSpeed(QPainter& painter, const QRect& picture) const
{
    const PlaybackSpeed speed = player_.speed();
    if (speed.isNormal())
        return;
    const QString text = resourceText(TextId::SpeedIndicator).arg(QLocale::c().toString(speed.factor()));
    QFont font = painter.font();
    font.setPixelSize(std::max(kSpeedTextMinPixels, picture.height() / kSpeedTextPerPictureHeight));
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int margin = font.pixelSize() / 2;
    QRect box(0, 0, metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + margin);
    box.moveTopLeft(picture.topLeft() + QPoint(margin, margin));
    painter.fillRect(box, QColor(0, 0, 0, kSpeedBackdropAlpha));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

QRect VideoView::viewport()
{
    const Image* picture = player_.currentImage();
    if (!picture)
        return {};
    return pictureRect(size(), QSize(picture->width(), picture->height()));
}

void VideoView::zoomChanged()
{
    if (dragFrom_)
        setCursor(Qt::ClosedHandCursor);
    else if (zoom_.isZoomed())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
    update();
}

// The wheel over the picture, a drag with the left button and its
// double-click; everything else goes on to the base.
bool VideoView::handleZoomEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QRect port = viewport();
        if (!port.contains(wheel->position().toPoint()))
            return false;
        zoom_.zoomAt(port, wheel->position(), zoomForWheel(wheel->angleDelta().y()));
        zoomChanged();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !zoom_.isZoomed())
            return false;
        dragFrom_ = mouse->position();
        zoomChanged();
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragFrom_)
            return false;
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        zoom_.panBy(viewport(), at - *dragFrom_);
        dragFrom_ = at;
        update();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !dragFrom_)
            return false;
        dragFrom_.reset();
        zoomChanged();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        zoom_.reset();
        zoomChanged();
        return true;
    default:
        return false;
    }
}

bool VideoView::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    if (handleZoomEvent(event))
        return true;
    return Window::handleMessage(event);
}
