// A position in millimetres (one decimal) or inches (two): digits and one localised decimal separator, at most
// six characters; Tab shows the value again in the unit's form.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

class TukBundle;

class positionTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit positionTextField(QWidget* parent = nullptr);

    // The text with the localised separator read as a point; 0 for no text.
    double getDoubleValue() const;
    // Shows the value truncated toward zero to the decimals of "%.1f" or "%.2f".
    void setDoubleValue(double value, const QString& formatKey);
    // The text was edited since it was last formatted.
    bool isChange() const { return mChange; }
    void setInchUnit(bool inch, const TukBundle* bundle = nullptr);

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { mChange = true; }
    void endEditing() override { sendAction(); }
    void tabPressed() override;

private:
    QChar separator() const;

    bool unit_inch = false;
    const TukBundle* nsBundle = nullptr;
    bool mChange = false;
};
