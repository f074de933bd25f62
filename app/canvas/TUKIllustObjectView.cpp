// TUKIllustObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKIllustObjectView.h"

#include "core/label/IllustLabelObject.h"

TUKIllustObjectView::TUKIllustObjectView(IllustLabelObject* object)
    : TUKObjectView(object)
{
}

IllustLabelObject* TUKIllustObjectView::typedObject() const
{
    return static_cast<IllustLabelObject*>(object());
}

IllustProperty* TUKIllustObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

std::int64_t TUKIllustObjectView::itemType() const
{
    return object() != nullptr ? typedObject()->getIllustType() : 0;
}
