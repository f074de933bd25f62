// One copy per user: a later start hands its document to the first and ends, in-process and as a real process.
#include "app/base/AppTestSupport.h"

#include "app/shell/HandOverMessage.h"
#include "app/shell/InstanceLock.h"
#include "app/shell/SingleInstance.h"
#include "core/files/LinkRule.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <future>
#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Documents received by a first copy.
struct Received {
    explicit Received(SingleInstance& instance)
    {
        QObject::connect(&instance, &SingleInstance::documentReceived, &context,
            [this](const QString& path) { paths << path; });
    }
    QObject context;
    QStringList paths;
};

// Runs the event loop until something was received; the bound only ends a wait for what never comes.
bool waitFor(Received& received, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (received.paths.isEmpty() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !received.paths.isEmpty();
}

// A later start on a thread of its own, as in a process of its own: it waits for the first copy's answer, which
// the first gives from this thread's event loop.
SingleInstance::Role startLater(const QString& folder, const QString& document, const QString& settings = QString())
{
    auto later = std::async(std::launch::async, [folder, document, settings] {
        SingleInstance instance(folder);
        instance.setSettingsFolder(settings);
        return instance.start(document);
    });
    while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return later.get();
}

// A folder that takes no lock file keeps the system's reason with the state, so the start can say it: too many
// open files, a file that may not grow (as on a full disk).
TEST(InstanceLock, AFolderThatTakesNoLockFileKeepsTheReason)
{
    const QString folder = apptest::freshFolder("lockreasons");
    const struct {
        int resource;
        int error;
        const char* why;
    } cases[] = {
        {RLIMIT_NOFILE, EMFILE, "no descriptor left for the file"},
        {RLIMIT_FSIZE, EFBIG, "the file may not hold a byte"},
    };
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        InstanceLock lock(folder + "/Varnetta.lock");
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(c.resource, &old), 0);
        struct rlimit tight = old;
        tight.rlim_cur = 0;
        if (c.resource == RLIMIT_NOFILE) {
            // The lowest free descriptor is the one the next open takes: the limit stops it.
            const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lowest, 0);
            ::close(lowest);
            tight.rlim_cur = static_cast<rlim_t>(lowest);
        }
        ASSERT_EQ(::setrlimit(c.resource, &tight), 0);
        const InstanceLock::State state = lock.tryLock();
        ::setrlimit(c.resource, &old);
        EXPECT_EQ(state, InstanceLock::State::NoFolder);
        EXPECT_EQ(lock.error(), c.error);
        EXPECT_FALSE(QFileInfo::exists(lock.path())) << "no lock file left";
    }
    ::signal(SIGXFSZ, oldSignal);
}

// Another user's link in the place of a folder of the locks (the folder beside the settings, the cache folder of
// the lock) is never gone through: nothing is made, kept or removed where it leads, and the start still runs.
TEST(SingleInstance, NothingIsMadeOrRemovedThroughAnotherUsersFolderLink)
{
    const struct {
        bool settings; // the link stands for the folder beside the settings, else for the runtime folder's
        const char* why;
    } cases[] = {
        {true, "the folder beside the settings is another user's link"},
        {false, "the lock's folder is another user's link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString folder = apptest::freshFolder("foreignfolder");
        const QString elsewhere = folder + "/elsewhere";
        const QString linked = folder + (c.settings ? "/data/Varnetta" : "/cache/Varnetta");
        const QString run = c.settings ? folder + "/run" : linked;
        ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(folder + "/data") && QDir().mkpath(folder + "/cache")
            && QDir().mkpath(folder + "/other"));
        // What another copy left there, and must stay as it is.
        for (const char* name : {"Varnetta.lock", "Varnetta.instance"}) {
            QFile file(elsewhere + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not this copy's");
        }
        ASSERT_TRUE(QFile::link(elsewhere, linked));
        // The link is another user's: given to one by the superuser, whose own links count as anyone's; for
        // any other user, this user's links count as another's.
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::lchown(QFile::encodeName(linked).constData(), 65534, 65534), 0);
        }
        const std::optional<LinkRule::OwnUidForTests> otherUser(
            root ? std::nullopt : std::make_optional<LinkRule::OwnUidForTests>(::geteuid() + 1));
        {
            SingleInstance first(run);
            first.setSettingsFolder(c.settings ? linked : folder + "/other");
            const SingleInstance::Role role = first.start(QString());
            if (c.settings)
                EXPECT_EQ(role, SingleInstance::Role::First);
            else
                EXPECT_EQ(role, SingleInstance::Role::NoFolder);
        }
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden),
            QStringList({"Varnetta.instance", "Varnetta.lock"}));
        for (const char* name : {"Varnetta.lock", "Varnetta.instance"}) {
            QFile file(elsewhere + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "not this copy's") << name;
        }
        EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "the link stays";
    }
}

