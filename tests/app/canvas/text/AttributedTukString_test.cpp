// Attributed text and the core string: conversion both ways, placeholder counting and decoration ranges.
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/text/TUKString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tables fill this by position, so the order of the members is part of the test data. Members
// left out keep their defaults: {"DejaVuSans", 12, 0, 1} sets deco to 1 and leaves the lines at 0
// and the placements at 101 and 201.
struct CoreFormat {
    const char* fullName = "DejaVuSans";
    int size = 12;
    int isField = 0;
    int deco = 0;
    int underline = 0;
    int cancel = 0;
    int placeH = 101;
    int placeV = 201;
    int reversed = 0;
};

TUKStringAttribute coreAttribute(const CoreFormat& f)
{
    TUKStringAttribute a;
    // The setters get a pointer to writable characters, which a string literal cannot give, hence
    // the local copy. It is gone when the function returns, so the attribute has to hold its own
    // characters by then.
    std::string full = f.fullName;
    char* fullPtr = full.data();
    a.setFullFontName(fullPtr);
    a.setFontName(fullPtr);
    a.setFontSize(static_cast<unsigned short>(f.size));
    a.setIsCharactor(f.isField);
    a.setCharDeco(static_cast<CHARDECO>(f.deco));
    a.setUnderline(static_cast<UNDERLINE>(f.underline));
    a.setCancelLine(static_cast<CANCELLINE>(f.cancel));
    a.setPlacementH(static_cast<FONTPLACE_H>(f.placeH));
    a.setPlacementV(static_cast<FONTPLACE_V>(f.placeV));
    a.setReversed(static_cast<unsigned char>(f.reversed));
    return a;
}

TUKString coreString(const char* utf8, const CoreFormat& f)
{
    TUKString s;
    std::string text = utf8;
    char* textPtr = text.data();
    TUKStringAttribute a = coreAttribute(f);
    s.initialize(textPtr, &a);
    return s;
}

TEST(CoreConversion, RoundTripKeepsEveryAttribute)
{
    const struct {
        CoreFormat format;
        const char* why;
    } cases[] = {
        {{}, "plain text in an installed face"},
        {{"DejaVuSerif-Bold", 30}, "another face and size"},
        {{"DejaVuSans", 12, 1}, "merge-field flag"},
        {{"DejaVuSans", 12, 0, 1}, "shadow"},
        {{"DejaVuSans", 12, 0, 2}, "hollow"},
        {{"DejaVuSans", 12, 0, 3}, "frame"},
        {{"DejaVuSans", 12, 0, 0, 1}, "single underline (drawn style 1)"},
        {{"DejaVuSans", 12, 0, 0, 2}, "double underline (drawn style 9)"},
        {{"DejaVuSans", 12, 0, 0, 0, 1}, "single cancel line"},
        {{"DejaVuSans", 12, 0, 0, 0, 2}, "double cancel line"},
        {{"DejaVuSans", 12, 0, 0, 0, 0, 102, 202}, "centred both ways"},
        {{"DejaVuSans", 12, 0, 0, 0, 0, 103, 203}, "right and bottom"},
        {{"DejaVuSans", 12, 0, 0, 0, 0, 101, 201, 1}, "reversed"},
        {{"DejaVuSans", 12, 0, 2, 2, 2, 103, 202, 1}, "hollow, reversed, double lines together"},
        {{"DejaVuSans-Oblique", 9, 1, 3, 1, 0, 102, 203, 1}, "frame on a reversed italic field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The five characters take 1 + 1 + 1 + 2 + 1 = 6 UTF-16 units, because the four-byte one
        // becomes a surrogate pair. The z also ends the last hex escape; a letter from a to f
        // there would be read as part of it.
        const TUKString core = coreString("Ab\xC3\xA9\xF0\x9F\x98\x80z", c.format);
        const auto text = AttributedTukString::stringWithTukString(core);
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(text->length(), 6) << "a character outside the BMP counts two units";
        const auto back = AttributedTukString::copyTUKString(*text);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->getStrings(), core.getStrings());
        // There is one attribute per UTF-16 unit, not per character or byte, so both halves of the
        // surrogate pair must carry the format in the loop below.
        ASSERT_EQ(back->getAttributeCount(), 6);
        for (int i = 0; i < 6; ++i) {
            const TUKStringAttribute a = back->getAtteibute(i, nullptr);
            EXPECT_STREQ(a.getFullFontName(), c.format.fullName);
            EXPECT_EQ(a.getFontSize(), c.format.size);
            EXPECT_EQ(a.getIsCharactor(), c.format.isField);
            EXPECT_EQ(a.getCharDeco(), c.format.deco);
            EXPECT_EQ(a.getUnderline(), c.format.underline);
            EXPECT_EQ(a.getCancelLine(), c.format.cancel);
            EXPECT_EQ(a.getPlacementH(), c.format.placeH);
            EXPECT_EQ(a.getPlacementV(), c.format.placeV);
            EXPECT_EQ(a.getReversed(), c.format.reversed);
        }
    }
}

