// Atomic file replacement over a temporary file and rename; see AtomicFile.h.
#include "core/files/AtomicFile.h"

#include "core/files/FaultInjection.h"
#include "core/files/FileReason.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string parentOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The target's name as its temporary files carry it.
std::string tempBase(const std::string& name)
{
    std::string base = name;
    if (base.size() > 200) // leave room for the prefix and suffix within NAME_MAX
        base.resize(200);
    return base;
}

// A temporary file is ".<name>.varnetta-save-<random>.tmp": a marker and a random part of fixed length and
// alphabet that no user would type, so the sweep never takes a user's own ".something.tmp".
constexpr char kMarker[] = ".varnetta-save-";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
constexpr char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 12;
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;

std::string randomPart()
{
    std::random_device rd;
    std::string s(kRandomLength, 'x');
    for (char& c : s)
        c = kRandomAlphabet[rd() % (sizeof kRandomAlphabet - 1)];
    return s;
}

bool isRandomChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A replaced file keeps its owner where we may set it, its group where we may set that, and its permission
// bits: a save must not make a private file readable by others. A new file keeps the umask's mode.
void keepOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// A temporary file's name, for a target named name (empty: any name).
bool isTempName(const std::string& name, const std::string& prefix)
{
    constexpr std::size_t tail = kMarkerLength + kRandomLength + kSuffixLength;
    if (name.size() < 2 + tail || name[0] != '.')
        return false;
    const std::size_t marker = name.size() - tail;
    if (name.compare(marker, kMarkerLength, kMarker) != 0
        || name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0)
        return false;
    for (std::size_t i = marker + kMarkerLength; i < name.size() - kSuffixLength; ++i)
        if (!isRandomChar(name[i]))
            return false;
    return prefix.empty() || (marker == 1 + prefix.size() && name.compare(1, prefix.size(), prefix) == 0);
}

// Removes the temporary files in the folder whose writer has ended: a writer holds a lock on its file until
// it is renamed or removed. Only regular files of ours, never through a symlink.
int removeDeadTemps(const OpenFolder& folder, const std::string& prefix)
{
    const int listing = folder.openForListing();
    if (listing < 0)
        return 0;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return 0;
    }
    const int dfd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTempName(name, prefix))
            continue;
        const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dfd, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

int removeDeadTemps(const std::string& folder, const std::string& prefix)
{
    auto open = FileSystem::openFolder(folder);
    return open ? removeDeadTemps(open.value(), prefix) : 0;
}

} // namespace

int AtomicFile::removeLeftovers(const std::string& folder)
{
    return removeDeadTemps(folder, std::string());
}

int AtomicFile::removeLeftoversOf(const std::string& targetPath)
{
    const std::string base = tempBase(baseOf(targetPath));
    return base.empty() ? 0 : removeDeadTemps(parentOf(targetPath), base);
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile()
{
    abort();
}

TUKSTATUS AtomicFile::open()
{
    if (fd_ >= 0 || target_.empty())
        return TUK_ERR_GENERAL;
    failure_.reset();
    // The user's own links lead to the file to replace; a link of anyone else is replaced itself.
    auto named = FileSystem::placeOf(target_);
    auto place = named ? FileSystem::writePlace(target_) : FileResult<FilePlace>(named.error());
    if (!place) {
        noteFailure(place.error());
        return TUK_ERR_FILEOPEN;
    }
    namedFolder_ = named->folder.path();
    place_ = std::move(place.value());
    struct stat old {};
    auto found = place_.folder.find(place_.name, &old);
    const bool replacing = found && found.value() == Found::RegularFile;
    const std::string base = tempBase(place_.name);
    if (base.empty())
        return TUK_ERR_FILEOPEN;
    // What a killed save of this file left behind goes first.
    removeDeadTemps(place_.folder, base);
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string candidate = "." + base + kMarker + randomPart() + kSuffix;
        // 0666 so that the umask alone decides the mode, as for any newly created file.
        auto created = place_.folder.createFile(candidate, O_RDWR, 0666);
        if (!created) {
            if (created.error().error == EEXIST)
                continue;
            noteFailure(created.error(), true); // the folder that took no file
            return TUK_ERR_FILEOPEN;
        }
        const int fd = created.value();
        // Held until the file is renamed or removed: a lock that can be taken marks a writer that has ended.
        // A sweep that locked the new file before us is about to remove it: take another name.
        struct stat st {};
        if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            || (::fstat(fd, &st) == 0 && st.st_nlink == 0)) {
            ::close(fd);
            continue;
        }
        if (replacing)
            keepOwnerAndMode(fd, old);
        cookie_io_functions_t io{};
        io.read = &AtomicFile::cookieRead;
        io.write = &AtomicFile::cookieWrite;
        io.seek = &AtomicFile::cookieSeek;
        io.close = &AtomicFile::cookieClose;
        fd_ = fd;
        temp_ = place_.folder.pathOf(candidate);
        tempName_ = std::move(candidate);
        file_ = ::fopencookie(this, "w+", io);
        if (!file_) {
            abort();
            return TUK_ERR_MEMORY;
        }
        return TUK_OK;
    }
    return TUK_ERR_FILEOPEN;
}

