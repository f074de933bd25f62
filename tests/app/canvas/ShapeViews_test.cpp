// Lines, rectangles and ellipses: the line's ends as its truth (frame, hit test, turns on the diagonals), the
// drawing widths and kept-aspect boxes, and what a stroke puts on the pixels for each line type.
#include "CanvasFixture.h"

#include "app/canvas/TUKLineObjectView.h"
#include "app/canvas/TUKRectCircleObjectView.h"
#include "core/label/CommonProperty.h"
#include "core/label/IllustLabelObject.h"

#include <QImage>
#include <QPainter>

namespace {

using canvastest::CanvasTest;

class ShapeViewTest : public CanvasTest {
protected:
    // A shape from the page-area point a to b (scale 1), built at zoom 1 with the page origin at (0, 0).
    std::shared_ptr<TUKIllustObjectView> shape(int kind, QPointF a, QPointF b, int type = 1, int bold = 4)
    {
        // The creator takes the shape kind through a pointer. In these tests 1 gives a line, 2 a
        // rectangle and 3 an ellipse.
        int item = kind;
        LabelObject* object = LabelObjectCreator::objectCreate(
            {static_cast<float>(a.x()), static_cast<float>(a.y())}, {static_cast<float>(b.x()), static_cast<float>(b.y())},
            nullptr, &item, OBJECTTYPE_ILLUST);
        EXPECT_NE(object, nullptr);
        auto* illust = static_cast<IllustLabelObject*>(object);
        // Line type and thickness are set on the core object before build(), so the view is made
        // from an object that is already complete.
        illust->getProperty()->setLineType(static_cast<LINETYPE>(type));
        illust->getProperty()->setLineBold(bold);
        rootObject->addLabelObject(object, 1);
        object->Release();
        build(1.0, 0, 0);
        // The newest object is the front-most, hence the last view. The cast gives null if the
        // factory made some other kind of view, which the callers that need a certain type check
        // for.
        return std::dynamic_pointer_cast<TUKIllustObjectView>(view(root->countObjectViews() - 1));
    }

    std::shared_ptr<TUKLineObjectView> line(QPointF a, QPointF b, int type = 1, int bold = 4)
    {
        return std::dynamic_pointer_cast<TUKLineObjectView>(shape(1, a, b, type, bold));
    }