TEST(CoreConversion, DrawnLineStylesAreOneAndNine)
{
    const struct {
        int core;
        int drawn;
    } cases[] = {{0, 0}, {1, 1}, {2, 9}};
    // The round trip alone would not notice a wrong drawn value that is undone on the way back, so
    // the middle form is checked here. value_or(0) accepts an unset line as well as a stored 0,
    // since both mean no line.
    for (const auto& c : cases) {
        CoreFormat f;
        f.underline = c.core;
        f.cancel = c.core;
        const auto text = AttributedTukString::stringWithTukString(coreString("ab", f));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->attributesAt(1).underLine.value_or(0), c.drawn) << c.core;
        EXPECT_EQ(text->attributesAt(1).cancelLine.value_or(0), c.drawn) << c.core;
    }
}

TEST(CoreConversion, MixedRunsKeepTheirOwnFormat)
{
    TUKString core = coreString("abcd", {});
    CoreFormat second;
    second.fullName = "DejaVuSerif-Italic";
    second.size = 20;
    second.deco = 1;
    // Start 2 and length 2 give the second format to units 2 and 3. The checks on the way back
    // read units 1 and 2, the two sides of the boundary, where a shift by one would show.
    core.setAtteibute(2, 2, coreAttribute(second));
    const auto text = AttributedTukString::stringWithTukString(core);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->attributesAt(0).font->postScriptName, "DejaVuSans");
    EXPECT_EQ(text->attributesAt(3).font->postScriptName, "DejaVuSerif-Italic");
    EXPECT_DOUBLE_EQ(text->attributesAt(3).font->pointSize, 20.0);
    EXPECT_TRUE(text->attributesAt(3).shadow) << "the drawn shadow mark goes with the key";
    const auto back = AttributedTukString::copyTUKString(*text);
    EXPECT_EQ(back->getAtteibute(1, nullptr).getCharDeco(), 0);
    EXPECT_EQ(back->getAtteibute(2, nullptr).getCharDeco(), 1);
    // coreAttribute puts the face name into both name fields. On the way back the font name is the
    // family, DejaVu Serif, so this field does not return what was put in.
    EXPECT_STREQ(back->getAtteibute(2, nullptr).getFontName(), "DejaVu Serif");
}

TEST(CoreConversion, MissingFaceIsDrawnInTheUserFontButKeepsItsName)
{
    CoreFormat f;
    f.fullName = "NoSuchFace-Bold";
    f.size = 17;
    const auto text = AttributedTukString::stringWithTukString(coreString("xy", f));
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(text->attributesAt(0).font.has_value());
    // The drawn font and the stored name part ways here: the font is the user font at 17 points,
    // and the full name stays what the core gave. The conversion back must take the name from the
    // stored value, or the missing face would be lost.
    EXPECT_EQ(text->attributesAt(0).font->family, TukFontManager::userFontOfSize(17).family);
    EXPECT_DOUBLE_EQ(text->attributesAt(0).font->pointSize, 17.0);
    const auto back = AttributedTukString::copyTUKString(*text);
    EXPECT_STREQ(back->getAtteibute(0, nullptr).getFullFontName(), "NoSuchFace-Bold");
    EXPECT_EQ(back->getAtteibute(0, nullptr).getFontSize(), 17);

    // A later size change keeps the name too; only choosing another face replaces it.
    TukAttributedString edited = *text;
    AttributedFont::applyFontSize(edited, 30);
    EXPECT_EQ(edited.attributesAt(0).fontFullName, QString("NoSuchFace-Bold"));
    AttributedFont::applyFontFullName(edited, "DejaVuSans");
    EXPECT_EQ(edited.attributesAt(0).fontFullName, QString("DejaVuSans"));
}

