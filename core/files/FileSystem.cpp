// Paths walked folder by folder under the link rule, and writes relative to the folders so opened; see
// FileSystem.h.
#include "core/files/FileSystem.h"

#include "core/files/FileReason.h"
#include "core/files/LinkRule.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Resolves a path one name at a time, holding each folder open, so that later calls act on the
// folder that was checked and not on whatever its path leads to by then. The static calls split
// off the last name, walk the folders before it and hand folder and name to an OpenFolder, whose
// methods do the work with the *at system calls. Links met on the walk are judged by LinkRule and
// unrolled into the queue of names still to walk. Failures travel back as a FileError holding the
// errno or FileReason and the place that stopped.
constexpr int kMaxLinks = 40; // as the system's own limit

// Opens a name without reading it and without following a link: with O_PATH and O_NOFOLLOW
// together a link itself is opened, so the caller can judge it by fstat before going on. On
// failure it returns a negative number and leaves errno for the caller.
int openPath(int dirfd, const char* name)
{
    int fd;
    do
        fd = ::openat(dirfd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Only builds the text that messages name; the files themselves are reached through descriptors. A
// folder "/" gets no second slash, so "/" and "a" give "/a".
std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Goes up one name in the text alone: "/a/b" gives "/a", and both "/a" and "/" give "/", as ".."
// at the root stays at the root.
std::string parentPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A name of a path, and whether it came from a link's text: only names of the path itself are made.
struct Name {
    std::string text;
    bool fromLink;
};

// Puts the names of path in front of those still waiting, in their order. Empty parts are dropped,
// so "a//b/" gives "a" and "b"; a leading slash is lost too, and the caller has to choose the root
// as the start itself.
void splitInto(std::deque<Name>& names, const std::string& path, bool fromLink)
{
    std::vector<Name> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back({path.substr(start, end - start), fromLink});
        start = end + 1;
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

// The text of the link open as fd; empty with errno set when it cannot be read.
std::string linkText(int fd)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(fd, "", text.data(), text.size());
    // A text that fills the whole buffer may have been cut, so it counts as too long. An empty
    // text gets the same errno, because callers take an empty result as failure and then read
    // errno.
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) {
        if (n >= 0)
            errno = ENAMETOOLONG;
        return std::string();
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The folder a walk begins in: the root for an absolute path, else the current folder. Only the
// first character of path matters here. The current folder's full path is fetched so that later
// errors can name absolute places.
FileResult<OpenFolder> startOf(const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        const int fd = openPath(AT_FDCWD, "/");
        if (fd < 0)
            return FileError{errno, "/"};
        return OpenFolder(fd, "/");
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return FileError{errno, "."};
    const int fd = openPath(AT_FDCWD, ".");
    if (fd < 0)
        return FileError{errno, cwd};
    return OpenFolder(fd, cwd);
}

// Walks names from the folder at, opening each as a folder; a link is followed when the rule allows it, and a
// missing name of the path itself is made when make is set.
FileResult<OpenFolder> walk(OpenFolder at, std::deque<Name> names, bool make, mode_t mode, int& hops)
{
    while (!names.empty()) {
        const Name name = std::move(names.front());
        names.pop_front();
        if (name.text == ".")
            continue;
        if (name.text == "..") {
            // The folder's own parent, as the system goes up: no link is on that way.
            const int fd = ::openat(at.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return FileError{errno, at.path()};
            at = OpenFolder(fd, parentPath(at.path()));
            continue;
        }
        const std::string where = at.pathOf(name.text);
        int fd = openPath(at.fd(), name.text.c_str());
        // Names out of a link's text are not made: a link whose target is gone fails with ENOENT
        // even when make is set.
        if (fd < 0 && errno == ENOENT && make && !name.fromLink) {
            // EEXIST is no failure, since another process may have made the name in between. What
            // stands there is then opened and judged below like any other entry, so a link put
            // there still meets the link rule.
            if (::mkdirat(at.fd(), name.text.c_str(), mode) != 0 && errno != EEXIST)
                return FileError{errno, at.path()};
            fd = openPath(at.fd(), name.text.c_str());
        }
        if (fd < 0)
            return FileError{errno, where};
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // errno is kept before close, which may change it.
            const int error = errno;
            ::close(fd);
            return FileError{error, where};
        }
        // The OpenFolder takes over the descriptor here; on the other ways out of this step it is
        // closed by hand.
        if (S_ISDIR(st.st_mode)) {
            at = OpenFolder(fd, where);
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            ::close(fd);
            return FileError{ENOTDIR, where};
        }
        if (!LinkRule::follows(st)) {
            ::close(fd);
            return FileError{FileReason::kForeignLink, where};
        }
        // Stops links that lead to each other in a circle: the 40th link is still followed, the
        // 41st fails with ELOOP.
        if (++hops > kMaxLinks) {
            ::close(fd);
            return FileError{ELOOP, where};
        }
        const std::string text = linkText(fd);
        const int error = errno;
        ::close(fd);
        if (text.empty())
            return FileError{error, where};
        // The link's names go before the rest of the path. With "/a/l/x" and l leading to "b/c",
        // the queue at "/a" holds "x" and becomes "b", "c", "x".
        splitInto(names, text, true);
        // A relative link text goes on from the folder that holds the link, which is still the
        // current one; an absolute text starts again at the root.
        if (text[0] == '/') {
            auto root = startOf(text);
            if (!root)
                return root.error();
            at = std::move(root.value());
        }
    }
    return at;
}

// path split into its folder and last name; the name is empty when path names no file (it ends in "/", ".").
std::pair<std::string, std::string> folderAndName(const std::string& path)
{
    std::string trimmed = path;
    const std::size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return {".", trimmed};
    std::string name = trimmed.substr(slash + 1);
    return {slash == 0 ? "/" : trimmed.substr(0, slash), name};
}

// These names mean the folder itself or its parent, so there is no entry of that name to create,
// rename or remove in the folder.
bool namesNoFile(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

FileResult<OpenFolder> walkPath(const std::string& path, bool make, mode_t mode, int& hops)
{
    // Without this test an empty path would have no names to walk and would yield the current
    // folder.
    if (path.empty())
        return FileError{ENOENT, path};
    auto start = startOf(path);
    if (!start)
        return start.error();
    std::deque<Name> names;
    splitInto(names, path, false);
    return walk(std::move(start.value()), std::move(names), make, mode, hops);
}

// Which mount a folder open as fd is reached through: its device and, where the system tells it, the mount's id.
// A bind mount of a folder of the same disk has the same device but a mount of its own.
struct MountOf {
    dev_t device = 0;
    std::uint64_t id = 0;
    bool hasId = false;

    // The ids decide only when both sides have one; otherwise equal devices are enough. Device 5
    // with id 30 differs from device 5 with id 31, but matches device 5 without an id.
    bool operator==(const MountOf& other) const
    {
        return device == other.device && (!hasId || !other.hasId || id == other.id);
    }
};

// Fills mount from the open descriptor, not from a path. On failure errno is that of statx, and
// callers report it.
bool mountOf(int fd, MountOf& mount)
{
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) != 0)
        return false;
    mount.device = ::makedev(st.stx_dev_major, st.stx_dev_minor);
    // The kernel marks in stx_mask what it really filled in, so the id is used only when its bit
    // is set there.
    mount.hasId = (st.stx_mask & STATX_MNT_ID) != 0;
    mount.id = mount.hasId ? st.stx_mnt_id : 0;
    return true;
}

// Removes name in dirfd and, for a folder, all in it, on the mount of the folder it started from only: a folder
// where another is mounted below (another disk, a tmpfs, a bind mount of a folder of the same disk) is left as it
// is, not entered, and named by the EXDEV the removal then fails with, as "rm --one-file-system" does. Otherwise a
// removal would empty what is mounted there and only then fail on its folder.
FileStatus removeBelow(int dirfd, const std::string& name, const std::string& where, const MountOf& mount, int depth)
{
    // The plain unlink comes first: it removes files and also links themselves, never what a link
    // leads to. Linux answers EISDIR for a folder, and only then is the folder entered.
    if (::unlinkat(dirfd, name.c_str(), 0) == 0)
        return {};
    if (errno != EISDIR)
        return FileError{errno, where};
    // Each level keeps its folder open while its children are removed, so the depth is bounded.
    // The name first asked for has depth 0.
    if (depth > 256)
        return FileError{ELOOP, where};
    // O_NOFOLLOW makes this fail if a link has taken the folder's place since the unlink above.
    const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return FileError{errno, where};
    MountOf own;
    const bool known = mountOf(fd, own);
    // The test comes before anything in the folder is touched. When the mount cannot be told, the
    // folder is left alone as well, with the errno of mountOf.
    if (!known || !(own == mount)) {
        const int error = known ? EXDEV : errno;
        ::close(fd);
        return FileError{error, where};
    }
    // From here the descriptor belongs to dir, and closedir closes it; it is closed by hand only
    // when fdopendir fails.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return FileError{error, where};
    }
    // The names are collected before the first removal, because removing entries while readdir
    // runs may disturb the listing.
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string child = entry->d_name;
        if (child != "." && child != "..")
            entries.push_back(child);
    }
    FileStatus status;
    for (const std::string& child : entries) {
        FileStatus removed = removeBelow(::dirfd(dir), child, joined(where, child), mount, depth + 1);
        // Only the first failure is kept, but the other children are still removed. After a
        // failure the folder stays and the caller gets the child's path, not an ENOTEMPTY for the
        // folder.
        if (!removed && status)
            status = std::move(removed);
    }
    ::closedir(dir);
    if (!status)
        return status;
    if (::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0)
        return FileError{errno, where};
    return {};
}

} // namespace

