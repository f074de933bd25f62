// StringEncode: decodes a text once from one encoding and hands it out in any other, from a buffer it owns.
// The decoded text is held as Unicode scalar values; code pages go through iconv.
#pragma once

#include "core/base/LanguageID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An encoding. Codes 1 to 6 and 9 to 16 are the multi-byte codes: their output ends in one zero byte.
enum CHARCODE : std::uint32_t {
    CHARCODE_DEFAULT = 0, // decoded as UTF-8; refused as an output code
    CHARCODE_UTF8 = 1,
    CHARCODE_CP874 = 2,   // Thai
    CHARCODE_CP932 = 3,   // Japanese, Shift JIS
    CHARCODE_CP936 = 4,   // Simplified Chinese
    CHARCODE_CP949 = 5,   // Korean
    CHARCODE_CP950 = 6,   // Traditional Chinese
    CHARCODE_UTF16LE = 7,
    CHARCODE_UTF16BE = 8,
    CHARCODE_CP1250 = 9,  // Central European
    CHARCODE_CP1251 = 10, // Cyrillic
    CHARCODE_CP1252 = 11, // Western European
    CHARCODE_CP1253 = 12, // Greek
    CHARCODE_CP1254 = 13, // Turkish
    CHARCODE_CP1255 = 14, // Hebrew
    CHARCODE_CP1256 = 15, // Arabic
    CHARCODE_CP1257 = 16, // Baltic
    CHARCODE_UTF32LE = 17,
    CHARCODE_UTF32BE = 18,
};

class StringEncode {
public:
    // Null bytes, or bytes not valid in code, leave the source absent: every conversion then returns null.
    StringEncode(void* bytes, unsigned int const& length, CHARCODE const& code);
    virtual ~StringEncode();

    StringEncode(StringEncode const&) = delete;
    StringEncode& operator=(StringEncode const&) = delete;

    // The text in code, terminated by a zero of the code's unit width; length is the byte length with the
    // mark and without the terminator. The pointer stays valid until the next conversion that is not
    // answered from the cache. Null with length 0 when the text is empty or cannot be represented;
    // null with length untouched for code 0 and codes above 18.
    char* getString(unsigned int& length, CHARCODE const& code, unsigned char const& withMark);
    char* getMultiByteString(unsigned int& length, CHARCODE const& code, unsigned char const& withMark);
    char* getStringUTF16(unsigned int& length, unsigned char const& littleEndian, unsigned char const& withMark);
    char* getStringUTF32(unsigned int& length, unsigned char const& littleEndian, unsigned char const& withMark);

    char* getStringUTF8(unsigned int& length, unsigned char const& withMark);
    char* getStringUTF8(unsigned char const& withMark);
    char* getStringShiftJIS(unsigned int& length);
    char* getStringShiftJIS();
    char* getStringUTF16LE(unsigned int& length, unsigned char const& withMark);
    char* getStringUTF16BE(unsigned int& length, unsigned char const& withMark);
    char* getStringUTF32LE(unsigned int& length, unsigned char const& withMark);
    char* getStringUTF32BE(unsigned int& length, unsigned char const& withMark);
    char* getStringUTF32LE(unsigned char const& withMark);

    // The decoded text; null when decoding failed.
    std::u32string const* getSrcString() const;

    // Writes the text as getString gives it (without terminator) to an open stdio handle.
    bool writeFileString(void* const& file, CHARCODE const& code, unsigned char const& withMark);

    static bool isUTF8_BOM(void* data, unsigned int const& length);
    static CHARCODE getANSICode(HUXLANGUAGEID language);
    // Every non-empty line of the file in outCode, zero-terminated, without mark. Empty on any failure
    // and for an output code of 0 or above 18.
    static std::vector<std::shared_ptr<char>> getlines(char const* path, CHARCODE const& inCode,
                                                       CHARCODE const& outCode);
    // The same of size bytes of text already read.
    static std::vector<std::shared_ptr<char>> getlines(void const* data, unsigned int const& size,
                                                       CHARCODE const& inCode, CHARCODE const& outCode);

    // Encodes text in code without mark or terminator; false when a character cannot be represented or
    // the code is not an output code.
    static bool encode(std::u32string const& text, CHARCODE code, std::string& out);
    // Decodes bytes in code; false when they are not valid in it.
    static bool decode(void const* bytes, std::size_t length, CHARCODE code, std::u32string& out);
    // UTF-8 text in UTF-16LE straight from its bytes, without a decoded copy, as getString gives it from UTF-8: bytes
    // receives its byte count (no mark, no terminator), and out, when not null, the bytes (it holds the count given
    // by a call with out null). False, with bytes 0, when the text is not strict UTF-8.
    static bool utf8ToUTF16LE(char const* utf8, std::size_t length, char* out, std::size_t& bytes);

private:
    char* convert(unsigned int& length, CHARCODE code, unsigned char withMark);

    std::unique_ptr<std::u32string> mSource;
    unsigned int mCapacity = 0;
    char* mBuffer = nullptr;
    CHARCODE mCachedCode = CHARCODE_DEFAULT;
    unsigned int mCachedLength = 0;
    unsigned char mCachedMark = 0;
};
