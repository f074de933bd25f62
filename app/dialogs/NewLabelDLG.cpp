// Popups carry their codes in item data, so nothing is ever found again by a translated title.
#include "app/dialogs/NewLabelDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "core/label/LabelProperty.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Collects a category, label type, orientation and folding, and has the current document make a
// new label from them at OK. The category decides which types are listed, so choosing one refills
// the type list and checks again whether OK can be used. Menu codes sit in the item data, and
// radio codes are the button group IDs, so the getters return codes without a lookup table. A
// derived dialog can reuse the controls through buildChoiceControls, setChoiceStrings and
// selectChoices.
QRadioButton* addRadio(QGroupBox* box, QButtonGroup* group, int tag, const char* name)
{
    auto* radio = new QRadioButton(box);
    radio->setObjectName(QString::fromLatin1(name));
    group->addButton(radio, tag);
    box->layout()->addWidget(radio);
    return radio;
}

QGroupBox* radioBox(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The layout installs itself on the box, which owns it from then on; addRadio depends on it
    // when it calls box->layout().
    new QVBoxLayout(box);
    return box;
}

void selectTag(QComboBox* popup, qlonglong tag)
{
    // A code that no item carries leaves the present selection alone, so callers must not assume
    // the requested item is current afterwards.
    const int index = popup->findData(tag);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

void checkTag(QButtonGroup* group, int tag)
{
    // A group keeps its selection when no row has the tag.
    if (QAbstractButton* button = group->button(tag))
        button->setChecked(true);
}

} // namespace

NewLabelDLG::NewLabelDLG()
{
    buildUi();
    awakeFromNib();
}

// Leaves the widgets unbuilt for a derived class, whose own constructor has to call buildUi before
// anything touches the controls.
NewLabelDLG::NewLabelDLG(Unbuilt)
{
}

void NewLabelDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("NewLabelDLG"));
    auto* column = new QVBoxLayout(sWindow);
    buildChoiceControls(column);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

void NewLabelDLG::buildChoiceControls(QVBoxLayout* column)
{
    auto* grid = new QGridLayout;
    mLabelDistTitle = new QLabel(sWindow);
    mLabelDistTitle->setObjectName(QStringLiteral("labelDistTitle"));
    mLabelDistPopup = new QComboBox(sWindow);
    mLabelDistPopup->setObjectName(QStringLiteral("labelDistPopup"));
    mLabelTypeTitle = new QLabel(sWindow);
    mLabelTypeTitle->setObjectName(QStringLiteral("labelTypeTitle"));
    mLabelTypePopup = new QComboBox(sWindow);
    mLabelTypePopup->setObjectName(QStringLiteral("labelTypePopup"));
    mLabelTypePopup->setMinimumWidth(320);
    mLabelTypePopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(mLabelDistTitle, 0, 0);
    grid->addWidget(mLabelDistPopup, 0, 1);
    grid->addWidget(mLabelTypeTitle, 1, 0);
    grid->addWidget(mLabelTypePopup, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto* boxes = new QHBoxLayout;
    mDirectionGroup = radioBox(sWindow, "directionGroup");
    mDirectionRadio = new QButtonGroup(sWindow);
    // The group IDs are the orientation and folding codes themselves: checkTag looks them up, and
    // the getters return them. Changing a number here changes what is passed on to the label.
    addRadio(mDirectionGroup, mDirectionRadio, 1101, "directionRadioH");
    addRadio(mDirectionGroup, mDirectionRadio, 1102, "directionRadioV");
    mConstructGroup = radioBox(sWindow, "constructGroup");
    mConstructRadio = new QButtonGroup(sWindow);
    addRadio(mConstructGroup, mConstructRadio, 1201, "constructRadioNormal");
    addRadio(mConstructGroup, mConstructRadio, 1202, "constructRadioFold");
    boxes->addWidget(mDirectionGroup);
    boxes->addWidget(mConstructGroup);
    column->addLayout(boxes);

    // activated fires for a user's choice only, even of the same category again, so filling the
    // menu in code does not rebuild the type list. Choosing a category again puts the type list
    // back to its first entry.
    connect(mLabelDistPopup, &QComboBox::activated, this, &NewLabelDLG::requestLabelDistPopup);
}

void NewLabelDLG::setChoiceStrings()
{
    const TukBundle& b = TukBundle::mainBundle();
    mLabelDistTitle->setText(b.localizedString(QStringLiteral("STR_LABELCATEGORY_TITLE")));
    mLabelTypeTitle->setText(b.localizedString(QStringLiteral("STR_LABELTYPE_TITLE")));
    mDirectionGroup->setTitle(b.localizedString(QStringLiteral("STR_DIRECTION_TITLE")));
    mConstructGroup->setTitle(b.localizedString(QStringLiteral("STR_CONSTRUCT_TITLE")));
    // button() answers null for an unknown ID, so these four numbers must match those given in
    // buildChoiceControls.
    mDirectionRadio->button(1101)->setText(b.localizedString(QStringLiteral("STR_DIRECTION_H")));
    mDirectionRadio->button(1102)->setText(b.localizedString(QStringLiteral("STR_DIRECTION_V")));
    mConstructRadio->button(1201)->setText(b.localizedString(QStringLiteral("STR_CONST_NORMAL")));
    mConstructRadio->button(1202)->setText(b.localizedString(QStringLiteral("STR_CONST_FOLD")));
    okButton->setText(b.localizedString(QStringLiteral("STR_OK")));
    cancelButton->setText(b.localizedString(QStringLiteral("STR_CANCEL")));
}

void NewLabelDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_NEWLABEL"));
    setChoiceStrings();
}

