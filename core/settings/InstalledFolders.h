// Where the installed resources are: the machine-wide settings tree and documents tree that the first
// launch and updates copy from. $VARNETTA_SHARE_DIR overrides the location (tests, relocated installs);
// otherwise the install prefix's share folder when it exists, else the build tree's mirror of it.
#pragma once

#include <string>

namespace installedfolders {

// ".../share/Varnetta".
std::string shareDirectory();
// The installed settings: share + "/.Varnetta".
std::string settingsDirectory();
// The installed documents: share + "/.Documents/Varnetta".
std::string documentsDirectory();

} // namespace installedfolders
