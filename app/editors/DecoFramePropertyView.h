// The decorative-frame page: the frame grid and the keep-aspect flag (never shown). A frame file is written back
// only when the user chose one, so several frames with different files, or a frame whose file left the folder,
// keep what they have on an untouched OK.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QString>

class DecoProperty;
class QCheckBox;
class QLabel;
class TukFrameMatrix;

class DecoFramePropertyView : public PropertyPage {
    Q_OBJECT

public:
    explicit DecoFramePropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind) override;
    void setFactoryValue(int kind) override;
    void setDefaultProperty(int kind) override;

    // Removes the highlight from every cell; nothing shows as chosen.
    void deSelectAll();
    // The chosen frame's file name; the first of the list when none is chosen, null with no frame files.
    QString getFrameName();
    // Whether the frame file is to be written: a cell was clicked or defaults were loaded.
    bool isFrameChosen() const { return mFrameChosen; }

    QString mFrameName() const { return mFrameName_; }
    void setMFrameName(const QString& name) { mFrameName_ = name; }
    // 1 on, 0 off, -1 mixed: leave unchanged.
    int sameAspectRatio() const { return mSameAspectRatio; }
    void setSameAspectRatio(int value) { mSameAspectRatio = value; }
    TukFrameMatrix* frameMatrix() const { return mFrameMatrix; }

public slots:
    void action(int index);
    void requestSameAspectRatioChk();

private:
    void loadFrom(const DecoProperty* property);

    QLabel* frameTitle = nullptr;
    TukFrameMatrix* mFrameMatrix = nullptr;
    QCheckBox* sameAspectRatioChk = nullptr;
    QString mDecorationDirPath;
    QString mFrameName_;
    int mSameAspectRatio = 0;
    bool mFrameChosen = false;
};
