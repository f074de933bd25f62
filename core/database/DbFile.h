// File access of the database module: reading a whole file or a file piece by piece, scratch
// buffers kept between reads, and an atomic, buffered writer whose failure leaves the old file in place.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileReason.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class OpenFolder;

namespace dbfile {

// Told how far a long read has come (done of total bytes); answering false stops the read.
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads the whole file. 0x1006 when missing or empty, 0x1002 when it cannot be opened or is not
// a regular file, 0x1001 when memory fails, 0x1003 on a read error or when progress stopped it.
TUKSTATUS readWholeFile(const char* path, std::string& out, const ReadProgress& progress = {});

// A whole file's bytes, read into memory that was not cleared first.
struct FileBytes {
    struct Free {
        void operator()(char* p) const noexcept;
    };
    std::unique_ptr<char, Free> data;
    std::size_t size = 0;
};

// The same read into FileBytes: one buffer sized from the file, copied only when the file grew while read.
TUKSTATUS readWholeFile(const char* path, FileBytes& out, const ReadProgress& progress = {});

// A regular file read from start to end in pieces of the caller's choosing.
class FileReader {
public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // 0x1006 when missing or empty, 0x1002 when it cannot be opened or is not a regular file.
    TUKSTATUS open(const char* path);
    // The same for the file name in a folder held open (a work folder's), wherever its path leads now.
    TUKSTATUS open(const OpenFolder& folder, const std::string& name);
    // Fills dst with room bytes, fewer only at the end of the file; the count read, -1 on a read error.
    long read(char* dst, std::size_t room);
    // Size when opened (the file may change while it is read).
    std::uint64_t size() const { return mSize; }
    // Why the last open failed: the system's errno or FileReason::kEmptyFile; 0 when it opened.
    int openError() const { return mOpenError; }

private:
    TUKSTATUS take(const FileResult<int>& opened, const struct stat& st);

    int mFd = -1;
    int mOpenError = 0;
    std::uint64_t mSize = 0;
};

// An uninitialised byte buffer that is kept per thread when released, so that reading one file
// after another takes no fresh memory. Throws std::bad_alloc when memory fails.
class Scratch {
public:
    explicit Scratch(std::size_t capacity);
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();

    char* data() { return mData.get(); }
    const char* data() const { return mData.get(); }
    std::size_t capacity() const { return mCapacity; }
    // At least the given capacity, keeping the first keep bytes.
    void grow(std::size_t capacity, std::size_t keep);

private:
    std::unique_ptr<char[]> mData;
    std::size_t mCapacity = 0;
};

}  // namespace dbfile

// Buffered writer over AtomicFile: commit() renames the finished file over the target; dropping
// the writer without commit(), or any failed write, leaves the old file as it was.
class DbFileWriter {
public:
    // why, when given, gets the reason of the first failure and the folder that refused.
    explicit DbFileWriter(FileReason* why = nullptr) : mWhy(why) {}
    DbFileWriter(const DbFileWriter&) = delete;
    DbFileWriter& operator=(const DbFileWriter&) = delete;
    ~DbFileWriter();

    // 0x1002 when the temporary file cannot be created.
    [[nodiscard]] TUKSTATUS open(const char* path);
    // A new file name in a folder held open (a work folder's), written relative to it wherever its path leads now;
    // EEXIST when anything is there. A failed write or close removes it.
    [[nodiscard]] TUKSTATUS open(const OpenFolder& folder, const std::string& name);
    // Buffered; a failure is remembered and reported by commit().
    void write(const void* data, std::size_t length);
    std::string& buffer() { return mBuffer; }
    // Flushes the buffer when it has grown past the chunk size.
    void flushIfFull()
    {
        if (mBuffer.size() >= kChunk)
            flush();
    }
    // 0 when every byte, the sync, the close and the rename succeeded; else 0x1004.
    [[nodiscard]] TUKSTATUS commit();

private:
    static constexpr std::size_t kChunk = 1 << 20;
    void flush();
    void noteFailure();

    std::string mBuffer;
    std::unique_ptr<AtomicFile> mFile;
    // A new file in a folder held instead of mFile.
    int mFd = -1;
    const OpenFolder* mFolder = nullptr;
    std::string mName;
    bool mFailed = false;
    FileReason* mWhy = nullptr;
};