    // The label drawn for output at 1 pixel per point into a white 200 by 100 grey image.
    QImage output() const
    {
        QImage image(200, 100, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        root->drawContext(painter, TukDrawTarget::Print);
        painter.end();
        return image;
    }
};

TEST_F(ShapeViewTest, DrawingWidthPerThicknessStep)
{
    // The index is the thickness step. Steps 1 to 10 are the real range; 0 and 11 lie outside it
    // and fall back to 0.8, the width of step 4.
    const double widths[] = {0.8, 0.2, 0.4, 0.6, 0.8, 1.2, 1.6, 2.0, 2.4, 2.8, 3.2, 0.8};
    for (int step = 0; step <= 11; ++step)
        EXPECT_DOUBLE_EQ(TUKIllustObjectView::drawLineWidth(step), widths[step]) << "step " << step;
}

TEST_F(ShapeViewTest, LineFrameAndHitFollowTheEnds)
{
    auto l = line({10, 20}, {50, 20});
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->frame(), QRectF(10, 20, 40, 1)) << "a flat line is 1 high";
    struct Case {
        QPointF at;
        bool hit;
        const char* why;
    } cases[] = {
        {{30, 27}, true, "7 below a thin line is within the handle width"},
        {{30, 28}, false, "8 below is not (strictly less)"},
        {{57, 20}, true, "beyond the end, the distance is to the end point"},
        {{58.5, 20}, false, "8.5 beyond the end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l->isHitPoint(c.at), c.hit) << c.why;

    auto wide = line({10, 60}, {50, 60}, 3, 10);
    // Step 10 is 3.2 wide, and a double line takes two strokes and the gap between them: 3 * 3.2 =
    // 9.6. The point tested next is 9 away, beyond the usual limit of 8 but within 9.6, so the
    // full width counts and not half of it.
    EXPECT_DOUBLE_EQ(wide->drawStyleLineWidth(), 9.6) << "a double line covers three widths";
    EXPECT_TRUE(wide->isHitPoint({30, 69})) << "a line wider than 8 is hit within its drawn width";
}

TEST_F(ShapeViewTest, LineTurnsMoveItOnTheDiagonals)
{
    auto l = line({50, 50}, {10, 10});
    EXPECT_EQ(l->beginPosition(), 4) << "starts bottom right, ends top left";
    QPointF s;
    QPointF e;
    // The turn goes counter-clockwise on screen about the line's centre (30, 30). The start, 20
    // right of and 20 below the centre, ends 20 right of and 20 above it, at (50, 10).
    command([&] { l->doRotate(90); });
    l->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, QPointF(50, 10)) << "a quarter turn puts it from top right";
    EXPECT_EQ(e, QPointF(10, 50)) << "to bottom left";

    auto h = line({10, 70}, {50, 90});
    const QRectF before = h->frame();
    command([&] { h->doRotate(180); });
    h->getGlobalStartPoint(&s, &e);
    // The frame alone cannot show a half turn, because both ends stay on the same corners. That is
    // why the ends are compared as well.
    EXPECT_EQ(h->frame(), before) << "a half turn keeps the frame";
    EXPECT_EQ(s, QPointF(50, 90));
    EXPECT_EQ(e, QPointF(10, 70)) << "and swaps the ends";
    stack.undo();
    h->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, QPointF(10, 70)) << "undo puts the ends back";
    EXPECT_EQ(h->rotated(), 0);
}

TEST_F(ShapeViewTest, LineEndsFollowZoomAndPageOrigin)
{
    auto l = line({10, 20}, {50, 40});
    // Ends on the canvas are origin plus scale-1 position times zoom: the start is 100 + 10 * 2 =
    // 120 and 200 + 20 * 2 = 240, the end 100 + 50 * 2 = 200 and 200 + 40 * 2 = 280.
    root->setPageAreaBounds(QRectF(100, 200, 500, 500), true);
    root->setZoomScale(2.0);
    QPointF s;
    QPointF e;
    l->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, QPointF(120, 240));
    EXPECT_EQ(e, QPointF(200, 280));
    EXPECT_EQ(l->frame(), QRectF(120, 240, 80, 40));
    const tagTUKSize size = l->object()->getSize(1.0f);
    EXPECT_EQ(QSizeF(size.width, size.height), QSizeF(40, 20)) << "the core keeps scale-1 values";
    EXPECT_EQ(l->commonProperty()->getPositionX(1.0f), 10.0f);
    // The end is (80, 40) from the line's own top left corner at this zoom. A handle 8 wide
    // centred on it starts at (76, 36).
    l->settingAllowArea();
    EXPECT_EQ(l->handleArea(kTukHandleEnd), QRectF(76, 36, 8, 8)) << "end handle centred on the end, own coordinates";
}

