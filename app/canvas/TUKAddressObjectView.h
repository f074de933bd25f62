// TUKAddressObjectView: the view of a return address: the chosen address's text with its own fonts, drawn
// fitted; the undoable setters are in TUKUndoSetter.cpp.
#pragma once

#include "app/canvas/TUKTextBaseView.h"
#include "core/text/TUKString.h"

class AddressLabelObject;
class AddressProperty;

class TUKAddressObjectView : public TUKTextBaseView {
public:
    explicit TUKAddressObjectView(AddressLabelObject* object);

    // Context menu: the kind's own first item, then the common ones.
    void addObjectMenuItem() override;
    void disableObjectMenuItem(bool severalSelected, bool isDiffObject) override;
    // Runs the return-address dialog on this object.
    void menuChangeDialog() override;

    AddressLabelObject* typedObject() const;
    AddressProperty* typedProperty() const;

    void defaultFontSettings();
    void setFontAttrsToView();
    void setFontAttrsToProperty();
    // Takes the return address's text; without one the text stays as it was.
    int updataImageWithScale(double scale) override;
    int changePropertySetting(double scale) override { return updataImageWithScale(scale); }
    void paint(QPainter& painter, TukDrawTarget target) override;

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

protected:
    void didApplyFontDataTukString(const TUKString& text) override;
};
