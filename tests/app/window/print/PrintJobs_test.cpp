// The print jobs of the three modes printing for real to the private CUPS server: what the captured PDF holds
// (pages, size, each page's record and serial number) and which driver options reached the queue; the
// refusal, the barcode warning, Cancel and a failed submission print nothing and say so.
#include "app/print/CapturedPdf.h"
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/print/PrintProbeViews.h"
#include "app/shell/RealCoreFixture.h"

#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKObjectViewFactory.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/print/ProgressDLG.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrint.h"
#include "app/print/TukPrintEntry.h"
#include "app/print/TukSelectPrint.h"
#include "app/shell/UILabelManager.h"
#include "core/database/TableRecord.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"

#include <cups/cups.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

namespace {

using printtest::FileProbeView;
using printtest::InkProbeView;
using printtest::ProbeView;

constexpr unsigned int kPaperType = 10100; // 28 x 89 mm address labels, "paper" density profile

class PrintJobTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        VARNETTA_REQUIRE_CUPS();
        makeLabel(1101, 1201);
    }

    void makeLabel(int orientation, int fold)
    {
        label = LabelManager::GetInstance()->newLabel(kPaperType, static_cast<LABELORIWNTATION>(orientation),
            static_cast<LABELFOLD>(fold), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
    }

    // A top-level core object of the current label; the label holds the only reference.
    LabelObject* addObject(int kind, float x, float y, float w, float h)
    {
        LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + w, y + h}, nullptr, nullptr,
            static_cast<OBJECTTYPE>(kind));
        EXPECT_NE(object, nullptr);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    // A text object holding text in plain characters of the default font, turned by turn degrees.
    TextLabelObject* addText(const QRectF& box, const char* text, int turn = 0)
    {
        auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, static_cast<float>(box.x()),
            static_cast<float>(box.y()), static_cast<float>(box.width()), static_cast<float>(box.height())));
        QByteArray bytes(text);
        char* chars = bytes.data();
        TUKStringAttribute plain;
        object->getAttributeTextRef()->initialize(chars, &plain);
        object->getProperty()->setObjectRotate(static_cast<OBJECTROTATE>(turn));
        return object;
    }

    // The dark pixels of the job's first page inside box (points of the label, a dot to spare) and outside it.
    struct Ink {
        int in = 0;
        int out = 0;
    };
    Ink inkAround(const QString& pdf, const QRectF& box)
    {
        // The page upright as the label stands, two dots a point.
        int rotate = 0;
        TukPrintEntry::pageSize(label, &rotate);
        QImage page = cupstest::pdfPageImage(pdf, 1, 144);
        if (rotate == TukPrint::kRotateTurned)
            page = page.transformed(QTransform().rotate(90));
        EXPECT_FALSE(page.isNull());
        const QRect inside = QRectF(box.topLeft() * 2, box.size() * 2).toAlignedRect().adjusted(-1, -1, 1, 1);
        Ink ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    ++(inside.contains(x, y) ? ink.in : ink.out);
        return ink;
    }

    // The print root group view over the label's views, laid out as the print entry lays it out.
    std::shared_ptr<TUKRootGroupObjectView> printRoot(const QList<TUKObjectViewPtr>& views)
    {
        auto root = std::make_shared<TUKRootGroupObjectView>(label->getRootLabelObjectRef());
        for (const TUKObjectViewPtr& view : views)
            root->addObjectView(view, false);
        root->setRootGroupView(root.get());
        const QRectF area = UILabelManager::getLabelAreaSizeDidOrient(1.0f, UILabelManager::getLabelFold(label), label);
        const QRectF bounds(0, 0, area.width(), area.height());
        root->setFrame(bounds);
        root->setZoomScale(1.0);
        root->setPageAreaBounds(bounds, true);
        return root;
    }

    struct Printed {
        std::int64_t pages = 0;
        std::optional<cupstest::CapturedJob> job;
        QStringList texts;
    };

    Printed print(TukPrint& job, int copies, std::int64_t made = 0)
    {
        Printed printed;
        int rotate = 0;
        const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
        job.setCopy(copies);
        job.setFold(UILabelManager::getLabelFold(label));
        job.setRotate(rotate);
        printed.pages = job.print(page, made);
        if (printed.pages > 0) {
            printed.job = cupstest::waitForCapturedJob(job.jobID());
            if (printed.job.has_value())
                printed.texts = cupstest::pdfPageTexts(printed.job->documentPath);
        }
        return printed;
    }

    static std::unique_ptr<Database> names(const QStringList& values, bool checked = true)
    {
        auto database = std::make_unique<Database>("");
        DatabaseTable table;
        for (const QString& value : values) {
            TableRecord record;
            record.setCellAtFieldIndex(value.toUtf8().constData(), 1);
            record.setChecked(checked ? 1 : 0);
            table.appendRecord(record);
        }
        database->insertTableAtIndex(std::move(table), 0);
        return database;
    }

    Label* label = nullptr;
    printtest::DialogAnswerer answers;
};

