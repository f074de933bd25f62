// A copy that quits removes its lock file only while the name is still its own file: one that took its place
// meanwhile (the user removed the lock and a later start made a new one, which it holds) stays.
#include "app/base/AppTestSupport.h"

#include "app/shell/InstanceLock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, AtQuitOnlyItsOwnFileIsRemoved)
{
    const QString folder = apptest::freshFolder("lockquit");
    const QString path = folder + "/Varnetta.lock";
    const QByteArray name = QFile::encodeName(path);
    int laterFd = -1;
    {
        InstanceLock lock(path);
        ASSERT_EQ(lock.tryLock(), InstanceLock::State::Taken);
        // The file under the name is now another's: a later start's, which holds its own lock on it.
        ASSERT_EQ(::unlink(name.constData()), 0);
        laterFd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(laterFd, 0);
        ASSERT_EQ(::flock(laterFd, LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(path)) << "the later start's lock file stays";
    InstanceLock again(path);
    EXPECT_EQ(again.tryLock(), InstanceLock::State::Held) << "and still keeps a third start out";
    ::close(laterFd);
}

} // namespace
