// A type that is not installed is shown as such and never written back: an untouched OK keeps the label's type,
// size and margins. A stored density outside the slider is likewise kept unless the slider is moved.
#include "app/dialogs/LabelPropertyDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/label/Label.h"
#include "core/label/LabelProperty.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the current label's properties in the controls inherited from NewLabelDLG, adds density,
// priority and a default box, and writes the result back at OK. Filling the controls records the
// stored density and clears the touched flag, and ok relies on both to tell a user's change from a
// displayed value. The writes to the label go through LabelUndoSetter inside one undo group; the
// recent type and the defaults follow after it. This helper answers null when there is no current
// label, and its callers test for that.
LabelProperty* currentProperty()
{
    Label* label = TukLabelDocument::currentLabel();
    return label != nullptr ? label->getLabelPropertyRef() : nullptr;
}

// The item standing for a type that is not installed carries no code.
bool isNotInstalledItem(const QComboBox* popup)
{
    // An empty list has index -1 and does not count as the placeholder. Its type ID would read as
    // 0, but enableDisable keeps OK disabled while the list is empty.
    return popup->currentIndex() >= 0 && !popup->currentData().isValid();
}

} // namespace

// The Unbuilt base constructor creates no widgets. The default one would run NewLabelDLG's own
// buildUi, since a virtual call during base construction does not reach this class, and the
// controls would then be built twice.
LabelPropertyDLG::LabelPropertyDLG()
    : NewLabelDLG(Unbuilt{})
{
    buildUi();
    awakeFromNib();
}

void LabelPropertyDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("LabelPropertyDLG"));
    auto* column = new QVBoxLayout(sWindow);
    buildChoiceControls(column);

    mBrightnessGroup = new QGroupBox(sWindow);
    mBrightnessGroup->setObjectName(QStringLiteral("brightnessGroup"));
    auto* box = new QVBoxLayout(mBrightnessGroup);
    auto* row = new QHBoxLayout;
    mDarkTitle = new QLabel(mBrightnessGroup);
    mDarkTitle->setObjectName(QStringLiteral("darkTitle"));
    mBrightnessSlider = new QSlider(Qt::Horizontal, mBrightnessGroup);
    mBrightnessSlider->setObjectName(QStringLiteral("brightnessSlider"));
    mBrightnessSlider->setRange(kDensityMin, kDensityMax);
    mBrightnessSlider->setPageStep(1);
    mBrightnessSlider->setTickInterval(1);
    mBrightnessSlider->setTickPosition(QSlider::TicksBelow);
    mBrightTitle = new QLabel(mBrightnessGroup);
    mBrightTitle->setObjectName(QStringLiteral("brightTitle"));
    row->addWidget(mDarkTitle);
    row->addWidget(mBrightnessSlider, 1);
    row->addWidget(mBrightTitle);
    box->addLayout(row);
    mBrightPrioritizeChk = new QCheckBox(mBrightnessGroup);
    mBrightPrioritizeChk->setObjectName(QStringLiteral("brightPrioritizeChk"));
    box->addWidget(mBrightPrioritizeChk);
    column->addWidget(mBrightnessGroup);

    mUseDefaultChk = new QCheckBox(sWindow);
    mUseDefaultChk->setObjectName(QStringLiteral("useDefaultChk"));
    column->addWidget(mUseDefaultChk);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);

    // valueChanged also fires when code moves the slider, so setControlValues clears the flag
    // after setting the value.
    connect(mBrightnessSlider, &QSlider::valueChanged, this, [this] { mDensityTouched = true; });
}

void LabelPropertyDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_LABELPROPERTY"));
    setChoiceStrings();
    mBrightnessGroup->setTitle(TukLocalizedString("STR_DEPTH_TITLE"));
    mBrightTitle->setText(TukLocalizedString("STR_THICK_TITLE"));
    mDarkTitle->setText(TukLocalizedString("STR_THIN_TITLE"));
    mBrightPrioritizeChk->setText(TukLocalizedString("STR_PRIORITIZE"));
    mUseDefaultChk->setText(TukLocalizedString("STR_ADDDEFAULT"));
}