TEST_F(PrintJobTest, CopiesOfTheCurrentLabelPrintPagesOfTheLabelWithTheDriverOptions)
{
    auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), false, true);
    auto root = printRoot({probe});
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, nullptr);
    ASSERT_TRUE(job.isValid());
    EXPECT_EQ(job.printerType(), 1U) << "our PPD's model is the family's first";
    EXPECT_TRUE(root->isPrinting());
    EXPECT_EQ(root->printerResolution(), 300.0);

    const Printed printed = print(job, 3);
    ASSERT_EQ(printed.pages, 3);
    ASSERT_TRUE(printed.job.has_value());
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    const cupstest::PdfFacts facts = cupstest::pdfInfo(printed.job->documentPath);
    EXPECT_EQ(facts.pages, 3);
    EXPECT_NEAR(facts.pageSize.width(), page.width(), 0.5);
    EXPECT_NEAR(facts.pageSize.height(), page.height(), 0.5);
    const QMap<QString, QString>& options = printed.job->options;
    EXPECT_EQ(options.value(QStringLiteral("Density")), QStringLiteral("100"));
    EXPECT_EQ(options.value(QStringLiteral("FinePrint")), QStringLiteral("HighSpeed"));
    EXPECT_EQ(options.value(QStringLiteral("HUX_Margin")), QStringLiteral("0"));
    EXPECT_EQ(options.value(QStringLiteral("PageSize")),
        QStringLiteral("Custom.%1x%2").arg(int(page.width())).arg(int(page.height())));
    // The serial number steps once per page, from the number the count pass put back.
    EXPECT_EQ(printed.texts, (QStringList{"R0 S0", "R0 S1", "R0 S2"}));
}

TEST_F(PrintJobTest, DensityComesFromTheCurrentLabelsTypeForThePrinterType)
{
    // A thermal type: its record for printer type 3 has +3 at high speed for the USA.
    label = LabelManager::GetInstance()->newLabel(10301, static_cast<LABELORIWNTATION>(1101),
        static_cast<LABELFOLD>(1201), LABELCATEGORY_SHIPPING);
    ASSERT_NE(label, nullptr);
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), printRoot({}), nullptr);
    job.setPrinterType(3);
    job.setDensity(-2);
    job.setMargin(-4);
    const QList<QPair<QString, QString>> options = job.jobOptions(QSizeF(150.7, 80.2), 0);
    const QList<QPair<QString, QString>> expected = {{"Density", "95"}, {"FinePrint", "HighSpeed"},
        {"HUX_Margin", "-4"}, {"PageSize", "Custom.150x80"}};
    EXPECT_EQ(options, expected);
}

