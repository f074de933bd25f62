// The root group view's two drawings: the canvas (objects, grey outlines, selection marks above all) and the
// output (page-area origin, no marks, pictures and frames on whole device pixels).
#include "CanvasFixture.h"
#include "InkView.h"

#include <QImage>
#include <QPainter>

namespace {

using canvastest::CanvasTest;
using canvastest::InkView;

// Records where the painter's origin was when the view was asked to paint, and for what.
class PlacedView : public TUKObjectView {
public:
    explicit PlacedView(LabelObject* object) : TUKObjectView(object) {}
    void paint(QPainter& painter, TukDrawTarget target) override
    {
        // The image painters used here start unscaled, so mapping the local (0, 0) through the
        // current transform gives the view's place in image pixels, which are points at scale 1.
        // The view draws nothing itself, so any ink at its place comes from the root view.
        at = painter.transform().map(QPointF(0, 0));
        drawnFor = target;
    }
    QPointF at;
    TukDrawTarget drawnFor = TukDrawTarget::Screen;
};

class RootDrawingTest : public CanvasTest {
protected:
    // Builds a V directly on a new core object, so a recording or inking view can stand where the
    // usual kind would. Origin and zoom are set by hand before the view joins the root, because
    // this path does not go through build().
    template <class V> std::shared_ptr<V> place(int kind, float x, float y, float w, float h)
    {
        auto v = std::make_shared<V>(addObject(kind, x, y, w, h));
        v->setOrigin(root->pageAreaBounds().topLeft(), true);
        v->setZoomScale(root->zoomScale());
        root->addObjectView(v, false);
        return v;
    }

    QImage canvas() const
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        root->drawCanvas(painter);
        return image;
    }
};

TEST_F(RootDrawingTest, OutputStartsPicturesAndFramesOnWholeDevicePixels)
{
    build(1.0, 20, 30);
    struct Case {
        int kind;
        double dpi;
        TukDrawTarget target;
        double x;
        // Rounding goes up, not to the nearest dot. At 300 dpi one point is 300 / 72 = 4.1667
        // dots, so 10.1 pt is dot 42.08 and lands on 43, which is 10.32 pt. 10.0 pt is dot 41.67
        // and lands on 42, which is 10.08 pt.
        double expected;
        const char* why;
    } cases[] = {
        {OBJECTTYPE_PICTURE, 300, TukDrawTarget::Print, 10.1, 43 / (300 / 72.0), "10.1 pt lands on dot 43"},
        {OBJECTTYPE_FRAME, 300, TukDrawTarget::Print, 10.0, 42 / (300 / 72.0), "10.0 pt lands on dot 42"},
        {OBJECTTYPE_PICTURE, 300, TukDrawTarget::Thumbnail, 10.1, 11, "a thumbnail snaps at scale 1"},
        {OBJECTTYPE_ILLUST, 300, TukDrawTarget::Print, 10.1, 10.1, "other kinds are not moved"},
        {OBJECTTYPE_PICTURE, 300, TukDrawTarget::Screen, 10.1, 10.1, "nor anything on screen"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty view list, so the origin recorded below belongs to the
        // one view placed for it.
        root->updataObjectViewArray({}, false);
        auto v = place<PlacedView>(c.kind, static_cast<float>(c.x), 5, 40, 20);
        // The resolution is set for the thumbnail and screen cases too. That shows it is ignored
        // there: the thumbnail gives 11, not the 10.32 that snapping to 300 dpi dots would give.
        root->setPrinterResolution(c.dpi);
        QImage image(100, 100, QImage::Format_Grayscale8);
        QPainter painter(&image);
        root->drawContext(painter, c.target);
        painter.end();
        // The position went through a float, and 10.1f is not exactly 10.1, so the comparison
        // needs a small tolerance.
        EXPECT_NEAR(v->at.x(), c.expected, 1e-4) << c.why;
        EXPECT_EQ(v->drawnFor, c.target) << c.why;
    }
}

TEST_F(RootDrawingTest, SelectionMarksShowOnTheCanvasOnlyAboveEveryObject)
{
    build(1.0, 20, 30);
    auto below = place<InkView>(OBJECTTYPE_ILLUST, 100, 100, 80, 40);
    place<InkView>(OBJECTTYPE_ILLUST, 170, 128, 80, 40); // its top bar covers the first one's bottom right handle
    below->setViewSelected(true);
    const QImage screen = canvas();
    const QColor green(16, 200, 16);
    // With the origin (20, 30) added, the first object covers x 120 to 200 and y 130 to 170, so
    // this pixel is 2 inside its top left corner.
    EXPECT_EQ(screen.pixelColor(122, 132), green) << "top left handle at the frame's corner";
    // The second object starts at (190, 158) on the canvas, so this pixel lies in both frames.
    // Green here means the marks are drawn after all objects and not together with their own
    // object.
    EXPECT_EQ(screen.pixelColor(196, 166), green) << "the covered handle is drawn above the other object";

    QImage out(400, 300, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    root->drawContext(painter, TukDrawTarget::Print);
    painter.end();
    // The whole image is searched, since a stray mark could sit with or without the page origin
    // added. ASSERT stops at the first green pixel instead of reporting each one.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_NE(out.pixelColor(x, y), green) << "no handle in print output";
    EXPECT_EQ(qGray(out.pixel(101, 101)), 0) << "output is placed at the page-area origin";
    // This is the object's own point (1, 8) with the origin added. It is taken further down the
    // left edge than in the output check because the green handle covers the corner on the canvas.
    EXPECT_EQ(qGray(screen.pixel(121, 138)), 0) << "the canvas adds the origin";
}

TEST_F(RootDrawingTest, GreyOutlineOfUnselectedObjectsAndClipToThePageArea)
{
    build(1.0, 20, 30);
    // The page area now ends at x 220. The second object runs from x 200 to 240 on the canvas, so
    // it is cut in the middle: x 205 must show ink, and x 225 must not although it is inside the
    // object's frame.
    root->setPageAreaBounds(QRectF(20, 30, 200, 100), true);
    auto v = place<PlacedView>(OBJECTTYPE_ILLUST, 10, 10, 50, 20);
    place<InkView>(OBJECTTYPE_ILLUST, 180, 10, 40, 40);
    const QImage screen = canvas();
    // The frame starts at (30, 40) and is 20 high, so this is half way down its left edge. The
    // view paints nothing, so the grey can only come from the root.
    EXPECT_EQ(screen.pixelColor(30, 50), QColor(128, 128, 128)) << "grey outline on the left edge";
    EXPECT_EQ(qGray(screen.pixel(205, 45)), 0) << "the F's top bar inside the page area";
    EXPECT_EQ(qGray(screen.pixel(225, 45)), 255) << "nothing beyond the page area's right edge";
    v->setViewSelected(true);
    const QImage selected = canvas();
    // Only the absence of the grey is checked, as a dashed frame may have either a dash or a gap
    // at this pixel.
    EXPECT_NE(selected.pixelColor(30, 50), QColor(128, 128, 128)) << "a selected object shows its dashed frame";
    // The view is still selected at this point, so a white pixel shows that printing suppresses
    // the selection frame as well as the grey outline.
    root->setIsPrinting(true);
    const QImage printing = canvas();
    EXPECT_EQ(printing.pixelColor(30, 50), QColor(Qt::white)) << "no outline or mark while printing";
    root->setIsPrinting(false);
}

} // namespace
