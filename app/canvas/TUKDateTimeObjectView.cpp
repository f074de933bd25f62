// TUKDateTimeObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKDateTimeObjectView.h"

#include "core/label/DateTimeLabelObject.h"

TUKDateTimeObjectView::TUKDateTimeObjectView(DateTimeLabelObject* object)
    : TUKTextBaseView(object)
{
}

DateTimeLabelObject* TUKDateTimeObjectView::typedObject() const
{
    return static_cast<DateTimeLabelObject*>(object());
}

DateTimeProperty* TUKDateTimeObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}
