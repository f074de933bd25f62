// Merge-field placeholders inside attributed text: adding and inserting them, their editor look in the
// "ZEDudu" font, replacing them by a record's values, and removing them.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

class DatabaseTable;

namespace AttributedDatabase {

// Appends the placeholder fieldID; it takes the last character's format and face, or the given face when
// the text is empty, and is marked as a field.
void addFieldID(TukAttributedString& text, int fieldID, const QString& defaultDisplayFontName);
// Replaces the range by the placeholder (dropped when the range starts past the shortened text). Not marked:
// the caller runs changeCustomFontWithFieldData afterwards.
void insertFieldID(TukAttributedString& text, int fieldID, TukRange range);
// Shows every placeholder in red in "ZEDudu"; without that font the characters stay as they are.
void changeCustomFontWithFieldData(TukAttributedString& text);
// Replaces each placeholder by the cell of the record at position `selected` in its own face and size; a
// missing record or cell removes the placeholder.
void convertFieldDataWithDataBase(TukAttributedString& text, const DatabaseTable* table, long long selected);
// Deletes every placeholder of fields 1 to 22.
void removeFieldData(TukAttributedString& text);

} // namespace AttributedDatabase
