// The message shown before the maker's web site is opened, with a box that stops it from showing again.
#pragma once

#include "app/base/SubDialogBase.h"

#include <cstdint>

class QCheckBox;
class QLabel;

class NUZWebsiteMessDLG : public SubDialogBase {
    Q_OBJECT

public:
    NUZWebsiteMessDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;

    // 1 when the box was ticked at OK, else 0.
    std::uint8_t getNoDisplayValue() const { return mNoDisplay; }
    QCheckBox* noDisplayChk() const { return mNoDisplayChk; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    QLabel* mMessText = nullptr;
    QLabel* mIconView = nullptr;
    QCheckBox* mNoDisplayChk = nullptr;
    std::uint8_t mNoDisplay = 0;
};
