// Where the installed resources are: the machine-wide settings tree and documents tree that the first
// launch and updates copy from. $VARNETTA_SHARE_DIR overrides the location (tests, relocated installs);
// otherwise <program folder>/../share/Varnetta when it holds the settings tree (an install under any prefix,
// or the build tree), then the configured install prefix's share folder, else the build tree's mirror.
#pragma once

#include <string>

namespace installedfolders {

// ".../share/Varnetta".
std::string shareDirectory();
// <folder of the running program>/../share/Varnetta, whether or not it exists; empty when unknown.
std::string programShareDirectory();
// The installed settings: share + "/.Varnetta".
std::string settingsDirectory();
// The installed documents: share + "/.Documents/Varnetta".
std::string documentsDirectory();

} // namespace installedfolders
