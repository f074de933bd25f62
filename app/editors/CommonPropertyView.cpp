// Positions are kept in 1/100 mm and converted only for display and for the core, so that a value survives
// a switch of unit unchanged.
#include "app/editors/CommonPropertyView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/UnitConvert.h"
#include "app/base/controls/positionTextField.h"
#include "app/editors/PlacementGeometry.h"
#include "core/label/CommonProperty.h"
#include "core/label/LabelObject.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A small picture of the alignment: the label edge as a bar, the object as a box against it.
QIcon alignmentIcon(Qt::Edge edge, bool centre)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1.5));
    // The edge picks the axis as well as the side, so with centre set Qt::TopEdge merely means
    // "vertical": a horizontal bar at y = 10 with the box centred on it.
    const bool vertical = edge == Qt::TopEdge || edge == Qt::BottomEdge;
    QRectF box = vertical ? QRectF(6, 4, 8, 6) : QRectF(4, 6, 6, 8);
    if (centre) {
        if (vertical) {
            p.drawLine(QLineF(2, 10, 18, 10));
            box.moveCenter({10, 10});
        } else {
            p.drawLine(QLineF(10, 2, 10, 18));
            box.moveCenter({10, 10});
        }
    } else {
        // The bar is drawn at 2 or 18 and the box stops at 4 or 16, so a thin gap stays between
        // the 1.5-wide line and the box.
        switch (edge) {
        case Qt::TopEdge:
            p.drawLine(QLineF(2, 2, 18, 2));
            box.moveTop(4);
            break;
        case Qt::BottomEdge:
            p.drawLine(QLineF(2, 18, 18, 18));
            box.moveBottom(16);
            break;
        case Qt::LeftEdge:
            p.drawLine(QLineF(2, 2, 2, 18));
            box.moveLeft(4);
            break;
        case Qt::RightEdge:
            p.drawLine(QLineF(18, 2, 18, 18));
            box.moveRight(16);
            break;
        }
    }
    p.fillRect(box, QColor(90, 90, 90));
    return QIcon(pixmap);
}

QPushButton* alignmentButton(QWidget* parent, const char* name, Qt::Edge edge, bool centre)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(alignmentIcon(edge, centre));
    button->setFixedSize(30, 26);
    return button;
}

// Looks the object up afresh in the current document instead of holding a pointer. The result may
// be null, and is null whenever no document is current, so a caller has to check it.
LabelObject* objectOf(const QByteArray& id)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    return manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
}

// Without a current document the margin is a value-initialised tagTUKMargin, so callers can do
// their arithmetic without a check of their own.
tagTUKMargin labelMargins()
{
    TukLabelDocument* manager = TukLabelDocument::current();
    return manager != nullptr ? manager->getLabelMarginSizeDidOrient(0.24f) : tagTUKMargin{};
}

} // namespace

