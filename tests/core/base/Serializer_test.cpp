// Serializer: byte layouts of the primitives, bounds of memory and file readers, scratch-buffer rules.
#include "core/base/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs fn on a memory writer sized by a first pass on a big buffer, and returns the bytes written.
template <typename Fn>
Bytes writeMemory(Fn fn, std::size_t capacity = 256)
{
    // The capacity must hold everything fn writes, or the status check fails. The buffer is then
    // cut at the writer's final position, so the 0xCC filler beyond it never reaches the caller.
    Bytes buffer(capacity, 0xCC);
    void* data = buffer.data();
    Serializer writer(data, buffer.size(), 1);
    EXPECT_EQ(fn(writer), TUK_OK);
    unsigned int position = 0;
    writer.getPosition(position);
    buffer.resize(position);
    return buffer;
}

// The string overload of write takes a non-const pointer. The result points into s, so s must
// outlive the call and stay unchanged while the pointer is in use.
char* mutableText(std::string& s)
{
    return s.data();
}

// text is UTF-8, while expected is the whole stored form with its four-byte count. An expected
// size of 4 therefore means that no characters are stored.
struct StringCase {
    std::string text;
    Bytes expected;
    const char* why;
};

TEST(Serializer, StringLayoutAndRoundTrip)
{
    // Surrogate example: U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D and
    // lower ten bits 0x200 give 0xDE00, stored as 3D D8 00 DE. The literal before "abc" has to be
    // split, because a hex escape swallows every hex digit after it and a, b and c are hex digits.
    const std::vector<StringCase> cases = {
        {"abc", {6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}, "UTF-16LE with a byte count, no terminator"},
        {"", {0, 0, 0, 0}, "empty text is a zero count alone"},
        {"\xE3\x81\x82", {2, 0, 0, 0, 0x42, 0x30}, "a kana takes one UTF-16 unit"},
        {"\xF0\x9F\x98\x80", {4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}, "non-BMP character takes a surrogate pair"},
        // Each width's last and first character, each between two letters.
        {"a\xDF\xBF" "z", {6, 0, 0, 0, 'a', 0, 0xFF, 0x07, 'z', 0}, "U+07FF, the last of two UTF-8 bytes"},
        {"a\xE0\xA0\x80" "z", {6, 0, 0, 0, 'a', 0, 0x00, 0x08, 'z', 0}, "U+0800, the first of three"},
        {"a\xEF\xBF\xBF" "z", {6, 0, 0, 0, 'a', 0, 0xFF, 0xFF, 'z', 0}, "U+FFFF, the last of three"},
        {"a\xF0\x90\x80\x80" "z", {8, 0, 0, 0, 'a', 0, 0x00, 0xD8, 0x00, 0xDC, 'z', 0}, "U+10000, the first of four"},
        {"\xC3\x28", {0, 0, 0, 0}, "invalid UTF-8 is written as an empty string"},
        {"\xED\xA0\x80", {0, 0, 0, 0}, "an encoded surrogate is not valid UTF-8"},
        {"a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80z", {12, 0, 0, 0, 'a', 0, 0xE9, 0, 0x42, 0x30, 0x3D, 0xD8, 0x00, 0xDE, 'z', 0},
            "one, two, three and four UTF-8 bytes in one text"},
        {"\xF4\x8F\xBF\xBF", {4, 0, 0, 0, 0xFF, 0xDB, 0xFF, 0xDF}, "the last character, U+10FFFF"},
        {"ab\xE3\x81", {0, 0, 0, 0}, "a character cut short at the end"},
        {"\x80" "abc", {0, 0, 0, 0}, "a continuation byte with nothing before it"},
        {"\xC0\x80", {0, 0, 0, 0}, "an overlong two-byte zero"},
        {"\xE0\x9F\xBF", {0, 0, 0, 0}, "an overlong three-byte form"},
        {"\xF0\x8F\xBF\xBF", {0, 0, 0, 0}, "an overlong four-byte form"},
        {"\xF4\x90\x80\x80", {0, 0, 0, 0}, "past U+10FFFF"},
        {"\xF5\x80\x80\x80", {0, 0, 0, 0}, "a lead byte no character starts with"},
        {"\xE3\x41\x82", {0, 0, 0, 0}, "ASCII where a continuation byte belongs"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        Bytes bytes = writeMemory([&](Serializer& w) { return w.write(mutableText(text)); });
        EXPECT_EQ(bytes, c.expected) << c.why;
        // getStringBytes leaves out the count, hence the 4 taken off. It has to agree with the
        // writer for invalid text too, where both give 0.
        EXPECT_EQ(Serializer::getStringBytes(mutableText(text)), c.expected.size() - 4) << c.why;

        void* data = bytes.data();
        Serializer reader(data, bytes.size(), 0);
        // Starting from a non-null address proves that a null result was stored by the reader and
        // not just left over.
        char* back = reinterpret_cast<char*>(1);
        ASSERT_EQ(reader.read(back), TUK_OK) << c.why;
        // A zero count reads back as null, not as "". Empty text and invalid UTF-8 therefore look
        // the same after a round trip.
        if (c.expected.size() == 4)
            EXPECT_EQ(back, nullptr) << c.why;
        else
            EXPECT_STREQ(back, c.text.c_str()) << c.why;
    }
}

TEST(Serializer, NullStringWritesZeroCountAndReadsNull)
{
    Bytes bytes = writeMemory([](Serializer& w) {
        char* none = nullptr;
        return w.write(none);
    });
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0}));
    // The size helper accepts null and returns 0, matching the zero count the writer stores for
    // it.
    EXPECT_EQ(Serializer::getStringBytes(nullptr), 0u);
}

