// The canvas controller: the view tree of the current label on the main view, the zoom, the command bus of the
// canvas and the canvas state the main window reads.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKObjectViewFactory.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelProperty.h"
#include "core/label/RootLabelObject.h"

#include <QScrollArea>
#include <QUndoStack>

#include <algorithm>

namespace {

// The 1201 is returned when no label is open. pageAreaBound checks for a label before it asks, so
// it gets the label's real fold.
int currentFolding()
{
    Label* label = TukLabelDocument::currentLabel();
    return label != nullptr ? TukLabelDocument::getLabelFold(label) : 1201;
}

// Entries that do not parse as an object ID are skipped, so the result can be shorter than the
// list. A variant that holds no list gives an empty result, which the handlers below treat as no
// match.
QList<tagTUKObjectID> idsOf(const QVariant& list)
{
    QList<tagTUKObjectID> ids;
    for (const QVariant& item : list.toList())
        if (const std::optional<tagTUKObjectID> id = objectIDFromData(item.toByteArray()))
            ids.append(*id);
    return ids;
}

} // namespace

TUKLabelViewController::TUKLabelViewController(QObject* parent)
    : QObject(parent)
{
    // With no main view and no view tree yet, this just stores the scale; both get theirs when
    // they are attached or built.
    setZoomScale(1.0);
    observe();
}

TUKLabelViewController::~TUKLabelViewController()
{
    // Recorded undo actions refer to this controller by reference, so they have to leave the stack
    // before it is gone.
    if (TUKUndoManager* manager = undoManager())
        manager->removeAllActionsWithTarget(this);
    if (mRootGroupView != nullptr)
        mRootGroupView->setDelegate(nullptr);
    // Another controller may have taken over the main view since, and its delegate must stay in
    // place.
    if (mLabelMainView != nullptr && mLabelMainView->delegate() == this)
        mLabelMainView->setDelegate(nullptr);
}

// Connects the notifications to their handlers. The new, load and update notices do nothing until
// loadLabel has set mLoaded; the other handlers rely on their own null checks, since
// mRootGroupView is null while no label is shown.
void TUKLabelViewController::observe()
{
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    auto on = [this, &center](const char* name, std::function<void(const TukNotification&)> handler) {
        center.addObserver(this, QString::fromLatin1(name), std::move(handler));
    };
    // A new or opened label replaces the view tree, so no view is left on the label that was closed.
    on(kLabelNewNotification, [this](const TukNotification&) {
        // The flag does not change how the tree is built. It decides the ending of
        // loadCurrentLabel: true selects a lone object and opens it if it is text, false gives the
        // main view the focus.
        if (mLoaded)
            loadCurrentLabel(true);
    });
    on(kLabelLoadNotification, [this](const TukNotification&) {
        if (mLoaded)
            loadCurrentLabel(false);
    });
    on(kLabelUpdateNotification, [this](const TukNotification&) {
        if (mLoaded)
            updateCurrentLabel(true);
    });
    on(kObjectCreateNotification, [this](const TukNotification& note) { objectCreateNotification(note.userInfo); });
    on(kObjectUpdateNotification, [this](const TukNotification& note) { objectUpdateNotification(note); });
    on(kSelectDidCancelNotification, [this](const TukNotification&) {
        if (mRootGroupView == nullptr)
            return;
        mRootGroupView->allObjectViewsResetSelect();
        // The views drop their selection first, so whoever reacts to the notice by asking for
        // selectedObjectUUID sees the state after the change.
        postDidDeSelectNotification();
    });
    on(kSelectDidFinishNotification, [this](const TukNotification& note) { selectFinishNotification(note); });
    on(kObjectSelectionNotification, [this](const TukNotification& note) { objectSelectionNotification(note); });
    on(kObjectOrderPositionNotification,
        [this](const TukNotification& note) { objectOrderPositionNotification(note); });
    on(kObjectFieldIDNotification, [this](const TukNotification& note) {
        objextFieldIDNotification(note.userInfo);
        if (mLabelMainView != nullptr)
            mLabelMainView->update();
    });
    on(kObjectRotateNotification, [this](const TukNotification& note) { objextRotateNotification(note); });
    on(kObjectGroupNotification, [this](const TukNotification& note) { objextGroupNotification(note); });
    on(kObjectZoomNotification, [this](const TukNotification& note) { objextZoomNotification(note); });
    on(kShowRulerNotification, [this](const TukNotification&) {
        if (mLabelMainView == nullptr)
            return;
        mLabelMainView->updateUnitMMInch();
        const TukAppServices* app = TukAppServices::instance();
        // Without app services the ruler is shown.
        mLabelMainView->showRuler(app == nullptr || app->mShowRuler());
    });
    on(kShowOutLineNotification, [this](const TukNotification&) {
        if (mLabelMainView != nullptr)
            mLabelMainView->update();
    });
    on(kChangeUnitNotification, [this](const TukNotification&) {
        if (mLabelMainView != nullptr)
            mLabelMainView->updateUnitMMInch();
    });
    on(kHuxChangeDBRecodeNotification, [this](const TukNotification& note) { changeDBRecodeNotification(note); });
    on(kHuxDidShowNotification, [this](const TukNotification&) { mainUIDidShowNotification(); });
    observeFontAttributes();
    observeObjectCommands();
}

