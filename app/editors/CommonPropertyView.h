// The placement page shared by every property dialog: the object's top-left corner in 1/100 mm from the label's
// edges, shown in millimetres or inches, six alignment buttons against the printable area, and the rotation.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QRectF>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class positionTextField;

class CommonPropertyView : public PropertyPage {
    Q_OBJECT

public:
    explicit CommonPropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;

    void setHorizonValue();
    void setVerticalValue();
    // A value still standing in an entry field, clamped to the printable area.
    void getHorizonFromEText();
    void getVerticalFromEText();

    int mHorizon() const { return mHorizon_; }
    int mVertical() const { return mVertical_; }
    int mRotate() const { return mRotate_; }
    bool mPositonChange() const { return mPositonChange_; }
    // False while the objects' rotations differ and the user has chosen none: the rotation is left alone.
    bool isRotateChosen() const { return mRotateChosen; }
    QRectF mLabelFrame() const { return mLabelFrame_; }
    QRectF mObjectFrame() const { return mObjectFrame_; }
    void setMHorizon(int v) { mHorizon_ = v; }
    void setMVertical(int v) { mVertical_ = v; }
    void setMRotate(int v) { mRotate_ = v; }
    void setMLabelFrame(const QRectF& r) { mLabelFrame_ = r; }
    void setMObjectFrame(const QRectF& r) { mObjectFrame_ = r; }
    // The display unit (1 millimetres, 2 inches); read from the application when the page is set up.
    int mUnitValue() const { return mUnit; }
    void setMUnit(int unit);

    // The position in points relative to the printable area's origin, as the core stores it; an axis the user
    // did not change keeps the object's exact value.
    QPointF corePosition() const;

public slots:
    void requestHEText();
    void requestVEText();
    void requestPositionTop();
    void requestPositionCenter();
    void requestPositionBottom();
    void requestPositionLeft();
    void requestPositionCenterH();
    void requestPositionRight();
    void requestRotateRadio(int degrees);

private:
    QPointF currentPoint() const;
    void alignTo(const QPointF& point, bool vertical);

    QLabel* hTitle = nullptr;
    positionTextField* hEText = nullptr;
    QLabel* hUnit = nullptr;
    QLabel* vTitle = nullptr;
    positionTextField* vEText = nullptr;
    QLabel* vUnit = nullptr;
    QGroupBox* positionGroupBox = nullptr;
    QPushButton* positionTop = nullptr;
    QPushButton* positionCenter = nullptr;
    QPushButton* positionBottom = nullptr;
    QPushButton* positionLeft = nullptr;
    QPushButton* positionCenterH = nullptr;
    QPushButton* positionRight = nullptr;
    QGroupBox* rotateGroupBox = nullptr;
    QButtonGroup* rotateRadioButton = nullptr;

    int mUnit = 1;
    bool mPositonChange_ = false;
    bool mRotateChosen = true;
    int mHorizon_ = 100;
    int mVertical_ = 100;
    int mRotate_ = 0;
    QRectF mLabelFrame_;
    QRectF mObjectFrame_;
    // Object 0's position as stored, and whether the page changed each axis.
    QPointF mCorePosition;
    bool mHorizonMoved = false;
    bool mVerticalMoved = false;
};
