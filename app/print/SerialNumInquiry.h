// SerialNumInquiry: asks the start number of one serial-numbered object before a print.
#pragma once

#include "app/base/SubDialogBase.h"

class QLabel;
class QLineEdit;

class SerialNumInquiry : public SubDialogBase {
    Q_OBJECT

public:
    SerialNumInquiry();

    // The number shown at first.
    void setMNumber(unsigned int number) { mNumber_ = number; }
    unsigned int mNumber() const { return mNumber_; }
    bool show() override;
    void setControlString() override;

public slots:
    // Keeps the typed number within 1 to 99999.
    void requestNumberEText();

protected:
    void buildUi() override;

private:
    QLabel* numberTitle = nullptr;
    QLineEdit* numberEText = nullptr;
    unsigned int mNumber_ = 0;
};
