// Categories are defined once here; warnings stay on, the chatter below them is off by default.
#include "app/base/TukLog.h"

Q_LOGGING_CATEGORY(lcShell, "varnetta.shell", QtWarningMsg)
