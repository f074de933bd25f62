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

DbFileWriter::~DbFileWriter() = default;

TUKSTATUS DbFileWriter::open(const char* path)
{
    mFile.reset();
    mFailed = false;
    mBuffer.clear();
    if (path == nullptr || *path == '\0')
        return TUK_ERR_FILEOPEN;
    struct stat st {};
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return TUK_ERR_FILEOPEN;
    auto file = std::make_unique<AtomicFile>(path);
    if (file->open() != TUK_OK)
        return TUK_ERR_FILEOPEN;
    mFile = std::move(file);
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
    if (!mFailed && !mBuffer.empty() && (mFile == nullptr || mFile->write(mBuffer.data(), mBuffer.size()) != TUK_OK))
        mFailed = true;
    mBuffer.clear();
}

TUKSTATUS DbFileWriter::commit()
{
    if (mFile == nullptr)
        return TUK_ERR_WRITE;
    flush();
    if (mFailed) {
        mFile->abort();
        mFile.reset();
        return TUK_ERR_WRITE;
    }
    TUKSTATUS st = mFile->commit();
    mFile.reset();
    return st == TUK_OK ? TUK_OK : TUK_ERR_WRITE;
}
