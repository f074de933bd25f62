// TukTextLayout: paragraphs, character formats and stacked lines on the 72-dpi reference device.
#include "app/canvas/text/TukTextLayout.h"

#include "app/base/TukFontManager.h"
#include "app/canvas/text/TukLongRuns.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Finite, so Qt's line breaking stays well defined, yet wider than any label.
constexpr double kUnwrappedWidth = 1.0e6;

bool isParagraphBreakUnit(char16_t u)
{
    return u == u'\n' || u == u'\r' || u == 0x2029;
}

QFont fontOfUnit(const TukTextAttributes& a)
{
    return (a.font ? *a.font : TukFontManager::userFontOfSize(12)).toQFont();
}

} // namespace

QTextCharFormat TukTextLayout::charFormat(const TukTextAttributes& a)
{
    QTextCharFormat format;
    const QFont font = fontOfUnit(a);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(a.foregroundColor.value_or(QColor(Qt::black)));
    if (a.strokeColor && a.strokeWidth) {
        // Core Text's stroke width is a percentage of the point size.
        QPen pen(*a.strokeColor, std::abs(*a.strokeWidth) / 100.0 * font.pointSizeF());
        pen.setJoinStyle(Qt::MiterJoin);
        format.setTextOutline(pen);
    }
    return format;
}

QPaintDevice* TukTextLayout::referenceDevice()
{
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = static_cast<int>(std::lround(72.0 / 0.0254));
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

TukTextLayout::TukTextLayout(const TukAttributedString& text, double width, bool wrap)
{
    const QString& s = text.string();
    const int n = text.length();
    int start = 0;
    double y = 0;
    while (start < n || (start == 0 && n == 0)) {
        if (n == 0)
            break;
        int end = start;
        while (end < n && !isParagraphBreakUnit(s.at(end).unicode()))
            ++end;
        int next = end;
        if (next < n) {
            next += (s.at(next) == u'\r' && next + 1 < n && s.at(next + 1) == u'\n') ? 2 : 1;
        }

        // A paragraph takes its alignment and its empty-line font from its first character.
        const int styleUnit = std::min(start, n - 1);
        const TukTextAttributes& first = text.attributesAt(styleUnit);
        Paragraph p;
        p.start = start;
        const QString paragraph = s.mid(start, end - start);
        p.layout = std::make_unique<QTextLayout>(paragraph, fontOfUnit(first), referenceDevice());
        QTextOption option;
        option.setAlignment(first.alignment.value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask);
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        p.layout->setTextOption(option);
        // The glyphs shaped for the lines are kept: drawing and finding places on a line would shape them again.
        p.layout->setCacheEnabled(true);
        // A paragraph of one run without outlines is the layout's own font in one colour: drawn with that pen, it
        // needs no formats to look up while it is laid out and drawn.
        const bool oneRun = start == end || text.effectiveRange(start, {start, end - start}).end() == end;
        if (oneRun && !(first.strokeColor && first.strokeWidth)) {
            p.colour = first.foregroundColor.value_or(QColor(Qt::black));
        } else {
            QList<QTextLayout::FormatRange> formats;
            for (int i = start; i < end;) {
                const TukRange run = text.effectiveRange(i, {i, end - i});
                formats.append({i - start, run.length, charFormat(text.attributesAt(i))});
                i = run.end();
            }
            p.layout->setFormats(formats);
            for (const QTextLayout::FormatRange& range : std::as_const(formats))
                mOutlined = mOutlined || range.format.textOutline().style() != Qt::NoPen;
        }

        const double lineWidth = wrap ? std::max(width, 0.0) : kUnwrappedWidth;
        TukLongRuns runs(paragraph);
        p.layout->beginLayout();
        for (int lineIndex = 0;; ++lineIndex) {
            QTextLine line = p.layout->createLine();
            if (!line.isValid())
                break;
            if (wrap)
                runs.layOut(*p.layout, line, option, lineWidth);
            else
                line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            Line l;
            l.paragraph = static_cast<int>(mParagraphs.size());
            l.lineIndex = lineIndex;
            l.start = start + line.textStart();
            l.length = line.textLength();
            // A forced line break inside the paragraph is not drawn.
            if (l.length > 0 && s.at(l.start + l.length - 1) == QChar::LineSeparator) {
                --l.length;
                l.endsWithBreak = true;
            }
            l.top = y;
            l.ascent = line.ascent();
            l.descent = line.descent();
            l.leading = line.leading();
            l.baseline = y + l.ascent;
            y += l.ascent + l.descent;
            mLines.push_back(l);
        }
        p.layout->endLayout();
        if (!mLines.empty() && mLines.back().paragraph == static_cast<int>(mParagraphs.size()) && next > end)
            mLines.back().endsWithBreak = true;
        mParagraphs.push_back(std::move(p));
        start = next;
        if (start >= n)
            break;
    }
    mHeight = y;
}

TukTextLayout::~TukTextLayout() = default;

double TukTextLayout::naturalWidth() const
{
    double width = 0;
    for (const Line& l : mLines) {
        const QTextLine line = mParagraphs[static_cast<std::size_t>(l.paragraph)].layout->lineAt(l.lineIndex);
        width = std::max(width, line.naturalTextWidth());
    }
    return width;
}

double TukTextLayout::xForIndex(const Line& l, int index) const
{
    const Paragraph& p = mParagraphs[static_cast<std::size_t>(l.paragraph)];
    return p.layout->lineAt(l.lineIndex).cursorToX(index - p.start);
}

QList<QGlyphRun> TukTextLayout::glyphRuns(const Line& l, int start, int length) const
{
    const Paragraph& p = mParagraphs[static_cast<std::size_t>(l.paragraph)];
    return p.layout->lineAt(l.lineIndex).glyphRuns(start - p.start, length);
}

std::optional<QRectF> TukTextLayout::inkBounds() const
{
    if (mOutlined)
        return std::nullopt;
    QRectF ink;
    // Line by line: the layout's own list merges the lines' runs through a hash first.
    for (const Line& l : mLines) {
        for (const QGlyphRun& run : glyphRuns(l, l.start, l.length)) {
            const QRawFont font = run.rawFont();
            // A face lacking the slant or weight asked for is slanted or thickened as it is drawn.
            if (font.style() != QFont::StyleNormal || font.weight() > QFont::Medium)
                return std::nullopt;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                ink |= font.boundingRect(glyphs.at(i)).translated(positions.at(i));
        }
    }
    return ink;
}

void TukTextLayout::draw(QPainter& painter, double offsetY) const
{
    for (const Paragraph& p : mParagraphs) {
        if (p.colour.has_value())
            painter.setPen(*p.colour);
        p.layout->draw(&painter, QPointF(0, offsetY));
    }
}
