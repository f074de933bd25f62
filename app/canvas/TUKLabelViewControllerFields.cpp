// The canvas controller's merge-field insertion, from the Insert menu or a field dropped on an object.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"

// Inserts a database field into the label, with userInfo carrying the field ID and, for a drop on
// an object, that object's ID bytes. Without the object key the root group takes the field; with
// it, the view found under that ID does. Nothing happens unless exactly one object view is
// selected.
void TUKLabelViewController::objextFieldIDNotification(const QVariantMap& userInfo)
{
    TUKRootGroupObjectView* root = mRootGroupView.get();
    if (root == nullptr || root->countSelectedObjectViews() != 1)
        return;
    // The label holds at most 22 fields, whatever object they are in.
    if (root->countFieldIDRecursive() > 21) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return;
    }
    if (userInfo.isEmpty())
        return;
    const TukAppServices* app = TukAppServices::instance();
    // Without application services the record is -1.
    const std::int64_t record = app != nullptr ? app->mSelectRecordIndex() : -1;
    const std::int64_t fieldID = userInfo.value(QString::fromLatin1(TukNoteKey::fieldID)).toLongLong();
    const QString objectKey = QString::fromLatin1(TukNoteKey::objectID);
    // Opened ahead of the branch, so both ways of inserting record their undo calls inside one
    // group.
    TukUndoGroup step(undoManager());
    if (!userInfo.contains(objectKey)) {
        root->addDBFieldID(fieldID, record);
        return;
    }
    // Bytes past the 16th are dropped, and data that gives no ID ends the call without a change.
    const std::optional<tagTUKObjectID> id = objectIDFromData(userInfo.value(objectKey).toByteArray().left(16));
    if (!id)
        return;
    if (TUKObjectViewPtr view = root->objectViewAtID(*id))
        view->addDBField(fieldID, record);
}