// Run at the start of every loadCurrentLabel, because undoManager() may resolve to another stack
// than at the last load. The early return on an unchanged manager matters: connecting twice would
// run undoDidChange twice for one undo.
void TUKLabelViewController::listenToUndoManager()
{
    TUKUndoManager* manager = undoManager();
    if (manager == mListenedManager)
        return;
    // Cuts all signals from the former manager to this controller, so undoing on a stack left
    // behind no longer refreshes this canvas.
    if (mListenedManager != nullptr)
        mListenedManager->disconnect(this);
    mListenedManager = manager;
    if (manager != nullptr) {
        connect(manager, &TUKUndoManager::didUndoChange, this, &TUKLabelViewController::undoDidChange);
        connect(manager, &TUKUndoManager::didRedoChange, this, &TUKLabelViewController::undoDidChange);
    }
}

void TUKLabelViewController::setLabelMainView(TUKLabelMainView* view)
{
    mLabelMainView = view;
    if (view != nullptr)
        view->setDelegate(this);
}

void TUKLabelViewController::loadLabel()
{
    // From here on the new, load and update notices are acted on.
    mLoaded = true;
    // A setting of "Auto" is no number and comes back as 100 percent here; loadCurrentLabel then
    // replaces it with the scale that fits the view.
    mZoomScale = zoomFromSettings();
    loadCurrentLabel(true);
    // The document manager records recent labels with this thumbnail.
    if (TukLabelDocument* document = TukLabelDocument::current())
        document->setThumbnailSource([self = QPointer<TUKLabelViewController>(this)] {
            // The document may keep this callback longer than the controller lives. The QPointer
            // turns null on destruction, and the document then gets an empty image.
            return self != nullptr ? self->imageOfThumbnail() : QImage();
        });
}

// Builds a tree apart from the one on the canvas: scale 1.0, objects placed from the origin, and
// no frame, page area, delegate or undo manager set. Returns null when there is no label or the
// label has no root object.
std::shared_ptr<TUKRootGroupObjectView> TUKLabelViewController::createRootGroupView(Label* label)
{
    RootLabelObject* rootObject = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (rootObject == nullptr)
        return nullptr;
    auto root = std::make_shared<TUKRootGroupObjectView>(rootObject);
    // Copied first: building never changes the core list, but a view-less object would be moved back by the
    // list's ordering, so the list is walked as it was.
    const std::vector<LabelObject*> objects = *rootObject->getObjectsRef();
    QList<TUKObjectViewPtr> views;
    for (LabelObject* object : objects) {
        if (object == nullptr)
            continue;
        if (TUKObjectViewPtr view = loadWithLabelObject(object, 1.0, QRectF()))
            views.append(view);
    }
    root->addObjectViews(views, false);
    return root;
}

