// Private per-process work root and unique subfolders; see WorkFolder.h.
#include "core/files/WorkFolder.h"

#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"

#include <cerrno>
#include <random>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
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

// A new folder named prefix and six random characters in base, mode 0700, as mkdtemp makes it, but made in the
// folder the link rule reached.
bool makeUnique(const std::string& base, const std::string& prefix, std::string& made)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    auto folder = FileSystem::openFolder(base);
    if (!folder)
        return false;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kAlphabet[random() % (sizeof kAlphabet - 1)];
        FileStatus status = folder->makeFolder(name, 0700);
        if (!status && status.error().error == EEXIST)
            continue;
        if (!status)
            return false;
        made = folder->pathOf(name);
        struct stat st {};
        auto found = folder->find(name, &st);
        if (!found || found.value() != Found::Folder || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            (void)folder->remove(name); // not ours after all; nothing of ours is in it
            return false;
        }
        return true;
    }
    return false;
}

// The lock file of a root: held by its process for as long as it runs, so a root whose lock can be taken
// belongs to a process that has ended.
constexpr const char* kOwnerFile = "/.owner";
constexpr const char* kRootPrefix = "com.orvane.Varnetta-";

// Takes the owner lock of a fresh root and writes our process id into it: a base folder that is full or
// read-only fails here, before anything is kept in it.
int claimRoot(const std::string& folder)
{
    const std::string owner = folder + kOwnerFile;
    const int fd = ::open(owner.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()) ||
        ::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(owner.c_str());
        return -1;
    }
    return fd;
}

// Owns the root for the life of the process and removes it at exit.
struct Root {
    std::mutex mutex;
    std::string path;
    int ownerFd = -1;

    ~Root()
    {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        if (ownerFd >= 0)
            ::close(ownerFd);
    }
};

Root& root()
{
    static Root r;
    return r;
}

std::vector<const char*> baseFolders()
{
    return {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
}

// True when folder is a root of ours whose process has ended: named as ours, a real folder owned by us, and
// its owner lock free.
bool isDeadRoot(const std::string& folder)
{
    if (!isPrivateFolder(folder))
        return false;
    struct stat st {};
    const int fd = RegularFile::openForReading((folder + kOwnerFile).c_str(), &st, RegularFile::Links::Refuse);
    if (fd < 0)
        return false; // no owner lock: not made by this program, or still being made
    const bool dead = st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return dead;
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
    if (r.ownerFd >= 0) {
        ::close(r.ownerFd);
        r.ownerFd = -1;
    }
    for (const char* base : baseFolders()) {
        if (!isUsableBase(base))
            continue;
        std::string made;
        if (!makeUnique(base, kRootPrefix, made))
            continue;
        const int owner = claimRoot(made);
        if (owner < 0) {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
            continue;
        }
        r.ownerFd = owner;
        r.path = made;
        path = made;
        return TUK_OK;
    }
    return TUK_ERR_FILEOPEN;
}

int WorkFolder::removeLeftovers()
{
    int removed = 0;
    for (const char* base : baseFolders())
        if (isUsableBase(base))
            removed += removeLeftoversIn(base);
    return removed;
}

int WorkFolder::removeLeftoversIn(const std::string& base)
{
    std::string own;
    {
        Root& r = root();
        std::lock_guard<std::mutex> lock(r.mutex);
        own = r.path;
    }
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string folder = it->path().string();
        if (name.rfind(kRootPrefix, 0) != 0 || folder == own || !isDeadRoot(folder))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove_all(folder, removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            ++removed;
    }
    return removed;
}

WorkFolder::WorkFolder()
{
    std::string base;
    status_ = rootPath(base);
    if (status_ != TUK_OK)
        return;
    if (!makeUnique(base, "w-", path_)) {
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
