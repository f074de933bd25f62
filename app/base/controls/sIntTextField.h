// A signed integer field; an empty field becomes -999, the callers' mark for no value, when tabbed out of.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

#include <cstdint>

class sIntTextField : public TukFilterTextField {
    Q_OBJECT

public:
    static constexpr int kNoValue = -999;

    explicit sIntTextField(QWidget* parent = nullptr);
    void setMaxChar(std::uint64_t maxChar) { mMaxChar = maxChar; }

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { sendAction(); }
    void endEditing() override { sendAction(); }
    void tabPressed() override;

private:
    std::uint64_t mMaxChar = 10;
};
