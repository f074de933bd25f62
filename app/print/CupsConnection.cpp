// Time-limited print-server connections; see CupsConnection.h.
#include "app/print/CupsConnection.h"

#include <QEventLoop>
#include <QMetaObject>

#include <cups/cups.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Called when a request has waited its time: 0 gives up.
int giveUp(http_t*, void*)
{
    return 0;
}

// Read by the threads that connect off the window's.
std::atomic<double> sTimeoutSeconds{CupsConnection::kTimeoutSeconds};

// Why a connect to the local socket fails now: its errno, 0 when it connects.
int localSocketError(const QByteArray& path)
{
    sockaddr_un address {};
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return ENAMETOOLONG;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

CupsConnection::Server CupsConnection::currentServer()
{
    Server server;
    server.host = QByteArray(cupsServer());
    server.port = ippPort();
    server.encryption = static_cast<int>(cupsEncryption());
    return server;
}

CupsConnection::CupsConnection(const Server& server)
{
    if (server.host.isEmpty()) {
        mConnectError = "no print server is set";
        return;
    }
    // Made first and connected next: httpConnect2 closes a connection that failed, and the close overwrites the
    // connect's own error.
    mHttp = httpConnect2(server.host.constData(), server.port, nullptr, AF_UNSPEC,
        static_cast<http_encryption_t>(server.encryption), 1, 0, nullptr);
    if (mHttp == nullptr) {
        mConnectError = QByteArray(cupsLastErrorString());
        return;
    }
    if (httpReconnect2(mHttp, kConnectMs, nullptr) != 0) {
        int error = httpError(mHttp);
        // libcups reports every failed address as "host is down"; a local socket says what is wrong itself.
        if (server.host.startsWith('/'))
            error = localSocketError(server.host);
        mConnectError = error != 0 ? QByteArray(std::strerror(error)) : QByteArray("the connection timed out");
        if (server.host.startsWith('/'))
            mConnectError = server.host + ": " + mConnectError;
        httpClose(mHttp);
        mHttp = nullptr;
        return;
    }
    httpSetTimeout(mHttp, sTimeoutSeconds.load(), giveUp, nullptr);
}

double CupsConnection::timeoutSeconds()
{
    return sTimeoutSeconds.load();
}

void CupsConnection::setTimeoutSeconds(double seconds)
{
    sTimeoutSeconds.store(seconds);
}

CupsConnection::~CupsConnection()
{
    if (mHttp != nullptr)
        httpClose(mHttp);
}

CupsConnection::Answer CupsConnection::lastAnswer(http_t* http)
{
    Answer answer;
    answer.failed = true;
    answer.status = static_cast<int>(cupsLastError());
    // A request that timed out or lost its connection is reported by libcups as an internal error whose text is
    // the errno of the moment, often "Success": the server said nothing, and the connection knows why.
    const int error = http != nullptr ? httpError(http) : 0;
    if (cupsLastError() == IPP_STATUS_ERROR_INTERNAL && error != 0) {
        answer.answered = false;
        answer.message = QString::fromLocal8Bit(std::strerror(error));
        return answer;
    }
    // A failure after a request that went well (a file that could not be read) has no word of the server.
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        answer.message = QString::fromUtf8(cupsLastErrorString());
    return answer;
}

CupsConnection::Answer CupsConnection::unreachable() const
{
    Answer answer;
    answer.failed = true;
    answer.reached = false;
    answer.message = QString::fromLocal8Bit(mConnectError);
    return answer;
}

void CupsConnection::runAway(const std::function<void()>& work, int quietMs, const std::function<void()>& whenSlow)
{
    QEventLoop loop;
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&loop, &work, &finished] {
        work();
        finished.set_value();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (done.wait_for(std::chrono::milliseconds(std::max(quietMs, 0))) != std::future_status::ready) {
        if (whenSlow)
            whenSlow();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
}