// Malformed UTF-16 is not a read error: the status stays TUK_OK and the text is a non-null "",
// which differs from the null that a zero count gives.
TEST(Serializer, StringThatIsNotUTF16ReadsAsEmptyText)
{
    struct Case {
        Bytes bytes;
        const char* why;
    };
    // Units are stored low byte first, so 00 DC is 0xDC00 and 3D D8 is 0xD83D, each half of a pair
    // without its partner.
    const std::vector<Case> cases = {
        {{2, 0, 0, 0, 0x00, 0xDC}, "lone low surrogate"},
        {{2, 0, 0, 0, 0x3D, 0xD8}, "high surrogate at the end"},
        {{3, 0, 0, 0, 'a', 0, 'b'}, "odd byte count"},
    };
    for (const auto& c : cases) {
        Bytes bytes = c.bytes;
        void* data = bytes.data();
        Serializer reader(data, bytes.size(), 0);
        char* text = nullptr;
        ASSERT_EQ(reader.read(text), TUK_OK) << c.why;
        ASSERT_NE(text, nullptr) << c.why;
        EXPECT_STREQ(text, "") << c.why;
        unsigned int position = 0;
        reader.getPosition(position);
        // The rejected characters are still consumed, 6 or 7 bytes with the count, so a field
        // stored after the string would be read from the right place.
        EXPECT_EQ(position, bytes.size()) << c.why;
    }
}

TEST(Serializer, StringReadGrowsScratchForLongerUTF8)
{
    // Three kana: 6 bytes of UTF-16 become 9 bytes of UTF-8, more than the first scratch size.
    std::string text = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86";
    Bytes bytes = writeMemory([&](Serializer& w) { return w.write(mutableText(text)); });
    void* data = bytes.data();
    Serializer reader(data, bytes.size(), 0);
    char* back = nullptr;
    ASSERT_EQ(reader.read(back), TUK_OK);
    // The stored form has no terminator, so the reader must add one for this comparison to work: 9
    // bytes of text need 10 in the scratch.
    EXPECT_STREQ(back, text.c_str());
}

TEST(Serializer, SecondStringReadReusesScratch)
{
    std::string a = "second", b = "two";
    Bytes bytes = writeMemory([&](Serializer& w) {
        // Returns the first failure instead of letting the second write hide it. The test on s
        // relies on TUK_OK being zero.
        TUKSTATUS s = w.write(mutableText(a));
        return s ? s : w.write(mutableText(b));
    });
    void* data = bytes.data();
    Serializer reader(data, bytes.size(), 0);
    // The text pointers refer to memory owned by the reader, so a caller that needs a string after
    // the next string read has to copy it first.
    char* one = nullptr;
    char* two = nullptr;
    ASSERT_EQ(reader.read(one), TUK_OK);
    ASSERT_EQ(reader.read(two), TUK_OK);
    EXPECT_EQ(one, two) << "one scratch buffer serves every read";
    EXPECT_STREQ(one, "two") << "the first pointer now shows the second text";
}

