// Saves pictures of labels holding barcodes, pictures and decorative frames, drawn by the root group view as the
// canvas draws them, into VARNETTA_SCREENSHOT_DIR; skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_canvas_tests --gtest_filter=ObjectsScreenshot.*
#include "CanvasFixture.h"
#include "ObjectRender.h"

#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "core/files/FileManager.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/PictureLabelObject.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRadialGradient>

#include <cstdlib>
#include <string>

using canvastest::CanvasTest;

namespace {

// A photograph-like picture: a lit sphere on a shaded ground.
QImage photo()
{
    // The gradient's focal point (130, 80) lies up and left of its centre (170, 120), which puts
    // the highlight there. The circle reaches past the gradient's radius of 130 at the lower
    // right, where the last, darkest colour simply continues.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient ground(0, 0, 0, 300);
    ground.setColorAt(0, QColor(200, 215, 235));
    ground.setColorAt(1, QColor(70, 80, 90));
    p.fillRect(image.rect(), ground);
    QRadialGradient ball(QPointF(170, 120), 130, QPointF(130, 80));
    ball.setColorAt(0, Qt::white);
    ball.setColorAt(0.5, QColor(200, 90, 40));
    ball.setColorAt(1, QColor(40, 10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(QPointF(200, 150), 110, 110);
    return image;
}

} // namespace

// Draws sample labels into PNG files for looking at; the only check is that each file could be
// saved. The helpers add objects and set their properties, then save builds the views, applies the
// turns and paints everything through the root view. Objects must therefore be complete before
// save is called.
class ObjectsScreenshot : public CanvasTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so save can rely on
        // the variable being set.
        if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        CanvasTest::SetUp();
        canvastest::copyInstalledFolder("Clipart");
        canvastest::copyInstalledFolder("Decoration");
    }

    BarcodeProperty* barcode(int type, const char* data, float x, float y, float w, float h, short mode = 0)
    {
        // The static cast relies on the kind passed to addObject; the two must be changed
        // together.
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, x, y, w, h));
        BarcodeProperty* p = object->getProperty();
        p->setBarcodeType(static_cast<BARCODETYPE>(type));
        std::string text = data;
        char* t = text.data();
        p->setText(t);
        p->setBarcodeMode(mode);
        // Returning the property lets a test adjust it further before save builds the views, as
        // the Code 39 entry does with its text placement.
        return p;
    }

    PictureLabelObject* picture(float x, float y, float w, float h, int scale, int dither)
    {
        auto* object = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, x, y, w, h));
        object->getProperty()->setScale(static_cast<IMAGESCALE>(scale));
        object->getProperty()->setDitherType(static_cast<DITHERTYPE>(dither));
        // Pictures start without a border, so a test that wants one sets it afterwards.
        object->getProperty()->setPictureFrame(PICTUREFRAME_NONE);
        return object;
    }

    void frame(const char* file, float x, float y, float w, float h)
    {
        auto* object = static_cast<FrameLabelObject*>(addObject(OBJECTTYPE_FRAME, x, y, w, h));
        std::string name = file;
        char* t = name.data();
        object->getProperty()->setDecoFrameFile(t);
    }

    // The label's paper at the zoom with every object drawn by the root group view, saved under the name.
    void save(const char* name, QSizeF paper, double zoom, const QList<std::pair<int, int>>& turns = {})
    {
        // The page origin (20, 20) must match the white paper rectangle below, or the objects
        // would be shifted against it.
        build(zoom, 20, 20);
        // An index counts the objects from 0 in the order the test added them, so inserting one
        // earlier means adjusting the turns.
        for (const auto& [index, degrees] : turns)
            view(index)->doRotate(degrees);
        // Leaves 20 pixels on each side of the paper: 400 x 320 at zoom 1.5 is 600 x 480, and the
        // image becomes 640 x 520.
        const QSize size((paper * zoom).toSize() + QSize(40, 40));
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(236, 236, 236));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Painted before the white paper and 4 pixels further right and down, so only a strip at
        // the right and bottom edges remains as a shadow.
        painter.fillRect(QRectF(QPointF(24, 24), paper * zoom), QColor(190, 190, 190));
        painter.fillRect(QRectF(QPointF(20, 20), paper * zoom), Qt::white);
        // The painter is not scaled here because the views' frames already include the zoom and
        // the origin.
        root->paint(painter, TukDrawTarget::Screen);
        painter.end();
        const QString path = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR")) + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
    }
};

