// Printing through the real main window: the merge label of PrintBenchLabel.h (its name also the default text)
// saved with a database of the records and opened with Label > Open, every record checked in the database pane.
// For the same records in the same process, BM_WindowPrint times the merge job run directly (as bench_print's
// merge runs it), then Label > Print of the checked records (mode 1), then Print from Text File with one text
// record per name (mode 3), each from the print dialog's OK to the job's submission, for three rounds in turn; it
// reports each side's best wall and CPU time and the ratios of the window's two prints to the merge job in both.
// An untimed merge first loads what a process's first print loads. Every print's captured PDF must hold a page per
// record. BM_LongRecord prints one record of 1 or 60 MB from a text file into the same label's default text, with
// its time and peak memory. Needs the server of scripts/cups-test-server.sh (CUPS_SERVER set); runs on the
// offscreen platform with a fresh per-user folder and the build tree's resources.
#include "PrintBenchLabel.h"

#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukUIAlert.h"
#include "app/panes/DatabasePane.h"
#include "app/print/PrintDLG.h"
#include "app/print/PrinterFamily.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"
#include "core/label/TextProperty.h"
#include "core/text/TUKString.h"
#include "core/settings/AppSettingManager.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// Under callgrind each timed print is dumped as a part of its own, every thread counted; elsewhere these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace printbench;

constexpr unsigned int kLabelType = 10300;

// Answers the dialogs a command shows: whenever a window of a given object name shows, its step runs on it from
// an event of its own inside that window's loop.
class DialogAnswers {
public:
    using Step = std::function<void(QWidget*)>;

    DialogAnswers()
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start();
    }
    void on(const QString& name, Step step) { mSteps.insert(name, std::move(step)); }

private:
    void poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) {
                mAnswered.remove(window);
                continue;
            }
            const auto step = mSteps.constFind(window->objectName());
            if (step == mSteps.constEnd() || mAnswered.contains(window))
                continue;
            mAnswered.insert(window);
            QTimer::singleShot(0, window, [window, run = *step] { run(window); });
        }
    }

    QTimer mTimer;
    QMap<QString, Step> mSteps;
    QSet<QWidget*> mAnswered;
};

