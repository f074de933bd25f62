// The label objects' one door to the database manager, and the merge-field count they share.
#include "core/label/DatabaseLink.h"

#include "core/database/DatabaseManager.h"
#include "core/text/StringEncode.h"

#include <cstring>

namespace DatabaseLink {

// A missing manager counts as no database, so callers need no null check of their own.
bool hasCurrentDatabase()
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    return manager && manager->getDatabase();
}

unsigned short countMergeFields(char const* text)
{
    if (!text)
        return 0;
    // The length passed is in UTF-8 bytes, without the terminator.
    StringEncode encode(const_cast<char*>(text), static_cast<unsigned int>(std::strlen(text)), CHARCODE_UTF8);
    unsigned int bytes = 0;
    char const* units = encode.getString(bytes, CHARCODE_UTF16LE, 0);
    if (!units)
        return 0;
    unsigned short count = 0;
    auto const* p = reinterpret_cast<unsigned char const*>(units);
    for (unsigned int i = 0; i + 1 < bytes + 2; i += 2) {
        unsigned int unit = p[i] | (p[i + 1] << 8);
        if (unit == 0)
            break;
        // Bytes A0 F0 combine to 0xF0A0 and count; "A" gives 0x0041 and does not. "A" followed by
        // U+F0A0 and U+F0B6 returns 2.
        if (unit >= 0xF0A0 && unit <= 0xF0B6)
            ++count;
    }
    return count;
}

} // namespace DatabaseLink
