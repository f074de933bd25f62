// The decorative-frame view: the builder's output size on screen, turned and on a printer, every shipped frame
// drawn around a rectangle and a turned non-square one with its corners pinned, and frames that are not there.
#include "CanvasFixture.h"
#include "ObjectRender.h"

#include "app/canvas/TUKFrameObjectView.h"
#include "core/files/FileManager.h"
#include "core/label/FrameLabelObject.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <string>

using canvastest::CanvasTest;

class FrameViewTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        frames = canvastest::copyInstalledFolder("Decoration").filter(QStringLiteral(".vqdc"));
    }

    std::shared_ptr<TUKFrameObjectView> frame(const QString& file, float w, float h, double zoom = 1.0)
    {
        auto* object = static_cast<FrameLabelObject*>(addObject(OBJECTTYPE_FRAME, 10, 10, w, h));
        if (object == nullptr)
            return nullptr;
        QByteArray name = file.toUtf8();
        char* text = file.isNull() ? nullptr : name.data();
        object->getProperty()->setDecoFrameFile(text);
        build(zoom, 0, 0);
        return std::static_pointer_cast<TUKFrameObjectView>(root->objectViews().constLast());
    }

    static QImage render(TUKObjectView& view, TukDrawTarget target, double dotsPerPoint = 1.0)
    {
        return canvastest::renderView(view, target, dotsPerPoint);
    }

    static int darkIn(const QImage& image, const QRect& box)
    {
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        return dark;
    }

    QStringList frames;
};

// The builder is asked for the unturned frame in 300-dpi dots on screen and in the printer's dots on paper.
TEST_F(FrameViewTest, OutputRectangleInDots)
{
    ASSERT_FALSE(frames.isEmpty());
    auto view = frame(frames[0], 72, 36);
    ASSERT_NE(view, nullptr);
    render(*view, TukDrawTarget::Screen);
    EXPECT_EQ(view->outputRect(), QRect(0, 0, 300, 150));
    view->doRotate(90);
    render(*view, TukDrawTarget::Screen);
    EXPECT_EQ(view->outputRect(), QRect(0, 0, 300, 150)) << "turned, still the unturned frame";
    view->doRotate(0);
    root->setPrinterResolution(203);
    render(*view, TukDrawTarget::Print, 203.0 / 72.0);
    EXPECT_EQ(view->outputRect(), QRect(0, 0, 203, 101));
}

// At zoom 2 a part of n 300-dpi pixels is drawn n x 0.48 points; parts cover the frame's edges.
TEST_F(FrameViewTest, PartsArePlacedInPointsAtTheZoom)
{
    ASSERT_FALSE(frames.isEmpty());
    auto view = frame(frames[0], 72, 36, 2.0);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->imageArray().isEmpty());
    ASSERT_EQ(view->imageArray().size(), view->imageFrameArray().size());
    for (qsizetype i = 0; i < view->imageArray().size(); ++i) {
        const QImage& part = view->imageArray()[i];
        const QRectF& place = view->imageFrameArray()[i];
        EXPECT_DOUBLE_EQ(place.width(), part.width() * 0.48);
        EXPECT_DOUBLE_EQ(place.height(), part.height() * 0.48);
    }
    EXPECT_EQ(view->imageFrameArray()[0].topLeft(), QPointF(0, 0)) << "the first part starts at the corner";
}

// Every shipped frame draws around a rectangle: ink in the four corners, white in the middle; turned by a quarter
// a non-square frame prints as the upright one turned, dot for dot.
TEST_F(FrameViewTest, EveryShippedFrameDrawsAroundUprightAndTurned)
{
    ASSERT_GE(frames.size(), 3);
    for (const QString& name : std::as_const(frames)) {
        SCOPED_TRACE(name.toStdString());
        auto view = frame(name, 144, 72);
        ASSERT_NE(view, nullptr);
        const QImage upright = render(*view, TukDrawTarget::Screen);
        ASSERT_EQ(upright.size(), QSize(144, 72));
        for (const QRect corner : {QRect(0, 0, 6, 6), QRect(138, 0, 6, 6), QRect(0, 66, 6, 6), QRect(138, 66, 6, 6)})
            EXPECT_GT(darkIn(upright, corner), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(darkIn(upright, QRect(40, 25, 64, 22)), 0) << "the middle stays empty";
        root->setPrinterResolution(300);
        const QImage printed = render(*view, TukDrawTarget::Print, 300.0 / 72.0);
        for (const int rotate : {90, 180, 270}) {
            view->doRotate(rotate);
            const QImage turned = render(*view, TukDrawTarget::Screen);
            const int w = turned.width();
            const int h = turned.height();
            for (const QRect corner : {QRect(0, 0, 6, 6), QRect(w - 6, 0, 6, 6), QRect(0, h - 6, 6, 6),
                     QRect(w - 6, h - 6, 6, 6)})
                EXPECT_GT(darkIn(turned, corner), 0) << "rotate " << rotate << " at " << corner.x() << "," << corner.y();
            const QImage expected = printed.transformed(QTransform().rotate(-rotate));
            const QImage got = render(*view, TukDrawTarget::Print, 300.0 / 72.0);
            ASSERT_EQ(got.size(), expected.size());
            int differ = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x)
                    differ += (qGray(got.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128);
            EXPECT_LT(differ, darkIn(expected, expected.rect()) / 100) << "rotate " << rotate;
        }
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// On a 300-dot printer the frame keeps its dots: the printed parts are the 300-dpi parts, one dot per pixel.
TEST_F(FrameViewTest, PrintedAt300DpiKeepsTheDots)
{
    ASSERT_FALSE(frames.isEmpty());
    auto view = frame(frames[0], 144, 72);
    ASSERT_NE(view, nullptr);
    const QList<QImage> screen = view->imageArray();
    root->setPrinterResolution(300);
    const QImage printed = render(*view, TukDrawTarget::Print, 300.0 / 72.0);
    ASSERT_EQ(view->imageArray().size(), screen.size());
    for (qsizetype i = 0; i < screen.size(); ++i)
        EXPECT_EQ(view->imageArray()[i], screen[i]);
    // The first part lands dot for dot at the printed frame's corner.
    const QImage& first = screen[0];
    int differ = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            differ += qGray(printed.pixel(x, y)) != qGray(first.pixel(x, y));
    EXPECT_EQ(differ, 0);
}

// No frame file, a removed one, or a name that is no plain file name: nothing drawn, no alert.
TEST_F(FrameViewTest, FramesThatAreNotThereDrawNothing)
{
    struct Case {
        QString name;
        int code;
        const char* why;
    };
    const Case cases[] = {
        {QString(), kTukUpdateOK, "no frame chosen"},
        {QStringLiteral("Removed_p.vqdc"), kTukUpdateOK, "the file was removed from the folder"},
        {QStringLiteral("../Decoration/Chain_p.vqdc"), kTukUpdateFrameFailed, "a path is never followed"},
    };
    for (const Case& c : cases) {
        auto view = frame(c.name, 100, 50);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->updataImageWithScale(1.0), c.code) << c.why;
        EXPECT_EQ(view->changePropertySetting(1.0), kTukUpdateOK) << c.why;
        EXPECT_TRUE(view->imageArray().isEmpty()) << c.why;
        EXPECT_EQ(darkIn(render(*view, TukDrawTarget::Screen), QRect(0, 0, 100, 50)), 0) << c.why;
        rootObject->removeAllLabelObject();
        root.reset();
    }
    EXPECT_TRUE(alerts.empty());
}