// Builds the position box and the rotation box, wires every control to its request slot, and sets
// the captions last, because setControlString writes to the widgets made here and depends on
// mUnit.
CommonPropertyView::CommonPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("commonView"));
    positionGroupBox = new QGroupBox(this);
    positionGroupBox->setObjectName(QStringLiteral("positionGroupBox"));
    hTitle = new QLabel(positionGroupBox);
    hEText = new positionTextField(positionGroupBox);
    hEText->setObjectName(QStringLiteral("hEText"));
    hUnit = new QLabel(positionGroupBox);
    vTitle = new QLabel(positionGroupBox);
    vEText = new positionTextField(positionGroupBox);
    vEText->setObjectName(QStringLiteral("vEText"));
    vUnit = new QLabel(positionGroupBox);
    positionTop = alignmentButton(positionGroupBox, "positionTop", Qt::TopEdge, false);
    // positionCenter centres along the height and belongs to the vertical row; its horizontal
    // counterpart is positionCenterH.
    positionCenter = alignmentButton(positionGroupBox, "positionCenter", Qt::TopEdge, true);
    positionBottom = alignmentButton(positionGroupBox, "positionBottom", Qt::BottomEdge, false);
    positionLeft = alignmentButton(positionGroupBox, "positionLeft", Qt::LeftEdge, false);
    positionCenterH = alignmentButton(positionGroupBox, "positionCenterH", Qt::LeftEdge, true);
    positionRight = alignmentButton(positionGroupBox, "positionRight", Qt::RightEdge, false);

    auto* grid = new QGridLayout(positionGroupBox);
    grid->addWidget(hTitle, 0, 0);
    grid->addWidget(hEText, 0, 1);
    grid->addWidget(hUnit, 0, 2);
    auto* hButtons = new QHBoxLayout;
    hButtons->addWidget(positionLeft);
    hButtons->addWidget(positionCenterH);
    hButtons->addWidget(positionRight);
    grid->addLayout(hButtons, 0, 3);
    grid->addWidget(vTitle, 1, 0);
    grid->addWidget(vEText, 1, 1);
    grid->addWidget(vUnit, 1, 2);
    auto* vButtons = new QHBoxLayout;
    vButtons->addWidget(positionTop);
    vButtons->addWidget(positionCenter);
    vButtons->addWidget(positionBottom);
    grid->addLayout(vButtons, 1, 3);

    rotateGroupBox = new QGroupBox(this);
    rotateGroupBox->setObjectName(QStringLiteral("rotateGroupBox"));
    rotateRadioButton = new QButtonGroup(this);
    auto* row = new QHBoxLayout(rotateGroupBox);
    // The button id is the angle itself. That is why idClicked can hand degrees straight to
    // requestRotateRadio, and why setControlValue can find the button with button(mRotate_).
    for (int degrees : {0, 90, 180, 270}) {
        auto* cell = new QRadioButton(QStringLiteral("%1°").arg(degrees), rotateGroupBox);
        cell->setObjectName(QStringLiteral("rotate%1").arg(degrees));
        rotateRadioButton->addButton(cell, degrees);
        row->addWidget(cell);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(positionGroupBox);
    layout->addWidget(rotateGroupBox);
    layout->addStretch(1);

    hEText->setAction(this, &CommonPropertyView::requestHEText);
    vEText->setAction(this, &CommonPropertyView::requestVEText);
    connect(positionTop, &QPushButton::clicked, this, &CommonPropertyView::requestPositionTop);
    connect(positionCenter, &QPushButton::clicked, this, &CommonPropertyView::requestPositionCenter);
    connect(positionBottom, &QPushButton::clicked, this, &CommonPropertyView::requestPositionBottom);
    connect(positionLeft, &QPushButton::clicked, this, &CommonPropertyView::requestPositionLeft);
    connect(positionCenterH, &QPushButton::clicked, this, &CommonPropertyView::requestPositionCenterH);
    connect(positionRight, &QPushButton::clicked, this, &CommonPropertyView::requestPositionRight);
    connect(rotateRadioButton, &QButtonGroup::idClicked, this, &CommonPropertyView::requestRotateRadio);

    // Without an application object mUnit keeps its initial value from the class.
    if (TukAppServices* app = TukAppServices::instance())
        mUnit = app->mUnit();
    setControlString();
}

void CommonPropertyView::setControlString()
{
    // Any unit other than kUnitMM gets the inch caption, the same test that initControls and
    // setMUnit use for the entry fields, so caption and field mode agree.
    const QString unit = TukLocalizedString(mUnit == PlacementGeometry::kUnitMM ? "STR_MM" : "STR_INCH");
    hUnit->setText(unit);
    vUnit->setText(unit);
    hTitle->setText(TukLocalizedString("STR_SIDEPOS_TITLE"));
    vTitle->setText(TukLocalizedString("STR_LENGTHPOS_TITLE"));
    positionGroupBox->setTitle(TukLocalizedString("STR_POSITION_TITLE"));
    rotateGroupBox->setTitle(TukLocalizedString("STR_ROTATE_TITLE"));
    positionTop->setToolTip(TukLocalizedString("STR_ALIGN_TOP"));
    positionCenter->setToolTip(TukLocalizedString("STR_ALIGN_MIDDLE"));
    positionBottom->setToolTip(TukLocalizedString("STR_ALIGN_BOTTOM"));
    positionLeft->setToolTip(TukLocalizedString("STR_ALIGN_LEFT"));
    positionCenterH->setToolTip(TukLocalizedString("STR_ALIGN_CENTER"));
    positionRight->setToolTip(TukLocalizedString("STR_ALIGN_RIGHT"));
}

