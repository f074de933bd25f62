// How label objects ask about the open database and count merge-field characters.
// Merge fields: field 1 to 13 are U+F0A0 to U+F0AC, field 14 to 22 are U+F0AE to U+F0B6; the count takes
// every code unit of U+F0A0 to U+F0B6 (U+F0AD included).
#pragma once

namespace DatabaseLink {

// True when the database manager exists with a current database.
bool hasCurrentDatabase();

// UTF-16 code units of the UTF-8 text in U+F0A0 to U+F0B6; 0 for a null text or one without UTF-16 form.
unsigned short countMergeFields(char const* text);

} // namespace DatabaseLink
