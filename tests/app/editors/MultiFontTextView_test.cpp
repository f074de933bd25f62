// The return-address text entry driven with keys and the clipboard: the five-line limit before and after a
// change, the format at the caret, placement by paragraph, and the text it hands back.
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/TukMultiFontTextView.h"
#include "core/text/TUKString.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

namespace {

// A font that is not installed only records a failure here. The attributes then come back without
// a font or a full name, so later comparisons fail too, instead of the helper stopping the test.
// Code 101 and Qt::AlignLeft state the same placement in two forms and have to be changed
// together.
TukTextAttributes face(const char* family, float size)
{
    TukTextAttributes a;
    a.font = TukFontManager::fontWithName(QString::fromLatin1(family), size);
    EXPECT_TRUE(a.font.has_value()) << family << " is installed";
    if (a.font)
        a.fontFullName = a.font->postScriptName;
    a.fontSize = size;
    a.placementH = 101;
    a.alignment = Qt::AlignLeft;
    return a;
}

// Lines "1", "2", ... joined by line breaks.
TukAttributedString lines(int count)
{
    // The break stands only between numbers, so the text has exactly count lines and no trailing
    // empty one. lines(3) is "1\n2\n3": five characters, with the digits at 0, 2 and 4, which the
    // placement test relies on.
    QStringList parts;
    for (int i = 1; i <= count; ++i)
        parts << QString::number(i);
    return TukAttributedString(parts.join(u'\n'), face("DejaVu Sans", 12));
}

// Caret at the end of line (1-based).
void caretAtEndOfLine(TukMultiFontTextView& entry, int line)
{
    const QTextBlock block = entry.document()->findBlockByNumber(line - 1);
    entry.setSelectedRange({block.position() + block.length() - 1, 0});
}

TEST(MultiFontTextView, FiveLinesAtMostBeforeAndAfterAChange)
{
    const struct {
        const char* why;
        int startLines;
        int caretLine;
        QString typed;  // keys: "\n" is Return
        QString pasted; // or a paste
        // Two sums decide the result. The caret's line plus the pasted breaks is the first: 3 + 2
        // = 5 is accepted, 3 + 3 = 6 is refused. The last case passes it with 2 + 2 = 4, but the
        // whole text would have 4 + 2 = 6 lines, so it must end with its four.
        int expectedLines;
    } cases[] = {
        {"a break at the end of line 4 makes the fifth line", 4, 4, QStringLiteral("\n"), {}, 5},
        {"a break on line 5 would make a sixth", 5, 5, QStringLiteral("\n"), {}, 5},
        {"characters on line 5 are fine", 5, 5, QStringLiteral("xy"), {}, 5},
        {"two breaks pasted on line 3 reach line 5", 3, 3, {}, QStringLiteral("a\nb\nc"), 5},
        {"three breaks pasted on line 3 would reach line 6", 3, 3, {}, QStringLiteral("a\nb\nc\nd"), 3},
        {"CR LF pasted is one break each", 3, 3, {}, QStringLiteral("a\r\nb\r\nc"), 5},
        {"two breaks pasted on line 2 of four lines pass the first check but make six", 4, 2, {},
            QStringLiteral("a\nb\nc"), 4},
    };
    for (const auto& c : cases) {
        TukMultiFontTextView entry;
        entry.setAttributesString(lines(c.startLines));
        // Read back from the entry, not taken from lines(), so both sides of the later comparison
        // have passed through the same conversion.
        const TukAttributedString before = entry.getNSAttributedString();
        caretAtEndOfLine(entry, c.caretLine);
        const int caret = entry.selectedRange().location;
        if (!c.pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            entry.paste();
        }
        for (QChar ch : c.typed) {
            if (ch == u'\n')
                QTest::keyClick(&entry, Qt::Key_Return);
            else
                QTest::keyClicks(&entry, QString(ch));
        }
        EXPECT_EQ(entry.lineCount(), c.expectedLines) << c.why;
        if (c.expectedLines == c.startLines && c.typed.isEmpty()) {
            EXPECT_EQ(entry.getNSAttributedString().string(), before.string()) << c.why << ": the text is as it was";
            EXPECT_EQ(entry.selectedRange().location, caret) << c.why << ": the caret where the typing was";
        }
    }
}

TEST(MultiFontTextView, AnEmptyEntryAnswersWithItsDefaults)
{
    TukMultiFontTextView entry;
    EXPECT_EQ(entry.getFontSize(), 12);
    EXPECT_EQ(entry.getPlaceH(), 101);
    EXPECT_EQ(entry.contextMenuPolicy(), Qt::NoContextMenu);
    // With no characters to format, the values have to be kept as the entry's defaults. Style 2 is
    // checked below as bold.
    entry.setFontInfo(QStringLiteral("DejaVuSerif"), 2, 18, 103);
    EXPECT_EQ(entry.getFontSize(), 18);
    EXPECT_EQ(entry.getPlaceH(), 103);
    ASSERT_TRUE(entry.getFont().has_value());
    EXPECT_EQ(entry.getFont()->family, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(entry.getFont()->bold) << "the default style applies to the default font";
    // What is typed into the empty entry takes that format.
    QTest::keyClicks(&entry, QStringLiteral("Ann"));
    // Index 2 is the last typed letter, so the format must survive the earlier keystrokes and not
    // just reach the first character.
    const TukAttributedString typed = entry.getNSAttributedString();
    ASSERT_EQ(typed.length(), 3);
    EXPECT_EQ(typed.attributesAt(2).fontFullName, QStringLiteral("DejaVuSerif-Bold"));
    EXPECT_EQ(typed.attributesAt(2).placementH, 103);
    EXPECT_TRUE(entry.mUnsaved());
}

TEST(MultiFontTextView, TheFormatAtTheCaretAndOverTheSelection)
{
    TukAttributedString text(QStringLiteral("ab"), face("DejaVu Sans", 12));
    // Ranges are location and length, so {1, 1} changes only the "b".
    text.modifyAttributes({1, 1}, [](TukTextAttributes& a) { a = face("DejaVu Serif", 12.5f); });
    TukMultiFontTextView entry;
    entry.setAttributesString(text);

    entry.setSelectedRange({1, 0});
    ASSERT_TRUE(entry.getFont().has_value()) << "the caret after a Sans character";
    EXPECT_EQ(entry.getFont()->family, QStringLiteral("DejaVu Sans"));
    entry.setSelectedRange({0, 2});
    EXPECT_FALSE(entry.getFont().has_value()) << "two families: no font";
    EXPECT_EQ(entry.getFontSize(), 12) << "12.0 and 12.5 are the same whole size";
    entry.setSelectedRange({0, 0});
    EXPECT_EQ(entry.getFont()->family, QStringLiteral("DejaVu Sans")) << "at the start: the first character";
}

TEST(MultiFontTextView, PlacementTakesWholeParagraphsOfTheSelection)
{
    TukMultiFontTextView entry;
    entry.setAttributesString(lines(3));
    entry.setSelectedRange({3, 0}); // after the "2" of line 2 ("1\n2\n3")
    // The selection is empty, yet the whole paragraph around the caret takes the placement.
    entry.setPlaceH(102);
    const TukAttributedString text = entry.getNSAttributedString();
    EXPECT_EQ(text.attributesAt(0).placementH, 101) << "line 1 stays left";
    EXPECT_EQ(text.attributesAt(2).placementH, 102) << "line 2 is centred";
    EXPECT_EQ(text.attributesAt(4).placementH, 101) << "line 3 stays left";
    // The mask drops the vertical alignment bits, so only the horizontal part is compared with the
    // stored code 102.
    EXPECT_EQ(entry.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    EXPECT_EQ(entry.getPlaceH(), 102);
    entry.setSelectedRange({0, 5});
    EXPECT_EQ(entry.getPlaceH(), TukMultiFontTextView::kMixed);
}

TEST(MultiFontTextView, FontStyleAndSizeGoToTheSelectionAndBackToTheCore)
{
    TukMultiFontTextView entry;
    entry.setAttributesString(TukAttributedString(QStringLiteral("Ann Lee"), face("DejaVu Sans", 12)));
    entry.setSelectedRange({4, 3});
    // Style 3 gives the bold italic face. The range {4, 3} covers "Lee", so index 0 and index 5
    // below stand for the untouched and the changed part.
    entry.setFontAttributes(QStringLiteral("DejaVuSerif"), 3, 20, 0xFFFF, {4, 3});
    // A name that names no font changes nothing.
    entry.setFontAttributes(QStringLiteral("NoSuchFace"), 0, 30, 0xFFFF, {0, 3});
    // Had the unknown name been accepted, index 0 would now have size 30. The refused call still
    // moves the selection to its range, as the last check of this group shows.
    const TukAttributedString text = entry.getNSAttributedString();
    EXPECT_EQ(text.attributesAt(0).fontFullName, QStringLiteral("DejaVuSans"));
    EXPECT_EQ(text.attributesAt(0).fontSize, 12.0f);
    EXPECT_EQ(text.attributesAt(5).fontFullName, QStringLiteral("DejaVuSerif-BoldItalic"));
    EXPECT_EQ(text.attributesAt(5).fontSize, 20.0f);
    EXPECT_EQ(entry.selectedRange(), (TukRange{0, 3})) << "the given range is selected afterwards";

    // A character typed after the serif part takes its format.
    entry.setSelectedRange({7, 0});
    QTest::keyClicks(&entry, QStringLiteral("s"));
    // The new "s" has index 7 in the eight-character text. Reading it from the core string shows
    // that the typed format also survives the conversion.
    const auto core = AttributedTukString::copyTUKString(entry.getNSAttributedString());
    ASSERT_NE(core, nullptr);
    int run = 0;
    const TUKStringAttribute last = core->getAtteibute(7, &run);
    EXPECT_STREQ(last.getFullFontName(), "DejaVuSerif-BoldItalic");
    EXPECT_EQ(last.getFontSize(), 20);

    // A selection over both families still takes a size, each character keeping its face.
    entry.setSelectedRange({0, 8});
    // Without a font name and with 0xFFFF as the style, both faces stay and only the size 16 is
    // applied.
    entry.setFontAttributes(QString(), 0xFFFF, 16, 0xFFFF, {0, 8});
    const TukAttributedString sized = entry.getNSAttributedString();
    EXPECT_EQ(sized.attributesAt(0).fontFullName, QStringLiteral("DejaVuSans"));
    EXPECT_EQ(sized.attributesAt(5).fontFullName, QStringLiteral("DejaVuSerif-BoldItalic"));
    EXPECT_EQ(sized.attributesAt(0).fontSize, 16.0f);
    EXPECT_EQ(sized.attributesAt(5).fontSize, 16.0f);
}

} // namespace
