// Print servers that answer late or never, in front of a test's connection: a listening socket that takes every
// connection and never answers, and a relay to the running server that holds every request until released.
#pragma once

#include "app/print/CupsConnection.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

namespace printtest {

// While it lives, connections wait two seconds for an answer instead of the user's five: for a test that makes a
// server hang on purpose, where every unanswered request would cost the full wait.
class ShortAnswerWaits {
public:
    ShortAnswerWaits() : mBefore(CupsConnection::timeoutSeconds()) { CupsConnection::setTimeoutSeconds(2.0); }
    ~ShortAnswerWaits() { CupsConnection::setTimeoutSeconds(mBefore); }
    ShortAnswerWaits(const ShortAnswerWaits&) = delete;
    ShortAnswerWaits& operator=(const ShortAnswerWaits&) = delete;

private:
    double mBefore;
};

// A listening socket that takes every connection and never answers: a print server that hangs.
class HungServer {
public:
    explicit HungServer(const QString& path)
    {
        QLocalServer::removeServer(path);
        mServer.listen(path);
        QObject::connect(&mServer, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = mServer.nextPendingConnection())
                mHeld << s; // read nothing, answer nothing
        });
    }
    bool listening() const { return mServer.isListening(); }

private:
    QLocalServer mServer;
    QList<QLocalSocket*> mHeld;
};

// The running server behind a relay that holds every request until released: a server that answers late.
class HeldServer {
public:
    HeldServer(const QString& path, const QString& target)
    {
        QLocalServer::removeServer(path);
        mServer.listen(path);
        QObject::connect(&mServer, &QLocalServer::newConnection, [this, target] {
            while (QLocalSocket* client = mServer.nextPendingConnection()) {
                auto* upstream = new QLocalSocket(client);
                upstream->connectToServer(target);
                upstream->waitForConnected(5000);
                QObject::connect(client, &QLocalSocket::readyRead, client, [this, client, upstream] {
                    pass(client, upstream);
                });
                QObject::connect(upstream, &QLocalSocket::readyRead, client, [client, upstream] {
                    client->write(upstream->readAll());
                });
                QObject::connect(upstream, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
                mHeld << QPointer<QLocalSocket>(client);
            }
        });
    }
    bool listening() const { return mServer.isListening(); }
    void release()
    {
        mReleased = true;
        for (const QPointer<QLocalSocket>& client : std::as_const(mHeld))
            if (client)
                pass(client, client->findChild<QLocalSocket*>());
    }

private:
    void pass(QLocalSocket* client, QLocalSocket* upstream)
    {
        if (mReleased && upstream != nullptr)
            upstream->write(client->readAll());
    }

    QLocalServer mServer;
    QList<QPointer<QLocalSocket>> mHeld;
    bool mReleased = false;
};

} // namespace printtest
