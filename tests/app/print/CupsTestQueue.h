// The private CUPS server of the test run (scripts/cups-test-server.sh): its queue names and the jobs its
// capture backend keeps.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string>

// Skips the test, saying why, when the run has no private CUPS server or the one it names does not answer.
#define VARNETTA_REQUIRE_CUPS()                                                                                   \
    do {                                                                                                          \
        if (const std::string missing = cupstest::serverMissing(); !missing.empty())                             \
            GTEST_SKIP() << missing;                                                                              \
    } while (false)

namespace cupstest {

// The test queues the server script adds.
inline constexpr const char* kFamilyUsbQueue = "Varnetta_TUK_USB";
inline constexpr const char* kFamilyLpdQueue = "Varnetta_TUK_LPD";
inline constexpr const char* kOtherMakerQueue = "Other_USB";
inline constexpr const char* kPdfQueue = "Varnetta_PDF";
// The serial of the family's USB queue as the URI holds it ("TUK%2D0001") once decoded.
inline constexpr const char* kFamilyUsbSerial = "TUK-0001";

// Why the run's server cannot be used (not given, or not answering); empty when it can.
std::string serverMissing();

// A CUPS command line tool, found as scripts/cups-test-server.sh finds it: on PATH, else where Debian puts it
// (lpadmin and cupsreject are in /usr/sbin, which a user's PATH leaves out). Empty when it is nowhere.
QString cupsTool(const char* name);

struct CapturedJob {
    QString queue;
    QString deviceURI;
    QString title;
    int copies = 0;
    QMap<QString, QString> options; // the job options as the backend received them
    QString documentPath;           // the document the backend received
};

// Waits (on the capture folder's change signal) until the backend has kept the job; nothing after timeoutMs.
std::optional<CapturedJob> waitForCapturedJob(int jobId, int timeoutMs = 60000);

// The highest job number the server has given, whoever sent the job.
int newestServerJob();
// The numbers of the jobs the server has given the queue after the job before, whoever sent them, lowest first.
QList<int> serverJobsSince(int before, const char* queue);

} // namespace cupstest
