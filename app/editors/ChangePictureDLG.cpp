// Embedded pictures are stored as grey pixels flattened on white, bottom row first; references and clip art as
// their path. Nothing is written to the picture unless the pick succeeded.
#include "app/editors/ChangePictureDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/editors/PictureSourcePicker.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user choose where a picture comes from and stores what the picker for that source
// returns. The radio button ids are the source type values, so the checked id is passed as it
// stands to the picker and the store methods. ok runs the picker, then sends either a path or
// flipped pixels to storePath or storeImage. Each of these writes through the view inside an undo
// group when there is a view, and directly to the object when there is none. A refused pick leaves
// the dialog open, while a pick that ended without a choice closes it as rejected.
ChangePictureDLG::ChangePictureDLG()
{
    sWindow->setObjectName(QStringLiteral("changePictureDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    sourceGroup = new QGroupBox(sWindow);
    sourceGroup->setObjectName(QStringLiteral("sourceGroup"));
    sourceRadioButton = PictureSourcePicker::makeSourceRadioButton(sourceGroup);
    layout->addWidget(sourceGroup);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    awakeFromNib();
}

bool ChangePictureDLG::showCreateChangeDialog(PictureLabelObject* object, TUKPictureObjectView* view)
{
    if (object == nullptr)
        return false;
    // The dialog lives for this call only, so the object and view it points to are needed no
    // longer than that.
    ChangePictureDLG dialog;
    return dialog.show(object, view);
}

bool ChangePictureDLG::show(PictureLabelObject* object, TUKPictureObjectView* view)
{
    // Stored before the base runs the dialog: setControlValues reads the object to preselect its
    // source, and ok writes to both.
    mObjectPicture = object;
    mPictureObjectView = view;
    return SubDialogBase::show();
}

void ChangePictureDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_CHANGEPICTURE"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    sourceGroup->setTitle(TukLocalizedString("STR_SOURCE_TITLE"));
}

void ChangePictureDLG::initControls()
{
    PictureSourcePicker::setSourceTitles(sourceRadioButton);
}

void ChangePictureDLG::setControlValues()
{
    const PictureProperty* property = mObjectPicture != nullptr ? mObjectPicture->getProperty() : nullptr;
    // button() answers null for an id the group doesn't have, so a source type without a radio
    // button falls back to the file source, as a missing property does. One button is thus checked
    // before ok asks for checkedId.
    QAbstractButton* cell = property != nullptr ? sourceRadioButton->button(property->getSourceType()) : nullptr;
    if (cell == nullptr)
        cell = sourceRadioButton->button(SOURCETYPE_FILE);
    cell->setChecked(true);
}

void ChangePictureDLG::ok()
{
    const int kind = sourceRadioButton->checkedId();
    // Without an object the picker is not run, as there would be nowhere to store its result.
    const PictureSourcePick pick = mObjectPicture != nullptr ? PictureSourcePicker::pick(kind, mNSBundle)
                                                             : PictureSourcePick{};
    // Closing here would drop a new picture: the dialog stays with the user's choice, to try again.
    if (pick.refused)
        return;
    mSelOK = pick.chosen;
    if (pick.chosen) {
        // References and clip art keep just the path. The other kinds carry pixels, turned over by
        // getFlipImage because pictures are stored bottom row first.
        if (kind == SOURCETYPE_FILEREF || kind == SOURCETYPE_CLIPART)
            storePath(pick.path, kind);
        else
            storeImage(TukLabelDocument::getFlipImage(pick.image), kind);
    }
    // Closed directly and not through the base's ok, because a pick without a choice has to end as
    // Rejected although the user pressed OK.
    sWindow->done(mSelOK ? QDialog::Accepted : QDialog::Rejected);
}

void ChangePictureDLG::storeImage(const QImage& image, int kind)
{
    if (mPictureObjectView != nullptr) {
        TukUndoGroup step(mPictureObjectView->undoManager());
        // The setter takes pixels and path together; the one that doesn't apply to the kind is
        // passed empty, here and in storePath.
        mPictureObjectView->setUndoSourceType(kind, image, QString());
    } else {
        TukLabelDocument::setImage(mObjectPicture, image, kind);
    }
}

void ChangePictureDLG::storePath(const QString& path, int kind)
{
    if (mPictureObjectView != nullptr) {
        TukUndoGroup step(mPictureObjectView->undoManager());
        mPictureObjectView->setUndoSourceType(kind, QImage(), path);
        return;
    }
    if (PictureProperty* property = mObjectPicture->getProperty())
        property->setSourceType(static_cast<SOURCETYPE>(kind));
    // Keeps the encoded path alive while setImagePath reads through the pointer.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(path);
    char* text = bytes.data();
    mObjectPicture->setImagePath(text);
}
