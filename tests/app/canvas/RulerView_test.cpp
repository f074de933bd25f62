// The rulers alone: tick spacing per unit and zoom, and where the ticks start.
#include "app/canvas/TUKRulerView.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(RulerView, TickSpacingPerUnitAndZoom)
{
    struct Case {
        int unit;
        float zoom;
        float delta;
        // mid and big count ticks, not units. For mm at 100 % a tick stands every 2 mm, a middle
        // one every 5 ticks (10 mm) and a labelled one every 10 ticks (20 mm). A mid of 0 means no
        // middle ticks.
        int mid;
        int big;
        const char* why;
    } cases[] = {
        {0, 1, 2, 5, 10, "mm at 100 %: 2 mm ticks, labels every 20 mm"},
        {0, 2, 1, 5, 10, "mm at 200 %"},
        {0, 0.5f, 4, 0, 5, "mm at 50 %: no middle ticks"},
        {0, 0.25f, 10, 5, 10, "mm at 25 %"},
        {0, -1, 2, 5, 10, "no zoom: 72 points per inch"},
        {1, 1, 0.2f, 5, 10, "inches at 100 %: labels every 2 inches"},
        {1, 2, 0.05f, 5, 20, "inches at 200 %: labels every inch"},
        {2, 1, 10, 5, 10, "points at 100 %"},
        {2, 0.25f, 20, 5, 10, "points at 25 %"},
        {2, -1, 10, 5, 10, "points without zoom: scale 1"},
    };
    TUKRulerView ruler;
    for (const Case& c : cases) {
        // One ruler serves all cases, so setting the unit must replace everything the previous
        // case left behind.
        ruler.setRulerUnit(c.unit, 72.0f, c.zoom);
        const TUKRulerView::Grid g = ruler.calcGridResolution();
        EXPECT_FLOAT_EQ(g.delta, c.delta) << c.why;
        EXPECT_EQ(g.midCounter, c.mid) << c.why;
        EXPECT_EQ(g.bigCounter, c.big) << c.why;
    }
    ruler.resize(20, 20);
    EXPECT_FALSE(ruler.isHorizontal()) << "a square ruler is vertical";
}

TEST(RulerView, TicksStartAtTheOriginAndNothingBefore)
{
    TUKRulerView ruler;
    ruler.resize(300, 18);
    ruler.setRulerLength(300);
    ruler.setRulerUnit(2, 72.0f, 1.0f);
    ruler.setOriginOffset(50);
    const QImage image = ruler.grab().toImage();
    auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 120; };
    // With the origin at 50 the zero tick falls on pixel column 49, and at one pixel per point the
    // others follow at 49 plus their value. The rows tell the lengths apart: 2 is reached by a
    // long tick only, 9 by a middle one and 15 by a short one.
    EXPECT_TRUE(dark(49, 2)) << "the long tick at zero, full height";
    EXPECT_TRUE(dark(99, 9)) << "a middle tick at 50 points";
    EXPECT_FALSE(dark(99, 5)) << "which starts half way";
    EXPECT_TRUE(dark(59, 15)) << "a short tick at 10 points";
    for (int x = 1; x < 48; ++x)
        EXPECT_FALSE(dark(x, 8)) << "nothing before the paper's corner at " << x;
}

} // namespace
