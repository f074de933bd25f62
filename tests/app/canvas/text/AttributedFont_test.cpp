// Font and style operations (modes 0 to 6) and the format queries over a range and over the whole text.
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"

#include <gtest/gtest.h>

namespace {

using namespace AttributedFont;
using AttributedTukString::getCharDecoInRange;
using AttributedTukString::getFontSizeInRange;
using AttributedTukString::getReversedInRange;
using AttributedTukString::getUnderLineInRange;

// A text in DejaVu Sans with stored sizes, as the conversion from the core makes it.
TukAttributedString sansText(const QString& text, double size = 12)
{
    TukAttributedString s(text);
    applyFontFullName(s, "DejaVuSans");
    applyFontSize(s, size);
    return s;
}

TEST(FontOperations, WholeStringAndRanges)
{
    TukAttributedString s = sansText("0123456789", 12);
    applyFontSize(s, 20, {0, 0});
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(s.attributesAt(i).font->pointSize, 20) << "(0, 0) is the whole text";
        EXPECT_FLOAT_EQ(*s.attributesAt(i).fontSize, 20);
    }
    // A range is a start and a length, so {2, 3} covers units 2, 3 and 4. Units 1 and 5 are the
    // nearest neighbours outside and must keep the 20 points given before.
    applyFontSize(s, 8, {2, 3});
    EXPECT_DOUBLE_EQ(s.attributesAt(1).font->pointSize, 20);
    EXPECT_DOUBLE_EQ(s.attributesAt(2).font->pointSize, 8);
    EXPECT_DOUBLE_EQ(s.attributesAt(4).font->pointSize, 8);
    EXPECT_DOUBLE_EQ(s.attributesAt(5).font->pointSize, 20);
}

TEST(FontOperations, ScaleChangesOnlyTheDisplayedSize)
{
    TukAttributedString s = sansText("abcd", 10);
    // This makes two runs, units 0 and 1 at 10 points and units 2 and 3 at 14. The scale has to
    // work on each run's own size, 10 x 2 = 20 and 14 x 2 = 28, while the stored sizes stay 10 and
    // 14.
    applyFontSize(s, 14, {2, 2});
    applyFontScale(s, 2);
    EXPECT_DOUBLE_EQ(s.attributesAt(0).font->pointSize, 20);
    EXPECT_DOUBLE_EQ(s.attributesAt(3).font->pointSize, 28);
    EXPECT_FLOAT_EQ(*s.attributesAt(0).fontSize, 10);
    EXPECT_FLOAT_EQ(*s.attributesAt(3).fontSize, 14);

    // No operation has given this text a font or a size. Scaling then starts from 12 points, draws
    // at 12 x 2 = 24 and stores the unscaled 12.
    TukAttributedString bare("ab");
    applyFontScale(bare, 2);
    EXPECT_DOUBLE_EQ(bare.attributesAt(0).font->pointSize, 24) << "a first run without a font is 12 points";
    EXPECT_FLOAT_EQ(*bare.attributesAt(0).fontSize, 12);
}

TEST(FontOperations, ModeZeroIgnoresTheScale)
{
    TukAttributedString s = sansText("ab", 10);
    applyFontAttributed(s, kFontAll, {}, "DejaVuSerif", 16, 2, false, false, false);
    EXPECT_DOUBLE_EQ(s.attributesAt(0).font->pointSize, 16);
    EXPECT_EQ(s.attributesAt(0).font->family, "DejaVu Serif");
}

