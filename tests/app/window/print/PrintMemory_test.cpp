// A print job keeps the memory it frees for its length, so its pages do not fault fresh memory in one by one
// (counted in minor page faults with getrusage, never timed), and lets it go when it ends, whether it printed, was
// cancelled or could not be submitted.
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/print/PrintProbeViews.h"
#include "app/shell/RealCoreFixture.h"
#include "support/Sanitizers.h"

#include "app/print/PrintHeapHold.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/UILabelManager.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <cups/cups.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr unsigned int kPaperType = 10100;
constexpr std::size_t kPageBuffer = 16u << 20;
constexpr std::size_t kWindowImage = 1024 * 768 * 4;

long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The faults of two 16 MB buffers filled and freed, as Qt's PDF writer takes them for every page: about 8,000
// when they are fresh memory, a handful when the process kept what it freed before.
long faultsOfPageBuffers()
{
    const long before = minorFaults();
    char* first = static_cast<char*>(std::malloc(kPageBuffer));
    char* second = static_cast<char*>(std::malloc(kPageBuffer));
    std::memset(first, 1, kPageBuffer);
    std::memset(second, 2, kPageBuffer);
    // The compiler must not leave out buffers that nothing reads.
    asm volatile("" : : "r"(first), "r"(second) : "memory");
    std::free(second);
    std::free(first);
    return minorFaults() - before;
}

// A window's worth of pixels drawn: the canvas and the previews take such images all the time.
void drawWindowImage()
{
    QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(100, 100, 800, 500), Qt::darkBlue);
}

// Whether a block of this size comes from the heap rather than a mapping of its own. Untouched, so it costs no
// faults; glibc counts its mappings in hblks.
bool fromTheHeap(std::size_t size)
{
    const std::size_t mapped = mallinfo2().hblks;
    void* volatile block = std::malloc(size);
    const bool heap = mallinfo2().hblks == mapped;
    std::free(block);
    return heap;
}

class PrintMemoryTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        if (testenv::kForeignAllocator)
            GTEST_SKIP() << "a sanitizer replaces the allocator whose thresholds a print job holds";
        VARNETTA_REQUIRE_CUPS();
        label = LabelManager::GetInstance()->newLabel(kPaperType, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
    }

    LabelObject* add(OBJECTTYPE kind, QRectF box)
    {
        LabelObject* object = LabelObjectCreator::objectCreate({static_cast<float>(box.left()),
            static_cast<float>(box.top())}, {static_cast<float>(box.right()), static_cast<float>(box.bottom())},
            nullptr, nullptr, kind);
        EXPECT_NE(object, nullptr);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    // A name and a customer number from field 1, as a text, a Code 128 and a QR code: every page new barcodes.
    void mergeLabel()
    {
        QByteArray field = QString(QChar(0xF0A0)).toUtf8();
        char* chars = field.data();
        TUKStringAttribute plain;
        static_cast<TextLabelObject*>(add(OBJECTTYPE_TEXT, {4, 2, 120, 16}))->getAttributeTextRef()->initialize(chars,
            &plain);
        for (const auto& [type, box] : {std::pair {BARCODETYPE_CODE128, QRectF(4, 20, 120, 40)},
                 std::pair {BARCODETYPE_QRCODE, QRectF(130, 2, 56, 56)}}) {
            BarcodeProperty* p = static_cast<BarcodeLabelObject*>(add(OBJECTTYPE_BARCODE, box))->getProperty();
            p->setBarcodeType(type);
            p->setText(chars);
        }
    }

    static std::unique_ptr<Database> records(int count)
    {
        auto database = std::make_unique<Database>("");
        DatabaseTable table;
        for (int r = 0; r < count; ++r) {
            TableRecord record;
            record.setCellAtFieldIndex(QStringLiteral("VN%1").arg(r + 1, 6, 10, QChar(u'0')).toUtf8().constData(), 1);
            record.setChecked(1);
            table.appendRecord(std::move(record));
        }
        database->insertTableAtIndex(std::move(table), 0);
        return database;
    }

    std::int64_t print(TukPrint& job, int copies = 1)
    {
        int rotate = 0;
        const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
        job.setCopy(copies);
        job.setRotate(rotate);
        return job.print(page, 0);
    }

    std::int64_t printMerge(int count)
    {
        const std::unique_ptr<Database> database = records(count);
        TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue),
            TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0), database.get());
        return print(job);
    }

    // A root group view of the label holding only the view.
    std::shared_ptr<TUKRootGroupObjectView> rootWith(const TUKObjectViewPtr& view)
    {
        auto root = std::make_shared<TUKRootGroupObjectView>(label->getRootLabelObjectRef());
        root->addObjectView(view, false);
        root->setRootGroupView(root.get());
        const QRectF area = UILabelManager::getLabelAreaSizeDidOrient(1.0f, UILabelManager::getLabelFold(label), label);
        root->setFrame(QRectF(0, 0, area.width(), area.height()));
        root->setZoomScale(1.0);
        root->setPageAreaBounds(root->frame(), true);
        return root;
    }

    // 9,999 records of 22 fields of 80 characters, an 18 MB CSV.
    QString largeCsv()
    {
        const QString path = folder + QStringLiteral("/records.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray row;
        for (int r = 0; r < 9999; ++r) {
            row.clear();
            for (int f = 0; f < 22; ++f) {
                row += f ? ",\"" : "\"";
                row += QByteArray::number(r * 22 + f).leftJustified(80, 'a' + static_cast<char>(f));
                row += '"';
            }
            file.write(row + "\r\n");
        }
        return path;
    }

    Label* label = nullptr;
};

