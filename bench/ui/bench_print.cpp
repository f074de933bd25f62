// Printing a merge to the private CUPS capture queue beside the floor: the label of PrintBenchLabel.h, its four
// objects filled from the record, so every label carries different barcodes. BM_MergeDefaults and BM_MergeKept
// run, for the same records in the same process, the floor (a few lines of Qt that draw the same pages with
// libzint straight into QPdfWriter, no program code) and then the program's merge job, and report both times,
// their ratio, the PDFs' sizes and the process's peak memory, which must not grow with the record count: the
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
#include <zint.h>

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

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

// The symbol's vector form drawn into box (points): a linear symbol stretched to the box as the program fits it,
// a 2D symbol square in its top-left corner.
bool drawZint(QPainter& painter, int symbology, const QByteArray& data, const QRectF& box)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr)
        return false;
    symbol->symbology = symbology;
    // The program's QR code has error correction level M unless the object asks for another: the same symbol.
    if (symbology == BARCODE_QRCODE)
        symbol->option_1 = 2;
    const bool ok = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size()), 0)
        < ZINT_ERROR;
    if (ok && symbol->vector != nullptr && symbol->vector->width > 0 && symbol->vector->height > 0) {
        const zint_vector* v = symbol->vector;
        double sx = box.width() / v->width;
        double sy = box.height() / v->height;
        if (symbology == BARCODE_QRCODE)
            sx = sy = std::min(sx, sy);
        QList<QRectF> bars;
        for (const zint_vector_rect* r = v->rectangles; r != nullptr; r = r->next)
            bars.append(QRectF(box.x() + r->x * sx, box.y() + r->y * sy, r->width * sx, r->height * sy));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRects(bars);
        painter.setPen(Qt::black);
        for (const zint_vector_string* t = v->strings; t != nullptr; t = t->next) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(std::max(1, static_cast<int>(t->fsize * sy)));
            painter.setFont(font);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(t->text));
            const double w = QFontMetricsF(font).horizontalAdvance(text);
            painter.drawText(QPointF(box.x() + t->x * sx - w / 2, box.y() + t->y * sy), text);
        }
    }
    ZBarcode_Delete(symbol);
    return ok;
}

// The same pages as the program's merge: the label turned onto a page of the tape's size, at 300 dpi.
bool floorPdf(const QString& path, int records, const QSizeF& page)
{
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Sizes in points: the painter draws in points of the label.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    bool ok = true;
    for (int r = 0; r < records && ok; ++r) {
        if (r > 0 && !writer.newPage())
            return false;
        const QStringList fields = recordFields(r);
        painter.save();
        painter.scale(kResolution / 72.0, kResolution / 72.0);
        painter.translate(page.width() / 2, page.height() / 2);
        painter.rotate(270);
        painter.translate(-page.height() / 2, -page.width() / 2);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(kName, Qt::AlignLeft | Qt::AlignTop, fields.at(0));
        painter.drawText(kAddress, Qt::AlignLeft | Qt::AlignTop,
            fields.at(1) + u'\n' + fields.at(2) + u'\n' + fields.at(3));
        ok = drawZint(painter, BARCODE_CODE128, fields.at(4).toUtf8(), kCode128)
            && drawZint(painter, BARCODE_QRCODE, qrData(fields.at(4)).toUtf8(), kQr);
        painter.restore();
    }
    return painter.end() && ok;
}

bool serverReady(benchmark::State& state)
{
    if (std::getenv("CUPS_SERVER") != nullptr)
        return true;
    state.SkipWithError("CUPS_SERVER is not set: start scripts/cups-test-server.sh first");
    return false;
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
        state.SkipWithError("no current label or work folder");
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
    double floorSeconds = 0;
    double programSeconds = 0;
    Usage floorUsage;
    Usage programUsage;
    std::int64_t pages = 0;
    int jobID = 0;
    for (auto _ : state) {
        Usage before = Usage::now();
        auto start = std::chrono::steady_clock::now();
        bool floorDone = false;
        {
            const PrintHeapHold hold;
            floorDone = floorPdf(floorPath, records, page);
        }
        if (!floorDone) {
            state.SkipWithError("the floor could not write its PDF");
            break;
        }
        floorSeconds = seconds(start);
        floorUsage = Usage::now().since(before);
        before = Usage::now();
        start = std::chrono::steady_clock::now();
        std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
        TukCurrentPrint job(QString::fromLatin1(kQueue), root, database.get());
        pages = runJob(job, label);
        programSeconds = seconds(start);
        programUsage = Usage::now().since(before);
        if (pages != records) {
            state.SkipWithError("the job did not print every record");
            break;
        }
        jobID = job.jobID();
    }
    PrintHeapHold::setEnabled(true);
    if (pages != records)
        return;
    keepCapture(jobID, QStringLiteral("merge-%1-%2.pdf").arg(round).arg(records));
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["floor_s"] = floorSeconds;
    state.counters["program_s"] = programSeconds;
    state.counters["ratio"] = programSeconds / floorSeconds;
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
// glibc's defaults first, while no hold has yet fixed its thresholds (a hold's end restores their starting values
// but not their adjusting to large frees); 1,000 records before 9,999: the peak after 9,999 must stay where it was.
BENCHMARK(BM_MergeDefaults)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MergeKept)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PrintTextRecords(benchmark::State& state)
{
    if (!serverReady(state))
        return;
    Label* label = benchLabel(false);
    if (label == nullptr) {
        state.SkipWithError("no current label");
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
            state.SkipWithError("the job did not print every record");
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
    return 0;
}
