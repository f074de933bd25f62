// Choosing and applying the encoding of an imported CSV or text file.
#pragma once

#include "core/base/TukStatus.h"

#if __has_include("core/text/StringEncode.h")
#include "core/text/StringEncode.h"
#else
#include <cstdint>
using CHARCODE = std::uint32_t;
#endif
#if __has_include("core/settings/LanguageID.h")
#include "core/settings/LanguageID.h"
#else
enum HUXLANGUAGEID : std::int32_t { HUXLANGUAGEID_NONE = 0 };
inline HUXLANGUAGEID getLanguageID() { return HUXLANGUAGEID_NONE; }
#endif

#include <string>

namespace dbencoding {

// Turns the file's bytes into UTF-8 text without a leading byte-order mark.
// *code on entry: 0 detect (valid UTF-8, with or without mark, is UTF-8; otherwise the code page
// of the language), 1 UTF-8, any other value the code page of the language. On return from
// detection *code holds the encoding used. 0x1001 when the bytes are not text in that encoding.
TUKSTATUS decode(std::string& text, CHARCODE* code, HUXLANGUAGEID language);

// The code page of an interface language (the same table as the text encoder).
CHARCODE codePageOf(HUXLANGUAGEID language);

}  // namespace dbencoding