// Reads the unit again, since it may differ from the one seen at construction. mUnit has to be set
// before the fields and captions, which are both derived from it.
void CommonPropertyView::initControls()
{
    if (TukAppServices* app = TukAppServices::instance())
        mUnit = app->mUnit();
    hEText->setInchUnit(mUnit != PlacementGeometry::kUnitMM, mNSBundle);
    vEText->setInchUnit(mUnit != PlacementGeometry::kUnitMM, mNSBundle);
    setControlString();
}

// Switches the field mode and the captions. The stored positions stay as they are; setHorizonValue
// and setVerticalValue write them out in the new unit, and this method calls neither.
void CommonPropertyView::setMUnit(int unit)
{
    mUnit = unit;
    hEText->setInchUnit(mUnit != PlacementGeometry::kUnitMM, mNSBundle);
    vEText->setInchUnit(mUnit != PlacementGeometry::kUnitMM, mNSBundle);
    setControlString();
}

// The first id that yields an object with a property fills the page; later objects are only
// compared with it. Ids that yield nothing are skipped, so the object shown need not be the first
// id in the list.
void CommonPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    const tagTUKMargin margin = labelMargins();
    bool first = true;
    for (const QByteArray& id : uuids) {
        LabelObject* object = objectOf(id);
        if (object == nullptr || object->getProperty() == nullptr)
            continue;
        const CommonProperty* property = object->getProperty();
        // Works in tenths of a point and moves the origin from the printable area to the label's
        // edge. A position of 20.0 with a margin of 4.25 gives 200 + 42 = 242, that is 24.2
        // points; the margin's last digit is cut off.
        const double sx = property->getPositionX(1.0f) * 10.0 + std::trunc(margin.left * 10.0);
        const double sy = property->getPositionY(1.0f) * 10.0 + std::trunc(margin.top * 10.0);
        const int horizon = pixel2mm(static_cast<int>(sx), 72);
        const int vertical = pixel2mm(static_cast<int>(sy), 72);
        const int rotate = static_cast<int>(property->getObjectRotate());
        if (first) {
            first = false;
            mHorizon_ = horizon;
            mVertical_ = vertical;
            mRotate_ = rotate;
            mRotateChosen = true;
            // The exact stored position is kept beside the converted one, because the conversion
            // above drops fractions. With both moved flags cleared, corePosition returns this
            // value unchanged.
            mCorePosition = {property->getPositionX(1.0f), property->getPositionY(1.0f)};
            mHorizonMoved = false;
            mVerticalMoved = false;
            const tagTUKSize size = object->getSize(1.0f);
            // The frame is in points from the label's edge, the same system as mLabelFrame_, so
            // that clamping and alignment can combine the two directly.
            mObjectFrame_ = QRectF(sx / 10.0, sy / 10.0, size.width, size.height);
            setControlValue();
            continue;
        }
        // An empty field stands for differing positions. mHorizon_ still holds the first object's
        // value, and getHorizonFromEText ignores an empty field, so clearing it changes no
        // position.
        if (horizon != mHorizon_)
            hEText->clear();
        if (vertical != mVertical_)
            vEText->clear();
        // mRotate_ keeps the first object's angle; mRotateChosen alone records that the angles
        // differ. Testing it here also keeps the buttons from being cleared again for each further
        // object.
        if (rotate != mRotate_ && mRotateChosen) {
            mRotateChosen = false;
            // An exclusive QButtonGroup does not let its checked button be unchecked, so
            // exclusivity is lifted while all four are cleared.
            rotateRadioButton->setExclusive(false);
            for (QAbstractButton* cell : rotateRadioButton->buttons())
                cell->setChecked(false);
            rotateRadioButton->setExclusive(true);
        }
    }
    // With several ids the position controls are switched off, but the rotation buttons stay
    // usable. The test counts the ids passed in, including any that were skipped above.
    if (uuids.size() > 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{hTitle, vTitle, hUnit, vUnit, hEText, vEText,
                 positionTop, positionCenter, positionBottom, positionLeft, positionCenterH, positionRight})
            w->setEnabled(false);
    }
}