// A label file prints with the density offsets of its own label type; the current document's type stands in
// only when the printed one is not known.
TEST_F(PrintJobTest, DensityComesFromThePrintedLabelsTypeTheCurrentOneOnlyStandingIn)
{
    struct Case {
        std::uint32_t printedType;
        const char* density;
        const char* why;
    } const cases[] = {
        {10301, "105", "a thermal label file: +1 of its type for printer type 1 over the paper document's 0"},
        {0, "100", "no printed type: the current paper document's"},
        {12345, "100", "a printed type that is not installed: the current document's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TukSelectPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), printRoot({}), nullptr, -1);
        job.setPrinterType(1);
        job.setDensity(0);
        job.setLabelTypeID(c.printedType);
        const QList<QPair<QString, QString>> options = job.jobOptions(QSizeF(100, 80), 0);
        ASSERT_FALSE(options.isEmpty());
        EXPECT_EQ(options.front(), (QPair<QString, QString>{"Density", c.density}));
    }
}

TEST_F(PrintJobTest, CheckedRecordsPrintEachRecordsCopiesInARow)
{
    auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), true, false);
    auto root = printRoot({probe});
    const std::unique_ptr<Database> database = names({"Ann", "Bob"});
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, database.get());
    ASSERT_TRUE(job.recordIndexs().has_value());
    const Printed printed = print(job, 2);
    EXPECT_EQ(printed.pages, 4);
    EXPECT_EQ(printed.texts, (QStringList{"Ann S0", "Ann S1", "Bob S2", "Bob S3"}));
}

TEST_F(PrintJobTest, UncheckedRecordsPrintTheRecordSelectedInThePane)
{
    auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), true, false);
    auto root = printRoot({probe});
    const std::unique_ptr<Database> database = names({"Ann", "Bob", "Cid"}, false);
    app->setMSelectRecordIndex(2);
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, database.get());
    const Printed printed = print(job, 2);
    EXPECT_EQ(printed.texts, (QStringList{"Cid S0", "Cid S1"}));
}

TEST_F(PrintJobTest, SeveralRecordsWithCopiesAndASerialNumberAreRefusedBeforeAnyJob)
{
    auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), true, true);
    auto root = printRoot({probe});
    const std::unique_ptr<Database> database = names({"Ann", "Bob"});
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, database.get());
    const int before = TukPrint::lastJobID();
    const Printed printed = print(job, 2);
    EXPECT_EQ(printed.pages, 0);
    EXPECT_FALSE(job.failed()) << "a refusal is no failure";
    EXPECT_EQ(TukPrint::lastJobID(), before) << "no job reached the queue";
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_SERIALIZE_PRINT"});
}

