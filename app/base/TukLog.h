// The program's diagnostic categories. They are Qt logging categories whose debug output is off unless
// QT_LOGGING_RULES turns it on ("varnetta.*.debug=true" for all), so a normal run prints nothing:
//   varnetta.document  labels opened, labels and databases saved, and those that could not be
//   varnetta.print     print jobs: pages sent to which queue as which job, or why none was
//   varnetta.message   every message shown to the user (the failures among them), with its texts
//   varnetta.shell     the window's own chatter (the recent lists' thumbnails)
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
Q_DECLARE_LOGGING_CATEGORY(lcDocument)
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
Q_DECLARE_LOGGING_CATEGORY(lcMessage)
