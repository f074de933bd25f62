// Private per-process work root and unique subfolders; see WorkFolder.h.
#include "core/files/WorkFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool isUsableBase(const char* folder)
{
    if (!folder || folder[0] != '/')
        return false;
    struct stat st {};
    return ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder, W_OK | X_OK) == 0;
}

// A folder is ours when it is no symlink, a folder, owned by us and closed to everyone else.
bool isPrivateFolder(const std::string& folder)
{
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) == 0;
}

bool makeUnique(const std::string& pattern, std::string& made)
{
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) // mkdtemp creates with mode 0700
        return false;
    made = buffer.data();
    if (!isPrivateFolder(made)) {
        ::rmdir(made.c_str());
        return false;
    }
    return true;
}

// Owns the root for the life of the process and removes it at exit.
struct Root {
    std::mutex mutex;
    std::string path;

    ~Root()
    {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

Root& root()
{
    static Root r;
    return r;
}

} // namespace

std::string WorkFolder::systemTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return isUsableBase(tmp) ? std::string(tmp) : std::string("/tmp");
}

TUKSTATUS WorkFolder::rootPath(std::string& path)
{
    Root& r = root();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.path.empty() && isPrivateFolder(r.path)) {
        path = r.path;
        return TUK_OK;
    }
    r.path.clear();
    const char* bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        if (!isUsableBase(base))
            continue;
        std::string made;
        if (makeUnique(std::string(base) + "/com.orvane.Varnetta-XXXXXX", made)) {
            r.path = made;
            path = made;
            return TUK_OK;
        }
    }
    return TUK_ERR_FILEOPEN;
}

WorkFolder::WorkFolder()
{
    std::string base;
    status_ = rootPath(base);
    if (status_ != TUK_OK)
        return;
    if (!makeUnique(base + "/w-XXXXXX", path_)) {
        path_.clear();
        status_ = TUK_ERR_FILEOPEN;
    }
}

WorkFolder::~WorkFolder()
{
    remove();
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), status_(std::exchange(other.status_, TUK_ERR_GENERAL))
{
}

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept
{
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, std::string());
        status_ = std::exchange(other.status_, TUK_ERR_GENERAL);
    }
    return *this;
}

void WorkFolder::remove()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
    status_ = TUK_ERR_GENERAL;
}
