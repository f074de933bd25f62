// The line-kind items show a drawn sample of the line instead of a title.
#include "app/editors/GraphicPropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/IllustProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Draws the sample on a transparent 64 by 12 pixmap, the icon size the popup is given in the
// constructor. A kind without a case of its own gets a solid stroke, so a new line type needs a
// case here to look different.
QIcon lineSample(int kind)
{
    QPixmap pixmap(64, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QPen pen(Qt::black, 1.5);
    // Qt's default square cap would lengthen every dash by half a pen width at each end and eat
    // into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    switch (kind) {
    case LINETYPE_DOTTED:
        // Dash lengths count in pen widths: at 1.5 a dot is 1.5 pixels long and the gap after it
        // 3.
        pen.setDashPattern({1.0, 2.0});
        break;
    case LINETYPE_DASHED:
        pen.setDashPattern({4.0, 2.0});
        break;
    default:
        break;
    }
    p.setPen(pen);
    if (kind == LINETYPE_DOUBLE) {
        p.drawLine(QLineF(2, 4, 62, 4));
        p.drawLine(QLineF(2, 8, 62, 8));
    } else {
        p.drawLine(QLineF(2, 6, 62, 6));
    }
    return QIcon(pixmap);
}

} // namespace

GraphicPropertyView::GraphicPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("graphicView"));
    lineKindTitle = new QLabel(this);
    lineKindPopup = new QComboBox(this);
    lineKindPopup->setObjectName(QStringLiteral("lineKindPopup"));
    lineKindPopup->setIconSize(QSize(64, 12));
    lineThickTitle = new QLabel(this);
    lineThickPopup = new QComboBox(this);
    lineThickPopup->setObjectName(QStringLiteral("lineThickPopup"));
    sameAspectRatioChk = new QCheckBox(this);
    sameAspectRatioChk->setObjectName(QStringLiteral("sameAspectRatioChk"));

    auto* form = new QFormLayout;
    form->addRow(lineKindTitle, lineKindPopup);
    form->addRow(lineThickTitle, lineThickPopup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sameAspectRatioChk);
    layout->addStretch(1);

    // The signals activated and clicked fire for the user's actions only. Filling a popup or
    // selecting an item from code therefore does not reach the request slots and cannot overwrite
    // a mixed value.
    connect(lineKindPopup, &QComboBox::activated, this, &GraphicPropertyView::requestLineKindPopup);
    connect(lineThickPopup, &QComboBox::activated, this, &GraphicPropertyView::requestLineThickPopup);
    connect(sameAspectRatioChk, &QCheckBox::clicked, this, &GraphicPropertyView::requestSameAspectRatioChk);
    setControlString();
}

void GraphicPropertyView::setControlString()
{
    lineKindTitle->setText(TukLocalizedString("STR_LINEKIND_TITLE"));
    lineThickTitle->setText(TukLocalizedString("STR_LINETHICK_TITLE"));
    sameAspectRatioChk->setText(TukLocalizedString("STR_SAMEASPECTRATIO_TITLE"));
}

// Refills both popups from their menu tables, clearing them first so that a repeated call does not
// double the items. It has to run before values are shown, because setControlValue selects among
// these items by their data.
void GraphicPropertyView::initControls()
{
    lineKindPopup->clear();
    MenuTBL::fillPopup(lineKindPopup, LINETYPE_MENU, sizeof(LINETYPE_MENU), mNSBundle);
    for (int i = 0; i < lineKindPopup->count(); ++i) {
        // The sample says it; the title stays as the item's tool tip for screen readers.
        lineKindPopup->setItemData(i, lineKindPopup->itemText(i), Qt::ToolTipRole);
        lineKindPopup->setItemIcon(i, lineSample(lineKindPopup->itemData(i).toInt()));
        // Blanked last, because the tool tip is copied from this text. The item's data stays, and
        // that is what selection and the request slots use.
        lineKindPopup->setItemText(i, QString());
    }
    lineThickPopup->clear();
    MenuTBL::fillPopup(lineThickPopup, LINEBOLD_MENU, sizeof(LINEBOLD_MENU), mNSBundle);
}

