// The user's home and the XDG base folders: the one rule that places every file the program keeps (the core's
// settings tree and defaults file, the label folder, the window settings and the single-instance lock alike).
#pragma once

#include <string>
#include <sys/types.h>

namespace HomeFolders {

// $HOME when it is set and not empty, else the home the password database gives the user. Empty when HOME is set
// to a path that is not absolute (see relativeHome()), and when neither is an absolute path.
std::string home();

// HOME's value when it is set to a path that is not absolute: such a HOME is refused as a missing one is, never
// exchanged for the password database's home. Empty otherwise.
std::string relativeHome();

// The home when it is not an existing folder: nothing is kept then, and no folder is made on its way. Empty when
// the home can be used, and when there is no home at all (home() is empty), which the caller tells first.
std::string missingHome();

// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when absolute, else home + ".config", ".local/share",
// ".cache". Empty without a home.
std::string configHome();
std::string dataHome();
std::string cacheHome();

// A folder of the home, runtime, config, data and cache folders that belongs to someone other than the effective
// user and root; for one still missing, the nearest folder on its way that is there, where it would be made.
// Nothing may be read, made or removed there: a run as root with a user's environment ("sudo -E") would leave
// files the user's own runs cannot replace. The first such folder, or an empty folder when there is none.
struct ForeignFolder {
    std::string folder;
    const char* variable = nullptr; // the variable that places it: "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", ...
    uid_t owner = 0;
};
ForeignFolder foreignFolder();

} // namespace HomeFolders
