// TUKBarcodeObjectView: the view of a barcode object; its drawing comes with the barcode view.
#pragma once

#include "app/canvas/TUKObjectView.h"

class BarcodeLabelObject;
class BarcodeProperty;

class TUKBarcodeObjectView : public TUKObjectView {
public:
    explicit TUKBarcodeObjectView(BarcodeLabelObject* object);

    BarcodeLabelObject* typedObject() const;
    BarcodeProperty* typedProperty() const;

    bool isSupportDataBase() const override { return true; }
    std::int64_t maxDataBaseFieldID() const override { return 3; }

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoBarcodeType(int value);
    void setUndoBarHeight(unsigned short value);
    void setUndoText(const QString& value);
    void setUndoBarWidthRatio(int value);
    void setUndoAddFieldName(const QString& value);
    void setUndoReadableText(unsigned char value);
    void setUndoBarcodeMode(short value);
    void setUndoBarcodeSecurity(short value);
    void setUndoSerialization(unsigned char value);
    void setUndoReplaceString(const QString& value);
    void setUndoStartNumber(unsigned int value);
    void setUndoIncrement(unsigned int value);
    void setUndoCheckStartNumber(unsigned char value);
    void setUndoDumpZero(unsigned char value);
    void setUndoDigit(unsigned short value);
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);
};
