// Serializer: bounds-checked primitives. Every length read from the input is checked against the bytes
// that remain before anything is allocated.
#include "core/base/Serializer.h"

#include "core/base/MemoryManager.h"
#include "core/text/StringEncode.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

std::FILE* asFile(void* file)
{
    return static_cast<std::FILE*>(file);
}

// Assembles the value by shifts, so neither the host's byte order nor the alignment of p matters:
// the bytes 34 12 give 0x1234.
template <typename U>
U loadLE(unsigned char const* p)
{
    U v = 0;
    for (unsigned i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}

// Room for the UTF-8 form of n bytes of UTF-16LE and its terminator: at most 3 bytes per unit (a surrogate
// pair, two units, takes 4).
unsigned long long utf8RoomFor(unsigned int n)
{
    // Widened before multiplying, because the product for a large n would wrap in 32 bits. For n =
    // 6 this is 3 units * 3 + 1 = 10.
    return static_cast<unsigned long long>(n / 2) * 3 + 1;
}

// Strict UTF-16LE to UTF-8, as StringEncode decodes it: an odd byte count or an unpaired surrogate fails.
// out holds utf8RoomFor(n) bytes; no terminator is written.
bool utf16leToUtf8(unsigned char const* in, unsigned int n, unsigned char* out, unsigned int& outLength)
{
    // Stays 0 on each failing path, although out may by then hold the characters decoded before
    // the fault.
    outLength = 0;
    if (n % 2 != 0)
        return false;
    unsigned char* at = out;
    for (unsigned int i = 0; i < n; i += 2) {
        std::uint32_t c = static_cast<std::uint32_t>(in[i]) | static_cast<std::uint32_t>(in[i + 1]) << 8;
        if (c < 0x80) {
            *at++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= n)
                return false;
            // in[i + 3] is inside the input: n is even and i + 2 is below it, so a whole unit is
            // left.
            std::uint32_t low = static_cast<std::uint32_t>(in[i + 2]) | static_cast<std::uint32_t>(in[i + 3]) << 8;
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits of the code point. D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low half is consumed together with its high half above, so one met here has no
            // partner.
            return false;
        }
        // The lead byte depends on the size of the code point, and the last six bits go out after
        // the branches for all the longer forms. U+20AC becomes E2 82 AC.
        if (c < 0x800) {
            *at++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *at++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *at++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        }
        *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    outLength = static_cast<unsigned int>(at - out);
    return true;
}

// The inverse of loadLE; U has to be unsigned so that the shifts bring down plain bits.
template <typename U>
void storeLE(unsigned char* p, U v)
{
    for (unsigned i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

std::atomic<unsigned long long> Serializer::sScratchBytesWritten{0};

// The position starts at 0 with the whole usable size in mRemaining. Memory mode keeps the sum of
// the two constant, and setPosition recovers the buffer's size from it. A size beyond 32 bits is
// cut to what the counters can hold.
Serializer::Serializer(void* const& buffer, unsigned long const& size, unsigned char const& writing)
    : mWriting(writing != 0 ? 1 : 0)
    , mBuffer(static_cast<unsigned char*>(buffer))
{
    // A null buffer holds nothing, whatever size is claimed.
    if (buffer != nullptr)
        mRemaining = size > std::numeric_limits<unsigned int>::max() ? std::numeric_limits<unsigned int>::max()
                                                                      : static_cast<unsigned int>(size);
}

// The position starts at 0 without asking the handle where it stands, while later seeks count from
// the start of the file, so the two agree only for a handle handed over at offset 0.
Serializer::Serializer(void* const& file, unsigned char const& writing)
    : mWriting(writing != 0 ? 1 : 0)
    , mIsFile(1)
    , mFile(file)
{
}

Serializer::Serializer() = default;

// Copying the members would leave two objects owning one scratch buffer, and the second destructor
// would free it again.
Serializer::Serializer(Serializer const& /*other*/)
    : Serializer()
{
}

Serializer::~Serializer()
{
    // The scratch is the only thing owned; the buffer and the file handle stay with the caller.
    MemoryManager::free(mScratch);
}

TUKSTATUS Serializer::getPosition(unsigned int& out)
{
    out = mPosition;
    return TUK_OK;
}

unsigned char Serializer::isTargetFile()
{
    return mIsFile;
}

TUKSTATUS Serializer::movePosition(int delta)
{
    if (delta == 0)
        return TUK_OK;
    // Computed in 64 bits so that a move below zero or past the 32-bit range shows up as such
    // instead of wrapping.
    long long target = static_cast<long long>(mPosition) + delta;
    if (mIsFile) {
        if (mFile == nullptr || target < 0 || target > std::numeric_limits<unsigned int>::max())
            return TUK_ERR_READ;
        // Asking for the offset again confirms that the handle really stands at the target. A seek
        // past the end of a regular file succeeds, so such a move is noticed only by the next
        // read.
        if (fseeko(asFile(mFile), static_cast<off_t>(target), SEEK_SET) != 0 || ftello(asFile(mFile)) != target)
            return TUK_ERR_READ;
        mPosition = static_cast<unsigned int>(target);
        return TUK_OK;
    }
    // A forward move is limited by what remains, a backward one by the start. At position 10 with
    // 5 remaining, +5 and -10 are accepted while +6 and -11 are refused.
    if (delta > 0 ? mRemaining < static_cast<unsigned int>(delta) : target < 0)
        return TUK_ERR_MEMORY;
    mPosition = static_cast<unsigned int>(target);
    // Subtracting a negative delta hands the bytes stepped back over to mRemaining again, which
    // keeps the sum unchanged.
    mRemaining = static_cast<unsigned int>(static_cast<long long>(mRemaining) - delta);
    return TUK_OK;
}

TUKSTATUS Serializer::setPosition(unsigned int position)
{
    if (mIsFile) {
        // A seek that fails is reported rather than leaving the position out of step with the file.
        if (mFile == nullptr || fseeko(asFile(mFile), static_cast<off_t>(position), SEEK_SET) != 0)
            return TUK_ERR_READ;
        mPosition = position;
        return TUK_OK;
    }
    // A position past the end of the buffer would let later reads and writes leave it.
    unsigned long long size = static_cast<unsigned long long>(mPosition) + mRemaining;
    // The end itself is a valid position, with nothing remaining: with position 4 and 6 remaining,
    // 10 is accepted and 11 refused.
    if (position > size)
        return TUK_ERR_MEMORY;
    mRemaining = static_cast<unsigned int>(size - position);
    mPosition = position;
    return TUK_OK;
}

TUKSTATUS Serializer::readBytes(void* destination, unsigned int k)
{
    if (k == 0)
        return TUK_OK;
    if (mIsFile) {
        // A short read fails as a whole, but the handle has moved by the bytes it did get while
        // mPosition has not. A successful setPosition brings the two back together.
        if (mFile == nullptr || std::fread(destination, 1, k, asFile(mFile)) != k)
            return TUK_ERR_READ;
        mPosition += k;
        return TUK_OK;
    }
    // Checked before the copy, so a failed read in memory mode consumes nothing and leaves the
    // destination alone.
    if (mRemaining < k)
        return TUK_ERR_MEMORY;
    std::memcpy(destination, mBuffer + mPosition, k);
    mPosition += k;
    mRemaining -= k;
    return TUK_OK;
}

TUKSTATUS Serializer::writeBytes(void const* source, unsigned int k)
{
    if (k == 0)
        return TUK_OK;
    if (mIsFile) {
        // Success means that stdio took the bytes. It may still hold them in its own buffer, so a
        // full disk can show up only when the handle's owner flushes or closes it.
        if (mFile == nullptr || std::fwrite(source, 1, k, asFile(mFile)) != k)
            return TUK_ERR_WRITE;
        mPosition += k;
        return TUK_OK;
    }
    // The buffer is never grown, so the caller has to size it for the whole record beforehand.
    if (mRemaining < k)
        return TUK_ERR_MEMORY;
    std::memcpy(mBuffer + mPosition, source, k);
    mPosition += k;
    mRemaining -= k;
    return TUK_OK;
}

TUKSTATUS Serializer::checkAvailable(unsigned int length)
{
    if (!mIsFile)
        return length > mRemaining ? TUK_ERR_MEMORY : TUK_OK;
    if (mFile == nullptr)
        return TUK_ERR_READ;
    // A reader holds its file for one record, so the size asked at its first string or blob stays good.
    if (mFileSize == kSizeNotAsked) {
        struct stat info {};
        if (fstat(fileno(asFile(mFile)), &info) != 0)
            return TUK_ERR_READ;
        // Only a regular file has a size worth comparing with; for a pipe or device the marker
        // skips the check on later calls too.
        mFileSize = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : kNoFixedSize;
    }
    if (mFileSize == kNoFixedSize)
        return TUK_OK; // size unknown: the read itself finds the end
    // The offset comes from the handle itself. It must be known not to exceed the size before the
    // subtraction, since a negative difference cast to unsigned would let a huge length through.
    off_t at = ftello(asFile(mFile));
    if (at < 0 || at > mFileSize || static_cast<unsigned long long>(length) > static_cast<unsigned long long>(mFileSize - at))
        return TUK_ERR_READ;
    return TUK_OK;
}

TUKSTATUS Serializer::reserveScratch(unsigned long long size)
{
    // The capacity is a 32-bit field, so a larger request cannot be recorded. Pointer and capacity
    // are cleared together, and the next call allocates afresh.
    if (size > std::numeric_limits<unsigned int>::max()) {
        MemoryManager::free(mScratch);
        mScratch = nullptr;
        mScratchCapacity = 0;
        return TUK_ERR_MEMORY;
    }
    if (mScratchCapacity >= size)
        return TUK_OK;
    // Nothing in the scratch outlives a read, so it is replaced rather than copied; it at least doubles, so
    // a run of ever longer strings costs no more than the longest twice over.
    unsigned long long grown = std::max<unsigned long long>(size, 2ull * mScratchCapacity);
    // Cut to what the capacity field can hold; size passed the check above, so the result still
    // covers it. With a capacity of 100, a request for 120 gives 200 and one for 500 gives 500.
    grown = std::min<unsigned long long>(grown, std::numeric_limits<unsigned int>::max());
    // Freed before the new allocation so that both blocks need not exist at once. Pointers handed
    // out by an earlier string or blob read end here.
    MemoryManager::free(mScratch);
    mScratch = static_cast<unsigned char*>(MemoryManager::malloc(static_cast<unsigned long>(grown)));
    // When the doubled size cannot be had, the exact size may still fit; grown is set to it so
    // that the recorded capacity matches the block.
    if (mScratch == nullptr && grown > size)
        mScratch = static_cast<unsigned char*>(MemoryManager::malloc(static_cast<unsigned long>(grown = size)));
    if (mScratch == nullptr) {
        // A capacity left above zero beside a null pointer would make the next call report room
        // that is not there.
        mScratchCapacity = 0;
        return TUK_ERR_MEMORY;
    }
    mScratchCapacity = static_cast<unsigned int>(grown);
    return TUK_OK;
}

unsigned long long Serializer::scratchBytesWritten()
{
    return sScratchBytesWritten.load(std::memory_order_relaxed);
}

void Serializer::countScratchBytes(unsigned long long n)
{
    sScratchBytesWritten.fetch_add(n, std::memory_order_relaxed);
}

// Defines read for one integer type through the unsigned type of the same width. The bytes land in
// a local array first, so value changes only after a complete read.
#define SERIALIZER_FIXED_READ(Type, Unsigned)                                                   \
    TUKSTATUS Serializer::read(Type& value)                                                     \
    {                                                                                           \
        if (mWriting)                                                                           \
            return TUK_OK;                                                                      \
        unsigned char bytes[sizeof(Unsigned)];                                                  \
        TUKSTATUS status = readBytes(bytes, sizeof bytes);                                      \
        if (status == TUK_OK)                                                                   \
            value = static_cast<Type>(loadLE<Unsigned>(bytes));                                 \
        return status;                                                                          \
    }

// Converts to the unsigned type before storing, which keeps the two's complement pattern of a
// negative value: the int -2 is stored as FE FF FF FF.
#define SERIALIZER_FIXED_WRITE(Type, Unsigned)                                                  \
    TUKSTATUS Serializer::write(Type const& value)                                              \
    {                                                                                           \
        if (!mWriting)                                                                          \
            return TUK_OK;                                                                      \
        unsigned char bytes[sizeof(Unsigned)];                                                  \
        storeLE<Unsigned>(bytes, static_cast<Unsigned>(value));                                 \
        return writeBytes(bytes, sizeof bytes);                                                 \
    }

// The second argument fixes the width in the stream. Reads and writes of a type must name the same
// one, or each field after it would be read from the wrong place.
SERIALIZER_FIXED_READ(long long, std::uint64_t)
SERIALIZER_FIXED_READ(int, std::uint32_t)
SERIALIZER_FIXED_READ(unsigned int, std::uint32_t)
SERIALIZER_FIXED_READ(short, std::uint16_t)
SERIALIZER_FIXED_READ(unsigned short, std::uint16_t)
SERIALIZER_FIXED_READ(char, std::uint8_t)
SERIALIZER_FIXED_READ(unsigned char, std::uint8_t)
SERIALIZER_FIXED_WRITE(long long, std::uint64_t)
SERIALIZER_FIXED_WRITE(int, std::uint32_t)
SERIALIZER_FIXED_WRITE(unsigned int, std::uint32_t)
SERIALIZER_FIXED_WRITE(short, std::uint16_t)
SERIALIZER_FIXED_WRITE(unsigned short, std::uint16_t)
SERIALIZER_FIXED_WRITE(char, std::uint8_t)
SERIALIZER_FIXED_WRITE(unsigned char, std::uint8_t)

#undef SERIALIZER_FIXED_READ
#undef SERIALIZER_FIXED_WRITE

TUKSTATUS Serializer::read(float& value)
{
    if (mWriting)
        return TUK_OK;
    // The bit pattern is taken as it stands, so a NaN or infinity in the input reaches the caller,
    // who has to refuse it.
    unsigned char bytes[4];
    TUKSTATUS status = readBytes(bytes, sizeof bytes);
    if (status == TUK_OK)
        value = std::bit_cast<float>(loadLE<std::uint32_t>(bytes));
    return status;
}

TUKSTATUS Serializer::write(float const& value)
{
    if (!mWriting)
        return TUK_OK;
    unsigned char bytes[4];
    // The float's bits travel as a 32-bit integer, so 1.0 (0x3F800000) is stored as 00 00 80 3F.
    storeLE<std::uint32_t>(bytes, std::bit_cast<std::uint32_t>(value));
    return writeBytes(bytes, sizeof bytes);
}

TUKSTATUS Serializer::read(tagTUKObjectID& value)
{
    if (mWriting)
        return TUK_OK;
    // Read into a local so that a file ending inside the identifier does not leave the caller's
    // value half replaced.
    tagTUKObjectID id;
    TUKSTATUS status = readBytes(id.bytes, sizeof id.bytes);
    if (status == TUK_OK)
        value = id;
    return status;
}

TUKSTATUS Serializer::write(tagTUKObjectID const& value)
{
    if (!mWriting)
        return TUK_OK;
    return writeBytes(value.bytes, sizeof value.bytes);
}

TUKSTATUS Serializer::read(void* const& destination, unsigned int const& n)
{
    if (mWriting || n == 0)
        return TUK_OK;
    // Null is refused only when there are bytes to deliver; a run of zero bytes has already
    // returned success.
    if (destination == nullptr)
        return TUK_ERR_GENERAL;
    return readBytes(destination, n);
}

TUKSTATUS Serializer::read(void*& data, unsigned int& n)
{
    // Cleared before anything can fail, so after an error, an empty blob or a call on a writer the
    // caller sees null and 0.
    data = nullptr;
    n = 0;
    if (mWriting)
        return TUK_OK;
    unsigned int length = 0;
    TUKSTATUS status = read(length);
    if (status != TUK_OK || length == 0)
        return status;
    // The count is already consumed at this point. A caller that wants to try again after a
    // failure has to move the position back itself.
    if ((status = checkAvailable(length)) != TUK_OK)
        return status;
    if ((status = reserveScratch(length)) != TUK_OK)
        return status;
    if ((status = readBytes(mScratch, length)) != TUK_OK)
        return status;
    countScratchBytes(length);
    data = mScratch;
    n = length;
    return TUK_OK;
}

TUKSTATUS Serializer::read(char*& text)
{
    text = nullptr;
    if (mWriting)
        return TUK_OK;
    unsigned int length = 0;
    TUKSTATUS status = read(length);
    if (status != TUK_OK || length == 0)
        return status;
    if ((status = checkAvailable(length)) != TUK_OK)
        return status;

    // The UTF-8 form goes to the front of the scratch; a file's UTF-16LE bytes are read in behind it, so one
    // buffer serves both and a string read allocates nothing once the scratch is large enough.
    const unsigned long long utf8Room = utf8RoomFor(length);
    // A file needs room for both forms, a memory buffer only for the UTF-8. Four bytes of UTF-16LE
    // in a file need 7 + 4 = 11.
    if ((status = reserveScratch(utf8Room + (mIsFile ? length : 0))) != TUK_OK)
        return status;
    unsigned char const* source = nullptr;
    if (mIsFile) {
        // Starts behind the largest possible UTF-8 result, so the decoder cannot overwrite units
        // it has yet to read.
        unsigned char* raw = mScratch + utf8Room;
        if ((status = readBytes(raw, length)) != TUK_OK)
            return status;
        countScratchBytes(length);
        source = raw;
    } else {
        // Decoded straight from the caller's buffer. The position moves by the full length before
        // decoding, so a malformed string is still passed over whole and the next field is read
        // from its proper place.
        source = mBuffer + mPosition;
        mPosition += length;
        mRemaining -= length;
    }

    unsigned int utf8Length = 0;
    // Malformed text is no error: the status stays TUK_OK and the caller gets an empty string,
    // distinct from the null that a count of 0 gives.
    if (!utf16leToUtf8(source, length, mScratch, utf8Length))
        utf8Length = 0;
    // The terminator uses the one extra byte that utf8RoomFor adds.
    mScratch[utf8Length] = 0;
    countScratchBytes(static_cast<unsigned long long>(utf8Length) + 1);
    text = reinterpret_cast<char*>(mScratch);
    return TUK_OK;
}

TUKSTATUS Serializer::write(void* const& data, unsigned int const& n, unsigned char const& withLength)
{
    if (!mWriting)
        return TUK_OK;
    // Null data has to become length 0 here, because writeBytes would otherwise copy from a null
    // pointer.
    unsigned int length = data != nullptr ? n : 0;
    if (withLength) {
        TUKSTATUS status = write(length);
        if (status != TUK_OK)
            return status;
    }
    // If the bytes do not fit, the count written above stays in the output and the position stands
    // behind it.
    return writeBytes(data, length);
}

namespace {

// The count that a text's string carries: its UTF-16LE byte length, counted from the UTF-8 without converting it;
// 0 for null, empty or invalid text, and for one whose UTF-16LE form (with a terminator) would not fit the count.
unsigned int utf16Bytes(char const* text, std::size_t length)
{
    // The null output makes the converter only count. The text "aé" is 3 bytes of UTF-8 but 2
    // units, so the result is 4.
    std::size_t bytes = 0;
    if (length == 0 || length > std::numeric_limits<unsigned int>::max()
        || !StringEncode::utf8ToUTF16LE(text, length, nullptr, bytes)
        || bytes > std::numeric_limits<unsigned int>::max() - 2u)
        return 0;
    return static_cast<unsigned int>(bytes);
}

// std::strlen must not be given null, so null counts as an empty text.
std::size_t textLength(char const* text)
{
    return text != nullptr ? std::strlen(text) : 0;
}

} // namespace

TUKSTATUS Serializer::write(char* const& text)
{
    if (!mWriting)
        return TUK_OK;
    const std::size_t length = textLength(text);
    // Found first because the count precedes the bytes. It also proves the text valid, so the
    // conversions below need not check their result.
    const unsigned int n = utf16Bytes(text, length);
    TUKSTATUS status = write(n);
    if (status != TUK_OK || n == 0)
        return status;
    // The UTF-16LE bytes are made where they go: in the buffer itself, or for a file in the scratch.
    std::size_t made = 0;
    if (!mIsFile) {
        // Must come before the conversion, which is given no limit and would run past the end of
        // the buffer.
        if (mRemaining < n)
            return TUK_ERR_MEMORY;
        StringEncode::utf8ToUTF16LE(text, length, reinterpret_cast<char*>(mBuffer + mPosition), made);
        mPosition += n;
        mRemaining -= n;
        return TUK_OK;
    }
    if ((status = reserveScratch(n)) != TUK_OK)
        return status;
    StringEncode::utf8ToUTF16LE(text, length, reinterpret_cast<char*>(mScratch), made);
    return writeBytes(mScratch, n);
}

// Shares its count with write, so a size computed in advance matches what is written: a string
// takes 4 bytes more than this result.
unsigned int Serializer::getStringBytes(char* const& text)
{
    return utf16Bytes(text, textLength(text));
}

TUKSTATUS Serializer::getObjectType(OBJECTTYPE& type)
{
    if (mWriting)
        return TUK_OK;
    int value = 0;
    TUKSTATUS status = read(value);
    if (status != TUK_OK)
        return status;
    if (mIsFile) {
        // Peeking reads the four bytes and then steps back over them, which needs a handle that
        // can seek; on a pipe the call fails with the bytes consumed.
        if (fseeko(asFile(mFile), -4, SEEK_CUR) != 0)
            return TUK_ERR_READ;
        mPosition -= 4;
    } else {
        // Undoes exactly what readBytes did to the two counters, so the record can then be read
        // from its first byte.
        mPosition -= 4;
        mRemaining += 4;
    }
    // The number is not checked against the known kinds, so a caller must be ready for a value
    // outside the enumeration.
    type = static_cast<OBJECTTYPE>(value);
    return TUK_OK;
}

TUKSTATUS Serializer::getObjectType(void* const& buffer, unsigned long const& size, OBJECTTYPE& type)
{
    // A temporary reader looks at the front of the buffer, so no position is kept between calls.
    // Fewer than 4 bytes give TUK_ERR_MEMORY and leave type untouched.
    Serializer reader(buffer, size, 0);
    return reader.getObjectType(type);
}
