// The picture view: prepared pixel sizes on screen and for a 300-dot printer, each fit mode with each source and
// dither, the print form against the core's processing, turns, borders, and the alerts of missing pictures.
#include "CanvasFixture.h"
#include "ObjectRender.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/base/AlertPicture.h"
#include "core/files/FileManager.h"
#include "core/image/TukImageProcessor.h"
#include "core/label/PictureLabelObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cstring>
#include <zlib.h>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using canvastest::CanvasTest;

namespace {

// A test picture: a dark "F" (heavy corner top left) on a light ground with a grey ramp, w by h.
QImage pictureF(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ramp = 160 + 90 * x / w;
            image.setPixel(x, y, qRgb(ramp, ramp, ramp));
        }
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(0, 0, w * 0.25, h));
    p.drawRect(QRectF(0, 0, w, h * 0.25));
    p.drawRect(QRectF(0, h * 0.5, w * 0.5, h * 0.25));
    return image;
}

std::string appSettingFolder(const char* sub)
{
    std::string folder;
    FileManager::getAppSettingDirectory(folder);
    FileManager::stringByAppendingPathComponent(folder, sub, true);
    return folder;
}

} // namespace

class PictureViewTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvastest::copyInstalledFolder("Clipart");
    }

    // A picture object at (10, 10), w by h, with its view built at the zoom. The source is set up by `setup`.
    template <class Setup>
    std::shared_ptr<TUKPictureObjectView> picture(float w, float h, int scale, Setup setup, double zoom = 1.0,
        int dither = DITHERTYPE_NONE)
    {
        auto* object = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 10, 10, w, h));
        if (object == nullptr)
            return nullptr;
        PictureProperty* p = object->getProperty();
        p->setScale(static_cast<IMAGESCALE>(scale));
        p->setDitherType(static_cast<DITHERTYPE>(dither));
        p->setPictureFrame(PICTUREFRAME_NONE);
        setup(object);
        build(zoom, 0, 0);
        return std::static_pointer_cast<TUKPictureObjectView>(root->objectViews().constLast());
    }

    static auto embedded(const QImage& image)
    {
        return [image](PictureLabelObject* object) {
            TUKPictureObjectView::setImage(object, TukLabelDocument::getFlipImage(image), SOURCETYPE_CLIPBOARD);
        };
    }

    static auto reference(int sourceType, const std::string& path)
    {
        return [sourceType, path](PictureLabelObject* object) {
            object->getProperty()->setSourceType(static_cast<SOURCETYPE>(sourceType));
            std::string copy = path;
            char* text = copy.data();
            object->setImagePath(text);
        };
    }

    static QImage render(TUKObjectView& view, TukDrawTarget target, double dotsPerPoint = 1.0)
    {
        return canvastest::renderView(view, target, dotsPerPoint);
    }
};

