// Merge-field placeholders: adding, inserting, the editor look, substitution by a record and removal.
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukShownText.h"
#include "core/database/DatabaseTable.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRawFont>

namespace {

// The private-use character that stands for field n in a text, cut down to the single UTF-16 unit
// that a QChar holds.
QChar field(int n)
{
    return QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(n)));
}

// Text in DejaVuSerif-Bold, 12 points unless told otherwise. The tests compare against that face
// name, so changing it here breaks their expectations.
TukAttributedString sansText(const QString& text, double size = 12)
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, "DejaVuSerif-Bold");
    AttributedFont::applyFontSize(s, size);
    return s;
}

// Two records; field 1 filled in both, field 2 only in the first.
DatabaseTable twoRecords()
{
    DatabaseTable table;
    TableRecord first;
    first.setCellAtFieldIndex("Anna", 1);
    first.setCellAtFieldIndex("Bern", 2);
    TableRecord second;
    // The bytes C3 89 are the UTF-8 form of U+00C9, so this cell also checks that values are
    // decoded as UTF-8. Field 2 is left unset in this record.
    second.setCellAtFieldIndex("\xC3\x89mile", 1);
    table.appendRecord(first);
    table.appendRecord(second);
    return table;
}

TEST(Placeholders, AddTakesTheFaceOfThePrecedingText)
{
    // The face handed to addFieldID differs from the face of the text, so the check below shows
    // which of the two wins.
    TukAttributedString s = sansText("ab", 16);
    AttributedDatabase::addFieldID(s, TukComFunc::getFieldIDByIndex(3), "DejaVuSans");
    ASSERT_EQ(s.length(), 3);
    const TukTextAttributes& a = s.attributesAt(2);
    EXPECT_EQ(s.characterAt(2), field(3));
    EXPECT_TRUE(*a.fieldID);
    EXPECT_EQ(*a.fontFullName, "DejaVuSerif-Bold") << "the value prints in the face of the text before it";
    EXPECT_FLOAT_EQ(*a.fontSize, 16);

    // With no text before it there is no face to take over, so the name passed in is used.
    TukAttributedString empty;
    AttributedDatabase::addFieldID(empty, TukComFunc::getFieldIDByIndex(1), "DejaVuSans-Oblique");
    ASSERT_EQ(empty.length(), 1);
    EXPECT_TRUE(*empty.attributesAt(0).fieldID);
    EXPECT_EQ(empty.attributesAt(0).font->postScriptName, "DejaVuSans-Oblique");
}

TEST(Placeholders, InsertReplacesTheRange)
{
    // A range is a start and a length. In the third row {3, 5} would end at 8, but the text ends
    // at 4, so only the "d" is replaced. A start equal to the length is still valid, while one
    // beyond it is refused unless the text is empty.
    const struct {
        QString text;
        TukRange range;
        QString expected;
        const char* why;
    } cases[] = {
        {"abcd", {1, 2}, QString("a") + field(5) + "d", "replaces the range"},
        {"abcd", {4, 0}, QString("abcd") + field(5), "at the end"},
        {"abcd", {3, 5}, QString("abc") + field(5), "range running past the end is clipped"},
        {"abcd", {6, 0}, "abcd", "a start past the text drops the placeholder"},
        {"", {3, 0}, QString(field(5)), "an empty text gets it appended"},
    };
    for (const auto& c : cases) {
        // An empty text is passed without font attributes, since it has no characters to carry
        // them.
        TukAttributedString s = c.text.isEmpty() ? TukAttributedString() : sansText(c.text);
        AttributedDatabase::insertFieldID(s, TukComFunc::getFieldIDByIndex(5), c.range);
        EXPECT_EQ(s.string(), c.expected) << c.why;
    }
}

