// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/LineChart.h"

#include "recording/VideoInfo.h"
#include "ui/framework/SystemColours.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

ChartGeometry ChartGeometry::of(QSize client, QSize valueTextSize, QSize countTextSize)
{
    ChartGeometry g;
    g.plotLeft = valueTextSize.width() + 10;
    g.plotTop = 13;
    g.plotRight = client.width() - countTextSize.width() - 55;
    g.plotBottom = client.height() - valueTextSize.height() - 23;
    g.pictureSize = QSize(client.width() - 45, client.height() - 18);
    return g;
}

bool ChartGeometry::canDraw() const
{
    return pictureSize.width() > 0 && pictureSize.height() > 0 && plotRight > plotLeft && plotBottom > plotTop;
}

int ChartGeometry::lineX(std::int64_t index, std::int64_t frameCount) const
{
    if (frameCount <= 1)
        return plotLeft;
    return plotLeft + static_cast<int>(index * (plotRight - plotLeft) / (frameCount - 1));
}

int ChartGeometry::positionX(std::int64_t frame, std::int64_t frameCount) const
{
    if (frameCount <= 1)
        return plotRight;
    const std::int64_t held = std::clamp<std::int64_t>(frame, 0, frameCount - 1);
    return plotLeft + static_cast<int>(held * (plotRight - plotLeft) / (frameCount - 1));
}

std::int64_t ChartGeometry::frameAtX(int x, std::int64_t frameCount) const
{
    if (frameCount <= 1 || plotRight <= plotLeft)
        return 0;
    const std::int64_t last = frameCount - 1;
    const std::int64_t width = plotRight - plotLeft;
    const std::int64_t column = std::clamp<std::int64_t>(x - plotLeft, 0, width);
    // positionX truncates, so the first frame drawn at or right of the
    // column is the inverse rounded up; the one before it is drawn left of it.
    const std::int64_t right = (column * last + width - 1) / width;
    if (right == 0)
        return 0;
    const int clamped = plotLeft + static_cast<int>(column);
    const bool leftIsNearer = clamped - positionX(right - 1, frameCount) < positionX(right, frameCount) - clamped;
    return leftIsNearer ? right - 1 : right;
}

int ChartGeometry::gY(double g) const
{
    // A magnitude is never negative nor above 2 G; holding it there keeps
    // the conversion to int defined whatever a damaged file says.
    if (!(g > 0.0))
        g = 0.0;
    else if (g > 2.0)
        g = 2.0;
    return static_cast<int>(plotTop + (2.0 - g) * (plotBottom - plotTop) / 2.0);
}

namespace {

// Only the margins come from this font; no text is drawn.
QFont chartLabelFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("VL Gothic")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

QSize textSize(const QFontMetrics& metrics, const QString& text)
{
    return {metrics.horizontalAdvance(text), metrics.height()};
}

const QColor kGridColour(128, 128, 128);
const QColor kLineColour(255, 165, 0);
const QColor kPositionColour(255, 255, 0);

} // namespace

LineChart::LineChart(QWidget* parent, const IShownRecording& shown, ITransport& transport)
    : Window(parent), shown_(shown), seek_(transport)
{
    const QFontMetrics metrics(chartLabelFont());
    valueTextSize_ = textSize(metrics, QStringLiteral("+0.00"));
    countTextSize_ = textSize(metrics, QStringLiteral("999"));
    geometry_ = ChartGeometry::of(size(), valueTextSize_, countTextSize_);
}

void LineChart::clearPicture()
{
    if (picture_.isNull())
        return;
    picture_ = QImage();
    if (isOwnEnabled())
        repaint();
}

void LineChart::paintFrame(QPainter& painter)
{
    if (!leftEnd_.image() || !middle_.image() || !rightEnd_.image()) {
        painter.fillRect(rect(), buttonFaceColour());
        return;
    }
    const int a = leftEnd_.width();
    const int d = width() - rightEnd_.width();
    if (a < d)
        middle_.drawStretched(painter, a, 0, d - a, middle_.height());
    rightEnd_.drawAt(painter, d, 0);
    leftEnd_.drawAt(painter, 0, 0);
}