// Actual size takes a source pixel as a 300-dpi dot; fit and proportional fit fill the frame; on a 300-dot
// printer every form gets the printer's dots and is drawn at the same size as on screen.
TEST_F(PictureViewTest, PreparedSizesOnScreenAndOnPaper)
{
    struct Case {
        int scale;
        float w, h;
        int rotate;
        QSize screen;
        QSize paper;
        QSizeF drawn;
        const char* why;
    };
    const Case cases[] = {
        {IMAGESCALE_ACTUAL, 300, 200, 0, {240, 120}, {1000, 500}, {240, 120}, "1000 x 500 pixels are 240 x 120 points"},
        {IMAGESCALE_FIT, 100, 100, 0, {100, 100}, {416, 416}, {100, 100}, "100 x 300 / 72 = 416.7 pixels, whole part"},
        {IMAGESCALE_FREE, 100, 100, 0, {100, 50}, {416, 208}, {100, 50}, "the largest fit that keeps 2:1"},
        {IMAGESCALE_FREE, 100, 60, 90, {100, 50}, {416, 208}, {100, 50},
            "turned, the box is still the unturned frame"},
    };
    const QImage source = pictureF(1000, 500);
    for (const Case& c : cases) {
        auto view = picture(c.w, c.h, c.scale, embedded(source));
        ASSERT_NE(view, nullptr);
        if (c.rotate != 0)
            view->doRotate(c.rotate);
        root->setPrinterResolution(300);
        render(*view, TukDrawTarget::Screen);
        EXPECT_EQ(view->imageData().size(), c.screen) << c.why;
        EXPECT_EQ(view->imageSize(), QSizeF(c.screen)) << c.why;
        render(*view, TukDrawTarget::Print, 300.0 / 72.0);
        EXPECT_EQ(view->imageData().size(), c.paper) << c.why;
        EXPECT_NEAR(view->imageSize().width(), c.drawn.width(), 0.5) << c.why;
        EXPECT_NEAR(view->imageSize().height(), c.drawn.height(), 0.5) << c.why;
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// The 300-dpi print form is exactly the core's processing of the fitted picture: brightness 2 without the
// original flag is level -2, contrast as stored, then the dither.
TEST_F(PictureViewTest, PrintFormIsTheCoresProcessedPixels)
{
    const QImage source = pictureF(400, 300);
    for (const int dither : {int(DITHERTYPE_NONE), int(DITHERTYPE_THRESHOLD), int(DITHERTYPE_FLOYD_STEINBERG),
             int(DITHERTYPE_BURKES), int(DITHERTYPE_BAYER)}) {
        auto view = picture(120, 90, IMAGESCALE_FIT, embedded(source), 1.0, dither);
        ASSERT_NE(view, nullptr);
        PictureProperty* p = view->typedProperty();
        p->setOriginalBrightness(0);
        p->setBrightness(2);
        p->setOriginalContrast(0);
        p->setContrast(1);
        root->setPrinterResolution(300);
        render(*view, TukDrawTarget::Print, 300.0 / 72.0);
        const QImage printed = view->imageData();
        ASSERT_EQ(printed.size(), QSize(500, 375));

        const QImage fitted = TukComFunc::resizeImageFit(source, 500, 375, true, true, Qt::SmoothTransformation);
        const QByteArray grey = TUKPictureObjectView::alloc8bitGrayBuffWithBitmapRep(fitted);
        QByteArray expected(grey.size(), '\0');
        tagTUKRect frame;
        frame.right = 500;
        frame.bottom = 375;
        ASSERT_EQ(TukImageProcessor::adjustColor(reinterpret_cast<unsigned char*>(expected.data()), nullptr,
                      reinterpret_cast<const unsigned char*>(grey.constData()), frame, PICTURECOLOR_GRAY, -2, 1,
                      static_cast<DITHERTYPE>(dither)),
            TUK_OK);
        EXPECT_EQ(TUKPictureObjectView::alloc8bitGrayBuffWithBitmapRep(printed), expected) << "dither " << dither;
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// Every source (file, clip art, embedded) draws with every fit mode and every dither; dithered pictures hold only
// black and white.
TEST_F(PictureViewTest, EverySourceFitAndDitherDraws)
{
    const QString file = QDir(QString::fromStdString(appSettingFolder(""))).filePath("photo.png");
    ASSERT_TRUE(pictureF(200, 150).save(file));
    struct Source {
        const char* name;
        std::function<void(PictureLabelObject*)> setup;
    };
    const Source sources[] = {
        {"file", reference(SOURCETYPE_FILEREF, file.toStdString())},
        {"clip art", reference(SOURCETYPE_CLIPART, "Envelope.jpg")},
        {"embedded", embedded(pictureF(90, 60))},
    };
    for (const Source& s : sources)
        for (const int fit : {IMAGESCALE_ACTUAL, IMAGESCALE_FIT, IMAGESCALE_FREE})
            for (const int dither : {int(DITHERTYPE_NONE), int(DITHERTYPE_THRESHOLD), int(DITHERTYPE_FLOYD_STEINBERG),
                     int(DITHERTYPE_BURKES), int(DITHERTYPE_BAYER)}) {
                SCOPED_TRACE(testing::Message() << s.name << " fit " << fit << " dither " << dither);
                auto view = picture(80, 60, fit, s.setup, 1.0, dither);
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->updataImageWithScale(1.0), kTukUpdateOK);
                const QImage image = render(*view, TukDrawTarget::Screen);
                int dark = 0;
                bool twoTone = true;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const int g = qGray(image.pixel(x, y));
                        dark += g < 128;
                        twoTone = twoTone && (g == 0 || g == 255);
                    }
                EXPECT_GT(dark, 0);
                EXPECT_EQ(twoTone, dither != DITHERTYPE_NONE);
                rootObject->removeAllLabelObject();
                root.reset();
            }
    EXPECT_TRUE(alerts.empty());
}

// The picture turns with the object: the turned drawing is the upright one turned (proportional fit in a square
// frame, so the picture fills the same corner).
TEST_F(PictureViewTest, TurnedPictureIsTheUprightOneTurned)
{
    auto view = picture(80, 80, IMAGESCALE_FIT, embedded(pictureF(100, 100)), 1.0, DITHERTYPE_THRESHOLD);
    ASSERT_NE(view, nullptr);
    const QImage upright = render(*view, TukDrawTarget::Screen);
    for (const int rotate : {90, 180, 270}) {
        view->doRotate(rotate);
        EXPECT_EQ(render(*view, TukDrawTarget::Screen), upright.transformed(QTransform().rotate(-rotate)))
            << "rotate " << rotate;
    }
}

// A thick border at zoom 2 is 4 points wide inside the frame; with keep size it surrounds the picture instead.
TEST_F(PictureViewTest, BorderWidthAndPlace)
{
    auto view = picture(60, 40, IMAGESCALE_FREE, embedded(QImage()), 2.0);
    ASSERT_NE(view, nullptr);
    PictureProperty* p = view->typedProperty();
    QImage white(20, 20, QImage::Format_Grayscale8);
    white.fill(255);
    TUKPictureObjectView::setImage(view->typedObject(), white, SOURCETYPE_CLIPBOARD);
    ASSERT_EQ(view->updataImageWithScale(2.0), kTukUpdateOK);
    p->setPictureFrame(PICTUREFRAME_THICK);
    const QImage frame = render(*view, TukDrawTarget::Screen);
    ASSERT_EQ(frame.size(), QSize(120, 80));
    EXPECT_EQ(qGray(frame.pixel(3, 40)), 0) << "inside the 4-point band";
    EXPECT_EQ(qGray(frame.pixel(4, 40)), 255) << "just past it";
    EXPECT_EQ(qGray(frame.pixel(119, 79)), 0);
    p->setPictureSizeTruck(1);
    const QImage kept = render(*view, TukDrawTarget::Screen);
    // The picture is 80 x 80 at zoom 2 (proportional fit of a square in 120 x 80).
    EXPECT_EQ(qGray(kept.pixel(79, 40)), 0) << "the border follows the picture";
    EXPECT_EQ(qGray(kept.pixel(100, 40)), 255) << "not the frame";
}

// A missing file, a clip-art name that is no plain file name, a path that names no regular file, and missing
// pixels fail with the alert of their kind, at once.
TEST_F(PictureViewTest, MissingPicturesAlert)
{
    const std::string fifo = appSettingFolder("") + "/photo-pipe.png";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::function<void(PictureLabelObject*)> setup;
        const char* message;
        const char* why;
    };
    const Case cases[] = {
        {reference(SOURCETYPE_FILEREF, "/nonexistent/photo.png"), "MESS_ERR_NONEIMAGEFILE", "the file was deleted"},
        {reference(SOURCETYPE_CLIPART, "../Clipart/Star.jpg"), "MESS_ERR_NONEIMAGE", "clip art is a plain name"},
        {reference(SOURCETYPE_FILEREF, fifo), "MESS_ERR_NONEIMAGEFILE", "a FIFO: opening it would wait for a writer"},
        {reference(SOURCETYPE_FILEREF, "/dev/zero"), "MESS_ERR_NONEIMAGEFILE", "a device: reading it never ends"},
        {reference(SOURCETYPE_FILEREF, appSettingFolder("")), "MESS_ERR_NONEIMAGEFILE", "a folder"},
        {[](PictureLabelObject*) {}, "MESS_ERR_NONEIMAGEFILE", "a file picture without its pixels"},
        {[](PictureLabelObject* o) { o->getProperty()->setSourceType(SOURCETYPE_CAMERA); }, "MESS_ERR_NONEIMAGE",
            "a camera picture without its pixels"},
    };
    for (const Case& c : cases) {
        alerts.clear();
        auto view = picture(50, 50, IMAGESCALE_FIT, c.setup);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(alerts.size(), 1u) << c.why;
        EXPECT_EQ(alerts[0].textKey, c.message) << c.why;
        EXPECT_EQ(alerts[0].titleKey, "MESS_CHECK") << c.why;
        EXPECT_EQ(view->updataImageWithScale(1.0), kTukUpdatePictureFailed) << c.why;
        EXPECT_TRUE(view->imageData().isNull()) << c.why;
        rootObject->removeAllLabelObject();
        root.reset();
    }
    ::unlink(fifo.c_str());
}

// A PNG file whose header gives the dimensions; its pixel data is missing.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    for (const quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(static_cast<char>((v >> shift) & 0xFF));
    ihdr.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), static_cast<uInt>(ihdr.size()));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append("\x00\x00\x00\x0d", 4);
    png.append(ihdr);
    for (int shift = 24; shift >= 0; shift -= 8)
        png.append(static_cast<char>((crc >> shift) & 0xFF));
    // Empty data and end chunks, so a reader gets past the header.
    for (const char* type : {"IDAT", "IEND"}) {
        const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        png.append("\x00\x00\x00\x00", 4);
        png.append(type, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(static_cast<char>((sum >> shift) & 0xFF));
    }
    return png;
}

