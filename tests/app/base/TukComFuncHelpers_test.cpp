// Helpers on texts, dates, encodings, fonts and geometry, as tables of cases.
#include "TestPaths.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "core/base/LanguageID.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace {

// Feeds fixed inputs to the helpers of TukComFunc and compares the results with literal values,
// mostly in tables walked by one loop that prints the row's reason on failure. fixture() hands the
// encoding test the raw bytes of a sample file. It gives an empty array when the file cannot be
// opened, so that test asserts on non-empty data first; otherwise a missing file would be judged
// as empty input, which counts as UTF-8. The font test depends on the DejaVu faces installed on
// the machine.
QByteArray fixture(const char* name)
{
    QFile f((QString::fromUtf8(testpaths::dataDir()) + QStringLiteral("/encodings/")) + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HelperTexts, PositionValuesTruncateThenUseTheSeparator)
{
    // The value is cut at the format's last decimal: 12.39 with %.1f gives 12.3, where printf
    // alone would round to 12.4. In the last row %d does not fit a double, and the expected text
    // has the six decimals that %f prints.
    const struct {
        double value;
        const char* key;
        const char* expected;
        const char* why;
    } cases[] = {
        {12.39, "%.1f", "12.3", "millimetres truncate, never round up"},
        {-1.25, "%.1f", "-1.2", "toward zero for negative values"},
        {3.456, "%.2f", "3.45", "inches keep two decimals"},
        {7.0, "%.1f", "7.0", "whole numbers show their decimal"},
        {2.5, "%d", "2.500000", "an unknown format is never handed to printf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::getPositionValueString(c.value, QString::fromLatin1(c.key)), c.expected) << c.why;
    EXPECT_EQ(TukComFunc::changePriodForString("1.2.3"), "1.2.3") << "English separator is the point";
}

TEST(HelperTexts, ReplaceRangesFromTheStart)
{
    // The expected numbers are start offsets counted from 0. In "aaaa" the match at 0 ends at 2,
    // where the search resumes, so the overlapping match at 1 is not listed.
    const struct {
        const char* text;
        const char* target;
        QList<qsizetype> expected;
        const char* why;
    } cases[] = {
        {"###", "#", {0, 1, 2}, "adjacent occurrences each count"},
        {"aaaa", "aa", {0, 2}, "the search goes on after the end of a match"},
        {"No.001", "000", {}, "no match"},
        {"x", "", {}, "an empty target finds nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::occurrences(QString::fromLatin1(c.text), QString::fromLatin1(c.target)), c.expected)
            << c.why;

    // A stand-in attributed text: one attribute letter per unit, the replacement takes the first replaced one.
    struct Attributed {
        QString text;
        QString attrs;
        QString string() const { return text; }
        // Keeps text and attrs equally long: the letter at start is read before anything changes,
        // then repeated for each unit of the new text. start must be an index inside the text.
        void replaceCharactersInRange(qsizetype start, qsizetype length, const QString& with)
        {
            const QChar a = attrs.at(start);
            text.replace(start, length, with);
            attrs.replace(start, length, QString(with.size(), a));
        }
    };
    // The two matches start at 3 and 6 and carry the letters b and d. Each grows from two units to
    // four, so once the first is replaced the second one starts at 8; writing at the old offset 6
    // would damage the first 0042.
    const Attributed serial{"No.##-##", "aaabbcdd"};
    const std::optional<Attributed> r = TukComFunc::replaceAttrString(serial, "##", "0042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "No.0042-0042");
    EXPECT_EQ(r->attrs, "aaabbbbcdddd") << "each replacement takes the attributes of what it replaced";
    EXPECT_FALSE(TukComFunc::replaceAttrString(serial, "", "x")) << "empty target";
    EXPECT_FALSE(TukComFunc::replaceAttrString(serial, "#", "")) << "empty replacement";
    EXPECT_FALSE(TukComFunc::replaceAttrString(Attributed{}, "#", "1")) << "empty text";
}

TEST(HelperDates, TextsComeFromTheNumbers)
{
    // kind chooses the parts (1 date, 2 time, 3 both) and form chooses only the order of the date.
    // In much of the United States clocks skipped 02:30 on 10 March 2024, so a detour through a
    // local QDateTime could move that hour; the text has to be built from the numbers as given.
    const struct {
        int kind, form, year, month, day, hour, minute;
        const char* expected;
        const char* why;
    } cases[] = {
        {1, 3, 2012, 1, 5, 0, 0, "05/01/2012", "day first"},
        {1, 2, 2012, 1, 5, 0, 0, "01/05/2012", "month first"},
        {1, 0, 2012, 1, 5, 0, 0, "2012/01/05", "any other form: year first"},
        {2, 1, 2012, 1, 5, 7, 3, "07:03", "time only, two digits each"},
        {3, 1, 2012, 12, 31, 23, 59, "2012/12/31 23:59", "date and time"},
        {3, 3, 2024, 3, 10, 2, 30, "10/03/2024 02:30", "a local clock change hour stays as stored"},
        {1, 1, 999, 2, 28, 0, 0, "0999/02/28", "years keep four digits"},
        {0, 1, 2012, 1, 5, 0, 0, "", "kind 0: empty"},
        {4, 1, 2012, 1, 5, 0, 0, "", "unknown kind: empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::getDateTimeString(c.kind, c.form, c.year, c.month, c.day, c.hour, c.minute),
            c.expected)
            << c.why;

    TukDateRecord now;
    TukComFunc::getNowDate(&now);
    const QDateTime local = QDateTime::currentDateTime();
    EXPECT_EQ(now.year, local.date().year());
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.hour <= 23 && now.minute <= 59);
    // No check follows this call: the test only needs a null record to be tolerated without a
    // crash.
    TukComFunc::getNowDate(nullptr);

    const QTimeZone tokyo("Asia/Tokyo");
    const QDateTime d = TukComFunc::dateWithYear(2012, 1, 5, 9, 30, 0, &tokyo);
    // Tokyo is nine hours ahead of UTC all year, so 09:30 there is 00:30 UTC on the same day.
    EXPECT_EQ(d.toUTC(), QDateTime(QDate(2012, 1, 5), QTime(0, 30), Qt::UTC)) << "fields read in that zone";
    // Without a zone only the time of day is compared, since the UTC instant would depend on the
    // machine's own zone.
    EXPECT_EQ(TukComFunc::dateWithYear(2012, 1, 5, 9, 30, 0, nullptr).time(), QTime(9, 30));
}

TEST(HelperEncodings, FixtureFiles)
{
    // Single-byte code pages accept almost any bytes, so cp1252.txt alone cannot settle its
    // encoding: the same file is expected as CP1252 for English and CP1251 for Russian. ASCII
    // bytes are valid UTF-8, which is why ascii.txt gives UTF-8 even with Japanese.
    const struct {
        const char* file;
        std::uint32_t language;
        TukTextEncoding expected;
        const char* why;
    } cases[] = {
        {"utf8.txt", HUXLANGUAGEID_ENGLISH, TukEncodingUTF8, "valid UTF-8 comes first"},
        {"utf8-bom.txt", HUXLANGUAGEID_ENGLISH, TukEncodingUTF8, "the byte-order mark is UTF-8 too"},
        {"ascii.txt", HUXLANGUAGEID_JAPANESE, TukEncodingUTF8, "plain ASCII is UTF-8"},
        {"cp1252.txt", HUXLANGUAGEID_ENGLISH, TukEncodingCP1252, "Western text is not read as Mac Roman"},
        {"cp1252.txt", HUXLANGUAGEID_RUSSIAN, TukEncodingCP1251, "the language's code page goes first"},
        {"shiftjis.txt", HUXLANGUAGEID_JAPANESE, TukEncodingShiftJIS, "Japanese interface"},
        {"shiftjis.txt", HUXLANGUAGEID_ENGLISH, TukEncodingShiftJIS, "its punctuation bytes are no Windows-1252"},
    };
    for (const auto& c : cases) {
        const QByteArray data = fixture(c.file);
        ASSERT_FALSE(data.isEmpty()) << c.file;
        EXPECT_EQ(TukComFunc::detectTextEncoding(data, c.language), c.expected) << c.file << ": " << c.why;
    }
    // All these bytes are below 0x80 and so are valid UTF-8 as well. The escape sequences must
    // therefore be noticed before the UTF-8 answer is accepted.
    EXPECT_EQ(TukComFunc::detectTextEncoding(QByteArray("\x1b$B$3$s\x1b(B"), HUXLANGUAGEID_ENGLISH),
        TukEncodingISO2022JP)
        << "escapes that decode as ISO-2022-JP";
    EXPECT_EQ(TukComFunc::detectTextEncoding(QByteArray(), HUXLANGUAGEID_ENGLISH), TukEncodingUTF8) << "empty";
}

TEST(HelperFonts, InstalledDejaVuFaces)
{
    ASSERT_TRUE(TukComFunc::isValidateFontName("DejaVuSans")) << "fonts-dejavu-core is a build dependency";
    // A name may be a family or a PostScript name. The slanted face is called Oblique in the Sans
    // family and Italic in the Serif one, so it cannot be found by adding one fixed suffix to the
    // name.
    const struct {
        const char* name;
        bool bold, italic;
        const char* face;
        const char* why;
    } cases[] = {
        {"DejaVu Sans", false, false, "DejaVuSans", "a family name gives its plain face"},
        {"DejaVu Sans", true, false, "DejaVuSans-Bold", "bold trait added"},
        {"DejaVu Sans", true, true, "DejaVuSans-BoldOblique", "both traits"},
        {"DejaVuSans-Bold", false, false, "DejaVuSans-Bold", "no traits asked: the face as named"},
        {"DejaVuSans-Bold", false, true, "DejaVuSans-BoldOblique", "traits are added, not replaced"},
        {"DejaVuSerif", false, true, "DejaVuSerif-Italic", "the serif family's italic"},
        {"DejaVuSansMono", true, false, "DejaVuSansMono-Bold", "a PostScript name"},
    };
    for (const auto& c : cases) {
        const std::optional<TukFont> f = TukComFunc::fontWithFontName(c.name, 12.0, c.bold, c.italic);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->postScriptName, c.face) << c.why;
        EXPECT_DOUBLE_EQ(f->pointSize, 12.0);
        // The traits read from the font must agree with those read from its face name; the table
        // of names further down fixes the name checks on their own.
        EXPECT_EQ(TukComFunc::isBoldFont(*f), TukComFunc::isBoldFontName(c.face)) << c.face;
        EXPECT_EQ(TukComFunc::isItalicFont(*f), TukComFunc::isItalicFontName(c.face)) << c.face;
    }
    EXPECT_FALSE(TukComFunc::fontWithFontName("No Such Font 9", 12, false, false));

    // The full-name form gives exactly the traits asked, whatever the named face has.
    const std::optional<TukFont> plain = TukComFunc::fontWithFontFullName("DejaVuSans-BoldOblique", 9, false, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->postScriptName, "DejaVuSans");
    EXPECT_FALSE(TukComFunc::fontWithFontFullName("NoSuchFont-Bold", 9, false, false));
    const std::optional<TukFont> serif = TukComFunc::fontWithFontName("DejaVu Serif", 10, false, false);
    ASSERT_TRUE(serif);
    const std::optional<TukFont> serifBold = TukComFunc::fontWithFont(*serif, true, false);
    ASSERT_TRUE(serifBold);
    EXPECT_EQ(serifBold->postScriptName, "DejaVuSerif-Bold");

    // The lower-case row fails all three checks: "-bold" is not taken for "-Bold", and a face name
    // in the wrong case does not count as installed.
    const struct {
        const char* name;
        bool bold, italic, valid;
    } names[] = {
        {"DejaVuSans-Bold", true, false, true},
        {"DejaVuSerif-BoldItalic", true, true, true},
        {"DejaVuSans-Oblique", false, true, true},
        {"dejavusans-bold", false, false, false},
        {"", false, false, false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(TukComFunc::isBoldFontName(n.name), n.bold) << n.name;
        EXPECT_EQ(TukComFunc::isItalicFontName(n.name), n.italic) << n.name;
        EXPECT_EQ(TukComFunc::isValidateFontName(n.name), n.valid) << n.name << ": exact comparison";
    }

    const TukFont sans = *TukComFunc::fontWithFontName("DejaVuSans", 10, false, false);
    // Styles 1, 2 and 3 are italic, bold and both, as in the styles table below. 7 lies outside
    // that table and must still be answered with true for this font.
    for (int style : {0, 1, 2, 3, 7})
        EXPECT_TRUE(TukComFunc::supportStyleFromCT(&sans, style)) << "DejaVu Sans has every style: " << style;
    EXPECT_TRUE(TukComFunc::supportStyleFromCT(nullptr, 2)) << "no font";
    // Filled in by hand with made-up names. A null font answers true for style 2 but this one
    // answers false, so the two cases must stay distinct.
    const TukFont unknown{"NoSuchFont9", "No Such Font 9", "Regular", 10, false, false};
    EXPECT_FALSE(TukComFunc::supportStyleFromCT(&unknown, 2)) << "an unknown plain font has no bold";

    const struct {
        int index;
        const char* text;
    } styles[] = {{0, "Regular"}, {1, "Italic"}, {2, "Bold"}, {3, "Bold Italic"}, {4, nullptr}, {-1, nullptr}};
    for (const auto& s : styles) {
        const QString name = TukComFunc::getFontStyle(&TukBundle::mainBundle(), s.index);
        // Indexes on either side of 0 to 3 must give a null string; an empty but non-null one
        // would fail here.
        if (s.text == nullptr) {
            EXPECT_TRUE(name.isNull()) << s.index;
        } else {
            EXPECT_EQ(name, s.text);
        }
    }
}

TEST(HelperGeometry, AlignmentRectanglesAndDistances)
{
    // The frame spans x 100 to 160 and y 200 to 240, with y growing downward. Each call sets one
    // coordinate and keeps the other from p: right is 160 - 20 = 140, bottom 240 - 10 = 230, the
    // width centre 100 + (60 - 20) / 2 = 120 and the height centre 200 + (40 - 10) / 2 = 215.
    const QRectF rect(0, 0, 20, 10);
    const QRectF frame(100, 200, 60, 40);
    const QPointF p(5, 7);
    EXPECT_EQ(TukComFunc::rectAlignmentLeft(rect, frame, p), QPointF(100, 7));
    EXPECT_EQ(TukComFunc::rectAlignmentRight(rect, frame, p), QPointF(140, 7));
    EXPECT_EQ(TukComFunc::rectAlignmentTop(rect, frame, p), QPointF(5, 200));
    EXPECT_EQ(TukComFunc::rectAlignmentBottom(rect, frame, p), QPointF(5, 230));
    EXPECT_EQ(TukComFunc::rectAlignmentWidthCenter(rect, frame, p), QPointF(120, 7));
    EXPECT_EQ(TukComFunc::rectAlignmentHeightCenter(rect, frame, p), QPointF(5, 215));

    const QPointF a(10, 40), b(-5.5, 2);
    EXPECT_EQ(TukComFunc::makeRectPointToPoint(a, b), TukComFunc::makeRectPointToPoint(b, a));
    // Left and top are the smaller coordinates whichever point comes first; the size is 10 + 5.5 =
    // 15.5 by 40 - 2 = 38.
    EXPECT_EQ(TukComFunc::makeRectPointToPoint(a, b), QRectF(-5.5, 2, 15.5, 38));
    // 0.1 has no exact binary form, so its float widened to double differs from the double 0.1.
    // Comparing with plain 0.1 would fail.
    EXPECT_EQ(TukComFunc::makeRectPointToPoint(QPointF(0, 0), QPointF(0.1, 0)).width(),
        static_cast<double>(0.1f))
        << "sizes pass through single precision";

    // The distance is to the segment, not to the endless line through it: (-3, 4) is 5 away from
    // a, while the line passes at 4. In the last row a equals b, so the length is zero and cannot
    // serve as a divisor; the result is the distance to that point, from 3 and 4.
    const struct {
        QPointF a, b, p;
        double expected;
        const char* why;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3.0, "above the middle"},
        {{0, 0}, {10, 0}, {-3, 4}, 5.0, "before the start: distance to a"},
        {{0, 0}, {10, 0}, {13, -4}, 5.0, "past the end: distance to b"},
        {{2, 2}, {2, 2}, {5, 6}, 5.0, "a point segment"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TukComFunc::dist_line_pointA(c.a, c.b, c.p), c.expected) << c.why;
}

TEST(HelperFolders, FreeSpaceAndPictures)
{
    const std::optional<std::uint64_t> free = TukComFunc::freeSpaceBytes(QDir::homePath());
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0u);
    // A missing folder and an empty path give no value instead of 0, so a caller can tell them
    // from a full disk.
    EXPECT_FALSE(TukComFunc::freeSpaceBytes(QDir::homePath() + "/no/such/folder"));
    EXPECT_FALSE(TukComFunc::freeSpaceBytes(QString()));
    EXPECT_TRUE(TukComFunc::getUserPictureDirectoryPath().startsWith(QDir::homePath()));
}

} // namespace