TEST_F(ShapeViewTest, KeptAspectBoxSitsInTheTurnedCorner)
{
    struct Case {
        int rotation;
        // The inset is half the 0.8 line width plus 1 point, 1.4 on each side. That leaves 57.2 by
        // 27.2, so the kept-aspect box has the shorter side, 27.2. Against the right edge it
        // starts at 60 - 1.4 - 27.2 = 31.4.
        QRectF box;
        const char* why;
    } cases[] = {
        {0, {1.4, 1.4, 27.2, 27.2}, "top left"},
        {90, {1.4, 1.4, 27.2, 27.2}, "a 60 by 30 object stays 60 wide here: bottom left is the top row"},
        {180, {31.4, 1.4, 27.2, 27.2}, "bottom right"},
        {270, {31.4, 1.4, 27.2, 27.2}, "top right"},
    };
    auto r = std::dynamic_pointer_cast<TUKRectCircleObjectView>(shape(3, {0, 0}, {60, 30}));
    ASSERT_NE(r, nullptr);
    r->typedProperty()->setFixAspectRatio(1);
    for (const Case& c : cases) {
        // Only the rotation value changes and the frame stays 60 by 30. The box fills the height,
        // so in this test just its x can tell the corners apart.
        r->setRotatedPropatyOnly(c.rotation);
        const QRectF got = r->getDrawRectWithScale(1.0, 3, TUKIllustObjectView::drawLineWidth(4));
        EXPECT_NEAR(got.x(), c.box.x(), 1e-9) << c.why;
        EXPECT_NEAR(got.y(), c.box.y(), 1e-9) << c.why;
        EXPECT_NEAR(got.width(), c.box.width(), 1e-9) << c.why;
    }
    r->setRotatedPropatyOnly(45);
    EXPECT_TRUE(r->getDrawRectWithScale(1.0, 3, 0.8).isEmpty()) << "no box at an unknown rotation";
    r->setRotatedPropatyOnly(0);
    r->typedProperty()->setFixAspectRatio(0);
    // Without a kept aspect the box fills the frame. At scale 2 the frame is 120 by 60 and the
    // inset is (0.5 + 1) * 2 = 3, which leaves 114 by 54.
    EXPECT_EQ(r->getDrawRectWithScale(2.0, 2, 1.0), QRectF(3, 3, 114, 54)) << "inset by half the width, then 1 point";
}

TEST_F(ShapeViewTest, LineTypesPutTheirInkWhereExpected)
{
    // Thickness 10 (3.2 points) on a horizontal line at y 50 from x 10 to 190.
    struct Case {
        int type;
        // The points follow from the 3.2 width. Dotted ink runs from x 10 to 13.2 and again from
        // 16.4 to 19.6; dashed ink runs from 10 to 19.6 and again from 22.8. The double strokes
        // are centred on y 46.8 and 53.2, leaving the axis white.
        std::vector<std::pair<QPoint, bool>> ink; // point, inked
        const char* why;
    } cases[] = {
        {1, {{{100, 50}, true}, {{100, 54}, false}}, "solid: the axis is black, 4 below is not"},
        {3, {{{100, 50}, false}, {{100, 47}, true}, {{100, 53}, true}}, "double: two strokes 3.2 either side"},
        {2, {{{12, 50}, true}, {{15, 50}, false}, {{18, 50}, true}}, "dotted: 3.2 on, 3.2 off from the start"},
        {4, {{{14, 50}, true}, {{21, 50}, false}, {{24, 50}, true}}, "dashed: 9.6 on, 3.2 off"},
    };
    for (const Case& c : cases) {
        // The core list is emptied first, so the image holds this case's line and no ink from the
        // one before.
        rootObject->removeAllLabelObject();
        line({10, 50}, {190, 50}, c.type, 10);
        const QImage image = output();
        for (const auto& [p, inked] : c.ink)
            EXPECT_EQ(qGray(image.pixel(p)) < 128, inked) << c.why << " at " << p.x() << "," << p.y();
    }
}

TEST_F(ShapeViewTest, RectangleAndEllipseDrawInsideTheirFrame)
{
    auto r = shape(2, {20, 20}, {80, 60}, 3, 10);
    const QImage rect = output();
    // The outer stroke is centred 1.6 + 1 = 2.6 inside the frame, at x 22.6, and covers about 21
    // to 24.2. The inner one is 6.4 further in, centred on x 29.
    EXPECT_LT(qGray(rect.pixel(23, 40)), 128) << "the outer rectangle";
    EXPECT_LT(qGray(rect.pixel(29, 40)), 128) << "the inner one, 2 widths further in";
    EXPECT_GT(qGray(rect.pixel(50, 40)), 200) << "the inside stays empty";
    EXPECT_GT(qGray(rect.pixel(19, 40)), 200) << "nothing outside the frame";
    rootObject->removeAllLabelObject();
    shape(3, {20, 20}, {80, 60}, 1, 10);
    const QImage oval = output();
    EXPECT_GT(qGray(oval.pixel(23, 23)), 200) << "an ellipse leaves the corners";
    EXPECT_LT(qGray(oval.pixel(50, 23)), 128) << "its top touches the top inset";
}

} // namespace
