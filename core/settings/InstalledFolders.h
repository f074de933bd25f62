// Where the installed resources are: the machine-wide settings tree and documents tree that the first
// launch and updates copy from. $VARNETTA_SHARE_DIR overrides the location (tests, relocated installs);
// otherwise <program folder>/../share/varnetta when it holds the settings tree (an install under any prefix,
// or the build tree), then the configured install prefix's share folder, else the build tree's mirror.
#pragma once

#include "core/files/HomeFolders.h"

#include <string>

namespace installedfolders {

// ".../share/varnetta": the first of them that passes the judgement of installed resources (root's or the
// effective user's, no one else may write in it or on its way), else the build tree's mirror. An override that
// does not pass is not used (see shareRefusal()).
std::string shareDirectory();
// $VARNETTA_SHARE_DIR as judged when it is refused: a copy made from it as root would take another user's files,
// and links, for root's own. The refusal None otherwise.
HomeFolders::Judged shareRefusal();
// <folder of the running program>/../share/varnetta, whether or not it exists; empty when unknown.
std::string programShareDirectory();
// The installed settings: share + "/.Varnetta".
std::string settingsDirectory();
// The installed documents: share + "/.Documents/Varnetta".
std::string documentsDirectory();

// The first of the user's folders (the data folder that holds the settings, the settings, the labels) that is
// the very folder the installed resources are in, by whatever path (a link, an override, a mount); empty when
// none is. Copying the one into the other would write the shipped files over the user's.
std::string userFolderSharedWithInstallation();

} // namespace installedfolders
