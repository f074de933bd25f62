// Every symbology made through the create-or-change dialog with sample data, placed on a label in a grid: each
// one draws, and ZXing reads back those it can from a 300-dpi print (Code 39 at 1:2.5 among them).
#include "app/editors/PropertyDialogFixture.h"
#include "app/canvas/ObjectRender.h"

#include "app/base/TukUIAlert.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/editors/BarcodePropertyView.h"
#include "app/editors/EditBarcodeTextDLG.h"
#include "core/label/BarcodeLabelObject.h"

#include <ZXing/ReadBarcode.h>

#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// One row of the table: what to enter in the dialog, how large to make the object, and what a
// reader should return. Sizes are in label units, 72 to the inch, as the 300.0 / 72.0 print scale
// implies.
struct Sample {
    int type;
    // Goes in as typed, without the check digit for the UPC and EAN rows, while expected carries
    // it: 590123412345 is entered and 5901234123457 is read back, the weighted sum 83 needing 7 to
    // reach 90.
    const char* data;
    float width, height;
    int ratio; // 0: the symbology's default
    ZXing::BarcodeFormat format; // None: ZXing does not read it
    // Null exactly where format is None, because the comparison is skipped for those rows.
    const char* expected;
};

// Order matters. Index k here is also the index of the label object and of its view, and the ratio
// check on the first object relies on Code 39 at 1:2.5 leading the table. Sizes decide where the
// rows wrap, so a new entry can push the grid past the bottom of the paper.
const Sample kSamples[] = {
    {BARCODETYPE_CODE39, "VARNETTA", 190, 70, BARCODERATIO_2_5, ZXing::BarcodeFormat::Code39, "VARNETTA"},
    {BARCODETYPE_ITF, "12345678", 190, 70, 0, ZXing::BarcodeFormat::ITF, "12345678"},
    {BARCODETYPE_CODE128, "Varnetta 128", 240, 70, 0, ZXing::BarcodeFormat::Code128, "Varnetta 128"},
    {BARCODETYPE_UPCA, "01234567890", 190, 80, 0, ZXing::BarcodeFormat::UPCA, "012345678905"},
    {BARCODETYPE_EAN13, "590123412345", 190, 80, 0, ZXing::BarcodeFormat::EAN13, "5901234123457"},
    {BARCODETYPE_CODABAR, "40156", 190, 70, BARCODERATIO_3, ZXing::BarcodeFormat::Codabar, "40156"},
    {BARCODETYPE_UPCE, "0123456", 150, 80, 0, ZXing::BarcodeFormat::UPCE, "01234565"},
    {BARCODETYPE_EAN8, "9638507", 150, 80, 0, ZXing::BarcodeFormat::EAN8, "96385074"},
    {BARCODETYPE_EAN128, "(01)09501101530003(10)ABC", 300, 70, 0, ZXing::BarcodeFormat::Code128,
        "010950110153000310ABC"},
    {BARCODETYPE_DATABAR_OMNI, "0950110153000", 190, 80, 0, ZXing::BarcodeFormat::DataBar, "09501101530003"},
    {BARCODETYPE_DATABAR_TRUNCATED, "0950110153000", 190, 40, 0, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_STACKED, "0950110153000", 150, 60, 0, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_STACKED_OMNI, "0950110153000", 120, 110, 0, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_LIMITED, "0950110153000", 190, 50, 0, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_EXPANDED, "(01)09501101530003(10)ABC", 400, 50, 0, ZXing::BarcodeFormat::DataBarExpanded,
        "(01)09501101530003(10)ABC"},
    {BARCODETYPE_DATABAR_EXPANDED_STACKED, "(01)09501101530003(10)ABC", 150, 110, 0, ZXing::BarcodeFormat::None,
        nullptr},
    {BARCODETYPE_MAXICODE, "Varnetta MaxiCode", 100, 100, 0, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_PDF417, "Varnetta PDF417", 190, 80, 0, ZXing::BarcodeFormat::PDF417, "Varnetta PDF417"},
    {BARCODETYPE_DATAMATRIX, "Varnetta DataMatrix", 100, 100, 0, ZXing::BarcodeFormat::DataMatrix,
        "Varnetta DataMatrix"},
    {BARCODETYPE_QRCODE, "Varnetta QR", 100, 100, 0, ZXing::BarcodeFormat::QRCode, "Varnetta QR"},
};

// Searches for the one given format, so a symbol that scans as some other symbology counts as
// unread and gives nullopt.
std::optional<std::string> decode(const QImage& image, ZXing::BarcodeFormat format)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    // The view borrows the pixels, so grey has to outlive the read. The row stride is passed
    // because QImage pads scan lines to four bytes: 791 grey pixels occupy 792 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

// Counts pixels with a grey value under 128, whether they belong to bars or to the readable text.
int darkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

