// Real labels printed through the print entry to the private CUPS queue, read back from the captured PDF: serial
// numbers of a text per page and counted up in the document afterwards, and a Code 128 inside a group printed
// at low speed, its bars on pdftoppm's raster.
#include "CapturedPdf.h"
#include "CupsTestQueue.h"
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


namespace {

// Gives each test a new, empty label on the real core. The tests add objects to its root, print it
// with printCurrent and judge the captured job, so they need the private CUPS queue as well as the
// core.
class PrintRealLabelTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // GTEST_SKIP leaves SetUp at once and the test body does not run, so no test meets the
        // label pointer while it is still null.
        if (!cupstest::serverAvailable())
            GTEST_SKIP() << "CUPS_SERVER is not set: run the tests through scripts/test.sh";
        label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
    }

    // Builds a text that carries a serial number and adds it to the label's root. The returned
    // pointer is borrowed: it may be used only while the root still holds the object.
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
        // The font name and size are set twice, on the property above and on the attributed text
        // here, and have to agree.
        TukAttributedString attributed(QString::fromLatin1(text));
        AttributedFont::applyFontFullName(attributed, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(attributed, 14);
        const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(attributed);
        *object->getAttributeTextRef() = *core;
        // The number takes the place of the mark "#" in the text. With five digits and leading
        // zeros, "No.#" starting at 42 prints as "No.00042", and the increment of 1 makes the next
        // one "No.00043".
        p->setSerialization(1);
        char mark[] = "#";
        p->setReplaceString(mark);
        p->setDumpZero(1);
        p->setDigit(5);
        p->setIncrement(1);
        p->setStartNumber(start);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        // The root holds its own reference by now, so the one from objectCreate is given up here.
        // Releasing before addLabelObject could destroy the object too early.
        object->Release();
        return object;
    }

    // Prints the label and returns the captured job, or nullopt when the entry reports zero or
    // less or no new job id appears.
    std::optional<cupstest::CapturedJob> printCurrent(int copies)
    {
        TukPrintEntry::Settings settings;
        settings.copies = copies;
        // Read before printing, so that the id of an earlier job, such as the previous round of a
        // loop, is not taken for this one.
        const int before = TukPrint::lastJobID();
        if (TukPrintEntry::printCurrentLable(QString::fromLatin1(cupstest::kFamilyUsbQueue), settings, nullptr) <= 0
            || TukPrint::lastJobID() == before)
            return std::nullopt;
        return cupstest::waitForCapturedJob(TukPrint::lastJobID());
    }

    Label* label = nullptr;
};

// The number stored afterwards is the one that follows the last page, not the last one printed.
// Starting at 42, three copies use 42 to 44 and leave 45; starting at 99999, two copies use 99999
// and 1 and leave 2.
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
        // Both cases share one label. Without this the second print would show the first text as
        // well; the pointer from the round before must not be used after it.
        label->getRootLabelObjectRef()->removeAllLabelObject();
        TextLabelObject* text = addSerialText("No.#", c.start);
        const auto job = printCurrent(c.copies);
        ASSERT_TRUE(job.has_value()) << c.why;
        // The list has one text per page, so comparing it checks the number of pages and their
        // order too.
        EXPECT_EQ(cupstest::pdfPageTexts(job->documentPath), c.pages) << c.why;
        EXPECT_EQ(job->options.value(QStringLiteral("FinePrint")), QStringLiteral("HighSpeed")) << "text only";
        EXPECT_EQ(text->getProperty()->getStartNumber(), c.after) << c.why << ": the document counts on";
    }
}

// The barcode sits one level below the root, so the speed is right only if the search for barcodes
// goes into groups. A search of the root's direct members would find just the group.
TEST_F(PrintRealLabelTest, ABarcodeInsideAGroupPrintsAtLowSpeed)
{
    auto* barcode = static_cast<BarcodeLabelObject*>(
        LabelObjectCreator::objectCreate({10, 8}, {230, 62}, nullptr, nullptr, OBJECTTYPE_BARCODE));
    BarcodeProperty* p = barcode->getProperty();
    p->setBarcodeType(BARCODETYPE_CODE128);
    char data[] = "VARNETTA-128";
    p->setText(data);
    p->setReadableText(1);
    std::vector<LabelObject*> members = {barcode};
    LabelObject* group = LabelObjectCreator::objectCreate({10, 8}, {230, 62}, nullptr, &members, OBJECTTYPE_GROUP);
    ASSERT_NE(group, nullptr);
    // The group keeps the barcode as its member, so the test gives up its own reference; the group
    // itself is handed to the root in the same way.
    barcode->Release();
    label->getRootLabelObjectRef()->addLabelObject(group, 1);
    group->Release();

    const auto job = printCurrent(1);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->options.value(QStringLiteral("FinePrint")), QStringLiteral("LowSpeed"));
    const QImage page = cupstest::pdfPageImage(job->documentPath, 1, 300);
    ASSERT_FALSE(page.isNull());
    // The bars are on the page where the group puts them: dark columns along the barcode's middle line.
    const int y = static_cast<int>(30 * 300.0 / 72.0);
    // Counts the changes between dark and light along one pixel row. The row is 30 points down,
    // which at 300 dpi is 30 * 300 / 72 = 125. The loop starts at 1 because each pixel is compared
    // with its left neighbour.
    int edges = 0;
    for (int x = 1; x < page.width(); ++x)
        edges += (qGray(page.pixel(x, y)) < 128) != (qGray(page.pixel(x - 1, y)) < 128);
    // Each bar has two edges, so 30 bars make 60. With one symbol per character, start, 12
    // characters and check have 3 bars each and the stop has 4: 14 * 3 + 4 = 46 bars, or 92 edges,
    // well above the limit.
    EXPECT_GT(edges, 60) << "a Code 128 of 12 characters has more than 30 bars";
}

} // namespace

