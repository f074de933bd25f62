// Truncations and roundings follow the interface's unit helpers so that the page and the tool tips agree.
#include "app/editors/PlacementGeometry.h"

#include "app/base/UnitConvert.h"

#include <cmath>

namespace PlacementGeometry {

// The helper is given whole tenths of a point, so finer parts are cut off: 28.39 points go in as
// 283.
int pointsToHundredthMM(double points)
{
    return pixel2mm(static_cast<int>(points * 10.0), 72);
}

double hundredthMMToPoints(int value)
{
    return mm2pixel(value, 72) / 10.0;
}

double displayValue(int hundredthMM, int unit)
{
    // Inches start from whole tenths of a millimetre: 2549 becomes 254 before the conversion.
    // Millimetres are only divided, so 2540 gives 25.4.
    if (unit == kUnitInch)
        return mm2inch(static_cast<int>(hundredthMM / 100.0 * 10.0)) / 100.0;
    return hundredthMM / 100.0;
}

QString displayFormat(int unit)
{
    return unit == kUnitInch ? QStringLiteral("%.2f") : QStringLiteral("%.1f");
}

int typedToHundredthMM(double typed, int unit)
{
    double mm = typed;
    // Typed inches are cut to thousandths first, so 1.2345 enters as 1234.
    if (unit == kUnitInch)
        mm = inch2mm_tailRound(static_cast<int>(typed * 1000.0)) / 100.0;
    return static_cast<int>(mm * 100.0);
}

// Converts the point limits to the typed unit, then limits the value there.
double clampTyped(double typed, int unit, double minPoints, double maxPoints)
{
    const int minP = static_cast<int>(minPoints * 10.0);
    const int maxP = static_cast<int>(maxPoints * 10.0);
    double lo = 0;
    double hi = 0;
    if (unit == kUnitInch) {
        lo = pixel2inch(minP, 72) / 1000.0;
        hi = pixel2inch(maxP, 72) / 1000.0;
    } else {
        lo = pixel2mm(minP, 72) / 100.0;
        hi = pixel2mm(maxP, 72) / 100.0;
    }
    double v = typed;
    if (v > hi)
        v = hi;
    // Tested last, so the lower limit wins if the two ever cross.
    if (v < lo)
        v = lo;
    return v;
}

// Angles are compared exactly: 0 to 90 counts, while 0 to 180, 45 or 360 do not.
bool isQuarterTurn(int oldDegrees, int newDegrees)
{
    const bool oldUpright = oldDegrees == 0 || oldDegrees == 180;
    const bool newUpright = newDegrees == 0 || newDegrees == 180;
    const bool oldSide = oldDegrees == 90 || oldDegrees == 270;
    const bool newSide = newDegrees == 90 || newDegrees == 270;
    return (oldUpright && newSide) || (oldSide && newUpright);
}

QRectF quarterTurn(const QRectF& frame, const QRectF& labelArea)
{
    const double w = frame.width();
    const double h = frame.height();
    // Swaps the sides around a fixed centre: a 40 by 20 frame at (0, 0) becomes 20 by 40 at (10,
    // -10).
    double x = frame.x() + (w - h) / 2.0;
    double y = frame.y() + (h - w) / 2.0;
    const double nw = h;
    const double nh = w;
    const QRectF turned(x, y, nw, nh);
    if (turned.intersected(labelArea).isEmpty()) {
        // A frame wholly above the label is moved down until its last 10 units overlap it.
        if (labelArea.top() > y + nh)
            y = labelArea.top() + 10.0 - nh;
        else if (y + nh > labelArea.top() + labelArea.height())
            y = labelArea.top() + labelArea.height() - 10.0;
        if (labelArea.left() > x + nw)
            x = labelArea.left() + 10.0 - nw;
        else if (x + nw > labelArea.left() + labelArea.width())
            x = labelArea.left() + labelArea.width() - 10.0;
    }
    return {x, y, nw, nh};
}

} // namespace PlacementGeometry
