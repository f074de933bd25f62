// The create-or-change dialog of a picture: only the source. Its picker runs at OK and the dialog closes
// whatever the picker's outcome. A new picture (no view yet) is written directly; a picture on the canvas
// changes through its view's undoable setter, one undo step.
#pragma once

#include "app/base/SubDialogBase.h"

class PictureLabelObject;
class QButtonGroup;
class QGroupBox;
class TUKPictureObjectView;

class ChangePictureDLG : public SubDialogBase {
    Q_OBJECT

public:
    ChangePictureDLG();

    // Creates the dialog, runs it for the picture and its view (null for a new picture not on the label yet)
    // and answers whether a picture was stored. The object stays its caller's.
    static bool showCreateChangeDialog(PictureLabelObject* object, TUKPictureObjectView* view);

    // True when OK stored a picture; false after Cancel or a cancelled or failed pick.
    bool show(PictureLabelObject* object, TUKPictureObjectView* view);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

public slots:
    void ok() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    void storeImage(const QImage& image, int kind);
    void storePath(const QString& path, int kind);

    QGroupBox* sourceGroup = nullptr;
    QButtonGroup* sourceRadioButton = nullptr;
    PictureLabelObject* mObjectPicture = nullptr;
    TUKPictureObjectView* mPictureObjectView = nullptr;
};
