// The lock decides who is first; the socket only carries the hand-over, so a stale socket file is harmless.
#include "app/shell/SingleInstance.h"

#include "app/shell/HandOverMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <utility>

namespace {
constexpr int kConnectAttempts = 25;         // the first copy may still be setting up its socket
constexpr int kWaitMs = 100;
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , mFolders(folder.isEmpty() ? runtimeFolders() : QStringList{folder})
{
}

SingleInstance::~SingleInstance()
{
    if (mServer != nullptr)
        mServer->close();
}

QStringList SingleInstance::runtimeFolders()
{
    // Then the user's cache folder: never a fixed name in a shared temporary folder. Every copy tries the same
    // folders in the same order, so two copies always meet at the same lock.
    QStringList folders;
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!run.isEmpty() && QFileInfo(run).isDir())
        folders << run;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        folders << QDir(cache).filePath(QStringLiteral("Varnetta"));
    return folders;
}

bool SingleInstance::lockIn(const QString& folder, QLockFile::LockError& error)
{
    error = QLockFile::UnknownError;
    if (!QDir().mkpath(folder))
        return false;
    mLock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Varnetta.lock")));
    mLock->setStaleLockTime(0); // stale only when its process is gone
    if (mLock->tryLock(0))
        return true;
    error = mLock->error();
    mLock.reset();
    return false;
}

SingleInstance::Role SingleInstance::start(const QString& document)
{
    // A folder that takes no lock file (read-only, full) is passed over for the next; one where another copy
    // holds the lock decides.
    QLockFile::LockError error = QLockFile::UnknownError;
    for (const QString& folder : std::as_const(mFolders)) {
        if (lockIn(folder, error)) {
            mFolder = folder;
            break;
        }
        if (error == QLockFile::LockFailedError) {
            mFolder = folder;
            return handOver(document) ? Role::HandedOver : Role::NoAnswer;
        }
    }
    if (mFolder.isEmpty()) {
        mFailedFolder = mFolders.isEmpty() ? QString() : mFolders.constFirst();
        return Role::NoFolder;
    }
    const QString socketPath = QDir(mFolder).filePath(QStringLiteral("Varnetta.socket"));
    QLocalServer::removeServer(socketPath);
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(socketPath))
        return Role::First; // still the only copy; later starts just cannot hand over
    connect(mServer, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return Role::First;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("done").toBool())
                return;
            const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            QString path;
            const HandOverMessage::State state = HandOverMessage::read(buffer, &path);
            if (state == HandOverMessage::State::Incomplete) {
                socket->setProperty("buffer", buffer);
                return;
            }
            socket->setProperty("done", true);
            socket->disconnectFromServer();
            if (state == HandOverMessage::State::Complete)
                emit documentReceived(path);
        });
    }
}

bool SingleInstance::handOver(const QString& document)
{
    const QString path = document.isEmpty() ? QString() : QFileInfo(document).absoluteFilePath();
    const QString socketPath = QDir(mFolder).filePath(QStringLiteral("Varnetta.socket"));
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kWaitMs)) {
            socket.write(path.toUtf8() + '\0');
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        QThread::msleep(kWaitMs);
    }
    return false;
}