TUKSTATUS AtomicFile::write(const void* data, std::size_t size)
{
    if (!file_)
        return TUK_ERR_GENERAL;
    if (size == 0)
        return TUK_OK;
    if (std::fwrite(data, 1, size, file_) != size) {
        if (!writeFailed_)
            noteFailure(errno);
        writeFailed_ = true;
        return TUK_ERR_WRITE;
    }
    return TUK_OK;
}

TUKSTATUS AtomicFile::commit()
{
    if (!file_ || fd_ < 0)
        return TUK_ERR_GENERAL;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && !writeFailed_;
    if (!ok)
        noteFailure(errno);
    // fclose flushes again and releases the stream; the descriptor stays ours.
    if (std::fclose(file_) != 0 && ok) {
        noteFailure(errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok && (FaultInjection::hit(FaultInjection::Fsync, target_) || ::fsync(fd_) != 0)) {
        noteFailure(errno);
        ok = false;
    }
    int fd = fd_;
    fd_ = -1;
    if ((::close(fd) != 0 || FaultInjection::hit(FaultInjection::Close, target_)) && ok) {
        noteFailure(errno);
        ok = false;
    }
    if (ok) {
        if (FaultInjection::hit(FaultInjection::Rename, target_)) {
            noteFailure(errno);
            ok = false;
        } else if (FileStatus renamed = place_.folder.rename(tempName_, place_.folder, place_.name); !renamed) {
            noteFailure(renamed.error());
            ok = false;
        }
    }
    if (!ok) {
        ::unlinkat(place_.folder.fd(), tempName_.c_str(), 0);
        temp_.clear();
        tempName_.clear();
        return TUK_ERR_WRITE;
    }
    temp_.clear();
    tempName_.clear();
    place_.folder.sync();
    return TUK_OK;
}

void AtomicFile::abort()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        ::unlinkat(place_.folder.fd(), tempName_.c_str(), 0);
        temp_.clear();
        tempName_.clear();
    }
    writeFailed_ = false;
}

FileStatus AtomicFile::replaceWhole(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty() || (!data && size > 0))
        return FileError{EINVAL, path};
    AtomicFile file(path);
    if (file.open() == TUK_OK && file.write(data, size) == TUK_OK && file.commit() == TUK_OK)
        return {};
    return file.failure_ ? *file.failure_ : FileError{EIO, path};
}

TUKSTATUS AtomicFile::writeWhole(const char* path, const void* data, std::size_t size)
{
    if (!path || (!data && size > 0))
        return TUK_ERR_BADARG;
    AtomicFile file(path);
    TUKSTATUS status = file.open();
    if (status == TUK_OK)
        status = file.write(data, size);
    if (status == TUK_OK)
        status = file.commit();
    return status;
}

void AtomicFile::noteFailure(int error)
{
    noteFailure(FileError{error, place_.folder.path()}, true);
}

void AtomicFile::noteFailure(const FileError& error, bool atFolder)
{
    if (failure_)
        return;
    failure_ = error;
    // The folder that refused, where a link led out of the named file's folder, or the link of another user
    // that stopped the way: that is the one to name.
    const std::string folder = atFolder ? error.path : parentOf(error.path);
    const bool elsewhere = !namedFolder_.empty() && folder != namedFolder_ && error.path != namedFolder_;
    const bool foreign = error.error == FileReason::kForeignLink;
    if (elsewhere || foreign)
        refusingFolder_ = error.path;
}

ssize_t AtomicFile::cookieRead(void* cookie, char* buffer, std::size_t size)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    for (;;) {
        ssize_t n = ::read(self->fd_, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

ssize_t AtomicFile::cookieWrite(void* cookie, const char* buffer, std::size_t size)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    // A stdio cookie reports failure as 0 bytes written: glibc takes a negative count as a huge
    // size and overruns the caller's buffer.
    if (FaultInjection::hit(FaultInjection::Write, self->target_)) {
        self->noteFailure(errno);
        self->writeFailed_ = true;
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(self->fd_, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            self->noteFailure(n < 0 ? errno : ENOSPC);
            self->writeFailed_ = true;
            return static_cast<ssize_t>(done);
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int AtomicFile::cookieSeek(void* cookie, off64_t* offset, int whence)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    off64_t pos = ::lseek64(self->fd_, *offset, whence);
    if (pos < 0)
        return -1;
    *offset = pos;
    return 0;
}

int AtomicFile::cookieClose(void*)
{
    return 0; // the descriptor is closed by commit() or abort(), where failures are seen
}
