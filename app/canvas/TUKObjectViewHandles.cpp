// The ghost an object view shows while it is dragged, and the undoable moves the mouse and the placement commands
// end with. Lines have a ghost line of their own: their ends move, not a rectangle.
#include "app/canvas/TUKGridLineView.h"
#include "app/canvas/TUKLineObjectView.h"
#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKSelectGridFrameView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void TUKObjectView::showGridFrame(std::uint64_t dragAction)
{
    mGridView->setFrame(mFrame);
    mGridView->setCursorType(dragAction == 1 ? 1 : 0);
    mGridView->setHidden(false);
}

void TUKObjectView::hideGridFrame()
{
    mGridView->setHidden(true);
}

bool TUKObjectView::isShowGridFrame() const
{
    return !mGridView->isHidden();
}

QRectF TUKObjectView::gridLineRect() const
{
    return mGridView->frame();
}

void TUKObjectView::moveGridFrame(double dx, double dy)
{
    mGridView->setFrame(mGridView->frame().translated(dx, dy));
}

void TUKObjectView::drawGridFrame(QPainter& painter) const
{
    if (!isShowGridFrame())
        return;
    painter.save();
    if (const TUKGridLineView* line = gridLineView()) {
        painter.translate(line->frame().topLeft());
        line->paint(painter);
    } else {
        painter.translate(mGridView->frame().topLeft());
        mGridView->paint(painter);
    }
    painter.restore();
}

// A line's frame is at least one point high and wide, so a horizontal or vertical line placed on the
// diagonal of a moved frame would tilt: a move of the same size shifts its ends instead, and the undo puts the
// ends back exactly.
void TUKObjectView::placeLineInFrame(const QRectF& rect)
{
    if (rect.size() != mFrame.size()) {
        setStartPointWithFrame(rect);
    } else {
        QPointF start;
        QPointF end;
        getGlobalStartPoint(&start, &end);
        const QPointF d = rect.topLeft() - mFrame.topLeft();
        setGlobalStartPoint(start + d, end + d);
    }
    doUpdate();
}

void TUKObjectView::doMoveLineEnds(const QPointF& start, const QPointF& end, const QPointF& origin)
{
    QPointF oldStart;
    QPointF oldEnd;
    getGlobalStartPoint(&oldStart, &oldEnd);
    const QPointF oldOrigin = mOrigin;
    registerUndo([this, oldStart, oldEnd, oldOrigin] { doMoveLineEnds(oldStart, oldEnd, oldOrigin); });
    setOrigin(origin, false);
    setGlobalStartPoint(start, end);
    doUpdate();
}

void TUKObjectView::doMove(const QRectF& rect)
{
    doMove(rect, mOrigin);
}

void TUKObjectView::doMove(const QRectF& rect, const QPointF& origin)
{
    if (isLineObject()) {
        QPointF start;
        QPointF end;
        getGlobalStartPoint(&start, &end);
        const QPointF oldOrigin = mOrigin;
        registerUndo([this, start, end, oldOrigin] { doMoveLineEnds(start, end, oldOrigin); });
        setOrigin(origin, false);
        placeLineInFrame(rect);
        return;
    }
    const QRectF old = mFrame;
    const QPointF oldOrigin = mOrigin;
    registerUndo([this, old, oldOrigin] { doMove(old, oldOrigin); });
    setOrigin(origin, false);
    setFrame(rect);
}

void TUKObjectView::doChangeLine(const QPointF& start, const QPointF& end)
{
    QPointF oldStart;
    QPointF oldEnd;
    getGlobalStartPoint(&oldStart, &oldEnd);
    registerUndo([this, oldStart, oldEnd] { doChangeLine(oldStart, oldEnd); });
    setGlobalStartPoint(start, end);
    doUpdate();
}

void TUKLineObjectView::showGridFrame(std::uint64_t dragAction)
{
    TUKObjectView::showGridFrame(dragAction);
    QPointF s;
    QPointF e;
    getGlobalStartPoint(&s, &e);
    mGridLine->setCursorType(dragAction == 1 ? 1 : 0);
    if (rootGroupView() != nullptr) {
        mGridLine->setFrame(rootGroupView()->frame());
        mGridLine->setPageAreaBounds(rootGroupView()->pageAreaBounds());
    }
    mGridLine->setLinePointStart(s, e);
}

QRectF TUKLineObjectView::gridLineRect() const
{
    const QPointF s = mGridLine->startPoint();
    const QPointF e = mGridLine->endPoint();
    return {std::min(s.x(), e.x()), std::min(s.y(), e.y()), std::max(1.0, std::fabs(e.x() - s.x())),
        std::max(1.0, std::fabs(e.y() - s.y()))};
}

void TUKLineObjectView::moveGridFrame(double dx, double dy)
{
    const QPointF d(dx, dy);
    mGridLine->setLinePointStart(mGridLine->startPoint() + d, mGridLine->endPoint() + d);
}
