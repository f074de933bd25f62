// Real labels printed through the print entry to the private CUPS queue, read back from the captured PDF: serial
// numbers of a text per page and counted up in the document afterwards, and a Code 128 inside a group printed
// at low speed that ZXing reads back from pdftoppm's raster.
#include "app/print/CapturedPdf.h"
#include "app/print/CupsTestQueue.h"
#include "app/shell/RealCoreFixture.h"

#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/TukPrint.h"
#include "app/print/TukPrintEntry.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"

#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> decodeCode128(const QImage& grey)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

// The widths of the first count runs of dark and light pixels along a row, from its first dark pixel on.
std::vector<int> darkLightRuns(const QImage& grey, int y, std::size_t count)
{
    std::vector<int> runs;
    const uchar* row = grey.constScanLine(y);
    int x = 0;
    while (x < grey.width() && row[x] >= 128)
        ++x;
    while (x < grey.width() && runs.size() < count) {
        const bool dark = row[x] < 128;
        int n = 0;
        while (x < grey.width() && (row[x] < 128) == dark) {
            ++n;
            ++x;
        }
        runs.push_back(n);
    }
    return runs;
}

class PrintRealLabelTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        VARNETTA_REQUIRE_CUPS();
        label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
    }

    TextLabelObject* addSerialText(const char* text, unsigned int start)
    {
        auto* object = static_cast<TextLabelObject*>(
            LabelObjectCreator::objectCreate({6, 6}, {200, 40}, nullptr, nullptr, OBJECTTYPE_TEXT));
        TextProperty* p = object->getProperty();
        char family[] = "DejaVu Sans";
        char full[] = "DejaVuSans";
        p->setFontName(family);
        p->setFullFontName(full);
        p->setFontSize(14);
        TukAttributedString attributed(QString::fromLatin1(text));
        AttributedFont::applyFontFullName(attributed, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(attributed, 14);
        const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(attributed);
        *object->getAttributeTextRef() = *core;
        p->setSerialization(1);
        char mark[] = "#";
        p->setReplaceString(mark);
        p->setDumpZero(1);
        p->setDigit(5);
        p->setIncrement(1);
        p->setStartNumber(start);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    // A Code 128 with its readable text, 54 points high, at the top level or as the only member of a group.
    BarcodeLabelObject* addCode128(const char* data, float x, float width, bool grouped)
    {
        auto* barcode = static_cast<BarcodeLabelObject*>(
            LabelObjectCreator::objectCreate({x, 8}, {x + width, 62}, nullptr, nullptr, OBJECTTYPE_BARCODE));
        BarcodeProperty* p = barcode->getProperty();
        p->setBarcodeType(BARCODETYPE_CODE128);
        std::string text = data;
        char* t = text.data();
        p->setText(t);
        p->setReadableText(1);
        LabelObject* added = barcode;
        if (grouped) {
            std::vector<LabelObject*> members = {barcode};
            added = LabelObjectCreator::objectCreate({x, 8}, {x + width, 62}, nullptr, &members, OBJECTTYPE_GROUP);
            EXPECT_NE(added, nullptr);
            barcode->Release();
            if (added == nullptr)
                return nullptr;
        }
        label->getRootLabelObjectRef()->addLabelObject(added, 1);
        added->Release();
        return barcode;
    }

    std::optional<cupstest::CapturedJob> printCurrent(int copies)
    {
        TukPrintEntry::Settings settings;
        settings.copies = copies;
        const int before = TukPrint::lastJobID();
        if (TukPrintEntry::printCurrentLable(QString::fromLatin1(cupstest::kFamilyUsbQueue), settings, nullptr) <= 0
            || TukPrint::lastJobID() == before)
            return std::nullopt;
        return cupstest::waitForCapturedJob(TukPrint::lastJobID());
    }

    Label* label = nullptr;
};

TEST_F(PrintRealLabelTest, SerialNumbersStepPerPageAndTheDocumentCountsOnAfterwards)
{
    struct Case {
        unsigned int start;
        int copies;
        QStringList pages;
        unsigned int after;
        const char* why;
    } const cases[] = {
        {42, 3, {"No.00042", "No.00043", "No.00044"}, 45, "three copies, three numbers"},
        {99999, 2, {"No.99999", "No.00001"}, 2, "the number wraps to 1 after 99999"},
    };
    for (const Case& c : cases) {
        label->getRootLabelObjectRef()->removeAllLabelObject();
        TextLabelObject* text = addSerialText("No.#", c.start);
        const auto job = printCurrent(c.copies);
        ASSERT_TRUE(job.has_value()) << c.why;
        EXPECT_EQ(cupstest::pdfPageTexts(job->documentPath), c.pages) << c.why;
        EXPECT_EQ(job->options.value(QStringLiteral("FinePrint")), QStringLiteral("HighSpeed")) << "text only";
        EXPECT_EQ(text->getProperty()->getStartNumber(), c.after) << c.why << ": the document counts on";
    }
}

// Numbering whose text to replace is empty, or is not in the text, prints no number: the start number stays
// where it was, and moves on only by the numbers that were printed.
TEST_F(PrintRealLabelTest, TheStartNumberMovesOnlyByTheNumbersPrinted)
{
    struct Case {
        const char* replace;
        QStringList pages;
        unsigned int after;
        const char* why;
    } const cases[] = {
        {"", {"No.#", "No.#", "No.#"}, 7, "nothing to replace"},
        {"#", {"No.00007", "No.00008", "No.00009"}, 10, "the text holds it"},
        {"@", {"No.#", "No.#", "No.#"}, 7, "the text does not hold it"},
    };
    for (const Case& c : cases) {
        label->getRootLabelObjectRef()->removeAllLabelObject();
        TextLabelObject* text = addSerialText("No.#", 7);
        std::string replace = c.replace;
        char* mark = replace.data();
        text->getProperty()->setReplaceString(mark);
        const auto job = printCurrent(3);
        ASSERT_TRUE(job.has_value()) << c.why;
        EXPECT_EQ(cupstest::pdfPageTexts(job->documentPath), c.pages) << c.why;
        EXPECT_EQ(text->getProperty()->getStartNumber(), c.after) << c.why;
    }
}

TEST_F(PrintRealLabelTest, ABarcodeInsideAGroupPrintsAtLowSpeedAndDecodes)
{
    addCode128("VARNETTA-128", 10, 220, true);

    const auto job = printCurrent(1);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->options.value(QStringLiteral("FinePrint")), QStringLiteral("LowSpeed"));
    const QImage page = cupstest::pdfPageImage(job->documentPath, 1, 300);
    ASSERT_FALSE(page.isNull());
    // The bars are on the page where the group puts them: dark columns along the barcode's middle line.
    const int y = static_cast<int>(30 * 300.0 / 72.0);
    int edges = 0;
    for (int x = 1; x < page.width(); ++x)
        edges += (qGray(page.pixel(x, y)) < 128) != (qGray(page.pixel(x - 1, y)) < 128);
    EXPECT_GT(edges, 60) << "a Code 128 of 12 characters has more than 30 bars";
    EXPECT_EQ(decodeCode128(page), std::optional<std::string>("VARNETTA-128"));

    // Each bar gives up one printer dot in all, not one at each edge: the start character opens with a bar of two
    // modules, a space of one and a bar of one, measured finely enough to see a 300-dpi dot as 4 pixels.
    const QImage fine = cupstest::pdfPageImage(job->documentPath, 1, 1200);
    const std::vector<int> runs = darkLightRuns(fine, 30 * 1200 / 72, 3);
    ASSERT_EQ(runs.size(), 3u);
    const double module = (runs[0] + runs[1]) / 3.0;
    EXPECT_NEAR(module, 1200.0 / 72.0, 1.0) << "a module of one point";
    EXPECT_NEAR(runs[1] - module, 4.0, 1.5) << "the space gains one dot";
    EXPECT_NEAR(module - runs[2], 4.0, 1.5) << "the narrow bar loses one dot";
}

