// Root group view: every change of the label's object list goes through updataObjectViewArray, which records
// the previous list; views taken out stay in the stash list (and so do their core objects) for redo.
#include "app/canvas/TUKRootGroupObjectView.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TukPainterState.h"
#include "core/label/RootLabelObject.h"

#include <QPainter>
#include <QPen>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

// Keeps the top-level views in one list, back-most first, and the core root's objects in the same
// order. List edits build a new list and hand it to updataObjectViewArray, which records the undo,
// moves views to and from the stash and ends in reOrderAllObjectViews. Grouping and ungrouping
// call reOrderAllObjectViews directly and register each other as undo. The selection is not stored
// here but gathered from the views in list order. Drawing walks the same list, so later views
// cover earlier ones.
TUKRootGroupObjectView::TUKRootGroupObjectView(LabelObject* root)
    : TUKGroupObjectView(root)
{
    mIsRootGroup = true;
    // A plain group handed to the factory is shown but has no top-level list to keep.
    if (object() != nullptr && object()->getType() == OBJECTTYPE_ROOT)
        mRootObject = static_cast<RootLabelObject*>(object());
    // The root is its own root group, so code that asks a view for its root need not treat this
    // one differently.
    TUKObjectView::setRootGroupView(this);
}

TUKRootGroupObjectView::~TUKRootGroupObjectView()
{
    // The recorded list changes hold views; they go before the views do.
    if (mUndoManager != nullptr)
        mUndoManager->removeAllActionsWithTarget(this);
}

void TUKRootGroupObjectView::setFrame(const QRectF& rect)
{
    setFrameOnly(rect);
    setOriginalFrame(rect);
}

void TUKRootGroupObjectView::setZoomScale(double scale)
{
    setZoomScaleOnly(scale);
    // Views waiting in the stash are not reached, only those now in the list.
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setZoomScale(scale);
}

void TUKRootGroupObjectView::setPageAreaBounds(const QRectF& area, bool isAutoLayout)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setOrigin(area.topLeft(), isAutoLayout);
    // The area is kept because views that arrive by grouping or ungrouping take their origin from
    // it, and drawContext takes the page size.
    mPageAreaBounds = area;
    TUKObjectView::setOrigin(area.topLeft(), false);
}

void TUKRootGroupObjectView::setCreateMode(bool on, std::int64_t objectType, std::int64_t objectKind)
{
    mIsCreateMode = on;
    mCreateObjectType = objectType;
    mCreateObjectKind = objectKind;
}

void TUKRootGroupObjectView::updataObjectViewArray(const QList<TUKObjectViewPtr>& views, bool needUndo)
{
    if (needUndo) {
        const QList<TUKObjectViewPtr> previous = mObjectViews;
        // Undoing calls this method again with recording on, so the undo records its own reverse,
        // which is the redo. The copied list also keeps its views alive for as long as the action
        // exists.
        registerUndo([this, previous] { updataObjectViewArray(previous, true); });
    }
    // Sets, so a change of many views (an open, a delete of everything, its undo) stays linear.
    QSet<const TUKObjectView*> before;
    // Example: going from A, B, C to A, C finds B in before but not in after, so B goes to the
    // stash and its object leaves the core list. The undo passes A, B, C, finds B in the stash and
    // brings both back.
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        before.insert(view.get());
    QSet<const TUKObjectView*> after;
    for (const TUKObjectViewPtr& view : views)
        after.insert(view.get());
    QSet<const TUKObjectView*> stashed;
    for (const TUKObjectViewPtr& view : std::as_const(mStashList))
        stashed.insert(view.get());

    TUKUndoManager* manager = undoManager();
    // The core is told 0 while an undo or redo is running and 1 for a direct edit.
    const unsigned char count = manager != nullptr && manager->isUndoingOrRedoing() ? 0 : 1;
    QSet<const TUKObjectView*> cameBack;
    TUKObjectView* lastBack = nullptr;
    for (const TUKObjectViewPtr& view : views) {
        // A brand-new view is passed over, so its object must already be in the core list when the
        // caller gets here. The last test stops a view listed twice from being added to the core
        // twice.
        if (before.contains(view.get()) || !stashed.contains(view.get()) || cameBack.contains(view.get()))
            continue; // already shown, or a new view whose object the caller has put into the core list
        cameBack.insert(view.get());
        // A view comes back unselected, whatever its state was when it was taken out.
        view->setViewSelected(false);
        if (mRootObject != nullptr)
            mRootObject->addLabelObject(view->object(), count);
        lastBack = view.get();
    }
    if (!cameBack.isEmpty()) {
        // Removed from the stash only after the loop, in one pass for all returning views.
        mStashList.removeIf([&](const TUKObjectViewPtr& view) { return cameBack.contains(view.get()); });
        stashed.subtract(cameBack);
    }
    TUKObjectView* lastOut = nullptr;
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        // Views that stay are skipped, and so are those already stashed, which keeps a view from
        // entering the stash twice.
        if (after.contains(view.get()) || stashed.contains(view.get()))
            continue;
        stashed.insert(view.get());
        mStashList.append(view);
        // The core object leaves the list by its ID, while the view stays in the stash and can
        // hand the object back later.
        if (mRootObject != nullptr && view->object() != nullptr)
            mRootObject->removeLabelObject(view->objectID());
        lastOut = view.get();
    }
    // The delegate hears once per change, so the panes are rebuilt once however many views moved.
    if (mDelegate != nullptr && lastBack != nullptr)
        mDelegate->rootGroupObjectDidAddObjectView(lastBack);
    // mObjectViews still holds the old list during both calls; the new one is set in the last
    // step. Brand-new views are not announced here.
    if (mDelegate != nullptr && lastOut != nullptr)
        mDelegate->rootGroupObjectDidRemoveObjectView(lastOut);
    reOrderAllObjectViews(views);
}

