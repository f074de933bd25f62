// Group view: member frames are recorded once in the unrotated group at scale 1, and every turn places the
// members from those records, so turning a group several times never accumulates rounding.
#include "app/canvas/TUKGroupObjectView.h"

#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "core/label/CommonProperty.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/RootLabelObject.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Gives null for a null view as well as for any other kind of view, so callers use the result both
// as the test for a nested group and as the pointer to it.
TUKGroupObjectView* asGroup(const TUKObjectViewPtr& view)
{
    return dynamic_cast<TUKGroupObjectView*>(view.get());
}

// Size at scale 1; the minimum-size methods multiply it by the zoom, so at zoom 2 the floor is 44.
constexpr double kSmallestObjectSize = 22.0;

} // namespace

TUKGroupObjectView::TUKGroupObjectView(const QRectF& frame)
    : TUKObjectView(frame)
{
}

// Shows a core group that already exists; its members are handed over separately through group().
TUKGroupObjectView::TUKGroupObjectView(LabelObject* group)
    : TUKObjectView(group)
{
    // The stored group may already be turned. Later turns are measured from this angle, so a group
    // stored at 90 and turned to 90 gives its members no extra rotation.
    mOriginRotate = rotated();
}

// Members are shared and can outlive the group, so their plain back pointer must be cleared here.
// A member that meanwhile names another parent keeps it.
TUKGroupObjectView::~TUKGroupObjectView()
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        if (view != nullptr && view->parentGroup() == this)
            view->setParentGroup(nullptr);
}

// Makes the core group from the core objects of the views and binds this view to it. It does not
// take the views in as members; group() does that. With no usable object, no current label or a
// refused grouping, the view stays as it was.
void TUKGroupObjectView::addGroupObject(const QList<TUKObjectViewPtr>& views, double scale)
{
    std::vector<LabelObject*> objects;
    for (const TUKObjectViewPtr& view : views)
        if (view != nullptr && view->object() != nullptr)
            objects.push_back(view->object());
    if (objects.empty())
        return;
    Label* label = TukLabelDocument::currentLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr)
        return;
    LabelObject* made = nullptr;
    char noName[] = "";
    if (root->groupLabelObject(objects, &made, noName) != TUK_OK || made == nullptr)
        return;
    bindObject(made);
    setZoomScaleOnly(scale);
    // A new core group stands at its own rotation (0): the members' recorded frames refer to it, also when this
    // view once showed a stored, turned group (regrouping by undo).
    mOriginRotate = rotated();
}

// With convert, the views come in page coordinates: the group is fitted round them and each one is
// moved into group coordinates. Without it their frames are left alone and only recorded. Members,
// recorded frames and recorded rotations are matched by index, and only the two record lists are
// emptied here, so the view must hold no members beforehand.
void TUKGroupObjectView::group(const QList<TUKObjectViewPtr>& views, bool convert)
{
    // Has to come before the group's corner is read below, because every member is placed relative
    // to that corner.
    if (convert)
        resizeFrame(views);
    // No further hold on the core group: a dissolved core group gives its members up, so it can go.
    const QPointF g = frame().topLeft();
    mObjectOriginFrame.clear();
    mObjectOriginRotate.clear();
    const double zoom = zoomScale();
    for (const TUKObjectViewPtr& view : views) {
        if (view == nullptr)
            continue;
        QRectF entry = view->originalFrame();
        mObjectViews.append(view);
        view->setGrouped(true);
        view->setParentGroup(this);
        if (convert) {
            // Converted while the view still has its page origin; the next line sets that origin
            // to zero.
            const QPointF p = view->convertLocalAreaPoint(view->frame().topLeft());
            view->setOrigin(QPointF(0, 0), true);
            // A line is moved by its two end points, since a frame alone does not say which
            // diagonal the line follows.
            if (!view->isLineObject()) {
                const QRectF moved(p.x() - g.x(), p.y() - g.y(), view->frame().width(), view->frame().height());
                view->setFrame(moved);
                // Records are kept at scale 1. At zoom 2, with the group at (100, 50) and p at
                // (140, 90), a 60 x 20 member moves to (40, 40) and is recorded as (20, 20, 30,
                // 10).
                entry = QRectF(moved.x() / zoom, moved.y() / zoom, moved.width() / zoom, moved.height() / zoom);
            } else {
                QPointF start;
                QPointF end;
                view->getGlobalStartPoint(&start, &end);
                view->setGlobalStartPoint(start - g, end - g);
                const QRectF f = view->frame();
                // A level or upright line can have a frame with no height or width; its record
                // keeps at least 1 in both directions.
                entry = QRectF(f.x() / zoom, f.y() / zoom, std::max(1.0, f.width() / zoom),
                    std::max(1.0, f.height() / zoom));
            }
        }
        // Both records are appended in the same pass as the member, null views being skipped for
        // all three lists, which keeps the indexes in step.
        mObjectOriginFrame.append(convertNoneRotateFrame(entry, mOriginRotate));
        mObjectOriginRotate.append(view->rotated());
    }
    if (rootGroupView() != nullptr)
        for (const TUKObjectViewPtr& view : views)
            if (view != nullptr)
                view->setRootGroupView(rootGroupView());
}