// Wherever a barcode falls between the printer's dots, and with modules below a point, it still reads.
TEST_F(PrintRealLabelTest, PrintedBarcodesDecodeAtAnyPosition)
{
    struct Case {
        float x;
        float width;
        const char* data;
    } const cases[] = {
        {10.55f, 220, "VARNETTA-128"},
        {3.3f, 160, "Abc 0123"},
        {7.8f, 140, "VARNETTA-128"},
    };
    for (const Case& c : cases) {
        label->getRootLabelObjectRef()->removeAllLabelObject();
        addCode128(c.data, c.x, c.width, false);
        const auto job = printCurrent(1);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(decodeCode128(cupstest::pdfPageImage(job->documentPath, 1, 300)), std::optional<std::string>(c.data))
            << "at " << c.x << ", " << c.width << " wide";
    }
}

// The barcode is the same label after label until its serial number steps: each page carries its own number.
TEST_F(PrintRealLabelTest, ASerialBarcodeStepsPerPage)
{
    BarcodeProperty* p = addCode128("LOT-#", 10, 220, false)->getProperty();
    p->setSerialization(1);
    char mark[] = "#";
    p->setReplaceString(mark);
    p->setDumpZero(1);
    p->setDigit(3);
    p->setIncrement(1);
    p->setStartNumber(7);

    const auto job = printCurrent(3);
    ASSERT_TRUE(job.has_value());
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(decodeCode128(cupstest::pdfPageImage(job->documentPath, page, 300)),
            std::optional<std::string>("LOT-00" + std::to_string(6 + page)))
            << "page " << page;
}

} // namespace