void TUKRootGroupObjectView::addObjectView(const TUKObjectViewPtr& view, bool needUndo)
{
    addObjectViews({view}, needUndo);
}

void TUKRootGroupObjectView::addObjectViews(const QList<TUKObjectViewPtr>& views, bool needUndo)
{
    // New views go to the end of the list, which is the front of the drawing.
    updataObjectViewArray(mObjectViews + views, needUndo);
}

void TUKRootGroupObjectView::removeObjectView(const TUKObjectViewPtr& view, bool needUndo)
{
    QList<TUKObjectViewPtr> list = mObjectViews;
    list.removeAll(view);
    updataObjectViewArray(list, needUndo);
}

void TUKRootGroupObjectView::insertObjectView(const TUKObjectViewPtr& view, std::int64_t index, bool needUndo)
{
    QList<TUKObjectViewPtr> list = mObjectViews;
    // An index out of range is pulled in: with three views, -5 inserts at 0 and 99 at 3.
    list.insert(std::clamp<qsizetype>(static_cast<qsizetype>(index), 0, list.size()), view);
    updataObjectViewArray(list, needUndo);
}

void TUKRootGroupObjectView::reOrderAllObjectViews(const QList<TUKObjectViewPtr>& views)
{
    // Must come before the list is cleared, since it looks for the open editor among the views
    // still in it.
    deActivateTextObject();
    // The list is emptied before views is read, so a caller must pass a list of its own and not
    // mObjectViews itself.
    mObjectViews.clear();
    std::vector<LabelObject*>* core = mRootObject != nullptr ? mRootObject->getObjectsRef() : nullptr;
    bool coreInStep = core != nullptr;
    for (qsizetype i = 0; i < views.size(); ++i) {
        const TUKObjectViewPtr& view = views.at(i);
        // A core list shorter than the views is a broken invariant: the views stay, the core is left alone.
        if (coreInStep && (static_cast<std::size_t>(i) >= core->size() || (*core)[static_cast<std::size_t>(i)] == nullptr))
            coreInStep = false;
        // Works from the back, so the places below i are already settled. With views C, A, B and
        // core A, B, C, the first round moves C to place 0, and the other two then match without a
        // move.
        if (coreInStep && view->object() != nullptr && (*core)[static_cast<std::size_t>(i)]->getObjectID() != view->objectID())
            mRootObject->changeLabelObjectOrder(view->objectID(), static_cast<short>(i));
        mObjectViews.append(view);
        // Views in this list are top-level, so a member that has just left a group loses its link
        // to that group here.
        view->setParentGroup(nullptr);
        view->setRootGroupView(this);
    }
    postUpdateObjectPaneList();
}