// Makes the view for one top-level object and gives it the selected database record, its origin
// and its zoom. A null result means that there is nothing to show, and both tree builders leave
// such an object out.
TUKObjectViewPtr TUKLabelViewController::loadWithLabelObject(LabelObject* object, double scale, const QRectF& area)
{
    if (object == nullptr)
        return nullptr;
    TUKObjectViewPtr view = object->getType() == OBJECTTYPE_GROUP
        ? loadWithGroupLabelObject(static_cast<GroupLabelObject*>(object))
        : TUKObjectViewFactory::createProductWithObject(object);
    if (view == nullptr)
        return nullptr;
    if (TukAppServices::instance() != nullptr)
        view->setSelectDBRecord(TukAppServices::selectedRecord());
    // The origin is the corner of the page area, so object positions count from the printable page
    // and not from the corner of the widget. An empty rectangle puts it at (0, 0).
    view->setOrigin(area.topLeft(), true);
    view->setZoomScale(scale);
    return view;
}

// Builds the members first and recurses into nested groups. Record, origin and zoom are not set
// here; loadWithLabelObject sets them on the outermost group view once it is complete.
TUKObjectViewPtr TUKLabelViewController::loadWithGroupLabelObject(GroupLabelObject* group)
{
    if (group == nullptr || group->getObjectsRef()->empty())
        return nullptr;
    QList<TUKObjectViewPtr> members;
    for (LabelObject* member : *group->getObjectsRef()) {
        if (member == nullptr)
            continue;
        TUKObjectViewPtr view = member->getType() == OBJECTTYPE_GROUP
            ? loadWithGroupLabelObject(static_cast<GroupLabelObject*>(member))
            : TUKObjectViewFactory::createProductWithObject(member);
        if (view != nullptr)
            members.append(view);
    }
    // A group without a viewable member gets no view, and this passes upwards: a group that holds
    // nothing but an empty group is dropped as well.
    if (members.isEmpty())
        return nullptr;
    auto view = std::make_shared<TUKGroupObjectView>(group);
    view->group(members, false);
    return view;
}

std::shared_ptr<TUKRootGroupObjectView> TUKLabelViewController::loadWithRootGrouphLabelObject(Label* label,
    double scale) const
{
    RootLabelObject* rootObject = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (rootObject == nullptr)
        return nullptr;
    auto root = std::make_shared<TUKRootGroupObjectView>(rootObject);
    QSizeF bounds;
    // On the canvas the root fills the whole main view, including the space around the paper.
    // Without a main view it is as large as the oriented paper at this scale.
    if (mLabelMainView != nullptr) {
        bounds = QSizeF(mLabelMainView->size());
    } else {
        const tagTUKSize paper = TukLabelDocument::getLabelSizeDidOrient(static_cast<float>(scale), label);
        bounds = QSizeF(paper.width, paper.height);
    }
    root->setFrame(QRectF(QPointF(0, 0), bounds));
    // Has to come before the loop below, which reads pageAreaBounds() back from the root as the
    // origin of every object view.
    root->setPageAreaBounds(pageAreaBound(scale), true);
    root->setZoomScale(scale);
    // Walked as a copy for the same reason as in createRootGroupView.
    const std::vector<LabelObject*> objects = *rootObject->getObjectsRef();
    if (!objects.empty()) {
        // Texts that do not fit are told once for the whole label.
        TukUIFitStringAlert::sharedInstance()->beginStore();
        QList<TUKObjectViewPtr> views;
        for (LabelObject* object : objects)
            if (TUKObjectViewPtr view = loadWithLabelObject(object, scale, root->pageAreaBounds()))
                views.append(view);
        root->addObjectViews(views, false);
        // Closes the beginStore above. Keep the stretch between them free of early returns, or the
        // alert would stay in its storing state.
        TukUIFitStringAlert::sharedInstance()->endStore();
    }
    return root;
}

