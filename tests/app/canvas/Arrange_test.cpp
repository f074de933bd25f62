// Placement on the root group view: the side flags of a rectangle beyond the page area, the pull-back rule that
// keeps a strip of 10 x zoom of every object inside, placing one object and aligning several, each command one
// undo step.
#include "CanvasFixture.h"

#include <QUndoStack>

namespace {

using canvastest::CanvasTest;

class ArrangeTest : public CanvasTest {
protected:
    // Frames in canvas coordinates of every top-level view.
    QList<QRectF> frames() const
    {
        // The frames are copied, so a list taken before a command still holds the old places after
        // it.
        QList<QRectF> list;
        for (const TUKObjectViewPtr& v : root->objectViews())
            list.append(v->frame());
        return list;
    }
};

// Each side has its own bit: 1 above, 2 left, 4 below, 8 right. A corner is the sum of two, such
// as 1 + 8 = 9 for above and right. Only the axis that is beyond moves: a 20 wide rectangle at x
// 40 lies left of the area's 100 and goes to 100 - 20 = 80, with y kept.
TEST(OverAreaFlags, SideFlagsAndPulledBackRectangleFollowTheFormula)
{
    const QRectF a(100, 100, 200, 100); // right edge 300, bottom edge 200
    struct Row {
        QRectF r;
        int flags;
        QPointF moved;
        const char* why;
    };
    const Row rows[] = {
        {{150, 120, 20, 20}, 0, {150, 120}, "inside: no flag, r's own origin"},
        {{150, 50, 20, 30}, 1, {150, 70}, "wholly above: bottom edge on the area's top"},
        {{150, 70, 20, 30}, 0, {150, 70}, "touching the top edge is not beyond it"},
        {{40, 120, 20, 20}, 2, {80, 120}, "wholly left: right edge on the area's left"},
        {{80, 120, 20, 20}, 0, {80, 120}, "touching the left edge is not beyond it"},
        {{150, 250, 20, 20}, 4, {150, 200}, "wholly below: top edge on the area's bottom"},
        {{150, 200, 20, 20}, 0, {150, 200}, "starting on the bottom edge is not beyond it"},
        {{350, 120, 20, 20}, 8, {300, 120}, "wholly right: left edge on the area's right"},
        {{10, 10, 20, 20}, 3, {80, 80}, "above and left"},
        {{400, 10, 20, 20}, 9, {300, 80}, "above and right"},
        {{10, 400, 20, 20}, 6, {80, 200}, "below and left"},
        {{400, 400, 20, 20}, 12, {300, 200}, "below and right"},
        {{50, 120, 300, 20}, 0, {50, 120}, "wider than the area across it"},
    };
    for (const Row& row : rows) {
        // Starts with values no row expects, so an output left unwritten shows up even where the
        // flags are 0.
        QRectF moved(-1, -1, -1, -1);
        EXPECT_EQ(TUKRootGroupObjectView::checkAndMoveOverArea(row.r, a, 1.0, &moved), row.flags) << row.why;
        EXPECT_EQ(moved, QRectF(row.moved, row.r.size())) << row.why;
        // The output may be null when only the flags are wanted.
        EXPECT_EQ(TUKRootGroupObjectView::checkAndMoveOverArea(row.r, a, 1.0, nullptr), row.flags) << row.why;
    }
}

// The object is tested against the page area shrunk by 10 x zoom on each side, at zoom 1 from (30,
// 40) to (810, 820). Position x -100 gives a frame from -80 to -40, wholly left of 30, so it is
// pulled to 30 - 40 = -10. At -30 the frame ends exactly at 30 and stays; at -35 it ends at 25 and
// is pulled.
TEST_F(ArrangeTest, PullBackLeavesAStripOfTenTimesZoomInsideThePageArea)
{
    // Page area in the fixture: origin (20, 30), 800 by 800 points at any zoom.
    struct Row {
        double zoom;
        float x, y; // core position, page-area relative, scale 1
        QRectF expected; // canvas frame afterwards
        const char* why;
    };
    const Row rows[] = {
        {1.0, -100, 100, {20 + 10 - 40, 130, 40, 30}, "left: its right edge 10 inside the left edge"},
        {1.0, 100, -100, {120, 30 + 10 - 30, 40, 30}, "above: its bottom edge 10 inside the top edge"},
        {1.0, 900, 100, {20 + 800 - 10, 130, 40, 30}, "right: its left edge 10 inside the right edge"},
        {1.0, 100, 900, {120, 30 + 800 - 10, 40, 30}, "below: its top edge 10 inside the bottom edge"},
        {1.0, -100, -100, {20 + 10 - 40, 30 + 10 - 30, 40, 30}, "above and left: both edges"},
        {2.0, -100, 100, {20 + 20 - 80, 230, 80, 60}, "the strip grows with the zoom"},
        {1.0, -25, 100, {-5, 130, 40, 30}, "partly outside but over the inset area: stays"},
        {1.0, -30, 100, {-10, 130, 40, 30}, "touching the inset area: no side flag, stays"},
        {1.0, -35, 100, {20 + 10 - 40, 130, 40, 30}, "only over the strip outside the inset area: pulled"},
    };
    for (const Row& row : rows) {
        rootObject->removeAllLabelObject();
        // Emptied for each row, so the counts below hold this row's step alone.
        stack.clear();
        addObject(OBJECTTYPE_ILLUST, row.x, row.y, 40, 30);
        build(row.zoom);
        const QRectF before = view(0)->frame();
        root->checkAndMoveOverAreaObjects();
        EXPECT_EQ(view(0)->frame(), row.expected) << row.why;
        // Turns the expected frame back into a core position, to prove that the object moved and
        // not just its view. In the zoom 2 row the frame's x is -40, which is -60 from the area's
        // origin and -30 at scale 1.
        const QPointF local = view(0)->convertLocalAreaPoint(row.expected.topLeft()) / row.zoom;
        EXPECT_FLOAT_EQ(view(0)->commonProperty()->getPositionX(1.0f), static_cast<float>(local.x())) << row.why;
        if (before != row.expected) {
            EXPECT_EQ(stack.count(), 1) << row.why;
            stack.undo();
            EXPECT_EQ(view(0)->frame(), before) << "undo puts it back: " << row.why;
        } else {
            EXPECT_EQ(stack.count(), 0) << "nothing moved, nothing recorded: " << row.why;
        }
    }
}

TEST_F(ArrangeTest, SecondObjectPulledToTheSameCornerStepsUpAndLeft)
{
    // In canvas coordinates the two start at (920, 930) and (970, 1030). Both lie beyond the inset
    // area on the right and below, so both are pulled to the same corner.
    addObject(OBJECTTYPE_ILLUST, 900, 900, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 950, 1000, 40, 30);
    build();
    root->checkAndMoveOverAreaObjects();
    // The lower-right corner of the inset area is (810, 820) in canvas coordinates.
    EXPECT_EQ(view(0)->frame().topLeft(), QPointF(810, 820));
    EXPECT_EQ(view(1)->frame().topLeft(), QPointF(800, 810)) << "moved off the first one's origin by -10, -10";
    EXPECT_EQ(stack.count(), 1) << "the pull-back of several objects is one step";
    stack.undo();
    // The second object's own start, 20 + 950 and 30 + 1000: the one undo takes back the pull and
    // the step aside together.
    EXPECT_EQ(view(1)->frame().topLeft(), QPointF(970, 1030));
}

// An origin counts as met when it is less than 1 away on both axes. From (20.5, 30.5) the step of
// -10 would give (10.5, 20.5), which is clamped to the area's origin (20, 30). That is again the
// first object's origin, so the clamp wins over avoiding an overlap.
TEST_F(ArrangeTest, SolvingAnOverlapNeverGoesBeyondThePageAreaOrigin)
{
    addObject(OBJECTTYPE_ILLUST, 0, 0, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 5, 5, 40, 30);
    build();
    // Origins (20, 30) and (25, 35): the first meets the point, the step is clamped; the scan goes on from there.
    EXPECT_EQ(root->pointSolveOverlap(QPointF(20.5, 30.5), -10, -10), QPointF(20, 30));
    // Meets the second object, 0.5 away on each axis. The result is 2.5 away from the first one,
    // so nothing else is met.
    EXPECT_EQ(root->pointSolveOverlap(QPointF(25.5, 35.5), -3, -3), QPointF(22.5, 32.5));
    EXPECT_EQ(root->pointSolveOverlap(QPointF(26, 35.5), -10, -10), QPointF(26, 35.5)) << "1 apart is not the same";
}

// Codes 0 to 2 change y alone and 3 to 5 change x alone. With the 60 by 45 frame, the vertical
// centre is 400 - 22.5 + 30 = 407.5 and the right edge gives 820 - 60 = 760.
TEST_F(ArrangeTest, PositionCodesPlaceTheOneSelectedObject)
{
    addObject(OBJECTTYPE_ILLUST, 100, 200, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 300, 300, 40, 30);
    build(1.5); // frame 60 by 45 at (170, 330); page area (20, 30, 800, 800)
    struct Row {
        std::int64_t code;
        QPointF origin;
        const char* why;
    };
    const Row rows[] = {
        {0, {170, 30}, "top"},
        {1, {170, 800 * 0.5 - 0.5 * 45 + 30}, "vertical centre"},
        {2, {170, 30 + 800 - 45}, "bottom"},
        {3, {20, 330}, "left"},
        {4, {800 * 0.5 - 0.5 * 60 + 20, 330}, "horizontal centre keeps y"},
        {5, {800 + 20 - 60, 330}, "right"},
        {6, {170, 330}, "an unknown code keeps the frame"},
    };
    const QRectF start = view(0)->frame();
    // The rows' origins are worked out for this frame, so the test stops here if the start
    // differs.
    ASSERT_EQ(start, QRectF(170, 330, 60, 45));
    for (const Row& row : rows) {
        select({0});
        // The index is compared, not the count: after an undo the undone step stays on the stack,
        // and the next command replaces it, so the count would remain 1.
        const int steps = stack.index();
        root->moveAtPosition(row.code);
        EXPECT_EQ(view(0)->frame(), QRectF(row.origin, start.size())) << row.why;
        EXPECT_EQ(stack.index(), steps + 1) << "one step, also when nothing moved: " << row.why;
        stack.undo();
        EXPECT_EQ(view(0)->frame(), start) << row.why;
        stack.redo();
        EXPECT_EQ(view(0)->frame(), QRectF(row.origin, start.size())) << row.why;
        // Back to the start frame, from which the next row is calculated.
        stack.undo();
    }
    select({0, 1});
    const QList<QRectF> before = frames();
    const int steps = stack.index();
    root->moveAtPosition(0);
    EXPECT_EQ(frames(), before) << "two selected: nothing";
    // With two objects selected, not even an empty step may be recorded.
    EXPECT_EQ(stack.index(), steps);
}

// The box spans all selected frames: its right edge is 320 + 60 = 380 from the second object and
// its bottom 430 + 50 = 480 from the third. Each object then moves on one axis by its own size, so
// the bottoms give 480 - 30 = 450, 480 - 20 = 460 and 480 - 50 = 430.
TEST_F(ArrangeTest, AlignmentCodesLineUpOnTheCommonBoxAsOneStep)
{
    addObject(OBJECTTYPE_ILLUST, 100, 200, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 300, 100, 60, 20);
    addObject(OBJECTTYPE_ILLUST, 200, 400, 20, 50);
    build(); // common box: left 120, top 130, right 380, bottom 480 in canvas coordinates
    struct Row {
        std::int64_t code;
        QList<QPointF> origins;
        const char* why;
    };
    const Row rows[] = {
        {0, {{120, 130}, {320, 130}, {220, 130}}, "top"},
        {2, {{120, 450}, {320, 460}, {220, 430}}, "bottom edges on the box's bottom"},
        {3, {{120, 230}, {120, 130}, {120, 430}}, "left"},
        {5, {{340, 230}, {320, 130}, {360, 430}}, "right edges on the box's right"},
        {1, {{120, 230}, {320, 130}, {220, 430}}, "the centre codes are not alignment codes"},
    };
    const QList<QRectF> start = frames();
    for (const Row& row : rows) {
        root->allObjectViewsSelect();
        const int steps = stack.index();
        root->moveAtAlignment(row.code);
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(view(i)->frame(), QRectF(row.origins.at(i), start.at(i).size())) << row.why << " " << i;
        // This holds for the last row too: a code that moves nothing still records its step.
        EXPECT_EQ(stack.index(), steps + 1) << "several objects moved are one step: " << row.why;
        stack.undo();
        EXPECT_EQ(frames(), start) << row.why;
    }
    select({1});
    root->moveAtAlignment(0);
    EXPECT_EQ(frames(), start) << "one selected: nothing";
}

TEST_F(ArrangeTest, ATurnThatLeavesThePageAreaIsPulledBackInTheSameStep)
{
    // 200 by 10 lying mostly left of the page area; turned it is 10 by 200 about its centre (-70, 35) local.
    addObject(OBJECTTYPE_ILLUST, -170, 30, 200, 10);
    build();
    select({0});
    root->setRotate(90);
    const QRectF f = view(0)->frame();
    EXPECT_EQ(f.size(), QSizeF(10, 200));
    EXPECT_DOUBLE_EQ(f.x() + f.width(), 20 + 10.0) << "right edge 10 inside the page area";
    // The turn and the pull share one step, so the single undo below must restore both the angle
    // and the frame.
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(view(0)->rotated(), 0);
    EXPECT_EQ(view(0)->frame(), QRectF(-150, 60, 200, 10));
}

TEST_F(ArrangeTest, ALineIsPlacedByItsEnds)
{
    LabelObject* line = addObject(OBJECTTYPE_ILLUST, 100, 100, 80, 40, 1);
    ASSERT_NE(line, nullptr);
    build();
    // Guards the rest of the test: the checks below are about a line's two ends, not the frame of
    // an ordinary object.
    ASSERT_TRUE(view(0)->isLineObject());
    QPointF s0, e0;
    view(0)->getGlobalStartPoint(&s0, &e0);
    select({0});
    root->moveAtPosition(3);
    QPointF s1, e1;
    view(0)->getGlobalStartPoint(&s1, &e1);
    // Either end may be the left one, so the smaller x is taken.
    EXPECT_DOUBLE_EQ(std::min(s1.x(), e1.x()), 20) << "the line's left end on the page area's left edge";
    // Both ends must shift by the same amount; moving just the left end would stretch or tilt the
    // line.
    EXPECT_EQ(e1 - s1, e0 - s0) << "same direction and length";
    stack.undo();
    QPointF s2, e2;
    view(0)->getGlobalStartPoint(&s2, &e2);
    EXPECT_EQ(s2, s0);
    EXPECT_EQ(e2, e0);
}

} // namespace
