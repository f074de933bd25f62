// StringEncode: conversions between the 19 codes, byte-order marks, the output cache and line splitting.
#include "core/text/StringEncode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The constructor takes a non-const char pointer, so the cast only adapts the type. Some tests
// pass a literal, which becomes a temporary string that is gone when the encoder's declaration
// ends. Their later calls therefore depend on the constructor having taken what it needs from the
// text.
StringEncode fromUTF8(std::string const& text)
{
    return StringEncode(const_cast<char*>(text.data()), static_cast<unsigned int>(text.size()), CHARCODE_UTF8);
}

// The bytes are viewed as unsigned so that 0xEF in an expected list compares as 239, not as a
// negative char. The length comes from the caller because wide codes have zero bytes inside the
// text.
Bytes bytesOf(char const* p, unsigned int n)
{
    return Bytes(reinterpret_cast<unsigned char const*>(p), reinterpret_cast<unsigned char const*>(p) + n);
}

struct ConversionCase {
    std::string utf8;
    CHARCODE code;
    // Asks for a byte-order mark. A code page row passes 1 and still expects the bare text.
    unsigned char withMark;
    Bytes expected; // without terminator
    const char* why;
};

TEST(StringEncode, ConvertsFromUTF8)
{
    // The surrogate row can be worked out by hand. U+1F600 less 0x10000 is 0xF600; its upper ten
    // bits are 0x3D and its lower ten 0x200, which gives the units D83D and DE00, stored low byte
    // first as 3D D8 00 DE. In UTF-32BE the same character is the plain number 0x0001F600.
    const std::vector<ConversionCase> cases = {
        {"abc", CHARCODE_UTF8, 1, {0xEF, 0xBB, 0xBF, 'a', 'b', 'c'}, "UTF-8 with its mark"},
        {"abc", CHARCODE_UTF8, 0, {'a', 'b', 'c'}, "UTF-8 without mark"},
        {"abc", CHARCODE_CP1252, 1, {'a', 'b', 'c'}, "code pages never carry a mark"},
        {"abc", CHARCODE_UTF16LE, 1, {0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}, "UTF-16LE mark"},
        {"abc", CHARCODE_UTF16BE, 1, {0xFE, 0xFF, 0, 'a', 0, 'b', 0, 'c'}, "UTF-16BE mark"},
        {"a", CHARCODE_UTF32LE, 1, {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}, "UTF-32LE mark"},
        {"a", CHARCODE_UTF32BE, 1, {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'}, "UTF-32BE mark"},
        {"\xF0\x9F\x98\x80", CHARCODE_UTF16LE, 0, {0x3D, 0xD8, 0x00, 0xDE}, "non-BMP as a surrogate pair"},
        {"\xF0\x9F\x98\x80", CHARCODE_UTF32BE, 0, {0, 0x01, 0xF6, 0x00}, "non-BMP as one UTF-32 unit"},
        // Each UTF-8 width's last and first character, between two letters.
        {"a\xDF\xBF" "z", CHARCODE_UTF16LE, 0, {'a', 0, 0xFF, 0x07, 'z', 0}, "U+07FF, the last of two UTF-8 bytes"},
        {"a\xE0\xA0\x80" "z", CHARCODE_UTF16LE, 0, {'a', 0, 0x00, 0x08, 'z', 0}, "U+0800, the first of three"},
        {"a\xEF\xBF\xBF" "z", CHARCODE_UTF16LE, 0, {'a', 0, 0xFF, 0xFF, 'z', 0}, "U+FFFF, the last of three"},
        {"a\xF0\x90\x80\x80" "z", CHARCODE_UTF16LE, 0, {'a', 0, 0x00, 0xD8, 0x00, 0xDC, 'z', 0},
            "U+10000, the first of four"},
        {"\xE3\x81\x82", CHARCODE_CP932, 0, {0x82, 0xA0}, "hiragana a in Shift JIS"},
        {"\xE4\xB8\xAD", CHARCODE_CP936, 0, {0xD6, 0xD0}, "zhong in GBK"},
        {"\xED\x95\x9C", CHARCODE_CP949, 0, {0xC7, 0xD1}, "han in UHC"},
        {"\xE4\xB8\xAD", CHARCODE_CP950, 0, {0xA4, 0xA4}, "zhong in Big5"},
        {"\xE0\xB8\x81", CHARCODE_CP874, 0, {0xA1}, "Thai ko kai"},
        {"\xC5\x81", CHARCODE_CP1250, 0, {0xA3}, "Polish L stroke"},
        {"\xD0\x96", CHARCODE_CP1251, 0, {0xC6}, "Cyrillic Zhe"},
        {"\xE2\x82\xAC", CHARCODE_CP1252, 0, {0x80}, "euro sign in Western European"},
        {"\xCE\xA9", CHARCODE_CP1253, 0, {0xD9}, "Greek Omega"},
        {"\xC4\x9F", CHARCODE_CP1254, 0, {0xF0}, "Turkish g breve"},
        {"\xD7\x90", CHARCODE_CP1255, 0, {0xE0}, "Hebrew alef"},
        {"\xD8\xB9", CHARCODE_CP1256, 0, {0xDA}, "Arabic ain"},
        {"\xC4\x81", CHARCODE_CP1257, 0, {0xE2}, "Latvian a macron"},
    };
    for (auto const& c : cases) {
        StringEncode encoder = fromUTF8(c.utf8);
        // Starts at a value that no row expects, so the comparison also proves that getString
        // wrote the length.
        unsigned int length = 99;
        char* out = encoder.getString(length, c.code, c.withMark);
        // A null result must end the test here, since the next lines read through the pointer.
        ASSERT_NE(out, nullptr) << c.why;
        EXPECT_EQ(bytesOf(out, length), c.expected) << c.why;
        // The reported length leaves out the terminator, which is as wide as one unit of the
        // output code. For "a" in UTF-32LE with its mark the length is 8, and bytes 8 to 11 must
        // be zero too. A single zero byte would not end a wide string.
        unsigned width = (c.code == CHARCODE_UTF16LE || c.code == CHARCODE_UTF16BE) ? 2
                         : (c.code == CHARCODE_UTF32LE || c.code == CHARCODE_UTF32BE) ? 4 : 1;
        for (unsigned k = 0; k < width; ++k)
            EXPECT_EQ(out[length + k], 0) << c.why << ": terminator of the unit width";
    }
}

// The reverse direction: raw bytes go in under a stated code and come out as UTF-8 without a mark,
// so the output can be compared with the plain text byte for byte.
TEST(StringEncode, DecodesEachCodeBackToUTF8)
{
    struct Case {
        Bytes input;
        CHARCODE code;
        std::string utf8;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{'a', 'b'}, CHARCODE_DEFAULT, "ab", "code 0 decodes as UTF-8"},
        {{0x82, 0xA0}, CHARCODE_CP932, "\xE3\x81\x82", "Shift JIS"},
        {{0xA4, 0xA4}, CHARCODE_CP950, "\xE4\xB8\xAD", "Big5"},
        {{0x80}, CHARCODE_CP1252, "\xE2\x82\xAC", "euro sign"},
        {{0x3D, 0xD8, 0x00, 0xDE}, CHARCODE_UTF16LE, "\xF0\x9F\x98\x80", "surrogate pair"},
        {{0xD8, 0x3D, 0xDE, 0x00}, CHARCODE_UTF16BE, "\xF0\x9F\x98\x80", "surrogate pair, big-endian"},
        {{0, 0x01, 0xF6, 0x00}, CHARCODE_UTF32BE, "\xF0\x9F\x98\x80", "UTF-32BE"},
        // Each UTF-8 width's last and first character, between two letters.
        {{'a', 0, 0xFF, 0x07, 'z', 0}, CHARCODE_UTF16LE, "a\xDF\xBF" "z", "U+07FF, the last of two UTF-8 bytes"},
        {{'a', 0, 0x00, 0x08, 'z', 0}, CHARCODE_UTF16LE, "a\xE0\xA0\x80" "z", "U+0800, the first of three"},
        {{'a', 0, 0xFF, 0xFF, 'z', 0}, CHARCODE_UTF16LE, "a\xEF\xBF\xBF" "z", "U+FFFF, the last of three"},
        {{'a', 0, 0x00, 0xD8, 0x00, 0xDC, 'z', 0}, CHARCODE_UTF16LE, "a\xF0\x90\x80\x80" "z",
            "U+10000, the first of four"},
    };
    for (auto const& c : cases) {
        // The table is const, and this copy gives the constructor a writable buffer that outlives
        // the encoder.
        Bytes input = c.input;
        StringEncode encoder(input.data(), static_cast<unsigned int>(input.size()), c.code);
        unsigned int length = 0;
        char* out = encoder.getStringUTF8(length, 0);
        ASSERT_NE(out, nullptr) << c.why;
        EXPECT_EQ(std::string(out, length), c.utf8) << c.why;
    }
}

// The codecs go through a text in chunks of a few hundred characters: a text of thousands comes out whole in each
// code and decodes back to itself.
TEST(StringEncode, LongTextsGoThroughEveryCodeWhole)
{
    struct Case {
        std::string piece; // repeated 1000 times
        CHARCODE code;
        // For the mixed piece the four characters take 1+2+3+4 = 10 bytes in UTF-8, 2+2+2+4 = 10
        // in UTF-16 and 4 times 4 = 16 in UTF-32. The other piece has five characters and takes
        // one byte for each in its code page.
        unsigned int bytesPerPiece;
    };
    std::string const mixed = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"; // one to four UTF-8 bytes
    const std::vector<Case> cases = {
        {mixed, CHARCODE_UTF8, 10},
        {mixed, CHARCODE_UTF16LE, 10},
        {mixed, CHARCODE_UTF16BE, 10},
        {mixed, CHARCODE_UTF32LE, 16},
        {mixed, CHARCODE_UTF32BE, 16},
        {"caf\xC3\xA9 ", CHARCODE_CP1252, 5},
    };
    for (auto const& c : cases) {
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text += c.piece;
        StringEncode encoder = fromUTF8(text);
        unsigned int length = 0;
        // Without a mark the length is an exact multiple of the piece, so a chunk that is dropped,
        // repeated or split inside a character shows up in the count or in the bytes.
        char* out = encoder.getString(length, c.code, 0);
        ASSERT_NE(out, nullptr) << c.code;
        EXPECT_EQ(length, 1000 * c.bytesPerPiece) << c.code;

        std::string encoded;
        // The static encode works on the already decoded source text and fills a std::string. It
        // has to agree with getString, which goes through the encoder's own output buffer. The
        // dereference needs a source that decoded, because getSrcString can return null.
        ASSERT_TRUE(StringEncode::encode(*encoder.getSrcString(), c.code, encoded)) << c.code;
        EXPECT_TRUE(bytesOf(encoded.data(), static_cast<unsigned int>(encoded.size())) == bytesOf(out, length))
            << c.code;

        // The input of this second encoder is the first one's output buffer. A further output
        // request to the first encoder could replace that buffer, so none is made before this
        // point.
        StringEncode back(out, length, c.code);
        unsigned int backLength = 0;
        char* utf8 = back.getStringUTF8(backLength, 0);
        ASSERT_NE(utf8, nullptr) << c.code;
        // Comparing inside EXPECT_TRUE keeps a failure message down to the code, where EXPECT_EQ
        // would print two texts of thousands of bytes.
        EXPECT_TRUE(std::string(utf8, backLength) == text) << c.code;
    }
}

// Bad input and characters that the output code lacks are reported alike: a null pointer and a
// length set to 0. Empty text gives the same answer, so a caller cannot tell it from a failure by
// these two values.
TEST(StringEncode, InvalidInputOrUnrepresentableOutputGivesNothing)
{
    struct Case {
        Bytes input;
        CHARCODE inCode;
        CHARCODE outCode;
        const char* why;
    };
    // Two rows need arithmetic to see why they are invalid. C0 AF would decode to 0x2F, a value
    // that fits in one byte, so the two-byte form is overlong. F4 90 80 80 would decode to
    // 0x110000, one past the last code point, and the UTF-32LE row holds that same value.
    const std::vector<Case> cases = {
        {{0xC3, 0x28}, CHARCODE_UTF8, CHARCODE_UTF16LE, "broken UTF-8 sequence"},
        {{0xC0, 0xAF}, CHARCODE_UTF8, CHARCODE_UTF16LE, "overlong UTF-8"},
        {{0xF4, 0x90, 0x80, 0x80}, CHARCODE_UTF8, CHARCODE_UTF16LE, "beyond U+10FFFF"},
        {{0xE3, 0x81}, CHARCODE_UTF8, CHARCODE_UTF16LE, "truncated UTF-8"},
        {{0x00, 0xDC}, CHARCODE_UTF16LE, CHARCODE_UTF8, "lone low surrogate"},
        {{'a'}, CHARCODE_UTF16LE, CHARCODE_UTF8, "odd UTF-16 length"},
        {{0, 0, 0x11, 0}, CHARCODE_UTF32LE, CHARCODE_UTF8, "UTF-32 beyond U+10FFFF"},
        {{0x81}, CHARCODE_CP932, CHARCODE_UTF8, "Shift JIS lead byte alone"},
        {{0xE3, 0x81, 0x82}, CHARCODE_UTF8, CHARCODE_CP1252, "kana not in Western European"},
        {{}, CHARCODE_UTF8, CHARCODE_UTF8, "empty text"},
        {{}, CHARCODE_UTF8, CHARCODE_UTF32LE, "empty text in a wide code"},
    };
    for (auto const& c : cases) {
        Bytes input = c.input;
        // An empty vector may return a null data pointer. Reserving room gives it a real address,
        // so the empty rows test an empty text and not a null one, which is tried separately
        // below.
        input.reserve(1);
        StringEncode encoder(input.data(), static_cast<unsigned int>(input.size()), c.inCode);
        unsigned int length = 99;
        char* out = encoder.getString(length, c.outCode, 0);
        EXPECT_EQ(out, nullptr) << c.why;
        EXPECT_EQ(length, 0u) << c.why;
    }

    // A null pointer with a non-zero length must not be read. The encoder ends up without a source
    // text, and later conversions answer null with length 0.
    StringEncode none(nullptr, 4, CHARCODE_UTF8);
    EXPECT_EQ(none.getSrcString(), nullptr);
    unsigned int length = 5;
    EXPECT_EQ(none.getStringUTF16LE(length, 1), nullptr);
    EXPECT_EQ(length, 0u);
}

// A refused output code is a different outcome from a failed conversion: the result is null in
// both, but here the caller's length stays untouched, while a failed conversion sets it to 0.
// CHARCODE_DEFAULT is among the refused codes although it is accepted as an input code.
TEST(StringEncode, RefusedOutputCodesLeaveLengthAlone)
{
    StringEncode encoder = fromUTF8("abc");
    for (CHARCODE code : {CHARCODE_DEFAULT, static_cast<CHARCODE>(19), static_cast<CHARCODE>(0xFFFFFFFF)}) {
        unsigned int length = 77;
        EXPECT_EQ(encoder.getString(length, code, 0), nullptr);
        EXPECT_EQ(length, 77u);
    }
}

TEST(StringEncode, CacheAnswersRepeatsAndKeepsLastGoodOutput)
{
    StringEncode encoder = fromUTF8("abc");
    unsigned int length = 0;
    char* first = encoder.getStringUTF8(length, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(length, 3u);
    // Getting the same pointer back shows that the stored output was returned and not built again
    // elsewhere.
    char* again = encoder.getStringUTF8(length, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(length, 3u);

    // The mark is part of what the cache matches on. With the same code but a mark, the answer
    // must be the 6-byte text and not the stored 3 bytes. From here on the first pointer must not
    // be read.
    char* marked = encoder.getStringUTF8(length, 1);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(bytesOf(marked, 3), (Bytes{0xEF, 0xBB, 0xBF})) << "the second answer replaces the first";

    // A failed conversion keeps the cached output.
    StringEncode kana = fromUTF8("\xE3\x81\x82");
    char* wide = kana.getStringUTF16LE(length, 0);
    ASSERT_NE(wide, nullptr);
    // The kana has no place in this code page, so the call fails and sets the length to 0, yet it
    // must leave the UTF-16 output in place. The next call proves this by returning the old
    // pointer and restoring the length to 2.
    EXPECT_EQ(kana.getString(length, CHARCODE_CP1252, 0), nullptr);
    EXPECT_EQ(length, 0u);
    char* back = kana.getStringUTF16LE(length, 0);
    EXPECT_EQ(back, wide);
    EXPECT_EQ(length, 2u);
    // U+3042 with its low byte first.
    EXPECT_EQ(bytesOf(back, 2), (Bytes{0x42, 0x30}));
}

// Detection needs at least one byte after the three mark bytes, so a file that holds nothing but a
// mark is not reported as marked. A null pointer gives false whatever length comes with it.
TEST(StringEncode, DetectsUTF8Mark)
{
    struct Case {
        Bytes data;
        bool expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{0xEF, 0xBB, 0xBF}, false, "the mark alone is not enough"},
        {{0xEF, 0xBB, 0xBF, 'a'}, true, "mark followed by text"},
        {{0xEF, 0xBB, 0xBE, 'a'}, false, "wrong third byte"},
    };
    for (auto const& c : cases) {
        Bytes data = c.data;
        EXPECT_EQ(StringEncode::isUTF8_BOM(data.data(), static_cast<unsigned int>(data.size())), c.expected) << c.why;
    }
    EXPECT_FALSE(StringEncode::isUTF8_BOM(nullptr, 10));
}

// Languages with a page of their own map to it. German and the "none" value both end at CP1252.
TEST(StringEncode, ChoosesCodePageOfLanguage)
{
    struct Case {
        HUXLANGUAGEID language;
        CHARCODE expected;
    };
    const std::vector<Case> cases = {
        {HUXLANGUAGEID_JAPANESE, CHARCODE_CP932},  {HUXLANGUAGEID_CHINESE_SIMPLIFIED, CHARCODE_CP936},
        {HUXLANGUAGEID_POLISH, CHARCODE_CP1250},   {HUXLANGUAGEID_RUSSIAN, CHARCODE_CP1251},
        {HUXLANGUAGEID_NONE, CHARCODE_CP1252},     {HUXLANGUAGEID_GERMAN, CHARCODE_CP1252},
    };
    for (auto const& c : cases)
        EXPECT_EQ(StringEncode::getANSICode(c.language), c.expected) << c.language;
}

class StringEncodeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters inside this string, so it must be a writable
        // buffer, and it holds the real folder name only after the call. That is why mFolder is
        // assigned afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "varnetta-encode-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    // Writes the bytes exactly as given, zeros and invalid sequences included, because the count
    // comes from the string's size. An existing file is truncated, so the rows of a table can
    // reuse one name.
    std::string write(std::string const& name, std::string const& bytes)
    {
        std::string path = mFolder + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    std::string mFolder;
};

TEST_F(StringEncodeFile, SplitsLines)
{
    struct Case {
        std::string content;
        CHARCODE inCode;
        CHARCODE outCode;
        std::vector<std::string> expected;
        const char* why;
    };
    // Some literals are split because a hex escape takes in as many hex digits as follow: \xA8
    // directly before "d" would be read as one escape. The UTF-16 strings are built with an
    // explicit length, since a zero byte would otherwise end them.
    const std::vector<Case> cases = {
        {"a\n\nb", CHARCODE_UTF8, CHARCODE_UTF8, {"a", "b"}, "empty lines are skipped"},
        {"a\r\nb\rc\xE2\x80\xA8" "d\xE2\x80\xA9" "e\n", CHARCODE_UTF8, CHARCODE_UTF8, {"a", "b", "c", "d", "e"},
         "CR LF, CR, LS and PS all end a line"},
        {"\x82\xA0\r\n", CHARCODE_CP932, CHARCODE_UTF8, {"\xE3\x81\x82"}, "decoded from Shift JIS"},
        {"x\ny", CHARCODE_UTF8, CHARCODE_UTF16LE, {std::string("x\0", 2), std::string("y\0", 2)}, "encoded as UTF-16"},
        {"", CHARCODE_UTF8, CHARCODE_UTF8, {}, "empty file"},
        {"a\xC3", CHARCODE_UTF8, CHARCODE_UTF8, {}, "undecodable file"},
        {"a\nb", CHARCODE_UTF8, CHARCODE_DEFAULT, {}, "code 0 is no output code"},
    };
    for (auto const& c : cases) {
        std::string path = write("lines.txt", c.content);
        auto lines = StringEncode::getlines(path.c_str(), c.inCode, c.outCode);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.why;
        std::size_t width = c.outCode == CHARCODE_UTF16LE ? 2 : 1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A returned line carries no length, so the expected size decides how much is read.
            // The terminator check that follows is what catches a line that is too long. For "x"
            // in UTF-16, bytes 0 and 1 are the text and bytes 2 and 3 must be zero.
            std::string got(lines[i].get(), c.expected[i].size());
            EXPECT_EQ(got, c.expected[i]) << c.why;
            for (std::size_t k = 0; k < width; ++k)
                EXPECT_EQ(lines[i].get()[c.expected[i].size() + k], 0) << c.why;
        }
    }
    // A missing file gives an empty list, just as an empty or undecodable file does.
    EXPECT_TRUE(StringEncode::getlines((mFolder + "/missing.txt").c_str(), CHARCODE_UTF8, CHARCODE_UTF8).empty());
}

TEST_F(StringEncodeFile, WritesEncodedTextWithoutTerminator)
{
    std::string path = mFolder + "/out.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    void* handle = f;
    StringEncode encoder = fromUTF8("ab");
    EXPECT_TRUE(encoder.writeFileString(handle, CHARCODE_UTF16LE, 1));
    // The refused code must return false and also write nothing. The six bytes read back below
    // belong to the first call alone.
    EXPECT_FALSE(encoder.writeFileString(handle, CHARCODE_DEFAULT, 0));
    // Closing flushes the buffered bytes, so the file is complete before it is read.
    std::fclose(f);
    void* none = nullptr;
    EXPECT_FALSE(encoder.writeFileString(none, CHARCODE_UTF8, 0));

    f = std::fopen(path.c_str(), "rb");
    // Larger than the six expected bytes, so a terminator written by mistake would be read as well
    // and break the comparison.
    unsigned char buffer[16];
    std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    EXPECT_EQ(Bytes(buffer, buffer + n), (Bytes{0xFF, 0xFE, 'a', 0, 'b', 0}));
}

} // namespace