// Replaces the whole view tree: old tree off, paper and zoom set, new tree built, then attached.
// When there is no label or no root object it stops with mRootGroupView null, which is the state
// that the null checks in the other methods stand for.
void TUKLabelViewController::loadCurrentLabel(bool isNewLabel)
{
    listenToUndoManager();
    if (mRootGroupView != nullptr) {
        // The delegate goes first, so that taking the old tree down is not reported as objects
        // deleted by the user.
        mRootGroupView->setDelegate(nullptr);
        mRootGroupView.reset();
        if (mLabelMainView != nullptr)
            mLabelMainView->addSubviewWithRootGroup(nullptr);
    }
    // The label comes through the document: with a label, current() is not null below.
    Label* label = TukLabelDocument::currentLabel();
    if (label == nullptr)
        return;
    if (mLabelMainView != nullptr) {
        const tagTUKSize paper = TukLabelDocument::current()->getLabelSizeDidOrient(static_cast<float>(mZoomScale));
        // The paper comes before the tree, because pageAreaBound offsets the page area by the main
        // view's paperRect.
        mLabelMainView->changePaper(QSizeF(paper.width, paper.height));
    }
    // Settled while there is no root view, so setZoomScale reaches just the main view here and the
    // tree is built once, at its final scale.
    if (isZoomScaleAuto())
        setZoomScale(zoomScaleAtAuto());
    std::shared_ptr<TUKRootGroupObjectView> root = loadWithRootGrouphLabelObject(label, mZoomScale);
    if (root == nullptr)
        return;
    mRootGroupView = root;
    // Undo manager and delegate are attached after the views were added, so loading a label does
    // not post a create notice for every object in it.
    root->setUndoManager(undoManager());
    root->setDelegate(this);
    if (mLabelMainView != nullptr)
        mLabelMainView->addSubviewWithRootGroup(root);
    if (!isNewLabel) {
        if (mLabelMainView != nullptr && mLabelMainView->window() != nullptr && mLabelMainView->isVisible())
            mLabelMainView->setFocus(Qt::OtherFocusReason);
    } else if (root->countObjectViews() == 1) {
        // A new label's one object is its default text: ready to type into.
        const TUKObjectViewPtr& only = root->objectViews().first();
        only->setSelectDBRecord(TukAppServices::selectedRecord());
        only->setViewSelected(true);
        if (only->objectType() == OBJECTTYPE_TEXT)
            only->showText();
    }
}

// With all set to false, as after an undo, just the paper, the automatic zoom and the page area
// are brought up to date. With true, the top-level views also re-read their frame and content, and
// objects outside the area are moved back.
void TUKLabelViewController::updateCurrentLabel(bool all)
{
    const TukLabelDocument* document = TukLabelDocument::current();
    if (mLabelMainView != nullptr && document != nullptr) {
        const tagTUKSize paper = document->getLabelSizeDidOrient(static_cast<float>(mZoomScale));
        mLabelMainView->changePaper(QSizeF(paper.width, paper.height));
    }
    if (isZoomScaleAuto())
        setZoomScale(zoomScaleAtAuto());
    if (mRootGroupView == nullptr)
        return;
    mRootGroupView->setPageAreaBounds(pageAreaBound(mZoomScale), true);
    if (!all)
        return;
    {
        // Refreshing the views is no step of the user and must not land on the undo stack. The
        // block ends the suspension before checkAndMoveOverAreaObjects runs.
        TukUndoSuspend refresh(undoManager());
        for (const TUKObjectViewPtr& view : mRootGroupView->objectViews()) {
            view->doUpdateFrame();
            view->doUpdate();
        }
    }
    mRootGroupView->checkAndMoveOverAreaObjects();
}

// The page area in the coordinates of the main view. The document gives it relative to the paper,
// so an area at (10, 10) on a paper whose corner lies at (40, 30) ends up at (50, 40). It is an
// empty rectangle without a label.
QRectF TUKLabelViewController::pageAreaBound(double zoom) const
{
    Label* label = TukLabelDocument::currentLabel();
    if (label == nullptr)
        return {};
    const QRectF area = TukLabelDocument::current()->getLabelAreaSizeDidOrient(static_cast<float>(zoom),
        currentFolding());
    const QPointF paper = mLabelMainView != nullptr ? mLabelMainView->paperRect().topLeft() : QPointF();
    return area.translated(paper);
}

