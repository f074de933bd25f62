// Whole-file reads and atomic writes of database files and exports.
#include "core/database/DbFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dbfile {

TUKSTATUS readWholeFile(const char* path, std::string& out)
{
    if (path == nullptr)
        return TUK_ERR_NOTFOUND;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return TUK_ERR_NOTFOUND;
    if (!S_ISREG(st.st_mode))
        return TUK_ERR_FILEOPEN;
    if (st.st_size == 0)
        return TUK_ERR_NOTFOUND;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TUK_ERR_FILEOPEN;
    std::string data;
    try {
        data.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return TUK_ERR_MEMORY;
    }
    // Read until end of file; the file may have changed size since stat.
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            try {
                data.resize(data.size() + 65536);
            } catch (const std::bad_alloc&) {
                ::close(fd);
                return TUK_ERR_MEMORY;
            }
        }
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return TUK_ERR_READ;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == 0)
        return TUK_ERR_NOTFOUND;
    data.resize(got);
    out.swap(data);
    return TUK_OK;
}

}  // namespace dbfile

DbFileWriter::~DbFileWriter() { abandon(); }

void DbFileWriter::abandon()
{
    if (mFd >= 0) {
        ::close(mFd);
        ::unlink(mTemp.c_str());
        mFd = -1;
    }
}

TUKSTATUS DbFileWriter::open(const char* path)
{
    abandon();
    mFailed = false;
    mBuffer.clear();
    if (path == nullptr || *path == '\0')
        return TUK_ERR_FILEOPEN;
    mTarget = path;
    struct stat st {};
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return TUK_ERR_FILEOPEN;
    mTemp = mTarget + ".XXXXXX";
    mFd = ::mkostemp(mTemp.data(), O_CLOEXEC);
    if (mFd < 0)
        return TUK_ERR_FILEOPEN;
    // mkstemp makes 0600; a saved file gets the umask's mode like any other new file.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(mFd, 0666 & ~mask);
    mBuffer.reserve(kChunk + 4096);
    return TUK_OK;
}

void DbFileWriter::write(const void* data, std::size_t length)
{
    mBuffer.append(static_cast<const char*>(data), length);
    flushIfFull();
}

void DbFileWriter::flush()
{
    const char* p = mBuffer.data();
    std::size_t left = mBuffer.size();
    while (!mFailed && left > 0) {
        ssize_t n = ::write(mFd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            mFailed = true;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    mBuffer.clear();
}

TUKSTATUS DbFileWriter::commit()
{
    if (mFd < 0)
        return TUK_ERR_WRITE;
    flush();
    bool ok = !mFailed && ::fsync(mFd) == 0;
    ok = (::close(mFd) == 0) && ok;
    mFd = -1;
    if (ok && ::rename(mTemp.c_str(), mTarget.c_str()) == 0)
        return TUK_OK;
    ::unlink(mTemp.c_str());
    return TUK_ERR_WRITE;
}
