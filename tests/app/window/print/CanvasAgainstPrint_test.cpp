// What the canvas shows is what prints: a label with one object of each kind, opened in the real main window,
// drawn by the canvas at 100 % and 200 % and printed through Label > Print at the printer's resolution; every
// object's ink has the same bounds in millimetres on the canvas and on the page, within one printer dot and one
// screen pixel. With VARNETTA_SCREENSHOT_DIR set, the canvas at 200 % and the page are saved there side by side:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter=CanvasAgainstPrint*
#include "app/window/print/MainWindowPrint.h"

#include "core/label/IllustProperty.h"

#include <cstdlib>
#include <iterator>

namespace {

using printtest::Drawing;
using printtest::MainWindowPrintTest;

// One object of each kind, apart from each other, in points from the label area's corner.
const QRectF kTextBox(10, 8, 120, 26);
const QRectF kBarcodeBox(10, 44, 122, 48);
const QRectF kPictureBox(150, 8, 54, 36);
const QRectF kShapeBox(216, 8, 50, 36);
const QRectF kFrameBox(150, 56, 116, 72);
const QRectF kDateBox(10, 100, 120, 18);
const QRectF kAddressBox(10, 124, 120, 16);

// The canvas's label area beside the printed page brought to the same scale, on a grey ground.
QImage besideEachOther(const Drawing& canvas, const Drawing& page)
{
    const double k = canvas.dotsPerMm / page.dotsPerMm;
    const QImage printed = page.image.scaled((QSizeF(page.image.size()) * k).toSize(), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
    const QRect area(canvas.origin.toPoint(), printed.size());
    constexpr int kGap = 24;
    QImage both(area.width() * 2 + 3 * kGap, area.height() + 2 * kGap, QImage::Format_RGB32);
    both.fill(QColor(160, 160, 160));
    QPainter painter(&both);
    painter.drawImage(QPoint(kGap, kGap), canvas.image.copy(area));
    painter.drawImage(QPoint(area.width() + 2 * kGap, kGap), printed);
    return both;
}

class CanvasAgainstPrintTest : public MainWindowPrintTest {
protected:
    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        if (HasFatalFailure())
            return;
        label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        addText(label, kTextBox, QStringLiteral("Varnetta"), 18);
        addBarcode(label, kBarcodeBox, BARCODETYPE_CODE128, QStringLiteral("VAR-2026"), true);
        addPicture(label, kPictureBox);
        add(label, OBJECTTYPE_ILLUST, kShapeBox, 2);
        addFrame(label, kFrameBox);
        add(label, OBJECTTYPE_DATETIME, kDateBox);
        addAddress(label, kAddressBox, QStringLiteral("1 Main Street"));
        path = folder + QStringLiteral("/Every kind.vq");
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        label = LabelManager::GetInstance()->getLabelRef();
        ASSERT_NE(root(), nullptr);
        ASSERT_EQ(root()->objectViews().size(), 7) << "one object of each kind";
    }

    static QList<inktest::Region> regions()
    {
        return {region(QStringLiteral("text"), kTextBox, kTextSlackMm), region(QStringLiteral("barcode"), kBarcodeBox),
            region(QStringLiteral("picture"), kPictureBox), region(QStringLiteral("shape"), kShapeBox),
            region(QStringLiteral("frame"), kFrameBox), region(QStringLiteral("date"), kDateBox, kTextSlackMm),
            region(QStringLiteral("address"), kAddressBox, kTextSlackMm)};
    }

    Label* label = nullptr;
    QString path;
};

TEST_F(CanvasAgainstPrintTest, EveryObjectKindPrintsWhereTheCanvasDrawsIt)
{
    VARNETTA_REQUIRE_CUPS();
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    ASSERT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
    const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
    ASSERT_TRUE(job.has_value());
    const Drawing page = printedPage(job->documentPath, 1, label);
    ASSERT_FALSE(page.image.isNull());
    const QList<QRectF> printed = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm, regions());
    for (qsizetype i = 0; i < printed.size(); ++i)
        EXPECT_FALSE(printed.at(i).isEmpty()) << regions().at(i).name.toStdString() << " printed no ink";

