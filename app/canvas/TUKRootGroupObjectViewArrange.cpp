// Placement commands of the root group view: position in the page area, alignment of several views, and the
// pull-back that keeps a strip of every view inside the page area.
#include "app/canvas/TUKRootGroupObjectView.h"

#include "core/base/ObjectType.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A non-empty common area (touching edges do not count).
bool overlaps(const QRectF& a, const QRectF& b)
{
    // The shared span on each axis runs from the larger start to the smaller end. For spans 0 to
    // 10 and 8 to 20 that is 8 to 10; if the two ends meet or cross, the strict comparison at the
    // end answers false.
    const double left = std::max(a.x(), b.x());
    const double right = std::min(a.x() + a.width(), b.x() + b.width());
    const double top = std::max(a.y(), b.y());
    const double bottom = std::min(a.y() + a.height(), b.y() + b.height());
    return right > left && bottom > top;
}

} // namespace

void TUKRootGroupObjectView::moveAtPosition(std::int64_t code)
{
    // Exactly one view must be selected; with none or several the command does nothing and opens
    // no undo group.
    const QList<TUKObjectViewPtr> selected = selectedObjectViews();
    if (selected.size() != 1)
        return;
    const TUKObjectViewPtr& view = selected.first();
    const QRectF a = mPageAreaBounds;
    QRectF f = view->frame();
    switch (code) {
    case 0:
        f.moveTop(a.y());
        break;
    case 1:
        // Half the area's height less half the view's, measured from the area's own top: with a
        // top of 100, a height of 400 and a view 50 high, 200 - 25 + 100 gives 275.
        f.moveTop(a.height() * 0.5 - 0.5 * f.height() + a.y());
        break;
    case 2:
        f.moveTop(a.y() + a.height() - f.height());
        break;
    case 3:
        f.moveLeft(a.x());
        break;
    case 4:
        f.moveLeft(a.width() * 0.5 - 0.5 * f.width() + a.x());
        break;
    case 5:
        f.moveLeft(a.width() + a.x() - f.width());
        break;
    default:
        break;
    }
    TukUndoGroup step(undoManager());
    view->doMove(f);
}

void TUKRootGroupObjectView::moveAtAlignment(std::int64_t code)
{
    const QList<TUKObjectViewPtr> selected = selectedObjectViews();
    if (selected.size() < 2)
        return;
    // Starting from the opposite extremes lets the first view set all four sides. The maxima need
    // lowest(), because min() of a double is the smallest positive value.
    double top = std::numeric_limits<double>::max();
    double left = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    double right = std::numeric_limits<double>::lowest();
    // The common box is finished before anything moves, so every view is lined up on the same
    // edges. Views at y 10 (height 20) and y 50 (height 30) give a bottom of 80, and code 2 puts
    // their tops at 60 and 50.
    for (const TUKObjectViewPtr& view : selected) {
        const QRectF f = view->frame();
        top = std::min(top, f.y());
        left = std::min(left, f.x());
        bottom = std::max(bottom, f.y() + f.height());
        right = std::max(right, f.x() + f.width());
    }
    // Several views moved by one command are one undo step.
    TukUndoGroup step(undoManager());
    for (const TUKObjectViewPtr& view : selected) {
        QRectF f = view->frame();
        switch (code) {
        case 0:
            f.moveTop(top);
            break;
        case 2:
            f.moveTop(bottom - f.height());
            break;
        case 3:
            f.moveLeft(left);
            break;
        case 5:
            f.moveLeft(right - f.width());
            break;
        default:
            break;
        }
        view->doMove(f);
    }
}

