// UTF-8 and UTF-16LE conversions with an ASCII fast path; all input is checked.
#include "core/database/DbText.h"

#include <cstdint>
#include <cstring>

namespace dbtext {

namespace {

// Checks text, converts it between UTF-8 and UTF-16LE, and finds cut points that do not split a
// character. Work goes character by character, with shortcuts for eight ASCII bytes or four ASCII
// units at once. decodeOne holds the UTF-8 rules that isValidUTF8 and appendUTF16LE share, while
// the two UTF-16LE decoders test surrogates themselves. For text that comes in pieces,
// completeUTF8Prefix and decodeUTF16LEPiece leave an unfinished tail to the caller, who passes it
// again in front of the next bytes. No state is kept between calls.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The subtraction sets the top bit of a zero byte by borrowing. As the first test rules out bytes
// from 0x80 up, the second is non-zero exactly when some byte is zero. p needs 8 readable bytes
// but no alignment, thanks to memcpy.
bool asciiWord(const unsigned char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    // No high bit set and no zero byte.
    return (w & kHighBits) == 0 && ((w - 0x0101010101010101ull) & ~w & kHighBits) == 0;
}

// Length of the UTF-8 sequence at p (1 to 4) and its code point; 0 when malformed.
std::size_t decodeOne(const unsigned char* p, std::size_t left, std::uint32_t& cp)
{
    unsigned char c = p[0];
    if (c < 0x80) {
        cp = c;
        return c == 0 ? 0 : 1;
    }
    std::size_t n;
    std::uint32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Tested before the loop, so that a sequence cut by the end of the input is not read past it.
    if (left < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // min catches overlong forms: C0 80 gives 0, which is below 0x80. E2 82 AC passes, as cp goes
    // from 2 to 0x82 to 0x20AC, above 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

bool isValidUTF8(const char* data, std::size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < length) {
        if (length - i >= 8 && asciiWord(p + i)) {
            i += 8;
            continue;
        }
        std::uint32_t cp;
        std::size_t n = decodeOne(p + i, length - i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// utf8 must not point into out, since the resize may move its buffer. The string is first made
// large enough, filled through o, then cut to what was written.
void appendUTF16LE(std::string& out, const char* utf8, std::size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t base = out.size();
    out.resize(base + 2 * length);  // never more than 2 bytes out per byte in
    char* o = out.data() + base;
    std::size_t i = 0;
    while (i < length) {
        unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            *o++ = 0;
            ++i;
            continue;
        }
        std::uint32_t cp;
        std::size_t n = decodeOne(p + i, length - i, cp);
        if (n == 0) {  // callers pass valid text; replace rather than read on
            cp = 0xFFFD;
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, make D83D and the lower ten,
            // 0x200, make DE00.
            cp -= 0x10000;
            std::uint32_t hi = 0xD800 + (cp >> 10), lo = 0xDC00 + (cp & 0x3FF);
            *o++ = static_cast<char>(hi & 0xFF);
            *o++ = static_cast<char>(hi >> 8);
            *o++ = static_cast<char>(lo & 0xFF);
            *o++ = static_cast<char>(lo >> 8);
        } else {
            *o++ = static_cast<char>(cp & 0xFF);
            *o++ = static_cast<char>(cp >> 8);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

// out keeps its old content when the input is rejected, because the resize comes after the
// checking pass.
bool decodeUTF16LE(const unsigned char* data, std::size_t length, std::string& out)
{
    if (length % 2 != 0)
        return false;
    const std::size_t units = length / 2;
    auto unit = [data](std::size_t i) {
        return static_cast<std::uint32_t>(data[2 * i]) | (static_cast<std::uint32_t>(data[2 * i + 1]) << 8);
    };
    // First pass checks the text and measures it, so the result is allocated once and exactly.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unit(i);
        if (u == 0)
            return false;
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u >= 0xDC00 || i + 1 >= units)
                return false;
            std::uint32_t lo = unit(i + 1);
            if (lo < 0xDC00 || lo > 0xDFFF)
                return false;
            ++i;
            bytes += 4;
        } else {
            bytes += 3;
        }
    }
    out.resize(bytes);
    char* o = out.data();
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unit(i);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // The first pass has proved that the low half is there. D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            std::uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return true;
}

// On false, written and used stay 0 although bytes may already have gone to out. Without final, up
// to three bytes stay unused: given the unit 'A', the unit D83D and one more byte, used is 2 of 5.
bool decodeUTF16LEPiece(const unsigned char* data, std::size_t length, bool final, char* out, std::size_t& written,
                        std::size_t& used)
{
    written = used = 0;
    if (final && length % 2 != 0)
        return false;
    const std::size_t units = length / 2;
    auto unit = [data](std::size_t i) {
        return static_cast<std::uint32_t>(data[2 * i]) | (static_cast<std::uint32_t>(data[2 * i + 1]) << 8);
    };
    char* o = out;
    std::size_t i = 0;
    while (i < units) {
        if (units - i >= 4) {
            std::uint64_t w;
            std::memcpy(&w, data + 2 * i, 8);
            // Four units below 0x80 and none of them zero.
            if ((w & 0xFF80FF80FF80FF80ull) == 0 && ((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) == 0) {
                // On a little-endian host the first unit fills the low 16 bits of w, so the shifts
                // take the units in text order.
                o[0] = static_cast<char>(w);
                o[1] = static_cast<char>(w >> 16);
                o[2] = static_cast<char>(w >> 32);
                o[3] = static_cast<char>(w >> 48);
                o += 4;
                i += 4;
                continue;
            }
        }
        const std::uint32_t u = unit(i);
        if (u == 0)
            return false;
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u >= 0xDC00)
                return false;
            if (i + 1 >= units) {
                if (final)
                    return false;
                break;  // the low half comes with the next piece
            }
            const std::uint32_t lo = unit(i + 1);
            if (lo < 0xDC00 || lo > 0xDFFF)
                return false;
            const std::uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            ++i;
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
        ++i;
    }
    written = static_cast<std::size_t>(o - out);
    used = 2 * i;
    return true;
}

std::size_t completeUTF8Prefix(const char* data, std::size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    // Look back over at most three continuation bytes for the lead byte of the last sequence.
    std::size_t back = 0;
    while (back < 3 && back < length && (p[length - 1 - back] & 0xC0) == 0x80)
        ++back;
    // Covers empty input and input of nothing but continuation bytes. Keeping the latter lets the
    // validity check reject it instead of waiting for more.
    if (back == length)
        return length;
    const unsigned char lead = p[length - 1 - back];
    const std::size_t want = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    // For 'a' E2 82, back is 1 and want is 3, more than the two bytes present, so the result is 1.
    // With AC behind them the sequence is whole and the result is 4.
    return want > back + 1 ? length - 1 - back : length;
}

// Goes by lead bytes alone and does not check the rest. A four-byte sequence costs two units: 'a'
// and U+1F600 need 3, so with maxUnits 2 the result is 1 byte. A sequence longer than the
// remaining bytes is left out.
std::size_t prefixForUTF16Units(const char* utf8, std::size_t length, std::size_t maxUnits)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t i = 0, units = 0;
    while (i < length) {
        unsigned char c = p[i];
        std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        std::size_t w = n == 4 ? 2 : 1;
        if (units + w > maxUnits || n > length - i)
            break;
        units += w;
        i += n;
    }
    return i;
}

// The prefix is never longer than the text, so resize can only shorten it.
void cutToUTF16Units(std::string& text, std::size_t maxUnits)
{
    text.resize(prefixForUTF16Units(text.data(), text.size(), maxUnits));
}

}  // namespace dbtext
