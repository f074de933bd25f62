// Private per-process work root and unique subfolders; see WorkFolder.h.
#include "core/files/WorkFolder.h"

#include "core/files/FileSystem.h"
#include "core/files/HomeFolders.h"
#include "core/files/RegularFile.h"

#include <cerrno>
#include <random>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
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

// Why a base folder named by its path is passed over, as the call that refused says it.
int baseRefusal(const char* folder)
{
    struct stat st {};
    if (::stat(folder, &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ::access(folder, W_OK | X_OK) != 0 ? errno : 0;
}

// A folder is ours when it is no symlink, a folder, owned by us and closed to everyone else.
bool isPrivateFolder(const std::string& folder)
{
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) == 0;
}

// Whether name in parent is still the folder held: the same folder, not a link or another in its place.
bool isHeldFolder(const OpenFolder& parent, const std::string& name, const OpenFolder& held)
{
    struct stat there {};
    struct stat st {};
    if (parent.fd() < 0 || held.fd() < 0 || ::fstat(held.fd(), &st) != 0)
        return false;
    auto found = parent.find(name, &there);
    return found && found.value() == Found::Folder && there.st_dev == st.st_dev && there.st_ino == st.st_ino;
}

// Whether path is reached through the mount the held folder was opened on: a folder mounted over itself (read-only,
// say) is the same folder through another mount. True where the system does not tell.
bool sameMount(const std::string& path, const OpenFolder& held)
{
    struct statx there {};
    struct statx own {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &there) != 0 ||
        ::statx(held.fd(), "", AT_EMPTY_PATH, STATX_MNT_ID, &own) != 0 || !(there.stx_mask & STATX_MNT_ID) ||
        !(own.stx_mask & STATX_MNT_ID))
        return true;
    return there.stx_mnt_id == own.stx_mnt_id;
}

// Empties a held folder where it is, entry by entry relative to it: a folder renamed away from its name.
void emptyHeldFolder(const OpenFolder& held)
{
    const int fd = held.openForListing();
    if (fd < 0)
        return;
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(entries);
    for (const std::string& name : names)
        (void)held.remove(name); // best effort: what stays goes with the root's sweep
}

// Removes the held folder: by its name in parent while the name is still it, else emptied where it went.
void removeHeldFolder(const OpenFolder& parent, const std::string& name, const OpenFolder& held)
{
    if (held.fd() < 0)
        return;
    if (isHeldFolder(parent, name, held))
        (void)parent.remove(name);
    else
        emptyHeldFolder(held);
}

// A new folder named prefix and six random characters in base, mode 0700, as mkdtemp makes it, held open from
// its creation and checked through that descriptor to be a folder of ours closed to everyone else.
FileStatus makeUnique(const OpenFolder& base, const std::string& prefix, std::string& name, OpenFolder& made)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kAlphabet[random() % (sizeof kAlphabet - 1)];
        FileStatus status = base.makeFolder(name, 0700);
        if (!status && status.error().error == EEXIST)
            continue;
        if (!status)
            return status;
        auto opened = base.folder(name);
        if (!opened)
            return opened.error();
        struct stat st {};
        if (::fstat(opened->fd(), &st) != 0)
            return FileError{errno, base.pathOf(name)};
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0
            || !isHeldFolder(base, name, opened.value())) {
            // Not ours after all: removed only while the name is still the folder made.
            if (isHeldFolder(base, name, opened.value()))
                (void)base.remove(name);
            return FileError{EPERM, base.pathOf(name)};
        }
        made = std::move(opened.value());
        return {};
    }
    return FileError{EEXIST, base.path()};
}

// The lock file of a root: held by its process for as long as it runs, so a root whose lock can be taken
// belongs to a process that has ended.
constexpr const char* kOwnerFile = "/.owner";
constexpr const char* kRootPrefix = "com.orvane.Varnetta-";