// Reverses group(): the members go back to page coordinates and are returned to the caller, who
// then holds them. The group's own frame and core object are not touched.
QList<TUKObjectViewPtr> TUKGroupObjectView::unGroup()
{
    const QPointF g = frame().topLeft();
    const QList<TUKObjectViewPtr> members = mObjectViews;
    TUKRootGroupObjectView* root = rootGroupView();
    // Without a root view the area is an empty rectangle at (0, 0), so the members get a zero
    // origin.
    const QRectF area = root != nullptr ? root->pageAreaBounds() : QRectF();
    for (const TUKObjectViewPtr& view : members) {
        view->setGrouped(false);
        view->setParentGroup(nullptr);
        if (!view->isLineObject()) {
            view->setOrigin(area.topLeft(), false);
            // A member's frame is relative to the group, so adding the group's corner puts it back
            // on the page.
            view->setFrame(view->frame().translated(g));
        } else {
            QPointF start;
            QPointF end;
            view->getGlobalStartPoint(&start, &end);
            // Line ends move by the group's corner less the page area's corner, unlike frames,
            // which take the whole corner: with g at (100, 50) and the area at (10, 10) the ends
            // move by (90, 40).
            const QPointF shift(g.x() - area.x(), g.y() - area.y());
            view->setOrigin(area.topLeft(), false);
            view->setGlobalStartPoint(start + shift, end + shift);
        }
    }
    mObjectOriginFrame.clear();
    mObjectOriginRotate.clear();
    mObjectViews.clear();
    return members;
}

// Releases only the core object; member views and their records stay until unGroup() empties them.
void TUKGroupObjectView::removeGroupObject()
{
    releaseObject();
}

TUKObjectViewPtr TUKGroupObjectView::objectViewAtIndex(qsizetype index) const
{
    return index >= 0 && index < mObjectViews.size() ? mObjectViews.at(index) : nullptr;
}

// Compares addresses among the direct members only; a view inside a nested group gives -1.
qsizetype TUKGroupObjectView::indexAtObjectView(const TUKObjectView* view) const
{
    for (qsizetype i = 0; i < mObjectViews.size(); ++i)
        if (mObjectViews.at(i).get() == view)
            return i;
    return -1;
}

// A nested group counts as its contents, not as one more view: two texts beside a group of three
// give 5.
qsizetype TUKGroupObjectView::countObjectViewsRecursive() const
{
    qsizetype count = 0;
    for (const TUKObjectViewPtr& view : mObjectViews)
        count += asGroup(view) != nullptr ? asGroup(view)->countObjectViewsRecursive() : 1;
    return count;
}

// Flattens the tree depth first in member order. Nested group views themselves are left out, so
// the recursive searches built on this list never test them.
QList<TUKObjectViewPtr> TUKGroupObjectView::objectViewsRecursive() const
{
    QList<TUKObjectViewPtr> all;
    for (const TUKObjectViewPtr& view : mObjectViews) {
        if (TUKGroupObjectView* group = asGroup(view))
            all += group->objectViewsRecursive();
        else
            all.append(view);
    }
    return all;
}

// Asks the direct members only; a nested group answers for itself through its own
// isConnectDataBase().
bool TUKGroupObjectView::isConnectFieldID() const
{
    return std::any_of(mObjectViews.begin(), mObjectViews.end(),
        [](const TUKObjectViewPtr& view) { return view->isConnectDataBase(); });
}

