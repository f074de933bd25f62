// A lock file held for as long as its process runs. What decides is the kernel's lock on the file, which ends
// with the process (a crash, a kill, a power loss, a restart), never what the file holds: a file left empty,
// half written or naming a process id now used by another program keeps no later start out. Copies of older
// builds, which held the same kernel lock through QLockFile, are still seen as running.
#pragma once

#include "core/files/FileSystem.h"

#include <QString>

#include <string>
#include <sys/types.h>

class InstanceLock {
public:
    enum class State {
        Taken,    // this process holds it until the object goes
        Held,     // a running process holds it
        NoFolder, // the folder takes no file: read-only, full, missing, or without locks; error() tells why
        Unusable, // something this user cannot lock is in its place: reason() tells what
    };
    enum class Reason {
        None,
        Folder,       // a folder has its name
        NotAFile,     // a pipe, a device, or a link this user may not remove
        NoPermission, // a file this user may not open, nor put a new one in its place
        Removable,    // a file this user may not open but may remove: the folder is this user's to change
        OtherUser,    // another user's file that a running process holds: owner() tells whose
    };

    explicit InstanceLock(QString path);
    ~InstanceLock(); // removes the file while still holding it, so no later start locks a file on its way out
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State tryLock();
    QString path() const { return mPath; }
    Reason reason() const { return mReason; }
    // The system's reason (errno) for State::NoFolder; 0 when none is known.
    int error() const { return mError; }
    // The file's owner for Reason::OtherUser.
    uid_t owner() const { return mOwner; }
    // For State::Held: the process id and computer the holder wrote in the file; 0 and empty when it holds none
    // (a holder still writing it, or a file of another kind).
    qint64 holderPid() const { return mHolderPid; }
    QString holderHost() const { return mHolderHost; }

private:
    State unusable(Reason reason);
    State noFolder(int error);
    void readHolder(int fd);

    QString mPath;
    // The lock's folder, walked under the link rule and held open: every look, make and remove is relative to it.
    OpenFolder mFolder;
    std::string mName;
    int mFd = -1;
    Reason mReason = Reason::None;
    int mError = 0;
    uid_t mOwner = 0;
    qint64 mHolderPid = 0;
    QString mHolderHost;
};
