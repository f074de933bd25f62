// A digits field bound to a stepper: each edit is clamped to the first link's range and shown in both links.
#pragma once

#include "app/base/controls/TukFilterTextField.h"

#include <QPointer>

#include <cstdint>

class myTextField : public TukFilterTextField {
    Q_OBJECT

public:
    explicit myTextField(QWidget* parent = nullptr);

    void setLinks(QWidget* link1, QWidget* link2 = nullptr);
    void setMaxChar(std::uint64_t maxChar) { mMaxChar = maxChar; }
    // Copies the value into both links and returns it.
    int getIntValue();

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void textDidChange() override;
    void endEditing() override;

private:
    void copyToLinks(int value);

    QPointer<QWidget> linkObject1;
    QPointer<QWidget> linkObject2;
    std::uint64_t mMaxChar = 512;
};
