// Group views: grouping and ungrouping as undo steps with the core list in step, turning about recorded
// unrotated frames (rendered, and without drift), resize minimums, tree queries and refresh codes.
#include "CanvasFixture.h"
#include "InkView.h"

#include "app/canvas/TUKBarcodeObjectView.h"
#include "core/label/GroupLabelObject.h"

#include <QImage>
#include <QPainter>

namespace {

using canvastest::CanvasTest;
using canvastest::CodeView;
using canvastest::InkView;

// Runs group views against a real core label, with changes made as undoable commands. addView
// creates a core object and puts a test view on it, groupAll turns everything on the canvas into
// one group, and render paints the canvas so that turns can be compared as images. The tests then
// check frames, core order and undo results together, since a group has to keep its views and the
// core list in step. Member frames are relative to their group, whereas top-level frames are on
// the canvas.
class GroupViewTest : public CanvasTest {
protected:
    // Views of new core objects, placed by us instead of the factory.
    template <class V, class... Args> std::shared_ptr<V> addView(float x, float y, float w, float h, Args... args)
    {
        // The core object is always an illustration, whatever view class V is, so type queries see
        // OBJECTTYPE_ILLUST for these views.
        LabelObject* object = addObject(OBJECTTYPE_ILLUST, x, y, w, h, 2);
        auto v = std::make_shared<V>(object, args...);
        // Shifts the view from page to canvas coordinates. In these tests the page starts at (20,
        // 30), so an object at (100, 100) has its frame at (120, 130).
        v->setOrigin(root->pageAreaBounds().topLeft(), true);
        v->setZoomScale(root->zoomScale());
        root->addObjectView(v, false);
        return v;
    }

    std::shared_ptr<TUKGroupObjectView> groupAll()
    {
        // Selects everything on the canvas, earlier groups included, so a second call nests the
        // first group. Remove views that should stay out before calling.
        root->allObjectViewsSelect();
        const QList<TUKObjectViewPtr> members = root->selectedObjectViews();
        root->allObjectViewsDeSelect();
        command([&] { root->grouppedObjectViews(members); });
        // With all views grouped, the group is the only one left, at index 0. value(0) gives null
        // on an empty list instead of asserting, and a null group is reported but still returned.
        auto group = std::dynamic_pointer_cast<TUKGroupObjectView>(root->objectViews().value(0));
        EXPECT_NE(group, nullptr);
        return group;
    }

