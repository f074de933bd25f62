// DecoFrameDLG: chooses the frame file of one decorative frame, a new one (no view yet) or one on the label.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QString>

class FrameLabelObject;
class QLabel;
class TUKFrameObjectView;
class TukFrameMatrix;

class DecoFrameDLG : public SubDialogBase {
    Q_OBJECT

public:
    DecoFrameDLG();

    // frame is owned by the caller; view is null for a frame not yet on the label. True when it ended with OK.
    bool show(FrameLabelObject* frame, TUKFrameObjectView* view);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    TukFrameMatrix* frameMatrix() const { return mFrameMatrix; }
    QString mFrameName() const { return mFrameName_; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    TukFrameMatrix* mFrameMatrix = nullptr;
    QLabel* frameTitle = nullptr;
    FrameLabelObject* mObjectFrame = nullptr;
    QString mDecorationDirPath;
    QString mFrameName_;
    // The name shown on opening, when it was in the list: an OK that keeps it writes nothing.
    QString mShownName;
    bool mKeepStored = false;
    bool mTouched = false;
    TUKFrameObjectView* mFrameObjectView = nullptr;
};
