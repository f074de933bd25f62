// The arrows are plain buttons without auto-repeat: a click is one step and one action, released inside.
#include "app/base/controls/myStepper.h"

#include "app/base/controls/TukLinks.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Turns arrow clicks into steps of a bounded value: each click goes through step() to myAction(),
// which updates the links and then reports. Setting the value or the range from code changes only
// the stored number; the links show it at the next getIntValue() or click.
myStepper::myStepper(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mUp = new QToolButton(this);
    mUp->setObjectName(QStringLiteral("stepperUp"));
    mUp->setArrowType(Qt::UpArrow);
    mDown = new QToolButton(this);
    mDown->setObjectName(QStringLiteral("stepperDown"));
    mDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {mUp, mDown}) {
        b->setAutoRepeat(false);
        // A click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    connect(mUp, &QToolButton::clicked, this, [this] { step(1); });
    connect(mDown, &QToolButton::clicked, this, [this] { step(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void myStepper::setLinks(QWidget* link1, QWidget* link2)
{
    linkObject1 = link1;
    linkObject2 = link2;
}

void myStepper::setIntValue(int value)
{
    // The upper bound is never below the lower, which std::clamp requires. Raising the minimum to
    // 100 while the maximum is still 59 gives 100 until the maximum is set.
    mValue = std::clamp(value, mMin, std::max(mMin, mMax));
}

void myStepper::setMinValue(int value)
{
    mMin = value;
    setIntValue(mValue);
}

void myStepper::setMaxValue(int value)
{
    mMax = value;
    setIntValue(mValue);
}

void myStepper::step(int direction)
{
    // Worked out in 64 bits, so a step near the limits of int cannot overflow before the range
    // check.
    const long long next = static_cast<long long>(mValue) + static_cast<long long>(direction) * mIncrement;
    // The overshoot is not carried over: in 0 to 59, a step of 5 from 57 makes 62, which becomes 0
    // when wrapping and 59 otherwise.
    if (next > mMax)
        mValue = mWraps ? mMin : mMax;
    else if (next < mMin)
        mValue = mWraps ? mMax : mMin;
    else
        mValue = static_cast<int>(next);
    myAction();
}

int myStepper::getIntValue()
{
    TukLinks::setIntValue(linkObject1, mValue);
    TukLinks::setIntValue(linkObject2, mValue);
    for (QWidget* link : {linkObject1.data(), linkObject2.data()})
        if (auto* field = qobject_cast<QLineEdit*>(link)) {
            field->selectAll();
            break;
        }
    return mValue;
}

void myStepper::myAction()
{
    // The links are written before the action goes out, so a target that reads them finds the new
    // value.
    getIntValue();
    mAction.send();
    emit actionSent();
}
