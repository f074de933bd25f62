// Atomic file replacement over a temporary file and rename; see AtomicFile.h.
#include "core/files/AtomicFile.h"

#include "core/files/FaultInjection.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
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

std::string randomSuffix()
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::string s(8, 'x');
    for (char& c : s)
        c = chars[rd() % (sizeof chars - 1)];
    return s;
}

// Best effort: makes the rename itself durable.
void syncFolder(const std::string& folder)
{
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile()
{
    abort();
}

TUKSTATUS AtomicFile::open()
{
    if (fd_ >= 0 || target_.empty())
        return TUK_ERR_GENERAL;
    const std::string folder = parentOf(target_);
    std::string base = baseOf(target_);
    if (base.empty())
        return TUK_ERR_FILEOPEN;
    if (base.size() > 200) // leave room for the prefix and suffix within NAME_MAX
        base.resize(200);
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string candidate = folder + "/." + base + "." + randomSuffix() + ".tmp";
        // 0666 so that the umask alone decides the mode, as for any newly created file.
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return TUK_ERR_FILEOPEN;
        }
        cookie_io_functions_t io{};
        io.read = &AtomicFile::cookieRead;
        io.write = &AtomicFile::cookieWrite;
        io.seek = &AtomicFile::cookieSeek;
        io.close = &AtomicFile::cookieClose;
        fd_ = fd;
        temp_ = std::move(candidate);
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
    // fclose flushes again and releases the stream; the descriptor stays ours.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok && (FaultInjection::hit(FaultInjection::Fsync) || ::fsync(fd_) != 0))
        ok = false;
    int fd = fd_;
    fd_ = -1;
    if ((::close(fd) != 0 || FaultInjection::hit(FaultInjection::Close)))
        ok = false;
    if (ok && (FaultInjection::hit(FaultInjection::Rename) || std::rename(temp_.c_str(), target_.c_str()) != 0))
        ok = false;
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return TUK_ERR_WRITE;
    }
    temp_.clear();
    syncFolder(parentOf(target_));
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
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    writeFailed_ = false;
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
    if (FaultInjection::hit(FaultInjection::Write)) {
        self->writeFailed_ = true;
        errno = EIO;
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(self->fd_, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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