TEST(Serializer, FixedWidthLayout)
{
    tagTUKObjectID id;
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    Bytes bytes = writeMemory([&](Serializer& w) {
        // Each step runs only while the status is still TUK_OK, so the first failure is the one
        // that writeMemory sees.
        TUKSTATUS s = TUK_OK;
        // The casts choose the overload, and the overload alone fixes how many bytes are stored;
        // no type tag goes into the data.
        s = s ? s : w.write(static_cast<long long>(-2));
        s = s ? s : w.write(static_cast<int>(0x01020304));
        s = s ? s : w.write(static_cast<unsigned int>(0xFFFFFFFEu));
        s = s ? s : w.write(static_cast<short>(-3));
        s = s ? s : w.write(static_cast<unsigned short>(0xBEEF));
        s = s ? s : w.write(static_cast<char>('Z'));
        s = s ? s : w.write(static_cast<unsigned char>(0x7F));
        s = s ? s : w.write(1.5f);
        s = s ? s : w.write(id);
        return s;
    });
    // Values are stored low byte first: 0x01020304 becomes 04 03 02 01, -3 is 0xFFFD and becomes
    // FD FF, and 1.5f has the bit pattern 0x3FC00000.
    Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // i64 -2
                      0x04, 0x03, 0x02, 0x01,                         // i32
                      0xFE, 0xFF, 0xFF, 0xFF,                         // u32
                      0xFD, 0xFF,                                     // i16 -3
                      0xEF, 0xBE,                                     // u16
                      'Z', 0x7F,                                      // char, u8
                      0x00, 0x00, 0xC0, 0x3F};                        // 1.5f
    // The identifier follows as its 16 bytes in array order with no length before them, which
    // brings the total to 26 + 16 = 42 bytes.
    for (int i = 0; i < 16; ++i)
        expected.push_back(static_cast<std::uint8_t>(0xA0 + i));
    EXPECT_EQ(bytes, expected);

    void* data = bytes.data();
    Serializer reader(data, bytes.size(), 0);
    long long i64 = 0;
    int i32 = 0;
    unsigned int u32 = 0;
    short i16 = 0;
    unsigned short u16 = 0;
    char c = 0;
    unsigned char u8 = 0;
    float f = 0;
    tagTUKObjectID idBack;
    // The reads must repeat the order and widths of the writes, since nothing in the bytes would
    // reveal a mismatch.
    EXPECT_EQ(reader.read(i64), TUK_OK);
    EXPECT_EQ(reader.read(i32), TUK_OK);
    EXPECT_EQ(reader.read(u32), TUK_OK);
    EXPECT_EQ(reader.read(i16), TUK_OK);
    EXPECT_EQ(reader.read(u16), TUK_OK);
    EXPECT_EQ(reader.read(c), TUK_OK);
    EXPECT_EQ(reader.read(u8), TUK_OK);
    EXPECT_EQ(reader.read(f), TUK_OK);
    EXPECT_EQ(reader.read(idBack), TUK_OK);
    EXPECT_EQ(i64, -2);
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(u32, 0xFFFFFFFEu);
    EXPECT_EQ(i16, -3);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(idBack == id);
}

TEST(Serializer, BlobsAndRawRuns)
{
    // withLength selects the form: 1 puts a 32-bit length before the bytes, 0 stores the bytes
    // alone. With nullData set, n is still passed as 5 to show that the writer ignores it for null
    // data.
    struct Case {
        bool nullData;
        unsigned int n;
        unsigned char withLength;
        Bytes expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {false, 3, 1, {3, 0, 0, 0, 'x', 'y', 'z'}, "blob: length then bytes"},
        {false, 3, 0, {'x', 'y', 'z'}, "raw run: bytes alone"},
        {true, 5, 1, {0, 0, 0, 0}, "null blob is written as length 0"},
        {true, 5, 0, {}, "null raw run writes nothing"},
        {false, 0, 1, {0, 0, 0, 0}, "empty blob"},
    };
    for (const auto& c : cases) {
        char source[] = "xyz";
        void* data = c.nullData ? nullptr : static_cast<void*>(source);
        Bytes bytes = writeMemory([&](Serializer& w) { return w.write(data, c.n, c.withLength); });
        EXPECT_EQ(bytes, c.expected) << c.why;
    }

    // The array also holds a terminating zero, so the length of 4 keeps that fifth byte out of the
    // output.
    Bytes raw = writeMemory([](Serializer& w) {
        char magic[] = "HUX0";
        void* data = magic;
        TUKSTATUS s = w.write(data, 4, 0);
        return s ? s : w.write(static_cast<unsigned int>(7));
    });
    EXPECT_EQ(raw, (Bytes{'H', 'U', 'X', '0', 7, 0, 0, 0})) << "no length between a raw run and a u32";
}

