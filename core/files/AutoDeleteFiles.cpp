// Deletion of registered paths at destruction; see AutoDeleteFiles.h.
#include "core/files/AutoDeleteFiles.h"

#include "core/files/FileManager.h"

#include <algorithm>
#include <sys/stat.h>

// Keeps a list of distinct paths and, when the object is destroyed, removes what they name;
// deleteFiles() drops an entry once nothing is left at its path, so a failed one stays for a later
// call.
AutoDeleteFiles::~AutoDeleteFiles()
{
    deleteFiles();
    files_.clear();
}

bool AutoDeleteFiles::registerFile(const std::string& path)
{
    if (std::find(files_.begin(), files_.end(), path) != files_.end())
        return false;
    files_.push_front(path);
    return true;
}

bool AutoDeleteFiles::unregisterFile(const std::string& path)
{
    auto it = std::find(files_.begin(), files_.end(), path);
    if (it == files_.end())
        return false;
    files_.erase(it);
    return true;
}

bool AutoDeleteFiles::deleteFiles()
{
    for (auto it = files_.begin(); it != files_.end();) {
        struct stat st {};
        // lstat: a dangling symlink is still something to remove
        bool gone = ::lstat(it->c_str(), &st) != 0 || FileManager::remove(it->c_str()).ok();
        // erase() hands back the following entry, which keeps the walk valid after a removal.
        it = gone ? files_.erase(it) : std::next(it);
    }
    return files_.empty();
}
