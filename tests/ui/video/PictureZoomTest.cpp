#include "ui/video/PictureZoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

// The view's size changes (the window is resized) under a zoom: the same
// part of the picture stays in the middle, at the same factor.
TEST(PictureZoom, AnotherViewportShowsTheSamePart)
{
    PictureZoom zoom;
    const QRectF small(0, 0, 640, 480);
    zoom.zoomAt(small, {500, 100}, 4.0);
    zoom.panBy(small, {30, -20});
    const QPointF middle = zoom.pictureAt(small, small.center());
    const QRectF part = zoom.visiblePart(small, {640, 480});
    EXPECT_EQ(part.size(), QSizeF(160, 120));

    const QRectF large(21, 0, 1024, 768);
    expectNear(zoom.pictureAt(large, large.center()), middle);
    const QRectF sameSource = zoom.visiblePart(large, {640, 480});
    expectNear(sameSource.topLeft(), part.topLeft());
    EXPECT_EQ(sameSource.size(), part.size());
}

// A view without room (a window shrunk to nothing) keeps the zoom as it was:
// nothing is divided by a zero size.
TEST(PictureZoom, AnEmptyViewportChangesNothing)
{
    PictureZoom zoom;
    const QRectF view(0, 0, 640, 480);
    zoom.zoomAt(view, {100, 100}, 2.0);
    const QRectF before = zoom.pictureArea(view);
    for (const QRectF& empty : {QRectF(), QRectF(10, 10, 0, 480), QRectF(10, 10, 640, 0)}) {
        zoom.zoomAt(empty, {5, 5}, 2.0);
        zoom.panBy(empty, {50, 50});
    }
    EXPECT_EQ(zoom.factor(), 2.0);
    EXPECT_EQ(zoom.pictureArea(view), before);
    EXPECT_FALSE(std::isnan(zoom.pictureAt(view, {1, 1}).x()));
}
