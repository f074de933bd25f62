// TukLongRuns: lays out the lines of a wrapped paragraph, keeping Qt's breaks in linear time. Qt lays a line
// out word by word and measures a whole word before it learns that the word does not fit; then it lays the line
// out again breaking anywhere. A line that starts in a run without break opportunities so reads the rest of the
// run, and a long text without breaks took time in the square of its length. Such a line is laid out breaking
// anywhere first; only when the run ends on that line could Qt have broken it by words, and then Qt decides.
#pragma once

#include <QString>

#include <memory>

class QTextBoundaryFinder;
class QTextLayout;
class QTextLine;
class QTextOption;

class TukLongRuns {
public:
    explicit TukLongRuns(const QString& paragraph);
    ~TukLongRuns();

    // Lays out the next line of the layout (made from the paragraph, with its wrapping option) at that width.
    void layOut(QTextLayout& layout, QTextLine& line, const QTextOption& option, double width);

    // Units read by the line breaking of every layout so far, at most: grows with the text, not its square.
    static qint64 unitsRead();

private:
    // The first position after `from` where Qt's word scan stops: a breakable space, a break opportunity or
    // the end. Positions only grow from line to line, so each scan is kept until it is passed.
    int stopAfter(int from);
    bool isBoundary(int position);

    const QString& mText;
    std::unique_ptr<QTextBoundaryFinder> mFinder;
    int mFrom = 0;
    int mSpace = -1;
    int mStop = -1;
};
