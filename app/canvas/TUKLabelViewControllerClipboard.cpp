// The canvas controller's clipboard commands: cut, copy, paste, select all and delete of "ObjectEditNotification".
// Copied objects travel as the core's own records inside our bounded framing; a paste checks the label's limits
// and every record before it changes anything, and places the copies off the objects they were copied from.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukObjectClipboardCodec.h"
#include "app/canvas/TukTextViewController.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/CommonProperty.h"
#include "core/label/DatabaseLink.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <string_view>

// The menus enable Paste by the type the copy writes.
static_assert(std::string_view(kTukPboardTypeObjectData) == TukObjectClipboardCodec::kMimeType);

namespace {

// A code of 0 means no error. prePasteCheckObjectCountOver hands these codes out through its error
// argument, and pasteFromClipboard turns each into a message key, so a new code needs an entry in
// both places.
constexpr int kPasteTooManyObjects = -1001;
constexpr int kPasteTooManyFields = -1002;
constexpr int kPasteDamaged = -1003;
// The limit itself is allowed: a label with 20 merge fields takes a paste that brings 2 and
// refuses one that brings 3. overLabelFieldIDCount uses the same number written out, so the two
// must change together.
constexpr std::int64_t kMaxFields = 22;

// The pointer is borrowed from the current label, so callers do not release it. Null without a
// label.
RootLabelObject* currentRootObject()
{
    Label* label = TukLabelDocument::currentLabel();
    return label != nullptr ? label->getRootLabelObjectRef() : nullptr;
}

// Merge-field characters an object brings, whether or not a database is open: the limit is the label's.
std::int64_t mergeFieldCount(LabelObject* object)
{
    // The type decides the cast, so each case must name the class that really carries that type.
    // Kinds without text to merge bring 0.
    switch (object->getType()) {
    case OBJECTTYPE_TEXT:
        return DatabaseLink::countMergeFields(static_cast<TextLabelObject*>(object)->getAttributeTextRef()->getStrings());
    case OBJECTTYPE_BARCODE: {
        const BarcodeProperty* property = static_cast<BarcodeLabelObject*>(object)->getProperty();
        return property != nullptr ? DatabaseLink::countMergeFields(property->getText()) : 0;
    }
    case OBJECTTYPE_GROUP: {
        // Groups are counted through every level: a group with a text of 2 fields and an inner
        // group holding a barcode of 1 field gives 3.
        std::int64_t sum = 0;
        for (LabelObject* member : *static_cast<GroupLabelObject*>(object)->getObjectsRef())
            if (member != nullptr)
                sum += mergeFieldCount(member);
        return sum;
    }
    default:
        return 0;
    }
}

// Kinds that may stand on a label by themselves (a root never does).
bool isPastableKind(int kind)
{
    // The range test relies on the kinds from text to address lying next to each other in the
    // enumeration. A kind added outside that range is refused by deSerializeObjectViewArray until
    // it is named here, as the group is.
    return (kind >= OBJECTTYPE_TEXT && kind <= OBJECTTYPE_ADDRESS) || kind == OBJECTTYPE_GROUP;
}

} // namespace

// Dispatches one edit command. Without a canvas or without the key nothing happens, and an unknown
// number leaves before the repaint at the end. A value that is not a number converts to 0 and so
// counts as unknown.
void TUKLabelViewController::objextEditNotification(const QVariantMap& userInfo)
{
    const QString key = QString::fromLatin1(TukNoteKey::edit);
    if (mRootGroupView == nullptr || !userInfo.contains(key))
        return;
    switch (userInfo.value(key).toInt()) {
    // The copy has to come first, because it reads the selection that the removal takes off the
    // canvas. Cut does not ask before removing, while command 7 does so through
    // groupObjectDidKeyDownDelete.
    case 3:
        copySelection();
        removeObjectViewAtSelected();
        break;
    case 4:
        copySelection();
        break;
    case 5:
        pasteFromClipboard();
        break;
    case 6:
        mRootGroupView->allObjectViewsSelect();
        postDidSelectNotification();
        break;
    case 7: {
        // With the in-place editor open the key deletes text, not the object.
        auto* text = dynamic_cast<TUKTextObjectView*>(mRootGroupView->activedTextObject());
        if (text != nullptr && text->textViewController() != nullptr && text->textViewController()->textView()) {
            // sendEvent delivers the event before it returns and does not take ownership, so the
            // event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(text->textViewController()->textView(), &press);
        } else {
            groupObjectDidKeyDownDelete();
        }
        break;
    }
    default:
        return;
    }
    if (mLabelMainView != nullptr)
        mLabelMainView->update();
}

