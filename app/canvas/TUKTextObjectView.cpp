// TUKTextObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKTextObjectView.h"

#include "core/label/TextLabelObject.h"

TUKTextObjectView::TUKTextObjectView(TextLabelObject* object)
    : TUKTextBaseView(object)
{
}

TextLabelObject* TUKTextObjectView::typedObject() const
{
    return static_cast<TextLabelObject*>(object());
}

TextProperty* TUKTextObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}
