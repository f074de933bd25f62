// TukLongRuns: the stops of Qt's word scan, and lines that start in a long run broken anywhere.
#include "app/canvas/text/TukLongRuns.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <atomic>

namespace {

// A first word this long is laid out breaking anywhere; shorter ones cost Qt little.
constexpr int kLongRunUnits = 128;
// Past this many units beyond the line's end the run cannot have fitted: the units after it add their widths.
constexpr int kBeyond = 8;

std::atomic<qint64> sUnitsRead{0};

bool isBreakableSpace(QChar c)
{
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// Qt's layout breaks Korean at spaces only (Hangul is tailored to letters); the boundary finder does not.
bool isHangul(char16_t u)
{
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) || (u >= 0xA960 && u <= 0xA97F)
        || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xD7B0 && u <= 0xD7FF);
}

} // namespace

TukLongRuns::TukLongRuns(const QString& paragraph)
    : mText(paragraph)
{
}

TukLongRuns::~TukLongRuns() = default;

qint64 TukLongRuns::unitsRead()
{
    return sUnitsRead.load(std::memory_order_relaxed);
}

bool TukLongRuns::isBoundary(int position)
{
    if (isHangul(mText.at(position - 1).unicode()) && isHangul(mText.at(position).unicode()))
        return false;
    if (mFinder == nullptr)
        mFinder = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Line, mText);
    mFinder->setPosition(position);
    return mFinder->isAtBoundary();
}

int TukLongRuns::stopAfter(int from)
{
    const int n = static_cast<int>(mText.size());
    if (mSpace <= from) {
        mSpace = from + 1;
        while (mSpace < n && !isBreakableSpace(mText.at(mSpace)))
            ++mSpace;
    }
    // A near space is enough to know the word is short; break opportunities are looked for only without one.
    if (mSpace - from <= kLongRunUnits)
        return mSpace;
    if (mStop <= from) {
        mStop = from + 1;
        while (mStop < mSpace && !isBoundary(mStop))
            ++mStop;
    }
    return std::min(mStop, mSpace);
}

void TukLongRuns::layOut(QTextLayout& layout, QTextLine& line, const QTextOption& option, double width)
{
    const int n = static_cast<int>(mText.size());
    const int from = mFrom;
    const int run = from < n ? stopAfter(from) : n;
    qint64 read = 0;
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && run - from > kLongRunUnits) {
        QTextOption anywhere = option;
        anywhere.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(anywhere);
        line.setLineWidth(width);
        layout.setTextOption(option);
        read = line.textLength() + 1;
        // The run may have fitted: Qt's own way then, which reads the run once.
        if (line.textStart() + line.textLength() + kBeyond >= run) {
            line.setLineWidth(width);
            read += run - from;
        }
    } else {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        read = end >= n ? end - from : stopAfter(end) - from;
    }
    mFrom = line.textStart() + line.textLength();
    sUnitsRead.fetch_add(read, std::memory_order_relaxed);
}
