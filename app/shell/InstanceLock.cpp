#include "app/shell/InstanceLock.h"

#include <QByteArray>
#include <QList>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
// Each round loses only to a holder that removed its file as it ended, or to another start taking the new one.
constexpr int kAttempts = 16;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// For a person looking at the file, and for a later start that gets no answer, so it can name the process; no
// start decides anything by it.
QByteArray lockContent()
{
    return QByteArray::number(::getpid()) + "\nvarnetta\n" + QSysInfo::machineHostName().toUtf8() + '\n';
}
} // namespace

InstanceLock::InstanceLock(QString path)
    : mPath(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    if (mFd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (::fstat(mFd, &held) == 0 && ::fstatat(mFolder.fd(), mName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(held, named))
        ::unlinkat(mFolder.fd(), mName.c_str(), 0);
    ::close(mFd);
}

InstanceLock::State InstanceLock::unusable(Reason reason)
{
    mReason = reason;
    return State::Unusable;
}

InstanceLock::State InstanceLock::noFolder(int error)
{
    mError = error;
    return State::NoFolder;
}

void InstanceLock::readHolder(int fd)
{
    constexpr qsizetype kMaxBytes = 512; // a process id and a host name
    QByteArray bytes(kMaxBytes, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    bytes.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    const QList<QByteArray> lines = bytes.split('\n');
    bool number = false;
    const qint64 pid = lines.value(0).toLongLong(&number);
    mHolderPid = number && pid > 0 ? pid : 0;
    mHolderHost = mHolderPid > 0 ? QString::fromUtf8(lines.value(2)).trimmed() : QString();
}

InstanceLock::State InstanceLock::tryLock()
{
    // The folder as the link rule allows it: another user's link on the way is no folder of ours.
    FileResult<FilePlace> place = FileSystem::placeOf(QFile::encodeName(mPath).toStdString());
    if (!place)
        return noFolder(place.errorNumber());
    mFolder = std::move(place->folder);
    mName = place->name;
    const int folder = mFolder.fd();
    const char* name = mName.c_str();
    // Never through a link, and never waiting on a pipe for a writer.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool writable = true;
        int fd = ::openat(folder, name, O_RDWR | O_CREAT | kFlags, 0644);
        if (fd < 0) {
            const int openError = errno;
            const FileResult<Found> there = mFolder.find(mName);
            if (!there || there.value() == Found::Missing)
                return noFolder(openError);
            switch (there.value()) {
            case Found::OwnLink:
            case Found::ForeignLink:
                // No copy locks a link, whoever made it and wherever it leads: the file is made in its place,
                // and nothing through it.
                // Removed as a name, never as a folder: one swapped in meanwhile stays.
                if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT)
                    continue;
                return unusable(Reason::NotAFile);
            case Found::Folder:
                return unusable(Reason::Folder);
            case Found::NotAFile:
                return unusable(Reason::NotAFile);
            case Found::RegularFile:
            case Found::Missing:
                break;
            }
            if (openError != EACCES && openError != EROFS)
                return noFolder(openError);
            // A file this user may read but not write (another user's leftover): its lock still tells.
            writable = false;
            fd = ::openat(folder, name, O_RDONLY | kFlags);
            if (fd < 0) {
                const int readError = errno;
                if (readError != EACCES)
                    return noFolder(readError);
                // Whether a copy of its owner holds it cannot be told; the user may remove it where the folder is
                // the user's to change.
                struct stat above {};
                const bool removable = ::faccessat(AT_FDCWD, mFolder.path().c_str(), W_OK | X_OK, AT_EACCESS) == 0
                    && ::fstat(folder, &above) == 0
                    && ((above.st_mode & S_ISVTX) == 0 || above.st_uid == ::geteuid());
                return unusable(removable ? Reason::Removable : Reason::NoPermission);
            }
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return unusable(Reason::NotAFile);
        }
        // Another user's running copy is no copy of ours: nothing may be handed to it, and no start of ours may
        // run beside it on the same files.
        const bool theirs = opened.st_uid != ::geteuid();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int lockError = errno;
            if (lockError == EWOULDBLOCK && !theirs)
                readHolder(fd);
            ::close(fd);
            if (lockError != EWOULDBLOCK)
                return noFolder(lockError);
            if (theirs) {
                mOwner = opened.st_uid;
                return unusable(Reason::OtherUser);
            }
            return State::Held;
        }
        // Its holder removes the file as it ends, perhaps between our open and our lock: then begin again.
        struct stat named {};
        if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        if (!writable || theirs) {
            // No one holds it: a new file of our own takes its place.
            const bool removed = ::unlinkat(folder, name, 0) == 0;
            const int removeError = errno;
            ::close(fd);
            if (removed)
                continue;
            return removeError == EACCES || removeError == EROFS ? noFolder(removeError)
                                                                  : unusable(Reason::NoPermission);
        }
        const QByteArray content = lockContent();
        const ssize_t written = ::ftruncate(fd, 0) != 0 ? -1 : ::pwrite(fd, content.constData(), content.size(), 0);
        if (written != content.size()) {
            // A full folder: passed over like one that takes no file, before anything is kept in it.
            const int writeError = written < 0 ? errno : ENOSPC;
            ::unlinkat(folder, name, 0);
            ::close(fd);
            return noFolder(writeError);
        }
        mFd = fd;
        mReason = Reason::None;
        mError = 0;
        return State::Taken;
    }
    // Every round lost to another start: that one runs.
    return State::Held;
}
