// A pixel is ink unless it is white or near it: a hairline drawn antialiased on a screen still shows.
#include "InkBounds.h"

#include <algorithm>
#include <cmath>

namespace inktest {

namespace {
// Grey runs from 0 (black) to 255 (white): 175 is ink, 176 is not. A black line covering 40% of a
// white pixel gives about 153 and counts; one covering 20% gives about 204 and does not.
constexpr uchar kInkBelow = 176;
} // namespace

// The result has one rectangle per region in the same order, which lets boundsMismatches() pair
// two drawings by index.
QList<QRectF> inkPerRegion(const QImage& image, QPointF originPx, double dotsPerMm, const QList<Region>& regions)
{
    // One byte per pixel, so that a row can be indexed by x below.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QList<QRectF> found;
    for (const Region& region : regions) {
        // Rounded outwards to whole pixels and cut to the image; right and bottom are exclusive.
        // With the origin at 10 and 8 dots per mm, 1.3 to 2.6 mm becomes pixels 20 to 30.
        const int left = std::max(0, static_cast<int>(std::floor(originPx.x() + region.mm.left() * dotsPerMm)));
        const int top = std::max(0, static_cast<int>(std::floor(originPx.y() + region.mm.top() * dotsPerMm)));
        const int right = std::min(grey.width(), static_cast<int>(std::ceil(originPx.x() + region.mm.right() * dotsPerMm)));
        const int bottom
            = std::min(grey.height(), static_cast<int>(std::ceil(originPx.y() + region.mm.bottom() * dotsPerMm)));
        // The box starts inside out, so the first dark pixel sets all four sides and later ones
        // only widen it.
        int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
        for (int y = top; y < bottom; ++y) {
            const uchar* row = grey.constScanLine(y);
            for (int x = left; x < right; ++x) {
                if (row[x] >= kInkBelow)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < x0) {
            found.append(QRectF());
            continue;
        }
        // The last dark pixel counts in full, hence the + 1: a single dot at pixel 25, with the
        // origin at 10 and 8 dots per mm, spans 1.875 to 2 mm.
        const auto mm = [&](double px, double origin) { return (px - origin) / dotsPerMm; };
        found.append(QRectF(QPointF(mm(x0, originPx.x()), mm(y0, originPx.y())),
            QPointF(mm(x1 + 1, originPx.x()), mm(y1 + 1, originPx.y()))));
    }
    return found;
}

QStringList boundsMismatches(const QList<Region>& regions, const QList<QRectF>& a, const QList<QRectF>& b,
    double toleranceMm)
{
    QStringList lines;
    const auto show = [](const QRectF& r) {
        return QStringLiteral("(%1, %2) %3 x %4 mm")
            .arg(r.x(), 0, 'f', 2)
            .arg(r.y(), 0, 'f', 2)
            .arg(r.width(), 0, 'f', 2)
            .arg(r.height(), 0, 'f', 2);
    };
    for (qsizetype i = 0; i < regions.size() && i < a.size() && i < b.size(); ++i) {
        const QRectF& x = a.at(i);
        const QRectF& y = b.at(i);
        // Found ink is at least one pixel wide and high, so empty means no ink. Two empty sides
        // agree.
        if (x.isEmpty() || y.isEmpty()) {
            if (x.isEmpty() != y.isEmpty())
                lines << QStringLiteral("%1: ink in only one drawing").arg(regions.at(i).name);
            continue;
        }
        // The side that is furthest off decides: 0.1 mm at the left and 0.3 mm at the right give
        // 0.3, which a tolerance of 0.2 reports unless the region's slack is 0.1 or more.
        const double worst = std::max({std::abs(x.left() - y.left()), std::abs(x.top() - y.top()),
            std::abs(x.right() - y.right()), std::abs(x.bottom() - y.bottom())});
        if (worst > toleranceMm + regions.at(i).slackMm)
            lines << QStringLiteral("%1: %2 against %3").arg(regions.at(i).name, show(x), show(y));
    }
    return lines;
}

} // namespace inktest