// Works the other way round from reOrderAllObjectViews: the core's order is taken as given and the
// view list is rebuilt from it. An object without a view is passed over, and a null entry abandons
// the whole update.
void TUKRootGroupObjectView::updateOrderAllObjectView()
{
    if (mRootObject == nullptr)
        return;
    QList<TUKObjectViewPtr> list;
    for (LabelObject* object : *mRootObject->getObjectsRef()) {
        if (object == nullptr)
            return;
        if (TUKObjectViewPtr view = objectViewAtID(object->getObjectID()))
            list.append(view);
    }
    updataObjectViewArray(list, true);
}

void TUKRootGroupObjectView::orderSelectedObjectView(std::int64_t code, bool needUndo)
{
    const QList<TUKObjectViewPtr> selected = selectedObjectViews();
    // With everything selected there is nothing to move past, so no undo step is recorded. An
    // empty label ends here too.
    if (selected.size() == mObjectViews.size())
        return;
    QList<TUKObjectViewPtr> list = mObjectViews;
    switch (code) {
    case kTukOrderForward:
        // Indexes are those before the command, so a view can pass a selected neighbour.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            // Going from the front-most selected view backwards lets neighbours move together: A
            // and B selected in A, B, C, D give C, A, B, D. With B and C selected in A, B, C, C is
            // at the end and stays, and B then passes it.
            const qsizetype k = mObjectViews.indexOf(*it);
            if (k >= 0 && k < list.size() - 1)
                list.swapItemsAt(k, k + 1);
        }
        break;
    case kTukOrderBackward:
        for (const TUKObjectViewPtr& view : selected) {
            const qsizetype k = mObjectViews.indexOf(view);
            // The mirror of the forward case, taken from the back-most view on; a view at index 0
            // has nowhere to go.
            if (k > 0)
                list.swapItemsAt(k - 1, k);
        }
        break;
    case kTukOrderFront:
        for (const TUKObjectViewPtr& view : selected)
            list.removeAll(view);
        // The moved views keep their order among themselves: A and C taken from A, B, C, D give B,
        // D, A, C.
        list.append(selected);
        break;
    case kTukOrderBack:
        for (const TUKObjectViewPtr& view : selected)
            list.removeAll(view);
        // Inserting at a rising index keeps their order at the back as well: B and D taken from A,
        // B, C, D give B, D, A, C.
        for (qsizetype i = 0; i < selected.size(); ++i)
            list.insert(i, selected.at(i));
        break;
    default:
        break;
    }
    updataObjectViewArray(list, needUndo);
}

QList<TUKObjectViewPtr> TUKRootGroupObjectView::selectedObjectViews() const
{
    QList<TUKObjectViewPtr> selected;
    // The result runs from back to front, not in the order of clicking. The menu's layer rules and
    // the ordering commands depend on that.
    for (const TUKObjectViewPtr& view : mObjectViews)
        if (view->viewSelected())
            selected.append(view);
    return selected;
}

void TUKRootGroupObjectView::allObjectViewsSelect()
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setViewSelected(true);
}

void TUKRootGroupObjectView::allObjectViewsDeSelect()
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        view->setViewSelected(false);
}

void TUKRootGroupObjectView::allObjectViewsResetSelect()
{
    // With a text editor open this closes the editor and does not go through the views to deselect
    // them.
    if (activedTextObject() != nullptr)
        deActivateTextObject();
    else
        allObjectViewsDeSelect();
}

void TUKRootGroupObjectView::deActivateTextObject()
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        if (view->objectType() == 1 && view->isActivedText())
            view->hideText();
}

void TUKRootGroupObjectView::selectObjectViewInRect(const QRectF& rect)
{
    // Only a view lying wholly inside the rectangle is taken, and views selected before stay
    // selected.
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews))
        if (rect.contains(view->frame()))
            view->setViewSelected(true);
}

void TUKRootGroupObjectView::postUpdateObjectPaneList()
{
    const QList<TUKObjectViewPtr> selected = selectedObjectViews();
    QVariantMap info;
    // Of several selected views the front-most is named. With none selected the notification still
    // goes out, with an empty map.
    if (!selected.isEmpty())
        info.insert(QString::fromLatin1(TukNoteKey::objectID), objectIDToData(selected.last()->objectID()));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxUpdateSideViewNotification),
        QVariant(), info);
}

void TUKRootGroupObjectView::addDBFieldID(std::int64_t fieldID, std::int64_t record)
{
    for (const TUKObjectViewPtr& view : selectedObjectViews())
        view->addDBField(fieldID, record);
}

