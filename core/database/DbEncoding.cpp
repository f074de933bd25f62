// Import decoding: UTF-8 is checked in place; legacy code pages go through the text encoder.
#include "core/database/DbEncoding.h"

#include "core/database/DbText.h"

#include <algorithm>
#include <cstring>


namespace dbencoding {

namespace {

constexpr CHARCODE kUTF8 = CHARCODE_UTF8;

bool hasMark(const char* text, std::size_t size)
{
    return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
}

void stripMark(std::string& text)
{
    if (hasMark(text.data(), text.size()))
        text.erase(0, 3);
}

bool decodeCodePage(const char* bytes, std::size_t size, CHARCODE code, std::string& out)
{
    StringEncode enc(const_cast<char*>(bytes), static_cast<unsigned int>(size), code);
    unsigned int length = 0;
    const char* utf8 = enc.getStringUTF8(length, 0);
    if (utf8 == nullptr || length == 0)
        return false;
    out.assign(utf8, length);
    return true;
}

// The same conversion in pieces that end behind a line break: no code page of an interface language uses
// the line-break byte inside a character, so no character is cut.
TUKSTATUS decodeCodePageInPieces(const char* bytes, std::size_t size, CHARCODE code, std::string& out,
                                 const dbfile::ReadProgress& progress)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string piece;
    std::size_t at = 0;
    while (at < size) {
        std::size_t end = std::min(size, at + kPiece);
        if (end < size) {
            const void* lineEnd = std::memchr(bytes + end - 1, '\n', size - (end - 1));
            end = lineEnd == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lineEnd) - bytes) + 1;
        }
        if (!decodeCodePage(bytes + at, end - at, code, piece))
            return TUK_ERR_MEMORY;
        out += piece;
        at = end;
        if (!progress(at, size))
            return TUK_ERR_READ;
    }
    return out.empty() ? TUK_ERR_MEMORY : TUK_OK;
}

}  // namespace

Unread unreadEncoding(const char* data, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (length >= 4 && ((p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) ||
                        (p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF)))
        return Unread::UTF32;
    if (length >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return Unread::UTF16;
    // Without a mark: most characters of a Latin text have zero bytes in the same places of every unit.
    // A stray zero in a text file is no such pattern.
    const std::size_t n = std::min<std::size_t>(length, 4096);
    std::size_t quads = 0, quadsLE = 0, quadsBE = 0;
    for (std::size_t i = 0; i + 4 <= n; i += 4, ++quads) {
        quadsLE += p[i] != 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 0 ? 1 : 0;
        quadsBE += p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] != 0 ? 1 : 0;
    }
    if (quads > 0 && 2 * std::max(quadsLE, quadsBE) >= quads)
        return Unread::UTF32;
    std::size_t pairs = 0, pairsLE = 0, pairsBE = 0;
    for (std::size_t i = 0; i + 2 <= n; i += 2, ++pairs) {
        pairsLE += p[i] != 0 && p[i + 1] == 0 ? 1 : 0;
        pairsBE += p[i] == 0 && p[i + 1] != 0 ? 1 : 0;
    }
    if (pairs > 0 && 2 * std::max(pairsLE, pairsBE) >= pairs)
        return Unread::UTF16;
    return Unread::None;
}

TUKSTATUS decode(const char* bytes, std::size_t size, CHARCODE* code, HUXLANGUAGEID language, Decoded& out,
                 const dbfile::ReadProgress& progress)
{
    const CHARCODE asked = code != nullptr ? *code : CHARCODE_DEFAULT;
    bool utf8 = false;
    if (asked == CHARCODE_DEFAULT || asked == kUTF8) {
        const std::size_t skip = hasMark(bytes, size) ? 3 : 0;
        utf8 = dbtext::isValidUTF8(bytes + skip, size - skip);
        if (!utf8 && asked == kUTF8)
            return TUK_ERR_MEMORY;
    }
    if (utf8) {
        out.inPlace = true;
        out.markLength = hasMark(bytes, size) ? 3 : 0;
        out.converted.clear();
        if (code != nullptr && asked == CHARCODE_DEFAULT)
            *code = kUTF8;
        if (progress && !progress(size, size))
            return TUK_ERR_READ;
        return TUK_OK;
    }
    CHARCODE page = StringEncode::getANSICode(language);
    std::string text;
    if (progress) {
        if (const TUKSTATUS st = decodeCodePageInPieces(bytes, size, page, text, progress); st != TUK_OK)
            return st;
    } else if (!decodeCodePage(bytes, size, page, text)) {
        return TUK_ERR_MEMORY;
    }
    // A zero would cut a cell string short: such bytes are not text.
    if (text.find('\0') != std::string::npos)
        return TUK_ERR_MEMORY;
    stripMark(text);
    out.inPlace = false;
    out.markLength = 0;
    out.converted.swap(text);
    if (code != nullptr && asked == CHARCODE_DEFAULT)
        *code = page;
    return TUK_OK;
}

TUKSTATUS decode(std::string& text, CHARCODE* code, HUXLANGUAGEID language, const dbfile::ReadProgress& progress)
{
    Decoded decoded;
    if (const TUKSTATUS st = decode(text.data(), text.size(), code, language, decoded, progress); st != TUK_OK)
        return st;
    if (decoded.inPlace)
        text.erase(0, decoded.markLength);
    else
        text.swap(decoded.converted);
    return TUK_OK;
}

}  // namespace dbencoding
