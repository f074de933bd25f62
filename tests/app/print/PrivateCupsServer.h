// A print server of one test alone (scripts/cups-test-server.sh start): the usual queues, its own socket and
// folder. A test that changes queues, stops or hangs the server does so here, where no other test meets it.
#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace cupstest {

class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool running() const { return !mSocket.isEmpty() && !mFolder.isEmpty() && mPid > 0; }
    const QByteArray& socket() const { return mSocket; }
    const QByteArray& folder() const { return mFolder; }
    pid_t pid() const { return mPid; }
    // Stops the server, also one a test has suspended; a second call does nothing.
    void stop();

private:
    QByteArray mSocket;
    QByteArray mFolder;
    pid_t mPid = 0;
};

} // namespace cupstest
