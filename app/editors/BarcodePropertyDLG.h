// The property dialog of barcode objects: the barcode, format, placement and serial-numbering pages. One
// barcode takes everything; several keep their own data and take only rotation, font and text placement.
#pragma once

#include "app/editors/PropertyDialogBase.h"

#include <QString>

#include <optional>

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

    // The installed face of the barcode's family, size and style (its plain face when the style has none).
    static std::optional<QString> fullFontName(const TUKBarcodeObjectView& view);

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
