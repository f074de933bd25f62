// StringEncode: strict UTF-8/16/32 codecs of our own, iconv for the Windows code pages.
#include "core/text/StringEncode.h"

#include "core/base/MemoryManager.h"
#include "core/files/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iconv.h>
#include <limits>

namespace {

// The multi-byte codes form two ranges, 1 to 6 and 9 to 16, because UTF-16 holds 7 and 8. UTF-8
// counts as one of them, so getString sends it down the same path as the code pages.
bool isMultiByteCode(CHARCODE code)
{
    return (code >= CHARCODE_UTF8 && code <= CHARCODE_CP950) || (code >= CHARCODE_CP1250 && code <= CHARCODE_CP1257);
}

// Relies on the enum running without gaps from 1 to 18. CHARCODE_DEFAULT is 0 and falls outside,
// so it is accepted for input but not for output.
bool isOutputCode(CHARCODE code)
{
    return code >= CHARCODE_UTF8 && code <= CHARCODE_UTF32BE;
}

unsigned terminatorWidth(CHARCODE code)
{
    if (code == CHARCODE_UTF16LE || code == CHARCODE_UTF16BE)
        return 2;
    if (code == CHARCODE_UTF32LE || code == CHARCODE_UTF32BE)
        return 4;
    // UTF-8 and the code pages end in a single zero byte.
    return 1;
}

// The iconv name of a code page; null for the Unicode codes.
char const* codePageName(CHARCODE code)
{
    switch (code) {
    case CHARCODE_CP874: return "CP874";
    case CHARCODE_CP932: return "CP932";
    case CHARCODE_CP936: return "CP936";
    case CHARCODE_CP949: return "CP949";
    case CHARCODE_CP950: return "CP950";
    case CHARCODE_CP1250: return "CP1250";
    case CHARCODE_CP1251: return "CP1251";
    case CHARCODE_CP1252: return "CP1252";
    case CHARCODE_CP1253: return "CP1253";
    case CHARCODE_CP1254: return "CP1254";
    case CHARCODE_CP1255: return "CP1255";
    case CHARCODE_CP1256: return "CP1256";
    case CHARCODE_CP1257: return "CP1257";
    // Also reached by CHARCODE_DEFAULT and by values outside the enum. decode and encodeRange take
    // the null as the sign that iconv has nothing to do for the code and fail.
    default: return nullptr;
    }
}

// True for a code point up to U+10FFFF that is not a surrogate. Only the UTF-32 decoder needs the
// test, since the UTF-8 and UTF-16 decoders cannot produce anything else from the ranges they
// accept.
bool isScalar(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decoded characters reach the text a chunk at a time, into room reserved once: room made by resize() would be
// zeroed only to be written over, and a push_back per character is a call wherever the compiler leaves it out of
// line, as it does in a large unity unit, while a text's save and open run every character through here.
class DecodedText {
public:
    // most is an upper bound on the characters to come, not the exact number, so that no append
    // has to grow the string.
    DecodedText(std::u32string& out, std::size_t most) : mOut(out) { mOut.reserve(most); }
    void put(char32_t c)
    {
        // A full chunk is emptied only when the next character arrives, so up to kChunk characters
        // are still waiting after the last put.
        if (mUsed == kChunk)
            flush();
        mChunk[mUsed++] = c;
    }
    // Every decoder must call this once after its loop. There is no destructor to do it, and
    // without the call the tail of the text would be missing from out.
    void flush()
    {
        mOut.append(mChunk, mUsed);
        mUsed = 0;
    }

private:
    static constexpr std::size_t kChunk = 256;
    std::u32string& mOut;
    char32_t mChunk[kChunk];
    // Characters waiting in mChunk, from 0 to kChunk; the entries past it are uninitialized.
    std::size_t mUsed = 0;
};

// Reads the character of strict UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF) that starts at p[i],
// which is not ASCII, and moves i past it; false when the bytes there are not one.
bool nextMultiByteUTF8(unsigned char const* p, std::size_t n, std::size_t& i, char32_t& c)
{
    unsigned char b = p[i];
    int extra;
    // Only the second byte ever has a narrower range than 80 to BF. Narrowing it after E0, ED, F0
    // and F4 is enough to keep out overlongs, surrogates and values past U+10FFFF, so the finished
    // character needs no check.
    unsigned char lo = 0x80, hi = 0xBF; // bounds of the second byte
    // C0 and C1 are left out because they could only begin an overlong form of an ASCII character.
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        c = b & 0x0F;
        // E0 A0 80 is U+0800, the first character that needs three bytes, and ED 9F BF is U+D7FF,
        // the last one before the surrogates.
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        c = b & 0x07;
        // F0 90 80 80 is U+10000, the first character that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one there is.
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return false;
    }
    // The character takes extra + 1 bytes, so the bytes left must outnumber extra. The subtraction
    // cannot wrap because callers pass i below n, and this must come before the loop reads ahead.
    if (n - i <= static_cast<std::size_t>(extra))
        return false;
    for (int k = 1; k <= extra; ++k) {
        unsigned char t = p[i + k];
        if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
            return false;
        // Each continuation byte adds six bits. For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC,
        // the euro sign.
        c = (c << 6) | (t & 0x3F);
    }
    // i moves only on success; after a failure it still points at the lead byte, while c may hold
    // a partial value.
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

bool decodeUTF8(unsigned char const* p, std::size_t n, std::u32string& out)
{
    // A character takes at least one byte, so n bytes give at most n characters.
    DecodedText text(out, n);
    std::size_t i = 0;
    while (i < n) {
        // The byte itself is the character when it is ASCII; otherwise nextMultiByteUTF8
        // overwrites c.
        char32_t c = p[i];
        if (c < 0x80)
            ++i;
        else if (!nextMultiByteUTF8(p, n, i, c))
            return false;
        text.put(c);
    }
    text.flush();
    return true;
}

// Strict UTF-16: a high surrogate must be followed at once by a low one, and a low surrogate on
// its own is an error. An odd byte count is refused first, so that unit can read two bytes at any
// even offset below n.
bool decodeUTF16(unsigned char const* p, std::size_t n, bool little, std::u32string& out)
{
    if (n % 2 != 0)
        return false;
    DecodedText text(out, n / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        return little ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1]);
    };
    for (std::size_t i = 0; i < n; i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= n)
                return false;
            char32_t v = unit(i + 2);
            if (v < 0xDC00 || v > 0xDFFF)
                return false;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            text.put(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            // Skips the low surrogate; the loop's own step skips the high one.
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        } else {
            text.put(u);
        }
    }
    text.flush();
    return true;
}

