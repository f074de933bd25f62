// Plane geometry of the canvas (y downward): alignment of a rectangle on a frame, rectangles from corners and
// the distance of a point from a segment.
#include "app/base/TukComFunc.h"

#include <algorithm>
#include <cmath>

// Plain calculations on points and rectangles, with no shared state. Each alignment method returns
// a new top-left for a rectangle: one coordinate is worked out from the frame and the other is
// taken unchanged from the given point, so a horizontal and a vertical alignment can be chained.
QPointF TukComFunc::rectAlignmentLeft(const QRectF&, const QRectF& frame, QPointF point)
{
    return {frame.x(), point.y()};
}

QPointF TukComFunc::rectAlignmentRight(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {frame.x() + frame.width() - rect.width(), point.y()};
}

QPointF TukComFunc::rectAlignmentTop(const QRectF&, const QRectF& frame, QPointF point)
{
    return {point.x(), frame.y()};
}

QPointF TukComFunc::rectAlignmentBottom(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {point.x(), frame.y() + frame.height() - rect.height()};
}

QPointF TukComFunc::rectAlignmentWidthCenter(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {(frame.width() - rect.width()) * 0.5 + frame.x(), point.y()};
}

QPointF TukComFunc::rectAlignmentHeightCenter(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {point.x(), (frame.height() - rect.height()) * 0.5 + frame.y()};
}

QRectF TukComFunc::makeRectPointToPoint(QPointF a, QPointF b)
{
    // The corners may come in either order: the absolute difference gives the size and the smaller
    // coordinates give the origin.
    const float w = std::fabs(static_cast<float>(a.x() - b.x()));
    const float h = std::fabs(static_cast<float>(a.y() - b.y()));
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), static_cast<double>(w), static_cast<double>(h)};
}

double TukComFunc::dist_line_pointA(QPointF a, QPointF b, QPointF p)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const QPointF ap = a - p;
    // Coinciding ends have no direction, and the division below would be by zero.
    if (len2 == 0.0)
        return std::hypot(ap.x(), ap.y());
    // Clamping makes an end the nearest point when the perpendicular falls outside the segment.
    // For a (0,0), b (10,0), p (13,4), t is 1.3, cut to 1, and the distance is 5.
    const double t = std::clamp(-QPointF::dotProduct(ap, d) / len2, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}
