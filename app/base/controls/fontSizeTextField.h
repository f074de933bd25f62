// A point size: digits only; Tab keeps it within 1 to 144.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

class fontSizeTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit fontSizeTextField(QWidget* parent = nullptr);

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { sendAction(); }
    void endEditing() override { sendAction(); }
    void tabPressed() override;
};
