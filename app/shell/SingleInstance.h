// One running copy per user: a lock file and a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR when it is the user's own and shut to everyone else; the user's cache folder when it is not, is
// missing or takes no file), and a second lock beside the
// settings, so that starts with different runtime folders but the same settings meet too; beside that lock the
// first copy records where its socket is. A second start sends its document path (UTF-8, ended by a zero byte,
// which no path holds) to the first, waits a bounded time for its acknowledgement and ends.
#pragma once

#include "app/shell/InstanceLock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <sys/types.h>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        First,        // this process runs the program and listens for later starts
        HandedOver,   // another copy runs and took the document
        NoAnswer,     // another copy holds a lock but did not acknowledge in time: nothing was handed over
        NoFolder,     // no folder takes the lock: failedFolder() names the first one tried
        LockUnusable, // something in a lock's place cannot be locked (a folder, another user's file), so no start
                      // could tell whether a copy runs: unusableLock() names it, unusableReason() says what it is
        RecordUnusable, // another copy holds the lock beside the settings, but what is in its record's place cannot
                        // be read (a folder, a pipe, another user's file): unusableLock() names the record,
                        // unusableReason() says what is there
        SharedFolder,   // the folder for the lock is another user's, or others may write in it: unusableLock() names
                        // it, otherUser() its owner
        OtherUsersCopy, // what answers at the socket is another user's (the socket file or the process listening):
                        // nothing was sent; unusableLock() names the socket, otherUser() the user
    };

    // folder: where the lock and the socket live; empty for the user's runtime folder, or the user's cache
    // folder when the runtime folder takes no file.
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The folder that holds the settings folder; empty: no lock there. Set before start().
    void setSettingsFolder(const QString& folder) { mSettingsFolder = folder; }

    // document may be empty: the running copy is then only brought to the front.
    Role start(const QString& document);
    QString failedFolder() const { return mFailedFolder; }
    // Why failedFolder() takes no lock (errno); 0 when the system gave no reason.
    int failedError() const { return mFailedError; }
    QString unusableLock() const { return mUnusableLock; }
    InstanceLock::Reason unusableReason() const { return mUnusableReason; }
    // Whose lock (InstanceLock::Reason::OtherUser) or socket (Role::OtherUsersCopy) it is.
    uid_t otherUser() const { return mOtherUser; }
    // For Role::OtherUsersCopy: the socket file is this user's, but the process listening on it is not.
    bool otherUsersListener() const { return mOtherUsersListener; }
    // For Role::NoAnswer: the process id and computer the running copy wrote in its lock; 0 and empty when unknown.
    qint64 holderPid() const { return mHolderPid; }
    QString holderHost() const { return mHolderHost; }

    // As the first copy: the record of where it listens, when it could not be written, so later starts with other
    // runtime folders cannot reach it; empty when it was written or none was to be. recordError() is the system's
    // reason (errno), recordReason() what is in its place when that is no file.
    QString unwrittenRecord() const { return mUnwrittenRecord; }
    int recordError() const { return mRecordError; }
    InstanceLock::Reason recordReason() const { return mRecordReason; }

    // The folders tried in turn for the lock, best first.
    static QStringList runtimeFolders();
    // Whether folder is the effective user's and shut to everyone else, as the runtime folder must be, judged from
    // the folder opened without following another user's link.
    static bool isPrivateFolder(const QString& folder);

signals:
    void documentReceived(const QString& path);

private:
    void acceptConnections();
    // socketPath is asked again on every attempt: the first copy may not have recorded it yet.
    // HandedOver, NoAnswer, or OtherUsersCopy before anything was sent.
    Role handOver(const QString& document, const std::function<QString()>& socketPath);

    // The lock beside the settings; Role::First when it was taken or the folder takes no file.
    Role lockSettings(const QString& document);

    // The lock in folder, made if need be: returned when taken; state tells what was found.
    // With ownFolder set, the folder must be the effective user's and writable by no one else.
    std::unique_ptr<InstanceLock> tryLock(const QString& folder, InstanceLock::State& state, bool ownFolder = false);

    QStringList mFolders;
    QString mFolder;
    QString mSettingsFolder;
    QString mFailedFolder;
    int mFailedError = 0;
    QString mUnwrittenRecord;
    bool mRecordWritten = false;
    int mRecordError = 0;
    InstanceLock::Reason mRecordReason = InstanceLock::Reason::None;
    QString mUnusableLock;
    InstanceLock::Reason mUnusableReason = InstanceLock::Reason::None;
    uid_t mOtherUser = 0;
    bool mOtherUsersListener = false;
    qint64 mHolderPid = 0;
    QString mHolderHost;
    std::unique_ptr<InstanceLock> mLock;
    std::unique_ptr<InstanceLock> mSettingsLock;
    QLocalServer* mServer = nullptr;
};
