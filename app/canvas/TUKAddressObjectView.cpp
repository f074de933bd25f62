// TUKAddressObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKAddressObjectView.h"

#include "core/label/AddressLabelObject.h"

TUKAddressObjectView::TUKAddressObjectView(AddressLabelObject* object)
    : TUKTextBaseView(object)
{
}

AddressLabelObject* TUKAddressObjectView::typedObject() const
{
    return static_cast<AddressLabelObject*>(object());
}

AddressProperty* TUKAddressObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}
