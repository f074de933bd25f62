// The sliders run over the core's levels, -5 to 5; the four dither buttons carry their codes as ids.
#include "app/editors/PictureSettingView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The range gives eleven positions, one tick each. The page step is set to 1 because Qt's default
// of 10 would jump across the whole range at once.
QSlider* levelSlider(QWidget* parent, const char* name)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(PictureSettingView::kMinLevel, PictureSettingView::kMaxLevel);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setPageStep(1);
    return slider;
}

QCheckBox* settingCheckBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* caption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Shows -1 as partly checked, 1 as checked and anything else as unchecked. The third state is
// permitted only for -1, so a settled box cannot be clicked into it.
void showCheck(QCheckBox* box, long long value)
{
    box->setTristate(value == -1);
    box->setCheckState(value == -1 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

} // namespace

PictureSettingView::PictureSettingView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("settingView"));
    auto* layout = new QVBoxLayout(this);

    brightnessGroup = new QGroupBox(this);
    brightnessGroup->setObjectName(QStringLiteral("brightnessGroup"));
    originBrightnessChk = settingCheckBox(brightnessGroup, "originBrightnessChk");
    brightnessSlider = levelSlider(brightnessGroup, "brightnessSlider");
    brightTitle = caption(brightnessGroup, "brightTitle");
    darkTitle = caption(brightnessGroup, "darkTitle");
    auto* b = new QGridLayout(brightnessGroup);
    b->addWidget(originBrightnessChk, 0, 0, 1, 3);
    b->addWidget(brightTitle, 1, 0);
    b->addWidget(brightnessSlider, 1, 1);
    b->addWidget(darkTitle, 1, 2);
    layout->addWidget(brightnessGroup);

    contrustGroup = new QGroupBox(this);
    contrustGroup->setObjectName(QStringLiteral("contrustGroup"));
    originContrustChk = settingCheckBox(contrustGroup, "originContrustChk");
    contrustSlider = levelSlider(contrustGroup, "contrustSlider");
    lowTitle = caption(contrustGroup, "lowTitle");
    highTitle = caption(contrustGroup, "highTitle");
    auto* c = new QGridLayout(contrustGroup);
    c->addWidget(originContrustChk, 0, 0, 1, 3);
    c->addWidget(lowTitle, 1, 0);
    c->addWidget(contrustSlider, 1, 1);
    c->addWidget(highTitle, 1, 2);
    layout->addWidget(contrustGroup);

    ditherGroup = new QGroupBox(this);
    ditherGroup->setObjectName(QStringLiteral("ditherGroup"));
    ditherRadioButton = new QButtonGroup(this);
    auto* d = new QGridLayout(ditherGroup);
    // The code is array index, button id and grid position at once: code 3 goes to row 1, column
    // 1. Other methods rely on ditherButtons[code] being the button with that id.
    for (int code = 0; code < 4; ++code) {
        ditherButtons[code] = new QRadioButton(ditherGroup);
        ditherButtons[code]->setObjectName(QStringLiteral("dither%1").arg(code));
        ditherRadioButton->addButton(ditherButtons[code], code);
        d->addWidget(ditherButtons[code], code / 2, code % 2);
    }
    layout->addWidget(ditherGroup);
    layout->addStretch(1);

    connect(originBrightnessChk, &QCheckBox::clicked, this, &PictureSettingView::requestOriginBrightnessChk);
    connect(originContrustChk, &QCheckBox::clicked, this, &PictureSettingView::requestOriginContrustChk);
    // Unlike the clicked signals, valueChanged also fires when code moves the slider. The two
    // level slots therefore check mFilling, which must be set around every setValue made while
    // filling.
    connect(brightnessSlider, &QSlider::valueChanged, this, &PictureSettingView::requestBrightness);
    connect(contrustSlider, &QSlider::valueChanged, this, &PictureSettingView::requestContrust);
    connect(ditherRadioButton, &QButtonGroup::idClicked, this, &PictureSettingView::requestDither);
    setControlString();
}

