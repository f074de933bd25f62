// The picture page's controls and values; the source pickers it runs are shared with the change-picture dialog.
#include "app/editors/PicturePropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/editors/PictureSourcePicker.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The returned group is still empty. This function only lays out the buttons and names them prefix
// plus row, such as "scale0"; the caller must add them with their ids before button(id) can find
// one.
QButtonGroup* pictureRadioColumn(QGroupBox* box, const char* prefix, int rows)
{
    auto* group = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < rows; ++i) {
        auto* button = new QRadioButton(box);
        button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        column->addWidget(button);
    }
    return group;
}

// Checks the button with this id, or clears the whole group when no button has it. kMixed and -1
// match no scale id, so both leave nothing checked.
void checkScaleButton(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while clearing. It must be put back, or later clicks could leave two buttons checked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

PicturePropertyView::PicturePropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("pictureView"));
    auto* layout = new QVBoxLayout(this);
    scaleGroup = new QGroupBox(this);
    scaleGroup->setObjectName(QStringLiteral("scaleGroup"));
    scaleRadioButton = pictureRadioColumn(scaleGroup, "scale", 3);
    // The buttons are listed in the order they were created, so each id equals its row, 0 to 2,
    // and is also the scale code that requestScaleRadio stores.
    const auto scaleButtons = scaleGroup->findChildren<QRadioButton*>();
    for (int i = 0; i < scaleButtons.size(); ++i)
        scaleRadioButton->addButton(scaleButtons[i], i);
    layout->addWidget(scaleGroup);

    frameGroup = new QGroupBox(this);
    frameGroup->setObjectName(QStringLiteral("frameGroup"));
    auto* frameColumn = new QVBoxLayout(frameGroup);
    framePopup = new QComboBox(frameGroup);
    framePopup->setObjectName(QStringLiteral("framePopup"));
    frameColumn->addWidget(framePopup);
    sizeTruckChk = new QCheckBox(frameGroup);
    sizeTruckChk->setObjectName(QStringLiteral("sizeTruckChk"));
    frameColumn->addWidget(sizeTruckChk);
    layout->addWidget(frameGroup);

    sourceGroup = new QGroupBox(this);
    sourceGroup->setObjectName(QStringLiteral("sourceGroup"));
    sourceRadioButton = PictureSourcePicker::makeSourceRadioButton(sourceGroup);
    layout->addWidget(sourceGroup);
    layout->addStretch(1);

    // These signals follow user actions, not setChecked, setCurrentIndex or setCheckState, so
    // filling the page neither runs the request slots nor opens a picker.
    connect(scaleRadioButton, &QButtonGroup::idClicked, this, &PicturePropertyView::requestScaleRadio);
    connect(framePopup, &QComboBox::activated, this, &PicturePropertyView::requestFramePopup);
    connect(sizeTruckChk, &QCheckBox::clicked, this, &PicturePropertyView::requestSizeTruckChk);
    connect(sourceRadioButton, &QButtonGroup::idClicked, this, &PicturePropertyView::requestSourceRadio);
    setControlString();
}

void PicturePropertyView::setControlString()
{
    scaleGroup->setTitle(TukLocalizedString("STR_SCALE_TITLE"));
    frameGroup->setTitle(TukLocalizedString("STR_PICTFRAME_TITLE"));
    sizeTruckChk->setText(TukLocalizedString("STR_PICTSIZETRUCK_TITLE"));
    sourceGroup->setTitle(TukLocalizedString("STR_SOURCE_TITLE"));
}

void PicturePropertyView::initControls()
{
    // The index serves as both key position and button id, so the order must follow the ids given
    // in the constructor: entry 2 labels the button with id 2.
    static const char* const kScaleKeys[] = {TUK_KEY("LIST_SCALE_FACTSIZE"), TUK_KEY("LIST_SCALE_FITSCALING"),
        TUK_KEY("LIST_SCALE_SCALING")};
    for (int code = 0; code < 3; ++code)
        scaleRadioButton->button(code)->setText(TukLocalizedString(kScaleKeys[code]));
    PictureSourcePicker::setSourceTitles(sourceRadioButton);
    // Emptied first so that calling this again does not append the frames a second time.
    framePopup->clear();
    MenuTBL::fillPopup(framePopup, PICTUREFRAME_MENU, sizeof(PICTUREFRAME_MENU), mNSBundle);
}

// Fills the members only; the controls keep their old state until setControlValue runs. With
// withSource false the page's present source kind survives the load.
void PicturePropertyView::loadFrom(const PictureProperty& p, bool withSource)
{
    mImageScale = p.getScale();
    mPictureFrame = p.getPictureFrame();
    // Any non-zero value becomes 1, so pictures holding 1 and 2 count as equal and the test for 1
    // in setControlValue holds.
    mPictureSizeTruck = p.getPictureSizeTruck() != 0 ? 1 : 0;
    if (withSource)
        mSourceType = p.getSourceType();
}

