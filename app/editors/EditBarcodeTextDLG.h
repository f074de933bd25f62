// The create-or-change dialog of a barcode object: the barcode page alone. With an object view it changes the
// object through the view's undoable setters; without one (a new object, or the main window's change request)
// it writes the object's record directly.
#pragma once

#include "app/base/SubDialogBase.h"

class BarcodeLabelObject;
class BarcodePropertyView;
class QWidget;
class TUKBarcodeObjectView;

class EditBarcodeTextDLG : public SubDialogBase {
    Q_OBJECT

public:
    EditBarcodeTextDLG();

    // True when the dialog ended with OK. The object stays its caller's.
    bool show(BarcodeLabelObject* object, TUKBarcodeObjectView* view);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    BarcodePropertyView* barcodeView() const { return mBarcodeView; }

public slots:
    void ok() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    void writeRecord();

    BarcodePropertyView* mBarcodeView = nullptr;
    QWidget* barcodeBaseView = nullptr;
    BarcodeLabelObject* mObjectBarcode = nullptr;
    TUKBarcodeObjectView* mBarcodeObjectView = nullptr;
};