QList<QByteArray> TUKLabelViewController::serializeObjectViewAtSelected() const
{
    QList<QByteArray> records;
    if (mRootGroupView == nullptr)
        return records;
    // A view that yields no bytes is left out, so the list can be shorter than the selection.
    for (const TUKObjectViewPtr& view : mRootGroupView->selectedObjectViews()) {
        const QByteArray bytes = view->doSerialize();
        if (!bytes.isEmpty())
            records.append(bytes);
    }
    return records;
}

void TUKLabelViewController::copySelection()
{
    const QList<QByteArray> records = serializeObjectViewAtSelected();
    std::vector<std::span<const std::uint8_t>> spans;
    // The spans only point into the records, so the records must stay alive and unchanged until
    // encode has run.
    for (const QByteArray& record : records)
        spans.emplace_back(reinterpret_cast<const std::uint8_t*>(record.constData()), record.size());
    std::vector<std::uint8_t> bytes;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!TukObjectClipboardCodec::encode(spans, bytes)) {
        // A selection that cannot travel leaves nothing older behind to paste by mistake.
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    // The byte array makes its own copy, which lets the clipboard data outlive the local vector.
    // The clipboard then takes ownership of the QMimeData.
    data->setData(QString::fromLatin1(TukObjectClipboardCodec::kMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data);
}

// Needs the root group view, which objextEditNotification has tested before calling. The old
// selection is dropped first, so that after a paste only the new objects are selected. Every way
// out posts whether something is selected, and a refused paste leaves nothing selected.
void TUKLabelViewController::pasteFromClipboard()
{
    mRootGroupView->allObjectViewsResetSelect();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(TukObjectClipboardCodec::kMimeType);
    if (data == nullptr || !data->hasFormat(type)) {
        postDidDeSelectNotification();
        return;
    }
    const QByteArray bytes = data->data(type);
    std::vector<std::span<const std::uint8_t>> spans;
    int error = 0;
    QList<QByteArray> records;
    if (TukObjectClipboardCodec::decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()), spans)
        != TukObjectClipboardCodec::Status::Ok) {
        error = kPasteDamaged;
    } else {
        // Each span is copied into a byte array of its own, so the records no longer depend on the
        // clipboard bytes.
        for (const auto& span : spans)
            records.append(QByteArray(reinterpret_cast<const char*>(span.data()), static_cast<qsizetype>(span.size())));
    }
    // The order of the two tests matters. After a failed decode the list is empty, and the check
    // could pass it and overwrite the damaged code with 0.
    if (error != 0 || prePasteCheckObjectCountOver(records, &error)) {
        // The message stays null when the check refuses with code 0, which happens without a
        // current label; the paste then ends without an alert.
        const char* message = error == kPasteTooManyObjects ? "MESS_ERR_MAXOBJECT"
            : error == kPasteTooManyFields                  ? "MESS_ERR_MAXFIELD"
            : error == kPasteDamaged                        ? "MESS_ERR_PASTE_DAMAGED"
                                                            : nullptr;
        if (message != nullptr)
            TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", message, 0);
        postDidDeSelectNotification();
        return;
    }
    pasteSerializedObjectArray(records);
    // The selection is counted instead of taken for granted, because pasteSerializedObjectArray
    // skips a record whose object or view cannot be made.
    if (mRootGroupView->countSelectedObjectViews() > 0)
        postDidSelectNotification();
    else
        postDidDeSelectNotification();
}