bool TUKGroupObjectView::isConnectFieldIDRecursive() const
{
    const QList<TUKObjectViewPtr> all = objectViewsRecursive();
    return std::any_of(all.begin(), all.end(), [](const TUKObjectViewPtr& view) { return view->isConnectDataBase(); });
}

std::int64_t TUKGroupObjectView::countFieldID() const
{
    std::int64_t count = 0;
    for (const TUKObjectViewPtr& view : mObjectViews)
        count += view->countDataBaseFieldID();
    return count;
}

std::int64_t TUKGroupObjectView::countFieldIDRecursive() const
{
    std::int64_t count = 0;
    for (const TUKObjectViewPtr& view : objectViewsRecursive())
        count += view->countDataBaseFieldID();
    return count;
}

// Type 3 counts at once, type 1 only when it reports isBarcodeConnectDataBase().
bool TUKGroupObjectView::isFindBarcodeRecursive() const
{
    const QList<TUKObjectViewPtr> all = objectViewsRecursive();
    return std::any_of(all.begin(), all.end(), [](const TUKObjectViewPtr& view) {
        return view->objectType() == 3 || (view->objectType() == 1 && view->isBarcodeConnectDataBase());
    });
}

bool TUKGroupObjectView::isFindObjectTypeRecursive(int kind) const
{
    const QList<TUKObjectViewPtr> all = objectViewsRecursive();
    return std::any_of(all.begin(), all.end(), [kind](const TUKObjectViewPtr& view) { return view->objectType() == kind; });
}

bool TUKGroupObjectView::isFindEnableSerialObjectRecursive() const
{
    const QList<TUKObjectViewPtr> all = objectViewsRecursive();
    return std::any_of(all.begin(), all.end(), [](const TUKObjectViewPtr& view) { return view->isEnableSerial(); });
}

// Looks at direct members only and returns the first match. The pointer is not owning; the member
// list keeps the view alive.
TUKObjectView* TUKGroupObjectView::activedTextObject() const
{
    for (const TUKObjectViewPtr& view : mObjectViews)
        if (view->objectType() == 1 && view->isActivedText())
            return view.get();
    return nullptr;
}

// Views without a core object are passed over before their id is asked for. A directly held nested
// group can be found here.
TUKObjectViewPtr TUKGroupObjectView::objectViewAtID(const tagTUKObjectID& id) const
{
    for (const TUKObjectViewPtr& view : mObjectViews)
        if (view->object() != nullptr && view->objectID() == id)
            return view;
    return nullptr;
}

// Searches the flattened list, so the id of a nested group itself is not found, only ids of the
// views inside it.
TUKObjectViewPtr TUKGroupObjectView::objectViewAtIDRecursive(const tagTUKObjectID& id) const
{
    for (const TUKObjectViewPtr& view : objectViewsRecursive())
        if (view->object() != nullptr && view->objectID() == id)
            return view;
    return nullptr;
}

// The group's own scale is stored first and the base call comes last, so the base works with
// members already at the new scale.
void TUKGroupObjectView::setZoomScale(double scale)
{
    setZoomScaleOnly(scale);
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setZoomScale(scale);
    TUKObjectView::setZoomScale(scale);
}

void TUKGroupObjectView::setOrigin(const QPointF& origin, bool isAutoLayout)
{
    // Members are placed relative to the group, so only the group carries the page origin; passing
    // it on would shift them twice.
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setOrigin(QPointF(0, 0), isAutoLayout);
    TUKObjectView::setOrigin(origin, isAutoLayout);
}

void TUKGroupObjectView::setRootGroupView(TUKRootGroupObjectView* root)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setRootGroupView(root);
    TUKObjectView::setRootGroupView(root);
}

void TUKGroupObjectView::setSelectDBRecord(std::int64_t record)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setSelectDBRecord(record);
    TUKObjectView::setSelectDBRecord(record);
}

// Stops at the first member that fails and returns its code; later members and the group's own
// base update are then not run.
int TUKGroupObjectView::doUpdateToDisplay(bool display, double scale)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        if (const int code = view->doUpdateToDisplay(display, scale); code != kTukUpdateOK)
            return code;
    TUKObjectView::doUpdateToDisplay(display, scale);
    return kTukUpdateOK;
}