void TUKRootGroupObjectView::grouppedObjectViews(const QList<TUKObjectViewPtr>& members)
{
    auto group = std::make_shared<TUKGroupObjectView>(QRectF());
    // The list is passed by value, so doGroupped can take members out of it without touching
    // mObjectViews.
    doGroupped(group, members, mObjectViews);
}

void TUKRootGroupObjectView::doGroupped(const std::shared_ptr<TUKGroupObjectView>& group,
    const QList<TUKObjectViewPtr>& members, QList<TUKObjectViewPtr> list)
{
    // The group takes the place of the back-most member.
    qsizetype at = 0;
    if (!list.isEmpty()) {
        at = list.size();
        // Members are taken out while the lowest place found is kept. With A, B, C, D and members
        // B and D, at becomes 1, A and C remain, and the group goes in between them. Members not
        // in the list are skipped here.
        for (const TUKObjectViewPtr& member : members) {
            const qsizetype k = list.indexOf(member);
            if (k < 0)
                continue;
            at = std::min(at, k);
            list.removeAt(k);
        }
        at = std::min(at, list.size());
    }
    group->addGroupObject(members, zoomScale());
    // This has to be tested before anything is committed: up to here only the local copy of the
    // list has changed.
    if (group->object() == nullptr) {
        return; // the core refused: nothing changed
    }
    group->setRootGroupView(this);
    group->group(members, true);
    group->setOrigin(mPageAreaBounds.topLeft(), true);
    group->setViewSelected(true);
    list.insert(at, group);
    // Goes past updataObjectViewArray on purpose of effect: the members now belong to the group,
    // so they must neither enter the stash nor be removed from the core as deleted objects.
    reOrderAllObjectViews(list);
    // The action holds the group by shared pointer, so the same group view is used again for undo
    // and redo.
    registerUndo([this, group] { doUnGroupped(group); });
}

void TUKRootGroupObjectView::doUnGroupped(const std::shared_ptr<TUKGroupObjectView>& group)
{
    if (group == nullptr || group->object() == nullptr || mRootObject == nullptr)
        return;
    const short i = mRootObject->getChildLabelObjectIndex(group->object());
    // A group that is no longer a direct child of the core root is left untouched.
    if (i < 0)
        return;
    QList<TUKObjectViewPtr> list = mObjectViews;
    allObjectViewsResetSelect();
    const QList<TUKObjectViewPtr> members = group->unGroup();
    for (const TUKObjectViewPtr& view : members) {
        view->setOrigin(mPageAreaBounds.topLeft(), true);
        view->setViewSelected(true);
    }
    group->setOrigin(QPointF(0, 0), false);
    // The place comes from the core list, which is kept in step with the views. In A, G, C the
    // group is at 1, so members B and D give A, B, D, G, C, and removing G leaves A, B, D, C.
    for (qsizetype k = 0; k < members.size(); ++k)
        list.insert(i + k, members.at(k));
    // The core must dissolve the group before the reordering, which compares the core's top-level
    // objects with the views place by place and expects the members among them.
    mRootObject->cancelGroupLabelObject(group->object());
    list.removeAll(group);
    reOrderAllObjectViews(list);
    // The core group has given its members to the root; the view's hold is the last one.
    group->removeGroupObject();
    checkAndMoveOverAreaObjects();
    // Taken after the views may have been moved back into the area, so a redo groups from the list
    // as it stands at the end of this step.
    const QList<TUKObjectViewPtr> current = mObjectViews;
    registerUndo([this, group, members, current] { doGroupped(group, members, current); });
}

void TUKRootGroupObjectView::setRotate(std::int64_t degrees)
{
    // The turn and the pull-back it may need are one step.
    TukUndoGroup step(undoManager());
    for (const TUKObjectViewPtr& view : selectedObjectViews())
        view->setRotated(static_cast<int>(degrees));
    // Turning can push an object out of the area, so the check runs once after all selected views
    // have been turned.
    checkAndMoveOverAreaObjects();
}

void TUKRootGroupObjectView::postEdit(int code)
{
    QVariantMap info;
    info.insert(QString::fromLatin1(TukNoteKey::edit), code);
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectEditNotification), QVariant(),
        info);
}

void TUKRootGroupObjectView::cut()
{
    // Nothing is posted while a text is being edited or when nothing is selected.
    if (activedTextObject() == nullptr && countSelectedObjectViews() > 0)
        postEdit(3);
}