TEST_F(PrintMemoryTest, PagesOfALongPrintBarelyFaultMemoryIn)
{
    mergeLabel();
    // Fonts, the barcode library and the PDF writer are loaded by a first job.
    ASSERT_EQ(printMerge(2), 2);
    constexpr int kPages = 200;
    const long before = minorFaults();
    ASSERT_EQ(printMerge(kPages), kPages);
    const long faults = minorFaults() - before;
    RecordProperty("minor_faults", std::to_string(faults));
    // Freed memory handed back and fetched again for every page took 16 to 25 faults a page. Held, nothing grows
    // with the pages (25 to 800 pages take 110 to 330 a job): this job sees 360 to 420, the cost of its start, as
    // the heap the previous job gave back at its end is faulted in again and 200 pages reach memory that 2 did not.
    EXPECT_LE(faults, 3 * kPages) << faults << " minor page faults for " << kPages << " pages";
}

// A print job changes nothing in how the rest of the program allocates: the images it draws and the databases it
// imports over and over take their memory from what the process kept, after a job as before any job. Fixed heap
// thresholds written back at a job's end took about 770 faults for every window-sized image and over 500 for every
// import afterwards, against none before.
TEST_F(PrintMemoryTest, AfterAJobTheProcessAllocatesAsBeforeItsFirstJob)
{
    mergeLabel();
    const QByteArray csv = largeCsv().toUtf8();
    struct Workload {
        const char* what;
        const char* key;
        int runs;
        std::function<void()> run;
    } const workloads[] = {
        {"window-sized images", "images", 20, drawWindowImage},
        {"imports of a 9,999-row CSV", "imports", 3,
            [&csv] {
                Database database("");
                CHARCODE code = CHARCODE_DEFAULT;
                ASSERT_EQ(DatabaseManager::GetInstance()->importDB(csv.constData(), DATABASEEXTTYPE_COMMA, &code,
                              &database),
                    TUK_OK);
                ASSERT_EQ(database.getDatabaseTableAtIndex(0)->recordCount(), 9999u);
            }},
    };
    // The faults of repeated runs, once two first runs have fetched the memory they reuse.
    auto faultsOfRepeats = [](const Workload& w) {
        w.run();
        w.run();
        const long before = minorFaults();
        for (int i = 0; i < w.runs; ++i)
            w.run();
        return minorFaults() - before;
    };
    std::vector<long> beforeAJob;
    for (const Workload& w : workloads)
        beforeAJob.push_back(faultsOfRepeats(w));
    ASSERT_EQ(printMerge(3), 3);
    constexpr long kFew = 64;
    for (std::size_t i = 0; i < std::size(workloads); ++i) {
        SCOPED_TRACE(workloads[i].what);
        const long after = faultsOfRepeats(workloads[i]);
        RecordProperty(std::string(workloads[i].key) + "_faults_before", std::to_string(beforeAJob[i]));
        RecordProperty(std::string(workloads[i].key) + "_faults_after", std::to_string(after));
        EXPECT_LE(beforeAJob[i], kFew) << workloads[i].runs << " runs";
        EXPECT_LE(after, beforeAJob[i] + kFew) << workloads[i].runs << " runs, " << beforeAJob[i] << " before a job";
    }
}

