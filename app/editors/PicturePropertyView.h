// The picture page: how the picture is scaled into its object, the border, whether the border follows the
// picture, and where the picture comes from. Pressing a source runs its picker at once; the page keeps the
// chosen picture or path until the dialog's OK, and a cancelled pick brings the previous source back.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QImage>
#include <QString>

class PictureProperty;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

class PicturePropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr int kMixed = 0xFFFF;

    explicit PicturePropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind) override;
    void setFactoryValue(int kind) override;
    void setDefaultProperty(int kind) override;
    // Selects the cell of the page's source kind.
    void selectSourceRadio();

    int imageScale() const { return mImageScale; }
    int pictureFrame() const { return mPictureFrame; }
    // 1 on, 0 off, -1 mixed.
    long long pictureSizeTruck() const { return mPictureSizeTruck; }
    int sourceType() const { return mSourceType; }
    const QImage& sourceImage() const { return mSourceImage; }
    const QString& sourcePath() const { return mSourcePath; }
    bool defaultMode() const { return mDefaultMode; }
    void setMDefaultMode(bool on) { mDefaultMode = on; }

public slots:
    void requestScaleRadio(int code);
    void requestFramePopup(int index);
    void requestSizeTruckChk();
    void requestSourceRadio(int code);

private:
    void loadFrom(const PictureProperty& property, bool withSource);
    void restoreSourceLater();
    void keepImage(const QImage& image, int kind);
    void keepPath(const QString& path, int kind);

    QGroupBox* scaleGroup = nullptr;
    QButtonGroup* scaleRadioButton = nullptr;
    QGroupBox* sourceGroup = nullptr;
    QButtonGroup* sourceRadioButton = nullptr;
    QGroupBox* frameGroup = nullptr;
    QComboBox* framePopup = nullptr;
    QCheckBox* sizeTruckChk = nullptr;

    int mImageScale = 0;
    int mPictureFrame = 0;
    long long mPictureSizeTruck = 0;
    int mSourceType = 0;
    QImage mSourceImage;
    QString mSourcePath;
    bool mDefaultMode = false;
};
