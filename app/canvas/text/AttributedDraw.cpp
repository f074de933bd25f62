// AttributedDraw: the text layer and the decoration layers over a TukTextLayout, in the painter's
// coordinates turned by the object's rotation.
#include "app/canvas/text/AttributedDraw.h"

#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace AttributedDraw {

// For rect (10, 20, 100, 30) and 90 degrees, the area's origin lands at (10, 120) and its top
// right corner at (10, 20), so the text reads upwards in a space 30 wide and 100 high. For 270 the
// origin lands at the top right of that space and the text reads downwards.
QTransform areaTransform(const QRectF& rect, int rotate)
{
    const double w = rect.width();
    const double h = rect.height();
    // QTransform applies the later call to a point first: the area is turned about its own origin,
    // then shifted back into place, then moved to rect's corner.
    QTransform t = QTransform::fromTranslate(rect.x(), rect.y());
    switch (rotate) {
    case 90:
        t.translate(0, w);
        t.rotate(-90);
        break;
    case 180:
        t.translate(w, h);
        t.rotate(180);
        break;
    case 270:
        t.translate(h, 0);
        t.rotate(90);
        break;
    default:
        break;
    }
    return t;
}

namespace {

const QColor kShadowColor = QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);

// The transform is combined with the one already set, so a zoom or offset of the caller still
// applies.
void enterArea(QPainter& painter, const QRectF& rect, int rotate)
{
    painter.setWorldTransform(areaTransform(rect, rotate), true);
}

struct RunMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

RunMetrics metricsOf(const TukTextAttributes& a)
{
    // Measured on the layout's reference device, not on the painter's, so line widths and
    // positions do not change with the output device. A run without a font is measured as the
    // 12-point user font.
    const QFontMetricsF m((a.font ? *a.font : TukFontManager::userFontOfSize(12)).toQFont(),
        TukTextLayout::referenceDevice());
    return {m.ascent(), m.descent(), m.leading()};
}

struct RunSpan {
    double left = 0;
    double width = 0;
};

// The end of a run can lie left of its start in right-to-left text, hence the minimum and the
// absolute difference: ends at 40 and 15 give left 15 and width 25.
RunSpan spanOf(const TukTextLayout& layout, const TukTextLayout::Line& line, TukRange run)
{
    const double x0 = layout.xForIndex(line, run.location);
    const double x1 = layout.xForIndex(line, run.end());
    return {std::min(x0, x1), std::abs(x1 - x0)};
}