TEST(Placeholders, SubstitutionByRecord)
{
    const DatabaseTable table = twoRecords();
    // Seven characters: field 1 stands at index 1, field 2 at 3 and U+F0AD at 5. The bars show
    // which field a value went into or was removed from.
    const QString text = QString("<") + field(1) + "|" + field(2) + "|" + QChar(0xF0AD) + ">";
    const struct {
        // Signed, because -1 is how a caller asks for no record.
        long long record;
        QString expected;
        const char* why;
    } cases[] = {
        {0, QString("<Anna|Bern|") + QChar(0xF0AD) + ">", "both fields; U+F0AD is no field"},
        {1, QString("<\u00C9mile||") + QChar(0xF0AD) + ">", "an empty cell removes only its field"},
        {-1, QString("<||") + QChar(0xF0AD) + ">", "no record removes every field"},
        {2, QString("<||") + QChar(0xF0AD) + ">", "a record past the table"},
    };
    for (const auto& c : cases) {
        TukAttributedString s = sansText(text, 20);
        // Only the placeholder of field 1 gets 9 points, so its value can be told apart from its
        // surroundings.
        AttributedFont::applyFontSize(s, 9, {1, 1});
        AttributedDatabase::convertFieldDataWithDataBase(s, &table, c.record);
        EXPECT_EQ(s.string(), c.expected) << c.why;
        // In "<Anna|Bern|" the value of field 1 covers indices 1 to 4, so index 4 is its last
        // letter, and index 6 is the B of "Bern", which keeps the 20 points of field 2.
        if (c.record == 0) {
            EXPECT_FLOAT_EQ(*s.attributesAt(1).fontSize, 9) << "the value takes the placeholder's format";
            EXPECT_DOUBLE_EQ(s.attributesAt(4).font->pointSize, 9);
            EXPECT_FLOAT_EQ(*s.attributesAt(6).fontSize, 20);
        }
    }
    TukAttributedString s = sansText(text);
    AttributedDatabase::convertFieldDataWithDataBase(s, nullptr, 0);
    EXPECT_EQ(s.string(), QString("<||") + QChar(0xF0AD) + ">") << "no table";
}

// A cell longer than any box shows is taken only as far as a box shows, counted from the field's place in the
// text, and never cut inside a surrogate pair: a megabyte cell copied whole into the text took half a gigabyte
// to print.
TEST(Placeholders, ALongCellIsTakenAsFarAsABoxShows)
{
    // The limit counts UTF-16 units from the start of the text. In the first row the "<" uses one,
    // so max - 1 are left for the cell, and nothing is left for the second field.
    constexpr int max = TukShownText::kMaxUnits;
    // One character that takes two units. After the "<" and max - 2 letters just one unit of room
    // remains, so the pair cannot fit and is dropped whole. In the third row "<Ann|" uses five
    // units, which leaves max - 5.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString first;
        QString second;
        QString shown; // what the text holds between its "<" and ">"
        const char* why;
    } cases[] = {
        {QString(2 * max, u'a'), "b", QString(max - 1, u'a') + "|", "a long cell fills the room; the next has none"},
        {QString(max - 2, u'a') + pair + "zz", "", QString(max - 2, u'a') + "|",
            "the cut falls inside a pair, which goes whole"},
        {"Ann", QString(2 * max, u'b'), "Ann|" + QString(max - 5, u'b'), "the room counts the text before it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DatabaseTable table;
        TableRecord record;
        // The bytes are held in locals because constData() points into them and has to stay valid
        // while the cells are set.
        const QByteArray first = c.first.toUtf8();
        const QByteArray second = c.second.toUtf8();
        record.setCellAtFieldIndex(first.constData(), 1);
        record.setCellAtFieldIndex(second.constData(), 2);
        table.appendRecord(record);
        TukAttributedString s = sansText(QString("<") + field(1) + "|" + field(2) + ">");
        AttributedDatabase::convertFieldDataWithDataBase(s, &table, 0);
        const QString merged = s.string();
        EXPECT_EQ(merged.size(), c.shown.size() + 2);
        // Compared as a bool so that a failure prints eight units from each end and not two very
        // long strings.
        EXPECT_TRUE(merged == "<" + c.shown + ">") << merged.left(8).toStdString() << "..."
                                                   << merged.right(8).toStdString();
    }
}