TEST_F(ObjectsScreenshot, Barcodes)
{
    barcode(BARCODETYPE_CODE128, "Varnetta 128", 10, 10, 200, 60);
    // Twelve digits only: the thirteenth digit of an EAN-13 is its check digit. The UPC-A entry
    // likewise gives eleven of twelve.
    barcode(BARCODETYPE_EAN13, "590123412345", 230, 10, 150, 70);
    barcode(BARCODETYPE_CODE39, "LABEL-39", 10, 90, 200, 50)->setPlacementH(FONTPLACE_H_CENTER);
    barcode(BARCODETYPE_QRCODE, "https://example.org/varnetta", 230, 95, 70, 70);
    barcode(BARCODETYPE_DATAMATRIX, "Varnetta DataMatrix", 315, 95, 65, 65);
    barcode(BARCODETYPE_PDF417, "Varnetta PDF417", 10, 160, 200, 60);
    barcode(BARCODETYPE_MAXICODE, "Varnetta MaxiCode", 230, 180, 80, 80, 4);
    // EAN-13 encodes digits only, so this entry shows what the view draws for text the symbol
    // cannot hold.
    barcode(BARCODETYPE_EAN13, "NOT DIGITS", 10, 240, 200, 50);
    barcode(BARCODETYPE_UPCA, "01234567890", 300, 200, 130, 60);
    // Index 8 is the UPC-A code. Unturned it would end at x = 430, past the 400-point paper;
    // turned about its centre (365, 230) it covers x 335 to 395 and y 165 to 295.
    save("objects-barcodes.png", {400, 320}, 1.5, {{8, 90}});
}

TEST_F(ObjectsScreenshot, Pictures)
{
    const QImage source = photo();
    PictureLabelObject* plain = picture(10, 10, 120, 90, IMAGESCALE_FIT, DITHERTYPE_NONE);
    TUKPictureObjectView::setImage(plain, TukLabelDocument::getFlipImage(source), SOURCETYPE_CLIPBOARD);
    PictureLabelObject* adjusted = picture(140, 10, 120, 90, IMAGESCALE_FIT, DITHERTYPE_FLOYD_STEINBERG);
    TUKPictureObjectView::setImage(adjusted, TukLabelDocument::getFlipImage(source), SOURCETYPE_CLIPBOARD);
    // With the original flags at 0 the stored levels apply. The picture view's test expects
    // brightness to change sign on the way to the processing (2 becomes -2), while contrast keeps
    // its sign.
    adjusted->getProperty()->setOriginalBrightness(0);
    adjusted->getProperty()->setBrightness(-2);
    adjusted->getProperty()->setOriginalContrast(0);
    adjusted->getProperty()->setContrast(2);
    adjusted->getProperty()->setPictureFrame(PICTUREFRAME_THIN);
    PictureLabelObject* bayer = picture(270, 10, 120, 90, IMAGESCALE_FREE, DITHERTYPE_BAYER);
    TUKPictureObjectView::setImage(bayer, TukLabelDocument::getFlipImage(source), SOURCETYPE_CLIPBOARD);
    bayer->getProperty()->setPictureFrame(PICTUREFRAME_THICK);
    // Keep size puts the border round the picture instead of the frame. Here both are 4:3 (400 x
    // 300 in 120 x 90), so the two coincide.
    bayer->getProperty()->setPictureSizeTruck(1);
    float x = 10;
    for (const char* name : {"Sun.jpg", "Heart.jpg", "House.jpg"}) {
        PictureLabelObject* art = picture(x, 115, 80, 80, IMAGESCALE_FREE, DITHERTYPE_BURKES);
        // For clip art the path is a plain file name from the copied Clipart folder.
        art->getProperty()->setSourceType(SOURCETYPE_CLIPART);
        std::string file = name;
        char* t = file.data();
        art->setImagePath(t);
        x += 95;
    }
    PictureLabelObject* turned = picture(300, 115, 90, 60, IMAGESCALE_FIT, DITHERTYPE_FLOYD_STEINBERG);
    TUKPictureObjectView::setImage(turned, TukLabelDocument::getFlipImage(source), SOURCETYPE_CLIPBOARD);
    // Index 6 is the last picture: three embedded ones and three clip arts come before it. Its 90
    // x 60 frame becomes 60 x 90 at (315, 100), just below the picture that ends at y = 100.
    save("objects-pictures.png", {400, 210}, 1.5, {{6, 90}});
}

TEST_F(ObjectsScreenshot, Frames)
{
    frame("Chain_p.vqdc", 10, 10, 180, 100);
    frame("Dots_p.vqdc", 210, 10, 180, 80);
    frame("Double_i.vqdc", 10, 130, 180, 100);
    // Uses the same file as the second frame, so the turned drawing can be compared with an
    // upright one. Turned, it stands at (260, 100) and is 60 x 140.
    frame("Dots_p.vqdc", 220, 140, 140, 60);
    save("objects-frames.png", {400, 260}, 2.5, {{3, 90}});
}