bool NewLabelDLG::show()
{
    mSelOK = false;
    // The category menu has to exist before setControlValues selects in it, and enableDisable
    // comes after both because it counts the types that they listed.
    initControls();
    setControlValues();
    enableDisable();
    setupWindow();
    runWindow();
    return mSelOK;
}

void NewLabelDLG::initControls()
{
    makeLabelCategoryMenu();
}

void NewLabelDLG::makeLabelCategoryMenu()
{
    mLabelDistPopup->clear();
    const auto size = static_cast<std::uint64_t>(sizeof(LABELCATEGORY_MENU));
    // Menu positions count from 1, so the last one equals the count.
    for (std::uint64_t i = 1; i <= MenuTBL::getMenuCount(LABELCATEGORY_MENU, size); ++i) {
        QString key;
        std::int64_t tag = 0;
        if (!MenuTBL::getMenuKeyStrFromIndex(static_cast<std::int32_t>(i), LABELCATEGORY_MENU, size, &key, &tag))
            continue;
        // A category without a text in the bundle is left out, so a stored category may have no
        // item here.
        if (!TukBundle::mainBundle().hasKey(key))
            continue;
        mLabelDistPopup->addItem(TukBundle::mainBundle().localizedString(key), static_cast<qlonglong>(tag));
    }
}

void NewLabelDLG::makeLabelTypeMenu(int category)
{
    mLabelTypePopup->clear();
    std::vector<std::shared_ptr<TUKLabelType>> types;
    TUKLabelType::selectLabelTypeAtCategory(types, static_cast<LABELCATEGORY>(category));
    const TukAppServices* app = TukAppServices::instance();
    // Sizes are shown in millimetres when the unit is 1 or when there are no application services
    // to ask.
    const bool millimetres = app == nullptr || app->mUnit() == 1;
    for (const std::shared_ptr<TUKLabelType>& type : types) {
        const char* size = millimetres ? type->getSizeString() : type->getSizeStringInch();
        // A type without a size text still gets a row, with an empty caption, so that its ID can
        // be selected.
        mLabelTypePopup->addItem(QString::fromUtf8(size != nullptr ? size : ""),
            static_cast<qlonglong>(type->getLabelTypeID()));
    }
    if (mLabelTypePopup->count() > 0)
        mLabelTypePopup->setCurrentIndex(0);
}

void NewLabelDLG::selectChoices(int category, unsigned int labelTypeID, int orientation, int folding)
{
    selectTag(mLabelDistPopup, category);
    // The parameter hides the method, hence this->. The list is built for the category actually
    // selected: if the requested one has no item, the popup stays on its present entry and the
    // types match that entry.
    makeLabelTypeMenu(this->category());
    // An ID of 0 stands for no type, and the first entry of the new list stays selected.
    if (labelTypeID != 0)
        selectTag(mLabelTypePopup, static_cast<qlonglong>(labelTypeID));
    checkTag(mDirectionRadio, orientation);
    checkTag(mConstructRadio, folding);
}

void NewLabelDLG::setControlValues()
{
    if (mSettingManage == nullptr)
        return;
    const LabelProperty* property = mSettingManage->getLabelPropertyUserSetting();
    // The user's own defaults come first and the factory ones stand in for them. With neither, the
    // method returns without filling the type list.
    if (property == nullptr)
        property = mSettingManage->getLabelPropertyFactory();
    if (property == nullptr)
        return;
    selectChoices(property->getCategory(), property->getLabelTypeID(), property->getOrientation(),
        property->getFolding());
}

void NewLabelDLG::enableDisable()
{
    okButton->setEnabled(mLabelTypePopup->count() > 0);
}

void NewLabelDLG::requestLabelDistPopup()
{
    makeLabelTypeMenu(category());
    enableDisable();
}

int NewLabelDLG::category() const
{
    // An empty menu answers 0 instead of converting invalid item data; labelTypeID follows the
    // same rule.
    return mLabelDistPopup->currentIndex() < 0 ? 0 : mLabelDistPopup->currentData().toInt();
}

unsigned int NewLabelDLG::labelTypeID() const
{
    return mLabelTypePopup->currentIndex() < 0 ? 0u : mLabelTypePopup->currentData().toUInt();
}

int NewLabelDLG::orientation() const
{
    // checkedId() is -1 when no button is checked, and callers get 0 for that.
    return mDirectionRadio->checkedId() < 0 ? 0 : mDirectionRadio->checkedId();
}

int NewLabelDLG::folding() const
{
    return mConstructRadio->checkedId() < 0 ? 0 : mConstructRadio->checkedId();
}

void NewLabelDLG::ok()
{
    TukLabelDocument* manager = TukLabelDocument::current();
    // The lookup may find nothing. The empty result is still handed to makeNewLabel along with the
    // ID, and only the recent type is skipped.
    const std::optional<DocLabelType> type = manager->settingsLink().labelType(labelTypeID());
    manager->makeNewLabel(category(), labelTypeID(), TukLocalizedString("STR_LABEL_UNTITLE"), type, orientation(),
        folding());
    if (type)
        manager->setRecentType(*type);
    SubDialogBase::ok();
}