TEST(Serializer, BlobReadBack)
{
    // Two blobs in a row: the first takes 7 bytes, and the last four bytes are the zero length of
    // the second.
    Bytes bytes = {3, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0};
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    void* data = nullptr;
    unsigned int n = 0;
    ASSERT_EQ(reader.read(data, n), TUK_OK);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
    // A zero-length blob gives null and 0.
    ASSERT_EQ(reader.read(data, n), TUK_OK);
    // Both variables still held the first blob's address and length, so the empty blob must have
    // overwritten them.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(Serializer, MemoryReaderRefusesLengthsBeyondBuffer)
{
    struct Case {
        Bytes bytes;
        bool asString;
        const char* why;
    };
    // The count is 0xFFFFFFFF while only 16 bytes follow it.
    Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF};
    huge.resize(20, 'a');
    Bytes oneShort = {5, 0, 0, 0, 1, 2, 3, 4};
    // In the third row, 0xFFFFFFFE + 2 wraps to 0 in 32 bits, so a size computed that way would
    // look tiny. The last row has an odd count of 5, yet it gives an error and not empty text,
    // because too few bytes outweigh a malformed string.
    const std::vector<Case> cases = {
        {huge, true, "4 GiB string claimed by a 20-byte buffer"},
        {huge, false, "4 GiB blob claimed by a 20-byte buffer"},
        {{0xFE, 0xFF, 0xFF, 0xFF, 0, 0}, true, "length + 2 would overflow 32 bits"},
        {oneShort, false, "blob one byte short"},
        {oneShort, true, "string one byte short"},
    };
    for (const auto& c : cases) {
        Bytes bytes = c.bytes;
        void* buffer = bytes.data();
        Serializer reader(buffer, bytes.size(), 0);
        if (c.asString) {
            // Preset to a non-null address, because a refused string or blob read must clear the
            // caller's pointer. Plain numbers behave differently and keep their old value.
            char* text = reinterpret_cast<char*>(1);
            EXPECT_EQ(reader.read(text), TUK_ERR_MEMORY) << c.why;
            EXPECT_EQ(text, nullptr) << c.why;
        } else {
            void* data = reinterpret_cast<void*>(1);
            unsigned int n = 9;
            EXPECT_EQ(reader.read(data, n), TUK_ERR_MEMORY) << c.why;
            EXPECT_EQ(data, nullptr) << c.why;
            EXPECT_EQ(n, 0u) << c.why;
        }
    }
}

TEST(Serializer, ShortMemoryReadLeavesPositionAndBytes)
{
    // Three bytes cannot fill a 32-bit value. The refused read consumes nothing, so the same bytes
    // then serve a 16-bit read, 01 02 as 0x0201, and an 8-bit read of 3.
    Bytes bytes = {1, 2, 3};
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    unsigned int value = 42;
    EXPECT_EQ(reader.read(value), TUK_ERR_MEMORY);
    EXPECT_EQ(value, 42u) << "memory reads write the variable only on success";
    unsigned int position = 9;
    reader.getPosition(position);
    EXPECT_EQ(position, 0u);
    unsigned short u16 = 0;
    unsigned char u8 = 0;
    EXPECT_EQ(reader.read(u16), TUK_OK);
    EXPECT_EQ(reader.read(u8), TUK_OK);
    EXPECT_EQ(u16, 0x0201);
    EXPECT_EQ(u8, 3);
}

