// Choosing and applying the encoding of an imported CSV or text file.
#pragma once

#include "core/base/TukStatus.h"

#include "core/base/LanguageID.h"
#include "core/database/DbFile.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/text/StringEncode.h"

#include <string>

namespace dbencoding {

// Turns the file's bytes into UTF-8 text without a leading byte-order mark.
// *code on entry: 0 detect (valid UTF-8, with or without mark, is UTF-8; otherwise the code page
// of the language), 1 UTF-8, any other value the code page of the language. On return from
// detection *code holds the encoding used. 0x1001 when the bytes are not text in that encoding.
// With progress, a code page is converted piece by piece (done of total bytes); 0x1003 when progress
// stopped it.
TUKSTATUS decode(std::string& text, CHARCODE* code, HUXLANGUAGEID language,
                 const dbfile::ReadProgress& progress = {});

// An encoding the importers refuse, as the first bytes of a file show it: a byte-order mark of UTF-16 or UTF-32,
// or the zero bytes that Latin text has in them without a mark. None when the bytes show neither.
enum class Unread { None, UTF16, UTF32 };
Unread unreadEncoding(const char* data, std::size_t length);

// The interface language the importers use unless told otherwise.
inline HUXLANGUAGEID defaultLanguage() { return getLanguageID(); }

}  // namespace dbencoding
