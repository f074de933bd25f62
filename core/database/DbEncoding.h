// Choosing and applying the encoding of an imported CSV or text file.
#pragma once

#include "core/base/TukStatus.h"

#include "core/base/LanguageID.h"
#include "core/database/DbFile.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/text/StringEncode.h"

#include <cstddef>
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

// Where decode(bytes, ...) put the text of bytes the caller keeps: valid UTF-8 stays where it is, behind a
// byte-order mark of markLength bytes; text of a code page is converted into converted.
struct Decoded {
    bool inPlace = true;
    std::size_t markLength = 0;
    std::string converted;
};

// The same decoding without a copy of bytes that are already UTF-8.
TUKSTATUS decode(const char* bytes, std::size_t size, CHARCODE* code, HUXLANGUAGEID language, Decoded& out,
                 const dbfile::ReadProgress& progress = {});

// The interface language the importers use unless told otherwise.
inline HUXLANGUAGEID defaultLanguage() { return getLanguageID(); }

}  // namespace dbencoding