TEST_F(PrintJobTest, ARenderFailureSkipsOrEndsAsTheUserAnswers)
{
    struct Case {
        const char* what;
        QMap<std::int64_t, int> failing;
        bool yes;
        bool tick;
        QStringList pages;
        int warnings;
    } const cases[] = {
        {"barcode fails for record 2, Yes skips it", {{1, 2000}}, true, false, {"Ann S0", "Cid S1"}, 1},
        {"barcode fails for record 2, No ends the count", {{1, 2000}}, false, false, {"Ann S0"}, 1},
        {"ticked away, the next failure is skipped silently", {{0, 2000}, {2, 2000}}, true, true, {"Bob S0"}, 1},
        {"without the tick every failure asks", {{0, 2000}, {2, 2000}}, true, false, {"Bob S0"}, 2},
        {"a picture that fails ends the count", {{1, 1000}}, true, false, {"Ann S0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), true, true);
        probe->failing = c.failing;
        auto root = printRoot({probe});
        const std::unique_ptr<Database> database = names({"Ann", "Bob", "Cid"});
        printtest::DialogAnswerer warning;
        warning.on(QStringLiteral("CheckBarcodeMessDLG"), [&c](QWidget* window) {
            window->findChild<QCheckBox*>(QStringLiteral("noDisplayChk"))->setChecked(c.tick);
            auto* dialog = static_cast<QDialog*>(window);
            QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
            for (QPushButton* b : buttons)
                if (b->text() == (c.yes ? QStringLiteral("Yes") : QStringLiteral("No")))
                    b->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, database.get());
        const Printed printed = print(job, 1);
        EXPECT_EQ(printed.texts, c.pages);
        EXPECT_EQ(warning.shown(QStringLiteral("CheckBarcodeMessDLG")), c.warnings);
        EXPECT_EQ(probe->serial, static_cast<unsigned int>(c.pages.size())) << "skipped slots count no serial";
    }
}

TEST_F(PrintJobTest, ALabelFilePrintsItsStoredRecordOrTheFirstPastTheEnd)
{
    struct Case {
        std::int64_t stored;
        const char* shown;
    } const cases[] = {{1, "Bob"}, {2, "Ann"}, {-1, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), true, false);
        auto root = printRoot({probe});
        const std::unique_ptr<Database> database = names({"Ann", "Bob"});
        TukSelectPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, database.get(), c.stored);
        const Printed printed = print(job, 2);
        EXPECT_EQ(printed.texts, (QStringList{QStringLiteral("%1 S0").arg(c.shown), QStringLiteral("%1 S1").arg(c.shown)}));
    }
}

TEST_F(PrintJobTest, TextRecordsPrintThroughTheDefaultTextWithProgress)
{
    auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 4, 4, 200, 20));
    auto text = std::make_shared<FileProbeView>(object);
    auto root = printRoot({text});
    struct Case {
        bool fields;
        QStringList pages;
    } const cases[] = {
        {false, {"Ann Lee", "Ann Lee", "Bob Ray", "Bob Ray", "Cid Moe", "Cid Moe"}},
        {true, {"F:Ann", "F:Ann", "F:Bob", "F:Bob", "F:Cid", "F:Cid"}}, // a text with fields reads the lines as fields
    };
    for (const Case& c : cases) {
        text->usesFields = c.fields;
        QList<int> progress;
        printtest::DialogAnswerer watcher;
        watcher.on(QStringLiteral("ProgressDLG"), [&progress](QWidget*) { progress << 0; });
        TukFilePrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root,
            {"Ann\r\nLee", "Bob\nRay", "Cid\nMoe"}, object->getObjectID(), nullptr);
        const Printed printed = print(job, 2);
        EXPECT_EQ(printed.pages, 6);
        EXPECT_EQ(printed.texts, c.pages);
        EXPECT_FALSE(progress.isEmpty()) << "the progress window shows while text records print";
        EXPECT_EQ(job.progress()->progressValue(), 100);
        EXPECT_EQ(root->filePrintDataBase(), nullptr) << "no line's database outlives its page";
    }
}

TEST_F(PrintJobTest, TextRecordsWithoutTheDefaultTextPrintNothing)
{
    auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 4, 4, 200, 20));
    auto probe = std::make_shared<ProbeView>(object, false, false); // not a text view
    auto root = printRoot({probe});
    TukFilePrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, {"Ann"}, object->getObjectID(), nullptr);
    EXPECT_EQ(print(job, 1).pages, 0);
    EXPECT_EQ(job.progress(), nullptr);
}

TEST_F(PrintJobTest, CancelInTheProgressWindowSubmitsNothing)
{
    auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 4, 4, 200, 20));
    auto text = std::make_shared<FileProbeView>(object);
    auto root = printRoot({text});
    printtest::DialogAnswerer cancel;
    cancel.on(QStringLiteral("ProgressDLG"), [](QWidget* window) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isEnabled())
                b->click();
    });
    QStringList records;
    for (int i = 0; i < 400; ++i)
        records << QStringLiteral("Record %1").arg(i);
    TukFilePrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, records, object->getObjectID(), nullptr);
    const int before = TukPrint::lastJobID();
    const Printed printed = print(job, 1);
    EXPECT_EQ(printed.pages, 0);
    EXPECT_FALSE(job.failed()) << "a cancel is no failure";
    EXPECT_EQ(TukPrint::lastJobID(), before) << "nothing was submitted";
    EXPECT_EQ(text->shown().isEmpty(), false);
}