// With isErrorThrough every member is updated whatever the others return, and the result is the
// code of the last member, or kTukUpdateOK for an empty group.
int TUKGroupObjectView::doUpdateToDisplay(bool display, double scale, bool isErrorThrough)
{
    if (!isErrorThrough)
        return doUpdateToDisplay(display, scale);
    int last = kTukUpdateOK;
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        last = view->doUpdateToDisplay(display, scale, true);
    TUKObjectView::doUpdateToDisplay(display, scale, true);
    return last;
}

void TUKGroupObjectView::countUpSerialNumber(bool isUpdate)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        view->countUpSerialNumber(isUpdate);
        if (isUpdate)
            view->doUpdate();
    }
}

void TUKGroupObjectView::countUpSerialNumberAtCount(std::int64_t count, bool isUpdate)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        view->countUpSerialNumberAtCount(count, isUpdate);
        if (isUpdate)
            view->doUpdate();
    }
}

// All members add to the one snapshot passed in; restoreSerialNumber() hands that same snapshot to
// each of them.
void TUKGroupObjectView::backupSerialNumber(TukSerialSnapshots& snapshot)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->backupSerialNumber(snapshot);
}

void TUKGroupObjectView::restoreSerialNumber(const TukSerialSnapshots& snapshot, bool isUpdate)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        view->restoreSerialNumber(snapshot, isUpdate);
        if (isUpdate)
            view->doUpdate();
    }
}

// Resizes the group and scales its members in proportion. Going from 200 to 300 wide gives sx 1.5,
// so a member at x 40 and 60 wide lands at x 60 and is 90 wide. A root group changes only its own
// frame.
void TUKGroupObjectView::doChangeFrame(const QRectF& rect)
{
    // Taken before the base call replaces the frame; the factors need the old size. A side of zero
    // length gives factor 1 instead of a division by zero.
    const QRectF current = frame();
    const double sx = current.width() != 0 ? rect.width() / current.width() : 1.0;
    const double sy = current.height() != 0 ? rect.height() / current.height() : 1.0;
    TUKObjectView::doChangeFrame(rect);
    if (!mIsRootGroup) {
        for (qsizetype i = 0; i < mObjectViews.size(); ++i) {
            const TUKObjectViewPtr& view = mObjectViews.at(i);
            const QRectF c = view->frame();
            const QRectF s(sx * c.x(), sy * c.y(), sx * c.width(), sy * c.height());
            // Renews the scale-1 record, otherwise the next turn would put the member back at its
            // old size. It relies on the group's new frame already being set, because the
            // conversion measures from that frame's size.
            replaceObjectFrame(i, s, rotated());
            // A nested group must pass the change on to its own members, and a line has to move
            // its end points; other views just take the frame.
            if (asGroup(view) != nullptr)
                view->doChangeFrame(s);
            else if (view->isLineObject())
                view->setStartPointWithFrame(s);
            else
                view->setFrame(s);
        }
    }
    doUpdate();
}

// Places every member from its unturned record, not from its present frame. degrees is the group's
// new absolute rotation, not a step added to the current one.
void TUKGroupObjectView::doRotate(int degrees)
{
    TUKObjectView::doRotate(degrees);
    const double z = zoomScale();
    const double gw = originalFrame().width();
    const double gh = originalFrame().height();
    for (qsizetype i = 0; i < mObjectViews.size() && i < mObjectOriginFrame.size(); ++i) {
        const TUKObjectViewPtr& view = mObjectViews.at(i);
        const QRectF o = mObjectOriginFrame.at(i);
        const double x = z * o.x();
        const double y = z * o.y();
        const double w = z * o.width();
        const double h = z * o.height();
        // The member's recorded rotation plus the group's turn since recording; adding 360 keeps
        // the difference from going negative. A member recorded at 90 in a group stored at 90 and
        // now turned to 270 gets 90 + 180 = 270.
        const int r = std::abs(mObjectOriginRotate.at(i) + ((degrees + 360 - mOriginRotate) % 360)) % 360;
        // Lines are left out here; they receive the angle together with their frame in
        // doRotateFrame() below.
        if (asGroup(view) != nullptr)
            view->setRotated(r);
        else if (!view->isLineObject())
            view->setRotatedPropatyOnly(r);
        // Width and height swap by the member's own final angle, not by the group's, since a
        // member may have been turned before it was grouped.
        QSizeF size = view->originalFrame().size();
        if (r == 90 || r == 270)
            size.transpose();
        QPointF at;
        // At zoom 1, a 60 x 30 member at (20, 10) in a 200 x 100 group goes to (10, 120) at 90, to
        // (120, 60) at 180 and to (60, 20) at 270. Other angles leave it at its recorded place.
        switch (degrees) {
        case 90:
            at = QPointF(y, gw - (x + w));
            break;
        case 180:
            at = QPointF(gw - (x + w), gh - (y + h));
            break;
        case 270:
            at = QPointF(gh - (y + h), x);
            break;
        default:
            at = QPointF(x, y);
            break;
        }
        const QRectF placed(at, size);
        if (view->isLineObject())
            view->doRotateFrame(r, placed);
        else
            view->setFrame(placed);
    }
}