TEST(CoreConversion, FromAttributedText)
{
    // The font is set before the callback runs, so a case can change or replace it. No size is
    // stored, so the 12 expected in most rows is the default for a missing stored size and not the
    // font's own 12 points, as the row with 33 shows.
    auto make = [](const std::function<void(TukTextAttributes&)>& set) {
        TukTextAttributes a;
        a.font = TukFontManager::fontWithName("DejaVuSans", 12);
        set(a);
        return TukAttributedString("ab", a);
    };
    const struct {
        TukAttributedString text;
        int isField, size, deco, underline, placeH, placeV;
        const char* why;
    } cases[] = {
        {make([](TukTextAttributes& a) { a.font = TukFontManager::fontWithName("DejaVuSans", 12); a.fontFullName = QString("ZEDudu"); }),
            0, 12, 0, 0, 101, 201, "the placeholder font alone does not make a field"},
        {make([](TukTextAttributes& a) { a.fontSize = 14.7f; }), 0, 14, 0, 0, 101, 201, "sizes are truncated"},
        {make([](TukTextAttributes& a) { a.font->pointSize = 33; }), 0, 12, 0, 0, 101, 201,
            "without the stored size the drawn size does not count"},
        {make([](TukTextAttributes& a) { a.shadowKey = true; a.frameKey = true; }), 0, 12, 3, 0, 101, 201,
            "frame wins over shadow"},
        {make([](TukTextAttributes& a) { a.shadowKey = true; a.hollowKey = true; }), 0, 12, 2, 0, 101, 201,
            "hollow wins over shadow"},
        {make([](TukTextAttributes& a) { a.underLine = 2; }), 0, 12, 0, 0, 101, 201, "2 is no drawn line style"},
        {make([](TukTextAttributes& a) { a.fieldID = true; }), 1, 12, 0, 0, 101, 201, "the field key"},
        {make([](TukTextAttributes& a) { a.placementV = 203; }), 0, 12, 0, 0, 101, 201,
            "vertical placement needs a paragraph style"},
        {make([](TukTextAttributes& a) { a.alignment = Qt::AlignRight; a.placementV = 203; a.placementH = 101; }),
            0, 12, 0, 0, 103, 203, "horizontal placement comes from the alignment, not the key"},
        {make([](TukTextAttributes& a) { a.alignment = Qt::AlignJustify; }), 0, 12, 0, 0, 101, 201,
            "other alignments are left"},
    };
    // Placement depends on the alignment being present. With placementV 203 alone the result stays
    // 101 and 201; with AlignRight added it is 103 and 203, even though the placementH key says
    // 101. Unit 1 is read to show that the format reaches past the first unit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto core = AttributedTukString::copyTUKString(c.text);
        ASSERT_NE(core, nullptr);
        const TUKStringAttribute a = core->getAtteibute(1, nullptr);
        EXPECT_EQ(a.getIsCharactor(), c.isField);
        EXPECT_EQ(a.getFontSize(), c.size);
        EXPECT_EQ(a.getCharDeco(), c.deco);
        EXPECT_EQ(a.getUnderline(), c.underline);
        EXPECT_EQ(a.getPlacementH(), c.placeH);
        EXPECT_EQ(a.getPlacementV(), c.placeV);
    }
}

