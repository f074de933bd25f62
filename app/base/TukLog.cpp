// Categories are defined once here; warnings stay on, the chatter below them is off by default.
#include "app/base/TukLog.h"

Q_LOGGING_CATEGORY(lcShell, "varnetta.shell", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDocument, "varnetta.document", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrint, "varnetta.print", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMessage, "varnetta.message", QtWarningMsg)
