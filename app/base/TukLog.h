// The program's diagnostic categories. They are Qt logging categories whose debug and info output is off
// unless QT_LOGGING_RULES turns it on (for instance "varnetta.*.debug=true"), so a normal run prints nothing.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