// A user who fixed glibc's mmap threshold keeps it through a job: a block under it still comes from the heap, one
// over it still gets a mapping of its own.
// glibc reads the setting only when a process starts, so the job runs in a new run of this program.
TEST_F(PrintMemoryTest, AUsersOwnAllocatorSettingStandsAfterAJob)
{
    mergeLabel();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testenv::SavedEnvironment saved {"MALLOC_MMAP_THRESHOLD_"};
    setenv("MALLOC_MMAP_THRESHOLD_", "1048576", 1);
    EXPECT_EXIT(
        {
            const bool printed = printMerge(2) == 2;
            const bool kept = fromTheHeap(512u << 10) && !fromTheHeap(2u << 20);
            std::_Exit(!printed ? 2 : kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "exit code 1: the job changed the user's threshold; 2: the job did not print";
}

// The default text of a text-record print that notes whether the memory was held while it rendered.
class HoldProbeView : public printtest::FileProbeView {
public:
    using FileProbeView::FileProbeView;
    int updataImageWithScale(double scale) override
    {
        renderedHeld = renderedHeld || PrintHeapHold::holding();
        renderedFree = renderedFree || !PrintHeapHold::holding();
        return FileProbeView::updataImageWithScale(scale);
    }
    bool renderedHeld = false;
    bool renderedFree = false;
};

// A hold keeps what the process frees; a job holds for as long as it renders and writes pages and lets go when it
// ends, however it ends.
TEST_F(PrintMemoryTest, AJobHoldsTheMemoryWhileItRunsAndLetsGoHoweverItEnds)
{
    {
        const PrintHeapHold hold;
        faultsOfPageBuffers();
        EXPECT_LT(faultsOfPageBuffers(), 256) << "held, the second page's buffers are the first one's";
    }
    const std::string server = cupsServer();
    struct Case {
        const char* how;
        std::function<std::int64_t(const std::shared_ptr<TUKRootGroupObjectView>&, const tagTUKObjectID&)> run;
        bool printed;
    } const cases[] = {
        {"printed",
            [this](const auto& root, const auto&) {
                TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, nullptr);
                return print(job, 2);
            },
            true},
        // The server goes away between the dialog and the job.
        {"not submitted",
            [this, &server](const auto& root, const auto&) {
                TukCurrentPrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, nullptr);
                cupsSetServer("/nonexistent/varnetta/cups.sock");
                const std::int64_t pages = print(job, 2);
                cupsSetServer(server.c_str());
                return pages;
            },
            false},
        {"cancelled",
            [this](const auto& root, const auto& text) {
                printtest::DialogAnswerer cancel;
                cancel.on(QStringLiteral("ProgressDLG"), [](QWidget* window) {
                    for (QPushButton* b : window->findChildren<QPushButton*>())
                        if (b->isEnabled())
                            b->click();
                });
                QStringList lines;
                for (int i = 0; i < 400; ++i)
                    lines << QStringLiteral("Record %1").arg(i);
                TukFilePrint job(QString::fromLatin1(cupstest::kFamilyUsbQueue), root, lines, text, nullptr);
                return print(job);
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto* object = static_cast<TextLabelObject*>(add(OBJECTTYPE_TEXT, {4, 4, 200, 20}));
        auto probe = std::make_shared<HoldProbeView>(object);
        const std::shared_ptr<TUKRootGroupObjectView> root = rootWith(probe);
        probe->renderedFree = false;
        EXPECT_EQ(c.run(root, object->getObjectID()) > 0, c.printed);
        EXPECT_TRUE(probe->renderedHeld);
        EXPECT_FALSE(probe->renderedFree);
        // The heap's top, where the page buffers were kept, went back to the system.
        EXPECT_LT(mallinfo2().keepcost, std::size_t {1} << 20) << "the job's end let the memory go";
        // And glibc still adapts: an image freed lifts its mmap threshold, so the next one comes from the heap.
        drawWindowImage();
        EXPECT_TRUE(fromTheHeap(kWindowImage)) << "the job's end left glibc's thresholds fixed";
        label->getRootLabelObjectRef()->removeAllLabelObject();
    }
}

} // namespace