bool decodeUTF32(unsigned char const* p, std::size_t n, bool little, std::u32string& out)
{
    if (n % 4 != 0)
        return false;
    DecodedText text(out, n / 4);
    for (std::size_t i = 0; i < n; i += 4) {
        // The bytes are widened before shifting, since a byte of 0x80 or more shifted left by 24
        // would not fit in an int.
        char32_t c = little ? (char32_t(p[i]) | char32_t(p[i + 1]) << 8 | char32_t(p[i + 2]) << 16 | char32_t(p[i + 3]) << 24)
                            : (char32_t(p[i]) << 24 | char32_t(p[i + 1]) << 16 | char32_t(p[i + 2]) << 8 | char32_t(p[i + 3]));
        if (!isScalar(c))
            return false;
        text.put(c);
    }
    text.flush();
    return true;
}

// Owns one iconv conversion descriptor and closes it on destruction. Callers must check ok()
// before run(), because opening fails when iconv does not know the pair of names.
class Iconv {
public:
    Iconv(char const* to, char const* from) : mHandle(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(mHandle);
    }
    // A copy would close the same descriptor a second time.
    Iconv(Iconv const&) = delete;
    Iconv& operator=(Iconv const&) = delete;
    // iconv_open reports failure with the value -1, not with null.
    bool ok() const { return mHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; false on an invalid or unrepresentable sequence.
    bool run(char const* in, std::size_t n, std::string& out)
    {
        out.clear();
        // iconv takes a pointer to non-const input, though it only reads the bytes; it advances
        // src and left past what it has converted.
        char* src = const_cast<char*>(in);
        std::size_t left = n;
        char chunk[4096];
        while (left > 0) {
            char* dst = chunk;
            std::size_t room = sizeof chunk;
            std::size_t r = iconv(mHandle, &src, &left, &dst, &room);
            // Appended before the result is checked, because a call that stops with E2BIG has
            // still filled the chunk and its output belongs to the text.
            out.append(chunk, sizeof chunk - room);
            // E2BIG only means that the chunk is full, so the loop goes on from where src now
            // stands. Other errors, including a sequence cut off at the end of the input, make the
            // conversion fail.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        char* dst = chunk;
        std::size_t room = sizeof chunk;
        // With null input iconv writes out whatever its conversion state still requires and
        // returns to the initial state. Without this call the end of the text could be lost in
        // encodings that keep state.
        if (iconv(mHandle, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1))
            return false;
        out.append(chunk, sizeof chunk - room);
        return true;
    }

private:
    iconv_t mHandle;
};

// Bytes of a character in UTF-8 and in UTF-16.
std::size_t utf8Width(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Counts bytes, not 16-bit units: a surrogate pair takes 4.
std::size_t utf16Width(char32_t c)
{
    return c >= 0x10000 ? 4 : 2;
}

// Writes one 16-bit unit and moves w past it. u must already be a unit, so callers split
// characters from U+10000 up into surrogates first.
void putUTF16(char*& w, char32_t u, bool little)
{
    if (little) {
        *w++ = static_cast<char>(u & 0xFF);
        *w++ = static_cast<char>(u >> 8);
    } else {
        *w++ = static_cast<char>(u >> 8);
        *w++ = static_cast<char>(u & 0xFF);
    }
}

void putUTF32(char*& w, char32_t c, bool little)
{
    for (int k = 0; k < 4; ++k) {
        // For k = 1 the shift is 8 in little endian and 16 in big endian, which picks the second
        // byte from the low end or from the high end.
        int shift = little ? 8 * k : 8 * (3 - k);
        *w++ = static_cast<char>((c >> shift) & 0xFF);
    }
}

// A run of characters in a Unicode code: its byte count, and its bytes written from w (which holds that count),
// giving the end of what was written. The encoders write where the bytes are to stay, so nothing is zeroed or
// copied on the way.
bool isUnicodeCode(CHARCODE code)
{
    return code == CHARCODE_UTF8 || (code >= CHARCODE_UTF16LE && code <= CHARCODE_UTF16BE)
        || (code >= CHARCODE_UTF32LE && code <= CHARCODE_UTF32BE);
}

// Must agree byte for byte with putUnicode, since convert and getlines size their buffers by it.
// The caller checks isUnicodeCode first, as any code not named here is counted as UTF-32.
std::size_t unicodeBytes(char32_t const* first, char32_t const* last, CHARCODE code)
{
    std::size_t bytes = 0;
    if (code == CHARCODE_UTF8) {
        for (char32_t const* c = first; c != last; ++c)
            bytes += utf8Width(*c);
    } else if (code == CHARCODE_UTF16LE || code == CHARCODE_UTF16BE) {
        for (char32_t const* c = first; c != last; ++c)
            bytes += utf16Width(*c);
    } else {
        bytes = static_cast<std::size_t>(last - first) * 4;
    }
    return bytes;
}

// Writes no mark and no terminator and does no bounds checking. The returned end lets encodeRange
// learn the size of each chunk without counting it again.
char* putUnicode(char32_t const* first, char32_t const* last, CHARCODE code, char* w)
{
    if (code == CHARCODE_UTF8) {
        for (char32_t const* at = first; at != last; ++at) {
            char32_t c = *at;
            if (c < 0x80) {
                *w++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *w++ = static_cast<char>(0xC0 | (c >> 6));
                *w++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *w++ = static_cast<char>(0xE0 | (c >> 12));
                *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *w++ = static_cast<char>(0xF0 | (c >> 18));
                *w++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    } else if (code == CHARCODE_UTF16LE || code == CHARCODE_UTF16BE) {
        const bool little = code == CHARCODE_UTF16LE;
        for (char32_t const* at = first; at != last; ++at) {
            char32_t c = *at;
            if (c >= 0x10000) {
                // For U+1F600 the offset is 0xF600: its upper bits, 0x3D, give D83D and its lower
                // ten bits, 0x200, give DE00.
                putUTF16(w, 0xD800 + ((c - 0x10000) >> 10), little);
                putUTF16(w, 0xDC00 + ((c - 0x10000) & 0x3FF), little);
            } else {
                putUTF16(w, c, little);
            }
        }
    } else {
        const bool little = code == CHARCODE_UTF32LE;
        for (char32_t const* at = first; at != last; ++at)
            putUTF32(w, *at, little);
    }
    return w;
}

// The run in code into out, a chunk at a time through a buffer on the stack (no room zeroed in out first);
// false when a character cannot be represented or the code is not an output code.
bool encodeRange(char32_t const* first, char32_t const* last, CHARCODE code, std::string& out)
{
    out.clear();
    if (isUnicodeCode(code)) {
        constexpr std::size_t kChunk = 256;
        out.reserve(unicodeBytes(first, last, code));
        // No character takes more than 4 bytes in any of the Unicode codes, so a chunk of kChunk
        // characters always fits.
        char bytes[kChunk * 4];
        for (char32_t const* at = first; at != last;) {
            char32_t const* end = static_cast<std::size_t>(last - at) > kChunk ? at + kChunk : last;
            out.append(bytes, static_cast<std::size_t>(putUnicode(at, end, code, bytes) - bytes));
            at = end;
        }
        return true;
    }
    char const* name = codePageName(code);
    if (name == nullptr)
        return false;
    // The byte order is named in full so that iconv expects no mark and reads the bytes exactly as
    // the UTF-32LE encoder writes them.
    Iconv cv(name, "UTF-32LE");
    if (!cv.ok())
        return false;
    std::string wide;
    // This inner call takes the Unicode branch above and returns true, so the recursion is one
    // level deep and its result needs no check.
    encodeRange(first, last, CHARCODE_UTF32LE, wide);
    return cv.run(wide.data(), wide.size(), out);
}

// UTF-8 straight to UTF-16LE, as the two codecs above give it through a decoded text; Write false only counts.
template <bool Write>
bool transcodeUTF8ToUTF16LE(unsigned char const* p, std::size_t n, char* out, std::size_t& bytes)
{
    // Counted apart from out, so both instantiations give the same number, and bytes is set only
    // once the whole text has proved valid.
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < n) {
        char32_t c = p[i];
        if (c < 0x80)
            ++i;
        else if (!nextMultiByteUTF8(p, n, i, c))
            return false;
        // The counting instantiation contains no writes at all, which is why it may be given a
        // null out.
        if constexpr (Write) {
            if (c >= 0x10000) {
                putUTF16(out, 0xD800 + ((c - 0x10000) >> 10), true);
                putUTF16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), true);
            } else {
                putUTF16(out, c, true);
            }
        }
        count += utf16Width(c);
    }
    bytes = count;
    return true;
}

} // namespace

// Each Unicode code has its own strict decoder. A code page goes through iconv to UTF-32LE and
// then through the same UTF-32 decoder, so whatever reaches out consists of scalar values.
bool StringEncode::decode(void const* bytes, std::size_t length, CHARCODE code, std::u32string& out)
{
    out.clear();
    auto const* p = static_cast<unsigned char const*>(bytes);
    bool decoded = false;
    switch (code) {
    case CHARCODE_DEFAULT:
    case CHARCODE_UTF8: decoded = decodeUTF8(p, length, out); break;
    case CHARCODE_UTF16LE: decoded = decodeUTF16(p, length, true, out); break;
    case CHARCODE_UTF16BE: decoded = decodeUTF16(p, length, false, out); break;
    case CHARCODE_UTF32LE: decoded = decodeUTF32(p, length, true, out); break;
    case CHARCODE_UTF32BE: decoded = decodeUTF32(p, length, false, out); break;
    default: {
        char const* name = codePageName(code);
        if (name == nullptr)
            return false;
        Iconv cv("UTF-32LE", name);
        std::string wide;
        // The order matters: run must not see a descriptor that failed to open, and wide is
        // complete only after run has succeeded.
        decoded = cv.ok() && cv.run(reinterpret_cast<char const*>(p), length, wide)
            && decodeUTF32(reinterpret_cast<unsigned char const*>(wide.data()), wide.size(), true, out);
        break;
    }
    }
    // Nothing of a text that did not decode is handed on, not even the room made for it.
    if (!decoded)
        out.clear();
    return decoded;
}

bool StringEncode::encode(std::u32string const& text, CHARCODE code, std::string& out)
{
    return encodeRange(text.data(), text.data() + text.size(), code, out);
}

// Meant to be called twice with the same text: first with a null out to learn the size, then with
// a buffer of at least that size. If the writing call fails, out may already hold the start of the
// text.
bool StringEncode::utf8ToUTF16LE(char const* utf8, std::size_t length, char* out, std::size_t& bytes)
{
    bytes = 0;
    // Null text is accepted only as an empty text.
    if (utf8 == nullptr)
        return length == 0;
    auto const* p = reinterpret_cast<unsigned char const*>(utf8);
    return out == nullptr ? transcodeUTF8ToUTF16LE<false>(p, length, nullptr, bytes)
                          : transcodeUTF8ToUTF16LE<true>(p, length, out, bytes);
}

// mSource is set only when the whole text decodes. A valid but empty text leaves an empty string
// there, so getSrcString can tell it from a failure, while the conversions return null for both.
StringEncode::StringEncode(void* bytes, unsigned int const& length, CHARCODE const& code)
{
    if (bytes == nullptr)
        return;
    auto text = std::make_unique<std::u32string>();
    if (decode(bytes, length, code, *text))
        mSource = std::move(text);
}

StringEncode::~StringEncode()
{
    MemoryManager::free(mBuffer);
}

// The getters all end here. The object keeps one buffer and remembers the single form last written
// to it, so repeating a request costs nothing, while alternating between two codes encodes the
// text again each time.
char* StringEncode::convert(unsigned int& length, CHARCODE code, unsigned char withMark)
{
    // Reduced to 0 or 1 so that any non-zero withMark matches the same cached form.
    unsigned char mark = withMark != 0 ? 1 : 0;
    // Before the first conversion the cached code is CHARCODE_DEFAULT, which no getter passes on,
    // so the empty initial cache never matches.
    if (mCachedCode == code && mCachedMark == mark) {
        length = mCachedLength;
        return mBuffer;
    }
    if (!mSource || mSource->empty()) {
        length = 0;
        return nullptr;
    }
    // A Unicode form is written straight into the buffer; a code page's comes from iconv.
    char32_t const* const first = mSource->data();
    char32_t const* const last = first + mSource->size();
    const bool direct = isUnicodeCode(code);
    std::string encoded;
    if (!direct && (!encode(*mSource, code, encoded) || encoded.empty())) {
        length = 0;
        return nullptr;
    }
    const std::size_t bodySize = direct ? unicodeBytes(first, last, code) : encoded.size();

    static constexpr unsigned char markUTF8[] = {0xEF, 0xBB, 0xBF};
    static constexpr unsigned char markUTF16LE[] = {0xFF, 0xFE};
    static constexpr unsigned char markUTF16BE[] = {0xFE, 0xFF};
    static constexpr unsigned char markUTF32LE[] = {0xFF, 0xFE, 0x00, 0x00};
    static constexpr unsigned char markUTF32BE[] = {0x00, 0x00, 0xFE, 0xFF};
    unsigned char const* markBytes = nullptr;
    std::size_t markSize = 0;
    if (mark) {
        switch (code) {
        case CHARCODE_UTF8: markBytes = markUTF8; markSize = 3; break;
        case CHARCODE_UTF16LE: markBytes = markUTF16LE; markSize = 2; break;
        case CHARCODE_UTF16BE: markBytes = markUTF16BE; markSize = 2; break;
        case CHARCODE_UTF32LE: markBytes = markUTF32LE; markSize = 4; break;
        case CHARCODE_UTF32BE: markBytes = markUTF32BE; markSize = 4; break;
        default: break; // the code pages never carry a mark
        }
    }

    std::size_t outLength = markSize + bodySize;
    // Room for the terminator is counted here but not in the reported length. One character of the
    // basic plane in UTF-16LE with a mark gives outLength 2 + 2 = 4 and needed 6.
    std::size_t needed = outLength + terminatorWidth(code);
    // Lengths and capacity are kept as unsigned int, so this must come before the casts below.
    if (needed > std::numeric_limits<unsigned int>::max()) {
        length = 0;
        return nullptr;
    }
    // The buffer only grows; a shorter form reuses the room of a longer one.
    if (mCapacity < needed) {
        void* grown = MemoryManager::realloc(mBuffer, needed);
        // mBuffer is replaced only after success, so the old buffer is still owned and is freed by
        // the destructor.
        if (grown == nullptr) {
            length = 0;
            return nullptr;
        }
        mBuffer = static_cast<char*>(grown);
        mCapacity = static_cast<unsigned int>(needed);
    }
    if (markSize != 0)
        std::memcpy(mBuffer, markBytes, markSize);
    if (direct)
        putUnicode(first, last, code, mBuffer + markSize);
    else
        std::memcpy(mBuffer + markSize, encoded.data(), encoded.size());
    std::memset(mBuffer + outLength, 0, terminatorWidth(code));

    // Recorded only once the buffer is complete. The failures above return before the buffer's
    // contents change, so the earlier cached form still describes them.
    mCachedCode = code;
    mCachedLength = static_cast<unsigned int>(outLength);
    mCachedMark = mark;
    length = mCachedLength;
    return mBuffer;
}

// Sorts the code into its family and leaves the work to that family's getter, which passes it on
// to convert.
char* StringEncode::getString(unsigned int& length, CHARCODE const& code, unsigned char const& withMark)
{
    if (isMultiByteCode(code))
        return getMultiByteString(length, code, withMark);
    if (code == CHARCODE_UTF16LE || code == CHARCODE_UTF16BE)
        return getStringUTF16(length, code == CHARCODE_UTF16LE, withMark);
    if (code == CHARCODE_UTF32LE || code == CHARCODE_UTF32BE)
        return getStringUTF32(length, code == CHARCODE_UTF32LE, withMark);
    return nullptr;
}

char* StringEncode::getMultiByteString(unsigned int& length, CHARCODE const& code, unsigned char const& withMark)
{
    // Repeated here because this getter can also be called directly; it keeps CHARCODE_DEFAULT,
    // UTF-16 and UTF-32 codes out of convert.
    if (!isMultiByteCode(code))
        return nullptr;
    return convert(length, code, withMark);
}

char* StringEncode::getStringUTF16(unsigned int& length, unsigned char const& littleEndian, unsigned char const& withMark)
{
    // Any non-zero littleEndian selects little endian.
    return convert(length, littleEndian ? CHARCODE_UTF16LE : CHARCODE_UTF16BE, withMark);
}

char* StringEncode::getStringUTF32(unsigned int& length, unsigned char const& littleEndian, unsigned char const& withMark)
{
    return convert(length, littleEndian ? CHARCODE_UTF32LE : CHARCODE_UTF32BE, withMark);
}

char* StringEncode::getStringUTF8(unsigned int& length, unsigned char const& withMark)
{
    return getMultiByteString(length, CHARCODE_UTF8, withMark);
}

// Drops the length, so the caller has to find the end by the terminator; a U+0000 inside the text
// would end it early.
char* StringEncode::getStringUTF8(unsigned char const& withMark)
{
    unsigned int length = 0;
    return getStringUTF8(length, withMark);
}

char* StringEncode::getStringShiftJIS(unsigned int& length)
{
    // The mark is passed as 0 because a code page has none.
    return getMultiByteString(length, CHARCODE_CP932, 0);
}

char* StringEncode::getStringShiftJIS()
{
    unsigned int length = 0;
    return getStringShiftJIS(length);
}

char* StringEncode::getStringUTF16LE(unsigned int& length, unsigned char const& withMark)
{
    return getStringUTF16(length, 1, withMark);
}

char* StringEncode::getStringUTF16BE(unsigned int& length, unsigned char const& withMark)
{
    return getStringUTF16(length, 0, withMark);
}

char* StringEncode::getStringUTF32LE(unsigned int& length, unsigned char const& withMark)
{
    return getStringUTF32(length, 1, withMark);
}

char* StringEncode::getStringUTF32BE(unsigned int& length, unsigned char const& withMark)
{
    return getStringUTF32(length, 0, withMark);
}

char* StringEncode::getStringUTF32LE(unsigned char const& withMark)
{
    unsigned int length = 0;
    return getStringUTF32LE(length, withMark);
}

// The string still belongs to this object and must not be used after it is gone.
std::u32string const* StringEncode::getSrcString() const
{
    return mSource.get();
}

// False also for an empty text, for which nothing is written, and for a short write. The handle
// stays open and remains the caller's.
bool StringEncode::writeFileString(void* const& file, CHARCODE const& code, unsigned char const& withMark)
{
    if (file == nullptr)
        return false;
    // Starts at 0 because getString leaves it alone for a code it does not support.
    unsigned int length = 0;
    char* text = getString(length, code, withMark);
    if (text == nullptr || length == 0)
        return false;
    return std::fwrite(text, 1, length, static_cast<std::FILE*>(file)) == length;
}

// True only when at least one more byte follows the three bytes of the mark.
bool StringEncode::isUTF8_BOM(void* data, unsigned int const& length)
{
    if (data == nullptr || length <= 3)
        return false;
    auto const* p = static_cast<unsigned char const*>(data);
    return p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// Languages not listed get the Western European page.
CHARCODE StringEncode::getANSICode(HUXLANGUAGEID language)
{
    switch (language) {
    case HUXLANGUAGEID_JAPANESE: return CHARCODE_CP932;
    case HUXLANGUAGEID_CHINESE_SIMPLIFIED: return CHARCODE_CP936;
    case HUXLANGUAGEID_POLISH: return CHARCODE_CP1250;
    case HUXLANGUAGEID_RUSSIAN: return CHARCODE_CP1251;
    default: return CHARCODE_CP1252;
    }
}

// Reads the whole file into a temporary buffer and hands it to the overload for bytes in memory.
// The output code is checked first, so a bad one costs no file access.
std::vector<std::shared_ptr<char>> StringEncode::getlines(char const* path, CHARCODE const& inCode,
                                                          CHARCODE const& outCode)
{
    std::vector<std::shared_ptr<char>> lines;
    if (path == nullptr || !isOutputCode(outCode))
        return lines;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The other overload takes the size as unsigned int, so a larger file is refused rather than
    // cut short.
    if (ec || size == 0 || size > std::numeric_limits<unsigned int>::max())
        return lines;

    void* data = MemoryManager::malloc(size);
    if (data == nullptr)
        return lines;
    std::FILE* file = RegularFile::fopenForReading(path);
    if (file == nullptr) {
        MemoryManager::free(data);
        return lines;
    }
    std::size_t got = std::fread(data, 1, size, file);
    std::fclose(file);
    // A short read, for instance when the file has shrunk since its size was taken, fails as a
    // whole instead of giving some of the lines.
    if (got != size) {
        MemoryManager::free(data);
        return lines;
    }
    lines = getlines(data, static_cast<unsigned int>(size), inCode, outCode);
    // The lines hold their own copies, so the file's bytes can go now.
    MemoryManager::free(data);
    return lines;
}

// Decodes everything once, then cuts the characters into lines and encodes each on its own.
// Cutting after decoding keeps a byte that merely looks like a line break inside a wider character
// from splitting it.
std::vector<std::shared_ptr<char>> StringEncode::getlines(void const* data, unsigned int const& size,
                                                          CHARCODE const& inCode, CHARCODE const& outCode)
{
    std::vector<std::shared_ptr<char>> lines;
    if (data == nullptr || size == 0 || !isOutputCode(outCode))
        return lines;
    // The cast only satisfies the constructor's parameter type; the bytes are just read.
    StringEncode source(const_cast<void*>(data), size, inCode);
    std::u32string const* text = source.getSrcString();
    if (text == nullptr)
        return lines;

    unsigned width = terminatorWidth(outCode);
    std::string encoded;
    std::size_t start = 0;
    std::size_t const n = text->size();
    // For the text a CR LF LF b, the first pass takes a and moves start to 3, the second finds an
    // empty line and moves to 4, and the third takes b, giving two lines.
    while (start < n) {
        std::size_t end = start;
        while (end < n) {
            char32_t c = (*text)[end];
            if (c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029)
                break;
            ++end;
        }
        std::size_t next = end;
        // CR LF counts as one break, while CR, LF, U+2028 and U+2029 on their own count as one
        // each. At the end of the text there is no break to skip.
        if (next < n)
            next += ((*text)[end] == U'\r' && end + 1 < n && (*text)[end + 1] == U'\n') ? 2 : 1;

        if (end > start) {
            // A Unicode line is written straight into its buffer; a code page's comes from iconv.
            char32_t const* const first = text->data() + start;
            char32_t const* const last = text->data() + end;
            const bool direct = isUnicodeCode(outCode);
            // A line the code page cannot represent ends up with 0 bytes and is left out; the
            // lines after it are still handled.
            if (!direct && !encodeRange(first, last, outCode, encoded))
                encoded.clear();
            const std::size_t bytes = direct ? unicodeBytes(first, last, outCode) : encoded.size();
            if (bytes != 0) {
                auto* buffer = static_cast<char*>(MemoryManager::malloc(bytes + width));
                // Running out of memory gives no lines rather than some; clearing the vector
                // releases the buffers collected so far.
                if (buffer == nullptr) {
                    lines.clear();
                    return lines;
                }
                if (direct)
                    putUnicode(first, last, outCode, buffer);
                else
                    std::memcpy(buffer, encoded.data(), bytes);
                std::memset(buffer + bytes, 0, width);
                // The buffer came from MemoryManager, so the shared pointer must give it back
                // there instead of using delete.
                lines.emplace_back(buffer, MemoryManager::free);
            }
        }
        start = next;
    }
    return lines;
}
