// The drawn-shape page: line kind, line thickness and, for rectangles and ellipses, the keep-aspect flag.
#pragma once

#include "app/editors/PropertyPage.h"

// Holds the values of the drawn-shape page beside the controls that show them. They come from the
// selected shapes or from a settings record, the request slots change them, and the dialog reads
// them back through the getters. The setters change only the member, so setControlValue must
// follow for the controls to show the new value.
class QCheckBox;
class QComboBox;
class QLabel;

class GraphicPropertyView : public PropertyPage {
    Q_OBJECT

public:
    // Stands for a line type or thickness that differs among the selected shapes; the aspect flag
    // uses -1 instead.
    static constexpr int kMixed = 0xFFFF;

    explicit GraphicPropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind) override;
    void setFactoryValue(int kind) override;
    void setDefaultProperty(int kind) override;

    int illustType() const { return mIllustType; }
    int lineType() const { return mLineType; }
    int lineThickness() const { return mLineThickness; }
    // 1 on, 0 off, -1 not applicable (a line) or mixed: leave unchanged.
    int sameAspectRatio() const { return mSameAspectRatio; }
    void setLineType(int v) { mLineType = v; }
    void setLineThickness(int v) { mLineThickness = v; }
    void setSameAspectRatio(int v) { mSameAspectRatio = v; }

public slots:
    void requestLineKindPopup(int index);
    void requestLineThickPopup(int index);
    void requestSameAspectRatioChk();

private:
    void loadFrom(const class IllustProperty* property);

    QLabel* lineKindTitle = nullptr;
    QComboBox* lineKindPopup = nullptr;
    QLabel* lineThickTitle = nullptr;
    QComboBox* lineThickPopup = nullptr;
    QCheckBox* sameAspectRatioChk = nullptr;

    // Taken from the first usable shape; 1 is a line and hides the aspect box.
    int mIllustType = 0;
    int mLineType = 1;
    int mLineThickness = 1;
    int mSameAspectRatio = 0;
    bool mFilling = false;
};
