// Shared by the shell tests: a temporary home with XDG folders and one QApplication for the test program.
#pragma once

#include <QString>

namespace apptest {

// The temporary home of this test program (created before the first test, removed after the last).
QString homeFolder();
// A fresh empty folder below the temporary home.
QString freshFolder(const char* name);

} // namespace apptest