// Hands the scale on from the outside in. The main view goes first because pageAreaBound reads its
// paper position, and the root gets the new page area before its objects are scaled.
void TUKLabelViewController::setZoomScale(double zoom)
{
    mZoomScale = zoom;
    if (mLabelMainView != nullptr)
        mLabelMainView->setZoomScale(zoom);
    if (mRootGroupView == nullptr)
        return;
    mRootGroupView->setPageAreaBounds(pageAreaBound(zoom), true);
    mRootGroupView->setZoomScale(zoom);
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

// The text must match exactly, including its case. Without app services the zoom counts as fixed.
bool TUKLabelViewController::isZoomScaleAuto() const
{
    const TukAppServices* app = TukAppServices::instance();
    return app != nullptr && app->mZoom() == QLatin1String("Auto");
}

// Finds the largest of four steps at which the oriented paper fits the visible area. With a device
// scale of 2 and a visible area of 700 by 500, a paper of 800 by 600 at zoom 2 fails, and 600 by
// 450 at 1.5 is taken. Returns 0 when no step fits or there is no document, and the callers choose
// their own fallback.
double TUKLabelViewController::autoZoomFor(const QSizeF& visible)
{
    const TukAppServices* app = TukAppServices::instance();
    const double device = app != nullptr ? app->mDeviceScale() : 1.0;
    const TukLabelDocument* document = TukLabelDocument::current();
    if (document == nullptr)
        return 0;
    for (int percent : {100, 75, 50, 25}) {
        const double zoom = device * percent / 100;
        const tagTUKSize size = document->getLabelSizeDidOrient(static_cast<float>(zoom));
        // Strictly smaller on both sides: a paper exactly as wide as the visible area moves on to
        // the next step.
        if (size.width < visible.width() && size.height < visible.height())
            return zoom;
    }
    return 0;
}

double TUKLabelViewController::zoomScaleAtAuto() const
{
    if (mLabelMainView == nullptr)
        return 1.0;
    const double zoom = autoZoomFor(mLabelMainView->visibleRect().size());
    // Falls back to 1.0 when not even 25 percent fits, while lableMainDidChangeVisibleFrame keeps
    // the present scale in that case.
    return zoom > 0 ? zoom : 1.0;
}

// Turns the percent setting into a scale that includes the device scale: "75" on a device scale of
// 1.5 gives 1.125. Text that is no number, zero and negative values count as 100 percent.
double TUKLabelViewController::zoomFromSettings() const
{
    const TukAppServices* app = TukAppServices::instance();
    if (app == nullptr)
        return 1.0;
    bool ok = false;
    const int percent = app->mZoom().toInt(&ok);
    return app->mDeviceScale() * (ok && percent > 0 ? percent : 100) / 100.0;
}

void TUKLabelViewController::objextZoomNotification(const TukNotification& note)
{
    // An open text editor is closed before the scale changes, even if the notice turns out to be
    // empty.
    deActivateTextObject();
    if (note.userInfo.isEmpty())
        return;
    // Under the automatic setting the percent in the notice is ignored and the fitting scale is
    // worked out again.
    if (isZoomScaleAuto()) {
        setZoomScale(zoomScaleAtAuto());
        return;
    }
    // The percent travels as text. "50" on a device scale of 2 gives a scale of 1.0.
    const int percent = note.userInfo.value(QString::fromLatin1(TukNoteKey::zoom)).toString().toInt();
    const TukAppServices* app = TukAppServices::instance();
    const double device = app != nullptr ? app->mDeviceScale() : 1.0;
    setZoomScale(device * static_cast<double>(static_cast<float>(percent) / 100.0f));
}

// The page area is kept in main view coordinates, so it has to follow whenever the paper moves.
void TUKLabelViewController::paperViewDidChangePoint(TUKLabelMainView*, const QRectF&)
{
    if (mRootGroupView != nullptr)
        mRootGroupView->setPageAreaBounds(pageAreaBound(mZoomScale), true);
}

// The root covers the whole main view, so its frame takes the new size along with the recalculated
// page area.
void TUKLabelViewController::lableMainFrameDidChange(TUKLabelMainView*, const QSizeF& size)
{
    if (mRootGroupView == nullptr)
        return;
    mRootGroupView->setPageAreaBounds(pageAreaBound(mZoomScale), true);
    mRootGroupView->setFrame(QRectF(QPointF(0, 0), size));
}

void TUKLabelViewController::lableMainDidChangeVisibleFrame(TUKLabelMainView*, const QRectF& visible)
{
    deActivateTextObject();
    if (TukLabelDocument::currentLabel() == nullptr || !isZoomScaleAuto())
        return;
    const double zoom = autoZoomFor(visible.size());
    // A result of 0 means that no step fits, and the present scale stays. An unchanged scale is
    // skipped, so resizing within the same step does not lay out the tree again.
    if (zoom > 0 && zoom != mZoomScale)
        setZoomScale(zoom);
}

void TUKLabelViewController::postDidCreateNotification(std::int64_t kind)
{
    QVariantMap info;
    info.insert(QString::fromLatin1(TukNoteKey::objectType), static_cast<qlonglong>(kind));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectViewDidCreateNotification),
        QVariant(), info);
}