TEST(FontOperations, TraitsAndFaces)
{
    // The rows share one shape for three modes: the bold and italic rows use flag and leave name
    // empty, and the name rows use name and ignore flag.
    const struct {
        const char* startFace;
        int mode;
        const char* name;
        bool flag;
        const char* expected;
        const char* why;
    } cases[] = {
        {"DejaVuSans-Oblique", kFontBold, "", true, "DejaVuSans-BoldOblique", "bold on an italic face keeps italic"},
        {"DejaVuSans-Bold", kFontBold, "", false, "DejaVuSans", "bold off"},
        {"DejaVuSans-Bold", kFontItalic, "", true, "DejaVuSans-BoldOblique", "italic on a bold face keeps bold"},
        {"DejaVuSans-Bold", kFontName, "DejaVuSerif-Italic", false, "DejaVuSerif-Italic",
            "a face name brings its own traits"},
        {"DejaVuSans-Bold", kFontName, "DejaVu Serif", false, "DejaVuSerif", "a family name gives the regular face"},
        {"DejaVuSans", kFontName, "NimbusRoman-Italic", false, "NimbusRoman-Italic", "another family"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TukAttributedString s("ab");
        applyFontFullName(s, c.startFace);
        // The expected face depends on the traits of the start face, so a row means nothing if
        // that face was not applied. A failure here ends the whole test, including the mixed text
        // after the loop.
        ASSERT_EQ(s.attributesAt(0).font->postScriptName, c.startFace);
        if (c.mode == kFontBold)
            applyFontBold(s, c.flag);
        else if (c.mode == kFontItalic)
            applyFontItalic(s, c.flag);
        else
            applyFontFullName(s, c.name);
        EXPECT_EQ(s.attributesAt(1).font->postScriptName, c.expected);
        EXPECT_EQ(*s.attributesAt(1).fontFullName, c.expected);
    }
    TukAttributedString mixed = sansText("abcd");
    // Units 0 and 1 are regular and units 2 and 3 bold. Naming an italic face must not carry the
    // old bold over, so unit 3 ends as DejaVuSerif-Italic and not as the bold italic face.
    applyFontFullName(mixed, "DejaVuSans-Bold", {2, 2});
    applyFontName(mixed, "DejaVuSerif-Italic");
    EXPECT_EQ(mixed.attributesAt(0).font->postScriptName, "DejaVuSerif-Italic");
    EXPECT_EQ(mixed.attributesAt(3).font->postScriptName, "DejaVuSerif-Italic")
        << "an italic face's name gives italic on every run whatever its face was";
}

TEST(FontOperations, FieldMarkAndUnknownFace)
{
    TukAttributedString s = sansText("abc");
    // Just unit 1 is marked. The mark of unit 0 is read without a check for presence, so the test
    // relies on the font operations in sansText having stored false there.
    applyFontFieldID(s, true, {1, 1});
    EXPECT_FALSE(*s.attributesAt(0).fieldID);
    EXPECT_TRUE(*s.attributesAt(1).fieldID);
    applyFontSize(s, 30);
    EXPECT_TRUE(*s.attributesAt(1).fieldID) << "other modes keep each run's mark";

    const TukAttributedString before = s;
    applyFontFullName(s, "NoSuchFace");
    EXPECT_EQ(s, before) << "a run for which no font can be made keeps its attributes";
}

TEST(StyleOperations, DecorationColours)
{
    TukAttributedString s = sansText("ab");
    applyFontReversed(s, true, {0, 1});
    applyFontCharDeco(s, 2, {0, 2});
    EXPECT_EQ(s.attributesAt(0).strokeColor, QColor(Qt::white)) << "reversed hollow: white stroke";
    EXPECT_EQ(s.attributesAt(0).foregroundColor, QColor(Qt::black));
    EXPECT_EQ(s.attributesAt(1).strokeColor, QColor(Qt::black)) << "plain hollow: black stroke";
    EXPECT_EQ(s.attributesAt(1).foregroundColor, QColor(Qt::white));
    EXPECT_FLOAT_EQ(*s.attributesAt(1).strokeWidth, -2.0f);
    EXPECT_TRUE(s.attributesAt(1).hollowKey);

    // Going from hollow to shadow has to undo the hollow colours. Reversed unit 0 returns from a
    // black to a white foreground, and unit 1 loses its white foreground and ends with none set.
    applyFontCharDeco(s, 1);
    EXPECT_FALSE(s.attributesAt(0).strokeColor.has_value()) << "a new decoration removes the old one";
    EXPECT_TRUE(s.attributesAt(0).shadow && s.attributesAt(0).shadowKey);
    EXPECT_EQ(s.attributesAt(0).foregroundColor, QColor(Qt::white)) << "still reversed";
    EXPECT_FALSE(s.attributesAt(1).foregroundColor.has_value());

    // Frame differs from shadow on text that is not reversed: it stores an explicit black
    // foreground where shadow left the colour unset.
    applyFontCharDeco(s, 3);
    EXPECT_TRUE(s.attributesAt(1).frameKey);
    EXPECT_FALSE(s.attributesAt(1).shadow);
    EXPECT_EQ(s.attributesAt(1).foregroundColor, QColor(Qt::black));

    applyFontCharDeco(s, 7);
    EXPECT_FALSE(s.attributesAt(1).frameKey) << "an unknown code still removes the decoration";
}

TEST(StyleOperations, ReversalColours)
{
    TukAttributedString s = sansText("abc");
    applyFontReversed(s, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.attributesAt(i).foregroundColor, QColor(Qt::white));
    applyFontReversed(s, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(s.attributesAt(i).foregroundColor.has_value());

    // Mode 0 with hollow and no reversal keeps the hollow colours it just gave.
    applyStyleAttributed(s, 2, 0, 0, 101, 201, false);
    EXPECT_EQ(s.attributesAt(0).foregroundColor, QColor(Qt::white));
    EXPECT_EQ(s.attributesAt(0).strokeColor, QColor(Qt::black));
    // Here hollow comes first and reversal second, the opposite order to DecorationColours. The
    // result must be the same, white stroke and black foreground, so the colours do not depend on
    // which operation came last.
    applyFontReversed(s, true);
    EXPECT_EQ(s.attributesAt(0).strokeColor, QColor(Qt::white));
    EXPECT_EQ(s.attributesAt(0).foregroundColor, QColor(Qt::black));
}

TEST(StyleOperations, LinesAndPlacements)
{
    const struct {
        int code;
        int stored;
    } lines[] = {{0, 0}, {1, 1}, {2, 9}, {3, 0}};
    // One code drives both the underline and the cancel line. Code 2 is stored as 9 and the
    // unknown code 3 as 0. An unset optional does not equal 0, so the rows with 0 require a stored
    // value.
    for (const auto& c : lines) {
        TukAttributedString s = sansText("ab");
        applyFontUnderStyle(s, c.code);
        applyFontCancelStyle(s, c.code);
        EXPECT_EQ(s.attributesAt(1).underLine, c.stored) << c.code;
        EXPECT_EQ(s.attributesAt(1).cancelLine, c.stored) << c.code;
    }
    const struct {
        int code;
        bool changes;
        Qt::Alignment alignment;
    } placements[] = {{101, true, Qt::AlignLeft}, {102, true, Qt::AlignHCenter}, {103, true, Qt::AlignRight},
        {104, false, Qt::AlignLeft}};
    // sansText leaves the placement unset, so has_value tells whether the operation wrote
    // anything. For 104 nothing is written, and the alignment in that row is a filler that is not
    // compared.
    for (const auto& c : placements) {
        TukAttributedString s = sansText("ab");
        applyFontPlaceH(s, c.code);
        EXPECT_EQ(s.attributesAt(0).placementH.has_value(), c.changes) << c.code;
        if (c.changes) {
            EXPECT_EQ(*s.attributesAt(0).alignment, c.alignment) << c.code;
        }
    }
    TukAttributedString s = sansText("ab");
    applyFontPlaceV(s, 203);
    EXPECT_EQ(s.attributesAt(0).placementV, 203);
    applyFontPlaceV(s, 199);
    EXPECT_EQ(s.attributesAt(0).placementV, 203) << "other codes change nothing";
    TukAttributedString empty;
    applyFontUnderStyle(empty, 1);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RangeQueries, MixedAndUnset)
{
    // After the set-up, unit 0 is 10 points and plain; unit 1 is 10 points, shadowed and
    // underlined; unit 2 is 12 points, shadowed, underlined and reversed; unit 3 is like unit 2
    // but not reversed. The expected values in the table follow from this layout.
    TukAttributedString s = sansText("abcd", 10);
    applyFontSize(s, 12, {2, 2});
    applyFontCharDeco(s, 1, {1, 3});
    applyFontUnderStyle(s, 1, {1, 3});
    applyFontReversed(s, true, {2, 2});

    const struct {
        TukRange range;
        double size;
        int deco;
        int underline;
        bool reversed;
        const char* why;
    } cases[] = {
        {{0, 2}, 10, 0, 0xFFFF, false, "plain then decorated: deco 0 from the first unit, underline mixed"},
        {{1, 2}, 0, 1, 1, false, "sizes 10 and 12 are mixed"},
        {{1, 3}, 0, 1, 1, false, "shadow over the whole range, sizes mixed, reversal mixed"},
        {{2, 2}, 12, 1, 1, true, "all alike"},
        {{0, 1}, 10, 0, 0, false, "one plain unit"},
    };
    // The queries report a mixed range differently: size gives 0, underline 0xFFFF and reversal
    // false. Decoration starts from the first unit, so {0, 2} gives 0 even though unit 1 has a
    // shadow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(getFontSizeInRange(s, c.range), c.size);
        EXPECT_EQ(getCharDecoInRange(s, c.range), c.deco);
        EXPECT_EQ(getUnderLineInRange(s, c.range), c.underline);
        EXPECT_EQ(getReversedInRange(s, c.range), c.reversed);
    }
    TukAttributedString bare("ab");
    EXPECT_DOUBLE_EQ(getFontSizeInRange(bare, {0, 2}), 12) << "no stored size is 12";
    EXPECT_EQ(AttributedTukString::getPlacementHInRange(bare, {0, 2}), 101);
    EXPECT_EQ(AttributedTukString::getPlacementVInRange(bare, {0, 2}), 201);
    EXPECT_EQ(AttributedTukString::getFontFullNameInRange(bare, {0, 2}), TukFontManager::userFontOfSize(12).postScriptName);

    TukAttributedString shadowAfterFrame = sansText("ab");
    // Unit 0 gets a frame and unit 1 a shadow. A plain first unit gives 0, but a decorated first
    // unit whose key stops before the end of the range gives the mixed value.
    applyFontCharDeco(shadowAfterFrame, 3, {0, 1});
    applyFontCharDeco(shadowAfterFrame, 1, {1, 1});
    EXPECT_EQ(getCharDecoInRange(shadowAfterFrame, {0, 2}), 0xFFFF) << "the first unit's key must cover the range";
}

TEST(RangeQueries, FaceAndStyle)
{
    TukAttributedString s = sansText("abcd");
    applyFontFullName(s, "DejaVuSerif-BoldItalic", {2, 2});
    // 3 is bold and italic together, and 0 is the regular face. {0, 4} spans both and gives
    // 0xFFFF, while a mixed face name comes back as a null string.
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(s, {2, 2}), 3);
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(s, {0, 2}), 0);
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(s, {0, 4}), 0xFFFF);
    EXPECT_TRUE(AttributedTukString::getFontFullNameInRange(s, {0, 4}).isNull());
    EXPECT_EQ(AttributedTukString::getFontNameInRange(s, {2, 2}), "DejaVuSerif-BoldItalic");
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(TukAttributedString(), {0, 0}), 0);
}

