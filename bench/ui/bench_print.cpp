// Printing a merge to the private CUPS capture queue beside the floor: the label of PrintBenchLabel.h, its four
// objects filled from the record, so every label carries different barcodes. BM_MergeDefaults and BM_MergeKept
// run, for the same records in the same process, the floor (class Floor: the least Qt and libzint that write the
// same pages into QPdfWriter, no program code) and then the program's merge job, after an untimed two-record run
// of both, five times in turn, and report the best time of each, their ratio, each side's slowest round over its
// best (a busy machine), the time the queue takes the floor's PDF in one Print-Job request and the ratio with it
// counted, the PDFs' sizes and the process's peak memory, which must not grow with the record count: the
// first with glibc's default heap thresholds for both, the second with the memory kept for the length of each
// (the print job keeps it itself; the floor gets the same hold). BM_PrintTextRecords prints the label from text
// records, each the name that goes into the default text, beside a fixed address and fixed barcodes. Needs the
// server of scripts/cups-test-server.sh (CUPS_SERVER set); runs on the offscreen platform.
// VARNETTA_BENCH_KEEP=<folder> keeps the floor's PDFs and copies of the jobs' captured PDFs there.
#include "PrintBenchLabel.h"

#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/PrintHeapHold.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrintEntry.h"

#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <zint.h>

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namespace printbench;

constexpr int kResolution = 300;

// Runs a job of the label to the capture queue; the pages printed.
std::int64_t runJob(TukPrint& job, Label* label)
{
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    job.setCopy(1);
    job.setFold(TukPrint::kFoldSingle);
    job.setRotate(rotate);
    const std::int64_t pages = job.print(page, 0);
    return job.failed() ? 0 : pages;
}

// ---- the floor: Qt and libzint only ----

// The least program that writes the same pages: per page a new page, the four lines of text in a font set up once,
// and the two symbols encoded by libzint and their vector rectangles drawn as they come, scaled into their boxes by
// the transform. Nothing is shaped, measured or allocated per page that the page does not need.
class Floor {
public:
    explicit Floor(const QSizeF& page)
        : mPage(page)
    {
        mCode128->symbology = BARCODE_CODE128;
        // The program's page shows no readable text under the Code 128: its box clips it away.
        mCode128->show_hrt = 0;
        mQr->symbology = BARCODE_QRCODE;
        // The program's QR code has error correction level M unless the object asks for another: the same symbol.
        mQr->option_1 = 2;
        mFont.setPixelSize(12);
        const QFontMetricsF metrics(mFont);
        mFirstBaseline = metrics.ascent();
        mLineSpacing = metrics.lineSpacing();
    }
    ~Floor()
    {
        ZBarcode_Delete(mCode128);
        ZBarcode_Delete(mQr);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // The same pages as the program's merge: the label turned onto a page of the tape's size, at 300 dpi.
    [[gnu::noinline]] bool write(const QString& path, int records)
    {
        QPdfWriter writer(path);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(mPage, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        // Points of the turned label, kept from page to page.
        painter.scale(kResolution / 72.0, kResolution / 72.0);
        painter.translate(mPage.width() / 2, mPage.height() / 2);
        painter.rotate(270);
        painter.translate(-mPage.height() / 2, -mPage.width() / 2);
        const QTransform label = painter.worldTransform();
        painter.setFont(mFont);
        bool ok = true;
        for (int r = 0; r < records && ok; ++r) {
            if (r > 0 && !writer.newPage())
                return false;
            const QStringList fields = recordFields(r);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(kName.x(), kName.y() + mFirstBaseline), fields.at(0));
            for (int line = 0; line < 3; ++line)
                painter.drawText(QPointF(kAddress.x(), kAddress.y() + mFirstBaseline + line * mLineSpacing),
                    fields.at(1 + line));
            ok = drawSymbol(painter, label, mCode128, fields.at(4).toUtf8(), kCode128, false)
                && drawSymbol(painter, label, mQr, qrData(fields.at(4)).toUtf8(), kQr, true);
            painter.setWorldTransform(label);
        }
        return painter.end() && ok;
    }

private:
    // The symbol's rectangles in libzint's own units, the transform fitting them into box (points): a linear
    // symbol stretched to the box, a 2D symbol square in its top-left corner.
    bool drawSymbol(QPainter& painter, const QTransform& label, zint_symbol* symbol, const QByteArray& data,
        const QRectF& box, bool square)
    {
        ZBarcode_Clear(symbol);
        if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                static_cast<int>(data.size()), 0)
            >= ZINT_ERROR)
            return false;
        const zint_vector* v = symbol->vector;
        if (v == nullptr || !(v->width > 0) || !(v->height > 0))
            return false;
        double sx = box.width() / v->width;
        double sy = box.height() / v->height;
        if (square)
            sx = sy = std::min(sx, sy);
        mBars.clear();
        for (const zint_vector_rect* r = v->rectangles; r != nullptr; r = r->next)
            mBars.append(QRectF(r->x, r->y, r->width, r->height));
        painter.setWorldTransform(QTransform(sx, 0, 0, sy, box.x(), box.y()) * label);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRects(mBars.constData(), static_cast<int>(mBars.size()));
        return true;
    }

    QSizeF mPage;
    zint_symbol* mCode128 = ZBarcode_Create();
    zint_symbol* mQr = ZBarcode_Create();
    QFont mFont {QStringLiteral("DejaVu Sans")};
    double mFirstBaseline = 0;
    double mLineSpacing = 0;
    // The rectangles of the symbol being drawn; its memory serves every page.
    QList<QRectF> mBars;
};