// Takes the owner lock of a fresh root and writes our process id into it: a base folder that is full or
// read-only fails here, before anything is kept in it.
FileResult<int> claimRoot(const OpenFolder& root)
{
    const std::string owner = kOwnerFile + 1; // without its slash: a name in the root
    auto created = root.createFile(owner, O_RDWR, 0600);
    if (!created)
        return created.error();
    const int fd = created.value();
    const std::string pid = std::to_string(::getpid()) + "\n";
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    else if (const ssize_t n = ::write(fd, pid.data(), pid.size()); n != static_cast<ssize_t>(pid.size()))
        error = n < 0 ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        (void)root.remove(owner);
        return FileError{error, root.pathOf(owner)};
    }
    return fd;
}

// Owns the root for the life of the process and removes it at exit.
struct Root {
    std::mutex mutex;
    std::string path;
    OpenFolder base;   // the folder the root was made in
    std::string name;  // the root's name there
    OpenFolder folder; // the root, held from its creation
    int ownerFd = -1;

    ~Root()
    {
        removeHeldFolder(base, name, folder); // at exit: what cannot go is swept by the next start
        if (ownerFd >= 0)
            ::close(ownerFd);
    }

    dev_t madeDevice = 0; // the folder made, as it was made
    ino_t madeInode = 0;

    // Whether the root's path, as path users see it, still leads to the root held. A path that leads to the folder
    // made (back from a mount over it) or to a disk mounted over it (which only the superuser can do) is held from
    // then on; a folder renamed into its place lies on the base's own disk and is never taken, nor is a link.
    bool holdInPlace()
    {
        struct stat there {};
        struct stat held {};
        if (path.empty() || ::lstat(path.c_str(), &there) != 0 || !S_ISDIR(there.st_mode) ||
            ::fstat(folder.fd(), &held) != 0)
            return false;
        // A root opened to others since, or given away, may hold what others put there: never used again.
        if (held.st_uid != ::geteuid() || (held.st_mode & 077) != 0)
            return false;
        if (there.st_dev == held.st_dev && there.st_ino == held.st_ino && sameMount(path, folder))
            return true;
        if (there.st_uid != ::geteuid() || (there.st_mode & 077) != 0)
            return false;
        struct stat below {};
        const bool made = there.st_dev == madeDevice && there.st_ino == madeInode;
        if (!made && (::stat(base.path().c_str(), &below) != 0 || there.st_dev == below.st_dev))
            return false;
        auto opened = FileSystem::openFolder(path);
        struct stat st {};
        if (!opened || ::fstat(opened->fd(), &st) != 0 || st.st_dev != there.st_dev || st.st_ino != there.st_ino)
            return false;
        folder = std::move(opened.value());
        return true;
    }

    // Makes the root afresh; the first base folder's refusal when none takes one.
    FileStatus make();
};

std::function<void(const WorkFolder&)>& afterMake()
{
    static std::function<void(const WorkFolder&)> call;
    return call;
}

Root& root()
{
    static Root r;
    return r;
}

// The runtime folder only when the XDG rules take it, $TMPDIR only when it passes the judgement, then /tmp: another
// user's folder, or one open to others, never holds the root.
std::vector<HomeFolders::Judged> baseFolders()
{
    return HomeFolders::temporaryBases();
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
    const std::string tmp = HomeFolders::judgedTempFolder();
    return isUsableBase(tmp.c_str()) ? tmp : std::string("/tmp");
}