// ---- OpenFolder ----

OpenFolder::~OpenFolder()
{
    if (mFd >= 0)
        ::close(mFd);
}

// The descriptor has one owner: the source is left with -1, so its destructor closes nothing.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mPath(std::move(other.mPath))
{
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    // Moving an object to itself must not close the descriptor it is about to keep.
    if (this != &other) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
        mPath = std::move(other.mPath);
    }
    return *this;
}

std::string OpenFolder::pathOf(const std::string& name) const
{
    return joined(mPath, name);
}

// Tells what stands under the name without following a link. A missing name is a value, not an
// error; status, when given, is filled only if something was found, and for a link it describes
// the link itself.
FileResult<Found> OpenFolder::find(const std::string& name, struct stat* status) const
{
    struct stat st {};
    if (::fstatat(mFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Found::Missing;
        return FileError{errno, pathOf(name)};
    }
    if (status != nullptr)
        *status = st;
    if (S_ISREG(st.st_mode))
        return Found::RegularFile;
    if (S_ISDIR(st.st_mode))
        return Found::Folder;
    if (S_ISLNK(st.st_mode))
        return LinkRule::follows(st) ? Found::OwnLink : Found::ForeignLink;
    return Found::NotAFile;
}

// Walks from this folder on a duplicate of its descriptor, since the walk closes each folder it
// leaves and this object must stay usable. The name may hold several parts, such as "a/b", and a
// leading slash does not lead to the root.
FileResult<OpenFolder> OpenFolder::folder(const std::string& name, bool make, mode_t mode) const
{
    const int fd = ::fcntl(mFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return FileError{errno, mPath};
    std::deque<Name> names;
    splitInto(names, name, false);
    int hops = 0;
    return walk(OpenFolder(fd, mPath), std::move(names), make, mode, hops);
}

// O_EXCL lets this succeed only when the name was not there, not even as a link, so the caller
// knows the file is its own. The caller adds the access mode in flags and has to close the
// descriptor returned.
FileResult<int> OpenFolder::createFile(const std::string& name, int flags, mode_t mode) const
{
    int fd;
    do
        fd = ::openat(mFd, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    // An existing entry is named itself; for other reasons the folder that did not take the name
    // is reported.
    if (fd < 0)
        return FileError{errno, errno == EEXIST ? pathOf(name) : mPath};
    return fd;
}

// Opens a regular file for reading; the caller closes the descriptor. O_NONBLOCK keeps the open
// from waiting for a writer when the name is a FIFO, and a link as the last name fails with ELOOP.
FileResult<int> OpenFolder::openFile(const std::string& name, struct stat* status) const
{
    int fd;
    do
        fd = ::openat(mFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        // Some entries, such as a socket, cannot be opened at all and give an errno that says
        // little. A second look by name turns that into kNotRegularFile; links and regular files
        // keep the system's reason.
        const bool other = error != ENOENT && ::fstatat(mFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
        return FileError{other ? FileReason::kNotRegularFile : error, pathOf(name)};
    }
    struct stat st {};
    // A folder or FIFO can be opened for reading, so the type is tested on the open descriptor,
    // which cannot change to another file afterwards.
    const int why = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? FileReason::kNotRegularFile : 0;
    if (why != 0) {
        ::close(fd);
        return FileError{why, pathOf(name)};
    }
    // Reads of a regular file never wait anyway; the flag goes so that stdio sees an ordinary descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (status != nullptr)
        *status = st;
    return fd;
}

// On failure out is empty, never part of the file. A file of exactly maxBytes is accepted.
FileStatus OpenFolder::readWhole(const std::string& name, std::size_t maxBytes, std::string& out) const
{
    out.clear();
    struct stat st {};
    const FileResult<int> opened = openFile(name, &st);
    if (!opened)
        return opened.error();
    const int fd = opened.value();
    // The size known at opening refuses a file that is too large before anything is read; the loop
    // checks again as it goes.
    int error = static_cast<std::uint64_t>(st.st_size) > maxBytes ? EFBIG : 0;
    char piece[16384];
    while (error == 0) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes)
            error = EFBIG; // grew while being read
        else
            out.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error != 0) {
        out.clear();
        return FileError{error, pathOf(name)};
    }
    return {};
}

// Writes a file that must not exist yet. A failure after its creation removes it again, which is
// right only because createFile guarantees that this call made it.
FileStatus OpenFolder::writeNewFile(const std::string& name, const void* data, std::size_t size, mode_t mode) const
{
    const FileResult<int> made = createFile(name, O_WRONLY, mode);
    if (!made)
        return made.error();
    const int fd = made.value();
    const char* bytes = static_cast<const char*>(data);
    int error = 0;
    // write may take fewer bytes than asked, so the rest is sent again. A result of 0 counts as a
    // full disk; otherwise the loop could run for ever.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts, but it does not
    // replace an earlier error.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        (void)::unlinkat(mFd, name.c_str(), 0);
        return FileError{error, pathOf(name)};
    }
    return {};
}

// The names come in the order the system gives them, unsorted and without "." and "..".
FileResult<std::vector<std::string>> OpenFolder::list() const
{
    const int fd = openForListing();
    if (fd < 0)
        return FileError{errno, mPath};
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return FileError{error, mPath};
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

FileStatus OpenFolder::makeFolder(const std::string& name, mode_t mode) const
{
    if (::mkdirat(mFd, name.c_str(), mode) != 0)
        return FileError{errno, errno == EEXIST ? pathOf(name) : mPath};
    return {};
}

// The text is stored as it stands: whether it leads anywhere is not checked.
FileStatus OpenFolder::makeLink(const std::string& name, const std::string& text) const
{
    if (::symlinkat(text.c_str(), mFd, name.c_str()) != 0)
        return FileError{errno, errno == EEXIST ? pathOf(name) : mPath};
    return {};
}

FileStatus OpenFolder::rename(const std::string& name, const OpenFolder& to, const std::string& toName,
    bool noReplace) const
{
    // With noReplace the system itself refuses an existing target with EEXIST, in one step with
    // the rename, so no file can slip in between a test and the move. Without it an existing
    // target file is replaced.
    const int result = noReplace ? ::renameat2(mFd, name.c_str(), to.fd(), toName.c_str(), RENAME_NOREPLACE)
                                 : ::renameat(mFd, name.c_str(), to.fd(), toName.c_str());
    if (result == 0)
        return {};
    const int error = errno;
    // The one that refused: the target when something is in its way; the source when it is not there (the
    // target's folder is open, so it is); else the target's folder, which did not take the name.
    struct stat st {};
    if (error == EEXIST || error == EISDIR || error == ENOTEMPTY)
        return FileError{error, to.pathOf(toName)};
    if (error == ENOENT && ::fstatat(mFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FileError{error, pathOf(name)};
    return FileError{error, to.path()};
}

FileStatus OpenFolder::remove(const std::string& name) const
{
    // Only a single name is taken: with a slash in it the system would walk the folders between by
    // itself, past the link rule.
    if (namesNoFile(name) || name.find('/') != std::string::npos)
        return FileError{EINVAL, pathOf(name)};
    // The mount of this folder is the measure, so a name that is itself a mount point is refused
    // too, before its content is touched.
    MountOf mount;
    if (!mountOf(mFd, mount))
        return FileError{errno, mPath};
    return removeBelow(mFd, name, pathOf(name), mount, 0);
}

// A folder opened with O_PATH can be neither read nor synced, so "." is opened again through it.
// The new descriptor also has its own reading position, and the caller closes it.
int OpenFolder::openForListing() const
{
    return ::openat(mFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Syncing a folder brings its entries to the disk, such as a name just changed by a rename; the
// content of the files is not covered.
void OpenFolder::sync() const
{
    const int fd = openForListing();
    if (fd >= 0) {
        (void)::fsync(fd); // best effort: the rename stands whether or not this reaches the disk now
        ::close(fd);
    }
}

// ---- FileSystem ----

FileResult<OpenFolder> FileSystem::openFolder(const std::string& path, bool make, mode_t mode)
{
    int hops = 0;
    return walkPath(path, make, mode, hops);
}

// The folders on the way must exist and are walked under the link rule, but the last name is
// neither opened nor followed. It may be missing or a link, which the caller has to deal with.
FileResult<FilePlace> FileSystem::placeOf(const std::string& path)
{
    auto [folderPath, name] = folderAndName(path);
    if (namesNoFile(name))
        return FileError{EISDIR, path};
    auto folder = openFolder(folderPath);
    if (!folder)
        return folder.error();
    return FilePlace{std::move(folder.value()), name};
}

// Finds where a write to path really lands, following links at the last name as long as the rule
// allows. If "/a/l" leads to "../b/f", the walk goes from "/a" up to "/" and down to "/b", and the
// result is the folder "/b" with the name "f".
FileResult<FilePlace> FileSystem::writePlace(const std::string& path)
{
    auto place = placeOf(path);
    if (!place)
        return place;
    int hops = 0;
    for (;;) {
        FilePlace& at = place.value();
        const int fd = openPath(at.folder.fd(), at.name.c_str());
        if (fd < 0) {
            // A missing name is a valid place, for a new file or the missing target of a link.
            if (errno == ENOENT)
                return place;
            return FileError{errno, at.path()};
        }
        // The link's status and text are read from one open link, so what is judged is what is followed.
        struct stat st {};
        const bool stated = ::fstat(fd, &st) == 0;
        const int statError = errno;
        if (!stated || !S_ISLNK(st.st_mode) || !LinkRule::follows(st)) {
            ::close(fd);
            if (!stated)
                return FileError{statError, at.path()};
            // Another user's link is returned as the place itself, not as an error, so the caller
            // works on the entry and not on its target.
            return place;
        }
        if (++hops > kMaxLinks) {
            ::close(fd);
            return FileError{ELOOP, at.path()};
        }
        const std::string text = linkText(fd);
        const int error = errno;
        ::close(fd);
        if (text.empty())
            return FileError{error, at.path()};
        auto [folderText, name] = folderAndName(text);
        if (namesNoFile(name))
            return FileError{EISDIR, at.path()};
        std::deque<Name> names;
        splitInto(names, folderText, true);
        // A relative link starts in the folder that holds it. That folder is duplicated because
        // the walk takes over its start, while the old place is still needed until the walk has
        // succeeded.
        const auto from = [&]() -> FileResult<OpenFolder> {
            if (text[0] == '/')
                return startOf(text);
            const int dup = ::fcntl(at.folder.fd(), F_DUPFD_CLOEXEC, 0);
            if (dup < 0)
                return FileError{errno, at.path()};
            return OpenFolder(dup, at.folder.path());
        };
        FileResult<OpenFolder> next = from();
        if (next)
            next = walk(std::move(next.value()), std::move(names), false, 0, hops);
        if (!next)
            return next.error();
        at.folder = std::move(next.value());
        at.name = name;
    }
}

FileResult<Found> FileSystem::find(const std::string& path, struct stat* st)
{
    auto place = placeOf(path);
    if (!place) {
        // A missing folder on the way means the file is missing too, so both give the same answer.
        if (place.error().error == ENOENT)
            return Found::Missing;
        return place.error();
    }
    return place->folder.find(place->name, st);
}

FileStatus FileSystem::remove(const std::string& path)
{
    auto place = placeOf(path);
    if (!place)
        return place.error();
    return place->folder.remove(place->name);
}

FileStatus FileSystem::rename(const std::string& from, const std::string& to, bool noReplace)
{
    // Both folders are opened before anything is changed, so a bad target path leaves the source
    // where it was. Links at either last name are not followed: the link itself is renamed or
    // replaced.
    auto source = placeOf(from);
    if (!source)
        return source.error();
    auto target = placeOf(to);
    if (!target)
        return target.error();
    return source->folder.rename(source->name, target->folder, target->name, noReplace);
}

// The walk stops at the first such link, so its error already holds the path wanted. The last name
// is looked at separately, as placeOf does not judge it. An empty result also covers paths that
// fail for another reason.
std::string FileSystem::firstForeignLink(const std::string& path)
{
    auto place = placeOf(path);
    if (!place)
        return place.error().error == FileReason::kForeignLink ? place.error().path : std::string();
    auto found = place->folder.find(place->name);
    return found && found.value() == Found::ForeignLink ? place->path() : std::string();
}