TEST(Serializer, MemoryWriterNeverPassesItsBuffer)
{
    Bytes buffer(6, 0xCC);
    void* data = buffer.data();
    Serializer writer(data, buffer.size(), 1);
    std::string text = "abc"; // needs 4 + 6 bytes
    EXPECT_EQ(writer.write(mutableText(text)), TUK_ERR_MEMORY);
    // The count and the characters are separate steps, so a failed string write can leave its
    // count behind. The position is then 4, with 2 bytes left for 6 bytes of text.
    EXPECT_EQ(buffer, (Bytes{6, 0, 0, 0, 0xCC, 0xCC})) << "the length step lands, the text step copies nothing";
    long long wide = 1;
    // Eight bytes do not fit the two that are left, and the refusal must not move the position, or
    // the next write would fail as well.
    EXPECT_EQ(writer.write(wide), TUK_ERR_MEMORY);
    unsigned short narrow = 0x0102;
    EXPECT_EQ(writer.write(narrow), TUK_OK);
    // 0x0102 exactly fills the last two bytes, 02 at index 4 and 01 at index 5.
    EXPECT_EQ(buffer[5], 0x01);
}

// A call in the wrong direction returns TUK_OK and moves nothing, so the status alone does not
// tell a caller that data was transferred. Number and type variables keep their value, while
// string and blob pointers are set to null and the blob length to 0.
TEST(Serializer, ReadsOnWritersAndWritesOnReadersDoNothing)
{
    // The buffer begins with a readable 9, so value staying 5 shows that the writer did not read
    // it.
    Bytes buffer = {9, 0, 0, 0, 'a', 0, 0, 0};
    void* data = buffer.data();
    Serializer writer(data, buffer.size(), 1);
    int value = 5;
    EXPECT_EQ(writer.read(value), TUK_OK);
    EXPECT_EQ(value, 5);
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(writer.read(text), TUK_OK);
    EXPECT_EQ(text, nullptr);
    void* blob = reinterpret_cast<void*>(1);
    unsigned int n = 7;
    EXPECT_EQ(writer.read(blob, n), TUK_OK);
    EXPECT_EQ(blob, nullptr);
    EXPECT_EQ(n, 0u);
    OBJECTTYPE type = OBJECTTYPE_GROUP;
    EXPECT_EQ(writer.getObjectType(type), TUK_OK);
    EXPECT_EQ(type, OBJECTTYPE_GROUP);
    unsigned int position = 1;
    writer.getPosition(position);
    // After four calls on the writer the position is still at the start.
    EXPECT_EQ(position, 0u);

    Serializer reader(data, buffer.size(), 0);
    EXPECT_EQ(reader.write(static_cast<int>(77)), TUK_OK);
    std::string s = "zz";
    EXPECT_EQ(reader.write(mutableText(s)), TUK_OK);
    // Neither the number nor the string reached the memory, although the buffer itself is
    // writable.
    EXPECT_EQ(buffer, (Bytes{9, 0, 0, 0, 'a', 0, 0, 0}));
    reader.getPosition(position);
    EXPECT_EQ(position, 0u);
}

TEST(Serializer, GetObjectTypePutsTheValueBack)
{
    // The first word, 10, is the value of OBJECTTYPE_ROOT. getObjectType reads it and steps back,
    // so the read that follows gets the same 10 and not the 1 after it.
    Bytes bytes = {10, 0, 0, 0, 1, 0, 0, 0};
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    OBJECTTYPE type = OBJECTTYPE_BASE;
    ASSERT_EQ(reader.getObjectType(type), TUK_OK);
    EXPECT_EQ(type, OBJECTTYPE_ROOT);
    int value = 0;
    ASSERT_EQ(reader.read(value), TUK_OK);
    EXPECT_EQ(value, 10);

    OBJECTTYPE fromBuffer = OBJECTTYPE_BASE;
    // The static form looks at a bare buffer and needs no serializer, only the address and the
    // size.
    EXPECT_EQ(Serializer::getObjectType(buffer, bytes.size(), fromBuffer), TUK_OK);
    EXPECT_EQ(fromBuffer, OBJECTTYPE_ROOT);
    void* none = nullptr;
    EXPECT_EQ(Serializer::getObjectType(none, 100, fromBuffer), TUK_ERR_MEMORY) << "a null buffer holds nothing";
    // The type takes four bytes, so a size of 3 is refused.
    EXPECT_EQ(Serializer::getObjectType(buffer, 3, fromBuffer), TUK_ERR_MEMORY);
}

