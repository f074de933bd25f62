// The image-adjustment page of pictures: brightness and contrast levels, each with its use-original check, and
// the reduction to black and white. Levels that differ among the pictures show mixed and are written only when
// the user moves the slider.
#pragma once

#include "app/editors/PropertyPage.h"

class PictureProperty;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;

class PictureSettingView : public PropertyPage {
    Q_OBJECT

public:
    // Dither code of pictures that differ.
    static constexpr int kMixedDither = 0xFFFE;
    // Level of pictures that differ, while the slider was not moved.
    static constexpr int kMixedLevel = 0x7FFF;
    static constexpr int kMinLevel = -5;
    static constexpr int kMaxLevel = 5;

    explicit PictureSettingView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind) override;
    void setFactoryValue(int kind) override;
    void setDefaultProperty(int kind) override;
    void enableDisable();

    // 1 on, 0 off, -1 mixed.
    long long originBrightness() const { return mOriginBrightness; }
    int brightness() const { return mBrightness; }
    long long originContrust() const { return mOriginContrust; }
    int contrust() const { return mContrust; }
    int ditherType() const { return mDitherType; }

public slots:
    void requestOriginBrightnessChk();
    void requestBrightness(int value);
    void requestOriginContrustChk();
    void requestContrust(int value);
    void requestDither(int code);

private:
    void loadFrom(const PictureProperty& property);

    QGroupBox* brightnessGroup = nullptr;
    QCheckBox* originBrightnessChk = nullptr;
    QSlider* brightnessSlider = nullptr;
    QLabel* brightTitle = nullptr;
    QLabel* darkTitle = nullptr;
    QGroupBox* contrustGroup = nullptr;
    QCheckBox* originContrustChk = nullptr;
    QSlider* contrustSlider = nullptr;
    QLabel* lowTitle = nullptr;
    QLabel* highTitle = nullptr;
    QGroupBox* ditherGroup = nullptr;
    QButtonGroup* ditherRadioButton = nullptr;
    QRadioButton* ditherButtons[4] = {};

    long long mOriginBrightness = 1;
    int mBrightness = 0;
    long long mOriginContrust = 1;
    int mContrust = 0;
    int mDitherType = 0;
    bool mFilling = false;
};