    const char* shots = std::getenv("VARNETTA_SCREENSHOT_DIR");
    for (const char* zoom : {"100", "200"}) {
        SCOPED_TRACE(zoom);
        const Drawing canvas = canvasAt(zoom);
        const QList<QRectF> drawn = inktest::inkPerRegion(canvas.image, canvas.origin, canvas.dotsPerMm, regions());
        // One dot of the printer and one pixel of the screen at this zoom.
        const double tolerance = 1.0 / page.dotsPerMm + 1.0 / canvas.dotsPerMm;
        const QStringList wrong = inktest::boundsMismatches(regions(), drawn, printed, tolerance);
        EXPECT_TRUE(wrong.isEmpty()) << "canvas against page:\n" << wrong.join(QLatin1Char('\n')).toStdString();
        if (shots != nullptr && QByteArray(zoom) == "200") {
            EXPECT_TRUE(besideEachOther(canvas, page).save(
                QString::fromLocal8Bit(shots) + QStringLiteral("/canvas-beside-print.png")));
        }
    }
}

// Rectangles and ellipses of several thicknesses and line types, apart from each other: each prints where the
// canvas draws it, within one printer dot and one screen pixel, as the barcode does.
class ShapesAgainstPrintTest : public MainWindowPrintTest {
protected:
    struct Shape {
        const char* name;
        QRectF box;
        int kind; // 2 rectangle, 3 ellipse
        int step; // thickness
        LINETYPE type;
    };
    static constexpr Shape kShapes[] = {
        {"thin rectangle", {10, 8, 60, 36}, 2, 1, LINETYPE_SOLID},
        {"rectangle", {90, 8, 60, 36}, 2, 4, LINETYPE_SOLID},
        {"thick rectangle", {170, 8, 60, 36}, 2, 10, LINETYPE_SOLID},
        {"double rectangle", {10, 60, 60, 36}, 2, 4, LINETYPE_DOUBLE},
        {"thin ellipse", {90, 60, 60, 36}, 3, 1, LINETYPE_SOLID},
        {"ellipse", {170, 60, 60, 36}, 3, 4, LINETYPE_SOLID},
        {"thick ellipse", {10, 106, 60, 30}, 3, 10, LINETYPE_SOLID},
    };

    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        if (HasFatalFailure())
            return;
        label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        for (const Shape& shape : kShapes) {
            LabelObject* object = add(label, OBJECTTYPE_ILLUST, shape.box, shape.kind);
            ASSERT_NE(object, nullptr);
            auto* p = static_cast<IllustProperty*>(object->getProperty());
            p->setLineBold(shape.step);
            p->setLineType(shape.type);
        }
        const QString path = folder + QStringLiteral("/Shapes.vq");
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        label = LabelManager::GetInstance()->getLabelRef();
        ASSERT_NE(root(), nullptr);
        ASSERT_EQ(root()->objectViews().size(), std::size(kShapes));
    }

    static QList<inktest::Region> regions()
    {
        QList<inktest::Region> list;
        for (const Shape& shape : kShapes)
            list << region(QString::fromLatin1(shape.name), shape.box);
        return list;
    }

    Label* label = nullptr;
};

TEST_F(ShapesAgainstPrintTest, ShapesPrintWhereTheCanvasDrawsThem)
{
    VARNETTA_REQUIRE_CUPS();
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    ASSERT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
    const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
    ASSERT_TRUE(job.has_value());
    const Drawing page = printedPage(job->documentPath, 1, label);
    ASSERT_FALSE(page.image.isNull());
    const QList<QRectF> printed = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm, regions());
    const char* shots = std::getenv("VARNETTA_SCREENSHOT_DIR");
    for (const char* zoom : {"100", "200"}) {
        SCOPED_TRACE(zoom);
        const Drawing canvas = canvasAt(zoom);
        const QList<QRectF> drawn = inktest::inkPerRegion(canvas.image, canvas.origin, canvas.dotsPerMm, regions());
        const double tolerance = 1.0 / page.dotsPerMm + 1.0 / canvas.dotsPerMm;
        const QStringList wrong = inktest::boundsMismatches(regions(), drawn, printed, tolerance);
        EXPECT_TRUE(wrong.isEmpty()) << "canvas against page:\n" << wrong.join(QLatin1Char('\n')).toStdString();
        if (shots != nullptr && QByteArray(zoom) == "200") {
            EXPECT_TRUE(besideEachOther(canvas, page).save(
                QString::fromLocal8Bit(shots) + QStringLiteral("/shapes-canvas-beside-print.png")));
        }
    }
}

} // namespace
