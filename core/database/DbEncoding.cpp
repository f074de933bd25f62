// Import decoding: UTF-8 is checked in place; legacy code pages go through the text encoder.
#include "core/database/DbEncoding.h"

#include "core/database/DbText.h"

#include <cstring>

#if !__has_include("core/text/StringEncode.h")
#include <iconv.h>
#endif

namespace dbencoding {

namespace {

constexpr CHARCODE kUTF8 = static_cast<CHARCODE>(1);

void stripMark(std::string& text)
{
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
}

#if __has_include("core/text/StringEncode.h")
bool decodeCodePage(const std::string& bytes, CHARCODE code, std::string& out)
{
    StringEncode enc(const_cast<char*>(bytes.data()), static_cast<unsigned int>(bytes.size()), code);
    unsigned int length = 0;
    const char* utf8 = enc.getStringUTF8(length, 0);
    if (utf8 == nullptr || length == 0)
        return false;
    out.assign(utf8, length);
    return true;
}
#else
bool decodeCodePage(const std::string& bytes, CHARCODE code, std::string& out)
{
    const char* name = code == 3 ? "CP932" : code == 4 ? "CP936" : code == 9 ? "CP1250" : code == 10 ? "CP1251" : "CP1252";
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.resize(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out.resize(out.size() - outLeft);
    return true;
}
#endif

}  // namespace

CHARCODE codePageOf(HUXLANGUAGEID language)
{
#if __has_include("core/text/StringEncode.h")
    return StringEncode::getANSICode(language);
#else
    switch (static_cast<int>(language)) {
    case 2: return 3;
    case 9: return 4;
    case 10: return 9;
    case 11: return 10;
    default: return 11;
    }
#endif
}

TUKSTATUS decode(std::string& text, CHARCODE* code, HUXLANGUAGEID language)
{
    const CHARCODE asked = code != nullptr ? *code : static_cast<CHARCODE>(0);
    bool utf8 = false;
    if (asked == static_cast<CHARCODE>(0) || asked == kUTF8) {
        std::size_t skip = 0;
        if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
            skip = 3;
        utf8 = dbtext::isValidUTF8(text.data() + skip, text.size() - skip);
        if (!utf8 && asked == kUTF8)
            return TUK_ERR_MEMORY;
    }
    if (utf8) {
        stripMark(text);
        if (code != nullptr && asked == static_cast<CHARCODE>(0))
            *code = kUTF8;
        return TUK_OK;
    }
    CHARCODE page = codePageOf(language);
    std::string out;
    if (!decodeCodePage(text, page, out))
        return TUK_ERR_MEMORY;
    // A zero would cut a cell string short: such bytes are not text.
    if (out.find('\0') != std::string::npos)
        return TUK_ERR_MEMORY;
    stripMark(out);
    text.swap(out);
    if (code != nullptr && asked == static_cast<CHARCODE>(0))
        *code = page;
    return TUK_OK;
}

}  // namespace dbencoding
