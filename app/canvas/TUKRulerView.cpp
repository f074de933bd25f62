// TUKRulerView: tick spacing per unit and the drawing of both rulers. The ruler draws in canvas coordinates along
// its length, shifted by the scroll position, so ticks stay with the paper when the canvas scrolls.
#include "app/canvas/TUKRulerView.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

TUKRulerView::TUKRulerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rulerView"));
}

void TUKRulerView::setZoomScale(double zoom)
{
    setRulerUnit(mRulerUnit, mResolution, static_cast<float>(zoom));
}

void TUKRulerView::setRulerUnit(int unit)
{
    setRulerUnit(unit, mResolution, mZoomRatio);
}

void TUKRulerView::setRulerUnit(int unit, float resolution, float zoomRatio)
{
    mRulerUnit = unit;
    mResolution = resolution;
    mZoomRatio = zoomRatio;
    update();
}

void TUKRulerView::setRulerLength(double length)
{
    mRulerLength = length;
    update();
}

void TUKRulerView::setScrollOffset(double offset)
{
    mScrollOffset = offset;
    update();
}

float TUKRulerView::pointsPerInch() const
{
    return mZoomRatio != -1.0f ? mZoomRatio * 72.0f : mResolution;
}

namespace {

struct Entry {
    float delta;
    int mid;
    int big;
};

// The first entry whose ticks are at least 4 points apart; the last one without a test.
template <std::size_t N> TUKRulerView::Grid pick(const Entry (&entries)[N], float spacingPerUnit, float scale)
{
    std::size_t i = 0;
    while (i + 1 < N && spacingPerUnit * entries[i].delta < 4.0f)
        ++i;
    return {scale, entries[i].delta, entries[i].mid, entries[i].big};
}

} // namespace

TUKRulerView::Grid TUKRulerView::calcMMGridResolution() const
{
    static constexpr Entry kEntries[] = {{1, 5, 10}, {2, 5, 10}, {4, 0, 5}, {10, 5, 10}};
    // The designed factor, a little off 1 / 25.4.
    const float perMM = pointsPerInch() * 0.0393707f;
    return pick(kEntries, perMM, perMM);
}

TUKRulerView::Grid TUKRulerView::calcInchGridResolution() const
{
    static constexpr Entry kEntries[] = {{0.05f, 5, 20}, {0.2f, 5, 10}, {0.5f, 2, 8}, {1, 5, 10}};
    const float p = pointsPerInch();
    return pick(kEntries, p, p);
}

TUKRulerView::Grid TUKRulerView::calcPtGridResolution() const
{
    static constexpr Entry kEntries[] = {{10, 5, 10}, {20, 5, 10}, {50, 2, 8}, {100, 5, 10}};
    const float scale = mZoomRatio != -1.0f ? mZoomRatio : 1.0f;
    return pick(kEntries, scale, scale);
}

TUKRulerView::Grid TUKRulerView::calcGridResolution() const
{
    switch (mRulerUnit) {
    case 0:
        return calcMMGridResolution();
    case 1:
        return calcInchGridResolution();
    default:
        return calcPtGridResolution();
    }
}

void TUKRulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.933f, 0.933f, 0.933f));
    drawRuler(painter, isHorizontal());
}

void TUKRulerView::drawRuler(QPainter& painter, bool horizontal)
{
    // Along the ruler: canvas coordinates (the ruler is as long as the canvas); across it: 0 to the thickness.
    const double length = std::max(mRulerLength, horizontal ? width() + mScrollOffset : height() + mScrollOffset);
    const int thickness = horizontal ? height() : width();
    if (thickness <= 0 || length <= 0)
        return;
    auto at = [horizontal](double along, double across) {
        return horizontal ? QPointF(along, across) : QPointF(across, along);
    };
    painter.save();
    if (horizontal)
        painter.translate(-mScrollOffset, 0);
    else
        painter.translate(0, -mScrollOffset);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor darkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    painter.setPen(QPen(darkGrey, 1.0));
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(8);
    painter.setFont(font);

    // Edge lines: the start of the ruler and the edge next to the canvas.
    const int farEdge = thickness - 1;
    if (horizontal) {
        painter.drawLine(QPointF(0, 0), QPointF(0, farEdge));
        painter.drawLine(QPointF(0, farEdge), QPointF(length, farEdge));
    } else {
        painter.drawLine(QPointF(0, 0), QPointF(farEdge, 0));
        painter.drawLine(QPointF(farEdge, 0), QPointF(farEdge, length));
    }

    const Grid grid = calcGridResolution();
    if (grid.scale <= 0 || grid.delta <= 0 || grid.bigCounter <= 0) {
        painter.restore();
        return;
    }
    float value = 0;
    const int middleStart = static_cast<int>(0.5 * thickness);
    const int shortStart = static_cast<int>(thickness - thickness / 5.0);
    for (long i = 0;; ++i, value += grid.delta) {
        const bool big = i % grid.bigCounter == 0;
        const int start = big ? 0 : (grid.midCounter != 0 && i % grid.midCounter == 0) ? middleStart : shortStart;
        const double position = std::trunc(static_cast<double>(value) * grid.scale) + mOriginOffset;
        if (position < 0 || position >= length)
            break;
        // A one-point line left of the position, as the designed half-point offset lands on whole pixels.
        const double a = std::max(0.0, std::floor(position - 0.5));
        const double b = std::max(0, start - 1);
        painter.drawLine(at(a, b), at(a, farEdge));
        if (big) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            const QString label = QString::asprintf("%.0f", static_cast<double>(value));
            if (horizontal)
                painter.drawText(QRectF(a + 2, b + 2, 40, 10), Qt::AlignLeft | Qt::AlignTop, label);
            else
                painter.drawText(QRectF(b + 0.5, a + 0.5, thickness, 10), Qt::AlignLeft | Qt::AlignTop, label);
            painter.restore();
        }
    }
    painter.restore();
}
