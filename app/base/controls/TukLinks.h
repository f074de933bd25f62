// The controls that show a field's or a stepper's value ("links"): what can be read from and written to them.
#pragma once

#include <optional>
#include <utility>

class QWidget;

namespace TukLinks {

// Shows the value in a text field, stepper, spin box or slider; nothing for other widgets or none.
void setIntValue(QWidget* link, int value);
// The range of a stepper, spin box or slider; nothing for other widgets.
std::optional<std::pair<int, int>> range(const QWidget* link);

} // namespace TukLinks