// A linked picture that cannot be used names the file it looked for, on a line of its own after the message; one
// refused for its size in bytes or for its dimensions says that, not that it could not be found.
TEST_F(PictureViewTest, ALinkedPictureThatCannotBeUsedNamesItsFileAndWhy)
{
    const QString folder = QString::fromStdString(appSettingFolder(""));
    const QString gone = folder + "/gone.png";
    const QString notes = folder + "/notes.png";
    const QString huge = folder + "/huge.png";
    const QString heavy = folder + "/heavy.png";
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a shopping list, not a picture\n");
    }
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngHeader(40000, 30000));
    }
    {
        // Sparse: the size is refused before anything is read.
        QFile f(heavy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngHeader(10, 10));
        ASSERT_TRUE(f.resize(TukFileRead::kMaxPictureBytes + 1));
    }
    const QString line = QStringLiteral("\n");
    const struct {
        QString path;
        const char* message;
        QString after; // what follows the path
        const char* why;
    } cases[] = {
        {gone, "MESS_ERR_NONEIMAGEFILE", line + TukLocalizedString("MESS_WHY_NOTTHERE"), "the file is gone"},
        {notes, "MESS_ERR_NONEIMAGEFILE", line + TukLocalizedString("MESS_WHY_NOTPICTURE"), "not a picture"},
        {huge, "MESS_ERR_IMAGESIZE",
            line + TukLocalizedString("MESS_WHY_IMAGEPIXELS").arg(40000).arg(30000), "too many pixels"},
        {heavy, "MESS_ERR_IMAGESIZE", line + TukLocalizedString("MESS_WHY_IMAGEBYTES").arg(256), "too many bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        auto view = picture(50, 50, IMAGESCALE_FIT, reference(SOURCETYPE_FILEREF, c.path.toStdString()));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].textKey, c.message);
        EXPECT_EQ(alerts[0].text, TukLocalizedString(c.message) + line + QDir::toNativeSeparators(c.path) + c.after);
        keepAlertPicture(alerts[0], QStringLiteral("alert-picture-") + QFileInfo(c.path).baseName(),
            [this](const TukAlertRequest& request) {
                alerts.push_back(request);
                return 1;
            });
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// A failed refresh keeps the picture it had and says so.
TEST_F(PictureViewTest, FailedRefreshKeepsThePreviousPicture)
{
    const QString file = QDir(QString::fromStdString(appSettingFolder(""))).filePath("gone.png");
    ASSERT_TRUE(pictureF(50, 50).save(file));
    auto view = picture(50, 50, IMAGESCALE_FIT, reference(SOURCETYPE_FILEREF, file.toStdString()));
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->imageData().isNull());
    QFile::remove(file);
    alerts.clear();
    EXPECT_EQ(view->changePropertySetting(1.0), kTukUpdatePictureFailed);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(view->imageData().isNull());
    EXPECT_EQ(qGray(render(*view, TukDrawTarget::Screen).pixel(2, 2)), 0) << "the old picture is still drawn";
}
