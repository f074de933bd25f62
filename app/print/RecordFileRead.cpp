// The worker owns nothing of the window: it reports through atomics that a timer of the window's thread reads,
// and hears a stop through one. A Cancel pressed while the read ends still discards what was read.
#include "app/print/RecordFileRead.h"

#include "app/base/TukBundle.h"
#include "core/database/DbEncoding.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>
#include <utility>

namespace {

constexpr int kSteps = 1000;

int& progressDelay()
{
    static int delay = RecordFileRead::kProgressDelayMs;
    return delay;
}

// The worker thread calls the hook without a lock, so it must be set before run starts and left
// alone until run returns.
std::function<void()>& pieceHook()
{
    static std::function<void()> hook;
    return hook;
}

RecordFileRead::Result parse(const QByteArray& path, CHARCODE code, HUXLANGUAGEID language, unsigned int maxRecords,
    std::uint64_t maxBytes, const dbfile::ReadProgress& progress)
{
    RecordFileRead::Result result;
    result.code = code;
    // The reader gets the code by address: the caller's choice goes in, and the encoding reported
    // back replaces it.
    CsvParserWriter reader;
    result.status = reader.parseToRecords(path.constData(), &result.code, result.records, language, maxRecords,
        maxBytes, progress);
    return result;
}

} // namespace

void RecordFileRead::setProgressDelay(int ms)
{
    progressDelay() = ms < 0 ? kProgressDelayMs : ms;
}

void RecordFileRead::setPieceHook(std::function<void()> hook)
{
    pieceHook() = std::move(hook);
}

RecordFileRead::Result RecordFileRead::run(QWidget* parent, const QString& path, CHARCODE code,
    unsigned int maxRecords, std::uint64_t maxBytes)
{
    const QByteArray bytes = path.toUtf8();
    const HUXLANGUAGEID language = dbencoding::defaultLanguage();
    const QFileInfo file(path);
    // A path that is no regular file also goes this way, so the reader itself supplies the failure
    // status.
    if (!file.isFile() || file.size() < kProgressMinBytes)
        return parse(bytes, code, language, maxRecords, maxBytes, {});

    // The worker uses these locals by reference, so run must not return before the join. The
    // result is no atomic: only the worker touches it until then.
    std::atomic<int> step{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    bool shown = false;
    Result result;
    QEventLoop loop;
    QProgressDialog progress(TukLocalizedString("MESS_READING_FILE").arg(file.fileName()),
        TukLocalizedString("STR_CANCEL"), 0, kSteps, parent);
    progress.setObjectName(QStringLiteral("RecordReadProgress"));
    progress.setWindowTitle(TukLocalizedString("STR_CAP_RECORDSELECTION"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, which can happen
    // before the worker has finished.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(progressDelay());
    progress.setValue(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&stop, &loop] {
        stop = true;
        loop.quit();
    });
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &progress, [&] {
        if (!progress.wasCanceled())
            progress.setValue(step.load());
        // Leaving the loop once, when the window is first seen, lets the wait below start it again
        // with user input allowed.
        if (!shown && progress.isVisible()) {
            shown = true;
            loop.quit();
        }
    });
    follow.start(50);

    std::thread worker([&] {
        result = parse(bytes, code, language, maxRecords, maxBytes, [&](std::uint64_t done, std::uint64_t total) {
            // 15,000,000 of 60,000,000 bytes gives step 250; the product needs the 64-bit type. A
            // total of 0 counts as complete and avoids a division by zero.
            step = total == 0 ? kSteps : static_cast<int>(done * kSteps / total);
            if (pieceHook())
                pieceHook()();
            return !stop.load();
        });
        // The flag is set before the quit is queued. If the waiting thread has just tested the
        // flag, the queued quit still ends its next exec.
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Until the progress window stands in front, input waits: no other command may start during the read.
    while (!finished.load() && !stop.load())
        loop.exec(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // A Cancel ends the wait at once; the worker stops at its next piece.
    stop = stop.load() || progress.wasCanceled();
    worker.join();
    follow.stop();
    // On a modal progress dialog setValue handles pending events, so a Cancel can still arrive
    // here; stop is therefore tested again below.
    if (!stop.load() && progress.isVisible())
        progress.setValue(kSteps);
    // Hidden, not closed: closing a QProgressDialog emits canceled, which would set stop and
    // discard a finished read.
    progress.hide();
    if (stop.load()) {
        // Only the records are emptied; status and code stay as the reader left them, so callers
        // must look at cancelled first.
        result.records = {};
        result.cancelled = true;
    }
    return result;
}
