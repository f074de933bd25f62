// Barcodes whose box does not hold all of them, on the canvas and on the printed page, through the real main
// window: an EAN-13 made through Object > Add > Barcode in a box narrower than its readable text at the font's
// size, and barcodes turned by each quarter in boxes that show only part of their bars (on paper the bars are
// cut to the box, on screen clipped). Each prints the ink the canvas shows, and nothing beyond its box. With
// VARNETTA_SCREENSHOT_DIR set, the canvas and the page are saved there side by side:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter='*AgainstPrint*Barcode*'
#include "app/window/print/MainWindowPrint.h"

#include "app/canvas/TUKBarcodeObjectView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <iterator>

namespace {

using printtest::Drawing;
using printtest::MainWindowPrintTest;

// The canvas's label area beside the printed page brought to the same scale, on a grey ground.
QImage canvasBesidePage(const Drawing& canvas, const Drawing& page, QSizeF areaMm)
{
    const double k = canvas.dotsPerMm / page.dotsPerMm;
    const QImage printed = page.image.scaled((QSizeF(page.image.size()) * k).toSize(), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
    const QRect area(canvas.origin.toPoint(), (areaMm * canvas.dotsPerMm).toSize());
    constexpr int kGap = 24;
    QImage both(area.width() + printed.width() + 3 * kGap, std::max(area.height(), printed.height()) + 2 * kGap,
        QImage::Format_RGB32);
    both.fill(QColor(160, 160, 160));
    QPainter painter(&both);
    painter.drawImage(QPoint(kGap, kGap), canvas.image.copy(area));
    painter.drawImage(QPoint(area.width() + 2 * kGap, kGap), printed);
    return both;
}

class BarcodesAgainstPrintTest : public MainWindowPrintTest {
protected:
    // An empty label of the type, opened through File > Open.
    void openEmptyLabel(unsigned int type)
    {
        label = newCoreLabel(type);
        ASSERT_NE(label, nullptr);
        openSaved();
    }

    void openSaved()
    {
        const QString path = folder + QStringLiteral("/Barcodes.vq");
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        label = LabelManager::GetInstance()->getLabelRef();
        ASSERT_NE(root(), nullptr);
    }

    // The label area's size in millimetres.
    QSizeF areaMm() const
    {
        return root()->pageAreaBounds().size() / controller->zoomScale() * 25.4 / 72.0;
    }

    // Label > Print to the private queue; the first page, upright.
    Drawing printPage()
    {
        const int before = TukPrint::lastJobID();
        ui->requestPrint();
        EXPECT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
        const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
        if (!job.has_value())
            return {};
        printedTexts = cupstest::pdfPageTexts(job->documentPath);
        printedClips = cupstest::pdfClipPaths(job->documentPath);
        return printedPage(job->documentPath, 1, label);
    }

    void saveShot(const Drawing& canvas, const Drawing& page, const char* name) const
    {
        const char* shots = std::getenv("VARNETTA_SCREENSHOT_DIR");
        if (shots == nullptr)
            return;
        const QString path = QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(canvasBesidePage(canvas, page, areaMm()).save(path));
    }

    Label* label = nullptr;
    QStringList printedTexts;
    int printedClips = -1;
};

// Object > Add > Barcode dragged out over about 25 mm near the label's right edge, EAN-13 chosen and its twelve
// digits typed in the dialog: the readable text at 12 points is wider than the box. It is printed whole (the check
// digit included), inside the box, and the canvas shows the same ink.
TEST_F(BarcodesAgainstPrintTest, AnEan13NarrowerThanItsTextPrintsItWholeInsideItsBoxAsTheCanvasShows)
{
    VARNETTA_REQUIRE_CUPS();
    openEmptyLabel(10100);
    ASSERT_FALSE(HasFatalFailure());
    answers.on(QStringLiteral("editBarcodeTextDialog"), [](QWidget* w) {
        auto* popup = w->findChild<QComboBox*>(QStringLiteral("barcodePopup"));
        auto* data = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(data, nullptr);
        const int index = popup->findData(BARCODETYPE_EAN13);
        ASSERT_GE(index, 0);
        popup->setCurrentIndex(index);
        emit popup->activated(index);
        data->setFocus();
        data->selectAll();
        QTest::keyClicks(data, QStringLiteral("590123412345"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // Object > Add > Barcode, then a drag of 71 by 48 points ending 9 points short of the area's right edge.
    ui->menuItemWithTag(344)->trigger();
    const QRectF area = root()->pageAreaBounds();
    const double z = controller->zoomScale();
    const QPoint from = (area.topLeft() + QPointF(area.width() / z - 80, 10) * z).toPoint();
    const QPoint to = from + (QPointF(71, 48) * z).toPoint();
    QTest::mousePress(sheet, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), sheet->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
        {});
    QApplication::sendEvent(sheet, &move);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, to);
    settle();
    ASSERT_EQ(answers.shown(QStringLiteral("editBarcodeTextDialog")), 1);
    ASSERT_EQ(root()->objectViews().size(), 1);
    auto* view = dynamic_cast<TUKBarcodeObjectView*>(root()->objectViews().at(0).get());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->typedProperty()->getBarcodeType(), BARCODETYPE_EAN13);
    ASSERT_NE(view->typedProperty()->getReadableText(), 0);

    const Drawing page = printPage();
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(printedTexts.value(0).contains(QStringLiteral("5901234123457"))) << printedTexts.join(u'|').toStdString();
    for (const char* zoom : {"100", "200"}) {
        SCOPED_TRACE(zoom);
        const Drawing canvas = canvasAt(zoom);
        // The object's box, and around it the label area as far as the canvas's margin line.
        const QRectF frame = view->frame();
        const QRectF boxMm((frame.topLeft() - canvas.origin) / canvas.dotsPerMm, frame.size() / canvas.dotsPerMm);
        const QRectF insideMargins = QRectF(QPointF(0, 0), areaMm()).adjusted(2, 2, -2, -2);
        const QRectF aroundMm = boxMm.adjusted(-1, -1, 40, 1).intersected(insideMargins);
        const QList<inktest::Region> regions{{QStringLiteral("around the barcode"), aroundMm, 0}};
        const QRectF drawn = inktest::inkPerRegion(canvas.image, canvas.origin, canvas.dotsPerMm, regions).at(0);
        const QRectF printed = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm, regions).at(0);
        const double tolerance = 1.0 / page.dotsPerMm + 1.0 / canvas.dotsPerMm;
        const QStringList wrong = inktest::boundsMismatches(regions, {drawn}, {printed}, tolerance);
        EXPECT_TRUE(wrong.isEmpty()) << "canvas against page:\n" << wrong.join(QLatin1Char('\n')).toStdString();
        const QRectF inBox = boxMm.adjusted(-tolerance, -tolerance, tolerance, tolerance);
        EXPECT_TRUE(inBox.contains(drawn)) << "the canvas draws beyond the box, to " << drawn.right() << " mm, box "
                                           << boxMm.right() << " mm";
        EXPECT_TRUE(inBox.contains(printed)) << "the page prints beyond the box, to " << printed.right()
                                             << " mm, box " << boxMm.right() << " mm";
        if (QByteArray(zoom) == "200")
            saveShot(canvas, page, "ean13-narrow-canvas-beside-print.png");
    }
}

// A Code 128 with its readable text, turned by each quarter in a box whose side across the bars is shorter than
// the symbol: the box shows the upper part of the bars and none of the text. On paper the bars are cut to the box,
// on the canvas the box clips them; both show the same ink, which fills the box's side across the bars.
TEST_F(BarcodesAgainstPrintTest, TurnedBarcodesCutToTheirBoxPrintWhatTheCanvasShows)
{
    VARNETTA_REQUIRE_CUPS();
    struct Turned {
        const char* name;
        OBJECTROTATE turn;
        QRectF box; // points from the label area's corner, as the box stands on the label
    } const cases[] = {
        {"upright", OBJECTROTATE_0, {10, 10, 120, 20}},
        {"turned 180", OBJECTROTATE_180, {150, 10, 120, 20}},
        {"turned 90", OBJECTROTATE_90, {20, 44, 20, 90}},
        {"turned 270", OBJECTROTATE_270, {80, 44, 20, 90}},
    };
    label = newCoreLabel(10300);
    ASSERT_NE(label, nullptr);
    for (const Turned& c : cases) {
        BarcodeLabelObject* object = addBarcode(label, c.box, BARCODETYPE_CODE128, QStringLiteral("VN-128"), true);
        ASSERT_NE(object, nullptr);
        object->getProperty()->setObjectRotate(c.turn);
    }
    openSaved();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(root()->objectViews().size(), std::size(cases));
    for (qsizetype i = 0; i < root()->objectViews().size(); ++i) {
        auto* view = dynamic_cast<TUKBarcodeObjectView*>(root()->objectViews().at(i).get());
        ASSERT_NE(view, nullptr);
        const QSizeF made = view->barcodeImageSize() / view->zoomScale();
        ASSERT_GT(made.height(), 30) << cases[i].name << ": the symbol is taller than its box's side across the bars";
    }

    QList<inktest::Region> regions;
    for (const Turned& c : cases)
        regions << region(QString::fromLatin1(c.name), c.box);
    const Drawing page = printPage();
    ASSERT_FALSE(page.image.isNull());
    EXPECT_EQ(printedClips, 0) << "on paper the bars are cut to their boxes, not clipped";
    const QList<QRectF> printed = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm, regions);
    for (const char* zoom : {"100", "200"}) {
        SCOPED_TRACE(zoom);
        const Drawing canvas = canvasAt(zoom);
        const QList<QRectF> drawn = inktest::inkPerRegion(canvas.image, canvas.origin, canvas.dotsPerMm, regions);
        const double tolerance = 1.0 / page.dotsPerMm + 1.0 / canvas.dotsPerMm;
        const QStringList wrong = inktest::boundsMismatches(regions, drawn, printed, tolerance);
        EXPECT_TRUE(wrong.isEmpty()) << "canvas against page:\n" << wrong.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < regions.size(); ++i) {
            // The bars run from the box's one side across them to the other.
            const QRectF boxMm(cases[i].box.topLeft() * 25.4 / 72.0, cases[i].box.size() * 25.4 / 72.0);
            const bool upright = cases[i].turn == OBJECTROTATE_0 || cases[i].turn == OBJECTROTATE_180;
            const double across = upright ? printed.at(i).height() : printed.at(i).width();
            EXPECT_NEAR(across, upright ? boxMm.height() : boxMm.width(), tolerance) << cases[i].name;
        }
        if (QByteArray(zoom) == "200")
            saveShot(canvas, page, "turned-barcodes-canvas-beside-print.png");
    }
}

} // namespace