void PictureSettingView::setControlString()
{
    brightnessGroup->setTitle(TukLocalizedString("STR_BRIGHTNESS_TITLE"));
    originBrightnessChk->setText(TukLocalizedString("STR_BRIGHTNESS_ORIGIN"));
    brightTitle->setText(TukLocalizedString("STR_BRIGHT_TITLE"));
    darkTitle->setText(TukLocalizedString("STR_DARK_TITLE"));
    contrustGroup->setTitle(TukLocalizedString("STR_CONTRAST_TITLE"));
    originContrustChk->setText(TukLocalizedString("STR_CONTRAST_ORIGIN"));
    lowTitle->setText(TukLocalizedString("STR_LOW_TITLE"));
    highTitle->setText(TukLocalizedString("STR_HIGH_TITLE"));
    ditherGroup->setTitle(TukLocalizedString("STR_DITHER_TITLE"));
}

void PictureSettingView::initControls()
{
    // The order follows the dither codes, since the index picks both the text and the button.
    static const char* const kKeys[] = {TUK_KEY("LIST_DITHER_NONE"), TUK_KEY("LIST_DITHER_FLOYD"),
        TUK_KEY("LIST_DITHER_BARKS"), TUK_KEY("LIST_DITHER_BAYER")};
    for (int code = 0; code < 4; ++code)
        ditherButtons[code]->setText(TukLocalizedString(kKeys[code]));
}

// Copies one picture's settings into the members and leaves the controls alone. The two flags are
// reduced to 0 or 1, so that -1 stays free to mean mixed and different non-zero values compare
// equal.
void PictureSettingView::loadFrom(const PictureProperty& p)
{
    mOriginBrightness = p.getOriginalBrightness() != 0 ? 1 : 0;
    mBrightness = p.getBrightness();
    mOriginContrust = p.getOriginalContrast() != 0 ? 1 : 0;
    mContrust = p.getContrast();
    mDitherType = static_cast<int>(p.getDitherType());
}

// The first picture found fills the page and later ones are only compared with it. A value that
// has become mixed stays mixed, because its test is skipped from then on.
void PictureSettingView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        auto* object = manager != nullptr ? dynamic_cast<PictureLabelObject*>(manager->getObjectFromUUID(id)) : nullptr;
        const PictureProperty* p = object != nullptr ? object->getProperty() : nullptr;
        if (p == nullptr)
            continue;
        if (first) {
            first = false;
            loadFrom(*p);
            setControlValue();
            continue;
        }
        // setControlValue has set the flag back to false after the first picture, so it is raised
        // again here for the slider changes below.
        mFilling = true;
        if (mOriginBrightness != -1 && (p->getOriginalBrightness() != 0 ? 1 : 0) != mOriginBrightness) {
            mOriginBrightness = -1;
            showCheck(originBrightnessChk, -1);
        }
        // With levels 3 and -2 the member becomes kMixedLevel and the slider goes to 0. That move
        // emits valueChanged(0), and without mFilling requestBrightness would replace the mixed
        // mark with 0.
        if (mBrightness != kMixedLevel && p->getBrightness() != mBrightness) {
            mBrightness = kMixedLevel;
            brightnessSlider->setValue(0);
        }
        if (mOriginContrust != -1 && (p->getOriginalContrast() != 0 ? 1 : 0) != mOriginContrust) {
            mOriginContrust = -1;
            showCheck(originContrustChk, -1);
        }
        if (mContrust != kMixedLevel && p->getContrast() != mContrust) {
            mContrust = kMixedLevel;
            contrustSlider->setValue(0);
        }
        if (mDitherType != kMixedDither && static_cast<int>(p->getDitherType()) != mDitherType) {
            mDitherType = kMixedDither;
            // The checked button of an exclusive group cannot be unchecked, so the group is opened
            // while all four are cleared.
            ditherRadioButton->setExclusive(false);
            for (QRadioButton* button : ditherButtons)
                button->setChecked(false);
            ditherRadioButton->setExclusive(true);
        }
        mFilling = false;
    }
    // Runs once after the loop, because the enabled state depends on the final check boxes, which
    // a later picture may have turned to mixed.
    enableDisable();
}

