// Links are found by their class: steppers of ours, then Qt's numeric controls, then text fields.
#include "app/base/controls/TukLinks.h"

#include "app/base/controls/myStepper.h"

#include <QAbstractSlider>
#include <QLineEdit>
#include <QSpinBox>

namespace TukLinks {

// Writes a value to a linked control, or reads its range, by trying each known class in turn, so
// that myStepper and myTextField need not know what kind of widget they are linked to. A null link
// fails every cast, so nothing is written and no range comes back.
void setIntValue(QWidget* link, int value)
{
    // A stepper clamps the value to its own range and sends no action, so writing to it cannot
    // start a loop.
    if (auto* stepper = qobject_cast<myStepper*>(link))
        stepper->setIntValue(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(link))
        spin->setValue(value);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(link))
        slider->setValue(value);
    else if (auto* field = qobject_cast<QLineEdit*>(link))
        field->setText(QString::number(value));
}

std::optional<std::pair<int, int>> range(const QWidget* link)
{
    if (const auto* stepper = qobject_cast<const myStepper*>(link))
        return std::make_pair(stepper->minValue(), stepper->maxValue());
    if (const auto* spin = qobject_cast<const QSpinBox*>(link))
        return std::make_pair(spin->minimum(), spin->maximum());
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(link))
        return std::make_pair(slider->minimum(), slider->maximum());
    // A linked text field ends here too, so its caller has no bounds to clamp to.
    return std::nullopt;
}

} // namespace TukLinks