// Text records and merged records follow one rule for events while pages are written: the window's turn comes
// after a while, not with every record. A zero timer fires once per pump; the count between the first record's
// rendering and the last's is what the pages took.
TEST_F(PrintJobTest, TextRecordsPumpEventsAsRarelyAsOtherJobs)
{
    int pumps = 0;
    struct CountingView : FileProbeView {
        using FileProbeView::FileProbeView;
        int updataImageWithScale(double scale) override
        {
            seen << *pumps;
            at << clock->elapsed();
            return FileProbeView::updataImageWithScale(scale);
        }
        int* pumps = nullptr;
        const QElapsedTimer* clock = nullptr;
        QList<int> seen;
        QList<qint64> at;
    };
    auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 4, 4, 200, 20));
    auto text = std::make_shared<CountingView>(object);
    text->pumps = &pumps;
    QElapsedTimer clock;
    clock.start();
    text->clock = &clock;
    auto root = printRoot({text});
    QStringList records;
    for (int i = 0; i < 400; ++i)
        records << QStringLiteral("Record %1").arg(i);
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&pumps] { ++pumps; });
    tick.start();
    TukFilePrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, records, object->getObjectID(), nullptr);
    EXPECT_EQ(print(job, 1).pages, 400);
    tick.stop();
    ASSERT_GE(text->seen.size(), 400);
    // The view also renders once when it joins the print copy, before the job. The rule is one turn per 100 ms
    // of pages (and one at the last slot), however fast the machine renders: a slow build turns more often, a
    // pump before every record turns once per record.
    const int first = static_cast<int>(text->seen.size()) - 400;
    const int pumped = text->seen.constLast() - text->seen.at(first);
    const qint64 took = text->at.constLast() - text->at.at(first);
    EXPECT_LE(pumped, took / 100 + 2) << "events were pumped more often than every 100 ms: " << pumped << " turns in "
                                      << took << " ms of pages";
}

TEST_F(PrintJobTest, AJobThatCannotBeSubmittedPrintsNothingAndSaysSo)
{
    auto probe = std::make_shared<ProbeView>(addObject(OBJECTTYPE_TEXT, 4, 4, 80, 20), false, false);
    auto root = printRoot({probe});
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, nullptr);
    ASSERT_TRUE(job.isValid());
    // The server goes away between the dialog and the job.
    const std::string server = cupsServer();
    cupsSetServer("/nonexistent/varnetta/cups.sock");
    const Printed printed = print(job, 2);
    cupsSetServer(server.c_str());
    EXPECT_EQ(printed.pages, 0);
    EXPECT_TRUE(job.failed());
    EXPECT_EQ(job.jobID(), 0);
}

// So does a stored name no queue can have, which would otherwise reach past the queue's path on the server.
TEST_F(PrintJobTest, AQueueThatDoesNotExistMakesNoJob)
{
    const QString family = QString::fromLatin1(cupstest::kFamilyUsbQueue);
    for (const QString& name : {QStringLiteral("No_Such_Queue"), family + QStringLiteral("/../../admin"),
             family + QStringLiteral("?x=1"), family + QStringLiteral("#x"), family + QStringLiteral(" 2"),
             family + QStringLiteral("\n")}) {
        SCOPED_TRACE(name.toStdString());
        auto root = printRoot({});
        TukCurrentPrint job(name, root, nullptr);
        EXPECT_FALSE(job.isValid());
        EXPECT_FALSE(root->isPrinting());
        EXPECT_EQ(job.print(QSizeF(100, 50), 0), 0);
    }
}