TEST(SingleInstance, SecondStartHandsOverItsDocument)
{
    const QString folder = apptest::freshFolder("single");
    SingleInstance first(folder);
    ASSERT_EQ(first.start(QString()), SingleInstance::Role::First);
    Received received(first);

    const struct {
        QString document;
        QString expected;
        const char* why;
    } cases[] = {
        {"/tmp/some label.vq", "/tmp/some label.vq", "an absolute path with a space"},
        {"relative.vq", QDir::current().absoluteFilePath("relative.vq"), "made absolute: the first copy's folder differs"},
        {QString(), QString(), "no document: only brought to the front"},
        {QString::fromUtf8("/tmp/Étiquette\n2.vq"), QString::fromUtf8("/tmp/Étiquette\n2.vq"), "a newline in the name"},
    };
    for (const auto& c : cases) {
        received.paths.clear();
        EXPECT_EQ(startLater(folder, c.document), SingleInstance::Role::HandedOver) << c.why;
        ASSERT_TRUE(waitFor(received)) << c.why;
        EXPECT_EQ(received.paths.first(), c.expected) << c.why;
    }
}

// Copies with other runtime folders but the same settings meet at the lock beside the settings; the first one's
// record of its socket goes with it.
TEST(SingleInstance, StartsWithOtherRuntimeFoldersMeetBesideTheSettings)
{
    const QString root = apptest::freshFolder("settingslock");
    const QString settings = root + "/data/Varnetta";
    {
        SingleInstance first(root + "/run-a");
        first.setSettingsFolder(settings);
        ASSERT_EQ(first.start(QString()), SingleInstance::Role::First);
        Received received(first);
        EXPECT_EQ(startLater(root + "/run-b", "/tmp/a.vq", settings), SingleInstance::Role::HandedOver);
        ASSERT_TRUE(waitFor(received));
        EXPECT_EQ(received.paths.first(), "/tmp/a.vq");
        EXPECT_EQ(startLater(root + "/run-b", "/tmp/b.vq", root + "/data/Other"), SingleInstance::Role::First)
            << "other settings: a copy of its own";
    }
    EXPECT_FALSE(QFileInfo::exists(settings + "/Varnetta.instance"));
    SingleInstance next(root + "/run-b");
    next.setSettingsFolder(settings);
    EXPECT_EQ(next.start(QString()), SingleInstance::Role::First) << "the first copy has ended";
}

// The first copy's files under the one rule for links: where another user put a link in the place of the lock,
// the socket or the socket's record, the file is made in the link's place and what the link names stays as it
// was; the record is written through a link of the user's own. A later start finds the first copy either way.
TEST(SingleInstance, TheFirstCopysFilesReplaceOtherUsersLinksAndFollowTheUsersOwn)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* file;
        bool besideSettings; // else in the runtime folder
        bool theirs;         // the link belongs to another user
        const char* why;
    } cases[] = {
        {"Varnetta.instance", true, false, "the socket's record through the user's own link"},
        {"Varnetta.instance", true, true, "the socket's record where another user's link was"},
        {"Varnetta.socket", false, true, "the socket where another user's link was"},
        {"Varnetta.lock", false, true, "the lock where another user's link was"},
        {"Varnetta.lock", true, true, "the lock beside the settings where another user's link was"},
    };
    int passedOver = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.theirs && !root) {
            ++passedOver; // only the superuser can give a link to another user
            continue;
        }
        const QString folder = apptest::freshFolder("singlelinks");
        const QString run = folder + "/run";
        const QString settings = folder + "/data/Varnetta";
        const QString target = folder + "/elsewhere/file";
        ASSERT_TRUE(QDir().mkpath(run) && QDir().mkpath(settings) && QDir().mkpath(folder + "/elsewhere"));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not the program's");
        }
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QByteArray link = QFile::encodeName((c.besideSettings ? settings : run) + "/" + c.file);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
        if (c.theirs) {
            ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
        }

        SingleInstance first(run);
        first.setSettingsFolder(settings);
        const SingleInstance::Role role = first.start(QString());
        EXPECT_EQ(role, SingleInstance::Role::First);
        if (role != SingleInstance::Role::First)
            continue;
        Received received(first);
        EXPECT_EQ(startLater(folder + "/run-b", "/tmp/a.vq", settings), SingleInstance::Role::HandedOver);
        EXPECT_TRUE(waitFor(received));
        struct stat at {};
        ASSERT_EQ(::lstat(link.constData(), &at), 0);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray held = file.readAll();
        if (c.theirs) {
            EXPECT_FALSE(S_ISLNK(at.st_mode)) << "the link is replaced";
            EXPECT_EQ(held, "not the program's") << "what it named is left alone";
        } else {
            EXPECT_TRUE(S_ISLNK(at.st_mode)) << "the user's link stays";
            EXPECT_TRUE(held.endsWith("/run/Varnetta.socket")) << "and the file it leads to holds the record";
        }
    }
    if (passedOver > 0)
        GTEST_SKIP() << passedOver << " cases with another user's link need the superuser";
}