TEST(Serializer, MemoryPositionMoves)
{
    struct Case {
        unsigned int start;
        int delta;
        TUKSTATUS expected;
        unsigned int end;
        const char* why;
    };
    // The buffer has 8 bytes, and position 8, just past the last one, is allowed. A refused move
    // leaves the position at start. INT32_MIN has its own row because its negation does not fit in
    // 32 bits, which would upset a bounds check that flips the sign.
    const std::vector<Case> cases = {
        {0, 0, TUK_OK, 0, "delta 0 always succeeds"},
        {0, 8, TUK_OK, 8, "forward to the very end"},
        {0, 9, TUK_ERR_MEMORY, 0, "forward past the end"},
        {4, -4, TUK_OK, 0, "back to the start"},
        {4, -5, TUK_ERR_MEMORY, 4, "back before the start"},
        {4, INT32_MIN, TUK_ERR_MEMORY, 4, "the most negative delta"},
    };
    for (const auto& c : cases) {
        Bytes bytes(8, 0);
        void* buffer = bytes.data();
        Serializer reader(buffer, bytes.size(), 0);
        // Moves are relative, so each case first sets an absolute start on a fresh reader.
        ASSERT_EQ(reader.setPosition(c.start), TUK_OK);
        EXPECT_EQ(reader.movePosition(c.delta), c.expected) << c.why;
        unsigned int position = 0;
        reader.getPosition(position);
        EXPECT_EQ(position, c.end) << c.why;
    }
}

TEST(Serializer, SetPositionStaysInsideBuffer)
{
    Bytes bytes = {1, 0, 0, 0, 2, 0, 0, 0};
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    EXPECT_EQ(reader.setPosition(4), TUK_OK);
    int value = 0;
    EXPECT_EQ(reader.read(value), TUK_OK);
    EXPECT_EQ(value, 2);
    // Going back to 0 after reading the second number shows that positions count from the start of
    // the buffer and may go backwards.
    EXPECT_EQ(reader.setPosition(0), TUK_OK);
    EXPECT_EQ(reader.read(value), TUK_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(reader.setPosition(9), TUK_ERR_MEMORY) << "past the end would let reads leave the buffer";
    unsigned int position = 0;
    reader.getPosition(position);
    // Reading the number at 0 left the position at 4, and the refused jump to 9 did not change it.
    EXPECT_EQ(position, 4u);
}

TEST(Serializer, IdleAndCopiedSerializersHoldNothing)
{
    // Without a buffer or file, a read reports the same error as an exhausted memory reader, and
    // the target does not count as a file.
    Serializer idle;
    int value = 3;
    EXPECT_EQ(idle.read(value), TUK_ERR_MEMORY);
    EXPECT_EQ(idle.isTargetFile(), 0);

    Bytes bytes = {1, 0, 0, 0};
    void* buffer = bytes.data();
    Serializer source(buffer, bytes.size(), 0);
    // A copy starts out like an idle serializer, so code that passes one by value loses access to
    // the data. The source keeps its buffer and can still read.
    Serializer copy(source);
    EXPECT_EQ(copy.read(value), TUK_ERR_MEMORY) << "the copy takes nothing from its source";
    EXPECT_EQ(source.read(value), TUK_OK);
}

// A file in a fresh temporary folder, removed afterwards.
class SerializerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, and pattern holds
        // the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "varnetta-serializer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        mPath = mFolder + "/data.bin";
    }
    void TearDown() override
    {
        // The file has to go first, because rmdir removes only an empty folder. If a test created
        // no file, remove just fails and the result is ignored.
        std::remove(mPath.c_str());
        rmdir(mFolder.c_str());
    }
    void writeBytes(const Bytes& bytes)
    {
        // Mode "wb" truncates, so a test can call this repeatedly and the file holds only the
        // latest bytes.
        std::FILE* f = std::fopen(mPath.c_str(), "wb");
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_NE(f, nullptr);
        // data() of an empty vector may be null, so the write is skipped and an empty file
        // remains.
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
    }
    std::string mFolder;
    std::string mPath;
};

