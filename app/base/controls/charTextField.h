// A text field that refuses the merge-field characters and keeps to a length in UTF-16 units.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

#include <cstdint>

class charTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit charTextField(QWidget* parent = nullptr);

    // 0: no limit.
    void setMaxChar(std::uint64_t maxChar) { mMaxChar = maxChar; }
    // With true each edit sends the action; otherwise only Return does.
    void setUseDidChange(bool use) { mUseDidChange = use; }

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override;
    void endEditing() override;

private:
    std::uint64_t mMaxChar = 512;
    bool mUseDidChange = false;
};