FileStatus Root::make()
{
    // A root that was moved away is left as it is, a leftover for the sweep.
    path.clear();
    base = OpenFolder();
    folder = OpenFolder();
    if (ownerFd >= 0) {
        ::close(ownerFd);
        ownerFd = -1;
    }
    std::optional<FileError> refused;
    auto keep = [&refused](FileError error) {
        if (!refused)
            refused = std::move(error);
    };
    for (const HomeFolders::Judged& judged : baseFolders()) {
        const char* candidate = judged.path.c_str();
        if (judged.refused()) {
            keep(FileError{judged.refusal == HomeFolders::Refusal::Unreachable ? judged.error : EPERM, judged.folder});
            continue;
        }
        if (!HomeFolders::takesWorkFolder(judged) && judged.exists())
            continue; // a runtime folder open to others: not used, as the XDG rules say
        if (!isUsableBase(candidate)) {
            keep(FileError{baseRefusal(candidate), candidate});
            continue;
        }
        // The folder judged, not its path walked again.
        auto opened = judged.held.folder(".");
        if (!opened) {
            keep(opened.error());
            continue;
        }
        std::string made;
        OpenFolder held;
        if (FileStatus unique = makeUnique(opened.value(), kRootPrefix, made, held); !unique) {
            keep(unique.error());
            continue;
        }
        const FileResult<int> claimed = claimRoot(held);
        if (!claimed) {
            keep(claimed.error());
            removeHeldFolder(opened.value(), made, held); // made just now and empty
            continue;
        }
        const int owner = claimed.value();
        struct stat st {};
        if (::fstat(held.fd(), &st) == 0) {
            madeDevice = st.st_dev;
            madeInode = st.st_ino;
        }
        ownerFd = owner;
        path = opened->pathOf(made);
        base = std::move(opened.value());
        name = made;
        folder = std::move(held);
        return {};
    }
    return refused ? *refused : FileError{ENOENT, "/tmp"};
}

FileResult<std::string> WorkFolder::rootPath()
{
    Root& r = root();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.holdInPlace())
        if (FileStatus made = r.make(); !made)
            return made.error();
    return r.path;
}

TUKSTATUS WorkFolder::rootPath(std::string& path)
{
    FileResult<std::string> found = rootPath();
    if (!found)
        return TUK_ERR_FILEOPEN;
    path = std::move(found.value());
    return TUK_OK;
}

FileStatus WorkFolder::rootFolder(OpenFolder& folder)
{
    Root& r = root();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.holdInPlace())
        if (FileStatus made = r.make(); !made)
            return made;
    const int fd = ::fcntl(r.folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return FileError{errno, r.path};
    folder = OpenFolder(fd, r.path);
    return {};
}

int WorkFolder::removeLeftovers()
{
    int removed = 0;
    for (const HomeFolders::Judged& base : baseFolders())
        if (HomeFolders::takesWorkFolder(base) && isUsableBase(base.path.c_str()))
            removed += removeLeftoversIn(base.path);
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
        if (FileSystem::remove(folder))
            ++removed;
    }
    return removed;
}

WorkFolder::WorkFolder()
{
    if (FileStatus root = rootFolder(parent_); !root) {
        failure_ = root.error();
        status_ = TUK_ERR_FILEOPEN;
        return;
    }
    if (FileStatus made = makeUnique(parent_, "w-", name_, folder_); !made) {
        parent_ = OpenFolder();
        failure_ = made.error();
        status_ = TUK_ERR_FILEOPEN;
        return;
    }
    status_ = TUK_OK;
    path_ = parent_.pathOf(name_);
    if (afterMake())
        afterMake()(*this);
}

WorkFolder::AfterMakeForTests::AfterMakeForTests(std::function<void(const WorkFolder&)> call)
{
    afterMake() = std::move(call);
}

WorkFolder::AfterMakeForTests::~AfterMakeForTests()
{
    afterMake() = nullptr;
}

WorkFolder::~WorkFolder()
{
    remove();
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), name_(std::exchange(other.name_, std::string())),
      parent_(std::move(other.parent_)), folder_(std::move(other.folder_)),
      failure_(std::exchange(other.failure_, std::nullopt)), status_(std::exchange(other.status_, TUK_ERR_GENERAL))
{
}

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept
{
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, std::string());
        name_ = std::exchange(other.name_, std::string());
        parent_ = std::move(other.parent_);
        folder_ = std::move(other.folder_);
        failure_ = std::exchange(other.failure_, std::nullopt);
        status_ = std::exchange(other.status_, TUK_ERR_GENERAL);
    }
    return *this;
}

void WorkFolder::remove()
{
    removeHeldFolder(parent_, name_, folder_); // a subfolder left behind goes with the root at exit
    parent_ = OpenFolder();
    folder_ = OpenFolder();
    path_.clear();
    name_.clear();
    status_ = TUK_ERR_GENERAL;
}
