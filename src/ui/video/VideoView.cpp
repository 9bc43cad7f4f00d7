#include "ui/video/VideoView.h"

#include "playback/VideoPlayer.h"

#include <QPainter>
#include <array>

namespace {

// The size the view has until the main window lays it out.
constexpr QSize kInitialSize{640, 480};

// How much larger than the picture, in each direction, its letterbox may be
// for the picture to be drawn unscaled.
constexpr int kUnscaledSlackPixels = 8;

} // namespace

VideoView::VideoView(QWidget* parent, const VideoPlayer& player) : Window(parent), player_(player)
{
    setGeometry(QRect(QPoint(0, 0), kInitialSize));
    setAttribute(Qt::WA_OpaquePaintEvent);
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

// The picture as shown: brightness applied to a copy, rows top-down, the
// fourth byte opaque. Built once per picture or brightness, not per paint.
void VideoView::rebuildShownPicture()
{
    const Image* picture = player_.currentImage();
    const GammaCorrection& gamma = player_.gamma();
    shownGamma_ = gamma.gamma();
    if (!picture) {
        shown_ = QImage();
        return;
    }
    const Image& image = *picture;
    if (shown_.size() != QSize(image.width(), image.height()))
        shown_ = QImage(image.width(), image.height(), QImage::Format_RGB32);
    // Each channel's table already shifted into place, the red one carrying
    // the opaque fourth byte: three look-ups and two ORs a pixel.
    std::array<std::uint32_t, 256> blue, green, red;
    const auto& table = gamma.table();
    const bool identity = gamma.gamma() == 1.0;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t t = identity ? v : table[v];
        blue[v] = t;
        green[v] = t << 8;
        red[v] = 0xFF000000u | t << 16;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* __restrict src = image.memoryRow(image.height() - 1 - y);
        auto* __restrict dst = reinterpret_cast<std::uint32_t*>(shown_.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = red[src[2]] | green[src[1]] | blue[src[0]];
    }
}

void VideoView::pictureChanged()
{
    rebuildShownPicture();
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
    if (shownGamma_ != player_.gamma().gamma())
        rebuildShownPicture();
    const QRect target = pictureRect(size(), shown_.size());
    const QRegion around = QRegion(rect()).subtracted(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::white);
    if (target.size() == shown_.size()) {
        painter.drawImage(target.topLeft(), shown_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown_);
}

bool VideoView::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    return Window::handleMessage(event);
}