// Puts the members on the controls without changing them. It does not update which sliders are
// enabled, so its callers run enableDisable afterwards.
void PictureSettingView::setControlValue()
{
    mFilling = true;
    showCheck(originBrightnessChk, mOriginBrightness);
    showCheck(originContrustChk, mOriginContrust);
    // Only the shown position is limited. A stored level of 8 appears at 5 while mBrightness stays
    // 8, since mFilling keeps the slot from storing the slider's value. A mixed level rests at 0.
    brightnessSlider->setValue(mBrightness == kMixedLevel ? 0 : std::clamp(mBrightness, kMinLevel, kMaxLevel));
    contrustSlider->setValue(mContrust == kMixedLevel ? 0 : std::clamp(mContrust, kMinLevel, kMaxLevel));
    ditherRadioButton->setExclusive(false);
    // kMixedDither equals none of the codes 0 to 3, so a mixed value leaves all four buttons
    // unchecked.
    for (int code = 0; code < 4; ++code)
        ditherButtons[code]->setChecked(code == mDitherType);
    ditherRadioButton->setExclusive(true);
    mFilling = false;
}

// Does nothing when there are no settings or no user property; the page then keeps its present
// values.
void PictureSettingView::setDefaultValue(int)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr || s->getPicturePropertyUserSetting() == nullptr)
        return;
    loadFrom(*s->getPicturePropertyUserSetting());
    setControlValue();
    enableDisable();
}

void PictureSettingView::setFactoryValue(int)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr || s->getPicturePropertyFactory() == nullptr)
        return;
    loadFrom(*s->getPicturePropertyFactory());
    setControlValue();
    enableDisable();
}

// Writes into the user's default property in place and passes over mixed values, which leaves the
// stored ones untouched.
void PictureSettingView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    PictureProperty* p = s != nullptr ? s->getPicturePropertyUserSetting() : nullptr;
    if (p == nullptr)
        return;
    // The cast would turn -1 into 255, which loadFrom reads as on, so mixed must be caught before
    // it.
    if (mOriginBrightness != -1)
        p->setOriginalBrightness(static_cast<unsigned char>(mOriginBrightness));
    // kMixedLevel is 32767 and fits in a short, so without this test it would be stored as if it
    // were a real level.
    if (mBrightness != kMixedLevel)
        p->setBrightness(static_cast<short>(mBrightness));
    if (mOriginContrust != -1)
        p->setOriginalContrast(static_cast<unsigned char>(mOriginContrust));
    if (mContrust != kMixedLevel)
        p->setContrast(static_cast<short>(mContrust));
    if (mDitherType != kMixedDither)
        p->setDitherType(static_cast<DITHERTYPE>(mDitherType));
}

// Reads the check boxes rather than the members, so it must run after they have been set.
void PictureSettingView::enableDisable()
{
    const auto apply = [](bool original, QSlider* slider, QLabel* a, QLabel* b) {
        slider->setEnabled(!original);
        a->setEnabled(!original);
        b->setEnabled(!original);
    };
    // Only a full check locks the slider. A partly checked box leaves it enabled, so a level can
    // still be set for pictures whose flags differ.
    apply(originBrightnessChk->checkState() == Qt::Checked, brightnessSlider, brightTitle, darkTitle);
    apply(originContrustChk->checkState() == Qt::Checked, contrustSlider, lowTitle, highTitle);
}

void PictureSettingView::requestOriginBrightnessChk()
{
    // A click on a partly checked box has already made it checked. Removing the third state now
    // makes the next click go to unchecked, and the stored flag is then 1 or 0, never -1.
    originBrightnessChk->setTristate(false);
    mOriginBrightness = originBrightnessChk->isChecked() ? 1 : 0;
    enableDisable();
}

// A change made by the user replaces a mixed level with the slider's value; changes made while
// filling are ignored.
void PictureSettingView::requestBrightness(int value)
{
    if (!mFilling)
        mBrightness = value;
}

void PictureSettingView::requestOriginContrustChk()
{
    // Settles a mixed flag in the same way as the brightness check does, then locks or frees the
    // contrast slider.
    originContrustChk->setTristate(false);
    mOriginContrust = originContrustChk->isChecked() ? 1 : 0;
    enableDisable();
}

void PictureSettingView::requestContrust(int value)
{
    if (!mFilling)
        mContrust = value;
}

// Ids are the dither codes, so the value is stored as it comes, and a click also ends the mixed
// state.
void PictureSettingView::requestDither(int code)
{
    mDitherType = code;
}
