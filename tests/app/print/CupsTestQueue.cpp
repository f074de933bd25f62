// Reads what the capture backend writes: <job>.pdf, then <job>.options (key=value lines) as the last step.
#include "CupsTestQueue.h"

#include <cups/cups.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cupstest {

namespace {

QString captureFolder()
{
    return QString::fromLocal8Bit(qgetenv("VARNETTA_CUPS_CAPTURE"));
}

std::optional<CapturedJob> readJob(const QString& base)
{
    QFile file(base + QStringLiteral(".options"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CapturedJob job;
    job.documentPath = base + QStringLiteral(".pdf");
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "queue")
            job.queue = QString::fromUtf8(value);
        else if (key == "uri")
            job.deviceURI = QString::fromUtf8(value);
        else if (key == "title")
            job.title = QString::fromUtf8(value);
        else if (key == "copies")
            job.copies = value.toInt();
        else if (key == "options") {
            cups_option_t* options = nullptr;
            const int count = cupsParseOptions(value.constData(), 0, &options);
            for (int i = 0; i < count; ++i)
                job.options.insert(QString::fromUtf8(options[i].name), QString::fromUtf8(options[i].value));
            cupsFreeOptions(count, options);
        }
    }
    return job;
}

} // namespace

bool serverAvailable()
{
    const char* server = std::getenv("CUPS_SERVER");
    return server != nullptr && *server != '\0' && !captureFolder().isEmpty();
}

std::optional<CapturedJob> waitForCapturedJob(int jobId, int timeoutMs)
{
    const QString base = captureFolder() + QStringLiteral("/%1").arg(jobId);
    const QString marker = base + QStringLiteral(".options");
    if (QFileInfo::exists(marker))
        return readJob(base);
    QFileSystemWatcher watcher({captureFolder()});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (QFileInfo::exists(marker))
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The file may have come between the first look and the watch.
    if (!QFileInfo::exists(marker))
        loop.exec();
    return QFileInfo::exists(marker) ? readJob(base) : std::nullopt;
}

int newestServerJob()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

QList<int> serverJobsSince(int before, const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > before && jobs[i].dest != nullptr && std::strcmp(jobs[i].dest, queue) == 0)
            ids << jobs[i].id;
    cupsFreeJobs(count, jobs);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace cupstest