// The program started as a user starts it, with its main window shown.
class Window {
public:
    Window()
    {
        qputenv("XDG_DATA_HOME", mHome.path().toUtf8());
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.titleKey + u'/' + r.textKey;
            return 1;
        });
        TukFilePanel::setResponder([this](const TukPanelRequest&) { return panel; });
        app = std::make_unique<tukAppDelegate>(mCore);
        ui = std::make_unique<MainUIController>();
        app->setMainUI(ui.get());
        const PrinterFamily& family = PrinterFamily::installed();
        mUsb = std::make_shared<usbkit::FakeUsbEnumerator>(
            std::vector<usbkit::UsbDevice> {{family.vendorID, family.productIDs.value(0), "TUK-0001"}});
        PrintDLG::setUsbEnumerator(mUsb);
        ui->showMainUI();
        ui->window()->resize(1300, 900);
        settle();
        answers.on(QStringLiteral("PrintDLG"), [this](QWidget* window) {
            okAt = std::chrono::steady_clock::now();
            okUsage = Usage::now();
            CALLGRIND_ZERO_STATS;
            window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        // A barcode that cannot be made ends the print (and the benchmark fails on its page count).
        answers.on(QStringLiteral("CheckBarcodeMessDLG"), [this](QWidget* window) {
            alerts << window->objectName();
            static_cast<QDialog*>(window)->reject();
        });
        answers.on(QStringLiteral("RecordSelectDLG"), [](QWidget* window) {
            window->findChild<QPushButton*>(QStringLiteral("allSelectButton"))->click();
            window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
    }

    ~Window()
    {
        PrintDLG::setUsbEnumerator(nullptr);
        if (app->mLoadSuccess())
            app->terminate();
        app->setMainUI(nullptr);
        ui.reset();
        app.reset();
        TukUIAlert::setResponder({});
        TukFilePanel::setResponder({});
    }

    bool started() const { return app->mLoadSuccess(); }
    QString folder() const { return mHome.path(); }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }

    // Waits, pumping events, until a job later than before was submitted; its id, or 0 after timeoutSeconds.
    static int waitForJob(int before, double timeoutSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (TukPrint::lastJobID() == before && seconds(start) < timeoutSeconds)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return TukPrint::lastJobID() != before ? TukPrint::lastJobID() : 0;
    }

    std::unique_ptr<tukAppDelegate> app;
    std::unique_ptr<MainUIController> ui;
    TukPanelAnswer panel;
    QStringList alerts;
    DialogAnswers answers;
    std::chrono::steady_clock::time_point okAt;
    Usage okUsage;

private:
    QTemporaryDir mHome;
    DefaultCoreLink mCore;
    std::shared_ptr<usbkit::FakeUsbEnumerator> mUsb;
};

// Held here, made on first use and destroyed by main while the application object still exists.
std::unique_ptr<Window>& windowHolder()
{
    static std::unique_ptr<Window> w;
    return w;
}

Window& window()
{
    std::unique_ptr<Window>& w = windowHolder();
    if (w == nullptr)
        w = std::make_unique<Window>();
    return *w;
}

// Writes the merge label, linked to a database of the records and opened on the first, and the text file of the
// names; false when either could not be written.
bool writeFiles(int records, const QString& labelPath, const QString& databasePath, const QString& textPath)
{
    Database* general = AppSettingManager::GetInstance()->getDefaultGeneralRef();
    if (general == nullptr || general->getDatabaseTableAtIndex(0) == nullptr)
        return false;
    const std::unique_ptr<Database> database = mergeDatabase(records, general->getDatabaseTableAtIndex(0));
    if (DatabaseManager::GetInstance()->save(databasePath.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA,
            *database)
        != TUK_OK)
        return false;
    // The database is the current one when the label linked to it is saved, as when the user links it.
    if (DatabaseManager::GetInstance()->load(databasePath.toUtf8().constData()) != TUK_OK)
        return false;
    LabelManager* labels = LabelManager::GetInstance();
    if (labels->newLabel(kLabelType, LABELORIWNTATION_VERTICAL, LABELFOLD_NORMAL, LABELCATEGORY_SHIPPING) == nullptr)
        return false;
    Label* label = benchLabel(true);
    if (label == nullptr)
        return false;
    // The name is also the default text: a text record fills it through its field.
    label->setDefaultTextID(label->getRootLabelObjectRef()->getObjectsRef()->front()->getObjectID());
    QByteArray linked = databasePath.toUtf8();
    label->setConnectDBPath(linked.data());
    label->setSelectedRecordIndex(0);
    QByteArray path = labelPath.toUtf8();
    char* target = path.data();
    if (labels->saveLabel(target, 1, LABELTYPE_LABEL) != TUK_OK)
        return false;
    // Text records are apart by a blank line.
    QStringList names;
    for (int r = 0; r < records; ++r)
        names << recordFields(r).constFirst();
    QFile text(textPath);
    return text.open(QIODevice::WriteOnly) && text.write(names.join(QStringLiteral("\n\n")).toUtf8()) > 0;
}

// The pages of a captured PDF, as pdfinfo reads them; 0 when it cannot.
int capturedPages(int jobID)
{
    const QString pdf = capturedPdf(jobID);
    if (pdf.isEmpty())
        return 0;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000))
        return 0;
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The merge job as bench_print runs it, on the print copy of the current label: its seconds, 0 on failure, and
// its CPU seconds in cpu.
double directMerge(int records, int* jobID, double* cpu)
{
    Label* copy = nullptr;
    Database* database = nullptr;
    if (TukPrintEntry::openCopiedCurrentLabel(&copy, &database) != TUK_OK || copy == nullptr)
        return 0;
    CALLGRIND_ZERO_STATS;
    const auto start = std::chrono::steady_clock::now();
    const Usage startUsage = Usage::now();
    std::int64_t pages = 0;
    if (std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(copy, 1.0)) {
        TukCurrentPrint job(QString::fromLatin1(kQueue), root, database);
        int rotate = 0;
        const QSizeF page = TukPrintEntry::pageSize(copy, &rotate);
        job.setRotate(rotate);
        pages = job.print(page, 0);
        *jobID = job.jobID();
    }
    const double took = seconds(start);
    if (cpu != nullptr)
        *cpu = Usage::now().since(startUsage).cpu;
    CALLGRIND_DUMP_STATS_AT("merge");
    TukPrintEntry::closeCopiedCurrentLabel(copy);
    return pages == records ? took : 0;
}

// The program's window, ready to print to the capture server; null, with the run skipped, when it is not.
Window* startedWindow(benchmark::State& state)
{
    if (!printbench::serverReady(state))
        return nullptr;
    Window& w = window();
    if (!w.started()) {
        printbench::stop(state, "the program did not start");
        return nullptr;
    }
    return &w;
}

