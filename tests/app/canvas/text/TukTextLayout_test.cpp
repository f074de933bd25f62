// Wrapping: the lines are the ones Qt's own layout makes, also where a line starts in a run without break
// opportunities, which is laid out breaking anywhere first so that a long text costs time in its length.
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/TukLongRuns.h"
#include "app/canvas/text/TukTextLayout.h"

#include <gtest/gtest.h>

#include <QTextLayout>

#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<int, int>>;

TukAttributedString sansText(const QString& text, double size)
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, "DejaVuSans");
    AttributedFont::applyFontSize(s, size);
    return s;
}

Lines linesOf(const TukTextLayout& layout)
{
    Lines lines;
    for (const TukTextLayout::Line& l : layout.lines())
        lines.emplace_back(l.start, l.length);
    return lines;
}

// The one paragraph laid out by Qt alone, with the same formats, device and option.
Lines qtLines(const TukAttributedString& text, double width)
{
    QTextLayout layout(text.string(), text.attributesAt(0).font->toQFont(), TukTextLayout::referenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (int i = 0; i < text.length();) {
        const TukRange run = text.effectiveRange(i, {i, text.length() - i});
        formats.append({i, run.length, TukTextLayout::charFormat(text.attributesAt(i))});
        i = run.end();
    }
    layout.setFormats(formats);
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QString repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

TEST(TextWrapping, LinesAreTheOnesQtMakes)
{
    struct Case {
        QString text;
        double width;
        const char* why;
    };
    const std::vector<Case> cases{
        {repeated("W", 600), 100, "a run without breaks, many lines of it"},
        {"short words " + repeated("x", 700) + " and more words after it", 120, "a long run between words"},
        {repeated("i", 300) + repeated(" tail", 40), 1210, "a long run that fits its line: the rest by words"},
        {repeated("i", 300) + repeated(" tail", 40), 1100, "a long run a little too wide for its line"},
        {repeated("ab", 200) + repeated("i", 20) + " end", 1340, "a run that ends just past a full line"},
        {repeated(QString(QChar(0x00A0)) + "nb", 250), 90, "no-break spaces do not end a run"},
        {repeated(QString(QChar(0xAC00)), 400) + " " + repeated(QString(QChar(0xAC01)), 5), 150,
            "Korean breaks at spaces only"},
        {repeated(QString(QChar(0x4E00)), 400), 150, "ideographs break anywhere"},
        {repeated(QStringLiteral("\U0001F600"), 200), 110, "pairs of surrogates are not split"},
        {repeated("m", 500) + "\t" + repeated("n", 200), 200, "a tab ends a run"},
        {repeated("W", 200), 0, "no width: a unit a line"},
    };
    for (const Case& c : cases) {
        TukAttributedString text = sansText(c.text, 12);
        // Half of it larger: runs of formats inside a long run.
        AttributedFont::applyFontSize(text, 15, {text.length() / 3, text.length() / 3});
        EXPECT_EQ(linesOf(TukTextLayout(text, c.width)), qtLines(text, c.width)) << c.why;
    }
}

// A text without break opportunities read its remainder for every line: time in the square of its length. Twice
// the text is twice the work now.
TEST(TextWrapping, ALongRunCostsItsLength)
{
    const auto unitsRead = [](int length) {
        const TukAttributedString text = sansText(repeated("wordy", length / 5), 12);
        const qint64 before = TukLongRuns::unitsRead();
        const TukTextLayout layout(text, 96);
        EXPECT_GT(layout.lines().size(), static_cast<std::size_t>(length / 40)) << "many lines";
        return TukLongRuns::unitsRead() - before;
    };
    const qint64 small = unitsRead(20000);
    const qint64 large = unitsRead(40000);
    EXPECT_LE(small, 3 * 20000);
    EXPECT_LE(large, 2 * small + 1000);
}

} // namespace
