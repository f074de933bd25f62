// A frame whose stored file is not in the folder keeps it unless the user clicks another, and a folder without
// frames never clears one.
#include "app/editors/DecoFrameDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/editors/TukFrameMatrix.h"
#include "core/label/DecoProperty.h"
#include "core/label/FrameLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick one frame file from a grid and writes the pick on OK. Each show() stores the
// frame and view, reads the folder into the grid and then selects the cell of the current file.
// ok() compares the result with what opening showed, and a new choice goes through the view when
// there is one, otherwise straight into the frame's property.
DecoFrameDLG::DecoFrameDLG()
{
    buildUi();
    awakeFromNib();
}

void DecoFrameDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("decoFrameDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    frameTitle = new QLabel(sWindow);
    frameTitle->setObjectName(QStringLiteral("frameTitle"));
    mFrameMatrix = new TukFrameMatrix(sWindow);
    layout->addWidget(frameTitle);
    layout->addWidget(mFrameMatrix);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    connect(mFrameMatrix, &TukFrameMatrix::cellChosen, this, [this] { mTouched = true; });
}

bool DecoFrameDLG::show(FrameLabelObject* frame, TUKFrameObjectView* view)
{
    // Cleared before the window runs, so an earlier OK is not returned when this run is cancelled.
    mSelOK = false;
    mObjectFrame = frame;
    mFrameObjectView = view;
    setControlString();
    initControls();
    // Must follow initControls(), because it looks the current file up in the names just loaded
    // there.
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

void DecoFrameDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DECOFRAME"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    frameTitle->setText(TukLocalizedString("STR_DECOFRAME_TITLE"));
}

void DecoFrameDLG::initControls()
{
    mDecorationDirPath = tukDecorationFolder();
    mFrameMatrix->setFrames(mDecorationDirPath, tukDecorationFileNames());
}

void DecoFrameDLG::setControlValues()
{
    // A frame already on the label shows its own file; a new one the user's default.
    const DecoProperty* property = nullptr;
    TukLabelDocument* manager = TukLabelDocument::current();
    // A matching ID is not enough: the document must hold this very object, or the frame counts as
    // new.
    const bool onLabel = mObjectFrame != nullptr && manager != nullptr
        && manager->getObjectFromUUID(mObjectFrame->getObjectID()) == mObjectFrame;
    if (onLabel)
        property = mObjectFrame->getProperty();
    else if (AppSettingManager* settings = TukAppServices::settingManager())
        property = settings->getFramePropertyUserSetting();
    const char* file = property != nullptr ? property->getDecoFrameFile() : nullptr;
    const QString current = file != nullptr ? QString::fromUtf8(file) : QString();
    const qsizetype at = mFrameMatrix->names().indexOf(current);
    mShownName = at >= 0 ? current : QString();
    // The first cell stands in for a file that left the folder; the frame keeps that file unless one is clicked.
    mKeepStored = onLabel && at < 0 && !current.isEmpty();
    mTouched = false;
    mFrameMatrix->selectIndex(at < 0 ? 0 : static_cast<int>(at));
}

void DecoFrameDLG::ok()
{
    const QStringList& names = mFrameMatrix->names();
    const int index = mFrameMatrix->selectedIndex();
    mFrameName_.clear();
    if (!names.isEmpty() && index >= 0) {
        mFrameName_ = names.at(index);
        // Say a label frame stores b.png and the folder holds a.png and c.png. Opening selects
        // a.png and sets mKeepStored, so OK without a click leaves b.png, while a click on a.png
        // sets mTouched and writes it. A new frame whose default is b.png has mKeepStored false,
        // so a.png is written even without a click.
        const bool keep = !mTouched && (mFrameName_ == mShownName || mKeepStored);
        if (!keep && mFrameObjectView != nullptr) {
            mFrameObjectView->setUndoDecoFrameFile(mFrameName_);
            mFrameObjectView->changePropertySetting(mFrameObjectView->zoomScale());
        } else if (!keep && mObjectFrame != nullptr && mObjectFrame->getProperty() != nullptr) {
            // The named array keeps the characters alive while the setter reads them through the
            // pointer.
            QByteArray bytes = mFrameName_.toUtf8();
            char* text = bytes.data();
            mObjectFrame->getProperty()->setDecoFrameFile(text);
        }
    }
    SubDialogBase::ok();
}