    // The canvas drawn at its size; the part under rect.
    QImage render(const QRectF& rect) const
    {
        // One pixel per canvas unit. The rect passed in must lie within 1000 x 1000, as copy()
        // fills anything outside with zero pixels, which read as black.
        QImage image(1000, 1000, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        root->paint(painter, TukDrawTarget::Screen);
        painter.end();
        return image.copy(rect.toRect());
    }
};

TEST_F(GroupViewTest, GroupAndUngroupAreUndoableWithTheCoreInStep)
{
    build();
    auto a = addView<InkView>(100, 100, 20, 10);
    auto b = addView<InkView>(120, 120, 20, 10);
    auto c = addView<InkView>(300, 300, 20, 10);
    // The ids are kept because they outlast each regrouping and show that the same objects return
    // in the same order.
    const tagTUKObjectID ida = a->objectID(), idb = b->objectID(), idc = c->objectID();
    select({0, 1});
    const QList<TUKObjectViewPtr> members = root->selectedObjectViews();
    root->allObjectViewsDeSelect();
    command([&] { root->grouppedObjectViews(members); });
    // Two are left: the group, in the place of its first member, and c.
    ASSERT_EQ(root->countObjectViews(), 2);
    auto group = std::dynamic_pointer_cast<TUKGroupObjectView>(view(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(viewOrder(), coreOrder());
    // The members lie at (120, 130) and (140, 150), each 20 x 10, so the union runs to (160, 160)
    // and is 40 x 30.
    EXPECT_EQ(group->frame(), QRectF(120, 130, 40, 30)) << "the union of the members on the canvas";
    EXPECT_EQ(a->frame(), QRectF(0, 0, 20, 10)) << "members in group coordinates";
    EXPECT_EQ(b->frame(), QRectF(20, 20, 20, 10));
    EXPECT_EQ(group->objectOriginFrames(), (QList<QRectF>{{0, 0, 20, 10}, {20, 20, 20, 10}}));

    LabelObject* coreGroup = group->object();
    coreGroup->Retain(); // watch it: after the ungroup only this count may remain
    command([&] { root->doUnGroupped(group); });
    EXPECT_EQ(viewOrder(), (std::vector<tagTUKObjectID>{ida, idb, idc}));
    EXPECT_EQ(coreOrder(), viewOrder());
    EXPECT_EQ(a->frame(), QRectF(120, 130, 20, 10)) << "back on the page where it was";
    EXPECT_EQ(b->frame(), QRectF(140, 150, 20, 10));
    // Release returns the remaining count, so 0 means the test held the last reference. The
    // pointer must not be used after this line.
    EXPECT_EQ(coreGroup->Release(), 0u) << "the dissolved core group is released, not leaked";

    stack.undo(); // group again, with a new core group
    ASSERT_EQ(root->countObjectViews(), 2);
    // The core group is new but the view is the same object, so pointers to the group view held by
    // earlier commands stay good.
    EXPECT_EQ(view(0), group);
    EXPECT_EQ(coreOrder(), viewOrder());
    EXPECT_EQ(a->frame(), QRectF(0, 0, 20, 10));
    stack.undo(); // ungrouped as before the first command
    EXPECT_EQ(viewOrder(), (std::vector<tagTUKObjectID>{ida, idb, idc}));
    EXPECT_EQ(coreOrder(), viewOrder());
    // Redoes the first command, the grouping; the ungrouping stays undone.
    stack.redo();
    EXPECT_EQ(root->countObjectViews(), 2);
    EXPECT_EQ(coreOrder(), viewOrder());
}

TEST_F(GroupViewTest, TurningPlacesMembersFromTheirRecordedFrames)
{
    build();
    auto a = addView<InkView>(100, 100, 20, 10);
    addView<InkView>(120, 120, 20, 10);
    auto group = groupAll();
    // Turns are counter-clockwise in the 40 x 30 group. At 90 the member's new x is its old y, 0,
    // and its new y is 40 - 0 - 20 = 20, with width and height swapped. At 180 it sits at (40 -
    // 20, 30 - 10) = (20, 20).
    struct Step {
        int degrees;
        QRectF member;
        const char* why;
    } steps[] = {
        {90, {0, 20, 10, 20}, "a quarter turn: the top-left member goes to the bottom left"},
        {180, {20, 20, 20, 10}, "half a turn from the recorded frame"},
        {0, {0, 0, 20, 10}, "back to the first arrangement"},
        {270, {20, 0, 10, 20}, "three quarters"},
        {0, {0, 0, 20, 10}, "and back"},
    };
    // Repeating the cycle would let rounding errors add up if each turn started from the previous
    // frame instead of the recorded one.
    for (int round = 0; round < 3; ++round) {
        for (const Step& s : steps) {
            command([&] { group->doRotate(s.degrees); });
            EXPECT_EQ(a->frame(), s.member) << s.why;
            EXPECT_EQ(a->rotated(), s.degrees) << s.why;
        }
    }
    EXPECT_EQ(group->frame(), QRectF(120, 130, 40, 30)) << "no drift after many turns";
    // Takes back just the last step, 270 to 0, so the member is again where 270 put it.
    stack.undo();
    EXPECT_EQ(a->frame(), QRectF(20, 0, 10, 20)) << "undo turns back through the same records";
}

TEST_F(GroupViewTest, RenderedTurnsOfAnObjectAndAGroupFollowTheCanvasRotation)
{
    // An image turned counter-clockwise by R (Qt: rotate(-R)) is what the canvas must show at R.
    build();
    auto single = addView<InkView>(400, 100, 40, 20);
    const QImage upright = render(single->frame());
    for (int degrees : {90, 180, 270}) {
        command([&] { single->doRotate(degrees); });
        const QImage expected = upright.transformed(QTransform().rotate(-degrees));
        EXPECT_EQ(render(single->frame()), expected) << "object at " << degrees;
        // Back to upright, so that each angle is tested from 0 and not on top of the last turn.
        command([&] { single->doRotate(0); });
    }
    // The heavy corner of the F at 90 is at the bottom left.
    command([&] { single->doRotate(90); });
    // The frame is now 20 x 40. The two samples, one pixel in from opposite corners, catch a turn
    // in the wrong direction without relying on transformed().
    const QImage turned = render(single->frame());
    EXPECT_EQ(qGray(turned.pixel(1, turned.height() - 2)), 0);
    EXPECT_EQ(qGray(turned.pixel(turned.width() - 2, 1)), 255);
    command([&] { single->doRotate(0); });

    // groupAll takes every view on the canvas, so the single one has to go first.
    root->removeObjectView(single, false);
    // Sizes in fours keep every bar of the F on whole pixels.
    addView<InkView>(100, 100, 20, 12);
    addView<InkView>(120, 116, 24, 16);
    auto group = groupAll();
    // The group is 44 x 32, again in fours, so its turned images can be compared pixel for pixel.
    const QImage first = render(group->frame());
    for (int degrees : {90, 180, 270}) {
        command([&] { group->doRotate(degrees); });
        EXPECT_EQ(render(group->frame()), first.transformed(QTransform().rotate(-degrees))) << "group at " << degrees;
        command([&] { group->doRotate(0); });
        EXPECT_EQ(render(group->frame()), first) << "group back from " << degrees;
    }
}

TEST_F(GroupViewTest, AStoredTurnedGroupRegroupedByUndoKeepsItsMembersInPlace)
{
    build();
    addView<InkView>(100, 100, 20, 10);
    addView<InkView>(120, 120, 20, 10);
    command([&] { groupAll()->doRotate(90); });
    // Drops the views but keeps the core objects, from which build() below makes the tree anew.
    root.reset();
    // The old commands belong to the dropped views; with them gone, the undo below can reach only
    // the ungrouping.
    stack.clear();
    build(); // the stored group, turned by 90
    auto group = std::dynamic_pointer_cast<TUKGroupObjectView>(view(0));
    ASSERT_NE(group, nullptr);
    // A group loaded while turned takes 90 as its origin: its recorded frames are those at 90, not
    // upright ones.
    EXPECT_EQ(group->originRotate(), 90);
    QList<QRectF> before;
    for (const TUKObjectViewPtr& m : group->objectViews())
        before << m->frame();
    command([&] { root->doUnGroupped(group); });
    stack.undo(); // grouped again under a new core group at rotation 0
    // The new core group counts the present arrangement as 0, so turning to 0 must move nothing.
    // Using the old origin of 90 here would turn the members back.
    command([&] { group->doRotate(0); });
    QList<QRectF> after;
    for (const TUKObjectViewPtr& m : group->objectViews()) {
        after << m->frame();
        EXPECT_EQ(m->rotated(), 90) << "members keep their turn";
    }
    EXPECT_EQ(after, before);
}

TEST_F(GroupViewTest, ResizeKeepsMembersAboveTheSmallestSize)
{
    build();
    addView<InkView>(100, 100, 44, 50);
    addView<InkView>(150, 100, 60, 50);
    auto group = groupAll(); // frame (120, 130, 110, 50)
    double rateW = 0, rateH = 0;
    // The rate is the smallest allowed scale, set by the member that reaches the minimum of 22
    // first. The widths give 22 / 44 = 0.5 and 22 / 60 = 0.37, and the larger one wins.
    group->minimumFrameRateW(&rateW, &rateH);
    EXPECT_DOUBLE_EQ(rateW, 0.5) << "the 44-wide member may halve";
    EXPECT_DOUBLE_EQ(rateH, 22.0 / 50.0);
    // The group's least size is 110 x 0.5 = 55 by 50 x 0.44 = 22. The edge opposite the handle
    // stays: for the left handle the right edge is 230, so x is 230 - 55 = 175; for the top handle
    // the bottom is 180, so y is 158.
    struct Case {
        QRectF proposed;
        QRectF expected;
        const char* why;
    } cases[] = {
        {{120, 130, 10, 50}, {120, 130, 55, 50}, "bottom-right handle: half width, top-left fixed"},
        {{200, 130, 30, 50}, {175, 130, 55, 50}, "left handle: right edge fixed"},
        {{120, 170, 110, 10}, {120, 158, 110, 22}, "top handle: bottom fixed"},
        {{120, 130, 220, 100}, {120, 130, 220, 100}, "growing is free"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group->adjustMinimumFrame(c.proposed), c.expected) << c.why;

    // Both sides double, so the second member goes from (50, 0, 60, 50) to (100, 0, 120, 100).
    command([&] { group->doChangeFrame(QRectF(120, 130, 220, 100)); });
    EXPECT_EQ(group->objectViews().at(1)->frame(), QRectF(100, 0, 120, 100)) << "members scale with the group";
    stack.undo();
    EXPECT_EQ(group->frame(), QRectF(120, 130, 110, 50));
    EXPECT_EQ(group->objectViews().at(1)->frame(), QRectF(50, 0, 60, 50));
}

TEST_F(GroupViewTest, LinesOnlyHaveNoMinimum)
{
    build();
    addView<InkView>(100, 100, 44, 50);
    auto group = groupAll();
    // A group without members that count: both rates 0, the proposal passes.
    auto empty = std::make_shared<TUKGroupObjectView>(QRectF(0, 0, 50, 50));
    // Starting at 1 shows that the call really writes the zeros.
    double rateW = 1, rateH = 1;
    empty->minimumFrameRateW(&rateW, &rateH);
    EXPECT_EQ(rateW, 0);
    EXPECT_EQ(rateH, 0);
    EXPECT_EQ(empty->adjustMinimumFrame(QRectF(0, 0, 5, 5)), QRectF(0, 0, 5, 5));
}

TEST_F(GroupViewTest, TreeQueriesSeeMembersOfNestedGroups)
{
    build();
    addView<InkView>(0, 0, 10, 10);
    addView<InkView>(20, 0, 10, 10);
    auto inner = groupAll();
    LabelObject* barcode = addObject(OBJECTTYPE_BARCODE, 40, 0, 10, 10);
    // Made by the factory rather than addView, so that the barcode gets its regular view class.
    auto code = TUKObjectViewFactory::createProductWithObject(barcode);
    root->addObjectView(code, false);
    addView<InkView>(60, 0, 10, 10);
    addView<InkView>(80, 0, 10, 10);
    auto outer = groupAll();
    // The direct members are the inner group, the barcode and two ink views. The recursive count
    // replaces the inner group by its two members, 2 + 1 + 2 = 5; groups themselves are not
    // counted.
    EXPECT_EQ(outer->countObjectViews(), 4);
    EXPECT_EQ(outer->countObjectViewsRecursive(), 5);
    EXPECT_TRUE(outer->isFindBarcodeRecursive());
    EXPECT_FALSE(inner->isFindBarcodeRecursive());
    EXPECT_TRUE(outer->isFindObjectTypeRecursive(OBJECTTYPE_ILLUST));
    EXPECT_FALSE(inner->isFindObjectTypeRecursive(OBJECTTYPE_BARCODE));
    EXPECT_EQ(outer->objectViewAtID(inner->objectID()), inner) << "a direct member group matches";
    EXPECT_EQ(outer->objectViewAtIDRecursive(inner->objectID()), nullptr) << "a nested group never does";
    EXPECT_EQ(outer->objectViewAtIDRecursive(code->objectID()), code);
    EXPECT_EQ(root->countObjectViewsRecursive(), 5);
}

TEST_F(GroupViewTest, FirstFailingMemberStopsTheRefresh)
{
    build();
    auto first = addView<CodeView>(0, 0, 10, 10, 0);
    auto second = addView<CodeView>(20, 0, 10, 10, kTukUpdatePictureFailed);
    auto third = addView<CodeView>(40, 0, 10, 10, 0);
    auto group = groupAll();
    // Building and grouping may already have updated the views, so the counters start again from 0
    // here.
    first->updates = second->updates = third->updates = 0;
    EXPECT_EQ(group->doUpdateToDisplay(true, 1.0), kTukUpdatePictureFailed);
    EXPECT_EQ(third->updates, 0) << "the third member is not updated";
    // The result is the third member's 0, so in this mode the second member's failure does not
    // show in the return value.
    EXPECT_EQ(group->doUpdateToDisplay(true, 1.0, true), 0) << "error-through: every member, the last result";
    EXPECT_EQ(third->updates, 1);
}

// The snap rounds up to the next whole dot and converts back to points. 10.1 points at 300 dpi are
// 42.08 dots and become 43, where rounding to the nearest would give 42.
TEST(DevicePixelSnap, PrintedPicturesStartOnAWholeDot)
{
    struct Case {
        double x;
        double dpi;
        double expected;
        const char* why;
    } cases[] = {
        {10.1, 300, 43 / (300 / 72.0), "10.1 points at 300 dpi: dot 43"},
        {10.0, 300, 42 / (300 / 72.0), "10.0 points at 300 dpi: dot 42"},
        {10.4, 72, 11, "a thumbnail rounds to whole points"},
    };
    // The second argument is dots per point, dpi / 72. The tolerance allows for the division back
    // to points not being exact.
    for (const Case& c : cases)
        EXPECT_NEAR(tukSnapToDevicePixel(QPointF(c.x, c.x), c.dpi / 72.0).x(), c.expected, 1e-4) << c.why;
}

} // namespace
