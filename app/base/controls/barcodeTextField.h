// Barcode data: any character, but at most 3 merge fields in the barcode and 22 in the label; a paste or key
// that would pass either limit is refused with a message.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

#include <functional>

class barcodeTextField : public TukFilterTextField {
    Q_OBJECT

public:
    static constexpr int kMaxFieldsPerBarcode = 3;
    static constexpr int kMaxFieldsPerLabel = 22;

    explicit barcodeTextField(QWidget* parent = nullptr);

    // The merge fields that the label's objects use; by default those of the current label.
    void setLabelFieldCount(std::function<int()> count) { mLabelFieldCount = std::move(count); }

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { sendAction(); }
    void endEditing() override { sendAction(); }

private:
    int labelFieldCount() const;

    std::function<int()> mLabelFieldCount;
};
