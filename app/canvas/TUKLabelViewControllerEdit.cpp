// The canvas controller's object commands: creating an object from a drag (with its create dialog), deleting the
// selection, and placing or aligning the selected objects.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKObjectDialogs.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextViewController.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/RootLabelObject.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

// A page-area coordinate at the zoom as a document length: whole view points, kept within 0 to 65535 so a
// coordinate left of or above the page area can never wrap into a huge object.
float documentLength(double value, double zoom)
{
    // The value is cut to whole points before dividing: 150.7 at zoom 1.5 becomes 150 and then
    // 100, and -3.2 becomes 0. The clamp must come before the cast, which would otherwise wrap.
    const double whole = std::clamp(std::trunc(value), 0.0, 65535.0);
    return static_cast<float>(static_cast<double>(static_cast<std::uint16_t>(whole)) / zoom);
}

} // namespace

void TUKLabelViewController::observeObjectCommands()
{
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kObjectMovePositionNotification),
        [this](const TukNotification& note) { objectMovePositionNotification(note); });
    center.addObserver(this, QString::fromLatin1(kObjectAlignmentNotification),
        [this](const TukNotification& note) { objextAlignmentNotification(note); });
    center.addObserver(this, QString::fromLatin1(kObjectEditNotification),
        [this](const TukNotification& note) { objextEditNotification(note.userInfo); });
}

void TUKLabelViewController::objectCreateNotification(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty() || mRootGroupView == nullptr)
        return;
    const std::int64_t kind = userInfo.value(QString::fromLatin1(TukNoteKey::objectType)).toLongLong();
    const std::int64_t item = userInfo.value(QString::fromLatin1(TukNoteKey::illustType)).toLongLong();
    // A half-done mouse action and an open text editor are ended first, so neither carries over
    // into the new creation.
    mRootGroupView->resetMouseAction();
    deActivateTextObject();
    if (kind == OBJECTTYPE_FRAME) {
        // A decorative frame covers the whole page area and is made at once.
        mRootGroupView->setCreateMode(false);
        mRootGroupView->allObjectViewsResetSelect();
        const QRectF area = mRootGroupView->pageAreaBounds();
        // The height is at least 22 points times the zoom: a page area 30 high at zoom 2 gives a
        // frame 44 high. The call takes the same path as a finished drag, including the object
        // limit and the dialog.
        rootGroupObjectDidMouseUpCreateFrame(
            QRectF(area.x(), area.y(), area.width(), std::max(22 * mZoomScale, area.height())), kind, 0);
        return;
    }
    // Only illustrations carry an item; other kinds get 0, whatever the notification holds.
    mRootGroupView->setCreateMode(true, kind, kind == OBJECTTYPE_ILLUST ? item : 0);
}

void TUKLabelViewController::rootGroupObjectDidMouseUpCreateFrame(const QRectF& frame, std::int64_t kind,
    std::int64_t item)
{
    TUKRootGroupObjectView* root = mRootGroupView.get();
    if (root == nullptr)
        return;
    // The test is made before the new object exists, so 19 objects allow one more and 20 refuse
    // it. It also comes before the dialog, which is not shown in vain.
    if (root->countObjectViewsRecursive() >= kMaxObjects) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXOBJECT", 0);
    } else if (TUKObjectViewPtr view = newObjectView(kind, static_cast<int>(item), frame)) {
        // The dialog has run: from here on everything is the one step of the creation.
        TukUndoGroup step(undoManager());
        root->addObjectView(view, true);
        // The view is brought to the current zoom, page origin and database record after joining
        // the root, so that it matches the views already there.
        view->setZoomScale(mZoomScale);
        view->setOrigin(root->pageAreaBounds().topLeft(), true);
        view->setSelectDBRecord(TukAppServices::selectedRecord());
        postDidCreateNotification(kind);
        if (auto* text = dynamic_cast<TUKTextObjectView*>(view.get())) {
            // The others are deselected before the new text is selected; the other way round would
            // clear the new selection too. The text is then the only one selected when its editor
            // opens.
            root->allObjectViewsDeSelect();
            text->setViewSelected(true);
            text->showText(mLabelMainView);
        }
    }
    // Runs after a refusal or a cancelled dialog as well, so the rectangle of the drag does not
    // stay on the canvas.
    root->hideSelectView();
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::rootGroupObjectDidMouseUpCreatePoint(const QPointF& start, const QPointF& end,
    std::int64_t kind, std::int64_t item)
{
    TUKRootGroupObjectView* root = mRootGroupView.get();
    if (root == nullptr)
        return;
    if (root->countObjectViewsRecursive() >= kMaxObjects) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXOBJECT", 0);
        return;
    }
    // A drag may run in any direction, so the rectangle is put upright: from 80, 20 to 30, 60
    // gives the corner 30, 20 and the size 50 by 40.
    const QRectF spanned(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::fabs(start.x() - end.x()),
        std::fabs(start.y() - end.y()));
    if (TUKObjectViewPtr view = newObjectView(kind, static_cast<int>(item), spanned)) {
        TukUndoGroup step(undoManager());
        root->addObjectView(view, true);
        // The upright rectangle no longer tells which way the line was drawn, so the view gets the
        // real end points here.
        view->setGlobalStartPoint(start, end);
        postDidCreateNotification(kind);
    }
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