class BarcodeGridTest : public editortest::PropertyDialogFixture {
protected:
    void SetUp() override
    {
        PropertyDialogFixture::SetUp();
        label->setSize({static_cast<float>(kPaper.width()), static_cast<float>(kPaper.height())}, 0.24f);
        // Alerts are answered with 1 and their keys collected, so the test can insist at the end
        // that none appeared.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            shownAlerts << r.textKey;
            return 1;
        });
    }

    void TearDown() override
    {
        // The responder captures this, so it is removed before the fixture goes away.
        TukUIAlert::setResponder({});
        PropertyDialogFixture::TearDown();
    }

    // A new barcode at the cell, made the way the canvas makes one: the dialog on an object not yet in the label.
    void make(const Sample& s, float x, float y)
    {
        LabelObject* made = LabelObjectCreator::objectCreate({x, y}, {x + s.width, y + s.height}, nullptr, nullptr,
            OBJECTTYPE_BARCODE);
        // A failed assertion leaves only this helper and the caller's loop goes on; the object
        // count checked afterwards then stops the test.
        ASSERT_NE(made, nullptr);
        EditBarcodeTextDLG dialog;
        // Queued before show() is called, so it runs once the dialog is processing events; it
        // fills in the fields and presses OK, which lets show() return.
        QTimer::singleShot(0, [&] {
            QDialog* w = dialog.window();
            // The symbology comes first, since it decides which of the two text fields is used
            // below.
            chooseByData(child<QComboBox>(w, "barcodePopup"), s.type);
            if (BarcodePropertyView::symbology(s.type)->multiLine) {
                child<QTextEdit>(w, "barcodeTextB")->setPlainText(QString::fromUtf8(s.data));
            } else {
                auto* line = child<QLineEdit>(w, "barcodeTextA");
                // Selected so that the typed keys replace whatever text the field already holds.
                line->selectAll();
                typeKeys(line, QString::fromUtf8(s.data));
            }
            if (s.ratio != 0)
                chooseByData(child<QComboBox>(w, "barWidthRatioPopup"), s.ratio);
            w->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        EXPECT_TRUE(dialog.show(static_cast<BarcodeLabelObject*>(made), nullptr)) << "type " << s.type;
        rootObject->addLabelObject(made, 1);
        // Gives up the creator's reference once the object has been added; from here on it is
        // reached through rootObject.
        made->Release();
    }

    static constexpr QSizeF kPaper{840, 800};
    QStringList shownAlerts;
};

TEST_F(BarcodeGridTest, EverySymbologyMadeThroughTheDialogDrawsAndReads)
{
    // Left to right in rows, a row as tall as its tallest code and its readable text.
    float x = 20;
    float y = 20;
    float rowHeight = 0;
    for (const Sample& s : kSamples) {
        // The right margin is 20, so a code must end by 820. UPC-A would start at 700 and end at
        // 890, so it wraps to x 20, y 130.
        if (x + s.width > kPaper.width() - 20) {
            x = 20;
            y += rowHeight + 40;
            rowHeight = 0;
        }
        make(s, x, y);
        x += s.width + 20;
        rowHeight = std::max(rowHeight, s.height);
    }
    // With the present table the sixth and last row ends at 770 of 800, leaving room for 30 more
    // units of height.
    ASSERT_LE(y + rowHeight, kPaper.height());
    EXPECT_TRUE(shownAlerts.isEmpty()) << shownAlerts.join(", ").toStdString();
    // Fatal, because the loops below index the objects by table position.
    ASSERT_EQ(rootObject->getObjectsRef()->size(), std::size(kSamples));
    for (std::size_t k = 0; k < std::size(kSamples); ++k) {
        const auto* p = static_cast<BarcodeLabelObject*>(rootObject->getObjectsRef()->at(k))->getProperty();
        EXPECT_EQ(p->getBarcodeType(), kSamples[k].type);
        // The stored text must equal what was entered, so a check digit added for drawing may not
        // find its way into it.
        EXPECT_EQ(QString::fromUtf8(p->getText()), QString::fromUtf8(kSamples[k].data));
    }
    EXPECT_EQ(static_cast<BarcodeLabelObject*>(rootObject->getObjectsRef()->front())->getProperty()->getBarWidthRatio(),
        BARCODERATIO_2_5);

    build(1.0, 0, 0);
    root->setPrinterResolution(300);
    for (std::size_t k = 0; k < std::size(kSamples); ++k) {
        const Sample& s = kSamples[k];
        SCOPED_TRACE(testing::Message() << "type " << s.type);
        auto barcode = std::static_pointer_cast<TUKBarcodeObjectView>(view(static_cast<qsizetype>(k)));
        // Scaled from 72 to 300 dots per inch: a code 190 wide covers about 792 pixels.
        const QImage image = canvastest::renderView(*barcode, TukDrawTarget::Print, 300.0 / 72.0, 40);
        EXPECT_TRUE(barcode->hasBarcodeImage());
        // Together with hasBarcodeImage() this is the whole check for rows whose format is None.
        EXPECT_GT(darkPixels(image), 200) << "every symbology draws";
        if (s.format != ZXing::BarcodeFormat::None) {
            EXPECT_EQ(decode(image, s.format).value_or("(nothing)"), s.expected);
        }
    }

    // Optional picture for looking at by eye, written only when the variable names a directory.
    // The views are rebuilt with an offset of 20 to leave a border around the paper.
    if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR")) {
        build(1.0, 20, 20);
        QImage image((kPaper + QSizeF(40, 40)).toSize(), QImage::Format_RGB32);
        image.fill(QColor(236, 236, 236));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // A shadow shifted by 4, painted first so that the white paper covers all but its right
        // and bottom edges.
        painter.fillRect(QRectF(QPointF(24, 24), kPaper), QColor(190, 190, 190));
        painter.fillRect(QRectF(QPointF(20, 20), kPaper), Qt::white);
        root->paint(painter, TukDrawTarget::Screen);
        painter.end();
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + "/barcode-dialog-grid.png", "PNG"));
    }
}

} // namespace
