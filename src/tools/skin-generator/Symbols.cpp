// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbols.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

QPainterPath polygonPath(const QPolygonF& points)
{
    // closeSubpath() joins the last point back to the first, so callers list each corner once.
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPainterPath triangle(qreal left, qreal width, qreal top, qreal height, Direction direction)
{
    // The triangle fills the box left..left + width, top..top + height. Forward puts the apex at
    // the middle of the right side; Backward puts it at the middle of the left side.
    const qreal right = left + width;
    const qreal middle = top + height / 2;
    if (direction == Direction::Forward)
        return polygonPath({QPointF(left, top), QPointF(right, middle), QPointF(left, top + height)});
    return polygonPath({QPointF(right, top), QPointF(left, middle), QPointF(right, top + height)});
}

QPainterPath stroked(const QPainterPath& line, qreal width)
{
    // Stroking turns a line into a filled outline with round caps and joins, so it can be united
    // with the other shapes and filled in one colour.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

} // namespace

QPainterPath playSymbol(QPointF centre, qreal size)
{
    // At size 15, the width is 13.2 and the box's left edge is centre - 6.6 + 1.2, that is, centre
    // - 5.4.
    const qreal width = size * 0.88;
    // a triangle looks centred when its box sits a little right of the middle
    return triangle(centre.x() - width / 2 + size * 0.08, width, centre.y() - size / 2, size, Direction::Forward);
}

QPainterPath pauseSymbol(QPointF centre, qreal size)
{
    // The two bars and the gap together take 0.9 of the size, centred on the point; at size 14,
    // the bars are 4.48 wide and the gap is 3.64.
    const qreal bar = size * 0.32;
    const qreal gap = size * 0.26;
    QPainterPath path;
    path.addRoundedRect(QRectF(centre.x() - gap / 2 - bar, centre.y() - size / 2, bar, size), 1, 1);
    path.addRoundedRect(QRectF(centre.x() + gap / 2, centre.y() - size / 2, bar, size), 1, 1);
    return path;
}

QPainterPath stopSymbol(QPointF centre, qreal size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), 1.2, 1.2);
    return path;
}

