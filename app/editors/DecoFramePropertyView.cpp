// The grid is read anew each time the page opens; the settings keep the file list after its first reading.
#include "app/editors/DecoFramePropertyView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/editors/TukFrameMatrix.h"
#include "core/label/DecoProperty.h"
#include "core/label/FrameLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

// Shows the frame files as a grid and gathers the file and keep-aspect flag of one or several
// frames, or of the stored defaults. initControls() must run first, since it resets the state and
// loads the names that later lookups search. Loading then sets the name and flag and shows them
// through setControlValue(). Whether the file may be written back is tracked apart from the
// highlight, in mFrameChosen, which clicks and loaded defaults set.
DecoFramePropertyView::DecoFramePropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("frameView"));
    frameTitle = new QLabel(this);
    frameTitle->setObjectName(QStringLiteral("frameTitle"));
    mFrameMatrix = new TukFrameMatrix(this);
    sameAspectRatioChk = new QCheckBox(this);
    sameAspectRatioChk->setObjectName(QStringLiteral("sameAspectRatioChk"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameTitle);
    layout->addWidget(mFrameMatrix);
    layout->addWidget(sameAspectRatioChk);
    layout->addStretch(1);
    connect(mFrameMatrix, &TukFrameMatrix::cellChosen, this, &DecoFramePropertyView::action);
    // clicked is sent for user clicks but not for setChecked(), so loading values does not run the
    // slot.
    connect(sameAspectRatioChk, &QCheckBox::clicked, this, &DecoFramePropertyView::requestSameAspectRatioChk);
    setControlString();
}

void DecoFramePropertyView::setControlString()
{
    frameTitle->setText(TukLocalizedString("STR_DECOFRAME_TITLE"));
    sameAspectRatioChk->setText(TukLocalizedString("STR_SAMEASPECTRATIO_TITLE"));
}

void DecoFramePropertyView::initControls()
{
    mSameAspectRatio = 0;
    mFrameChosen = false;
    sameAspectRatioChk->setVisible(false);
    mDecorationDirPath = tukDecorationFolder();
    mFrameMatrix->setFrames(mDecorationDirPath, tukDecorationFileNames());
}

void DecoFramePropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    if (manager == nullptr)
        return;
    bool first = true;
    for (const QByteArray& id : uuids) {
        auto* object = dynamic_cast<FrameLabelObject*>(manager->getObjectFromUUID(id));
        const DecoProperty* property = object != nullptr ? object->getProperty() : nullptr;
        if (property == nullptr)
            continue;
        const char* file = property->getDecoFrameFile();
        const QString name = file != nullptr ? QString::fromUtf8(file) : QString();
        // The first usable frame sets the values the others are compared with. IDs that give no
        // frame or no property are skipped before this point and do not count as first.
        if (first) {
            first = false;
            mFrameName_ = name;
            mSameAspectRatio = property->getFixAspectRatio();
            setControlValue();
            continue;
        }
        if (name != mFrameName_)
            deSelectAll();
        // Once mixed, the flag stays -1 and later frames are not compared. Flags 1, 0, 1 turn it
        // to -1 at the second frame, and the third cannot turn it back.
        if (mSameAspectRatio != -1 && property->getFixAspectRatio() != mSameAspectRatio) {
            mSameAspectRatio = -1;
            sameAspectRatioChk->setTristate(true);
            sameAspectRatioChk->setCheckState(Qt::PartiallyChecked);
        }
    }
}

void DecoFramePropertyView::setControlValue()
{
    // A name that is not in the list (the file was removed) shows the first frame.
    const qsizetype at = mFrameMatrix->names().indexOf(mFrameName_);
    mFrameMatrix->selectIndex(at < 0 ? 0 : static_cast<int>(at));
    // An earlier mixed selection may have left the third state on; turning it off limits the box
    // to on and off again.
    sameAspectRatioChk->setTristate(false);
    sameAspectRatioChk->setChecked(mSameAspectRatio == 1);
}

void DecoFramePropertyView::deSelectAll()
{
    mFrameMatrix->clearSelection();
}

QString DecoFramePropertyView::getFrameName()
{
    const QStringList& names = mFrameMatrix->names();
    if (names.isEmpty()) {
        mFrameName_.clear();
        return mFrameName_;
    }
    // With no cell highlighted the index is below zero, so the first name is returned. The call
    // also overwrites mFrameName_, replacing a stored name that is not in the list, which is why
    // mFrameChosen is checked before the result is written anywhere.
    mFrameName_ = names.at(std::max(mFrameMatrix->selectedIndex(), 0));
    return mFrameName_;
}

void DecoFramePropertyView::loadFrom(const DecoProperty* property)
{
    if (property == nullptr)
        return;
    const char* file = property->getDecoFrameFile();
    mFrameName_ = file != nullptr ? QString::fromUtf8(file) : QString();
    // The mask keeps the value within 0 to 255, so loaded defaults can never read as -1, the mixed
    // mark.
    mSameAspectRatio = property->getFixAspectRatio() & 0xFF;
    mFrameChosen = mFrameMatrix->names().contains(mFrameName_);
    setControlValue();
}

void DecoFramePropertyView::setFactoryValue(int)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr)
        return;
    // loadFrom() returns early on a null property, and then the grid is left with no highlight.
    deSelectAll();
    loadFrom(s->getFramePropertyFactory());
}

void DecoFramePropertyView::setDefaultValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getFramePropertyUserSetting());
}

void DecoFramePropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    DecoProperty* property = s != nullptr ? s->getFramePropertyUserSetting() : nullptr;
    if (property == nullptr)
        return;
    // When no frame is chosen, the stored default keeps its file and only the flag below may
    // change.
    if (mFrameChosen) {
        QByteArray name = getFrameName().toUtf8();
        char* text = name.data();
        property->setDecoFrameFile(text);
    }
    if (mSameAspectRatio != -1)
        property->setFixAspectRatio(static_cast<unsigned char>(mSameAspectRatio & 0xFF));
}

void DecoFramePropertyView::action(int)
{
    // Set even when the clicked cell was already highlighted by loading, since the click itself
    // makes it a choice.
    mFrameChosen = true;
}

void DecoFramePropertyView::requestSameAspectRatioChk()
{
    mSameAspectRatio = sameAspectRatioChk->isChecked() ? 1 : 0;
}