void TUKLabelViewController::postDidDeleteNotification()
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectViewDidDeleteNotification));
}

// Sends the IDs of the selected views. An empty selection sends nothing, because this notification
// without IDs is how postDidDeSelectNotification reports that the selection is gone.
void TUKLabelViewController::postDidSelectNotification()
{
    if (mRootGroupView == nullptr)
        return;
    QVariantList ids;
    for (const TUKObjectViewPtr& view : mRootGroupView->selectedObjectViews())
        ids.append(objectIDToData(view->objectID()));
    if (ids.isEmpty())
        return;
    QVariantMap info;
    // The ID list goes out twice, as the object of the notice and under the objectType key. In the
    // create notice the same key holds a kind number, so receivers must know which notice they are
    // reading.
    info.insert(QString::fromLatin1(TukNoteKey::objectType), ids);
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectViewDidSelectedNotification),
        ids, info);
}

void TUKLabelViewController::postDidDeSelectNotification()
{
    // The same name as for a selection, with neither object nor user info; the missing IDs are
    // what tells the two apart.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectViewDidSelectedNotification));
}

void TUKLabelViewController::rootGroupObjectDidAddObjectView(TUKObjectView* view)
{
    // A null view is reported as kind 0.
    postDidCreateNotification(view != nullptr ? view->objectType() : 0);
}

void TUKLabelViewController::rootGroupObjectDidRemoveObjectView(TUKObjectView*)
{
    postDidDeleteNotification();
}

void TUKLabelViewController::rootGroupObjectDidMouseDownSelect()
{
    postDidSelectNotification();
}

void TUKLabelViewController::rootGroupObjectDidMouseDownDeSelect()
{
    postDidDeSelectNotification();
}

