// TUKTextObjectView: the view of a text object; its drawing, editing and postal barcode come with the text views.
#pragma once

#include "app/canvas/TUKTextBaseView.h"
#include "core/text/TUKString.h"

class TextLabelObject;
class TextProperty;

class TUKTextObjectView : public TUKTextBaseView {
public:
    explicit TUKTextObjectView(TextLabelObject* object);

    TextLabelObject* typedObject() const;
    TextProperty* typedProperty() const;

    // Replaces the object's attributed text by a copy; null leaves it unchanged (the inverse is recorded all the same).
    void setUndoAttributeText(const TUKString* text);
    bool isSupportDataBase() const override { return true; }
    std::int64_t maxDataBaseFieldID() const override { return 22; }

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoPostalCodeFieldID(const QString& value);
    void setUndoBarcodeCountry(int value);
    void setUndoPostalBarcodePosition(int value);
    void setUndoMailerID(unsigned int value);
    void setUndoSerialNumber(unsigned int value);
    void setUndoBarcodeIdentifier(int value);
    void setUndoServiceType(int value);
    void setUndoSerialization(unsigned char value);
    void setUndoReplaceString(const QString& value);
    void setUndoStartNumber(unsigned int value);
    void setUndoIncrement(unsigned int value);
    void setUndoCheckStartNumber(unsigned char value);
    void setUndoDumpZero(unsigned char value);
    void setUndoDigit(unsigned short value);
    void setUndoTextOverflow(int value);
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoCharDeco(int value);
    void setUndoUnderline(int value);
    void setUndoCancelLine(int value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);
    void setUndoReversed(unsigned char value);
};
