// One rule for every file put aside: the settings the start found damaged, a window-settings file too large to read.
#include "core/files/SetAside.h"

#include "core/files/FileSystem.h"

#include <cerrno>

namespace SetAside {

FileResult<std::string> file(const std::string& path, const std::string& suffix)
{
    // The file the user's own link leads to is the one kept; the link stays, and the next write goes through it.
    FileResult<FilePlace> place = FileSystem::writePlace(path);
    if (!place)
        return place.error();
    const std::string base = place->name + suffix;
    for (int n = 1; n < 1000; ++n) {
        const std::string kept = n == 1 ? base : base + "-" + std::to_string(n);
        const FileStatus moved = place->folder.rename(place->name, place->folder, kept, true);
        if (moved)
            return place->folder.pathOf(kept);
        if (moved.error().error != EEXIST)
            return moved.error();
    }
    return FileError{EEXIST, place->folder.pathOf(base)};
}

} // namespace SetAside
