// The record window of Print from Text File with three files: 6,000 one-line records of 100 characters (0.6 MB),
// 6,000 records of 100 such lines (60 MB) and one record of one 60 MB line. Each iteration times the window from
// show() until its list has drawn its rows (list_s, the benchmark's time), then its Cancel until show() returns
// (cancel_s). vs_short is list_s against the one-line records' when both ran in this process. peak_MB is the
// process's peak resident memory, base_MB the peak before the first window: run one file per process
// (--benchmark_filter=BM_RecordList/1/) for its own peak.
// Runs offscreen, the dialog without the program around it.
#include "app/print/RecordSelectDLG.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The file of a case, written on first use.
QString recordFile(int which)
{
    static const char* const names[] = {"one-line.txt", "hundred-lines.txt", "one-record.txt"};
    const QString path = folder().filePath(QString::fromLatin1(names[which]));
    if (QFile::exists(path))
        return path;
    // Written a piece at a time, so that the file's making adds nothing to the peak memory measured.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    const QByteArray line = QByteArray(99, 'x') + '\n';
    const QByteArray record = which == 0 ? line + '\n' : line.repeated(100) + '\n';
    const QByteArray piece = which == 2 ? QByteArray(1'000'000, 'x') : record;
    const int pieces = which == 2 ? 60 : 6000;
    for (int k = 0; k < pieces; ++k)
        if (out.write(piece) != piece.size())
            std::abort();
    if (which == 2)
        out.write("\n");
    return path;
}

// Marks the end of the list's first drawing with rows: the stamp runs once that paint has finished.
class FirstPaint : public QObject {
public:
    FirstPaint(QListWidget* list, std::function<void()> done) : mList(list), mDone(std::move(done))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && mDone && mList->count() > 0)
            QTimer::singleShot(0, this, [done = std::exchange(mDone, {})] { done(); });
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* mList;
    std::function<void()> mDone;
};

double& shortListSeconds()
{
    static double s = 0;
    return s;
}

void BM_RecordList(benchmark::State& state)
{
    const QString path = recordFile(static_cast<int>(state.range(0)));
    const double before = peakMegabytes();
    double listTotal = 0;
    double cancelTotal = 0;
    int rows = 0;
    for (auto _ : state) {
        RecordSelectDLG dialog;
        auto* list = dialog.window()->findChild<QListWidget*>(QStringLiteral("recordList"));
        Clock::time_point listAt;
        Clock::time_point cancelAt;
        FirstPaint paint(list, [&] {
            listAt = Clock::now();
            rows = list->count();
            cancelAt = Clock::now();
            dialog.window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        const Clock::time_point start = Clock::now();
        dialog.show(path);
        const Clock::time_point end = Clock::now();
        if (rows == 0) {
            state.SkipWithError("the list never showed its rows");
            return;
        }
        state.SetIterationTime(seconds(start, listAt));
        listTotal += seconds(start, listAt);
        cancelTotal += seconds(cancelAt, end);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_s"] = listTotal / n;
    state.counters["cancel_s"] = cancelTotal / n;
    state.counters["rows"] = rows;
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["base_MB"] = before;
    if (state.range(0) == 0)
        shortListSeconds() = listTotal / n;
    else if (shortListSeconds() > 0)
        state.counters["vs_short"] = listTotal / n / shortListSeconds();
}
BENCHMARK(BM_RecordList)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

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