// Merges the selected pictures into one set of values: the first one found fills the page, and
// each later one can only turn a differing value into mixed. When no id leads to a picture, the
// page stays as it was.
void PicturePropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        // Ids of other object kinds give null from the cast and are skipped, so the first picture
        // need not be the first id in the list.
        auto* object = manager != nullptr ? dynamic_cast<PictureLabelObject*>(manager->getObjectFromUUID(id)) : nullptr;
        const PictureProperty* p = object != nullptr ? object->getProperty() : nullptr;
        if (p == nullptr)
            continue;
        if (first) {
            first = false;
            loadFrom(*p, true);
            setControlValue();
            continue;
        }
        // Mixed is final for the rest of the loop. With scales 0, 2, 0 the second picture sets
        // kMixed and the third is no longer compared, although it equals the first.
        if (mImageScale != kMixed && p->getScale() != mImageScale) {
            mImageScale = kMixed;
            checkScaleButton(scaleRadioButton, -1);
        }
        if (mPictureFrame != kMixed && p->getPictureFrame() != mPictureFrame) {
            mPictureFrame = kMixed;
            framePopup->setCurrentIndex(-1);
        }
        // The stored flag gets the same reduction to 0 or 1 as in loadFrom, otherwise two "on"
        // values could look different.
        if (mPictureSizeTruck != -1 && (p->getPictureSizeTruck() != 0 ? 1 : 0) != mPictureSizeTruck) {
            mPictureSizeTruck = -1;
            sizeTruckChk->setTristate(true);
            sizeTruckChk->setCheckState(Qt::PartiallyChecked);
        }
        // The source can be chosen only when one picture is edited.
        for (QAbstractButton* button : sourceRadioButton->buttons())
            button->setEnabled(false);
    }
}

void PicturePropertyView::setControlValue()
{
    checkScaleButton(scaleRadioButton, mImageScale);
    // The lookup is by frame code, not by row; a code that is not in the menu, kMixed included,
    // gives -1 and an empty selection.
    framePopup->setCurrentIndex(framePopup->findData(mPictureFrame));
    // The third state is allowed only while the value is mixed, so a settled box toggles between
    // on and off.
    sizeTruckChk->setTristate(mPictureSizeTruck == -1);
    sizeTruckChk->setCheckState(mPictureSizeTruck == -1 ? Qt::PartiallyChecked
            : mPictureSizeTruck == 1                   ? Qt::Checked
                                                       : Qt::Unchecked);
    selectSourceRadio();
}

void PicturePropertyView::selectSourceRadio()
{
    if (QAbstractButton* button = sourceRadioButton->button(mSourceType))
        button->setChecked(true);
}

// Loads the user's stored defaults but leaves the source kind alone, unlike setFactoryValue, which
// replaces it too.
void PicturePropertyView::setDefaultValue(int)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr || s->getPicturePropertyUserSetting() == nullptr)
        return;
    loadFrom(*s->getPicturePropertyUserSetting(), false);
    setControlValue();
}

void PicturePropertyView::setFactoryValue(int)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr || s->getPicturePropertyFactory() == nullptr)
        return;
    loadFrom(*s->getPicturePropertyFactory(), true);
    setControlValue();
}

// Writes the page into the user's default property in place. Mixed values are left out, so those
// settings keep what they had.
void PicturePropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    PictureProperty* p = s != nullptr ? s->getPicturePropertyUserSetting() : nullptr;
    if (p == nullptr)
        return;
    if (mImageScale != kMixed)
        p->setScale(static_cast<IMAGESCALE>(mImageScale));
    if (mPictureFrame != kMixed)
        p->setPictureFrame(static_cast<PICTUREFRAME>(mPictureFrame));
    // Without this test, -1 would be cast to 255 and later read back as on.
    if (mPictureSizeTruck != -1)
        p->setPictureSizeTruck(static_cast<unsigned char>(mPictureSizeTruck));
    // Written unconditionally because the source kind has no mixed value.
    p->setSourceType(static_cast<SOURCETYPE>(mSourceType));
}

void PicturePropertyView::requestScaleRadio(int code)
{
    mImageScale = code;
}

void PicturePropertyView::requestFramePopup(int index)
{
    mPictureFrame = framePopup->itemData(index).toInt();
}

void PicturePropertyView::requestSizeTruckChk()
{
    // The click has already moved a partly checked box to checked, so the first click on a mixed
    // value gives 1. Dropping the third state here keeps further clicks to on and off.
    sizeTruckChk->setTristate(false);
    mPictureSizeTruck = sizeTruckChk->isChecked() ? 1 : 0;
}

void PicturePropertyView::restoreSourceLater()
{
    // After the picker's own modal loop has ended.
    QTimer::singleShot(50, this, &PicturePropertyView::selectSourceRadio);
}

// Image and path exclude each other: keeping one clears the other, so nothing from an earlier pick
// remains beside the new source kind.
void PicturePropertyView::keepImage(const QImage& image, int kind)
{
    mSourcePath = QString();
    mSourceImage = image;
    mSourceType = kind;
}

void PicturePropertyView::keepPath(const QString& path, int kind)
{
    mSourceImage = QImage();
    mSourcePath = path;
    mSourceType = kind;
}

// The clicked button is already checked when this runs, but mSourceType changes only after a
// successful pick. That lets restoreSourceLater find the previous button again after a cancel.
void PicturePropertyView::requestSourceRadio(int code)
{
    // In default mode only the kind is recorded, and no picker opens.
    if (mDefaultMode) {
        mSourceType = code;
        return;
    }
    const PictureSourcePick pick = PictureSourcePicker::pick(code, mNSBundle);
    if (!pick.chosen)
        restoreSourceLater();
    else if (code == SOURCETYPE_FILEREF || code == SOURCETYPE_CLIPART)
        keepPath(pick.path, code);
    else
        keepImage(pick.image, code);
}
