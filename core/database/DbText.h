// Fast UTF-8 and UTF-16LE helpers of the database files and imports: validation, transcoding with
// checks, and cutting a text to a number of UTF-16 units without splitting a character.
#pragma once

#include <cstddef>
#include <string>

namespace dbtext {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF)
// and hold no zero byte (a zero would end a cell string early).
bool isValidUTF8(const char* data, std::size_t length);

// Appends the UTF-16LE form of valid UTF-8 text.
void appendUTF16LE(std::string& out, const char* utf8, std::size_t length);

// Decodes UTF-16LE into UTF-8. False for an odd length, an unpaired surrogate or a zero unit.
bool decodeUTF16LE(const unsigned char* data, std::size_t length, std::string& out);

// Decodes UTF-16LE into UTF-8 piece by piece, with the checks of decodeUTF16LE. out has room for
// 3 bytes per 2 input bytes. Without final, a last odd byte or a last unit that may be the first
// half of a pair is left for the next piece. Sets written (bytes out) and used (bytes in); false
// when the input is not UTF-16LE text.
bool decodeUTF16LEPiece(const unsigned char* data, std::size_t length, bool final, char* out, std::size_t& written,
                        std::size_t& used);

// Length of the input that can be checked as UTF-8 now: all of it, less a last sequence that the
// next piece may complete.
std::size_t completeUTF8Prefix(const char* data, std::size_t length);

// Number of bytes of the longest prefix of the UTF-8 text that takes at most maxUnits UTF-16
// units; never ends inside a character.
std::size_t prefixForUTF16Units(const char* utf8, std::size_t length, std::size_t maxUnits);

// Cuts a UTF-8 text to at most maxUnits UTF-16 units without splitting a character.
void cutToUTF16Units(std::string& text, std::size_t maxUnits);

}  // namespace dbtext
