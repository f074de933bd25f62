// TUKBarcodeObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKBarcodeObjectView.h"

#include "core/label/BarcodeLabelObject.h"

TUKBarcodeObjectView::TUKBarcodeObjectView(BarcodeLabelObject* object)
    : TUKObjectView(object)
{
}

BarcodeLabelObject* TUKBarcodeObjectView::typedObject() const
{
    return static_cast<BarcodeLabelObject*>(object());
}

BarcodeProperty* TUKBarcodeObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}
