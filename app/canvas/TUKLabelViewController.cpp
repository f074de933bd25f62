// The canvas controller: the view tree of the current label and the canvas state the main window reads.
#include "app/canvas/TUKLabelViewController.h"

#include "app/canvas/TUKObjectViewFactory.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/MainUIController.h"
#include "app/shell/TukNotificationCenter.h"
#include "app/shell/TukNotificationNames.h"
#include "app/shell/TukObjectIDData.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/RootLabelObject.h"

namespace {

Label* currentLabel()
{
    LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr ? manager->getLabelRef() : nullptr;
}

// A stored group's view around views of its members; null for an empty group.
TUKObjectViewPtr makeGroupView(GroupLabelObject* group)
{
    QList<TUKObjectViewPtr> members;
    for (LabelObject* member : *group->getObjectsRef()) {
        if (member == nullptr)
            continue;
        TUKObjectViewPtr view = member->getType() == OBJECTTYPE_GROUP
            ? makeGroupView(static_cast<GroupLabelObject*>(member))
            : TUKObjectViewFactory::createProductWithObject(member);
        if (view != nullptr)
            members.append(view);
    }
    if (members.isEmpty())
        return nullptr;
    auto view = std::make_shared<TUKGroupObjectView>(group);
    view->group(members, false);
    return view;
}

} // namespace

TUKLabelViewController::TUKLabelViewController(QObject* parent)
    : QObject(parent)
{
    // A new or opened label replaces the view tree, so no view is left on the label that was closed.
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    for (const char* name : {kLabelNewNotification, kLabelLoadNotification})
        center.addObserver(this, QString::fromLatin1(name), [this](const TukNotification&) {
            if (mLoaded)
                rebuildRootGroupView();
        });
    center.addObserver(this, QString::fromLatin1(kObjectFieldIDNotification),
        [this](const TukNotification& note) { objextFieldIDNotification(note.userInfo); });
    center.addObserver(this, QString::fromLatin1(kLabelPrintNotification), [this](const TukNotification& note) {
        TukPrintEntry::labelPrintNotification(note.userInfo, mRootGroupView.get());
    });
}

TUKLabelViewController::~TUKLabelViewController()
{
    if (TUKUndoManager* manager = undoManager())
        manager->removeAllActionsWithTarget(this);
    if (mRootGroupView != nullptr)
        mRootGroupView->setDelegate(nullptr);
}

void TUKLabelViewController::loadLabel()
{
    mLoaded = true;
    mZoomScale = zoomFromSettings();
    rebuildRootGroupView();
}

std::shared_ptr<TUKRootGroupObjectView> TUKLabelViewController::createRootGroupView(Label* label)
{
    RootLabelObject* rootObject = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (rootObject == nullptr)
        return nullptr;
    auto root = std::dynamic_pointer_cast<TUKRootGroupObjectView>(TUKObjectViewFactory::createProductWithObject(rootObject));
    if (root == nullptr)
        return nullptr;
    // Copied first: building never changes the core list, but a view-less object would be moved back by the
    // list's ordering, so the list is walked as it was.
    const std::vector<LabelObject*> objects = *rootObject->getObjectsRef();
    for (LabelObject* object : objects) {
        if (object == nullptr)
            continue;
        TUKObjectViewPtr view = object->getType() == OBJECTTYPE_GROUP
            ? makeGroupView(static_cast<GroupLabelObject*>(object))
            : TUKObjectViewFactory::createProductWithObject(object);
        if (view != nullptr)
            root->addObjectView(view, false);
    }
    return root;
}

void TUKLabelViewController::rebuildRootGroupView()
{
    if (mRootGroupView != nullptr)
        mRootGroupView->setDelegate(nullptr);
    mRootGroupView = createRootGroupView(currentLabel());
    if (mRootGroupView == nullptr)
        return;
    mRootGroupView->setUndoManager(undoManager());
    mRootGroupView->setDelegate(this);
    const tukAppDelegate* app = tukAppDelegate::instance();
    const std::int64_t record = app != nullptr ? app->mSelectRecordIndex() : -1;
    for (const TUKObjectViewPtr& view : mRootGroupView->objectViews())
        view->setSelectDBRecord(record);
    layoutRootGroupView();
}

void TUKLabelViewController::setZoomScale(double zoom)
{
    mZoomScale = zoom;
    layoutRootGroupView();
}

void TUKLabelViewController::layoutRootGroupView()
{
    if (mRootGroupView == nullptr)
        return;
    UILabelManager* manager = UILabelManager::sharedManager();
    const auto zoom = static_cast<float>(mZoomScale);
    const tagTUKSize paper = manager->getLabelSizeDidOrient(zoom);
    const QRectF area = manager->getLabelAreaSizeDidOrient(zoom, manager->link().folding());
    mRootGroupView->setFrame(QRectF(0, 0, paper.width, paper.height));
    mRootGroupView->setPageAreaBounds(area, true);
    mRootGroupView->setZoomScale(mZoomScale);
}

double TUKLabelViewController::zoomFromSettings() const
{
    const tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return 1.0;
    bool ok = false;
    const int percent = app->mZoom().toInt(&ok);
    return app->mDeviceScale() * (ok && percent > 0 ? percent : 100) / 100.0;
}

TUKObjectViewPtr TUKLabelViewController::objectViewAtUUID(const QByteArray& id) const
{
    const std::optional<tagTUKObjectID> value = objectIDFromData(id);
    if (!value || mRootGroupView == nullptr)
        return nullptr;
    if (TUKObjectViewPtr view = mRootGroupView->objectViewAtID(*value))
        return view;
    return mRootGroupView->objectViewAtIDRecursive(*value);
}

TUKUndoManager* TUKLabelViewController::undoManager() const
{
    if (mUndoStack != nullptr)
        return TUKUndoManager::forStack(mUndoStack);
    const tukAppDelegate* app = tukAppDelegate::instance();
    return app != nullptr && app->mainUI() != nullptr ? TUKUndoManager::forStack(app->mainUI()->undoStack()) : nullptr;
}

QWidget* TUKLabelViewController::rootGroup() const
{
    return nullptr;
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

TukTextRange TUKLabelViewController::selectedRangeActivedEditText() const
{
    return {};
}

bool TUKLabelViewController::isSelectObjectSupportDataBase() const
{
    if (mRootGroupView == nullptr)
        return false;
    const QList<TUKObjectViewPtr> selected = mRootGroupView->selectedObjectViews();
    return selected.size() == 1 && selected.first()->isSupportDataBase();
}

void TUKLabelViewController::deActivateTextObject()
{
    if (mRootGroupView != nullptr)
        mRootGroupView->deActivateTextObject();
}
