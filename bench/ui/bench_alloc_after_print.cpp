// How the process allocates before any print job and after one: 100 window-sized images drawn, and the same
// 9,999-record, 18 MB CSV imported over and over, each before a 50-page merge job to the private CUPS capture
// queue and again after it. A job keeps the memory it frees while it runs; once it has ended, the images and the
// imports must take as few page faults as they did before it (none, once their first runs fetched the memory).
// Reports minor page faults per run (they do not depend on the machine's load) beside the times. Needs the server
// of scripts/cups-test-server.sh (CUPS_SERVER set); runs on the offscreen platform.
#include "PrintBenchLabel.h"

#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukPrintEntry.h"
#include "core/database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

using namespace printbench;

bool sJobRan = false;

long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

const char* when(const benchmark::State& state)
{
    return state.range(0) != 0 ? "after a job" : "before any job";
}

// The run after a job needs the job, and the run before one must come first.
bool inOrder(benchmark::State& state)
{
    if ((state.range(0) != 0) == sJobRan)
        return true;
    printbench::stop(state, sJobRan ? "a job already ran" : "BM_PrintJob must run first");
    return false;
}

void drawWindowImages()
{
    for (int i = 0; i < 100; ++i) {
        QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(QRect(100, 100, 800, 500), Qt::darkBlue);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// 9,999 records of 22 quoted fields of 80 characters, as bench_database's plain CSV.
const std::string& csvFile()
{
    static QTemporaryDir folder;
    static const std::string path = [] {
        const QString file = folder.filePath(QStringLiteral("records.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return std::string();
        QByteArray row;
        for (int r = 0; r < 9999; ++r) {
            row.clear();
            for (int f = 0; f < 22; ++f) {
                row += f ? ",\"" : "\"";
                row += QByteArray::number(r * 22 + f).leftJustified(80, static_cast<char>('a' + f));
                row += '"';
            }
            out.write(row + "\r\n");
        }
        return file.toStdString();
    }();
    return path;
}

bool importCsv()
{
    Database database("");
    CHARCODE code = CHARCODE_DEFAULT;
    return DatabaseManager::GetInstance()->importDB(csvFile().c_str(), DATABASEEXTTYPE_COMMA, &code, &database)
        == TUK_OK;
}

// Faults per run, counted from the loop's first run on; two runs first fetch the memory the others reuse.
template <typename Run>
void repeated(benchmark::State& state, Run run)
{
    if (!inOrder(state))
        return;
    run();
    run();
    const long before = minorFaults();
    for (auto _ : state) {
        if (!run()) {
            printbench::stop(state, "a run failed");
            return;
        }
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - before),
        benchmark::Counter::kAvgIterations);
    state.SetLabel(when(state));
}

void BM_WindowImages(benchmark::State& state)
{
    repeated(state, [] {
        drawWindowImages();
        return true;
    });
}

void BM_CsvImport(benchmark::State& state)
{
    if (csvFile().empty()) {
        printbench::stop(state, "no work folder for the CSV");
        return;
    }
    repeated(state, importCsv);
}

void BM_PrintJob(benchmark::State& state)
{
    if (!printbench::serverReady(state))
        return;
    Label* label = benchLabel(true);
    if (label == nullptr) {
        printbench::stop(state, "no current label");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    const std::unique_ptr<Database> database = mergeDatabase(records);
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    const long before = minorFaults();
    for (auto _ : state) {
        TukCurrentPrint job(QString::fromLatin1(kQueue), TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0),
            database.get());
        job.setCopy(1);
        job.setFold(TukPrint::kFoldSingle);
        job.setRotate(rotate);
        if (job.print(page, 0) != records || job.failed()) {
            printbench::stop(state, "the job did not print every record");
            return;
        }
    }
    sJobRan = true;
    state.counters["faults"] = static_cast<double>(minorFaults() - before);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}

// In this order: the before runs, the job, the after runs.
BENCHMARK(BM_WindowImages)->Arg(0)->ArgName("after")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Arg(0)->ArgName("after")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintJob)->Arg(50)->ArgName("pages")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowImages)->Arg(1)->ArgName("after")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Arg(1)->ArgName("after")->Iterations(10)->Unit(benchmark::kMillisecond);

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