bool floorPdf(const QString& path, int records, const QSizeF& page)
{
    Floor floor(page);
    return floor.write(path, records);
}

// The least a program does to hand a PDF to the queue: one Print-Job request carrying the file, on a connection of
// its own as the job's submission has. The job's id, 0 when the queue did not take it.
int sendToQueue(const QString& path)
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http == nullptr)
        return 0;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
        kQueue);
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    const QByteArray resource = QByteArray("/printers/") + kQueue;
    const QByteArray file = path.toLocal8Bit();
    ipp_t* response = cupsDoFileRequest(http, request, resource.constData(), file.constData());
    ipp_attribute_t* id = cupsLastError() <= IPP_STATUS_OK_CONFLICTING
        ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)
        : nullptr;
    const int job = id != nullptr ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    httpClose(http);
    return job;
}

// One round of the merge: the floor, then the program, for the same records. kept: each runs with the memory
// kept for its length, as a print job keeps it.
void mergeRound(benchmark::State& state, bool kept)
{
    if (!serverReady(state))
        return;
    Label* label = benchLabel(true);
    QTemporaryDir folder;
    if (label == nullptr || !folder.isValid()) {
        printbench::stop(state, "no current label or work folder");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    const std::unique_ptr<Database> database = mergeDatabase(records);
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    const QString keep = qEnvironmentVariable("VARNETTA_BENCH_KEEP");
    const QString round = kept ? QStringLiteral("kept") : QStringLiteral("defaults");
    const QString floorPath = keep.isEmpty()
        ? folder.filePath(QStringLiteral("floor.pdf"))
        : keep + QStringLiteral("/floor-%1-%2.pdf").arg(round).arg(records);
    PrintHeapHold::setEnabled(kept);
    // Untimed, both once for two records: what a process's first page loads (fonts, the font table, the strings)
    // is not counted against either.
    {
        const std::unique_ptr<Database> two = mergeDatabase(2);
        floorPdf(folder.filePath(QStringLiteral("warm.pdf")), 2, page);
        TukCurrentPrint warm(QString::fromLatin1(kQueue), TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0),
            two.get());
        if (runJob(warm, label) != 2) {
            printbench::stop(state, "the warm-up job did not print");
            return;
        }
    }
    // Alternating rounds, the best of each side: the machine's other work only ever adds time.
    constexpr int kRounds = 5;
    double floorSeconds = 0;
    double programSeconds = 0;
    // The slowest round of each side: far above its best, the machine was busy during the run.
    double floorSlowest = 0;
    double programSlowest = 0;
    double setupSeconds = 0;
    double sendSeconds = 0;
    Usage floorUsage;
    Usage programUsage;
    std::int64_t pages = 0;
    int jobID = 0;
    const auto fastest = [](double& into, double now, int turn) { into = turn == 0 ? now : std::min(into, now); };
    const auto best = [](Usage& into, const Usage& now, int turn) {
        if (turn == 0)
            into = now;
        else
            into.cpu = std::min(into.cpu, now.cpu); // the first round's faults: the later ones reuse its memory
    };
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            Usage before = Usage::now();
            auto start = std::chrono::steady_clock::now();
            bool floorDone = false;
            {
                const PrintHeapHold hold;
                floorDone = floorPdf(floorPath, records, page);
            }
            if (!floorDone) {
                printbench::stop(state, "the floor could not write its PDF");
                break;
            }
            const double floorRound = seconds(start);
            fastest(floorSeconds, floorRound, r);
            floorSlowest = std::max(floorSlowest, floorRound);
            best(floorUsage, Usage::now().since(before), r);
            before = Usage::now();
            start = std::chrono::steady_clock::now();
            std::shared_ptr<TUKRootGroupObjectView> root
                = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
            TukCurrentPrint job(QString::fromLatin1(kQueue), root, database.get());
            fastest(setupSeconds, seconds(start), r);
            pages = runJob(job, label);
            const double programRound = seconds(start);
            fastest(programSeconds, programRound, r);
            programSlowest = std::max(programSlowest, programRound);
            best(programUsage, Usage::now().since(before), r);
            if (pages != records) {
                printbench::stop(state, "the job did not print every record");
                break;
            }
            jobID = job.jobID();
        }
        // Apart from the rounds, so that no floor job is in the queue while the program prints: the floor's pages
        // handed to the queue as the job hands its own, each time with the queue idle (untimed waits).
        capturedPdf(jobID);
        for (int r = 0; r < kRounds && pages == records; ++r) {
            const auto start = std::chrono::steady_clock::now();
            const int floorJob = sendToQueue(floorPath);
            if (floorJob <= 0) {
                printbench::stop(state, "the queue did not take the floor's PDF");
                break;
            }
            fastest(sendSeconds, seconds(start), r);
            capturedPdf(floorJob);
        }
    }
    PrintHeapHold::setEnabled(true);
    if (pages != records)
        return;
    keepCapture(jobID, QStringLiteral("merge-%1-%2.pdf").arg(round).arg(records));
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["floor_s"] = floorSeconds;
    state.counters["program_s"] = programSeconds;
    // The print copy of the label and the questions to the queue, before the first page.
    state.counters["setup_s"] = setupSeconds;
    state.counters["ratio"] = programSeconds / floorSeconds;
    // The floor's pages handed to the queue too: the same work as the job's, waits included.
    state.counters["floor_send_s"] = sendSeconds;
    state.counters["queue_ratio"] = programSeconds / (floorSeconds + sendSeconds);
    state.counters["floor_spread"] = floorSlowest / floorSeconds;
    state.counters["program_spread"] = programSlowest / programSeconds;
    state.counters["floor_cpu_s"] = floorUsage.cpu;
    state.counters["program_cpu_s"] = programUsage.cpu;
    state.counters["cpu_ratio"] = programUsage.cpu / floorUsage.cpu;
    state.counters["floor_faults"] = static_cast<double>(floorUsage.faults);
    state.counters["program_faults"] = static_cast<double>(programUsage.faults);
    state.counters["floor_MB"] = static_cast<double>(QFileInfo(floorPath).size()) / 1e6;
    state.counters["program_MB"] = static_cast<double>(QFileInfo(capturedPdf(jobID)).size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}

