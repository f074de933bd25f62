// The label's own property setters: the inverse is the same setter with the old value, so undo registers redo.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/label/Label.h"
#include "core/label/LabelProperty.h"

namespace {

Label* label()
{
    // Fetched again on every call, because the recorded inverses capture values and the controller
    // but no Label pointer. A replayed inverse works on the label that is current when it runs.
    return TukLabelDocument::currentLabel();
}

// The controller is registered as the target because the closures hold it by reference; its
// destructor removes the actions by that same target. Without an undo manager the inverse is
// dropped and the setter still applies its value.
void record(TUKLabelViewController& controller, std::function<void()> inverse)
{
    if (TUKUndoManager* manager = controller.undoManager())
        manager->registerUndo(&controller, std::move(inverse));
}

} // namespace

namespace LabelUndoSetter {

void setCategory(TUKLabelViewController& c, int category)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const int old = l->getLabelPropertyRef()->getCategory();
    // The old value is read and recorded before the write. Changing 2 to 5 records setCategory(c,
    // 2); when undo runs that, it reads 5 and records setCategory(c, 5), which becomes the redo.
    record(c, [&c, old] { setCategory(c, old); });
    l->getLabelPropertyRef()->setCategory(static_cast<LABELCATEGORY>(category));
}

// The property's and the label's own type IDs each get their own old value back.
static void setLabelTypeIDs(TUKLabelViewController& c, unsigned int propertyID, unsigned int labelID)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const unsigned int oldProperty = l->getLabelPropertyRef()->getLabelTypeID();
    const unsigned int oldLabel = l->getLabelTypeID();
    // One inverse carries both old IDs, so a single undo restores them even when they differed.
    // With 3 on the property and 7 on the label, setLabelTypeID(c, 9) writes 9 to both, and undo
    // calls setLabelTypeIDs(c, 3, 7).
    record(c, [&c, oldProperty, oldLabel] { setLabelTypeIDs(c, oldProperty, oldLabel); });
    l->getLabelPropertyRef()->setLabelTypeID(propertyID);
    l->setLabelTypeID(labelID);
}

void setLabelTypeID(TUKLabelViewController& c, unsigned int labelTypeID)
{
    setLabelTypeIDs(c, labelTypeID, labelTypeID);
}

void setOrient(TUKLabelViewController& c, int orientation)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const int old = l->getLabelPropertyRef()->getOrientation();
    record(c, [&c, old] { setOrient(c, old); });
    l->getLabelPropertyRef()->setOrientation(static_cast<LABELORIWNTATION>(orientation));
}

void setFolding(TUKLabelViewController& c, int folding)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const int old = l->getLabelPropertyRef()->getFolding();
    record(c, [&c, old] { setFolding(c, old); });
    l->getLabelPropertyRef()->setFolding(static_cast<LABELFOLD>(folding));
}

void setBrightness(TUKLabelViewController& c, short density)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const short old = l->getLabelPropertyRef()->getBrightness();
    record(c, [&c, old] { setBrightness(c, old); });
    l->getLabelPropertyRef()->setBrightness(density);
}

void setPrioritizeSetting(TUKLabelViewController& c, unsigned char prioritize)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const unsigned char old = l->getLabelPropertyRef()->getPrioritizeSetting();
    record(c, [&c, old] { setPrioritizeSetting(c, old); });
    l->getLabelPropertyRef()->setPrioritizeSetting(prioritize);
}

void setSize(TUKLabelViewController& c, float width, float height)
{
    Label* l = label();
    if (l == nullptr)
        return;
    // Read and written at scale 1.0f, so the recorded size does not depend on the canvas zoom at
    // the time of the undo.
    const tagTUKSize old = l->getSize(1.0f);
    record(c, [&c, old] { setSize(c, old.width, old.height); });
    l->setSize(tagTUKSize{width, height}, 1.0f);
}

void setMargin(TUKLabelViewController& c, float top, float bottom, float left, float right)
{
    Label* l = label();
    if (l == nullptr)
        return;
    const tagTUKMargin old = l->getMargin(1.0f);
    // The order must match the signature: top, bottom, left, right. All four are floats, so the
    // compiler would accept a swapped pair and undo would restore the wrong sides.
    record(c, [&c, old] { setMargin(c, old.top, old.bottom, old.left, old.right); });
    tagTUKMargin margin;
    margin.top = top;
    margin.bottom = bottom;
    margin.right = right;
    margin.left = left;
    l->setMargin(margin, 1.0f);
}

} // namespace LabelUndoSetter
