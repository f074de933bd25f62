// The locks decide who is first; the socket only carries the hand-over, so a stale socket file is harmless.
#include "app/shell/SingleInstance.h"

#include "app/base/TukFileRead.h"
#include "app/shell/HandOverMessage.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileSystem.h"
#include "core/files/HomeFolders.h"
#include "core/files/LinkRule.h"
#include "core/files/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
constexpr int kConnectAttempts = 25; // the first copy may still be setting up its socket
constexpr int kWaitMs = 100;
// As long as a desktop waits before it calls a window not responding.
constexpr int kAnswerMs = 5000;
constexpr qint64 kMaxRecordBytes = 4096;

QString lockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Varnetta.lock"));
}

// Beside the settings lock: where the copy holding it listens.
QString recordPath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("Varnetta.instance"));
}

QString readRecord(const QString& path)
{
    QByteArray bytes;
    if (TukFileRead::readRegularFile(path, kMaxRecordBytes, bytes) != TukFileRead::Result::OK)
        return QString();
    return QString::fromUtf8(bytes);
}

// What in the record's place keeps every copy from writing or reading it; None when it is missing or a file this
// user may read (a copy still starting has not written it yet).
InstanceLock::Reason recordObstacle(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const FileResult<Found> there = FileSystem::find(name.toStdString());
    if (!there)
        return InstanceLock::Reason::None;
    switch (there.value()) {
    case Found::Folder:
        return InstanceLock::Reason::Folder;
    case Found::NotAFile:
        return InstanceLock::Reason::NotAFile;
    case Found::RegularFile:
        return ::access(name.constData(), R_OK) == 0 ? InstanceLock::Reason::None : InstanceLock::Reason::NoPermission;
    case Found::Missing:
    case Found::OwnLink:
    case Found::ForeignLink: // the first copy replaces it
        break;
    }
    return InstanceLock::Reason::None;
}

// Removes the record this copy wrote: a file, or the user's link it was written through, never a folder, and
// nothing through another user's link on the way.
void removeRecord(const QString& path)
{
    FileResult<FilePlace> place = FileSystem::placeOf(QFile::encodeName(path).toStdString());
    if (!place)
        return;
    const FileResult<Found> there = place->folder.find(place->name);
    if (there && (there.value() == Found::RegularFile || there.value() == Found::OwnLink))
        ::unlinkat(place->folder.fd(), place->name.c_str(), 0);
}

// The user of the process at the other end of a connected local socket, as the kernel recorded it when that
// process connected or listened.
bool peerUser(qintptr descriptor, uid_t& user)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    user = peer.uid;
    return true;
}