// Takes a frame as it stands in the turned, zoomed group and stores it unturned at scale 1. An
// index without a record is ignored, and a zoom of 0 is treated as 1 to avoid dividing by it.
void TUKGroupObjectView::replaceObjectFrame(qsizetype index, const QRectF& rect, int groupRotate)
{
    if (index < 0 || index >= mObjectOriginFrame.size())
        return;
    const QRectF unturned = convertNoneRotateFrame(rect, groupRotate);
    const double z = zoomScale() != 0 ? zoomScale() : 1.0;
    mObjectOriginFrame[index] = QRectF(unturned.x() / z, unturned.y() / z, unturned.width() / z, unturned.height() / z);
}

// Inverse of the placement in doRotate(): in a turned group now 100 x 200, the frame (10, 120, 30,
// 60) at 90 gives back (20, 10, 60, 30). It measures from the group's current frame, so that must
// already have its turned size.
QRectF TUKGroupObjectView::convertNoneRotateFrame(const QRectF& r, int rotated) const
{
    const QRectF b(QPointF(0, 0), frame().size());
    switch (rotated) {
    case 90:
        return QRectF(b.y() + b.height() - (r.y() + r.height()), r.x(), r.height(), r.width());
    case 180:
        return QRectF(b.x() + b.width() - (r.x() + r.width()), b.y() + b.height() - (r.y() + r.height()), r.width(),
            r.height());
    case 270:
        return QRectF(r.y(), b.x() + b.width() - (r.x() + r.width()), r.height(), r.width());
    default:
        return r;
    }
}

