// Reads what the capture backend writes: <job>.pdf, then <job>.options (key=value lines) as the last step.
#include "CupsTestQueue.h"

#include <cups/cups.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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

std::string serverMissing()
{
    const char* server = std::getenv("CUPS_SERVER");
    if (server == nullptr || *server == '\0' || captureFolder().isEmpty())
        return "CUPS_SERVER is not set: run the tests through scripts/test.sh, which starts the private CUPS server "
               "(scripts/cups-test-server.sh)";
    // A server stopped while the shell kept its setting would leave every printing test waiting on it. Asked once
    // per server: one that answered goes on answering for the run.
    static std::string asked;
    static bool answers = false;
    if (asked != server) {
        asked = server;
        std::string host = asked;
        // A socket needs no port. ippPort() is asked only for a host without one: it makes libcups take the
        // server from the environment for the rest of the run, which must not happen while a test names another.
        int port = 0;
        if (const std::size_t colon = host.rfind(':'); host.front() != '/' && colon != std::string::npos) {
            port = std::atoi(host.c_str() + colon + 1);
            host.resize(colon);
        } else if (host.front() != '/') {
            port = ippPort();
        }
        http_t* http =
            httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        answers = http != nullptr;
        httpClose(http);
    }
    if (answers)
        return std::string();
    return "the print server CUPS_SERVER names (" + asked
        + ") does not answer: start it again (scripts/cups-test-server.sh start) or unset CUPS_SERVER and "
          "VARNETTA_CUPS_DIR, VARNETTA_CUPS_CAPTURE";
}

QString cupsTool(const char* name)
{
    const QString tool = QString::fromLatin1(name);
    const QString found = QStandardPaths::findExecutable(tool);
    return found.isEmpty() ? QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin"}) : found;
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