// Who made what is at path, the socket or a link in its place: false, with the owner, when it is another user.
bool isOwnSocketFile(const QString& path, uid_t& owner)
{
    const FileResult<FilePlace> place = FileSystem::placeOf(QFile::encodeName(path).toStdString());
    if (!place)
        return true; // nothing to reach there; connecting fails as for a missing socket
    struct stat at {};
    if (::fstatat(place->folder.fd(), place->name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    owner = at.st_uid;
    return at.st_uid == ::geteuid();
}

// A later start that gave up waiting for the answer has closed its end: what it sent is no longer wanted.
bool senderHasGone(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return true;
    pollfd p{};
    p.fd = static_cast<int>(socket->socketDescriptor());
    p.events = POLLRDHUP;
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}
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
    if (mSettingsLock && mRecordWritten)
        removeRecord(recordPath(mSettingsFolder));
}

bool SingleInstance::isPrivateFolder(const QString& folder)
{
    const FileResult<OpenFolder> opened = FileSystem::openFolder(QFile::encodeName(folder).toStdString());
    struct stat held {};
    return opened && ::fstat(opened->fd(), &held) == 0 && S_ISDIR(held.st_mode) && held.st_uid == ::geteuid()
        && (held.st_mode & 077) == 0;
}

QStringList SingleInstance::runtimeFolders()
{
    // Then the user's cache folder: never a fixed name in a shared temporary folder. Every copy tries the same
    // folders in the same order, so two copies always meet at the same lock. A runtime folder others may enter
    // (one like /tmp) is not used: another user could hold the lock there and listen in this user's copy's place.
    QStringList folders;
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (run.startsWith(QLatin1Char('/')) && isPrivateFolder(run))
        folders << run;
    const QString cache = QFile::decodeName(QByteArray::fromStdString(HomeFolders::cacheHome()));
    if (!cache.isEmpty())
        folders << QDir(cache).filePath(QStringLiteral("Varnetta"));
    return folders;
}

std::unique_ptr<InstanceLock> SingleInstance::tryLock(const QString& folder, InstanceLock::State& state,
    bool ownFolder)
{
    state = InstanceLock::State::NoFolder;
    mFailedError = 0;
    // Made under the link rule: nothing is made through another user's link on the way.
    const FileResult<OpenFolder> made =
        FileSystem::openFolder(QFile::encodeName(folder).toStdString(), true, ownFolder ? 0700 : 0777);
    if (!made) {
        mFailedError = made.errorNumber();
        return nullptr;
    }
    // Where another user may put files, that user could hold the lock and listen in this copy's place.
    struct stat held {};
    if (ownFolder
        && (::fstat(made->fd(), &held) != 0 || held.st_uid != ::geteuid() || (held.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        mUnusableLock = folder;
        mOtherUser = held.st_uid;
        return nullptr;
    }
    auto lock = std::make_unique<InstanceLock>(lockPath(folder));
    state = lock->tryLock();
    if (state == InstanceLock::State::Taken)
        return lock;
    if (state == InstanceLock::State::Unusable) {
        mUnusableLock = lock->path();
        mUnusableReason = lock->reason();
        mOtherUser = lock->owner();
    }
    if (state == InstanceLock::State::Held) {
        mHolderPid = lock->holderPid();
        mHolderHost = lock->holderHost();
    }
    mFailedError = lock->error();
    return nullptr;
}

SingleInstance::Role SingleInstance::start(const QString& document)
{
    // A folder that takes no lock file (read-only, full) is passed over for the next; one where another copy
    // holds the lock decides, and so does one with something in the lock's place that cannot be locked: passed
    // over, it would let a copy that took the lock there before run beside this one.
    InstanceLock::State state = InstanceLock::State::NoFolder;
    int firstError = 0;
    for (const QString& folder : std::as_const(mFolders)) {
        mLock = tryLock(folder, state, true);
        if (folder == mFolders.constFirst())
            firstError = mFailedError;
        if (mLock) {
            mFolder = folder;
            break;
        }
        if (state == InstanceLock::State::Unusable)
            return Role::LockUnusable;
        if (!mUnusableLock.isEmpty())
            return Role::SharedFolder;
        if (state == InstanceLock::State::Held) {
            mFolder = folder;
            const QString socketPath = QDir(folder).filePath(QStringLiteral("Varnetta.socket"));
            return handOver(document, [socketPath] { return socketPath; });
        }
    }
    if (mFolder.isEmpty()) {
        mFailedFolder = mFolders.isEmpty() ? QString() : mFolders.constFirst();
        mFailedError = firstError;
        return Role::NoFolder;
    }
    if (const Role role = lockSettings(document); role != Role::First) {
        mLock.reset();
        return role;
    }
    const QString socketPath = QDir(mFolder).filePath(QStringLiteral("Varnetta.socket"));
    QLocalServer::removeServer(socketPath);
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(socketPath))
        return Role::First; // still the only copy; later starts just cannot hand over
    connect(mServer, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (mSettingsLock) {
        // By the program's one writer: a link that another user put in the record's place is replaced, never
        // written through.
        const QString record = recordPath(mSettingsFolder);
        const std::string name = QFile::encodeName(record).toStdString();
        const QByteArray server = mServer->fullServerName().toUtf8();
        // A record that is there but does not read may be what is not ours to replace: it stays as it is, and later
        // starts are told that it cannot be read. One that holds these bytes already is not written again.
        std::string held;
        FileReason why;
        const bool read = !LinkRule::replacesLink(name)
            && RegularFile::readWhole(name.c_str(), static_cast<std::size_t>(kMaxRecordBytes), held, &why);
        const int unread = LinkRule::replacesLink(name) || read ? 0 : why.error();
        if (unread != 0 && unread != ENOENT && unread != ENOTDIR && unread != EFBIG) {
            mUnwrittenRecord = record;
            mRecordError = unread;
            mRecordReason = recordObstacle(record);
            return Role::First;
        }
        const FileStatus written = read && held == server.toStdString()
            ? FileStatus()
            : AtomicFile::replaceWhole(name, server.constData(), static_cast<std::size_t>(server.size()));
        if (written) {
            mRecordWritten = true;
        } else {
            mUnwrittenRecord = record;
            mRecordError = written.error().error;
            mRecordReason = recordObstacle(record);
        }
    }
    return Role::First;
}

SingleInstance::Role SingleInstance::lockSettings(const QString& document)
{
    // A folder that takes no lock is left to the start-up, which names the settings folder it cannot use.
    if (mSettingsFolder.isEmpty())
        return Role::First;
    InstanceLock::State state = InstanceLock::State::NoFolder;
    mSettingsLock = tryLock(mSettingsFolder, state);
    if (state == InstanceLock::State::Unusable)
        return Role::LockUnusable;
    if (state != InstanceLock::State::Held)
        return Role::First;
    const QString record = recordPath(mSettingsFolder);
    // The running copy could not write its record either: waiting for it would end in "does not answer".
    if (const InstanceLock::Reason obstacle = recordObstacle(record); obstacle != InstanceLock::Reason::None) {
        mSettingsLock.reset();
        mUnusableLock = record;
        mUnusableReason = obstacle;
        return Role::RecordUnusable;
    }
    return handOver(document, [record] { return readRecord(record); });
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        // Only this user's own starts hand over a label: a process of another user that reached the socket is
        // dropped before anything it sends is read.
        if (uid_t sender = 0; !peerUser(socket->socketDescriptor(), sender) || sender != ::geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
            // Answered before it is acted on, which may wait for a dialog; a sender that gave up is not served.
            const bool wanted = state == HandOverMessage::State::Complete && !senderHasGone(socket);
            if (wanted) {
                socket->write(QByteArray(1, HandOverMessage::kAcknowledgement));
                socket->flush();
            }
            socket->disconnectFromServer();
            if (wanted)
                emit documentReceived(path);
        });
    }
}

SingleInstance::Role SingleInstance::handOver(const QString& document, const std::function<QString()>& socketPath)
{
    const QString path = document.isEmpty() ? QString() : QFileInfo(document).absoluteFilePath();
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        const QString server = socketPath();
        if (!server.isEmpty()) {
            // The path of a label is for this user's own copy alone: another user's socket is not connected to,
            // and another user's process listening is left before anything is sent.
            if (!isOwnSocketFile(server, mOtherUser)) {
                mUnusableLock = server;
                return Role::OtherUsersCopy;
            }
            socket.connectToServer(server);
            if (socket.waitForConnected(kWaitMs)) {
                if (uid_t listener = 0; !peerUser(socket.socketDescriptor(), listener) || listener != ::geteuid()) {
                    socket.abort();
                    mUnusableLock = server;
                    mOtherUser = listener;
                    mOtherUsersListener = true;
                    return Role::OtherUsersCopy;
                }
                // A copy that is stopped or hangs still takes the bytes: only its answer tells that it acts.
                socket.write(path.toUtf8() + '\0');
                socket.flush();
                QElapsedTimer waited;
                waited.start();
                QByteArray answer;
                while (answer.isEmpty() && waited.elapsed() < kAnswerMs
                    && socket.waitForReadyRead(static_cast<int>(kAnswerMs - waited.elapsed())))
                    answer = socket.read(1);
                socket.abort();
                return answer == QByteArray(1, HandOverMessage::kAcknowledgement) ? Role::HandedOver : Role::NoAnswer;
            }
        }
        QThread::msleep(kWaitMs);
    }
    return Role::NoAnswer;
}
