// TUKAddressObjectView: the view of a return-address object; its drawing comes with the address view.
#pragma once

#include "app/canvas/TUKTextBaseView.h"
#include "core/text/TUKString.h"

class AddressLabelObject;
class AddressProperty;

class TUKAddressObjectView : public TUKTextBaseView {
public:
    explicit TUKAddressObjectView(AddressLabelObject* object);

    AddressLabelObject* typedObject() const;
    AddressProperty* typedProperty() const;

    // The return address's text; null or unconvertible empties it. Nothing without a text record.
    void setUndoReturnAddressText(const TUKString* text);
    // The return address's name.
    void setUndoReturnAddress(const QString& name);

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);
};
