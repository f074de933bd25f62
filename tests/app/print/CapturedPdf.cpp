// Each tool runs to its end with a bounded wait; a missing tool or a failure reads as no pages and no text.
#include "CapturedPdf.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <vector>

// Reads facts back from a PDF so that tests can check what was printed. Page count, page size,
// page texts and page pictures come from command-line tools started by run(), whose output is then
// parsed or loaded. Clip paths are counted without a tool, by inflating the streams in the file's
// own bytes. The environment declared here is handed on to each tool.
extern char** environ;

namespace cupstest {

namespace {

// Started with posix_spawn, not QProcess: ThreadSanitizer follows the one and not Qt's own way of starting a
// process, so the print tests run under it too.
QByteArray run(const QString& program, const QStringList& arguments)
{
    // Both ends close by themselves in the started tool; only the copy made on its standard output
    // stays open there.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // These arrays own the characters that argv points to, so they must live until the tool is
    // started.
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The argument list has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH and returns an error number instead of setting errno; a missing tool ends here
    // with an empty result.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }
    QByteArray bytes;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waits at most a second at a time, so the 60-second deadline is noticed even when the
        // tool writes nothing.
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of output. It can arrive only because the parent closed its own write end
        // above. A read error leaves complete false.
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        bytes.append(buffer, n);
    }
    ::close(out[0]);
    // A tool that is still running must be killed first, or the wait below could last for ever.
    // The wait itself is needed in either case, to leave no zombie.
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Output cut short or followed by a failing exit code is dropped whole, so callers never parse
    // half a result.
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : QByteArray();
}

// A deflated stream inflated; empty when it is not one.
QByteArray inflated(const QByteArray& deflated)
{
    // The zeroed fields make zlib use its own allocation functions.
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    z.avail_in = static_cast<uInt>(deflated.size());
    int status = Z_OK;
    // Runs until the status is no longer Z_OK. Input that ends too early gives an error once no
    // progress is possible, so the loop ends there too.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        // Appends only what this round produced: with 16000 bytes of the 16384 left free, that is
        // 384.
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

PdfFacts pdfInfo(const QString& path)
{
    PdfFacts facts;
    const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    // The multiline option lets ^ match at each line of the output; a line that is not found
    // leaves the default value.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
        QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch m = pages.match(out); m.hasMatch())
        facts.pages = m.captured(1).toInt();
    if (const QRegularExpressionMatch m = size.match(out); m.hasMatch())
        facts.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return facts;
}

QStringList pdfPageTexts(const QString& path)
{
    const QString out = QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    // Each page ends with a form feed, so two pages split into three parts, the last one empty and
    // removed below. Empty output ends as an empty list.
    QStringList pages = out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

QImage pdfPageImage(const QString& path, int page, int dpi)
{
    const std::string folder = testenv::makeTempFolder("varnetta-ppm");
    if (folder.empty())
        return {};
    const QString base = QString::fromStdString(folder) + QStringLiteral("/page");
    // Pages count from 1. First and last page are the same, and -singlefile keeps the page number
    // out of the name, so the picture is exactly page.png.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"),
                                        QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                        path, base});
    QImage image(base + QStringLiteral(".png"));
    // The picture is already in memory, so the folder can go. If the tool failed, the image is
    // null and stays null.
    QDir(QString::fromStdString(folder)).removeRecursively();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

int pdfClipPaths(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Matches the operators "W n" and "W* n", which set a clip path without painting it.
    static const QRegularExpression clip(QStringLiteral("\\bW\\*? n\\b"));
    int clips = 0;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
        // Skips the 7 characters of the keyword and its line break.
        at += 7;
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0)
            break;
        // A stream that does not inflate comes back empty and adds nothing to the count.
        clips += static_cast<int>(QString::fromLatin1(inflated(bytes.mid(at, end - at))).count(clip));
        // Steps over the 9 characters of "endstream", whose own tail would otherwise be found as
        // the next start.
        at = end + 9;
    }
    return clips;
}

} // namespace cupstest
