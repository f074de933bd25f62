// Ghost rectangle drawing and the edge-resize rules; roundings are done in single precision as the drag
// handling expects whole-number edges.
#include "app/canvas/TUKSelectGridFrameView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

// Strokes a path as a two-tone dashed line and works out the frame an object gets when one of its
// edges is dragged. The four resize functions keep no state: each limits the step to the allowed
// area, applies the minimum size and returns a new rectangle, leaving the stored frame to the
// caller.
void tukStrokeGhostPath(QPainter& painter, const QPainterPath& path)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Qt measures dashes in pen widths: 3 points on, 3 off with a 2-point pen is 1.5 and 1.5.
    for (int pass = 0; pass < 2; ++pass) {
        QPen pen(pass == 0 ? Qt::black : Qt::white, 2.0);
        pen.setDashPattern({1.5, 1.5});
        // The white pass starts half a period later (1.5 of 3 pen widths), so its dashes fill the
        // gaps of the black pass and the outline shows on light and dark ground.
        pen.setDashOffset(pass == 0 ? 0.0 : 1.5);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.restore();
}

void TUKSelectGridFrameView::paint(QPainter& painter) const
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), mFrame.size()));
    tukStrokeGhostPath(painter, path);
}

QRectF TUKSelectGridFrameView::frameRightResized(double d, const QRectF& f, const QRectF& in, double m)
{
    const double right = f.x() + f.width();
    const double inRight = in.x() + in.width();
    // With right at 100, inRight at 120 and d of 50 the step is cut to 20.
    const double step = right + d <= inRight ? d : inRight - right;
    const float width = std::floor(static_cast<float>(std::max(f.width() + step, m)));
    return QRectF(f.x(), f.y(), width, f.height());
}

QRectF TUKSelectGridFrameView::frameLowerResized(double d, const QRectF& f, const QRectF& in, double m)
{
    const double bottom = f.y() + f.height();
    const double inBottom = in.y() + in.height();
    const double step = bottom + d <= inBottom ? d : inBottom - bottom;
    const float height = std::floor(static_cast<float>(std::max(f.height() + step, m)));
    return QRectF(f.x(), f.y(), f.width(), height);
}

QRectF TUKSelectGridFrameView::frameLeftResized(double d, const QRectF& f, const QRectF& in, double m)
{
    const double step = f.x() + d >= in.x() ? d : in.x() - f.x();
    const double w = f.width() - step;
    double x = 0;
    double width = 0;
    // The right edge stays put when the minimum applies: x 10, width 50, step 45 and m 20 leave w
    // at 5, so x becomes 40 and width 20.
    if (w > m) {
        x = f.x() + step;
        width = w;
    } else {
        x = f.x() + f.width() - m;
        width = m;
    }
    return QRectF(std::ceil(static_cast<float>(x)), f.y(), std::floor(static_cast<float>(width)), f.height());
}

QRectF TUKSelectGridFrameView::frameUpperResized(double d, const QRectF& f, const QRectF& in, double m)
{
    const double bottom = f.y() + f.height();
    const double y = in.y() > f.y() + d ? in.y() : std::min(bottom - m, f.y() + d);
    return QRectF(f.x(), y, f.width(), bottom - y);
}