// The caller owns the returned object and must release it. prePasteCheckObjectCountOver passes
// false for increment, for objects it only looks at, and pasteSerializedObjectArray passes true
// for those it keeps.
LabelObject* TUKLabelViewController::deSerializeObjectViewArray(const QList<QByteArray>& records, qsizetype index,
    bool increment) const
{
    if (index < 0 || index >= records.size() || records.at(index).isEmpty() || currentRootObject() == nullptr)
        return nullptr;
    QByteArray bytes = records.at(index);
    // Asking for writable data detaches this copy from the shared bytes, so the record in the list
    // stays as it was and can be read again by the paste after the check.
    void* buffer = bytes.data();
    OBJECTTYPE type = OBJECTTYPE_BASE;
    LabelObject* object = LabelObject::deserialize(buffer, static_cast<unsigned long>(bytes.size()), &type,
        increment ? 1 : 0);
    // The core may read a kind that cannot stand on a label by itself, such as a root. The object
    // is released here because the caller only sees null.
    if (object != nullptr && !isPastableKind(object->getType())) {
        object->Release();
        return nullptr;
    }
    return object;
}

// A trial run: every record is read into an object, measured and released, and the label is not
// touched. The first record that breaks a rule ends the loop and sets the code.
bool TUKLabelViewController::prePasteCheckObjectCountOver(const QList<QByteArray>& records, int* error) const
{
    int code = 0;
    const auto answer = [&](int value) {
        if (error != nullptr)
            *error = value;
        return value != 0;
    };
    // Without a label or canvas the paste is refused although the code is 0, so callers must go by
    // the return value and not by the code.
    if (currentRootObject() == nullptr || mRootGroupView == nullptr) {
        answer(0);
        return true;
    }
    // Groups without objects count for nothing above, yet every record takes a place in the root.
    if (currentRootObject()->getObjectsRef()->size() + static_cast<std::size_t>(records.size())
        > GroupLabelObject::kMaxMembers)
        return answer(kPasteTooManyObjects);
    // The totals start from what the canvas holds and grow with each record. With 18 objects on
    // the label a group of 2 makes 20 and passes, while a group of 3 makes 21 and gives -1001.
    std::int64_t objects = mRootGroupView->countObjectViewsRecursive();
    std::int64_t fields = mRootGroupView->countFieldIDRecursive();
    for (qsizetype i = 0; i < records.size() && code == 0; ++i) {
        LabelObject* object = deSerializeObjectViewArray(records, i, false);
        // Bytes from another program that the core cannot read, or groups nested deeper than a saved label
        // can be read back: nothing of them is pasted.
        if (object == nullptr || !RootLabelObject::fitsUnderRoot(object)) {
            if (object != nullptr)
                object->Release();
            code = kPasteDamaged;
            break;
        }
        const std::int64_t brings = object->getType() == OBJECTTYPE_GROUP
            ? static_cast<GroupLabelObject*>(object)->getObjectCount()
            : 1;
        // The fields have to be counted before the release, after which the object may be gone.
        const std::int64_t fieldCount = mergeFieldCount(object);
        object->Release();
        objects += brings;
        // Objects are tested before fields, so a record that breaks both limits is reported as too
        // many objects.
        if (objects > kMaxObjects) {
            code = kPasteTooManyObjects;
            break;
        }
        fields += fieldCount;
        if (fields > kMaxFields)
            code = kPasteTooManyFields;
    }
    return answer(code);
}

// Checks no limits itself; prePasteCheckObjectCountOver must have passed the same records.
void TUKLabelViewController::pasteSerializedObjectArray(const QList<QByteArray>& records)
{
    RootLabelObject* rootObject = currentRootObject();
    TUKRootGroupObjectView* root = mRootGroupView.get();
    if (rootObject == nullptr || root == nullptr)
        return;
    const float zoom = static_cast<float>(mZoomScale);
    // Every object of one paste goes with one undo.
    TukUndoGroup step(undoManager());
    for (qsizetype i = 0; i < records.size(); ++i) {
        LabelObject* object = deSerializeObjectViewArray(records, i, true);
        if (object == nullptr)
            continue;
        // The place is worked out afresh for each object. Those pasted earlier in the loop are
        // already among the root's views, so two equal records do not land on one spot while there
        // is room to move. The position is set before the view is built from the object.
        const QPointF place = objectPasteddMovePoint(object);
        if (CommonProperty* property = object->getProperty()) {
            property->setPositionX(static_cast<float>(place.x()), zoom);
            property->setPositionY(static_cast<float>(place.y()), zoom);
        }
        TukUIFitStringAlert::sharedInstance()->setEnabled(false);
        TUKObjectViewPtr view = loadWithLabelObject(object, mZoomScale, root->pageAreaBounds());
        TukUIFitStringAlert::sharedInstance()->setEnabled(true);
        // The view is tested first, so an object the canvas cannot show, such as an empty group,
        // never reaches the label.
        if (view != nullptr && rootObject->addLabelObject(object, 1) == TUK_OK) {
            view->setViewSelected(true);
            postDidCreateNotification(object->getType());
            root->addObjectView(view, true);
        }
        // Gives back the reference from deserialising, whether or not the object was added.
        object->Release();
    }
}

