// Where each object of a label left its ink: the dark pixels of a drawing inside each object's region, in
// millimetres from the label area's corner, so that a canvas drawing at any zoom and a printed page at any
// resolution compare object by object.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace inktest {

struct Region {
    QString name;
    QRectF mm;           // where to look, from the label area's corner
    double slackMm = 0;  // allowed beyond the common tolerance
};

// The bounds of the dark pixels inside each region; the label area's corner lies at originPx and the drawing
// has dotsPerMm pixels per millimetre. An empty rectangle where a region holds no ink.
QList<QRectF> inkPerRegion(const QImage& image, QPointF originPx, double dotsPerMm, const QList<Region>& regions);

// One line for each region whose ink is missing from one drawing, or whose sides differ by more than the
// tolerance (and the region's slack) between the two.
QStringList boundsMismatches(const QList<Region>& regions, const QList<QRectF>& a, const QList<QRectF>& b,
    double toleranceMm);

// Pixels per millimetre at a resolution in dots per inch.
constexpr double dotsPerMm(double dpi)
{
    return dpi / 25.4;
}

} // namespace inktest
