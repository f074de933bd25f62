// File access of the database module: reading a whole file, and an atomic, buffered writer whose
// failure leaves the old file in place.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/AtomicFile.h"

#include <cstddef>
#include <memory>
#include <string>

namespace dbfile {

// Reads the whole file. 0x1006 when missing or empty, 0x1002 when it cannot be opened or is not
// a regular file, 0x1001 when memory fails, 0x1003 on a read error.
TUKSTATUS readWholeFile(const char* path, std::string& out);

}  // namespace dbfile

// Buffered writer over AtomicFile: commit() renames the finished file over the target; dropping
// the writer without commit(), or any failed write, leaves the old file as it was.
class DbFileWriter {
public:
    DbFileWriter() = default;
    DbFileWriter(const DbFileWriter&) = delete;
    DbFileWriter& operator=(const DbFileWriter&) = delete;
    ~DbFileWriter();

    // 0x1002 when the temporary file cannot be created.
    TUKSTATUS open(const char* path);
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
    TUKSTATUS commit();

private:
    static constexpr std::size_t kChunk = 1 << 20;
    void flush();

    std::string mBuffer;
    std::unique_ptr<AtomicFile> mFile;
    bool mFailed = false;
};