void LineChart::refreshPosition()
{
    if (!geometry_.canDraw())
        return;
    if (picture_.isNull()) {
        repaint(); // the picture is drawn first, with the position over it
        return;
    }
    const QRegion now(positionRect());
    if (now != positionShown_)
        repaint(positionShown_ | now);
}

// Two pixels wide (the column before the position's x and x itself), from
// the top of the plot down to two rows above the time axis.
QRect LineChart::positionRect() const
{
    const IVideoInfo* info = shown_.info();
    const int n = info ? info->frameCount() : 0;
    if (!geometry_.canDraw() || n <= 0)
        return {};
    const int x = geometry_.positionX(shown_.currentFrame(), n) + ChartGeometry::kPictureAt.x();
    const int top = geometry_.plotTop + ChartGeometry::kPictureAt.y();
    const int bottom = geometry_.plotBottom + ChartGeometry::kPictureAt.y() - 2;
    return QRect(x - 1, top, 2, bottom - top + 1);
}

// The cached picture, drawn first when there is none, then the play position
// over it. What the exposed part of the window showed of an earlier position
// is painted over.
void LineChart::paintChart(QPainter& painter, const QRegion& exposed)
{
    positionShown_ -= exposed;
    if (!geometry_.canDraw())
        return;
    if (picture_.isNull()) {
        QImage picture(geometry_.pictureSize, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter pen(&picture);
        drawChartPicture(pen);
        picture_ = std::move(picture);
        ++picturesDrawn_;
    }
    painter.drawImage(ChartGeometry::kPictureAt, picture_);

    const QRect position = positionRect();
    if (position.isEmpty())
        return;
    painter.fillRect(position, kPositionColour);
    positionShown_ |= QRegion(position) & exposed;
}

// Grid, axes and the G line of the open recording; frames without a record
// are passed over and the line joins their neighbours.
void LineChart::drawChartPicture(QPainter& painter) const
{
    const ChartGeometry& g = geometry_;
    const int height = g.plotBottom - g.plotTop;
    painter.setPen(QPen(kGridColour, 1, Qt::DotLine));
    for (int k = 0; k <= 4; ++k) {
        const int y = g.plotTop + k * height / 4;
        painter.drawLine(g.plotLeft, y, g.plotRight, y);
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(g.plotLeft, g.plotTop, g.plotLeft, g.plotBottom);
    painter.drawLine(g.plotLeft, g.plotBottom, g.plotRight, g.plotBottom);

    const IVideoInfo* info = shown_.info();
    const int n = info ? info->frameCount() : 0;
    QPolygon line;
    for (int j = 0; j < n; ++j) {
        const FrameRecord* record = info->frameAt(j);
        if (!record)
            continue;
        const int y = g.gY(record->gMagnitude);
        if (line.isEmpty())
            line << QPoint(g.plotLeft, y); // the line starts at the left edge
        line << QPoint(g.lineX(j, n), y);
    }
    if (line.isEmpty())
        return;
    painter.setPen(QPen(kLineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
}

std::optional<int> LineChart::frameUnder(int x) const
{
    const IVideoInfo* info = shown_.info();
    const int n = info ? info->frameCount() : 0;
    if (n <= 0 || !geometry_.canDraw())
        return std::nullopt;
    return static_cast<int>(geometry_.frameAtX(x - ChartGeometry::kPictureAt.x(), n));
}

// The left button seeks where it goes down and wherever it is dragged, in
// or beside the plot; the other buttons do nothing.
bool LineChart::handleMouse(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = mouse->position().toPoint().x();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton || dragging_)
            break;
        if (const std::optional<int> frame = frameUnder(x)) {
            dragging_ = true;
            seek_.start();
            seek_.moveTo(*frame);
        }
        break;
    case QEvent::MouseMove:
        if (dragging_)
            if (const std::optional<int> frame = frameUnder(x))
                seek_.moveTo(*frame);
        break;
    default: // the release
        if (mouse->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            seek_.end();
        }
        break;
    }
    return true;
}

bool LineChart::handleMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        geometry_ = ChartGeometry::of(size(), valueTextSize_, countTextSize_);
        picture_ = QImage();
        return true;
    case QEvent::Paint: {
        QPainter painter(this);
        paintFrame(painter);
        paintChart(painter, static_cast<QPaintEvent*>(event)->region());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return handleMouse(event);
    default:
        return Window::handleMessage(event);
    }
}