TEST(WholeStringQueries, CommonValues)
{
    TukAttributedString s = sansText("abcd", 10);
    EXPECT_EQ(getFontSizeNSAttributedString(s), 10);
    EXPECT_EQ(getFontNSAttributedString(s)->family, "DejaVu Sans");
    // Just the last unit changes. The query over the whole text compares families, so
    // DejaVuSans-Bold beside DejaVuSans still yields a font, while DejaVuSerif leaves none in
    // common.
    applyFontFullName(s, "DejaVuSans-Bold", {3, 1});
    EXPECT_TRUE(getFontNSAttributedString(s).has_value()) << "same family, other face";
    applyFontFullName(s, "DejaVuSerif", {3, 1});
    EXPECT_FALSE(getFontNSAttributedString(s).has_value());
    applyFontSize(s, 14.5, {0, 1});
    EXPECT_EQ(getFontSizeNSAttributedString(s), 0) << "mixed";

    applyFontReversed(s, true, {0, 2});
    // With two of four units reversed this query gives -1, so a caller can tell mixed from
    // unreversed. The range query below folds the same state into false.
    EXPECT_EQ(getReverseNSAttributedString(s), -1);
    EXPECT_FALSE(getReversedInRange(s, {0, 4}));
    applyFontReversed(s, true);
    EXPECT_EQ(getReverseNSAttributedString(s), 1);

    applyFontCharDeco(s, 2);
    EXPECT_EQ(getCharDecoNSAttributedString(s), 2);
    applyFontCharDeco(s, 1, {0, 1});
    EXPECT_EQ(getCharDecoNSAttributedString(s), 0xFFFF);
    applyFontUnderStyle(s, 2);
    EXPECT_EQ(getUnderLineNSAttributedString(s), 2);
    EXPECT_EQ(getCancelLineNSAttributedString(s), 0);
    applyFontPlaceH(s, 103, {1, 1});
    EXPECT_EQ(getPlacementHNSAttributedString(s), 0xFFFF);
    EXPECT_EQ(getPlacementVNSAttributedString(s), 201);

    const TukAttributedString empty;
    // Empty text gives the plain value 0 and not the mixed values 0xFFFF or -1. A font has no such
    // neutral value, so its optional stays empty.
    EXPECT_EQ(getCharDecoNSAttributedString(empty), 0);
    EXPECT_EQ(getReverseNSAttributedString(empty), 0);
    EXPECT_FALSE(getFontNSAttributedString(empty).has_value());
}

} // namespace