void TUKRootGroupObjectView::checkAndMoveOverAreaObjects()
{
    const double z = zoomScale();
    const QRectF a = mPageAreaBounds;
    // At zoom 2 an area of 400 x 300 at the origin gives an inset of 360 x 260 at (20, 20). A view
    // pulled back until it touches the inset therefore reaches 20 into the page.
    const QRectF inset(a.x() + 10 * z, a.y() + 10 * z, a.width() - 20 * z, a.height() - 20 * z);
    TukUndoGroup step(undoManager());
    // Indexed: a moved view never changes the list, but the copy keeps the walk independent of it.
    const QList<TUKObjectViewPtr> views = mObjectViews;
    for (const TUKObjectViewPtr& view : views) {
        const QRectF f = view->frame();
        if (overlaps(f, inset))
            continue;
        QRectF r;
        const int flags = checkAndMoveOverArea(f, inset, z, &r);
        // A view that only touches the inset does not overlap it, yet lies beyond no side either,
        // so it stays where it is.
        if (flags == 0)
            continue;
        // Beyond both the bottom and the right, every view gets the same top-left, the inset's far
        // corner, whatever its size. Stepping up and left keeps them from stacking: at zoom 2, if
        // one already sits at (380, 280), the next goes to (360, 260).
        if (flags == (kTukOverBelow | kTukOverRight))
            r.moveTopLeft(pointSolveOverlap(r.topLeft(), -10 * z, -10 * z));
        view->doMove(r, origin());
    }
}

void TUKRootGroupObjectView::fitTextsInPageArea()
{
    const QRectF a = mPageAreaBounds;
    if (a.isEmpty())
        return;
    // Half a point of slack: a text made to fill the area sits on its edges within rounding.
    const QRectF slack = a.adjusted(-0.5, -0.5, 0.5, 0.5);
    TukUndoGroup step(undoManager());
    const QList<TUKObjectViewPtr> views = mObjectViews;
    for (const TUKObjectViewPtr& view : views) {
        const QRectF f = view->frame();
        // A half turn passes this test like no turn at all, since both leave the remainder 0.
        if (view->objectType() != OBJECTTYPE_TEXT || view->rotated() % 180 != 0 || slack.contains(f))
            continue;
        // Size is cut before position, which keeps the upper limit of each clamp from falling
        // below its lower one. In an area from 0 to 300, a text at 250 and 100 wide moves to 200;
        // one 400 wide becomes 300 wide at 0.
        const double w = std::min(f.width(), a.width());
        const double h = std::min(f.height(), a.height());
        const double x = std::clamp(f.x(), a.x(), a.x() + a.width() - w);
        const double y = std::clamp(f.y(), a.y(), a.y() + a.height() - h);
        view->doMove(QRectF(x, y, w, h), origin());
    }
}

// The axes are tested separately, so a corner sets two flags. For an area of 360 x 260 at (20,
// 20), a 40 x 30 rectangle at (500, -90) gives 1 + 8 = 9 and moves to (380, -10), touching the
// area without overlapping it.
int TUKRootGroupObjectView::checkAndMoveOverArea(const QRectF& r, const QRectF& a, double, QRectF* move)
{
    int flags = 0;
    double y = r.y();
    if (a.y() > r.y() + r.height()) {
        flags |= kTukOverAbove;
        y = a.y() - r.height();
    } else if (r.y() > a.y() + a.height()) {
        flags |= kTukOverBelow;
        y = a.y() + a.height();
    }
    double x = r.x();
    if (a.x() > r.x() + r.width()) {
        flags |= kTukOverLeft;
        x = a.x() - r.width();
    } else if (r.x() > a.x() + a.width()) {
        flags |= kTukOverRight;
        x = a.x() + a.width();
    }
    if (move != nullptr)
        *move = QRectF(x, y, r.width(), r.height());
    return flags;
}

QPointF TUKRootGroupObjectView::pointSolveOverlap(QPointF p, double dx, double dy) const
{
    const QRectF a = mPageAreaBounds;
    // One pass from back to front: after a shift, the new point is compared with the views that
    // follow in the list.
    for (const TUKObjectViewPtr& view : mObjectViews) {
        const QPointF o = view->frame().topLeft();
        if (TUKObjectView::samePlace(o.x(), p.x()) && TUKObjectView::samePlace(o.y(), p.y()))
            p = QPointF(std::max(a.x(), p.x() + dx), std::max(a.y(), p.y() + dy));
    }
    return p;
}