void TUKLabelViewController::objectUpdateNotification(const TukNotification& note)
{
    // Closing the editor comes before the checks, so it happens even when the notice names no
    // object.
    deActivateTextObject();
    if (mRootGroupView == nullptr || !note.userInfo.contains(QString::fromLatin1(TukNoteKey::objectID)))
        return;
    const QList<tagTUKObjectID> ids = idsOf(note.userInfo.value(QString::fromLatin1(TukNoteKey::objectID)));
    // The dialog's setters were the user's step; re-reading the core records nothing more.
    TukUndoSuspend refresh(undoManager());
    for (const TUKObjectViewPtr& view : mRootGroupView->objectViews()) {
        if (!ids.contains(view->objectID()))
            continue;
        view->changePropertySetting(mZoomScale);
        view->doUpdateFrame();
    }
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::selectFinishNotification(const TukNotification& note)
{
    if (mRootGroupView == nullptr || !note.userInfo.contains(QString::fromLatin1(TukNoteKey::selectRect)))
        return;
    mRootGroupView->selectObjectViewInRect(note.userInfo.value(QString::fromLatin1(TukNoteKey::selectRect)).toRectF());
    // Sends nothing when the rectangle caught no object.
    postDidSelectNotification();
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::objectSelectionNotification(const TukNotification& note)
{
    if (mRootGroupView == nullptr)
        return;
    // The IDs come as the object of this notice, unlike in objectUpdateNotification, which reads
    // them from the user info.
    const QList<tagTUKObjectID> ids = idsOf(note.object);
    const TukLabelDocument* document = TukLabelDocument::current();
    // The old selection is cleared only after this check, so a notice without a valid ID, or whose
    // first ID is unknown to the document, leaves it as it was.
    if (ids.isEmpty() || document == nullptr || document->getObjectFromUUID(ids.first()) == nullptr)
        return;
    mRootGroupView->allObjectViewsDeSelect();
    for (const TUKObjectViewPtr& view : mRootGroupView->objectViews())
        if (ids.contains(view->objectID()))
            view->setViewSelected(true);
    // The notice asked for a selection; those who show it read it from this one, after it has changed.
    postDidSelectNotification();
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::objectOrderPositionNotification(const TukNotification& note)
{
    deActivateTextObject();
    if (mRootGroupView == nullptr)
        return;
    // An empty notice refreshes the order of all views. A filled one moves the selected views by
    // the given order command and does nothing without a selection.
    if (note.userInfo.isEmpty())
        mRootGroupView->updateOrderAllObjectView();
    else if (mRootGroupView->countSelectedObjectViews() > 0)
        mRootGroupView->orderSelectedObjectView(
            note.userInfo.value(QString::fromLatin1(TukNoteKey::order)).toLongLong(), true);
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::objextRotateNotification(const TukNotification& note)
{
    deActivateTextObject();
    if (mRootGroupView == nullptr || note.userInfo.isEmpty())
        return;
    mRootGroupView->setRotate(note.userInfo.value(QString::fromLatin1(TukNoteKey::rotate)).toLongLong());
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::objextGroupNotification(const TukNotification& note)
{
    if (mRootGroupView == nullptr || note.userInfo.isEmpty())
        return;
    const std::int64_t group = note.userInfo.value(QString::fromLatin1(TukNoteKey::group)).toLongLong();
    // This list keeps the chosen views after allObjectViewsResetSelect below has cleared the
    // selection itself.
    const QList<TUKObjectViewPtr> selected = mRootGroupView->selectedObjectViews();
    if (selected.isEmpty())
        return;
    for (const TUKObjectViewPtr& view : selected) {
        // One untouched default text stops the whole command before anything has changed. The
        // check runs for ungrouping too.
        if (view->objectType() == OBJECTTYPE_TEXT && view->isDefaultText()) {
            TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_GROUP_DEFAULTTEXT",
                0);
            return;
        }
    }
    if (group == 1) {
        // One more level over the deepest selected group must still read back from the saved file.
        int deepest = 0;
        for (const TUKObjectViewPtr& view : selected)
            deepest = std::max(deepest, GroupLabelObject::nestingDepth(view->object()));
        // The new group adds one level, and the result has to stay below the limit. If the limit
        // were 5, a deepest group of 3 would pass with 4, while one of 4 would reach 5 and be
        // refused.
        if (deepest + 1 >= LabelObject::kMaxGroupDepth) {
            TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_GROUP_DEPTH", 0);
            return;
        }
    }
    mRootGroupView->allObjectViewsResetSelect();
    {
        // Ungrouping several groups changes the tree once per group; the undo group makes it one
        // step for the user.
        TukUndoGroup step(undoManager());
        if (group == 1) {
            mRootGroupView->grouppedObjectViews(selected);
        } else {
            for (const TUKObjectViewPtr& view : selected)
                if (auto asGroup = std::dynamic_pointer_cast<TUKGroupObjectView>(view))
                    mRootGroupView->doUnGroupped(asGroup);
        }
    }
    // Posted with the group kind for both commands. The selection notice after it goes out if the
    // command left something selected.
    postDidCreateNotification(OBJECTTYPE_GROUP);
    postDidSelectNotification();
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::changeDBRecodeNotification(const TukNotification& note)
{
    if (mRootGroupView == nullptr)
        return;
    const QVariant index = note.userInfo.value(QString::fromLatin1(TukNoteKey::DBSelectIndex));
    // Without an index in the notice the record is set to -1. It is set before doUpdateToDisplay,
    // so that the update shows the new record.
    mRootGroupView->setSelectDBRecord(index.isValid() ? index.toLongLong() : -1);
    mRootGroupView->doUpdateToDisplay(true, mZoomScale, true);
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

// Opens a lone text for typing once the main window is up, like the end of loadCurrentLabel for a
// new label. Labels with no object or several, or whose one object is not text, are left alone.
void TUKLabelViewController::mainUIDidShowNotification()
{
    if (mRootGroupView == nullptr || mRootGroupView->countObjectViews() != 1)
        return;
    const TUKObjectViewPtr& only = mRootGroupView->objectViews().first();
    if (only->objectType() != OBJECTTYPE_TEXT)
        return;
    only->setViewSelected(true);
    only->showText();
}

// The LabelUndoSetter functions change just the core label and refresh no view. This slot lets an
// undone size, margin or orientation show on the canvas.
void TUKLabelViewController::undoDidChange()
{
    updateCurrentLabel(false);
    if (mRootGroupView == nullptr)
        return;
    for (const TUKObjectViewPtr& view : mRootGroupView->selectedObjectViews())
        if (!view->isEditTextActived())
            view->doUpdate();
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

// Looks among the top-level views first and then inside the groups. Returns null for bytes that
// are no valid ID, without a tree, or when no view matches.
TUKObjectViewPtr TUKLabelViewController::objectViewAtUUID(const QByteArray& id) const
{
    const std::optional<tagTUKObjectID> value = objectIDFromData(id);
    if (!value || mRootGroupView == nullptr)
        return nullptr;
    if (TUKObjectViewPtr view = mRootGroupView->objectViewAtID(*value))
        return view;
    return mRootGroupView->objectViewAtIDRecursive(*value);
}

// A stack set on this controller wins over the one of the app services. The result is null when
// neither exists, so callers have to check it before use.
TUKUndoManager* TUKLabelViewController::undoManager() const
{
    if (mUndoStack != nullptr)
        return TUKUndoManager::forStack(mUndoStack);
    const TukAppServices* app = TukAppServices::instance();
    return app != nullptr && app->undoStack() != nullptr ? TUKUndoManager::forStack(app->undoStack()) : nullptr;
}

// Returns the main view widget, not the root group view, which is no widget here. Null tells the
// caller that no label tree is loaded.
QWidget* TUKLabelViewController::rootGroup() const
{
    return mRootGroupView != nullptr ? mLabelMainView.data() : nullptr;
}

QList<QByteArray> TUKLabelViewController::selectedObjectUUID() const
{
    QList<QByteArray> ids;
    if (mRootGroupView != nullptr)
        for (const TUKObjectViewPtr& view : mRootGroupView->selectedObjectViews())
            ids.append(objectIDToData(view->objectID()));
    return ids;
}

int TUKLabelViewController::objectCount() const
{
    return mRootGroupView != nullptr ? static_cast<int>(mRootGroupView->countObjectViews()) : 0;
}

bool TUKLabelViewController::isEditTextActived() const
{
    return mRootGroupView != nullptr && mRootGroupView->activedTextObject() != nullptr;
}

namespace {

// Gives the editor of the text being typed into. A missing root, no active text or an active
// object of another class all end in null, since dynamic_cast passes a null pointer through.
const TukTextViewController* openEditor(const TUKRootGroupObjectView* root)
{
    const auto* text = root != nullptr ? dynamic_cast<const TUKTextObjectView*>(root->activedTextObject()) : nullptr;
    return text != nullptr ? text->textViewController() : nullptr;
}

} // namespace

TukTextRange TUKLabelViewController::selectedRangeActivedEditText() const
{
    const TukTextViewController* editor = openEditor(mRootGroupView.get());
    // Without an open editor the caller gets a default range, so isEditTextActived is the way to
    // tell that apart from a real caret position.
    if (editor == nullptr || editor->textView() == nullptr)
        return {};
    const TukRange range = editor->selectedRange();
    return {range.location, range.length};
}

// The stack of the open editor's own undo manager, asked for separately from the canvas's
// undoManager(). Null while no text is being edited.
QUndoStack* TUKLabelViewController::activedEditUndoStack() const
{
    const TukTextViewController* editor = openEditor(mRootGroupView.get());
    return editor != nullptr && editor->undoManager() != nullptr ? editor->undoManager()->stack() : nullptr;
}

bool TUKLabelViewController::isSelectObjectSupportDataBase() const
{
    if (mRootGroupView == nullptr)
        return false;
    const QList<TUKObjectViewPtr> selected = mRootGroupView->selectedObjectViews();
    // Exactly one object must be selected; with several the answer is false even if all of them
    // support a database.
    return selected.size() == 1 && selected.first()->isSupportDataBase();
}

// Can be called without a loaded label, which lets the handlers above call it before they check
// the tree.
void TUKLabelViewController::deActivateTextObject()
{
    if (mRootGroupView != nullptr)
        mRootGroupView->deActivateTextObject();
}
