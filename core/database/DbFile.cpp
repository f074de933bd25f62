// Whole-file and piecewise reads, scratch buffers and atomic writes of database files and exports.
#include "core/database/DbFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dbfile {

TUKSTATUS readWholeFile(const char* path, std::string& out, const ReadProgress& progress)
{
    // Pieces small enough that progress moves and a stop is heard soon.
    constexpr std::size_t kProgressPiece = std::size_t{1} << 20;
    FileReader file;
    if (TUKSTATUS st = file.open(path); st != TUK_OK)
        return st;
    std::string data;
    try {
        data.resize(static_cast<std::size_t>(file.size()));
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    // Read until end of file; the file may have changed size since it was opened.
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            try {
                data.resize(data.size() + 65536);
            } catch (const std::bad_alloc&) {
                return TUK_ERR_MEMORY;
            }
        }
        const std::size_t room = data.size() - got;
        const long n = file.read(data.data() + got, progress ? std::min(room, kProgressPiece) : room);
        if (n < 0)
            return TUK_ERR_READ;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (progress && !progress(got, std::max<std::uint64_t>(file.size(), got)))
            return TUK_ERR_READ;
    }
    if (got == 0)
        return TUK_ERR_NOTFOUND;
    data.resize(got);
    out.swap(data);
    return TUK_OK;
}

FileReader::~FileReader()
{
    if (mFd >= 0)
        ::close(mFd);
}

TUKSTATUS FileReader::open(const char* path)
{
    if (path == nullptr)
        return TUK_ERR_NOTFOUND;
    // Opened before it is checked, and without waiting: a FIFO swapped in for the file must not block.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0)
        return ::stat(path, &st) != 0 ? TUK_ERR_NOTFOUND : TUK_ERR_FILEOPEN;
    const TUKSTATUS checked = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? TUK_ERR_FILEOPEN
        : st.st_size == 0                                            ? TUK_ERR_NOTFOUND
                                                                     : TUK_OK;
    if (checked != TUK_OK) {
        ::close(fd);
        return checked;
    }
    if (mFd >= 0)
        ::close(mFd);
    mFd = fd;
    mSize = static_cast<std::uint64_t>(st.st_size);
    return TUK_OK;
}

long FileReader::read(char* dst, std::size_t room)
{
    if (mFd < 0)
        return -1;
    std::size_t got = 0;
    while (got < room) {
        const ssize_t n = ::read(mFd, dst + got, room - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

namespace {

// Released buffers of this thread, largest kept first; larger ones are given back at once.
constexpr std::size_t kKeptBuffers = 3;
constexpr std::size_t kKeptCapacity = 4u << 20;

struct KeptBuffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
};

thread_local std::array<KeptBuffer, kKeptBuffers> tKept;

}  // namespace

Scratch::Scratch(std::size_t capacity)
{
    // The smallest kept buffer that is large enough.
    KeptBuffer* best = nullptr;
    for (KeptBuffer& k : tKept)
        if (k.data != nullptr && k.capacity >= capacity && (best == nullptr || k.capacity < best->capacity))
            best = &k;
    if (best != nullptr) {
        mData = std::move(best->data);
        mCapacity = best->capacity;
        best->capacity = 0;
        return;
    }
    mData.reset(new char[capacity]);  // not cleared: every byte is written before it is read
    mCapacity = capacity;
}

Scratch::~Scratch()
{
    if (mData == nullptr || mCapacity > kKeptCapacity)
        return;
    KeptBuffer* slot = nullptr;
    for (KeptBuffer& k : tKept)
        if (slot == nullptr || k.capacity < slot->capacity)
            slot = &k;
    if (slot->data == nullptr || slot->capacity < mCapacity) {
        slot->data = std::move(mData);
        slot->capacity = mCapacity;
    }
}

void Scratch::grow(std::size_t capacity, std::size_t keep)
{
    if (capacity <= mCapacity)
        return;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (keep != 0)
        std::memcpy(bigger.get(), mData.get(), keep);
    mData = std::move(bigger);
    mCapacity = capacity;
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