TEST(CoreConversion, AbsentAndBrokenText)
{
    EXPECT_EQ(AttributedTukString::copyTUKString(TukAttributedString()), nullptr);
    TUKString none;
    EXPECT_FALSE(AttributedTukString::stringWithTukString(none).has_value());
    TUKString broken;
    std::string bad = "a\xFF\xFE";
    char* badPtr = bad.data();
    // The length is passed explicitly: one plain letter and two bytes, 0xFF and 0xFE, that cannot
    // occur in UTF-8. The conversion must then give no value instead of a text with replacement
    // characters.
    broken.initializeAtLength(3, badPtr, nullptr);
    EXPECT_FALSE(AttributedTukString::stringWithTukString(broken).has_value()) << "not UTF-8";
}

TEST(FieldIDs, WideTestCountsF0AD)
{
    // Three units count: 0xF0A0, 0xF0AD and 0xF0B6. 0xF0B7 and 0xF09F lie just outside the two
    // ends, which are themselves included. No field mark is set on the text, so the count goes by
    // character code alone.
    const QString text = QString("a") + QChar(0xF0A0) + QChar(0xF0AD) + QChar(0xF0B6) + QChar(0xF0B7) + QChar(0xF09F);
    EXPECT_EQ(AttributedTukString::countFieldID(TukAttributedString(text)), 3);
}

TEST(DecorationRanges, RunsSplitAtLineBreaks)
{
    TukTextAttributes under;
    // The whole text is one attribute run, yet the line break at index 2 cuts it into {0, 2} and
    // {3, 2}, and the break itself belongs to neither range.
    under.underLine = 1;
    EXPECT_EQ(AttributedTukString::rangesUnderLineSingle(TukAttributedString("ab\ncd", under)),
        (std::vector<TukRange>{{0, 2}, {3, 2}}));

    TukAttributedString mixed("abcdef\n\ngh");
    mixed.modifyAttributes({1, 2}, [](TukTextAttributes& a) { a.underLine = 9; a.frameKey = true; });
    mixed.modifyAttributes({4, 6}, [](TukTextAttributes& a) { a.cancelLine = 9; a.reversed = true; });
    // Units 4 to 9 have a double cancel line, and unit 5 now becomes single. That leaves 4 and 6
    // to 9 double; 6 and 7 are line breaks, so the ranges are {4, 1} and {8, 2}. Reversal is the
    // same on both sides of unit 5, so its first range stays whole as {4, 2}.
    mixed.modifyAttributes({5, 1}, [](TukTextAttributes& a) { a.cancelLine = 1; });
    EXPECT_EQ(AttributedTukString::rangesUnderLineDouble(mixed), (std::vector<TukRange>{{1, 2}}));
    EXPECT_EQ(AttributedTukString::rangesFrame(mixed), (std::vector<TukRange>{{1, 2}}));
    EXPECT_EQ(AttributedTukString::rangesCancelLineSingle(mixed), (std::vector<TukRange>{{5, 1}}));
    EXPECT_EQ(AttributedTukString::rangesCancelLineDouble(mixed), (std::vector<TukRange>{{4, 1}, {8, 2}}))
        << "empty lines give no range";
    EXPECT_EQ(AttributedTukString::rangesReversed(mixed), (std::vector<TukRange>{{4, 2}, {8, 2}}))
        << "reversal walks its own runs";
    // A text without the decoration gives an empty list, while an empty text gives no value at
    // all. Callers have to handle the two separately.
    EXPECT_EQ(AttributedTukString::rangesUnderLineSingle(mixed), std::vector<TukRange>{});
    EXPECT_FALSE(AttributedTukString::rangesFrame(TukAttributedString()).has_value());
}

TEST(DecorationRanges, InNewLineCode)
{
    // Just the end of the text decides: a break in the middle does not count, and "\r\n" passes
    // like a single "\n".
    EXPECT_TRUE(AttributedTukString::inNewLineCode(TukAttributedString("ab\n")));
    EXPECT_TRUE(AttributedTukString::inNewLineCode(TukAttributedString("ab\r\n")));
    EXPECT_FALSE(AttributedTukString::inNewLineCode(TukAttributedString("a\nb")));
    EXPECT_FALSE(AttributedTukString::inNewLineCode(TukAttributedString()));
}

} // namespace