// The running copy takes a label only from its own user's starts: a process of another user that reached its
// socket (here one whose permissions let everyone in) is dropped unanswered and nothing of it is opened; the user's
// own start is served after it.
TEST(SingleInstance, TheRunningCopyTakesNoLabelFromAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can send as another user";
    constexpr uid_t kNobody = 65534;
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/varnetta-sender-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const QString folder = QFile::decodeName(pattern);
    const struct Removed {
        QString folder;
        ~Removed() { QDir(folder).removeRecursively(); }
    } removed{folder};
    ASSERT_EQ(::chmod(pattern.constData(), 0755), 0);
    SingleInstance first(folder);
    ASSERT_EQ(first.start(QString()), SingleInstance::Role::First);
    Received received(first);
    const QByteArray socketPath = QFile::encodeName(folder + "/Varnetta.socket");
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    const QByteArray message = QByteArray("/tmp/Payroll.vq") + '\0';

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls safe after a fork in a process with threads. Ends with 1 when it was answered.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(10);
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(11);
        if (::write(s, message.constData(), static_cast<size_t>(message.size())) != message.size())
            ::_exit(12);
        char answer = 0;
        ::_exit(::read(s, &answer, 1) == 1 && answer == HandOverMessage::kAcknowledgement ? 1 : 0);
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered; 10 and above: the other user could not send at all";

    EXPECT_EQ(startLater(folder, "/tmp/Own.vq"), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(waitFor(received));
    EXPECT_EQ(received.paths, QStringList({"/tmp/Own.vq"}));
}

TEST(SingleInstance, LockOfAFinishedCopyDoesNotBlock)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString folder = apptest::freshFolder("single");
    QByteArray content;
    {
        SingleInstance gone(folder);
        ASSERT_EQ(gone.start(QString()), SingleInstance::Role::First);
        QFile lock(folder + "/Varnetta.lock");
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        content = lock.readAll();
    }
    // The same lock file, left by a process that has ended without removing it.
    qint64 deadPid = 0;
    ASSERT_TRUE(QProcess::startDetached("true", {}, QString(), &deadPid));
    QElapsedTimer t;
    t.start();
    while (::kill(static_cast<pid_t>(deadPid), 0) == 0 && t.elapsed() < 60000)
        QThread::msleep(10);
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    QFile stale(folder + "/Varnetta.lock");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(content);
    stale.close();
    SingleInstance next(folder);
    EXPECT_EQ(next.start(QString()), SingleInstance::Role::First);
}

TEST(SingleInstance, SecondProgramEndsWithZeroAndTheFirstReceivesItsFile)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString program = QCoreApplication::applicationDirPath() + "/../app/varnetta";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "program not built beside the tests";
    const QString runtime = apptest::freshFolder("runtime");
    SingleInstance first(runtime);
    ASSERT_EQ(first.start(QString()), SingleInstance::Role::First);
    Received received(first);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    const QString document = apptest::homeFolder() + "/Documents/Card.vq";
    second.start(program, {document});
    ASSERT_TRUE(second.waitForStarted(60000));
    QElapsedTimer t;
    t.start();
    while (second.state() != QProcess::NotRunning && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy must end on its own";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitFor(received));
    EXPECT_EQ(received.paths.first(), document);
}

} // namespace
