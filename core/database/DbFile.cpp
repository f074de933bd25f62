// Whole-file and piecewise reads, scratch buffers and atomic writes of database files and exports.
#include "core/database/DbFile.h"

#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbfile {

namespace {

// Reads to the end of an open file into buffer, which grow(capacity, kept) enlarges keeping the bytes read
// (false when memory fails). The buffer starts one byte larger than the file, so that the end is found without
// growing it; it grows only when the file grew while it was read.
template <class Grow>
TUKSTATUS readToEnd(FileReader& file, char*& data, std::size_t& capacity, std::size_t& got, const Grow& grow,
                    const ReadProgress& progress)
{
    // Pieces small enough that progress moves and a stop is heard soon.
    constexpr std::size_t kProgressPiece = std::size_t{1} << 20;
    got = 0;
    for (;;) {
        if (got == capacity && !grow(capacity + std::max<std::size_t>(65536, capacity / 2), got))
            return TUK_ERR_MEMORY;
        const std::size_t room = capacity - got;
        const long n = file.read(data + got, progress ? std::min(room, kProgressPiece) : room);
        if (n < 0)
            return TUK_ERR_READ;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (progress && !progress(got, std::max<std::uint64_t>(file.size(), got)))
            return TUK_ERR_READ;
    }
    return got == 0 ? TUK_ERR_NOTFOUND : TUK_OK;
}

}  // namespace

TUKSTATUS readWholeFile(const char* path, std::string& out, const ReadProgress& progress)
{
    FileReader file;
    if (TUKSTATUS st = file.open(path); st != TUK_OK)
        return st;
    std::string data;
    char* at = nullptr;
    std::size_t capacity = 0;
    std::size_t got = 0;
    auto grow = [&](std::size_t c, std::size_t) {
        try {
            data.resize(c);
        } catch (const std::bad_alloc&) {
            return false;
        }
        at = data.data();
        capacity = c;
        return true;
    };
    if (!grow(static_cast<std::size_t>(file.size()) + 1, 0))
        return TUK_ERR_MEMORY;
    if (TUKSTATUS st = readToEnd(file, at, capacity, got, grow, progress); st != TUK_OK)
        return st;
    data.resize(got);
    out.swap(data);
    return TUK_OK;
}

void FileBytes::Free::operator()(char* p) const noexcept
{
    std::free(p);
}

namespace {

// Memory for a file of many megabytes is asked for in large pages where the system gives them: each small page
// costs a fault when first written, and tens of thousands of them take longer than the reading itself.
char* allocateBytes(std::size_t size)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    char* p = static_cast<char*>(std::malloc(size));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(kLargePage - 1);
    if (p != nullptr && to > from)  // a hint: small pages serve as well
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    return p;
}

}  // namespace

TUKSTATUS readWholeFile(const char* path, FileBytes& out, const ReadProgress& progress)
{
    FileReader file;
    if (TUKSTATUS st = file.open(path); st != TUK_OK)
        return st;
    std::unique_ptr<char, FileBytes::Free> data;
    char* at = nullptr;
    std::size_t capacity = 0;
    std::size_t got = 0;
    auto grow = [&](std::size_t c, std::size_t kept) {
        std::unique_ptr<char, FileBytes::Free> bigger(allocateBytes(c));  // not cleared: read into before it is read
        if (bigger == nullptr)
            return false;
        if (kept != 0)
            std::memcpy(bigger.get(), data.get(), kept);
        data = std::move(bigger);
        at = data.get();
        capacity = c;
        return true;
    };
    if (!grow(static_cast<std::size_t>(file.size()) + 1, 0))
        return TUK_ERR_MEMORY;
    if (TUKSTATUS st = readToEnd(file, at, capacity, got, grow, progress); st != TUK_OK)
        return st;
    out.data = std::move(data);
    out.size = got;
    return TUK_OK;
}

FileReader::~FileReader()
{
    if (mFd >= 0)
        ::close(mFd);
}

TUKSTATUS FileReader::open(const char* path)
{
    struct stat st {};
    mOpenError = 0;
    const FileResult<int> opened = RegularFile::open(path, &st);
    return take(opened, st);
}

TUKSTATUS FileReader::open(const OpenFolder& folder, const std::string& name)
{
    struct stat st {};
    mOpenError = 0;
    const FileResult<int> opened = folder.openFile(name, &st);
    return take(opened, st);
}