void strokeLine(QPainter& painter, const QColor& color, double width, QPointF from, QPointF to)
{
    // Flat caps end the line exactly at its two points. The pen stays set on the painter, and
    // drawCharFramesRect undoes that with its final restore.
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

// The shadow is drawn from the glyph outlines: a grey copy, not a second copy of the text in a PDF.
void drawShadowGlyphs(QPainter& painter, const TukTextLayout& layout, const TukTextLayout::Line& line, TukRange run,
    QPointF shift)
{
    QPainterPath path;
    // Glyph positions come from the layout without the caller's vertical offset, so shift has to
    // include it.
    for (const QGlyphRun& glyphs : layout.glyphRuns(line, run.location, run.length)) {
        const QRawFont font = glyphs.rawFont();
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            path.addPath(font.pathForGlyph(indexes[i]).translated(positions[i] + shift));
    }
    painter.fillPath(path, kShadowColor);
}

struct FrameRun {
    TukRange range;
    QColor color;
};

// Runs that touch share one box: the left side is drawn for the first run and the right side for
// the last, while top and bottom are drawn run by run in each run's colour. The height comes from
// the line, so runs of different sizes get an even box.
void drawFrames(QPainter& painter, const TukTextLayout& layout, const TukTextLayout::Line& line,
    const std::vector<FrameRun>& runs, double offsetY, double scale)
{
    const double A = line.ascent;
    const double D = line.descent;
    const double lineWidth = 0.4 * scale;
    const double boxHeight = A + D - 0.8 * scale;
    for (std::size_t g = 0; g < runs.size();) {
        // Collects runs while one starts where the previous one ends. Ranges {0, 3}, {3, 2} and
        // {7, 1} give two boxes, one over units 0 to 4 and one over unit 7.
        std::size_t last = g;
        while (last + 1 < runs.size() && runs[last + 1].range.location == runs[last].range.end())
            ++last;
        // With ascent 10, descent 3, scale 1, baseline 12 and no offset, the height is 12.2, the
        // top 2.2 and the bottom 13.4.
        const double top = line.baseline + offsetY - A + 0.2 * scale;
        const double bottom = top + boxHeight - 1;
        double left = spanOf(layout, line, runs[g].range).left + 0.4 * scale;
        for (std::size_t i = g; i <= last; ++i) {
            // Only the first run's left edge is looked up; the others follow from the widths, so
            // the segments join without gaps. Two runs of 20 and 30 from x 0 at scale 1 give
            // pieces from 0.4 to 20 and from 20 to 49.6.
            const double width = spanOf(layout, line, runs[i].range).width - 0.4 * scale;
            if (i == g)
                strokeLine(painter, runs[i].color, lineWidth, {left, top}, {left, bottom});
            strokeLine(painter, runs[i].color, lineWidth, {left, top}, {left + width, top});
            strokeLine(painter, runs[i].color, lineWidth, {left, bottom}, {left + width, bottom});
            if (i == last)
                strokeLine(painter, runs[i].color, lineWidth, {left + width, top}, {left + width, bottom});
            left += width;
        }
        g = last + 1;
    }
}

// Whether a unit of the text may carry one of the layers asked for (every run that draws one has such units).
// Most texts carry none, and walking their lines would find each run's place on its line, which shapes the line
// again.
bool mayHaveLayer(const TukAttributedString& text, bool drawShadow, bool drawFrame, bool drawUnderLine,
    bool drawCancelLine, bool drawReversed)
{
    for (int i = 0; i < text.length(); ++i) {
        // Any line value but 0 counts, since applyStyleAttributed stores 1 for a single and 9 for
        // a double line.
        const TukTextAttributes& a = text.attributesAt(i);
        if ((drawShadow && a.shadowKey) || (drawFrame && a.frameKey)
            || (drawUnderLine && a.underLine.value_or(0) != 0) || (drawCancelLine && a.cancelLine.value_or(0) != 0)
            || (drawReversed && a.reversed.value_or(false)))
            return true;
    }
    return false;
}

} // namespace

// False means that drawCharFramesRect would return before touching the painter, whichever layers
// it is asked for.
bool hasLayers(const TukAttributedString& text)
{
    return mayHaveLayer(text, true, true, true, true, true);
}

void drawTextStringRect(const TukAttributedString& text, QPainter& painter, const QRectF& rect, int rotate,
    double offsetY)
{
    if (text.isEmpty())
        return;
    // Lines wrap at rect's width for every rotation, because the turn is applied only when
    // painting.
    drawTextStringRect(TukTextLayout(text, rect.width()), painter, rect, rotate, offsetY);
}

void drawTextStringRect(const TukTextLayout& layout, QPainter& painter, const QRectF& rect, int rotate,
    double offsetY)
{
    // Put back by hand rather than restored: a PDF page writes a restored state at once, a changed one only
    // before it draws again.
    const QTransform transform = painter.worldTransform();
    const QPen pen = painter.pen();
    enterArea(painter, rect, rotate);
    layout.draw(painter, offsetY);
    painter.setWorldTransform(transform);
    painter.setPen(pen);
}

void drawCharFramesRect(const TukAttributedString& text, QPainter& painter, const QRectF& rect, bool drawShadow,
    bool drawHollow, bool drawFrame, bool drawUnderLine, bool drawCancelLine, bool drawReversed, int rotate,
    double offsetY, double scale)
{
    if (text.isEmpty())
        return;
    drawCharFramesRect(text, TukTextLayout(text, rect.width()), painter, rect, drawShadow, drawHollow, drawFrame,
        drawUnderLine, drawCancelLine, drawReversed, rotate, offsetY, scale);
}

