// One table picks the dialog by object kind, so a kind gains its dialog in one place.
#include "app/editors/PropertyDialogRoad.h"

#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/editors/AddressPropertyDLG.h"
#include "app/editors/BarcodePropertyDLG.h"
#include "app/editors/DateTimePropertyDLG.h"
#include "app/editors/DecoFramePropertyDLG.h"
#include "app/editors/EditBarcodeTextDLG.h"
#include "app/editors/GraphicPropertyDLG.h"
#include "app/editors/GroupPropertyDLG.h"
#include "app/editors/PicturePropertyDLG.h"
#include "app/editors/TextPropertyDLG.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/LabelObject.h"

#include <QVariantList>

#include <memory>

namespace PropertyDialogRoad {

namespace {

// The kinds with a font report the selection again, so the format toolbar and the object list show the font,
// size and placement the dialog just set.
struct Road {
    int kind;
    std::unique_ptr<PropertyDialogBase> (*make)();
    bool postSelection;
};

// Gives every dialog class the same plain function signature, so the table can hold a pointer to
// it; D needs a default constructor.
template <class D> std::unique_ptr<PropertyDialogBase> makeDialog()
{
    return std::make_unique<D>();
}

// run() takes the first row whose kind matches, so a second row for the same kind would never be
// reached.
const Road kRoads[] = {
    {OBJECTTYPE_ILLUST, &makeDialog<GraphicPropertyDLG>, false},
    {OBJECTTYPE_GROUP, &makeDialog<GroupPropertyDLG>, false},
    {OBJECTTYPE_DATETIME, &makeDialog<DateTimePropertyDLG>, true},
    {OBJECTTYPE_TEXT, &makeDialog<TextPropertyDLG>, true},
    {OBJECTTYPE_ADDRESS, &makeDialog<AddressPropertyDLG>, true},
    {OBJECTTYPE_PICTURE, &makeDialog<PicturePropertyDLG>, false},
    {OBJECTTYPE_BARCODE, &makeDialog<BarcodePropertyDLG>, true},
    {OBJECTTYPE_FRAME, &makeDialog<DecoFramePropertyDLG>, false},
};

// Answers 0 when there is no document or the identifier names no object; the callers treat 0 as
// "no dialog".
int kindOf(const QByteArray& id)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    LabelObject* object = manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
    return object != nullptr ? object->getType() : 0;
}

bool run(int kind, const QList<QByteArray>& uuids)
{
    for (const Road& road : kRoads) {
        if (road.kind != kind)
            continue;
        std::unique_ptr<PropertyDialogBase> dialog = road.make();
        if (!dialog->show(0, uuids))
            return false;
        // The dialog is destroyed before the notifications go out, so no observer runs while it
        // still exists.
        dialog.reset();
        postViewAndObjectUpdateNotification(uuids, road.postSelection);
        return true;
    }
    return false;
}

} // namespace

// Looks at the first identifier only. With a text and a picture selected the text dialog opens for
// both, and its OK passes over views that acceptsView() refuses.
bool showPropertyDialog(const QList<QByteArray>& uuids)
{
    if (uuids.isEmpty())
        return false;
    const int kind = kindOf(uuids.first());
    return kind != 0 && run(kind, uuids);
}

bool showObjectProperty(const QList<QByteArray>& selected)
{
    if (selected.isEmpty())
        return false;
    const int kind = kindOf(selected.first());
    // An identifier without an object counts as kind 0 and so rejects a selection that starts with
    // a real object. If none has an object, the kinds agree at 0 and the check below stops it.
    for (const QByteArray& id : selected)
        if (kindOf(id) != kind)
            return false;
    return kind != 0 && run(kind, selected);
}

bool showCreateChangeDialog(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    LabelObject* object = manager != nullptr && !uuids.isEmpty() ? manager->getObjectFromUUID(uuids.first()) : nullptr;
    if (object == nullptr || object->getType() != OBJECTTYPE_BARCODE)
        return false;
    // Through the object's view, so the change is an undo step of its own.
    TUKLabelViewController* controller = propertyDialogController();
    // Kept in a local while the dialog runs, since the dialog is given the raw pointer. Without a
    // controller or view that pointer is null.
    const TUKObjectViewPtr view = controller != nullptr ? controller->objectViewAtUUID(uuids.first()) : nullptr;
    EditBarcodeTextDLG dialog;
    // The static cast rests on the type check above; the dynamic cast yields null for a view of
    // another class.
    if (!dialog.show(static_cast<BarcodeLabelObject*>(object), dynamic_cast<TUKBarcodeObjectView*>(view.get())))
        return false;
    postViewAndObjectUpdateNotification(uuids, true);
    return true;
}

// The update goes out first and the selection last, so listeners to the selection come after the
// refresh. The payloads differ: the update wraps the identifiers in a map under "objectID", the
// selection carries the bare list.
void postViewAndObjectUpdateNotification(const QList<QByteArray>& uuids, bool postSelection)
{
    QVariantList list;
    for (const QByteArray& id : uuids)
        list.append(id);
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.postNotification(QString::fromLatin1(kObjectUpdateNotification), QVariant(),
        QVariantMap{{QStringLiteral("objectID"), list}});
    center.postNotification(QString::fromLatin1(kHuxUpdateSideViewNotification));
    if (postSelection)
        center.postNotification(QString::fromLatin1(kObjectSelectionNotification), list);
}

} // namespace PropertyDialogRoad