void BM_MergeDefaults(benchmark::State& state)
{
    mergeRound(state, false);
}

void BM_MergeKept(benchmark::State& state)
{
    mergeRound(state, true);
}
// glibc's defaults first, while no hold has yet lifted its thresholds (a hold lifts them as a 32 MB free would, and
// they stay lifted after it); 1,000 records before 9,999: the peak after 9,999 must stay where it was.
BENCHMARK(BM_MergeDefaults)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MergeKept)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PrintTextRecords(benchmark::State& state)
{
    if (!serverReady(state))
        return;
    Label* label = benchLabel(false);
    if (label == nullptr) {
        printbench::stop(state, "no current label");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    QStringList lines;
    lines.reserve(records);
    for (int r = 0; r < records; ++r)
        lines << recordFields(r).constFirst();
    std::int64_t pages = 0;
    int jobID = 0;
    for (auto _ : state) {
        std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
        TukFilePrint job(QString::fromLatin1(kQueue), root, lines, label->getDefaultTextID(), nullptr);
        pages = runJob(job, label);
        if (pages != records) {
            printbench::stop(state, "the job did not print every record");
            return;
        }
        jobID = job.jobID();
    }
    keepCapture(jobID, QStringLiteral("text-%1.pdf").arg(records));
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_PrintTextRecords)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return printbench::stoppedWithError() ? 1 : 0;
}
