// Unsigned integer fields: digits up to a length. uIntTextFieldTab reports only when tabbed out of and shows
// no context menu.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

#include <cstdint>

class uIntTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit uIntTextField(QWidget* parent = nullptr);
    void setMaxChar(std::uint64_t maxChar) { mMaxChar = maxChar; }

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override { sendAction(); }
    void endEditing() override { sendAction(); }

private:
    std::uint64_t mMaxChar = 10;
};

class uIntTextFieldTab : public uIntTextField {
    Q_OBJECT

public:
    explicit uIntTextFieldTab(QWidget* parent = nullptr);

protected:
    void textDidChange() override {}
    void endEditing() override {}
    void tabPressed() override { sendAction(); }
};
