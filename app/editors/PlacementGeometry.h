// The arithmetic of the placement page: positions in 1/100 mm shown in millimetres or inches, typed positions
// clamped to the printable area, and the quarter turn of an object's frame with its pull back onto the label.
#pragma once

#include <QRectF>
#include <QString>

namespace PlacementGeometry {

inline constexpr int kUnitMM = 1;
inline constexpr int kUnitInch = 2;

// A length in points as 1/100 mm (tenths of a point truncated first).
int pointsToHundredthMM(double points);
// 1/100 mm back to points, as the core stores positions.
double hundredthMMToPoints(int value);

// The number a position field shows for a value in 1/100 mm: millimetres, or inches rounded to 1/100.
double displayValue(int hundredthMM, int unit);
// The format key of that number: "%.1f" for millimetres, "%.2f" for inches.
QString displayFormat(int unit);
// A typed number in the unit back to 1/100 mm, without clamping.
int typedToHundredthMM(double typed, int unit);

// A typed number clamped to [min, max] given in points; min wins when the range is empty, as on the label.
double clampTyped(double typed, int unit, double minPoints, double maxPoints);

// True when going from one rotation to the other turns the frame by a quarter.
bool isQuarterTurn(int oldDegrees, int newDegrees);
// The frame turned a quarter about its centre, then pulled back so that at least 10 points of it overlap the
// label area on each axis where it fell outside.
QRectF quarterTurn(const QRectF& frame, const QRectF& labelArea);

} // namespace PlacementGeometry
