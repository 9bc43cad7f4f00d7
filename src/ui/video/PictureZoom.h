#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// How much of the picture the view shows, and which part: a factor from 1
// (the whole picture) to 8, and the picture point at the middle of the
// viewport, in fractions of the picture's width and height, so that a
// viewport of another size shows the same part. The picture always fills the
// viewport: a pan never uncovers anything beside it.
//
// The viewport is where the whole picture stands unzoomed, in the view's
// coordinates; an empty viewport changes nothing.
class PictureZoom {
public:
    static constexpr double kWhole = 1.0;
    static constexpr double kClosest = 8.0;

    double factor() const { return factor_; }
    bool isZoomed() const { return factor_ > kWhole; }

    // Where the whole picture lies, in view coordinates (mostly outside the
    // viewport when zoomed).
    QRectF pictureArea(const QRectF& viewport) const;
    // The picture point under `point` of the view, in fractions of the picture.
    QPointF pictureAt(const QRectF& viewport, QPointF point) const;
    // The part of a picture of `picture` pixels that fills the viewport.
    QRectF visiblePart(const QRectF& viewport, QSizeF picture) const;

    // Multiplies the factor by `scale`, held to 1 to 8, keeping the picture
    // point under `point` where it is as far as the picture still fills the
    // viewport.
    void zoomAt(const QRectF& viewport, QPointF point, double scale);
    // Moves the picture by `distance` view pixels, as far as it still fills
    // the viewport.
    void panBy(const QRectF& viewport, QPointF distance);
    void reset();

private:
    void holdCentre();

    double factor_ = kWhole;
    QPointF centre_{0.5, 0.5};
};
