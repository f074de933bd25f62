// The user's home and the XDG base folders: the one rule that places every file the program keeps (the core's
// settings tree and defaults file, the label folder, the window settings and the single-instance lock alike), and
// the one judge of every folder the environment names before anything is read, made or removed there.
#pragma once

#include "core/files/FileSystem.h"

#include <string>
#include <sys/types.h>
#include <vector>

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
// ".cache": a value that is not absolute is ignored, as the XDG rules say. Empty without a home.
std::string configHome();
std::string dataHome();
std::string cacheHome();

// A folder of the user-dirs file in the config folder (key "XDG_DOCUMENTS_DIR", say), else home + "/" + fallback.
// Empty without a home.
std::string userDir(const char* key, const char* fallback);

// Why a folder the environment names is not used.
enum class Refusal {
    None,
    DotName,      // a "." or ".." name in it: the system would take it elsewhere than its text reads
    TooLong,      // longer than the system takes (PATH_MAX), or a name longer than NAME_MAX
    Unreachable,  // the way to it stops for another reason than a missing folder: error says which
    Foreign,      // it, or the folder it would be made in, belongs to owner, neither the effective user nor root
    OpenToOthers, // others may write in it, and it is no folder of root's with the sticky bit
};

// A folder as judged: opened one name at a time from "/" under the link rule, and judged from the descriptor
// held. A folder still missing is judged at the nearest folder there on its way, held in its place, with the
// names still to be made below it in missing.
struct Judged {
    const char* variable = nullptr; // "HOME", "XDG_DATA_HOME", ...
    std::string path;               // the path judged
    Refusal refusal = Refusal::None;
    std::string folder; // the folder that refused: the one held, or where the way stopped
    int error = 0;      // for Unreachable, the system's reason (or FileReason's)
    uid_t owner = 0;    // for Foreign
    OpenFolder held;    // the folder, or the nearest one there on its way
    std::string missing;
    // The effective user's own, open to nobody else (mode 0700): a runtime folder the XDG rules take.
    bool isPrivate = false;

    bool refused() const { return refusal != Refusal::None; }
    bool exists() const { return !refused() && missing.empty() && held.fd() >= 0; }
};

// How strictly a folder is judged beyond its owner: others' write is refused for a run as root only (the user's
// files), or for every run (the installed resources, which the program copies from and trusts).
enum class OthersWrite { RefusedForRoot, Refused };

// Judges path, named by variable. Every folder on the way is judged as well for a run as root, so that no other
// user can rename one away and put another in its place.
Judged judge(const char* variable, const std::string& path, OthersWrite others = OthersWrite::RefusedForRoot);

// The first folder of those the environment names for the program's files that is refused: the home, the runtime
// folder, the config, data and cache folders, $TMPDIR and the Documents folder of the user-dirs file. None (the
// refusal None) when all may be used. Run as root with a user's environment ("sudo -E"), the program would
// otherwise read, make and remove files there that the user's own runs cannot replace.
Judged refusedFolder();

// $XDG_RUNTIME_DIR when the XDG rules take it: absolute, judged, existing, the effective user's own and mode 0700.
// Empty otherwise, and nothing is kept there then.
std::string privateRuntimeFolder();

// $TMPDIR when it is absolute, passes the judgement and is an existing folder; empty otherwise.
std::string judgedTempFolder();

// The folders a private work folder may be made in, in order, each judged and held open when it passes: the
// runtime folder and $TMPDIR when they are absolute, then /tmp. Refused ones stay in the list, so that when none
// takes the work folder the first refusal can be told.
std::vector<Judged> temporaryBases();
// Whether a folder of temporaryBases() takes a work folder: it exists and passes, and a runtime folder is private.
bool takesWorkFolder(const Judged& base);

} // namespace HomeFolders