// Starts at the object's own position, pulled into the page area if it sticks out, and steps right
// and down while a view of the same kind sits at the same place. Without a canvas or property the
// answer is 0, 0.
QPointF TUKLabelViewController::objectPasteddMovePoint(LabelObject* object) const
{
    TUKRootGroupObjectView* root = mRootGroupView.get();
    CommonProperty* property = object != nullptr ? object->getProperty() : nullptr;
    if (root == nullptr || property == nullptr)
        return {};
    const double z = mZoomScale;
    const float zf = static_cast<float>(z);
    const double step = 10 * z;
    const QRectF area = root->pageAreaBounds();
    QPointF c(property->getPositionX(zf), property->getPositionY(zf));
    const tagTUKSize size = object->getSize(1.0f);
    const double w = size.width * z;
    const double h = size.height * z;
    QRectF pulled;
    if (TUKRootGroupObjectView::checkAndMoveOverArea(QRectF(root->convertGlobalAreaPoint(c), QSizeF(w, h)), area, z,
            &pulled)
        != 0)
        c = root->convertLocalAreaPoint(pulled.topLeft());
    // The edges are rounded up, so with an area ending at 199.6 a view ending at 200 still counts
    // as inside.
    const double rightEdge = std::ceil(static_cast<float>(area.x() + area.width()));
    const double bottomEdge = std::ceil(static_cast<float>(area.y() + area.height()));
    // Every round moves at least one axis by a whole step until both edges are reached; the bound only guards
    // against a zoom so small that a step truncates to nothing.
    for (int round = 0; round < 100000; ++round) {
        // Hit tests use canvas coordinates, while c is in page-area coordinates. The probe lies
        // one point inside the object's top left corner.
        const QPointF probe = root->convertGlobalAreaPoint(c) + QPointF(1.0, 1.0);
        TUKObjectView* blocker = nullptr;
        for (const TUKObjectViewPtr& view : root->objectViews()) {
            CommonProperty* other = view->commonProperty();
            if (other == nullptr || view->objectType() != object->getType() || !view->isHitPoint(probe))
                continue;
            // Overlap alone does not block: the other view must also start at the same position.
            if (TUKObjectView::samePlace(other->getPositionX(zf), c.x()) && TUKObjectView::samePlace(other->getPositionY(zf), c.y())) {
                blocker = view.get();
                break;
            }
        }
        if (blocker == nullptr)
            return c;
        const QRectF f = blocker->frame();
        // At zoom 1 in an area 200 wide, an object 40 wide at 50 probes 90, well below 190, and
        // moves the full 10. At 155 it probes 195, is 5 over, and moves 5 to end exactly at 200.
        const double probeX = f.x() + f.width() <= rightEdge ? c.x() + w : c.x() + step;
        const double excessX = probeX - (area.width() - step);
        const double probeY = f.y() + f.height() <= bottomEdge ? c.y() + h : c.y() + step;
        const double excessY = probeY - (area.height() - step);
        // The move is cut to whole points: at 75 % the step is 7.5 and the object moves 7.
        c.rx() += std::trunc(step - std::max(excessX, 0.0));
        c.ry() += std::trunc(step - std::max(excessY, 0.0));
        // Both edges are reached, so the search ends with the last move applied, even if that
        // place is taken too.
        if (excessX >= 0 && excessY >= 0)
            break;
    }
    return c;
}
