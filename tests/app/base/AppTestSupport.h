// Shared by the shell tests: a temporary home with XDG folders and one QApplication for the test program.
#pragma once

#include <QString>

namespace apptest {

// The temporary home and the one QApplication, made before the first test; the interface programs' main calls it.
void addTestEnvironment();

// The temporary home of this test program (created before the first test, removed after the last).
QString homeFolder();
// A fresh empty folder below the temporary home.
QString freshFolder(const char* name);
// Forgets the window's view flags in the user defaults (they live as long as the test program), so the
// window opens as on a first start.
void forgetWindowDefaults();

} // namespace apptest