TEST_F(SerializerFile, WriteThenReadBack)
{
    std::FILE* f = std::fopen(mPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    {
        void* handle = f;
        Serializer writer(handle, 1);
        EXPECT_EQ(writer.isTargetFile(), 1);
        std::string text = "h\xC3\xA9llo";
        char blob[] = {1, 2, 3};
        void* blobData = blob;
        // 8 is the value of OBJECTTYPE_LABEL, so the file starts with a word that getObjectType
        // can read back later.
        EXPECT_EQ(writer.write(static_cast<int>(8)), TUK_OK);
        EXPECT_EQ(writer.write(mutableText(text)), TUK_OK);
        EXPECT_EQ(writer.write(blobData, 3, 1), TUK_OK);
        unsigned int position = 0;
        writer.getPosition(position);
        // The number takes 4 bytes, the string a 4-byte count plus five characters of 2 bytes
        // each, and the blob a 4-byte length plus 3 bytes: 25 in all.
        EXPECT_EQ(position, 4u + 4u + 10u + 4u + 3u);
    }
    // The test closes the handle itself, after the writer has gone. Closing flushes the buffered
    // bytes, so reopening the path finds the whole file.
    std::fclose(f);

    f = std::fopen(mPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    void* handle = f;
    Serializer reader(handle, 0);
    OBJECTTYPE type = OBJECTTYPE_BASE;
    EXPECT_EQ(reader.getObjectType(type), TUK_OK);
    EXPECT_EQ(type, OBJECTTYPE_LABEL);
    int kind = 0;
    EXPECT_EQ(reader.read(kind), TUK_OK);
    EXPECT_EQ(kind, 8) << "the file position was put back too";
    char* text = nullptr;
    EXPECT_EQ(reader.read(text), TUK_OK);
    EXPECT_STREQ(text, "h\xC3\xA9llo");
    void* data = nullptr;
    unsigned int n = 0;
    EXPECT_EQ(reader.read(data, n), TUK_OK);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(static_cast<char*>(data)[2], 3);
    EXPECT_EQ(reader.read(kind), TUK_ERR_READ) << "a read at the end of the file";
    // The failed read left the file position at 25, so four back is 21, the high byte of the blob
    // length 3, which is 0.
    EXPECT_EQ(reader.movePosition(-4), TUK_OK);
    unsigned char last = 0;
    EXPECT_EQ(reader.read(last), TUK_OK);
    EXPECT_EQ(last, 0);
    // The position is now 22, so moving back by 100 would land before the file. A file reader
    // reports this as TUK_ERR_READ where a memory reader gives TUK_ERR_MEMORY.
    EXPECT_EQ(reader.movePosition(-100), TUK_ERR_READ) << "before the start of the file";
    std::fclose(f);
}

// A file writer makes a string's bytes in its scratch, which grows for a longer one and serves a shorter one after.
TEST_F(SerializerFile, StringsWrittenToAFileAreTheirMemoryForm)
{
    // Each round adds four characters of 1, 2, 3 and 4 UTF-8 bytes. That is 10 bytes in UTF-8 and
    // also 10 in UTF-16, so 700 rounds make 7000 bytes either way.
    std::string longer;
    for (int i = 0; i < 700; ++i)
        longer += "x\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
    // The order matters: a short text, a long one, short, invalid and empty ones, then one
    // slightly longer than the longest so far, and a short one last. Stale scratch contents or a
    // wrong size would show up in the bytes.
    std::vector<std::string> texts = {"abc", longer, "\xC3\xA9", "\xC3\x28", "", longer + "!", "z"};
    Bytes expected;
    for (std::string& text : texts) {
        // The default capacity of 256 is too small here: the longest text needs 4 + 7002 bytes.
        Bytes one = writeMemory([&](Serializer& w) { return w.write(mutableText(text)); }, 16384);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    std::FILE* f = std::fopen(mPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    {
        void* handle = f;
        Serializer writer(handle, 1);
        for (std::string& text : texts)
            EXPECT_EQ(writer.write(mutableText(text)), TUK_OK);
    }
    std::fclose(f);
    // Read back with a plain stream, so the check covers the bytes on disk and does not depend on
    // the reading side of Serializer.
    std::ifstream in(mPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes; the size
    // check before it gives the first hint.
    EXPECT_TRUE(written == expected);
}

TEST_F(SerializerFile, ClaimedLengthBeyondFileIsRefusedBeforeAllocating)
{
    struct Case {
        Bytes bytes;
        bool asString;
        const char* why;
    };
    // In each row two bytes follow the count. The huge claims and the ones that miss by a byte or
    // two must end in the same error.
    const std::vector<Case> cases = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, true, "4 GiB string in a 6-byte file"},
        {{0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, false, "2 GiB blob in a 6-byte file"},
        {{3, 0, 0, 0, 'a', 0}, false, "blob one byte short"},
        {{4, 0, 0, 0, 'a', 0}, true, "string two bytes short"},
    };
    for (const auto& c : cases) {
        writeBytes(c.bytes);
        std::FILE* f = std::fopen(mPath.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        void* handle = f;
        Serializer reader(handle, 0);
        if (c.asString) {
            // As with memory, a refused read clears the pointer, so the caller is not left with an
            // old address.
            char* text = reinterpret_cast<char*>(1);
            EXPECT_EQ(reader.read(text), TUK_ERR_READ) << c.why;
            EXPECT_EQ(text, nullptr) << c.why;
        } else {
            void* data = reinterpret_cast<void*>(1);
            unsigned int n = 1;
            EXPECT_EQ(reader.read(data, n), TUK_ERR_READ) << c.why;
            EXPECT_EQ(data, nullptr) << c.why;
        }
        std::fclose(f);
    }
}

// A file reader decodes its strings as a memory reader does: texts of one to four UTF-8 bytes per character, in a
// row on one reader so the scratch grows under them, then strings that are not UTF-16LE, then one longer than all
// before; after those a string that claims more than the file still holds is refused.
TEST_F(SerializerFile, StringsReadAsFromMemory)
{
    struct Case {
        Bytes bytes;
        std::string text;
    };
    // Ten kana are 20 bytes in UTF-16 but 30 in UTF-8, the longest text in the list.
    std::string kana;
    for (int i = 0; i < 10; ++i)
        kana += "\xE3\x81\x82";
    const std::vector<Case> cases = {
        {{6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}, "abc"},
        {{4, 0, 0, 0, 0xE9, 0x00, 0xE9, 0x00}, "\xC3\xA9\xC3\xA9"},
        {{6, 0, 0, 0, 0x42, 0x30, 0x44, 0x30, 0x46, 0x30}, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"},
        {{6, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x42, 0x30}, "\xF0\x9F\x98\x80\xE3\x81\x82"},
        {{2, 0, 0, 0, 0x00, 0xDC}, ""},
        {{4, 0, 0, 0, 0x42, 0x30, 0x3D, 0xD8}, ""},
        {{3, 0, 0, 0, 'a', 0, 'b'}, ""},
        {{20, 0, 0, 0, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30, 0x42, 0x30,
             0x42, 0x30, 0x42, 0x30},
            kana},
    };
    Bytes all;
    for (const Case& c : cases)
        all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    // Stored after all the good strings, so it is reached only if the file reader consumed each of
    // them exactly. It claims 4 bytes and has 2.
    const Bytes tail = {4, 0, 0, 0, 'z', 0};
    all.insert(all.end(), tail.begin(), tail.end());
    writeBytes(all);
    std::FILE* f = std::fopen(mPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    void* handle = f;
    Serializer fromFile(handle, 0);
    void* data = all.data();
    Serializer fromMemory(data, all.size(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Both readers walk the same bytes in step. The status is asserted, not just expected,
        // because after one failed read the later strings would no longer line up.
        for (Serializer* reader : {&fromFile, &fromMemory}) {
            char* text = nullptr;
            ASSERT_EQ(reader->read(text), TUK_OK) << "string " << i;
            ASSERT_NE(text, nullptr) << "string " << i;
            EXPECT_STREQ(text, cases[i].text.c_str()) << "string " << i << (reader == &fromFile ? " from the file" : "");
        }
    }
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(fromFile.read(text), TUK_ERR_READ) << "4 bytes claimed, 2 left";
    EXPECT_EQ(text, nullptr);
    std::fclose(f);
}

TEST_F(SerializerFile, WriteToReadOnlyHandleFails)
{
    // Creates the empty file, since opening a missing one with "rb" would fail before the writer
    // is reached.
    writeBytes({});
    std::FILE* f = std::fopen(mPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    void* handle = f;
    Serializer writer(handle, 1);
    // The serializer is in write mode, so the error comes from the stream refusing the bytes. A
    // serializer in read mode would have returned TUK_OK without trying.
    EXPECT_EQ(writer.write(static_cast<int>(1)), TUK_ERR_WRITE);
    std::fclose(f);
}

} // namespace