void LabelPropertyDLG::setControlValues()
{
    const LabelProperty* property = currentProperty();
    if (property == nullptr)
        return;
    const unsigned int id = property->getLabelTypeID();
    // This fills the type list for the label's category, and the placeholder below has to come
    // after it because filling clears the list.
    selectChoices(property->getCategory(), id, property->getOrientation(), property->getFolding());
    // When the ID is not found, selectChoices leaves the first type of the list selected, and OK
    // would give the label that type. The placeholder at row 0 takes the selection instead; it
    // also makes the list non-empty, so OK stays available.
    if (id != 0 && TUKLabelType::getLabelTypeAtLabelTypeID(id) == nullptr) {
        mLabelTypePopup->insertItem(0, TukLocalizedString("STR_LABELTYPE_NOTINSTALLED").arg(id), QVariant());
        mLabelTypePopup->setCurrentIndex(0);
    }
    // The raw value is kept beside the clamped one on the slider. A stored 9 shows as 6, and OK
    // writes 9 back unless the slider has moved.
    mStoredDensity = property->getBrightness();
    mBrightnessSlider->setValue(std::clamp<int>(mStoredDensity, kDensityMin, kDensityMax));
    // Must stay below setValue, which would otherwise leave the flag set as if the user had moved
    // the slider.
    mDensityTouched = false;
    mBrightPrioritizeChk->setChecked(property->getPrioritizeSetting() == 1);
    mUseDefaultChk->setChecked(false);
}

bool LabelPropertyDLG::isTypeNotInstalledShown() const
{
    return isNotInstalledItem(mLabelTypePopup);
}

void LabelPropertyDLG::ok()
{
    TukAppServices* app = TukAppServices::instance();
    TUKLabelViewController* controller = app != nullptr ? app->mLabelViewController() : nullptr;
    // Without a controller or a current label there is nothing to write to, so the dialog closes
    // and changes nothing.
    if (controller == nullptr || currentProperty() == nullptr) {
        SubDialogBase::ok();
        return;
    }
    const bool typeChosen = !isTypeNotInstalledShown();
    const short density = mDensityTouched ? static_cast<short>(mBrightnessSlider->value()) : mStoredDensity;
    // Declared outside the undo block because the recent type is set from it after the block; it
    // stays null while the placeholder is selected.
    std::shared_ptr<TUKLabelType> type;
    {
        // The group lasts to the end of this block, so a change meant to be undone together with
        // the others has to be made inside it.
        TukUndoGroup step(controller->undoManager());
        if (typeChosen) {
            LabelUndoSetter::setCategory(*controller, category());
            LabelUndoSetter::setLabelTypeID(*controller, labelTypeID());
        }
        LabelUndoSetter::setOrient(*controller, orientation());
        LabelUndoSetter::setFolding(*controller, folding());
        LabelUndoSetter::setBrightness(*controller, density);
        LabelUndoSetter::setPrioritizeSetting(*controller, mBrightPrioritizeChk->isChecked() ? 1 : 0);
        if (typeChosen)
            type = TUKLabelType::getLabelTypeAtLabelTypeID(labelTypeID());
        // Size and margins are taken from the type only when it was chosen and found; otherwise
        // the label keeps its own.
        if (type != nullptr) {
            const tagTUKSize size = type->getPaperSize();
            const tagTUKMargin margin = type->getPaperMargin();
            LabelUndoSetter::setSize(*controller, size.width, size.height);
            LabelUndoSetter::setMargin(*controller, margin.top, margin.bottom, margin.left, margin.right);
        }
        // A new paper or orientation: the canvas follows now, and the texts laid out for the old page area are
        // fitted to the new one in the same undo step.
        if (TUKRootGroupObjectView* root = controller->rootGroupView()) {
            // The area is read before updateCurrentLabel, as the comparison needs the old size.
            // Only the size counts: a page area that merely moved does not refit the texts.
            const QRectF before = root->pageAreaBounds();
            controller->updateCurrentLabel(true);
            if (root->pageAreaBounds().size() != before.size())
                root->fitTextsInPageArea();
        }
    }
    if (type != nullptr) {
        TukLabelDocument* manager = TukLabelDocument::current();
        // The recent type changes only when the settings link can describe this ID.
        if (const std::optional<DocLabelType> described = manager->settingsLink().labelType(type->getLabelTypeID()))
            manager->setRecentType(*described);
    }
    // The defaults take orientation and folding, and category and type only if one was chosen.
    // Density and priority are not copied to them.
    if (mUseDefaultChk->isChecked() && mSettingManage != nullptr) {
        if (LabelProperty* defaults = mSettingManage->getLabelPropertyUserSetting()) {
            if (typeChosen) {
                defaults->setCategory(static_cast<LABELCATEGORY>(category()));
                defaults->setLabelTypeID(labelTypeID());
            }
            defaults->setOrientation(static_cast<LABELORIWNTATION>(orientation()));
            defaults->setFolding(static_cast<LABELFOLD>(folding()));
        }
    }
    SubDialogBase::ok();
}
