// Ghost line: clipped to the page area so the part of a dragged line outside the label is not shown.
#include "app/canvas/TUKGridLineView.h"

#include "app/canvas/TUKSelectGridFrameView.h"

#include <QPainter>
#include <QPainterPath>

void TUKGridLineView::setLinePointStart(const QPointF& start, const QPointF& end)
{
    mStartPoint = start;
    mEndPoint = end;
    mNeedsDisplay = true;
}

void TUKGridLineView::paint(QPainter& painter) const
{
    painter.save();
    // Bounds into the holder, cut by the page area, back into the view.
    const QRectF visible = mFrame.intersected(mPageAreaBounds).translated(-mFrame.topLeft());
    painter.setClipRect(visible, Qt::IntersectClip);
    QPainterPath path(mStartPoint);
    path.lineTo(mEndPoint);
    tukStrokeGhostPath(painter, path);
    painter.restore();
}