// Refreshes the printable area before showing anything, because the clamps, the alignment buttons
// and the quarter turn all measure against mLabelFrame_. Without a document the previous frame
// stays.
void CommonPropertyView::setControlValue()
{
    if (TukLabelDocument* manager = TukLabelDocument::current())
        mLabelFrame_ = manager->getLabelAreaSizeDidOrient(1.0f, manager->getLabelFold());
    setHorizonValue();
    setVerticalValue();
    // An angle with no button of its own leaves the radio buttons as they were. Checking a button
    // from code does not emit idClicked, so requestRotateRadio does not run and the frame is not
    // turned.
    if (QAbstractButton* cell = rotateRadioButton->button(mRotate_))
        cell->setChecked(true);
}

void CommonPropertyView::setHorizonValue()
{
    hEText->setDoubleValue(PlacementGeometry::displayValue(mHorizon_, mUnit), PlacementGeometry::displayFormat(mUnit));
}

void CommonPropertyView::setVerticalValue()
{
    vEText->setDoubleValue(PlacementGeometry::displayValue(mVertical_, mUnit), PlacementGeometry::displayFormat(mUnit));
}

// Measured from the label's edges; corePosition is the one that takes the margins off.
QPointF CommonPropertyView::currentPoint() const
{
    return {PlacementGeometry::hundredthMMToPoints(mHorizon_), PlacementGeometry::hundredthMMToPoints(mVertical_)};
}

void CommonPropertyView::getHorizonFromEText()
{
    // A field the user left alone shows the position cut to its decimals: reading that back would move the object.
    if (hEText->text().isEmpty() || !hEText->isChange())
        return;
    double v = hEText->getDoubleValue();
    if (hEText->isChange()) {
        // The limits are in points while v is in the display unit, so clampTyped is given the unit
        // too. The object's width is taken off the upper limit to keep its right edge inside: left
        // 10, width 200 and an object 50 wide allow 10 to 160.
        const double lo = mLabelFrame_.left();
        const double hi = mLabelFrame_.left() + mLabelFrame_.width() - mObjectFrame_.width();
        const double clamped = PlacementGeometry::clampTyped(v, mUnit, lo, hi);
        // The text is rewritten only when the clamp changed the number, so an accepted entry stays
        // as the user typed it.
        if (clamped != v) {
            v = clamped;
            hEText->setDoubleValue(v, PlacementGeometry::displayFormat(mUnit));
        }
    }
    mHorizon_ = PlacementGeometry::typedToHundredthMM(v, mUnit);
    // From here on corePosition derives this axis from mHorizon_ instead of the stored position.
    // The frame moves along, so that a later quarter turn starts from the typed place.
    mHorizonMoved = true;
    mObjectFrame_.moveLeft(PlacementGeometry::hundredthMMToPoints(mHorizon_));
}

void CommonPropertyView::getVerticalFromEText()
{
    if (vEText->text().isEmpty() || !vEText->isChange())
        return;
    double v = vEText->getDoubleValue();
    if (vEText->isChange()) {
        // The same limits along the height: top 5, height 100 and an object 30 high allow 5 to 75.
        const double lo = mLabelFrame_.top();
        const double hi = mLabelFrame_.top() + mLabelFrame_.height() - mObjectFrame_.height();
        const double clamped = PlacementGeometry::clampTyped(v, mUnit, lo, hi);
        if (clamped != v) {
            v = clamped;
            vEText->setDoubleValue(v, PlacementGeometry::displayFormat(mUnit));
        }
    }
    mVertical_ = PlacementGeometry::typedToHundredthMM(v, mUnit);
    mVerticalMoved = true;
    mObjectFrame_.moveTop(PlacementGeometry::hundredthMMToPoints(mVertical_));
}

void CommonPropertyView::requestHEText()
{
    getHorizonFromEText();
    // Set even when the field was empty or untouched and nothing was read. The per-axis flag
    // mHorizonMoved is set only after a value was taken, so in that case corePosition still
    // returns the stored coordinate.
    mPositonChange_ = true;
}

