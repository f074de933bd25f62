// The property dialog of barcode objects: the barcode, format, placement and serial-numbering pages. One
// barcode takes everything; several keep their own data and take only rotation, font and text placement.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class BarcodePropertyView;
class FormatPropertyView;
class SerialPropertyView;
class TUKBarcodeObjectView;

class BarcodePropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    BarcodePropertyDLG();

    BarcodePropertyView* barcodeView() const { return mBarcodeView; }
    FormatPropertyView* formatView() const { return mFormatView; }
    SerialPropertyView* serialView() const { return mSerialView; }

    // The page's eight barcode values through the view's undoable setters (also the change dialog's OK).
    static void applyBarcodeTo(const BarcodePropertyView& page, TUKBarcodeObjectView& view);

public slots:
    void ok() override;

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    BarcodePropertyView* mBarcodeView = nullptr;
    FormatPropertyView* mFormatView = nullptr;
    SerialPropertyView* mSerialView = nullptr;
};