// The address a job's requests go to. printerExists already fails for a name no queue has, so the guard in the
// address itself is tested here: a name that would reach another resource of the server has no address at all.
TEST(QueueUri, NamesNoQueueCanHaveHaveNoAddressAndTheOthersAreEncoded)
{
    const QByteArray root = "ipp://localhost:" + QByteArray::number(ippPort()) + "/printers/";
    struct Case {
        QByteArray name;
        QByteArray resource; // empty: no address
        const char* why;
    };
    const Case cases[] = {
        {"TUK_100", "/printers/TUK_100", "a plain queue"},
        {"TUK-100.a@b", "/printers/TUK-100.a@b", "the other characters lp allows stay as they are"},
        {"\xc3\x89tiquette", "/printers/%C3%89tiquette", "non-ASCII is percent-encoded"},
        {"TUK%2F..", "/printers/TUK%252F..", "a percent sign is encoded, not decoded into a slash"},
        {"", "", "no name is the printers' root, not a queue"},
        {"TUK/../../admin", "", "a slash would climb out of the queue's path"},
        {"TUK\\admin", "", "a backslash"},
        {"TUK?x=1", "", "a query"},
        {"TUK#x", "", "a fragment"},
        {"TUK 2", "", "a space"},
        {"TUK\n", "", "a control character"},
        {"TUK\x7f", "", "DEL"},
        {"TUK'1", "", "a quote"},
        {"TUK\"1", "", "a double quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QByteArray resource = "unchanged";
        const QByteArray uri = TukPrint::queueUri(c.name, &resource);
        if (c.resource.isEmpty()) {
            EXPECT_TRUE(uri.isEmpty()) << uri.constData();
            EXPECT_EQ(resource, QByteArray("unchanged"));
        } else {
            EXPECT_EQ(uri, root + c.resource.mid(10));
            EXPECT_EQ(resource, c.resource);
            EXPECT_EQ(TukPrint::queueUri(c.name), uri) << "the same address without the path asked for";
        }
    }
}

// The page as pixels: a folded label holds the label twice, the upper copy turned 180 degrees.
TEST_F(PrintJobTest, AFoldedLabelPrintsTheLabelTwiceTheUpperCopyTurned)
{
    makeLabel(1101, 1202);
    const QRectF area = UILabelManager::getLabelAreaSizeDidOrient(1.0f, 1202, label);
    auto ink = std::make_shared<InkProbeView>(addObject(OBJECTTYPE_TEXT, 0, 0,
        static_cast<float>(area.width() * 0.6), static_cast<float>(area.height() * 0.8)));
    auto root = printRoot({ink});
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, nullptr);
    const Printed printed = print(job, 1);
    ASSERT_TRUE(printed.job.has_value());
    const QImage page = cupstest::pdfPageImage(printed.job->documentPath, 1, 72);
    ASSERT_FALSE(page.isNull());
    // Orientation 1101 without the rotation flag prints unturned: compare the lower half with the upper half
    // turned by 180 degrees.
    const int h = page.height() / 2;
    const QImage lower = page.copy(0, page.height() - h, page.width(), h);
    const QImage upper = page.copy(0, 0, page.width(), h).mirrored(true, true);
    int differ = 0;
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const int a = qGray(lower.pixel(x, y));
            inked += a < 128;
            differ += std::abs(a - qGray(upper.pixel(x, y))) > 64;
        }
    EXPECT_GT(inked, h * page.width() / 10) << "the lower copy is drawn";
    EXPECT_LT(differ, page.width() * 4) << "only the edges of the two copies may differ";
    // The lower copy's heavy corner is at its top left: on the middle line.
    EXPECT_LT(qGray(lower.pixel(2, 2)), 128);
    EXPECT_GT(qGray(lower.pixel(page.width() - 2, h - 2)), 128);
}