// Fits the group round the views, line thickness included, with each view's page origin taken off.
void TUKGroupObjectView::resizeFrame(const QList<TUKObjectViewPtr>& views)
{
    QRectF united;
    bool first = true;
    for (const TUKObjectViewPtr& view : views) {
        if (view == nullptr)
            continue;
        const QRectF r = view->frameWithLineWide().translated(-view->origin());
        // QRectF::united skips empty rectangles; a flat line still counts.
        if (first) {
            // Starting from the first view, not from an empty rectangle, keeps the point (0, 0)
            // from being drawn into the result.
            united = r;
            first = false;
        } else {
            const double left = std::min(united.left(), r.left());
            const double top = std::min(united.top(), r.top());
            const double right = std::max(united.right(), r.right());
            const double bottom = std::max(united.bottom(), r.bottom());
            united = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
    }
    setFrame(united);
}

// Finds the smallest member width and the smallest height separately, so they may come from
// different members: 60 x 30 and 40 x 50 give 40 and 30. Lines set no limit; a group with nothing
// else reports 0 for both.
void TUKGroupObjectView::minimumFrameWidth(double* minW, double* minH) const
{
    const double m = kSmallestObjectSize * zoomScale();
    double w = 0;
    double h = 0;
    bool any = false;
    for (const TUKObjectViewPtr& view : mObjectViews) {
        if (view->isLineObject())
            continue;
        double cw = 0;
        double ch = 0;
        if (TUKGroupObjectView* group = asGroup(view)) {
            group->minimumFrameWidth(&cw, &ch);
            // A nested group of lines alone reports 0, which means no limit and must not win as
            // the smallest size.
            if (cw == 0 || ch == 0)
                continue;
        } else {
            // A member already below the floor counts as being at the floor.
            cw = std::max(view->frame().width(), m);
            ch = std::max(view->frame().height(), m);
        }
        // The first size is taken as it is; comparing it with the starting 0 would always leave 0.
        w = any ? std::min(w, cw) : cw;
        h = any ? std::min(h, ch) : ch;
        any = true;
    }
    if (minW != nullptr)
        *minW = w;
    if (minH != nullptr)
        *minH = h;
}

// The smallest factor by which the group may shrink before its smallest member falls under the
// floor: at zoom 1 a narrowest member of 40 gives 22 / 40 = 0.55. A rate of 0 means no limit.
void TUKGroupObjectView::minimumFrameRateW(double* rateW, double* rateH) const
{
    double w = 0;
    double h = 0;
    minimumFrameWidth(&w, &h);
    const double m = kSmallestObjectSize * zoomScale();
    if (rateW != nullptr)
        *rateW = w != 0 ? m / w : 0;
    if (rateH != nullptr)
        *rateH = h != 0 ? m / h : 0;
}

// Enlarges a proposed frame p to the allowed minimum while the corner that did not move stays
// fixed. With rate 0.55 a group 200 wide cannot go below 110.
QRectF TUKGroupObjectView::adjustMinimumFrame(const QRectF& p) const
{
    const QRectF c = frame();
    if (c.width() == 0 || c.height() == 0)
        return p;
    double rateW = 0;
    double rateH = 0;
    minimumFrameRateW(&rateW, &rateH);
    const double w = std::max(rateW, p.width() / c.width()) * c.width();
    const double h = std::max(rateH, p.height() / c.height()) * c.height();
    // Edges less than 1 unit apart count as unmoved, which absorbs rounding in the proposed frame.
    auto same = [](double a, double b) { return std::fabs(static_cast<float>(a) - static_cast<float>(b)) < 1.0f; };
    const bool left = same(p.x(), c.x());
    const bool top = same(p.y(), c.y());
    const bool right = same(p.x() + p.width(), c.x() + c.width());
    const bool bottom = same(p.y() + p.height(), c.y() + c.height());
    if (left && top)
        return QRectF(p.x(), p.y(), w, h);
    if (left && bottom)
        return QRectF(p.x(), c.y() + c.height() - h, w, h);
    // The left edge is worked out from the fixed right one: with the group at x 100 and 200 wide,
    // a proposed width of 80 raised to 110 starts at 300 - 110 = 190.
    if (right && top)
        return QRectF(c.x() + c.width() - w, p.y(), w, h);
    if (right && bottom)
        return QRectF(c.x() + c.width() - w, c.y() + c.height() - h, w, h);
    // No corner stayed in place, so there is nothing to anchor to and p is returned without the
    // minimum applied.
    return p;
}

// Rounds up to the next whole dot, so the point moves right and down, never back: at 2 dots per
// point 10.2 becomes 21 dots, or 10.5. A resolution of 0 or less leaves the point alone.
QPointF tukSnapToDevicePixel(const QPointF& point, double dotsPerPoint)
{
    if (dotsPerPoint <= 0)
        return point;
    const auto s = static_cast<float>(dotsPerPoint);
    return {std::ceil(static_cast<float>(point.x()) * s) / s, std::ceil(static_cast<float>(point.y()) * s) / s};
}

// Expects the painter in the group's coordinates and moves it to each member's corner, so a member
// draws from its own (0, 0). Members are painted in list order, later ones over earlier ones.
void TUKGroupObjectView::paint(QPainter& painter, TukDrawTarget target)
{
    TUKRootGroupObjectView* root = rootGroupView();
    // Thumbnails are drawn at scale 1, print output at the printer's dots per point.
    const double dotsPerPoint = target == TukDrawTarget::Thumbnail ? 1.0
        : root != nullptr                                           ? root->printerResolution() / 72.0
                                                                    : 1.0;
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        if (view == nullptr)
            continue;
        painter.save();
        QPointF at = view->frame().topLeft();
        const int kind = view->objectType();
        // Pictures and frames are moved to whole dots only away from the screen; other kinds keep
        // their exact position.
        if (target != TukDrawTarget::Screen && (kind == OBJECTTYPE_PICTURE || kind == OBJECTTYPE_FRAME))
            at = tukSnapToDevicePixel(at, dotsPerPoint);
        painter.translate(at);
        view->paint(painter, target);
        painter.restore();
    }
}

QString TUKGroupObjectView::description() const
{
    QString text = TUKObjectView::description();
    for (const TUKObjectViewPtr& view : mObjectViews)
        text += view->description();
    return text;
}