// The layout must have been made from this same text, because the line starts it holds are used as
// positions in text.
void drawCharFramesRect(const TukAttributedString& text, const TukTextLayout& layout, QPainter& painter,
    const QRectF& rect, bool drawShadow, bool, bool drawFrame, bool drawUnderLine, bool drawCancelLine,
    bool drawReversed, int rotate, double offsetY, double scale)
{
    // Tested before the painter state is saved, so a plain text costs neither a save nor a walk
    // over its lines.
    if (text.isEmpty() || !mayHaveLayer(text, drawShadow, drawFrame, drawUnderLine, drawCancelLine, drawReversed))
        return;
    painter.save();
    enterArea(painter, rect, rotate);
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const TukTextLayout::Line& line : layout.lines()) {
        std::vector<FrameRun> frames;
        const double baseline = line.baseline + offsetY;
        for (int i = line.start; i < line.start + line.length;) {
            // The run is limited to the current line, so a format that goes on over a line break
            // is drawn in one piece per line.
            const TukRange run = text.effectiveRange(i, {i, line.start + line.length - i});
            i = run.end();
            const TukTextAttributes& a = text.attributesAt(run.location);
            if (run.length == 0 || a.isEmpty())
                continue;
            const bool reversed = AttributedTukString::getReversedInRange(text, run);
            // Lines and frames on reversed text are white, to show against the black bar.
            const QColor color = reversed ? QColor(Qt::white) : QColor(Qt::black);
            const int deco = AttributedTukString::getCharDecoInRange(text, run);

            if (drawShadow && deco == 1)
                drawShadowGlyphs(painter, layout, line, run, QPointF(scale, offsetY + scale));
            else if (drawFrame && deco == 3)
                frames.push_back({run, color});

            // Finding the place may shape the line again, so it is looked up when the first layer
            // needs it and then shared by the others of this run.
            std::optional<RunSpan> placed;
            const auto spanNow = [&] {
                if (!placed.has_value())
                    placed = spanOf(layout, line, run);
                return *placed;
            };
            if (drawUnderLine) {
                const int style = AttributedTukString::getUnderLineInRange(text, run);
                if (style == 1 || style == 2) {
                    const RunSpan span = spanNow();
                    const RunMetrics m = metricsOf(a);
                    // With ascent 10, descent 3 and leading 1 the line is 0.35 thick; it lies 0.7
                    // below the baseline, and a second one 1.75 below.
                    const double width = (m.ascent + m.descent + m.leading) / 40.0;
                    double y = baseline + 2 * width;
                    strokeLine(painter, color, width, {span.left, y}, {span.left + span.width, y});
                    if (style == 2) {
                        y += 3 * width;
                        strokeLine(painter, color, width, {span.left, y}, {span.left + span.width, y});
                    }
                }
            }
            if (drawCancelLine) {
                const int style = AttributedTukString::getCancelLineInRange(text, run);
                if (style == 1 || style == 2) {
                    const RunSpan span = spanNow();
                    // Half the run's own ascent above the baseline, so the line follows the size
                    // of the characters it crosses out. The double form puts one line a scale unit
                    // above and one below this height.
                    const double middle = baseline - metricsOf(a).ascent / 2;
                    const double width = 0.4 * scale;
                    if (style == 1) {
                        strokeLine(painter, color, width, {span.left, middle}, {span.left + span.width, middle});
                    } else {
                        for (double y : {middle - scale, middle + scale})
                            strokeLine(painter, color, width, {span.left, y}, {span.left + span.width, y});
                    }
                }
            }
            if (drawReversed && reversed) {
                const RunSpan span = spanNow();
                // The bar is opaque and filled after this run's lines, so white lines show only if
                // the bar was painted by an earlier call. It takes the line's height, which keeps
                // neighbouring runs of different sizes level, and reaches one unit further on each
                // side.
                painter.fillRect(QRectF(span.left - 1, baseline - line.ascent - 1, span.width + 2,
                                     line.ascent + line.descent + 2),
                    Qt::black);
            }
        }
        // Frames wait until all runs of the line are known, because drawFrames has to see which of
        // them touch.
        if (!frames.empty())
            drawFrames(painter, layout, line, frames, offsetY, scale);
    }
    painter.restore();
}

} // namespace AttributedDraw
