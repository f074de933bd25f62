// The label-properties dialog: category, label type, orientation, folding, print density and its priority of
// the current label, applied as one undo step; optionally kept as the default for new labels.
#pragma once

#include "app/dialogs/NewLabelDLG.h"

class QCheckBox;
class QSlider;

class LabelPropertyDLG : public NewLabelDLG {
    Q_OBJECT

public:
    LabelPropertyDLG();

    void setControlString() override;
    void setControlValues() override;

    // The density steps the slider offers: those the print density rule takes without clamping on any printer.
    static constexpr int kDensityMin = -6;
    static constexpr int kDensityMax = 6;

    QSlider* brightnessSlider() const { return mBrightnessSlider; }
    QCheckBox* brightPrioritizeChk() const { return mBrightPrioritizeChk; }
    QCheckBox* useDefaultChk() const { return mUseDefaultChk; }
    // The label's type is not installed and the user has not chosen another.
    bool isTypeNotInstalledShown() const;

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    QGroupBox* mBrightnessGroup = nullptr;
    QSlider* mBrightnessSlider = nullptr;
    QLabel* mBrightTitle = nullptr;
    QCheckBox* mBrightPrioritizeChk = nullptr;
    QLabel* mDarkTitle = nullptr;
    QCheckBox* mUseDefaultChk = nullptr;
    short mStoredDensity = 0;
    bool mDensityTouched = false;
};