// A picture drawn on every page is stored in the PDF once and shown from there on each page, so a long run of a
// label with a logo costs the logo's bytes once.
TEST_F(PrintJobTest, APictureOnEveryPageIsStoredInThePdfOnce)
{
    QImage logo(240, 160, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.fillRect(QRect(20, 20, 120, 120), Qt::black);
    painter.end();
    auto* picture = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 4, 4, 90, 60));
    picture->getProperty()->setScale(IMAGESCALE_FIT);
    picture->getProperty()->setDitherType(DITHERTYPE_NONE);
    ASSERT_EQ(TUKPictureObjectView::setImage(picture, UILabelManager::getFlipImage(logo), SOURCETYPE_CLIPBOARD),
        TUK_OK);
    TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue),
        printRoot({TUKObjectViewFactory::createProductWithObject(picture)}), nullptr);
    const Printed printed = print(job, 5);
    ASSERT_TRUE(printed.job.has_value());
    EXPECT_EQ(cupstest::pdfInfo(printed.job->documentPath).pages, 5);
    QFile pdf(printed.job->documentPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(pdf.readAll());
    EXPECT_EQ(bytes.count(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))), 1);
    const QImage page = cupstest::pdfPageImage(printed.job->documentPath, 5, 72);
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(inked, 100) << "the last page shows the picture too";
}

// A barcode shows only what fits its box and the page area, as on the canvas; one that fits inside both is
// drawn without a clip, which a PDF page writes again with every later change of state, and so is one that
// reaches beyond its box only with bars and ground: those are cut to the box.
TEST_F(PrintJobTest, ABarcodeShowsOnlyItsBoxAndThePageAreaAndClipsOnlyWhereItMust)
{
    const QRectF area = UILabelManager::getLabelAreaSizeDidOrient(1.0f, UILabelManager::getLabelFold(label), label);
    const auto barcode = [this](QRectF box) {
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, static_cast<float>(box.x()),
            static_cast<float>(box.y()), static_cast<float>(box.width()), static_cast<float>(box.height())));
        object->getProperty()->setBarcodeType(BARCODETYPE_CODE128);
        char data[] = "VN1";
        object->getProperty()->setText(data);
        return std::dynamic_pointer_cast<TUKBarcodeObjectView>(TUKObjectViewFactory::createProductWithObject(object));
    };
    // A linear symbol takes its box's width and a height of its own.
    const QRectF fits(4, 4, 80, 60);
    const QSizeF made = barcode(fits)->barcodeImageSize();
    ASSERT_TRUE(made.width() > 8 && made.width() <= fits.width() && made.height() > 8 && made.height() <= fits.height())
        << made.width() << " x " << made.height();
    label->getRootLabelObjectRef()->removeAllLabelObject();
    // The readable text under the bars is written where the box shows it, and left out where the box cuts it off.
    struct Case {
        const char* what;
        QRectF box;
        bool clipped;
        std::optional<bool> textWritten;
    } const cases[] = {
        {"fits its box inside the page area", fits, false, true},
        {"taller than its box", QRectF(4, 4, 80, made.height() / 2), false, false},
        {"over the page area's right edge", fits.translated(area.width() - fits.width() / 2, 0), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), printRoot({barcode(c.box)}), nullptr);
        const Printed printed = print(job, 1);
        ASSERT_TRUE(printed.job.has_value());
        EXPECT_EQ(cupstest::pdfClipPaths(printed.job->documentPath) > 0, c.clipped);
        if (c.textWritten.has_value()) {
            EXPECT_EQ(printed.texts.join(u' ').contains(QStringLiteral("VN1")), *c.textWritten)
                << printed.texts.join(u'|').toStdString();
        }
        const Ink ink = inkAround(printed.job->documentPath, c.box.intersected(QRectF(QPointF(0, 0), area.size())));
        EXPECT_GT(ink.in, 0) << "the barcode is printed";
        EXPECT_EQ(ink.out, 0) << "nothing of it outside its box and the page area";
    }
}