TEST(Placeholders, RemoveLeavesF0AD)
{
    // U+F0AD sits between two real fields, so removal has to pass over it and still find the field
    // behind it.
    TukAttributedString s = sansText(QString("a") + field(1) + QChar(0xF0AD) + field(22) + "b");
    AttributedDatabase::removeFieldData(s);
    EXPECT_EQ(s.string(), QString("a") + QChar(0xF0AD) + "b");
    // The character left over still counts as a field ID, although it has no value and removal
    // spares it.
    EXPECT_EQ(AttributedTukString::countFieldID(s), 1);
}

TEST(Placeholders, EditorLookInTheFieldFont)
{
    ASSERT_TRUE(TukFontManager::loadFieldIDFont()) << "the build installs ZEDudu";
    TukAttributedString s = sansText(QString("a") + field(2) + QChar(0xF0AD), 15);
    AttributedDatabase::changeCustomFontWithFieldData(s);
    // Index 1 is a field and index 2 is U+F0AD. Both get the editor look, even though only the
    // field takes a value from a record.
    for (int i : {1, 2}) {
        const TukTextAttributes& a = s.attributesAt(i);
        EXPECT_EQ(a.font->postScriptName, "ZEDudu");
        EXPECT_DOUBLE_EQ(a.font->pointSize, 15);
        EXPECT_EQ(a.foregroundColor, QColor(Qt::red));
        EXPECT_TRUE(*a.fieldID);
        // The drawn font and the stored face name are separate attributes, and only the first is
        // changed for the editor.
        EXPECT_EQ(*a.fontFullName, "DejaVuSerif-Bold") << "the printed face is kept";
    }
    EXPECT_EQ(s.attributesAt(0).font->postScriptName, "DejaVuSerif-Bold");
    // Nothing has set a font on this text, so there is no size to carry over.
    TukAttributedString bare{QString(field(4))};
    AttributedDatabase::changeCustomFontWithFieldData(bare);
    EXPECT_DOUBLE_EQ(bare.attributesAt(0).font->pointSize, 10) << "no font: 10 points";
}

TEST(Placeholders, FieldFontHasOneGlyphPerPlaceholder)
{
    ASSERT_TRUE(TukFontManager::loadFieldIDFont());
    const QRawFont font = QRawFont::fromFont(TukFontManager::fontWithName("ZEDudu", 100)->toQFont());
    ASSERT_TRUE(font.isValid());
    // Glyph 0 is .notdef, so a code's glyph is its distance from U+F0A0 plus one: U+F0AD gives 13
    // + 1 = 14 and U+F0B6 gives 22 + 1 = 23.
    const QString codes = QString(QChar(0xF0A0)) + QChar(0xF0AD) + QChar(0xF0B6);
    EXPECT_EQ(font.glyphIndexesForString(codes), (QList<quint32>{1, 14, 23})) << "in code order after .notdef";
    EXPECT_TRUE(font.pathForGlyph(0).isEmpty());
    // The outline box of field 1 is the measure for the last glyph below. The paths must differ
    // inside while their bounds stay equal.
    const QRectF one = font.pathForGlyph(1).boundingRect();
    EXPECT_FALSE(one.isEmpty());
    EXPECT_NE(font.pathForGlyph(1), font.pathForGlyph(23)) << "field 1 and field 22 differ";
    EXPECT_NE(font.pathForGlyph(14), font.pathForGlyph(1)) << "the \"?\" box differs";
    EXPECT_EQ(font.pathForGlyph(23).boundingRect(), one) << "every glyph is the same box";
}

} // namespace