void BM_WindowPrint(benchmark::State& state)
{
    Window* started = startedWindow(state);
    if (started == nullptr)
        return;
    Window& w = *started;
    const auto records = static_cast<int>(state.range(0));
    const QString labelPath = w.folder() + QStringLiteral("/Merge-%1.vq").arg(records);
    const QString databasePath = w.folder() + QStringLiteral("/records-%1.vqdb").arg(records);
    const QString textPath = w.folder() + QStringLiteral("/names-%1.txt").arg(records);
    if (!writeFiles(records, labelPath, databasePath, textPath)) {
        printbench::stop(state, "the label, database or text file could not be written");
        return;
    }
    // Label > Open, then every record checked in the pane.
    w.panel = {1, {labelPath}, false};
    w.ui->requestOpenLabel();
    Window::settle();
    QCheckBox* all = w.ui->databasePane() != nullptr ? w.ui->databasePane()->allSelectChk() : nullptr;
    if (all == nullptr) {
        printbench::stop(state, "the label opened without its database pane");
        return;
    }
    if (!all->isChecked())
        all->click();
    // The first record chosen in the pane: a print from a text file shows it in the other fields.
    QTableView* list = w.ui->databasePane()->databaseList2();
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 1),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Window::settle();
    if (w.app->mSelectRecordIndex() != 0) {
        printbench::stop(state, "the first record could not be chosen in the pane");
        return;
    }

    // The process's first print loads fonts, the barcode library and the PDF writer: not part of any figure. Its
    // job is waited for, so that every timed print starts with the queue idle.
    static bool warmedUp = false;
    if (!warmedUp) {
        int job = 0;
        double cpu = 0;
        directMerge(records, &job, &cpu);
        capturedPdf(job);
        warmedUp = true;
    }
    // The three prints in turn for a few rounds, the best of each: the machine's other work only ever adds time, and
    // one round each tells more about the load than about the prints.
    constexpr int kRounds = 3;
    enum Side { Merge, Print, TextFile, kSides };
    struct Figures {
        double wall = 0;
        double cpu = 0;
        double slowest = 0;
    };
    std::array<Figures, kSides> best {};
    std::array<int, kSides> pages {};
    const auto keep = [&best](Side side, double wall, double cpu, int round) {
        Figures& f = best[side];
        f.wall = round == 0 ? wall : std::min(f.wall, wall);
        f.cpu = round == 0 ? cpu : std::min(f.cpu, cpu);
        f.slowest = std::max(f.slowest, wall);
    };
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            int job = 0;
            double cpu = 0;
            const double mergeSeconds = directMerge(records, &job, &cpu);
            keep(Merge, mergeSeconds, cpu, r);
            pages[Merge] = mergeSeconds > 0 ? capturedPages(job) : 0;
            keepCapture(job, QStringLiteral("window-merge-%1.pdf").arg(records));

            int before = TukPrint::lastJobID();
            w.ui->requestPrint();
            job = Window::waitForJob(before, 600);
            CALLGRIND_DUMP_STATS_AT("print");
            keep(Print, seconds(w.okAt), Usage::now().since(w.okUsage).cpu, r);
            pages[Print] = capturedPages(job);
            keepCapture(job, QStringLiteral("window-print-%1.pdf").arg(records));

            before = TukPrint::lastJobID();
            w.panel = {1, {textPath}, false};
            w.ui->LabelPrintFiles();
            job = Window::waitForJob(before, 600);
            CALLGRIND_DUMP_STATS_AT("textfile");
            keep(TextFile, seconds(w.okAt), Usage::now().since(w.okUsage).cpu, r);
            pages[TextFile] = capturedPages(job);
            keepCapture(job, QStringLiteral("window-textfile-%1.pdf").arg(records));
            if (pages[Merge] != records || pages[Print] != records || pages[TextFile] != records)
                break;
        }
    }
    if (pages[Merge] != records || pages[Print] != records || pages[TextFile] != records) {
        const std::string why = QStringLiteral("pages %1, %2, %3 of %4; alerts: %5")
                                    .arg(pages[Merge])
                                    .arg(pages[Print])
                                    .arg(pages[TextFile])
                                    .arg(records)
                                    .arg(w.alerts.join(u' '))
                                    .toStdString();
        printbench::stop(state, why.c_str());
        return;
    }
    const Figures& merge = best[Merge];
    state.counters["merge_s"] = merge.wall;
    state.counters["merge_cpu_s"] = merge.cpu;
    state.counters["print_s"] = best[Print].wall;
    state.counters["print_cpu_s"] = best[Print].cpu;
    state.counters["textfile_s"] = best[TextFile].wall;
    state.counters["textfile_cpu_s"] = best[TextFile].cpu;
    state.counters["print_ratio"] = best[Print].wall / merge.wall;
    state.counters["print_cpu_ratio"] = best[Print].cpu / merge.cpu;
    state.counters["textfile_ratio"] = best[TextFile].wall / merge.wall;
    state.counters["textfile_cpu_ratio"] = best[TextFile].cpu / merge.cpu;
    // Each side's slowest round over its best: far above 1, the machine was busy during the run.
    state.counters["merge_spread"] = merge.slowest / merge.wall;
    state.counters["print_spread"] = best[Print].slowest / best[Print].wall;
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_WindowPrint)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Resident memory in MB from /proc/self/status: "VmRSS" now, "VmHWM" the peak since it was last restarted.
double residentMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble()
                / 1024.0;
    return -1;
}

