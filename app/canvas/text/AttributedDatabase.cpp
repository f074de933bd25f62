// AttributedDatabase: the placeholder operations.
#include "app/canvas/text/AttributedDatabase.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukShownText.h"
#include "core/database/DatabaseTable.h"

#include <algorithm>

namespace AttributedDatabase {

namespace {

// The field id itself becomes the single UTF-16 unit of the string, so isField can later recognise
// the placeholder from its character alone.
TukAttributedString placeholder(int fieldID)
{
    return TukAttributedString(QString(QChar(static_cast<char16_t>(fieldID))));
}

// The number found here is also the column convertFieldDataWithDataBase passes to getCell. Numbers
// outside 1 to 22 count as ordinary text.
bool isField(QChar c)
{
    const int n = TukComFunc::getIndexByFieldID(c.unicode());
    return n >= 1 && n <= 22;
}

} // namespace

void addFieldID(TukAttributedString& text, int fieldID, const QString& defaultDisplayFontName)
{
    TukAttributedString field = placeholder(fieldID);
    const QString fieldFont = QString::fromLatin1(kFieldIDCustomFontName);
    // The length is tested first because an empty text has no unit at length() - 1.
    if (!text.isEmpty() && !text.attributesAt(text.length() - 1).isEmpty()) {
        const TukTextAttributes last = text.attributesAt(text.length() - 1);
        field.setAttributes({0, 1}, last);
        AttributedFont::applyFontName(field, fieldFont);
        // With a full name known, this second call puts the neighbour's face in place of the field
        // font; without one the field font stays.
        if (last.fontFullName)
            AttributedFont::applyFontFullName(field, *last.fontFullName);
    } else {
        // applyFontName passes size 0, so a placeholder that has no font yet comes out at 12
        // points.
        AttributedFont::applyFontName(field, defaultDisplayFontName);
        AttributedFont::applyFontFullName(field, defaultDisplayFontName);
    }
    // The font calls above store a false mark on a unit that had none, so the mark needs this call
    // of its own.
    AttributedFont::applyFontFieldID(field, true);
    text.append(field);
}

void insertFieldID(TukAttributedString& text, int fieldID, TukRange range)
{
    TukAttributedString field = placeholder(fieldID);
    AttributedFont::applyFontName(field, QString::fromLatin1(kFieldIDCustomFontName));
    if (text.isEmpty()) {
        text.append(field);
        return;
    }
    const TukRange r = text.clipped(range);
    text.deleteCharacters(r);
    // The start is checked against the length after the deletion. In a 5-unit text, {3, 2} leaves
    // 3 units and the field goes in at 3; a start of 7 inserts nothing.
    if (range.location >= 0 && range.location <= text.length())
        text.insert(field, range.location);
}

void changeCustomFontWithFieldData(TukAttributedString& text)
{
    for (int i = 0; i < text.length(); ++i) {
        if (!AttributedTukString::isFieldIDCharacter(text.characterAt(i)))
            continue;
        const TukTextAttributes& a = text.attributesAt(i);
        const double size = (!a.isEmpty() && a.font) ? a.font->pointSize : 10.0;
        const auto font = TukFontManager::fontWithName(QString::fromLatin1(kFieldIDCustomFontName), size);
        // The lookup may return another font, so the name is compared before anything is changed.
        if (!font || font->postScriptName != QLatin1String(kFieldIDCustomFontName))
            continue;
        // fontFullName and fontSize are left alone, because convertFieldDataWithDataBase rebuilds
        // the printed face from them.
        text.modifyAttributes({i, 1}, [&](TukTextAttributes& u) {
            u.font = *font;
            u.foregroundColor = QColor(Qt::red);
            u.fieldID = true;
        });
    }
}

void convertFieldDataWithDataBase(TukAttributedString& text, const DatabaseTable* table, long long selected)
{
    for (int index = 0; index < text.length();) {
        const TukTextAttributes& a = text.attributesAt(index);
        if (a.isEmpty())
            break;
        const QChar c = text.characterAt(index);
        if (!a.font || !isField(c)) {
            ++index;
            continue;
        }
        // Taken by value before the deletion, so the format outlives the unit it was read from.
        TukTextAttributes copy = a;
        if (copy.fontFullName && copy.fontSize)
            if (const auto face = TukFontManager::fontWithName(*copy.fontFullName, *copy.fontSize))
                copy.font = *face;
        text.deleteCharacters({index, 1});

        const char* cell = nullptr;
        // The position is compared as long long before it is narrowed to int, so a huge value
        // cannot wrap round to a valid record.
        if (table != nullptr && selected >= 0 && selected < static_cast<long long>(table->recordCount()))
            cell = table->getCell(static_cast<int>(selected), static_cast<unsigned int>(TukComFunc::getIndexByFieldID(c.unicode())));
        if (cell == nullptr)
            continue;
        const QString value = TukComFunc::getNSStringFromLPTSTR(cell);
        // A cell must encode back to exactly its own bytes; otherwise the placeholder, already
        // deleted, leaves nothing behind.
        if (value.isEmpty() || value.toUtf8() != QByteArray(cell))
            continue;
        // A cell no box could show whole is taken as far as any box shows.
        qsizetype room = std::max(TukShownText::kMaxUnits - index, 0);
        // Keeps a surrogate pair whole: with room 5 and a high surrogate at position 4, only 4
        // units are taken.
        if (room < value.size() && room > 0 && value.at(room - 1).isHighSurrogate())
            --room;
        const QString shown = room < value.size() ? value.left(room) : value;
        text.insert(TukAttributedString(shown, copy), index);
        // Steps over the inserted value, so characters in the data are not themselves looked up as
        // fields.
        index += static_cast<int>(shown.size());
    }
}

void removeFieldData(TukAttributedString& text)
{
    // Runs backwards so that a deletion does not shift the units still to be visited.
    for (int i = text.length() - 1; i >= 0; --i)
        if (isField(text.characterAt(i)))
            text.deleteCharacters({i, 1});
}

} // namespace AttributedDatabase