QPainterPath stepSymbol(QPointF centre, qreal size, Direction direction, int triangles, bool bar)
{
    // At size 10 with two triangles and a bar, the triangles are 6.2 wide and the bar is 2, for a
    // total of 14.4, so drawing starts at centre - 7.2.
    const qreal triangleWidth = size * (triangles > 1 ? 0.62 : 0.8);
    const qreal barWidth = bar ? size * 0.2 : 0;
    const qreal total = triangles * triangleWidth + barWidth;
    const qreal top = centre.y() - size / 2;
    qreal x = centre.x() - total / 2;
    QPainterPath path;
    // The bar is placed at the end the triangles point to: first for Backward, after the loop for
    // Forward. Each triangle's apex meets the next triangle's base or the bar.
    if (bar && direction == Direction::Backward) {
        path.addRect(QRectF(x, top, barWidth, size));
        x += barWidth;
    }
    for (int i = 0; i < triangles; ++i) {
        path = path.united(triangle(x, triangleWidth, top, size, direction));
        x += triangleWidth;
    }
    if (bar && direction == Direction::Forward)
        path.addRect(QRectF(x, top, barWidth, size));
    // The bar is added as a separate subpath rather than through united(). Winding fill keeps any
    // overlap filled, where odd-even filling would cut it out.
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath calendarSymbol(QPointF centre, qreal size, Direction direction)
{
    const qreal width = size;
    const qreal height = size * 0.9;
    // The leaf is moved 1 px down because the binder rings reach 2 px above its top edge.
    const QRectF outer(centre.x() - width / 2, centre.y() - height / 2 + 1, width, height);
    QPainterPath leaf;
    leaf.addRoundedRect(outer, 2, 2);
    QPainterPath inside;
    const qreal line = 1.5;
    const qreal band = height * 0.26;
    inside.addRect(outer.adjusted(line, band, -line, -line));
    // Subtracting the inner rectangle leaves a frame 1.5 px thick at the sides and bottom and a
    // solid band 0.26 of the height across the top; at size 15, the height is 13.5 and the band is
    // about 3.5.
    QPainterPath path = leaf.subtracted(inside);

    // binder rings above the band
    for (qreal ring : {0.28, 0.72}) {
        QPainterPath tab;
        tab.addRoundedRect(QRectF(outer.left() + width * ring - 1, outer.top() - 2, 2, 4), 1, 1);
        path = path.united(tab);
    }
    const qreal arrowHeight = (height - band) * 0.62;
    const qreal arrowWidth = arrowHeight * 0.78;
    // The arrowhead is centred in the opening below the band, which excludes the bottom line; at
    // size 15, it is about 6.2 high and 4.8 wide.
    const QPointF arrowCentre(outer.center().x(), outer.top() + band + (height - band - line) / 2);
    path = path.united(triangle(arrowCentre.x() - arrowWidth / 2, arrowWidth, arrowCentre.y() - arrowHeight / 2,
                                arrowHeight, direction));
    return path;
}

QPainterPath folderSymbol(const QRectF& box)
{
    const qreal tabWidth = box.width() * 0.42;
    const qreal tabHeight = box.height() * 0.2;
    QPainterPath back;
    back.addRoundedRect(QRectF(box.left(), box.top() + tabHeight, box.width(), box.height() - tabHeight), 1.5, 1.5);
    // The tab's corners are cut by 1 px at the top left and slope outwards on the right. Its lower
    // edge overlaps the back by 1 px, so the union leaves no gap.
    QPainterPath tab = polygonPath({QPointF(box.left(), box.top() + tabHeight + 1), QPointF(box.left(), box.top() + 1),
                                    QPointF(box.left() + 1, box.top()), QPointF(box.left() + tabWidth - 2, box.top()),
                                    QPointF(box.left() + tabWidth, box.top() + tabHeight),
                                    QPointF(box.left(), box.top() + tabHeight)});
    QPainterPath body = back.united(tab);
    // the open front flap, cut out by a thin seam
    const qreal flapTop = box.top() + box.height() * 0.42;
    // The seam strip is 1.2 px high and reaches 1 px beyond both sides, so subtracting it cuts the
    // folder fully into two pieces.
    QPainterPath seam = polygonPath({QPointF(box.left() - 1, flapTop - 1.2), QPointF(box.right() + 1, flapTop - 1.2),
                                     QPointF(box.right() + 1, flapTop), QPointF(box.left() - 1, flapTop)});
    return body.subtracted(seam);
}

QPainterPath speakerSymbol(const QRectF& box)
{
    // Every coordinate, horizontal ones included, scales with the box height, so the symbol's
    // width follows its height and ignores the box width.
    const qreal h = box.height();
    const qreal top = box.top();
    const qreal left = box.left();
    QPainterPath path = polygonPath({QPointF(left, top + h * 0.34), QPointF(left + h * 0.26, top + h * 0.34),
                                     QPointF(left + h * 0.58, top + h * 0.04), QPointF(left + h * 0.58, top + h * 0.96),
                                     QPointF(left + h * 0.26, top + h * 0.66), QPointF(left, top + h * 0.66)});
    const QPointF mouth(left + h * 0.5, top + h / 2);
    for (qreal radius : {h * 0.36, h * 0.62}) {
        QPainterPath arc;
        const QRectF circle(mouth.x() - radius, mouth.y() - radius, radius * 2, radius * 2);
        // Qt measures angles counter-clockwise from three o'clock, so starting at 42° and sweeping
        // -84° draws an arc on the right-hand side, from 42° above the horizontal to 42° below it.
        arc.arcMoveTo(circle, 42);
        arc.arcTo(circle, 42, -84);
        path = path.united(stroked(arc, 1.5));
    }
    return path;
}

QPainterPath sunSymbol(const QRectF& box)
{
    const QPointF centre = box.center();
    // For a 20 px box, the reach is 10, the disc's radius is 4.2 and the rays run from 6.6 to 9.2;
    // the round caps of the 1.5-px stroke carry them out to about 9.95.
    const qreal reach = std::min(box.width(), box.height()) / 2;
    QPainterPath path;
    path.addEllipse(centre, reach * 0.42, reach * 0.42);
    for (int ray = 0; ray < 8; ++ray) {
        // Eight rays are set 45° apart, starting on the horizontal to the right.
        const qreal angle = ray * M_PI / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        QPainterPath line;
        line.moveTo(centre + direction * reach * 0.66);
        line.lineTo(centre + direction * reach * 0.92);
        path = path.united(stroked(line, 1.5));
    }
    return path;
}