// Print from Text File of one long record ('Hello ' over and over, 1 or 60 MB) into the merge label's default
// text, with it wrapped in its box (second argument 0 and 2) or fitted into it (1 and 3), the text taking the
// record through its merge field (0 and 1, a one-record database) or as its whole text (2 and 3, no field). It
// gives the time from the print dialog's OK to the job's submission (the benchmark's time, textfile_s), the peak
// of resident memory from the record window's OK to the submission above what was resident before
// (print_peak_MB), and the process's whole peak, the record file's reading included (process_peak_MB); run one
// case per process for its own. The record file is read before OK, so its reading is not in the time.
void BM_LongRecord(benchmark::State& state)
{
    Window* started = startedWindow(state);
    if (started == nullptr)
        return;
    Window& w = *started;
    const auto megabytes = static_cast<int>(state.range(0));
    const bool fit = (state.range(1) & 1) != 0;
    const bool plain = (state.range(1) & 2) != 0;
    const QString labelPath = w.folder() + QStringLiteral("/Merge-long.vq");
    const QString databasePath = w.folder() + QStringLiteral("/records-long.vqdb");
    const QString namesPath = w.folder() + QStringLiteral("/names-long.txt");
    const QString textPath = w.folder() + QStringLiteral("/long-%1.txt").arg(megabytes);
    if (!writeFiles(1, labelPath, databasePath, namesPath)) {
        printbench::stop(state, "the label could not be written");
        return;
    }
    {
        // Written a piece at a time, so that the file's making adds nothing to the peak.
        QFile out(textPath);
        const QByteArray piece = QByteArray("Hello ").repeated(1'000'000 / 6);
        if (!out.open(QIODevice::WriteOnly)) {
            printbench::stop(state, "the text file could not be written");
            return;
        }
        for (int k = 0; k < megabytes; ++k)
            out.write(piece);
    }
    w.panel = {1, {labelPath}, false};
    w.ui->requestOpenLabel();
    Window::settle();
    // The default text (the name) wraps or fits, as the user set it.
    Label* label = LabelManager::GetInstance()->getLabelRef();
    for (LabelObject* object : *label->getRootLabelObjectRef()->getObjectsRef())
        if (object->getObjectID() == label->getDefaultTextID())
            if (auto* text = dynamic_cast<TextLabelObject*>(object)) {
                text->getProperty()->setTextOverflow(fit ? TEXTOVERFLOW_FIT : TEXTOVERFLOW_FOLD);
                // Without its field the default text takes the record as its text.
                if (plain)
                    *text->getAttributeTextRef() = TUKString();
            }
    static bool warmedUp = false;
    if (!warmedUp) {
        int job = 0;
        directMerge(1, &job, nullptr);
        warmedUp = true;
    }
    // The peak restarts when the record window's OK is pressed, after the file was read and listed.
    double residentBefore = 0;
    w.answers.on(QStringLiteral("RecordSelectDLG"), [&residentBefore](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("allSelectButton"))->click();
        residentBefore = residentMegabytes("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    double textSeconds = 0;
    int pages = 0;
    for (auto _ : state) {
        const int before = TukPrint::lastJobID();
        w.panel = {1, {textPath}, false};
        w.ui->LabelPrintFiles();
        const int job = Window::waitForJob(before, 3600);
        textSeconds = seconds(w.okAt);
        state.SetIterationTime(textSeconds);
        pages = capturedPages(job);
        keepCapture(job, QStringLiteral("long-record-%1MB-%2-%3.pdf")
                             .arg(megabytes)
                             .arg(fit ? "fit" : "wrap", plain ? "text" : "field"));
    }
    if (pages != 1) {
        const std::string why
            = QStringLiteral("pages %1; alerts: %2").arg(pages).arg(w.alerts.join(u' ')).toStdString();
        printbench::stop(state, why.c_str());
        return;
    }
    state.counters["record_MB"] = megabytes;
    state.counters["textfile_s"] = textSeconds;
    state.counters["print_peak_MB"] = residentMegabytes("VmHWM:") - residentBefore;
    state.counters["resident_before_MB"] = residentBefore;
    state.counters["process_peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_LongRecord)
    ->Args({1, 0})
    ->Args({60, 0})
    ->Args({1, 1})
    ->Args({60, 1})
    ->Args({1, 2})
    ->Args({60, 2})
    ->Args({1, 3})
    ->Args({60, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowHolder().reset();
    return printbench::stoppedWithError() ? 1 : 0;
}

// Defined above, or by the valgrind header.
#undef CALLGRIND_ZERO_STATS
#undef CALLGRIND_DUMP_STATS_AT
