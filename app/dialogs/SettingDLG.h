// The options dialog: the message and the beep when a text is reduced to fit its object. The option flags
// travel whole, so the flags this dialog does not show keep their stored values.
#pragma once

#include "app/base/SubDialogBase.h"

class QCheckBox;

class SettingDLG : public SubDialogBase {
    Q_OBJECT

public:
    SettingDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QCheckBox* fitReductionMessChk() const { return mFitReductionMessChk; }
    QCheckBox* fitReductionSoundChk() const { return mFitReductionSoundChk; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    QCheckBox* mFitReductionMessChk = nullptr;
    QCheckBox* mFitReductionSoundChk = nullptr;
    QCheckBox* mWarnEnable5DPOSTNETChk = nullptr;
    QCheckBox* mPrint5DPOSTNETChk = nullptr;
};
