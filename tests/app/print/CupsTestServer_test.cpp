// The private CUPS server of the test run: its socket is private, its queues are the ones the printing tests
// expect, and a PDF job reaches the capture backend whole with its driver options; one that does not answer makes
// the printing tests skip.
#include "CupsTestQueue.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The page is 100 x 50 points, the size the capture test also asks for in its PageSize option, so
// the job and its document agree.
QString writeOnePagePdf(const QString& folder)
{
    const QString path = folder + QStringLiteral("/page.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.drawText(QPointF(10, 40), QStringLiteral("capture"));
    // Ending the painter completes the PDF on disk, so the caller can read the whole file from the
    // returned path.
    painter.end();
    return path;
}

} // namespace

TEST(CupsTestServer, ListensOnlyOnAPrivateSocket)
{
    VARNETTA_REQUIRE_CUPS();
    const std::string server = cupsServer();
    // libcups names a domain socket by its file path, so a leading slash tells it from a host
    // name.
    EXPECT_EQ(server.front(), '/') << "a domain socket, never a network port: " << server;
    EXPECT_NE(server, "/run/cups/cups.sock") << "the system's own cupsd must not be used";
}

TEST(CupsTestServer, OffersTheFourTestQueues)
{
    VARNETTA_REQUIRE_CUPS();
    struct Case {
        const char* queue;
        // Only the start of the URI is fixed here; what follows, such as a serial or a host, is
        // left open.
        const char* uriStart;
    } const cases[] = {
        {cupstest::kFamilyUsbQueue, "usb://NUZ/"},  // the family's printer on USB, with a serial
        {cupstest::kFamilyLpdQueue, "lpd://"},      // the family's PPD on a network queue
        {cupstest::kOtherMakerQueue, "usb://"},     // another maker on USB
        {cupstest::kPdfQueue, "cups-pdf:/"},         // a queue that is no printer at all
    };
    cups_dest_t* dests = nullptr;
    // One fetch serves all four lookups. The list owns each dest and the option strings read from
    // it, so it is freed only after the loop.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (const Case& c : cases) {
        cups_dest_t* dest = cupsGetDest(c.queue, nullptr, count, dests);
        ASSERT_NE(dest, nullptr) << c.queue;
        const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
        ASSERT_NE(uri, nullptr) << c.queue;
        // rfind() with position 0 can match only at the very start, so this is a prefix test: 0
        // when the URI begins with uriStart, npos otherwise.
        EXPECT_EQ(std::string(uri).rfind(c.uriStart, 0), 0U) << c.queue << ": " << uri;
    }
    cupsFreeDests(count, dests);
}

TEST(CupsTestServer, CapturesAPdfJobWithItsOptions)
{
    VARNETTA_REQUIRE_CUPS();
    const std::string folder = testenv::makeTempFolder("varnetta-capture");
    ASSERT_FALSE(folder.empty());
    const QString pdf = writeOnePagePdf(QString::fromStdString(folder));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept for two uses: they are sent as the document and later compared with what
    // the backend received.
    const QByteArray bytes = file.readAll();

    cups_option_t* options = nullptr;
    int count = 0;
    // cupsAddOption() may move the array and returns its new length, so both the count and the
    // pointer have to be carried from call to call.
    count = cupsAddOption("Density", "95", count, &options);
    count = cupsAddOption("FinePrint", "LowSpeed", count, &options);
    count = cupsAddOption("HUX_Margin", "-3", count, &options);
    count = cupsAddOption("PageSize", "Custom.100x50", count, &options);
    // Sent like the other options, but the backend records it under a key of its own, so it is
    // checked below as captured->copies.
    count = cupsAddOption("copies", "2", count, &options);
    // The job takes its options here and has no document yet. A result of 0 means that the server
    // refused it.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, cupstest::kFamilyUsbQueue, "capture test", count, options);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    // The final 1 marks this as the job's last document; without it the server would go on
    // expecting more. Start, write and finish must follow in this order on the same connection.
    ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, cupstest::kFamilyUsbQueue, job, "page", CUPS_FORMAT_PDF, 1),
        HTTP_STATUS_CONTINUE);
    ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())),
        HTTP_STATUS_CONTINUE);
    ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, cupstest::kFamilyUsbQueue), IPP_STATUS_OK)
        << cupsLastErrorString();
    cupsFreeOptions(count, options);

    // Returns once the job's .options file exists, which is written after the PDF, so the document
    // can be read at once.
    const auto captured = cupstest::waitForCapturedJob(job);
    ASSERT_TRUE(captured.has_value()) << "job " << job << " never reached the capture backend";
    EXPECT_EQ(captured->queue, QString::fromLatin1(cupstest::kFamilyUsbQueue));
    EXPECT_EQ(captured->copies, 2);
    EXPECT_EQ(captured->options.value(QStringLiteral("Density")), QStringLiteral("95"));
    EXPECT_EQ(captured->options.value(QStringLiteral("FinePrint")), QStringLiteral("LowSpeed"));
    EXPECT_EQ(captured->options.value(QStringLiteral("HUX_Margin")), QStringLiteral("-3"));
    EXPECT_EQ(captured->options.value(QStringLiteral("PageSize")), QStringLiteral("Custom.100x50"));
    QFile kept(captured->documentPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes) << "the PDF passes through unfiltered";
    std::filesystem::remove_all(folder);
}

// A shell that started and stopped a server may still name it: a printing test then skips, saying why, rather than
// wait on a server that is not there.
TEST(CupsTestServer, AServerThatDoesNotAnswerIsNamedAndTheTestsSkip)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A socket file left behind with no server on it.
    const QByteArray left = QFile::encodeName(folder.filePath(QStringLiteral("left.sock")));
    // bind() creates the socket file and close() does not remove it. With no listen() in between,
    // the path exists but a connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of the array, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, left.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    const struct {
        QByteArray server;
        const char* why;
    } cases[] = {
        {QFile::encodeName(folder.filePath(QStringLiteral("gone/cups.sock"))), "its folder was removed"},
        {left, "its socket was left behind"},
    };
    // serverMissing() reads both variables from the environment on each call, so the run's own
    // values are kept to be put back.
    const QByteArray runServer = qgetenv("CUPS_SERVER");
    const QByteArray runCapture = qgetenv("VARNETTA_CUPS_CAPTURE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        qputenv("CUPS_SERVER", c.server);
        // The capture folder must not be empty here, or serverMissing() would return its "is not
        // set" message before trying the server.
        qputenv("VARNETTA_CUPS_CAPTURE", QFile::encodeName(folder.path()));
        const std::string missing = cupstest::serverMissing();
        EXPECT_NE(missing.find("does not answer"), std::string::npos) << missing;
        EXPECT_NE(missing.find(c.server.constData()), std::string::npos) << missing;
    }
    // The checks in the loop are EXPECTs, so a failure there still reaches this point and later
    // tests get their server back.
    qputenv("CUPS_SERVER", runServer);
    qputenv("VARNETTA_CUPS_CAPTURE", runCapture);
    if (!runServer.isEmpty()) {
        // serverMissing() remembers only the last server it asked. The loop left another name
        // there, so this call connects afresh.
        EXPECT_EQ(cupstest::serverMissing(), "") << "the run's own server answers again";
    }
}
