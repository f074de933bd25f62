// CheckBarcodeMessDLG: asks whether a print goes on when a barcode of a page cannot be made; its "don't show
// again" tick, taken only with Yes, lasts for the rest of that one print.
#pragma once

#include "app/base/SubDialogBase.h"

class QCheckBox;
class QLabel;

class CheckBarcodeMessDLG : public SubDialogBase {
    Q_OBJECT

public:
    CheckBarcodeMessDLG();

    // True for Yes; the box always starts unticked.
    bool show() override;
    void setControlString() override;
    unsigned char getNoDisplayValue() const { return mNoDisplay; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    QLabel* messText = nullptr;
    QLabel* iconView = nullptr;
    QCheckBox* noDisplayChk = nullptr;
    unsigned char mNoDisplay = 0;
};
