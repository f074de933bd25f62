// Barcode numbering turned on through the real main window without typing numbers: the serial page shows the
// numbers a text starts from, and three labels printed to the private CUPS queue carry three numbers.
#include "app/window/print/MainWindowPrint.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <ZXing/ReadBarcode.h>

#include <cmath>

namespace {

using printtest::MainWindowPrintTest;

// In points from the label area's corner, not in pixels: drawBarcode multiplies it by the zoom
// scale. At a scale of 2 the drag runs from 20, 20 to 480, 160 past the corner.
const QRectF kBarcodeBox(10, 10, 230, 70);

// The barcode ZXing reads on a printed page.
QString readBarcode(const QImage& page)
{
    // One byte per pixel, as the Lum format given to ZXing expects. The image must stay alive
    // until the read is done, because the view only points at its bytes.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    hints.setTryHarder(true);
    // The row length is passed because QImage pads each row to a multiple of four bytes: a page
    // 1001 pixels wide has rows of 1004, and without it every row would be read shifted.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // A failed read becomes a visible text, so the list compared at the end still has one entry
    // per page and shows which page failed.
    return result.isValid() ? QString::fromStdString(result.text()) : QStringLiteral("<no barcode>");
}

// Starts each test on a saved label with no objects, so the barcode drawn is the only one;
// barcode() and the click on the first object view rely on that.
class BarcodeNumberingTest : public MainWindowPrintTest {
protected:
    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked for
        // here before the window is used.
        if (HasFatalFailure())
            return;
        VARNETTA_REQUIRE_CUPS();
        const QString path = folder + QStringLiteral("/Empty.vq");
        Label* label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        ASSERT_EQ(root()->objectViews().size(), 0);
    }

    // Object > Add > Barcode and a drag over the box on the canvas; the data dialog that opens gets the data.
    void drawBarcode(const QString& data)
    {
        // Registered before the drag, since the dialog comes up as a result of it. The data is
        // captured by value, so the stored handler does not depend on the caller's string.
        answers.on(QStringLiteral("editBarcodeTextDialog"), [data](QWidget* w) {
            auto* field = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, data);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectCreateNotification), {},
            {{TukNoteKey::objectType, static_cast<int>(OBJECTTYPE_BARCODE)}, {TukNoteKey::illustType, 0}});
        const QRectF area = root()->pageAreaBounds();
        // Rounded up so that the corner never lies outside the area: 12.3 becomes 13, not 12.
        const QPoint corner(static_cast<int>(std::ceil(area.x())), static_cast<int>(std::ceil(area.y())));
        const double z = controller->zoomScale();
        const QPoint from = corner + (kBarcodeBox.topLeft() * z).toPoint();
        const QPoint to = corner + (kBarcodeBox.bottomRight() * z).toPoint();
        QTest::mousePress(sheet, Qt::LeftButton, {}, from);
        // A drag's move has no button as its cause but the left one as held, which is what tells
        // it from plain hovering.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), sheet->mapToGlobal(QPointF(to)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move);
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, to);
        settle();
    }

    // Looks the barcode up in the current label at each call; null unless the label holds exactly
    // one object and that is a barcode.
    BarcodeProperty* barcode() const
    {
        const auto* objects = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef()->getObjectsRef();
        auto* code = objects->size() == 1 ? dynamic_cast<BarcodeLabelObject*>(objects->front()) : nullptr;
        return code != nullptr ? code->getProperty() : nullptr;
    }
};

// Numbering is ticked and the text to replace typed, nothing else: the page shows start 1, increment 1 and
// digits 1, as it does for a text, and three labels print 1, 2 and 3. With the barcode's old defaults (0, 0, 0)
// the page showed 0 and all three labels printed the same number.
TEST_F(BarcodeNumberingTest, NumberingTurnedOnWithoutNumbersCountsFromOne)
{
    drawBarcode(QStringLiteral("LOT-X"));
    ASSERT_NE(barcode(), nullptr) << "the barcode was made on the canvas";
    ASSERT_EQ(QString::fromUtf8(barcode()->getText()), QStringLiteral("LOT-X"));

    QStringList shown;
    answers.on(QStringLiteral("propertyDialog"), [&shown](QWidget* w) {
        auto* number = w->findChild<QCheckBox*>(QStringLiteral("serializeChk"));
        auto* replace = w->findChild<QLineEdit*>(QStringLiteral("substitutionEText"));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabView"));
        ASSERT_TRUE(number != nullptr && replace != nullptr && tabs != nullptr);
        // The tab page holding the check box is brought to the front first, as widgets on a hidden
        // page cannot take the focus.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(number))
                tabs->setCurrentIndex(i);
        // Near the left edge, where the box itself is: the centre of a wide check box can lie past
        // its caption, where a click does nothing.
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(4, number->height() / 2));
        ASSERT_TRUE(number->isChecked());
        replace->setFocus();
        QTest::keyClicks(replace, QStringLiteral("X"));
        for (const char* name : {"numberEText", "incEText", "digitEText"})
            shown << w->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/barcode-numbering-page.png"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // The barcode is selected first, so that the menu command has an object to act on.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, root()->objectViews().at(0)->frame().center().toPoint());
    ui->menuItemWithTag(242)->trigger();
    settle();
    // An ASSERT that fails in the handler only leaves the handler; this proves that the dialog was
    // shown at all before its values are judged.
    ASSERT_EQ(answers.shown(QStringLiteral("propertyDialog")), 1);
    EXPECT_EQ(shown, (QStringList{"1", "1", "1"})) << "start, increment and digits as a text starts";
    ASSERT_EQ(barcode()->getSerialization(), 1);
    EXPECT_EQ(barcode()->getStartNumber(), 1u);
    EXPECT_EQ(barcode()->getIncrement(), 1u);

    answers.on(QStringLiteral("PrintDLG"), [](QWidget* w) {
        auto* copies = w->findChild<QLineEdit*>(QStringLiteral("copyEText"));
        ASSERT_NE(copies, nullptr);
        copies->setFocus();
        copies->selectAll();
        QTest::keyClicks(copies, QStringLiteral("3"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // Kept to tell a new job from an earlier one: if the ID is unchanged, nothing was sent, and
    // waiting would concern the wrong job.
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    ASSERT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
    const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
    ASSERT_TRUE(job.has_value());
    // Checked before the loop, which reads pages 1 to 3 by number.
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 3);
    QStringList printed;
    for (int page = 1; page <= 3; ++page)
        printed << readBarcode(cupstest::pdfPageImage(job->documentPath, page, 300));
    EXPECT_EQ(printed, (QStringList{"LOT-1", "LOT-2", "LOT-3"}));
    // Three labels from 1 in steps of 1 use up 1, 2 and 3, so 1 + 3 × 1 = 4 is stored as the next
    // start.
    EXPECT_EQ(barcode()->getStartNumber(), 4u) << "the label goes on from the next number";
}

} // namespace