// On paper a text is clipped to its box only where its glyphs' ink would leave it: a PDF page writes a clip path
// again with every later change of state. With or without one, nothing of it shows outside its box.
TEST_F(PrintJobTest, ATextShowsOnlyItsBoxAndIsClippedOnlyWhereItsInkLeavesIt)
{
    struct Case {
        const char* what;
        const char* text;
        QRectF box;
        int turn;
        bool clipped;
    } const cases[] = {
        {"fits its box", "Varnetta", QRectF(4, 4, 200, 24), 0, false},
        {"turned a quarter, fits its box", "Varnetta", QRectF(4, 4, 24, 60), 90, false},
        {"turned upside down, fits its box", "Varnetta", QRectF(4, 4, 200, 24), 180, false},
        {"lines below its box", "Ann\nBob\nCid\nDan", QRectF(4, 4, 200, 24), 0, true},
        {"a word wrapped below its narrow box", "Varnettavarnetta", QRectF(4, 4, 30, 24), 0, true},
        {"turned a quarter, lines beside its box", "Ann\nBob\nCid\nDan", QRectF(4, 4, 24, 60), 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        addText(c.box, c.text, c.turn);
        TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue),
            TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0), nullptr);
        const Printed printed = print(job, 1);
        ASSERT_TRUE(printed.job.has_value());
        EXPECT_EQ(cupstest::pdfClipPaths(printed.job->documentPath) > 0, c.clipped);
        if (!c.clipped) {
            EXPECT_TRUE(printed.texts.join(u' ').contains(QStringLiteral("Varnetta")))
                << printed.texts.join(u'|').toStdString();
        }
        const Ink ink = inkAround(printed.job->documentPath, c.box);
        EXPECT_GT(ink.in, 0) << "the text is printed";
        EXPECT_EQ(ink.out, 0) << "nothing of it outside its box";
    }
}

// Drawn for paper without a save and restore around each object, a label shows what it shows with them: no object
// leaves a turn, pen, brush or clip behind for the next one, and a text that clips itself clips as its box would.
TEST_F(PrintJobTest, ObjectsDrawnWithoutSavesShowWhatTheyShowWithThem)
{
    addText(QRectF(4, 4, 120, 20), "Fits its box");
    addText(QRectF(4, 26, 60, 16), "Runs out of its box below");
    addText(QRectF(130, 4, 20, 70), "Turned", 90);
    auto* code128 = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 4, 44, 120, 20));
    code128->getProperty()->setBarcodeType(BARCODETYPE_CODE128);
    char data[] = "VN-42";
    code128->getProperty()->setText(data);
    auto* qr = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 156, 4, 40, 40));
    qr->getProperty()->setBarcodeType(BARCODETYPE_QRCODE);
    qr->getProperty()->setText(data);
    addObject(OBJECTTYPE_ILLUST, 200, 4, 30, 30);
    addObject(OBJECTTYPE_FRAME, 200, 40, 40, 30);
    addText(QRectF(156, 50, 40, 14), "After them");
    const std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
    ASSERT_NE(root, nullptr);
    root->setIsPrinting(true);
    root->setPrinterResolution(300);
    root->doUpdateToDisplay(false, 1.0);
    const QSizeF area = root->pageAreaBounds().size();
    // A painter that clips already takes the saves, as every object did before.
    const auto drawn = [&](bool saved) {
        QImage image((area * 4).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(4, 4);
        if (saved)
            painter.setClipRect(QRectF(QPointF(0, 0), area));
        root->drawContext(painter, TukDrawTarget::Print);
        return image;
    };
    const QImage byHand = drawn(false);
    const QImage saved = drawn(true);
    int inked = 0;
    int differ = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            inked += qGray(saved.pixel(x, y)) < 128;
            differ += saved.pixel(x, y) != byHand.pixel(x, y);
        }
    EXPECT_GT(inked, 1000) << "the label is drawn";
    EXPECT_EQ(differ, 0);
}

} // namespace
