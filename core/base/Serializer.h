// Serializer: little-endian reader or writer of the core's binary records, over a stdio handle or a
// caller-owned memory buffer.
//
// Layout of the primitives (little-endian, natural width):
//   i64 8 | i32/u32/enum 4 | i16/u16 2 | u8/char 1 | float 4 (IEEE single) | object id 16 (stored order)
//   string: u32 n, then n bytes of UTF-16LE (no mark, no terminator); null or empty text is n = 0
//   blob:   u32 n, then n bytes
//   raw run: n bytes, no length
#pragma once

#include "core/base/ObjectType.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"

#include <atomic>

class Serializer {
public:
    // Memory mode over the caller's buffer (not owned, never grown).
    Serializer(void* const& buffer, unsigned long const& size, unsigned char const& writing);
    // File mode over an open stdio handle (not owned, never closed here).
    Serializer(void* const& file, unsigned char const& writing);
    // An idle reader: memory mode, no buffer, nothing remaining.
    Serializer();
    // Takes nothing from its source: an idle reader as well.
    Serializer(Serializer const&);
    Serializer& operator=(Serializer const&) = delete;
    virtual ~Serializer();

    TUKSTATUS getPosition(unsigned int& out);
    unsigned char isTargetFile();
    // Object records read back keep their stored identifiers: always from a file; from memory only when asked,
    // as a copy that must still find its objects by identifier does (a paste asks for new ones).
    void setKeepsIdentifiers(bool keep) { mKeepsIdentifiers = keep; }
    bool keepsIdentifiers() const { return mIsFile != 0 || mKeepsIdentifiers; }
    TUKSTATUS movePosition(int delta);
    TUKSTATUS setPosition(unsigned int position);

    // In memory mode the variable is written only on success. Reads on a writer return 0 and do nothing.
    TUKSTATUS read(long long& value);
    TUKSTATUS read(int& value);
    TUKSTATUS read(unsigned int& value);
    TUKSTATUS read(short& value);
    TUKSTATUS read(unsigned short& value);
    TUKSTATUS read(char& value);
    TUKSTATUS read(unsigned char& value);
    TUKSTATUS read(float& value);
    TUKSTATUS read(tagTUKObjectID& value);
    // A raw run of n bytes.
    TUKSTATUS read(void* const& destination, unsigned int const& n);
    // A blob; data points into the scratch buffer, valid until the next string or blob read.
    TUKSTATUS read(void*& data, unsigned int& n);
    // A string as zero-terminated UTF-8 in the scratch buffer, valid until the next string or blob read.
    // A count of 0 gives null; bytes that are not UTF-16LE give an empty text.
    TUKSTATUS read(char*& text);

    // Writes on a reader return 0 and do nothing.
    TUKSTATUS write(long long const& value);
    TUKSTATUS write(int const& value);
    TUKSTATUS write(unsigned int const& value);
    TUKSTATUS write(short const& value);
    TUKSTATUS write(unsigned short const& value);
    TUKSTATUS write(char const& value);
    TUKSTATUS write(unsigned char const& value);
    TUKSTATUS write(float const& value);
    TUKSTATUS write(tagTUKObjectID const& value);
    // withLength 1: a blob (u32 n, then the bytes); 0: a raw run. Null data counts as n = 0.
    TUKSTATUS write(void* const& data, unsigned int const& n, unsigned char const& withLength);
    // A string; null, empty or invalid UTF-8 text writes the count 0 alone.
    TUKSTATUS write(char* const& text);

    // The count that write(char* const&) puts in front of the text: its UTF-16LE byte length.
    static unsigned int getStringBytes(char* const& text);

    // The next i32 as an OBJECTTYPE, not consumed. On a writer: 0, type untouched.
    TUKSTATUS getObjectType(OBJECTTYPE& type);
    static TUKSTATUS getObjectType(void* const& buffer, unsigned long const& size, OBJECTTYPE& type);

    // Bytes every reader in the process has cleared or copied into its scratch buffer so far: the work a read
    // does beyond the bytes it consumes, so a test can see it grow with the input rather than its square.
    static unsigned long long scratchBytesWritten();

private:
    TUKSTATUS readBytes(void* destination, unsigned int k);
    TUKSTATUS writeBytes(void const* source, unsigned int k);
    // Checks that a length read from the input fits in what is left of it, before anything is allocated.
    // A file's size is asked of the system once per reader, not once per read.
    TUKSTATUS checkAvailable(unsigned int length);
    // Makes the scratch buffer hold at least size bytes; what it held before is not kept.
    TUKSTATUS reserveScratch(unsigned long long size);
    static void countScratchBytes(unsigned long long n);

    static std::atomic<unsigned long long> sScratchBytesWritten;

    unsigned char mWriting = 0;
    unsigned char mIsFile = 0;
    bool mKeepsIdentifiers = false;
    unsigned char* mBuffer = nullptr;
    unsigned int mPosition = 0;
    unsigned int mRemaining = 0;
    unsigned char* mScratch = nullptr;
    unsigned int mScratchCapacity = 0;
    void* mFile = nullptr;
    // File mode: the file's size once asked; kSizeNotAsked before, kNoFixedSize for a pipe or device.
    static constexpr long long kSizeNotAsked = -1;
    static constexpr long long kNoFixedSize = -2;
    long long mFileSize = kSizeNotAsked;
};