// The first shape found fills the page, and each later one can only turn a value into its mixed
// sentinel. With line types 1, 1 and 2 the third shape sets kMixed, and further shapes are no
// longer compared for that value. Ids that yield no shape or no shape property are passed over; if
// none is usable, the page stays as it was.
void GraphicPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    if (manager == nullptr)
        return;
    bool first = true;
    for (const QByteArray& id : uuids) {
        auto* object = dynamic_cast<IllustLabelObject*>(manager->getObjectFromUUID(id));
        if (object == nullptr)
            continue;
        const auto* property = dynamic_cast<const IllustProperty*>(object->getProperty());
        if (property == nullptr)
            continue;
        const int kind = static_cast<int>(object->getIllustType());
        if (first) {
            first = false;
            mIllustType = kind;
            mLineType = property->getLineType();
            mLineThickness = property->getLineBold();
            // A line starts with -1, so its stored flag is neither shown nor written back.
            mSameAspectRatio = kind == 1 ? -1 : property->getFixAspectRatio();
            setControlValue();
            continue;
        }
        if (mLineType != kMixed && property->getLineType() != mLineType) {
            mLineType = kMixed;
            // No item is selected, so the popup shows none of the differing values as if it held
            // for all.
            lineKindPopup->setCurrentIndex(-1);
        }
        if (mLineThickness != kMixed && property->getLineBold() != mLineThickness) {
            mLineThickness = kMixed;
            lineThickPopup->setCurrentIndex(-1);
        }
        // Lines are left out of the comparison, so a line among rectangles does not make their
        // flag mixed.
        if (kind != 1 && mSameAspectRatio != -1 && property->getFixAspectRatio() != mSameAspectRatio) {
            mSameAspectRatio = -1;
            // The tristate setting is also what requestSameAspectRatioChk looks at to recognise a
            // mixed box.
            sameAspectRatioChk->setTristate(true);
            sameAspectRatioChk->setCheckState(Qt::PartiallyChecked);
        }
    }
}

// Copies the members to the controls, never the other way. Tristate is switched off first, so a
// mixed box from an earlier display does not survive; a flag of -1 shows as unchecked.
void GraphicPropertyView::setControlValue()
{
    selectByData(lineKindPopup, mLineType);
    selectByData(lineThickPopup, mLineThickness);
    sameAspectRatioChk->setTristate(false);
    sameAspectRatioChk->setChecked(mSameAspectRatio == 1);
    sameAspectRatioChk->setVisible(mIllustType != 1);
}

// Serves both the user's defaults and the factory values. The record replaces mixed line values
// too, so after loading they count as decided and will be written. A null record changes nothing.
void GraphicPropertyView::loadFrom(const IllustProperty* property)
{
    if (property == nullptr)
        return;
    mLineType = property->getLineType();
    mLineThickness = property->getLineBold();
    // Only a line that holds -1 keeps it. For other shapes -1 means mixed, and the record's flag
    // takes its place.
    if (mSameAspectRatio != -1 || mIllustType != 1)
        mSameAspectRatio = property->getFixAspectRatio() & 0xFF;
    setControlValue();
}

// The kind is not used: one record serves all drawn shapes.
void GraphicPropertyView::setDefaultValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getIllustPropertyUserSetting());
}

void GraphicPropertyView::setFactoryValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getIllustPropertyFactory());
}

// Writes the page's values into the user's default record, the one setDefaultValue reads. Values
// still mixed are left out, so the record keeps its earlier ones. Without settings or a record
// nothing happens.
void GraphicPropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    IllustProperty* property = s != nullptr ? s->getIllustPropertyUserSetting() : nullptr;
    if (property == nullptr)
        return;
    if (mLineType != kMixed)
        property->setLineType(static_cast<LINETYPE>(mLineType));
    if (mLineThickness != kMixed)
        property->setLineBold(mLineThickness);
    if (mSameAspectRatio != -1)
        property->setFixAspectRatio(static_cast<unsigned char>(mSameAspectRatio & 0xFF));
}

// Replaces a kMixed line type with the chosen item's data. Only the member changes here; the
// shapes are written when the dialog applies the page.
void GraphicPropertyView::requestLineKindPopup(int index)
{
    mLineType = lineKindPopup->itemData(index).toInt();
}

void GraphicPropertyView::requestLineThickPopup(int index)
{
    mLineThickness = lineThickPopup->itemData(index).toInt();
}

void GraphicPropertyView::requestSameAspectRatioChk()
{
    // A click on a mixed box decides for all: it leaves the mixed state for good.
    if (sameAspectRatioChk->isTristate()) {
        sameAspectRatioChk->setTristate(false);
        sameAspectRatioChk->setChecked(true);
    }
    // The result is 1 or 0, never -1, so after a click the flag is written to the shapes that take
    // it.
    mSameAspectRatio = sameAspectRatioChk->isChecked() ? 1 : 0;
}
