// A connection of our own to the print server with a time limit on every request, so a server that accepts
// and never answers costs seconds, not minutes; and a way to run such calls off the window's thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

typedef struct _http_s http_t;

class CupsConnection {
public:
    // Seconds a request may wait for the server's answer, and milliseconds a connect may take.
    static constexpr double kTimeoutSeconds = 5.0;
    static constexpr int kConnectMs = 5000;
    // The wait for an answer that connections made from now on take: kTimeoutSeconds, unless a test that makes a
    // server hang on purpose shortens it so as not to wait a user's time for every request it leaves unanswered.
    static double timeoutSeconds();
    static void setTimeoutSeconds(double seconds);

    // The server the calling thread would use (CUPS_SERVER, the client settings or the local socket).
    struct Server {
        QByteArray host;
        int port = 0;
        int encryption = 0;
    };
    static Server currentServer();

    // Connects now; get() is null when the server could not be reached in time.
    explicit CupsConnection(const Server& server);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // Why a request failed, as the print server told it. reached is false when the server could not be reached at
    // all (message is then the connection's error); answered is false when it was reached but sent no answer (the
    // request timed out or the connection dropped; message is then the connection's error); status is the IPP
    // status otherwise.
    struct Answer {
        bool failed = false;
        bool reached = true;
        bool answered = true;
        int status = 0;
        QString message;
    };
    // The calling thread's last request's answer on that connection (libcups keeps it per thread); this
    // connection's failure to connect.
    static Answer lastAnswer(http_t* http);
    Answer unreachable() const;

    http_t* get() const { return mHttp; }
    // Why the connect failed, in the system's words ("Connection refused"); empty when connected.
    const QByteArray& connectError() const { return mConnectError; }

    // Runs work on a thread of its own; the calling thread keeps its windows drawn but takes no user input until
    // the work is done. Work still running after quietMs calls whenSlow first, on the calling thread: a quick
    // answer then never flashes a waiting state, and nothing is drawn before it.
    static void runAway(const std::function<void()>& work, int quietMs = 0,
        const std::function<void()>& whenSlow = {});

private:
    http_t* mHttp = nullptr;
    QByteArray mConnectError;
};
