#include "ui/video/PictureZoom.h"

#include <algorithm>

namespace {

// Steps back to the whole picture may leave a factor a rounding above 1.
constexpr double kWholeTolerance = 1e-9;

QPointF divided(QPointF p, QSizeF by)
{
    return {p.x() / by.width(), p.y() / by.height()};
}

QPointF scaled(QPointF p, QSizeF by)
{
    return {p.x() * by.width(), p.y() * by.height()};
}

} // namespace

QRectF PictureZoom::pictureArea(const QRectF& viewport) const
{
    const QSizeF size = viewport.size() * factor_;
    return {viewport.center() - scaled(centre_, size), size};
}

QPointF PictureZoom::pictureAt(const QRectF& viewport, QPointF point) const
{
    const QRectF area = pictureArea(viewport);
    return divided(point - area.topLeft(), area.size());
}

QRectF PictureZoom::visiblePart(const QRectF& viewport, QSizeF picture) const
{
    const QRectF area = pictureArea(viewport);
    return {scaled(divided(viewport.topLeft() - area.topLeft(), area.size()), picture), picture / factor_};
}

void PictureZoom::zoomAt(const QRectF& viewport, QPointF point, double scale)
{
    if (viewport.isEmpty())
        return;
    const QPointF under = pictureAt(viewport, point);
    factor_ = std::clamp(factor_ * scale, kWhole, kClosest);
    if (factor_ < kWhole + kWholeTolerance)
        factor_ = kWhole;
    // The area's top left that puts `under` at `point` again, and the centre it means.
    const QSizeF size = viewport.size() * factor_;
    const QPointF topLeft = point - scaled(under, size);
    centre_ = divided(viewport.center() - topLeft, size);
    holdCentre();
}

void PictureZoom::panBy(const QRectF& viewport, QPointF distance)
{
    if (viewport.isEmpty())
        return;
    centre_ -= divided(distance, viewport.size() * factor_);
    holdCentre();
}

void PictureZoom::reset()
{
    factor_ = kWhole;
    centre_ = {0.5, 0.5};
}

// Half the viewport, in fractions of the picture, from each of its edges.
void PictureZoom::holdCentre()
{
    const double half = 0.5 / factor_;
    centre_.setX(std::clamp(centre_.x(), half, 1.0 - half));
    centre_.setY(std::clamp(centre_.y(), half, 1.0 - half));
}
