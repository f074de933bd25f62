// The placement page's arithmetic as tables: unit display and entry, clamping, and the quarter turn.
#include "app/editors/PlacementGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace PlacementGeometry;

TEST(PlacementGeometry, ShowsAndTakesPositionsInEachUnit)
{
    const struct {
        // Positions are whole hundredths of a millimetre, so 2540 is 25.4 mm.
        int hundredthMM;
        int unit;
        double shown;
        const char* why;
    } shows[] = {
        {2540, kUnitInch, 1.00, "25.4 mm is one inch"},
        {2540, kUnitMM, 25.4, "millimetres keep their value"},
        {1000, kUnitInch, 0.39, "10 mm rounds to the nearest 1/100 inch"},
        {0, kUnitInch, 0.0, "the label edge"},
    };
    // The value itself is rounded, not just its text: 1000 / 2540 is 0.3937 and must come back as
    // 0.39.
    for (const auto& c : shows) {
        EXPECT_DOUBLE_EQ(displayValue(c.hundredthMM, c.unit), c.shown) << c.why;
    }
    EXPECT_EQ(displayFormat(kUnitMM), QStringLiteral("%.1f"));
    EXPECT_EQ(displayFormat(kUnitInch), QStringLiteral("%.2f"));

    const struct {
        double typed;
        int unit;
        int stored;
        const char* why;
    } takes[] = {
        {1.0, kUnitInch, 2540, "one inch typed is 25.40 mm"},
        {0.5, kUnitInch, 1270, "half an inch"},
        {25.4, kUnitMM, 2540, "millimetres"},
        {10.0, kUnitMM, 1000, "whole millimetres"},
    };
    for (const auto& c : takes)
        EXPECT_EQ(typedToHundredthMM(c.typed, c.unit), c.stored) << c.why;
}

TEST(PlacementGeometry, PointsAndHundredthsOfMillimetresRoundTrip)
{
    // 72 points are one inch; tenths of a point are truncated before the conversion.
    EXPECT_EQ(pointsToHundredthMM(72.0), 2540);
    // 72.09 is cut to 72.0 first and gives 2540. Converted directly it would give about 2543.
    EXPECT_EQ(pointsToHundredthMM(72.09), 2540);
    EXPECT_NEAR(hundredthMMToPoints(2540), 72.0, 1e-9);
    // The way back keeps tenths of a point too: 1000 / 2540 x 72 is 28.346, returned as 28.3.
    EXPECT_NEAR(hundredthMMToPoints(1000), 28.3, 1e-9);
}

TEST(PlacementGeometry, TypedPositionsAreClampedToThePrintableArea)
{
    // Area from 10 to 190 points; the object fits from 10 to 150 (its width 40).
    const struct {
        double typed;
        int unit;
        // The limits are converted from points and rounded in the entry's unit. The right limit
        // 150 is 52.92 mm or 2.083 inches, the left limit 10 is 3.53 mm or 0.139 inches.
        double expected;
        const char* why;
    } cases[] = {
        {100.0, kUnitMM, 52.92, "beyond the right edge: flush with it"},
        {1.0, kUnitMM, 3.53, "left of the area: on its left edge"},
        {20.0, kUnitMM, 20.0, "inside: unchanged"},
        {5.0, kUnitInch, 2.083, "inches clamp in 1/1000 inch"},
        {0.0, kUnitInch, 0.139, "inches, left edge"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(clampTyped(c.typed, c.unit, 10.0, 150.0), c.expected, 1e-9) << c.why;
}

TEST(PlacementGeometry, QuarterTurnsAboutTheCentreAndPullsBack)
{
    // Only a difference of 90 or 270 degrees swaps width and height. A half turn or no turn leaves
    // the frame's shape alone.
    const struct {
        int from;
        int to;
        bool quarter;
    } turns[] = {{0, 90, true}, {0, 270, true}, {90, 180, true}, {270, 0, true}, {0, 180, false},
        {90, 270, false}, {0, 0, false}};
    for (const auto& t : turns)
        EXPECT_EQ(isQuarterTurn(t.from, t.to), t.quarter) << t.from << " to " << t.to;

    // The centre stays fixed while the sides swap: {10, 100, 200, 50} has its centre at (110,
    // 125), so the 50 x 200 result starts at (85, 25). The third case turns to {-220, 420, 40,
    // 200}, wholly off the label, and is moved until 10 points overlap on each axis: -30 + 40 = 10
    // and 400 - 390 = 10.
    const QRectF label(0, 0, 400, 400);
    const struct {
        QRectF frame;
        QRectF expected;
        const char* why;
    } cases[] = {
        {{10, 100, 200, 50}, {85, 25, 50, 200}, "200 x 50 at x 10 becomes 50 x 200 at x 85, 75 points higher"},
        {{100, 100, 50, 50}, {100, 100, 50, 50}, "a square turns in place"},
        {{-300, 500, 200, 40}, {-30, 390, 40, 200}, "outside on both axes: 10 points pulled back on each"},
        {{500, -300, 40, 200}, {390, -30, 200, 40}, "outside right and above"},
        {{380, 100, 30, 10}, {390, 90, 10, 30}, "still overlapping: no pull back"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quarterTurn(c.frame, label), c.expected) << c.why;
}

} // namespace