void TUKRootGroupObjectView::copy()
{
    if (activedTextObject() == nullptr && countSelectedObjectViews() > 0)
        postEdit(4);
}

void TUKRootGroupObjectView::paste()
{
    // Unlike cut and copy, this needs no selection.
    if (activedTextObject() == nullptr)
        postEdit(5);
}

void TUKRootGroupObjectView::selectAll()
{
    if (activedTextObject() == nullptr)
        postEdit(6);
}

void TUKRootGroupObjectView::keyUp(int key, const QString& text)
{
    // While a text is being edited, a delete key belongs to the text and must not remove the
    // object.
    if (activedTextObject() != nullptr)
        return;
    // The key is recognised by its code or by the first character of its text. The empty test
    // comes first because an empty text has no first character.
    const bool deleteKey = key == Qt::Key_Delete || key == Qt::Key_Backspace
        || (!text.isEmpty() && (text.at(0) == QChar(0xF728) || text.at(0) == QChar(0x7F)));
    if (deleteKey && mDelegate != nullptr)
        mDelegate->groupObjectDidKeyDownDelete();
}

void TUKRootGroupObjectView::drawCanvas(QPainter& painter)
{
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        painter.save();
        painter.translate(view->frame().topLeft());
        view->drawRect(painter);
        painter.restore();
    }
    // The outlines come after all views, so an object in front cannot hide the outline of one
    // behind it.
    drawRect(painter);
}

void TUKRootGroupObjectView::drawRect(QPainter& painter)
{
    if (mIsPrinting)
        return;
    const bool editing = activedTextObject() != nullptr;
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        const bool group = view->objectType() == OBJECTTYPE_GROUP;
        // An unselected group goes on, because it may need an outline without being selected.
        if (!view->viewSelected() && !group)
            continue;
        painter.save();
        painter.translate(view->frame().topLeft());
        if (!view->viewSelected() && editing) {
            // While a text is edited every group shows where it lies, whatever the outline setting.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(128, 128, 128), 1.0));
            const QSizeF size = view->frame().size();
            // The half-unit inset keeps the one-unit pen inside the frame: for 100 x 50 the line
            // runs from 0.5 to 99.5 and covers 0 to 100. Tiny frames are held at size 0 instead of
            // going negative.
            painter.drawRect(QRectF(0.5, 0.5, std::max(0.0, size.width() - 1), std::max(0.0, size.height() - 1)));
        } else {
            view->drawSelectOutlineFrame(painter);
        }
        painter.restore();
    }
}

void TUKRootGroupObjectView::drawContext(QPainter& painter, TukDrawTarget target)
{
    const bool thumbnail = target == TukDrawTarget::Thumbnail || mIsMakeThumnail;
    // Used for snapping only: one dot per point for a thumbnail, about 4.17 for a 300-dot printer.
    const double dotsPerPoint = thumbnail ? 1.0 : mPrinterResolution / 72.0;
    const QRectF page(QPointF(0, 0), mPageAreaBounds.size());
    // On paper an object that needs no clip is drawn without a save and restore around it: a PDF page writes a
    // restored state whole at once, whether or not anything is drawn in it.
    const bool byHand = target == TukDrawTarget::Print && !painter.hasClipping();
    for (const TUKObjectViewPtr& view : std::as_const(mObjectViews)) {
        QPointF p = view->convertLocalAreaPoint(view->frame().topLeft());
        const int kind = view->objectType();
        // Pictures and frames start on a whole output dot when the target is not the plain screen.
        // Other kinds keep their exact place.
        if ((target != TukDrawTarget::Screen || thumbnail) && (kind == OBJECTTYPE_PICTURE || kind == OBJECTTYPE_FRAME))
            p = tukSnapToDevicePixel(p, dotsPerPoint);
        // The page is moved into the object's own coordinates: for an object at (30, 40) a 200 x
        // 100 page begins at (-30, -40). A painter that already has a clip takes the save and
        // restore path below.
        if (byHand && !view->clipsToShownArea(page.translated(-p))) {
            const TukPainterState before(painter);
            painter.translate(p);
            view->paint(painter, target);
            // Without a restore the painter's state has to be put back here, or the translation
            // would carry over to the next object.
            before.putBack(painter);
            continue;
        }
        painter.save();
        painter.translate(p);
        view->clipToShownArea(painter, page.translated(-p));
        view->paint(painter, target);
        painter.restore();
    }
}
