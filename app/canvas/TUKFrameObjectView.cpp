// TUKFrameObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKFrameObjectView.h"

#include "core/label/FrameLabelObject.h"

TUKFrameObjectView::TUKFrameObjectView(FrameLabelObject* object)
    : TUKObjectView(object)
{
}

FrameLabelObject* TUKFrameObjectView::typedObject() const
{
    return static_cast<FrameLabelObject*>(object());
}

DecoProperty* TUKFrameObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}
