// Ghost views: the edge-resize rules with their limits and roundings, and the dashed ghosts as drawn.
#include "app/canvas/TUKGridLineView.h"
#include "app/canvas/TUKSelectGridFrameView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using G = TUKSelectGridFrameView;

// Checks the ghost shown while an edge is dragged, first as arithmetic and then as pixels. The
// table runs the static edge functions through a function pointer, and an instance then turns
// mouse positions into steps. The second test paints a dashed line onto a coloured image and
// counts black, white and untouched pixels in one row.
TEST(GhostViews, EdgeResizeTable)
{
    // The limits follow from this area: from x 10 the width can grow to 200 - 10 = 190, from y 10
    // the height to 100 - 10 = 90.
    const QRectF area(0, 0, 200, 100);
    struct Case {
        QRectF (*resize)(double, const QRectF&, const QRectF&, double);
        double step;
        QRectF frame;
        double minimum;
        QRectF expected;
        const char* why;
    } cases[] = {
        {&G::frameRightResized, 500, {10, 10, 50, 20}, 22, {10, 10, 190, 20}, "right edge stops at the area"},
        {&G::frameRightResized, -500, {10, 10, 50, 20}, 22.5, {10, 10, 22, 20}, "minimum 22.5 rounds down to 22"},
        {&G::frameRightResized, 5.7, {10, 10, 50, 20}, 22, {10, 10, 55, 20}, "width rounded down"},
        {&G::frameLowerResized, 500, {10, 10, 50, 20}, 22, {10, 10, 50, 90}, "lower edge stops at the area"},
        {&G::frameLowerResized, -500, {10, 10, 50, 30}, 22, {10, 10, 50, 22}, "height kept at the minimum"},
        {&G::frameLeftResized, 5, {10.5, 0, 50, 20}, 22, {16, 0, 45, 20}, "x 15.5 rounded up to 16, width 45"},
        {&G::frameLeftResized, -50, {10, 0, 50, 20}, 22, {0, 0, 60, 20}, "left edge stops at the area"},
        {&G::frameLeftResized, 45, {10, 0, 50, 20}, 22, {38, 0, 22, 20}, "the right edge stays at the minimum"},
        {&G::frameUpperResized, -5, {10, 0, 50, 10}, 22, {10, 0, 50, 10},
            "top at the area's top: kept even below the minimum"},
        {&G::frameUpperResized, 5, {10, 20, 50, 40}, 22, {10, 25, 50, 35}, "top moves down"},
        {&G::frameUpperResized, 30, {10, 20, 50, 40}, 22, {10, 38, 50, 22}, "down to the minimum height"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.resize(c.step, c.frame, area, c.minimum), c.expected) << c.why;

    // The ghost spans x 10 to 40 and y 20 to 60. A step is the pointer minus the dragged edge,
    // such as 45 - 40 = 5, so a positive step grows the right and lower edges but shrinks the left
    // and upper ones.
    G ghost(QRectF(10, 20, 30, 40));
    EXPECT_EQ(ghost.sizeLeftResized(QPointF(15, 0)), 5);
    EXPECT_EQ(ghost.sizeRightResized(QPointF(45, 0)), 5);
    EXPECT_EQ(ghost.sizeUpperResized(QPointF(0, 10)), -10);
    EXPECT_EQ(ghost.sizeLowerResized(QPointF(0, 70)), 10);
}

// Pixels of a row that are not the background.
int inkInColumns(const QImage& image, int from, int to, int y)
{
    int ink = 0;
    // The range is half open: column "to" is not counted.
    for (int x = from; x < to; ++x)
        ink += image.pixel(x, y) != qRgb(128, 0, 0) ? 1 : 0;
    return ink;
}

TEST(GhostViews, DashedBlackAndWhiteAndClippedToThePage)
{
    QImage image(100, 40, QImage::Format_RGB32);
    // Dark red is neither dash colour, so an untouched pixel cannot pass for a dash or a gap.
    // inkInColumns compares with this same colour; change both together.
    image.fill(QColor(128, 0, 0));
    TUKGridLineView line(QRectF(0, 0, 100, 40));
    // The page area is half as wide as the line, so the right half shows whether clipping works.
    line.setPageAreaBounds(QRectF(0, 0, 50, 40));
    line.setLinePointStart(QPointF(0, 20), QPointF(100, 20));
    QPainter painter(&image);
    line.paint(painter);
    painter.end();
    int black = 0;
    int white = 0;
    for (int x = 0; x < 50; ++x) {
        const QRgb p = image.pixel(x, 20);
        black += p == qRgb(0, 0, 0) ? 1 : 0;
        white += p == qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(black, 15) << "black dashes";
    EXPECT_GT(white, 15) << "white in between";
    // Starts at 52 rather than 50 to leave two columns of slack at the clip edge.
    EXPECT_EQ(inkInColumns(image, 52, 100, 20), 0) << "nothing outside the page area";
    EXPECT_EQ(image.pixel(80, 20), qRgb(128, 0, 0));
}

} // namespace
