// The zoom percentage: up to three digits; Tab keeps it within 50 to 200.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

class zoomTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit zoomTextField(QWidget* parent = nullptr);

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { sendAction(); }
    void endEditing() override { sendAction(); }
    void tabPressed() override;
};
