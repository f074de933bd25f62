// Regular-file reads that never block on the open; see RegularFile.h.
#include "core/files/RegularFile.h"


#include <cerrno>
#include <fcntl.h>
#include <minizip/ioapi.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

FileResult<int> open(const char* path, struct stat* info, Links links)
{
    if (path == nullptr || *path == '\0')
        return FileError{ENOENT, path != nullptr ? path : ""};
    // O_NONBLOCK: the open of a FIFO without a writer returns at once, and fstat tells what it is.
    const int noLink = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noLink);
    if (fd < 0) {
        // A socket's open fails with ENXIO, a device's may with ENXIO or ENODEV: words about a device that is not
        // there. What the path is tells the user more.
        const int error = errno;
        struct stat st {};
        const bool other = error != ENOENT && error != ENOTDIR && error != ELOOP
            && (links == Links::Refuse ? ::lstat(path, &st) : ::stat(path, &st)) == 0 && !S_ISREG(st.st_mode);
        return FileError{other ? FileReason::kNotRegularFile : error, path};
    }
    struct stat st {};
    const int why = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? FileReason::kNotRegularFile : 0;
    if (why != 0) {
        ::close(fd);
        return FileError{why, path};
    }
    // Reads of a regular file never wait anyway; the flag goes so that stdio sees an ordinary descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info != nullptr)
        *info = st;
    return fd;
}

int openForReading(const char* path, struct stat* info, Links links, FileReason* why)
{
    const FileResult<int> opened = open(path, info, links);
    if (!opened) {
        noteReason(why, opened.error());
        return -1;
    }
    return opened.value();
}

std::FILE* fopenForReading(const char* path, FileReason* why)
{
    const int fd = openForReading(path, nullptr, Links::Follow, why);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "re");
    if (file == nullptr) {
        noteReason(why, errno);
        ::close(fd);
    }
    return file;
}

bool readWhole(const char* path, std::size_t maxBytes, std::string& out, FileReason* why)
{
    out.clear();
    const int fd = openForReading(path, nullptr, Links::Follow, why);
    if (fd < 0)
        return false;
    bool ok = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            noteReason(why, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            noteReason(why, EFBIG);
            ok = false;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

namespace {

voidpf ZCALLBACK openZip(voidpf why, const void* filename, int mode)
{
    // Only reading comes this way; an archive is written through AtomicFile's stream.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || filename == nullptr)
        return nullptr;
    return fopenForReading(static_cast<const char*>(filename), static_cast<FileReason*>(why));
}

} // namespace

void fillZipFunctions(zlib_filefunc64_def_s* functions, FileReason* why)
{
    fill_fopen64_filefunc(functions);
    functions->zopen64_file = openZip;
    functions->opaque = why;
}

} // namespace RegularFile