void CommonPropertyView::requestVEText()
{
    getVerticalFromEText();
    mPositonChange_ = true;
}

// Uses one coordinate of the point and ignores the other, which callers pass as 0. The frame takes
// the point as given, while the stored value goes through the 1/100 mm conversion; it must be set
// before the field is redrawn from it.
void CommonPropertyView::alignTo(const QPointF& point, bool vertical)
{
    if (vertical) {
        mObjectFrame_.moveTop(point.y());
        mVertical_ = PlacementGeometry::pointsToHundredthMM(point.y());
        mVerticalMoved = true;
        setVerticalValue();
    } else {
        mObjectFrame_.moveLeft(point.x());
        mHorizon_ = PlacementGeometry::pointsToHundredthMM(point.x());
        mHorizonMoved = true;
        setHorizonValue();
    }
    mPositonChange_ = true;
}

void CommonPropertyView::requestPositionTop()
{
    // Aligns to the top of the printable area, which need not be the edge of the label.
    alignTo({0, mLabelFrame_.top()}, true);
}

void CommonPropertyView::requestPositionCenter()
{
    // Half of the free height goes above the object: top 5, height 100 and object height 30 give 5
    // + 35 = 40.
    alignTo({0, mLabelFrame_.top() + (mLabelFrame_.height() - mObjectFrame_.height()) / 2.0}, true);
}

void CommonPropertyView::requestPositionBottom()
{
    alignTo({0, mLabelFrame_.top() + mLabelFrame_.height() - mObjectFrame_.height()}, true);
}

void CommonPropertyView::requestPositionLeft()
{
    alignTo({mLabelFrame_.left(), 0}, false);
}

void CommonPropertyView::requestPositionCenterH()
{
    // With left 10, width 200 and object width 50 the left edge lands at 10 + 75 = 85.
    alignTo({mLabelFrame_.left() + (mLabelFrame_.width() - mObjectFrame_.width()) / 2.0, 0}, false);
}

void CommonPropertyView::requestPositionRight()
{
    alignTo({mLabelFrame_.left() + mLabelFrame_.width() - mObjectFrame_.width(), 0}, false);
}

void CommonPropertyView::requestRotateRadio(int degrees)
{
    // The previous angle is saved before mRotate_ is overwritten, because the quarter-turn test
    // needs both.
    const int old = mRotate_;
    mRotate_ = degrees;
    // With mixed rotations the objects turn from their own rotations; the frame of object 0 stands for them.
    const bool wasChosen = mRotateChosen;
    // Set before the early return, so that a choice made for objects with mixed angles still
    // counts as chosen, even though the frame and the position are left alone.
    mRotateChosen = true;
    if (!wasChosen || !PlacementGeometry::isQuarterTurn(old, degrees))
        return;
    // The turned frame replaces the old one, so further turns build on it. Its corner may shift on
    // both axes, hence both are marked as moved and both fields are redrawn.
    const QRectF turned = PlacementGeometry::quarterTurn(mObjectFrame_, mLabelFrame_);
    mObjectFrame_ = turned;
    mHorizon_ = PlacementGeometry::pointsToHundredthMM(turned.x());
    mVertical_ = PlacementGeometry::pointsToHundredthMM(turned.y());
    mHorizonMoved = true;
    mVerticalMoved = true;
    setHorizonValue();
    setVerticalValue();
    mPositonChange_ = true;
}

// Each axis is decided separately. A moved one is converted to points and loses the margin: 24
// points from the edge with a margin of 4 gives 20. An unmoved one bypasses the conversion, whose
// cut fractions would otherwise shift the object slightly on every OK.
QPointF CommonPropertyView::corePosition() const
{
    const tagTUKMargin margin = labelMargins();
    return {mHorizonMoved ? PlacementGeometry::hundredthMMToPoints(mHorizon_) - margin.left : mCorePosition.x(),
        mVerticalMoved ? PlacementGeometry::hundredthMMToPoints(mVertical_) - margin.top : mCorePosition.y()};
}
