// Time-limited print-server connections; see CupsConnection.h.
#include "app/print/CupsConnection.h"

#include <QEventLoop>
#include <QMetaObject>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Called when a request has waited kTimeoutSeconds: 0 gives up.
int giveUp(http_t*, void*)
{
    return 0;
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
    if (server.host.isEmpty())
        return;
    mHttp = httpConnect2(server.host.constData(), server.port, nullptr, AF_UNSPEC,
        static_cast<http_encryption_t>(server.encryption), 1, kConnectMs, nullptr);
    if (mHttp != nullptr)
        httpSetTimeout(mHttp, kTimeoutSeconds, giveUp, nullptr);
}

CupsConnection::~CupsConnection()
{
    if (mHttp != nullptr)
        httpClose(mHttp);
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