// Makes the core object first, then asks, then adds it to the label and builds its view. The
// caller still has to add the view to the root group view. Null means no label or canvas, a kind
// that could not be created, a cancelled dialog, or no view.
TUKObjectViewPtr TUKLabelViewController::newObjectView(std::int64_t kind, int item, const QRectF& frame)
{
    TUKRootGroupObjectView* root = mRootGroupView.get();
    Label* label = TukLabelDocument::currentLabel();
    RootLabelObject* rootObject = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr || rootObject == nullptr)
        return nullptr;
    const QPointF p = root->convertLocalAreaPoint(frame.topLeft());
    const tagTUKPoint from{documentLength(p.x(), mZoomScale), documentLength(p.y(), mZoomScale)};
    // The second point is the opposite corner, not a size. At zoom 2 a frame of 100 by 40 at 20,
    // 10 gives the points 10, 5 and 60, 25.
    const tagTUKPoint to{documentLength(p.x() + frame.width(), mZoomScale),
        documentLength(p.y() + frame.height(), mZoomScale)};
    int shape = item;
    LabelObject* object = LabelObjectCreator::objectCreate(from, to, nullptr,
        kind == OBJECTTYPE_ILLUST ? &shape : nullptr, static_cast<OBJECTTYPE>(kind));
    if (object == nullptr)
        return nullptr;
    TUKObjectViewPtr view;
    // The dialog works on an object that is not yet on the label, so a cancel has nothing to take
    // back.
    if (showCreatePropertyDialog(object)) {
        rootObject->addLabelObject(object, 1);
        view = loadWithLabelObject(object, mZoomScale, root->pageAreaBounds());
        if (view != nullptr)
            view->setViewSelected(true);
        else
            rootObject->removeLabelObject(object); // an object the canvas cannot show is not left behind
    }
    // Gives back the creator's reference on every path, which also disposes of a cancelled object.
    object->Release();
    return view;
}

bool TUKLabelViewController::showCreatePropertyDialog(LabelObject* object)
{
    if (object == nullptr)
        return false;
    // Without installed dialogs the four kinds below answer false, so they cannot be created,
    // while the other kinds still can.
    TUKObjectDialogs* dialogs = TUKObjectDialogs::installed();
    switch (object->getType()) {
    case OBJECTTYPE_BARCODE:
        return dialogs != nullptr && dialogs->changeBarcode(static_cast<BarcodeLabelObject*>(object), nullptr);
    case OBJECTTYPE_FRAME:
        return dialogs != nullptr && dialogs->changeFrame(static_cast<FrameLabelObject*>(object), nullptr);
    case OBJECTTYPE_PICTURE:
        return dialogs != nullptr && dialogs->changePicture(static_cast<PictureLabelObject*>(object), nullptr);
    case OBJECTTYPE_ADDRESS:
        return dialogs != nullptr && dialogs->changeAddress(1, object, nullptr);
    default:
        // Texts, shapes and dates start with their kind's defaults.
        return true;
    }
}

void TUKLabelViewController::groupObjectDidKeyDownDelete()
{
    if (mRootGroupView == nullptr || mRootGroupView->countSelectedObjectViews() == 0)
        return;
    // Only the answer 1 deletes. The test for an empty selection comes first, so the question is
    // not asked about nothing.
    if (TukUIAlert::showCriticalAlertFromKey2(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_OBJECT_DELETE", 1) != 1)
        return;
    removeObjectViewAtSelected();
}

// Removes without asking, which is what cut needs; the question belongs to
// groupObjectDidKeyDownDelete.
void TUKLabelViewController::removeObjectViewAtSelected()
{
    if (mRootGroupView == nullptr)
        return;
    const QList<TUKObjectViewPtr> selected = mRootGroupView->selectedObjectViews();
    if (selected.isEmpty())
        return;
    {
        // The inner block closes the undo step before the canvas is repainted.
        TukUndoGroup step(undoManager());
        // The selection is taken out of a copy of the view list, and the root group view then
        // receives the finished list.
        QList<TUKObjectViewPtr> list = mRootGroupView->objectViews();
        for (const TUKObjectViewPtr& view : selected)
            list.removeAll(view);
        // One list change: the views go together and come back together.
        mRootGroupView->updataObjectViewArray(list, true);
    }
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

bool TUKLabelViewController::overLabelFieldIDCount(const TUKObjectView* view) const
{
    if (view == nullptr || mRootGroupView == nullptr)
        return false;
    // Only texts and barcodes are measured; other views, groups among them, answer false here.
    if (dynamic_cast<const TUKTextObjectView*>(view) == nullptr && dynamic_cast<const TUKBarcodeObjectView*>(view) == nullptr)
        return false;
    // Exactly 22 is still allowed: 20 on the label and 2 in the view pass, 20 and 3 do not.
    return view->countDataBaseFieldID() + mRootGroupView->countFieldIDRecursive() > 22;
}

void TUKLabelViewController::objectMovePositionNotification(const TukNotification& note)
{
    // The editor is closed, keeping its text, before the selected objects move, and even when the
    // notification turns out to be empty.
    deActivateTextObject();
    if (mRootGroupView == nullptr || note.userInfo.isEmpty())
        return;
    mRootGroupView->moveAtPosition(note.userInfo.value(QString::fromLatin1(TukNoteKey::position)).toLongLong());
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

void TUKLabelViewController::objextAlignmentNotification(const TukNotification& note)
{
    // The in-place editor stays open: aligning never touches the text being edited.
    if (mRootGroupView == nullptr || note.userInfo.isEmpty())
        return;
    // Only an empty notification is stopped above; one that lacks the alignment key passes 0 on,
    // because a missing value converts to 0.
    mRootGroupView->moveAtAlignment(note.userInfo.value(QString::fromLatin1(TukNoteKey::alignment)).toLongLong());
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}