TUKSTATUS FileReader::take(const FileResult<int>& opened, const struct stat& st)
{
    if (!opened) {
        const int why = opened.error().error;
        mOpenError = why;
        return why == ENOENT || why == ENOTDIR ? TUK_ERR_NOTFOUND : TUK_ERR_FILEOPEN;
    }
    const int fd = opened.value();
    if (st.st_size == 0) {
        ::close(fd);
        mOpenError = FileReason::kEmptyFile;
        return TUK_ERR_NOTFOUND;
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

DbFileWriter::~DbFileWriter()
{
    if (mFd >= 0) {
        ::close(mFd);
        (void)mFolder->remove(mName);
    }
}

TUKSTATUS DbFileWriter::open(const OpenFolder& folder, const std::string& name)
{
    mFile.reset();
    if (mFd >= 0) {
        ::close(mFd);
        (void)mFolder->remove(mName);
        mFd = -1;
    }
    mFailed = false;
    mBuffer.clear();
    const FileResult<int> made = folder.createFile(name, O_WRONLY, 0666);
    if (!made) {
        noteReason(mWhy, made.error());
        return TUK_ERR_FILEOPEN;
    }
    mFd = made.value();
    mFolder = &folder;
    mName = name;
    mBuffer.reserve(kChunk + 4096);
    return TUK_OK;
}

TUKSTATUS DbFileWriter::open(const char* path)
{
    mFile.reset();
    if (mFd >= 0) {
        ::close(mFd);
        (void)mFolder->remove(mName);
        mFd = -1;
    }
    mFailed = false;
    mBuffer.clear();
    if (path == nullptr || *path == '\0')
        return TUK_ERR_FILEOPEN;
    // A folder, pipe or device is refused, also where the user's own link leads to one; a link of another user
    // is replaced whatever it names.
    auto place = FileSystem::writePlace(path);
    auto found = place ? place->folder.find(place->name) : FileResult<Found>(place.error());
    if (!found) {
        noteReason(mWhy, found.error());
        return TUK_ERR_FILEOPEN;
    }
    if (found.value() == Found::Folder || found.value() == Found::NotAFile) {
        noteReason(mWhy, found.value() == Found::Folder ? EISDIR : FileReason::kNotRegularFile);
        return TUK_ERR_FILEOPEN;
    }
    auto file = std::make_unique<AtomicFile>(path);
    if (file->open() != TUK_OK) {
        if (file->failure())
            noteReason(mWhy, file->failure()->error, file->refusingFolder());
        return TUK_ERR_FILEOPEN;
    }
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
    if (!mFailed && !mBuffer.empty() && mFd >= 0) {
        std::size_t done = 0;
        while (done < mBuffer.size()) {
            const ssize_t n = ::write(mFd, mBuffer.data() + done, mBuffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                mFailed = true;
                noteReason(mWhy, n < 0 ? errno : ENOSPC);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    } else if (!mFailed && !mBuffer.empty()
               && (mFile == nullptr || mFile->write(mBuffer.data(), mBuffer.size()) != TUK_OK)) {
        mFailed = true;
        noteFailure();
    }
    mBuffer.clear();
}

void DbFileWriter::noteFailure()
{
    if (mFile != nullptr && mFile->failure())
        noteReason(mWhy, mFile->failure()->error, mFile->refusingFolder());
}

TUKSTATUS DbFileWriter::commit()
{
    if (mFd >= 0) {
        flush();
        const int fd = mFd;
        mFd = -1;
        if (::close(fd) != 0 && !mFailed) {
            mFailed = true;
            noteReason(mWhy, errno);
        }
        if (mFailed) {
            (void)mFolder->remove(mName);
            return TUK_ERR_WRITE;
        }
        return TUK_OK;
    }
    if (mFile == nullptr)
        return TUK_ERR_WRITE;
    flush();
    if (mFailed) {
        mFile->abort();
        mFile.reset();
        return TUK_ERR_WRITE;
    }
    TUKSTATUS st = mFile->commit();
    if (st != TUK_OK)
        noteFailure();
    mFile.reset();
    return st == TUK_OK ? TUK_OK : TUK_ERR_WRITE;
}
