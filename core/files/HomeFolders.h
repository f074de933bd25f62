// The user's home and the XDG base folders: the one rule that places every file the program keeps (the core's
// settings tree and defaults file, the label folder, the window settings and the single-instance lock alike).
#pragma once

#include <string>

namespace HomeFolders {

// $HOME when it is set and not empty, else the home the password database gives the user. Empty when neither
// is an absolute path.
std::string home();

// The home when it is not an existing folder: nothing is kept then, and no folder is made on its way. Empty when
// the home can be used, and when there is no home at all (home() is empty), which the caller tells first.
std::string missingHome();

// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when absolute, else home + ".config", ".local/share",
// ".cache". Empty without a home.
std::string configHome();
std::string dataHome();
std::string cacheHome();

} // namespace HomeFolders
