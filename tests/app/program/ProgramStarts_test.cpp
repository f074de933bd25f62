// Starts of the built program as a user makes them: a second start while the first shows a dialog or prints,
// while it is stopped, from another runtime folder; a later start after the user deleted shipped files or a
// save was killed, or over a lock file no running copy holds; a start whose texts are missing; a start without
// a display; a start with another user's folders in its environment, and one with the user's own anywhere.
#include "app/base/AppTestSupport.h"
#include "app/base/TukBundle.h"
#include "app/print/PrivateCupsServer.h"
#include "TestPaths.h"
#include "support/ProgramHome.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh home whose XDG folders are inside it; the test hook answers alerts and ends the program (hookMode "1"
// once its window is up, "hold" after a later start's request).
QProcessEnvironment homeEnvironment(const QString& home, const char* hookMode = "hold",
    const QString& runtime = QString())
{
    QProcessEnvironment env = programhome::environment(home, hookMode);
    if (!runtime.isEmpty()) {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
    }
    return env;
}

struct Finished {
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
    qint64 ms = 0;
};

// inChild runs in the child before the program (another user's rights, say).
Finished runToEnd(const QProcessEnvironment& env, const QStringList& arguments = {},
    const std::function<void()>& inChild = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (inChild)
        process.setChildProcessModifier(inChild);
    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromUtf8(testpaths::appBinary()), arguments);
    Finished r;
    if (!process.waitForStarted(10000))
        return r;
    r.finished = process.waitForFinished(60000);
    if (!r.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    r.ms = clock.elapsed();
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// A copy of the program in hold mode: its output and alerts in one stream in the order written, and the test
// hook's commands on its standard input.
class RunningCopy {
public:
    ~RunningCopy()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool start(const QProcessEnvironment& env, const QStringList& arguments = {})
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(testpaths::appBinary()), arguments);
        return process.waitForStarted(10000) && waitFor(QStringLiteral("title:"), 0);
    }

    // Reads until the output after position from holds text; false when the program ended first or time ran out.
    bool waitFor(const QString& text, qsizetype from, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (out.indexOf(text, from) < 0) {
            if (clock.elapsed() > ms)
                return false;
            if (process.state() == QProcess::NotRunning) {
                out += QString::fromUtf8(process.readAll());
                return out.indexOf(text, from) >= 0;
            }
            process.waitForReadyRead(100);
            out += QString::fromUtf8(process.readAll());
        }
        return true;
    }

    void command(const QByteArray& line)
    {
        process.write(line + '\n');
        process.waitForBytesWritten(1000);
    }

    // The hook's "state: title=... modal=... active=... ok=... printing=..." line, as it is now.
    QString state()
    {
        const qsizetype from = out.size();
        command("state");
        if (!waitFor(QStringLiteral("state: "), from) || !waitFor(QStringLiteral("\n"), out.indexOf("state: ", from)))
            return QString();
        const qsizetype at = out.indexOf("state: ", from);
        return out.mid(at, out.indexOf('\n', at) - at);
    }

    // Asks the state until it holds text.
    QString stateHolding(const QString& text, int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        QString s = state();
        while (!s.contains(text) && clock.elapsed() < ms && process.state() == QProcess::Running) {
            QThread::msleep(100);
            s = state();
        }
        return s;
    }

    QProcess process;
    QString out;
};

// A shipped sample label copied into the folder; its path.
QString sampleLabel(const QString& folder, const QString& name)
{
    const QString path = folder + "/" + name;
    QFile::remove(path);
    QFile::copy(QString::fromUtf8(testpaths::buildShareDir()) + "/.Documents/Varnetta/Labels/Sample Labels/" + name, path);
    return path;
}


// A folder laid out as the kernel's USB device list with the family's printer of the test queue attached.
QString attachedPrinter(const QString& home)
{
    const QString device = home + "/usb/1-1";
    QDir().mkpath(device);
    for (const auto& [name, value] : {std::pair{"idVendor", "f1e0\n"}, {"idProduct", "0101\n"}, {"serial", "TUK-0001\n"}}) {
        QFile file(device + "/" + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(value);
    }
    return home + "/usb";
}

// A label handed over by a later start waits while a dialog is open or a print runs on the current label, and
// opens once that has ended; the running copy's main window never comes up over the dialog.
TEST(ProgramStarts, ALabelHandedOverWhileADialogOrAPrintIsOpenWaitsForItsEnd)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        const char* why;
        const char* slot;
        const char* window;
        bool print;
    } cases[] = {
        {"a property dialog", "requestPropertyLabel", "LabelPropertyDLG", false},
        {"the New Label dialog", "requestNewLabel", "NewLabelDLG", false},
        {"a print waiting on a stopped print server", "requestPrint", "PrintDLG", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("handoverheld");
        QDir().mkpath(home);
        const QString current = sampleLabel(home, "Shipping.vq");
        const QString handed = sampleLabel(home, "Address.vq");
        QProcessEnvironment env = homeEnvironment(home);
        std::unique_ptr<cupstest::PrivateServer> cups;
        if (c.print) {
            if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
                GTEST_SKIP() << "no CUPS here: run the tests through scripts/test.sh";
            cups = std::make_unique<cupstest::PrivateServer>();
            ASSERT_TRUE(cups->running()) << "the test's own CUPS server did not start";
            env.insert("CUPS_SERVER", QString::fromLocal8Bit(cups->socket()));
            env.insert("VARNETTA_TEST_USB_DEVICES", attachedPrinter(home));
        }
        RunningCopy first;
        ASSERT_TRUE(first.start(env, {current})) << first.out.toStdString();
        QString state = first.stateHolding(QStringLiteral("title=Shipping - Varnetta "));
        ASSERT_TRUE(state.contains("title=Shipping - Varnetta ")) << state.toStdString() << first.out.toStdString();

        first.command(QByteArray("invoke ") + c.slot);
        const QString open = QStringLiteral("modal=%1 ").arg(QString::fromLatin1(c.window));
        state = first.stateHolding(c.print ? open + "active=PrintDLG ok=1" : open);
        ASSERT_TRUE(state.contains(open)) << state.toStdString() << first.out.toStdString();
        if (c.print) {
            // The list came while the server ran; the job meets it stopped and waits for its time limit.
            ASSERT_EQ(::kill(cups->pid(), SIGSTOP), 0);
            first.command("click okButton");
            state = first.stateHolding(QStringLiteral("printing=1"), 5000);
            ASSERT_TRUE(state.contains("printing=1")) << state.toStdString() << first.out.toStdString();
        }

        const Finished second = runToEnd(homeEnvironment(home), {handed});
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.status, 0) << "the running copy took the label" << second.err.toStdString();
        EXPECT_FALSE(second.out.contains("title:")) << "no second window";

        state = first.state();
        EXPECT_TRUE(state.contains("title=Shipping - Varnetta ")) << "the current label stays " << state.toStdString();
        EXPECT_FALSE(state.contains("active=TUKMainWindow")) << "the main window over the dialog " << state.toStdString();
        if (!c.print) {
            EXPECT_TRUE(state.contains(open)) << state.toStdString();
            first.command("reject");
        }

        const qsizetype ended = first.out.size();
        ASSERT_TRUE(first.waitFor(QStringLiteral("received: ") + handed, ended)) << first.out.toStdString();
        ASSERT_TRUE(first.process.waitForFinished(30000));
        first.out += QString::fromUtf8(first.process.readAll());
        const qsizetype received = first.out.indexOf(QStringLiteral("received: ") + handed);
        EXPECT_GT(first.out.indexOf("title: Address - Varnetta", received), received) << first.out.toStdString();
        if (c.print) {
            // The print's failure is told over the label it printed, before the other label opens.
            const qsizetype failed = first.out.indexOf("alert: ", ended);
            EXPECT_GE(failed, 0) << first.out.toStdString();
            EXPECT_LT(failed, received) << first.out.toStdString();
        }
        EXPECT_EQ(first.process.exitCode(), 0) << first.out.toStdString();
    }
}

// A running copy that is stopped takes a later start's bytes but never answers: the later start says so within
// its time limit and ends with 1, and the copy, once it goes on, does not open what was given up.
TEST(ProgramStarts, ALaterStartToAStoppedCopySaysItDoesNotAnswerAndEndsWithOne)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("stoppedcopy");
    QDir().mkpath(home);
    const QString label = sampleLabel(home, "Address.vq");
    RunningCopy first;
    ASSERT_TRUE(first.start(homeEnvironment(home))) << first.out.toStdString();
    const pid_t pid = static_cast<pid_t>(first.process.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    const Finished second = runToEnd(homeEnvironment(home), {label});
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(second.finished) << "the later start waited for ever";
    EXPECT_EQ(second.status, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCENOANSWER")) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("Its process ID is %1.").arg(pid))) << "so the user can find it "
                                                                                       << second.err.toStdString();
    EXPECT_FALSE(second.out.contains("title:")) << "no second window writing the same settings";
    EXPECT_LT(second.ms, 20000);

    // The copy goes on and serves the next start; the label given up on is not opened behind the user's back.
    const Finished third = runToEnd(homeEnvironment(home));
    EXPECT_EQ(third.status, 0) << third.err.toStdString();
    ASSERT_TRUE(first.process.waitForFinished(30000));
    first.out += QString::fromUtf8(first.process.readAll());
    EXPECT_TRUE(first.out.contains("received: \n")) << first.out.toStdString();
    EXPECT_FALSE(first.out.contains("received: " + label)) << first.out.toStdString();
}

// Two starts with the same settings but different runtime folders (another login, sudo -E, a sandbox) meet at
// the lock beside the settings: the later one hands its label over and no second window writes the settings.
TEST(ProgramStarts, StartsWithTheSameSettingsButOtherRuntimeFoldersMeet)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("otherruntime");
    QDir().mkpath(home);
    const QString label = sampleLabel(home, "Address.vq");
    RunningCopy first;
    ASSERT_TRUE(first.start(homeEnvironment(home, "hold", home + "/run-a"))) << first.out.toStdString();

    const Finished second = runToEnd(homeEnvironment(home, "1", home + "/run-b"), {label});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_FALSE(second.out.contains("title:")) << "a second copy ran: " << second.out.toStdString();
    ASSERT_TRUE(first.waitFor("received: " + label, 0, 30000)) << first.out.toStdString();
    ASSERT_TRUE(first.process.waitForFinished(30000));
    EXPECT_TRUE(first.out.contains("title: Address - Varnetta")) << first.out.toStdString();
}

// The start-up repair puts back what is missing (a built-in database, a folder that is gone) and never refills
// what the user emptied: the last template deleted, clip art, frames or samples cleared out.
TEST(ProgramStarts, TheStartUpRepairPutsBackWhatIsMissingAndNotWhatTheUserDeleted)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("repair");
    const Finished firstStart = runToEnd(homeEnvironment(home, "1"));
    ASSERT_EQ(firstStart.status, 0) << firstStart.err.toStdString();
    const QString settings = home + "/data/Varnetta/.Varnetta";
    const QString samples = home + "/Documents/Varnetta/Labels/Sample Labels";
    const auto empty = [](const QString& folder) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(folder + "/" + name);
    };
    const struct {
        QString folder;
        bool removed; // the folder itself is gone, not only its files
        bool back;
        const char* why;
    } cases[] = {
        {settings + "/Template", false, false, "every template deleted, the last one too"},
        {settings + "/Clipart", false, false, "clip art emptied"},
        {samples, false, false, "samples emptied"},
        {settings + "/Decoration", true, true, "a frame folder that is gone"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(QDir(c.folder).isEmpty(QDir::Files)) << c.why;
        if (c.removed)
            QDir(c.folder).removeRecursively();
        else
            empty(c.folder);
    }
    ASSERT_TRUE(QFile::remove(settings + "/Database/HUXDefaultAddress.vqdb"));

    const Finished next = runToEnd(homeEnvironment(home, "1"));
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(!QDir(c.folder).isEmpty(QDir::Files), c.back) << c.why;
    EXPECT_TRUE(QFileInfo(settings + "/Database/HUXDefaultAddress.vqdb").isFile()) << "a built-in database";
}

// Temporary files of saves killed beside a label or database in the folders the program made, and in the
// settings folder at any depth, are removed at the next start; a save that is still writing (its lock held) and
// the user's own files that only look like leftovers stay.
TEST(ProgramStarts, SaveLeftoversInTheLabelFolderAreRemovedAtStart)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("labelleftovers");
    ASSERT_EQ(runToEnd(homeEnvironment(home, "1")).status, 0);
    const QString labels = home + "/Documents/Varnetta";
    const QString settings = home + "/data/Varnetta/.Varnetta";
    const struct {
        QString path;
        bool held;
        bool stays;
        const char* why;
    } cases[] = {
        {labels + "/Database/.Customers.vqdb.varnetta-save-ab12cd34ef56.tmp", false, false, "beside a database"},
        {labels + "/Labels/My Labels/ID Tags/.Badge.vq.varnetta-save-x9y8z7w6v5u4.tmp", false, false,
            "three folders down"},
        {labels + "/.Top.vq.varnetta-save-qq11ww22ee33.tmp", false, false, "in the label folder itself"},
        {settings + "/Recent/.RecentLabel.varnetta-save-0123456789ab.tmp", false, false, "in the settings"},
        {labels + "/Labels/My Labels/.Open.vq.varnetta-save-hh33jj44kk55.tmp", true, true,
            "a save that is still writing"},
        {labels + "/Labels/.notes.tmp", false, true, "a hidden file of the user's"},
        {labels + "/.report.20241231.tmp", false, true, "a user's report: a dot, a name, eight digits, .tmp"},
        {labels + "/Database/.Customers.vqdb.AbCd1234.tmp", false, true, "eight letters and digits are a user's"},
        {labels + "/.Top.vq.varnetta-save-QQ11WW22EE33.tmp", false, true, "capitals the writer never makes"},
        {labels + "/.Top.vq.varnetta-save-qq11ww22ee3.tmp", false, true, "one character short"},
        {labels + "/.Top.vq.varnetta-save-qq11ww22ee33.tmp.bak", false, true, "a copy the user made of one"},
        {labels + "/Top.vq.varnetta-save-qq11ww22ee34.tmp", false, true, "not hidden: the writer's begin with a dot"},
        {labels + "/..varnetta-save-qq11ww22ee35.tmp", false, true, "no name before the marker"},
    };
    std::vector<int> held;
    for (const auto& c : cases) {
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.why;
        file.write(QByteArray(4096, 'x'));
        file.close();
        if (c.held) {
            const int fd = ::open(QFile::encodeName(c.path).constData(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        }
    }
    const Finished next = runToEnd(homeEnvironment(home, "1"));
    for (const int fd : held)
        ::close(fd);
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), c.stays) << c.why;
}

// A lock file as the program writes it: process id, program name, host, machine and boot.
QByteArray lockRecord(qint64 pid, const QByteArray& bootId = QSysInfo::bootUniqueId())
{
    return QByteArray::number(pid) + "\nvarnetta\n" + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + bootId + '\n';
}

// Gives a folder and all in it to another user.
void giveTo(const QString& folder, uid_t user, gid_t group)
{
    namespace fs = std::filesystem;
    const std::string top = QFile::encodeName(folder).toStdString();
    ASSERT_EQ(::lchown(top.c_str(), user, group), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top))
        ASSERT_EQ(::lchown(entry.path().c_str(), user, group), 0) << entry.path();
}

// The superuser opens any file: to meet a file it may not open or write, the program runs as nobody, in a home
// of nobody's.
constexpr uid_t kNobody = 65534;

QString nobodysHome()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/varnetta-nobody-XXXXXX");
    return ::mkdtemp(pattern.data()) != nullptr ? QFile::decodeName(pattern) : QString();
}

// Removes a folder made outside the test's own home at the end of a scope.
struct RemovedAtEnd {
    QString folder;
    ~RemovedAtEnd()
    {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
};

void becomeNobody()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(127);
}

// Nobody starts the program only where it may reach it: a build in a folder closed to others (root's home, a
// folder made by mktemp) keeps it out. Gives the first such folder, or the program itself, or nothing.
QString closedToNobody()
{
    const QString program = QFileInfo(QString::fromUtf8(testpaths::appBinary())).canonicalFilePath();
    struct stat info {};
    if (program.isEmpty() || ::stat(QFile::encodeName(program).constData(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
        return program.isEmpty() ? QString::fromUtf8(testpaths::appBinary()) : program;
    for (QString folder = QFileInfo(program).path();; folder = QFileInfo(folder).path()) {
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return folder;
        if (folder == QLatin1String("/"))
            return QString();
    }
}

// For the superuser's cases that start the program as nobody.
#define VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM()                                                    \
    do {                                                                                                         \
        const QString closed = ::geteuid() == 0 ? closedToNobody() : QString();                                  \
        if (!closed.isEmpty())                                                                                   \
            GTEST_SKIP() << "nobody may not reach the program through " << closed.toStdString()                \
                         << ": build in a folder others may enter to run the cases as another user";            \
    } while (false)

// A lock file that no running copy holds keeps no start out, whatever it holds and in either folder: one a power
// loss left empty or half written, one of a copy that has ended, one whose process id now names another program
// or a copy of Varnetta for other settings, one from before a restart.
TEST(ProgramStarts, ALeftoverLockNoRunningCopyHoldsIsTakenOver)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("leftoverlock");
    QProcess otherProgram;
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(otherProgram.waitForStarted(10000));
    RunningCopy otherSettings;
    ASSERT_TRUE(otherSettings.start(homeEnvironment(root + "/elsewhere"))) << otherSettings.out.toStdString();
    const qint64 copyPid = otherSettings.process.processId();
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));

    const struct {
        QByteArray content;
        const char* why;
    } leftovers[] = {
        {"", "empty: the power went before the process id was written"},
        {"xyz", "neither a process id nor anything else"},
        {lockRecord(endedPid), "of a copy that has ended"},
        {lockRecord(otherProgram.processId()), "its process id now names another program"},
        {lockRecord(copyPid), "its process id now names a copy of Varnetta for other settings"},
        {lockRecord(copyPid, "00000000-0000-0000-0000-000000000000"), "written before a restart"},
    };
    int n = 0;
    for (const char* folder : {"/data/Varnetta", "/run"})
        for (const auto& c : leftovers) {
            SCOPED_TRACE(std::string(folder) + ": " + c.why);
            const QString home = root + QStringLiteral("/home-%1").arg(++n);
            const QProcessEnvironment env = homeEnvironment(home, "1");
            QDir().mkpath(home + folder);
            QFile lock(home + folder + "/Varnetta.lock");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(c.content);
            lock.close();
            const Finished run = runToEnd(env);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
        }
    otherProgram.kill();
    otherProgram.waitForFinished(5000);

    // Left by a copy run as another user (sudo -E): this user may read it, but neither write nor lock it for good.
    SCOPED_TRACE("a leftover of another user's that this one may only read");
    const bool asNobody = ::geteuid() == 0;
    const QString home = asNobody ? nobodysHome() : root + "/home-readonly";
    ASSERT_FALSE(home.isEmpty());
    const RemovedAtEnd removed{asNobody ? home : QString()};
    const QProcessEnvironment env = homeEnvironment(home, "1");
    const QString lockPath = home + "/data/Varnetta/Varnetta.lock";
    QDir().mkpath(home + "/data/Varnetta");
    if (asNobody)
        giveTo(home, kNobody, kNobody);
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(lockRecord(endedPid));
    lock.close();
    ASSERT_TRUE(lock.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Finished run = runToEnd(env, {}, asNobody ? std::function<void()>(becomeNobody) : std::function<void()>());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
}

// A lock that cannot be taken (a folder or a pipe in its place, a file this user may not open) is named with what
// is there and only what this user can do, and the start ends with 1 rather than waiting on a copy that does not
// run. Another user's file in a folder of the user's own the user may remove. (A runtime folder of another user's
// holds no lock at all: see ARuntimeFolderOpenToOthersIsNotUsedForTheLock.)
TEST(ProgramStarts, ALockThatCannotBeTakenIsNamedWithWhatToDo)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    enum class InItsPlace { Folder, Pipe, UnreadableFile };
    const struct {
        const char* folder;
        InItsPlace there;
        const char* reason;
        const char* todo;
        const char* why;
    } cases[] = {
        {"/data/Varnetta", InItsPlace::Folder, "There is a folder of that name", "Remove that folder", "a folder beside the settings"},
        {"/run", InItsPlace::Folder, "There is a folder of that name", "Remove that folder", "a folder in the runtime folder"},
        {"/run", InItsPlace::Pipe, "There is a link, a pipe or a device", "Remove it", "a named pipe"},
        {"/data/Varnetta", InItsPlace::UnreadableFile, "You may not open it", "the folder is yours, so you may",
            "a file this user may not open, in the user's own folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const bool unreadable = c.there == InItsPlace::UnreadableFile;
        const bool asNobody = unreadable && ::geteuid() == 0;
        const QString home = asNobody ? nobodysHome() : apptest::freshFolder("lockblocked");
        ASSERT_FALSE(home.isEmpty());
        const RemovedAtEnd removed{asNobody ? home : QString()};
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const QString lockPath = home + c.folder + "/Varnetta.lock";
        QDir().mkpath(home + c.folder);
        if (asNobody)
            giveTo(home, kNobody, kNobody);
        if (c.there == InItsPlace::Folder) {
            ASSERT_TRUE(QDir().mkpath(lockPath));
        } else if (c.there == InItsPlace::Pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
        } else {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(lockRecord(1));
            lock.close();
            ASSERT_TRUE(lock.setPermissions(asNobody ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     : QFileDevice::Permissions()));
        }
        const Finished run = runToEnd(env, {}, asNobody ? std::function<void()>(becomeNobody) : std::function<void()>());
        if (!asNobody && unreadable)
            QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCELOCK")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\n" + lockPath + "\n")) << "the file on a line of its own " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.todo))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("then start Varnetta again")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_INSTANCENOANSWER")) << "no copy runs to answer";
        EXPECT_FALSE(run.out.contains("title:"));
    }
}

// A start whose lock file cannot be written says why with the folder: here every file is held to no bytes, as a
// full disk holds it (the file-size limit gives EFBIG, said as a full disk).
TEST(ProgramStarts, AFolderThatTakesNoLockFileIsToldWithTheReason)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("lockfull");
    const Finished run = runToEnd(homeEnvironment(home, "1"), {}, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit none {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCEFOLDER")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(home + "/run")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\nThe disk is full.")) << "the reason on a line of its own " << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + "/run/Varnetta.lock")) << "no empty lock left";
}

// A copy of the program as another user would run it in this user's runtime folder: it holds the lock and listens
// on the socket, answering a complete message with the acknowledgement, and keeps all it receives for the test.
// Run by the superuser, it gives the lock file, the socket file or its listening process to nobody, as asked.
class StrangersCopy {
public:
    struct Theirs {
        bool lock = false;
        bool socketFile = false;
        bool listener = false;
    };

    ~StrangersCopy() { stop(); }

    bool start(const QString& folder, Theirs theirs)
    {
        const QByteArray lock = QFile::encodeName(folder + "/Varnetta.lock");
        const QByteArray socketPath = QFile::encodeName(folder + "/Varnetta.socket");
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (static_cast<size_t>(socketPath.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        int ready[2];
        int out[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        mPid = ::fork();
        if (mPid == 0) {
            // Only calls safe after a fork in a process with threads.
            const int held = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (held < 0 || ::flock(held, LOCK_EX) != 0 || (theirs.lock && ::fchown(held, kNobody, kNobody) != 0))
                ::_exit(2);
            const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::unlink(socketPath.constData());
            if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(2);
            if (theirs.socketFile && ::lchown(socketPath.constData(), kNobody, kNobody) != 0)
                ::_exit(2);
            // The kernel records the listener's user when it starts to listen.
            if (theirs.listener && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(2);
            if (::listen(listening, 8) != 0 || ::write(ready[1], "r", 1) != 1)
                ::_exit(2);
            for (;;) {
                const int connection = ::accept(listening, nullptr, nullptr);
                if (connection < 0)
                    ::_exit(3);
                char bytes[4096];
                ssize_t n = 0;
                while ((n = ::read(connection, bytes, sizeof bytes)) > 0) {
                    if (::write(out[1], bytes, static_cast<size_t>(n)) != n)
                        ::_exit(3);
                    if (std::memchr(bytes, '\0', static_cast<size_t>(n)) != nullptr && ::write(connection, "\x06", 1) != 1)
                        ::_exit(3);
                }
                ::close(connection);
            }
        }
        ::close(ready[1]);
        ::close(out[1]);
        mOut = out[0];
        char answer = 0;
        const bool listening = mPid > 0 && ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
        return listening;
    }

    // Ends the copy; all it received.
    QByteArray stop()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
        QByteArray received;
        char bytes[4096];
        ssize_t n = 0;
        while (mOut >= 0 && (n = ::read(mOut, bytes, sizeof bytes)) > 0)
            received.append(bytes, n);
        if (mOut >= 0)
            ::close(mOut);
        mOut = -1;
        return received;
    }

private:
    pid_t mPid = -1;
    int mOut = -1;
};

// Another user's copy holding the lock or listening in this user's place gets nothing: not the label's path, not
// a start without one. The start names the file and its user and ends with 1; neither a lock file nor a
// socket file of another user is used, and the process listening is asked who it is before anything is sent.
TEST(ProgramStarts, AStartHandsNothingToAnotherUsersCopy)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give the lock, the socket or a listening process to another user";
    const struct {
        StrangersCopy::Theirs theirs;
        const char* file;
        const char* message;
        const char* reason;
        const char* why;
    } cases[] = {
        {{true, false, false}, "Varnetta.lock", "MESS_ERR_INSTANCELOCK", "It belongs to nobody (user ID 65534)",
            "the lock file is another user's"},
        {{false, true, false}, "Varnetta.socket", "MESS_ERR_INSTANCEOTHERUSER", "It belongs to nobody (user ID 65534)",
            "the socket file is another user's"},
        {{false, false, true}, "Varnetta.socket", "MESS_ERR_INSTANCEOTHERUSER",
            "The program listening there runs as nobody (user ID 65534)", "the process listening is another user's"},
        {{true, true, true}, "Varnetta.lock", "MESS_ERR_INSTANCELOCK", "It belongs to nobody (user ID 65534)",
            "all three are another user's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("strangerscopy");
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const QString label = sampleLabel(home, "Address.vq");
        StrangersCopy stranger;
        ASSERT_TRUE(stranger.start(home + "/run", c.theirs));
        const Finished run = runToEnd(env, {label});
        const QByteArray received = stranger.stop();
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(received.isEmpty()) << received.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("alert: MESS_CHECK/") + c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\n" + home + "/run/" + c.file + "\n")) << "the file on a line of its own "
                                                                            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << "and its user " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
    }
}

// A runtime folder others may enter or write (one like /tmp), or another user's, holds neither the lock nor the
// socket: both go to the user's cache folder, where a later start finds them. What another user left in such a
// folder (a lock this user may not even open) keeps no start out.
TEST(ProgramStarts, ARuntimeFolderOpenToOthersIsNotUsedForTheLock)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        mode_t mode;
        bool anotherUsers; // the folder is root's, with root's lock in it, and the program runs as nobody
        const char* why;
    } cases[] = {
        {01777, false, "everyone's, sticky, as /tmp"},
        {0777, false, "everyone's"},
        {0711, false, "others may go through it"},
        {0755, true, "another user's folder, with that user's lock this user may not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.anotherUsers && ::geteuid() != 0) {
            std::cout << "[ SKIPPED ] " << c.why << ": a folder of another user is made only as root\n";
            continue;
        }
        const QString home = c.anotherUsers ? nobodysHome() : apptest::freshFolder("openruntime");
        ASSERT_FALSE(home.isEmpty());
        const RemovedAtEnd removed{c.anotherUsers ? home : QString()};
        const QProcessEnvironment env = homeEnvironment(home);
        const QByteArray run = QFile::encodeName(home + "/run");
        if (c.anotherUsers) {
            giveTo(home, kNobody, kNobody);
            ASSERT_EQ(::chown(run.constData(), 0, 0), 0);
            QFile lock(home + "/run/Varnetta.lock");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(lockRecord(1));
            lock.close();
            ASSERT_TRUE(lock.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        ASSERT_EQ(::chmod(run.constData(), c.mode), 0);
        const std::function<void()> asWho = c.anotherUsers ? std::function<void()>(becomeNobody) : std::function<void()>();
        RunningCopy first;
        if (asWho)
            first.process.setChildProcessModifier(asWho);
        ASSERT_TRUE(first.start(env)) << first.out.toStdString();
        EXPECT_TRUE(QFileInfo::exists(home + "/cache/Varnetta/Varnetta.lock")) << "the lock in the cache folder";
        EXPECT_TRUE(QFileInfo::exists(home + "/cache/Varnetta/Varnetta.socket"));
        EXPECT_EQ(QFileInfo::exists(home + "/run/Varnetta.lock"), c.anotherUsers) << "only the other user's";
        EXPECT_FALSE(QFileInfo::exists(home + "/run/Varnetta.socket"));
        const QString label = sampleLabel(home, "Address.vq");
        const Finished second = runToEnd(env, {label}, asWho);
        EXPECT_EQ(second.status, 0) << second.err.toStdString();
        ASSERT_TRUE(first.process.waitForFinished(30000));
        first.out += QString::fromUtf8(first.process.readAll());
        EXPECT_TRUE(first.out.contains("received: " + label)) << first.out.toStdString();
    }
}

// Where the runtime folder is not used, the lock goes to the cache folder only when that folder is the user's and
// no one else may write in it; otherwise the start names it and ends with 1, leaving nothing there.
TEST(ProgramStarts, ACacheFolderOthersMayWriteInHoldsNoLock)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        mode_t mode;
        bool nobodys;
        const char* reason;
        const char* why;
    } cases[] = {
        {0777, false, "Others may write in it.", "everyone may write in it"},
        {0775, false, "Others may write in it.", "the group may write in it"},
        {0700, true, "It belongs to nobody (user ID 65534), not to you.", "it is another user's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.nobodys && ::geteuid() != 0) {
            std::cout << "[ SKIPPED ] " << c.why << ": only the superuser gives a folder to another user\n";
            continue;
        }
        const QString home = apptest::freshFolder("sharedcache");
        QProcessEnvironment env = homeEnvironment(home, "1");
        env.remove("XDG_RUNTIME_DIR");
        const QString folder = home + "/cache/Varnetta";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray name = QFile::encodeName(folder);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (c.nobodys) {
            ASSERT_EQ(::chown(name.constData(), kNobody, kNobody), 0);
        }
        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCESHAREDFOLDER")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\n" + folder + "\n")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        EXPECT_FALSE(run.out.contains("title:"));
    }
}

// The user's own leftovers in the lock's place keep no start out, in either folder: a link that leads nowhere or
// to a file of the user's is no lock; the lock file takes its place, and what the link named stays as it was.
TEST(ProgramStarts, TheUsersOwnLinkInTheLocksPlaceIsTakenOver)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        const char* folder;
        bool toAFile;
        const char* why;
    } cases[] = {
        {"/run", false, "a link to a file not there, in the runtime folder"},
        {"/data/Varnetta", false, "a link to a file not there, beside the settings"},
        {"/run", true, "a link to a file of the user's, in the runtime folder"},
        {"/data/Varnetta", true, "a link to a file of the user's, beside the settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("ownlocklink");
        const QProcessEnvironment env = homeEnvironment(home, "1");
        QDir().mkpath(home + c.folder);
        const QString target = home + "/notes.txt";
        if (c.toAFile) {
            QFile notes(target);
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
            notes.write("the user's own notes\n");
        }
        const QString lockPath = home + c.folder + "/Varnetta.lock";
        ASSERT_TRUE(QFile::link(target, lockPath));
        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("alert: ")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo(lockPath).isSymLink()) << "the link is gone";
        if (c.toAFile) {
            QFile notes(target);
            ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
            EXPECT_EQ(notes.readAll(), QByteArray("the user's own notes\n")) << "nothing written through the link";
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing made through the link";
        }
    }
}

// Where the first copy cannot record how to reach it (a folder in the record's place), it says so at its start
// and runs; a later start from another runtime folder says it cannot reach the running copy, not that the copy
// does not answer, and ends with 1 without waiting.
TEST(ProgramStarts, ARecordThatCannotBeWrittenIsToldByBothStarts)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("recordblocked");
    const QString record = home + "/data/Varnetta/Varnetta.instance";
    ASSERT_TRUE(QDir().mkpath(record));
    RunningCopy first;
    ASSERT_TRUE(first.start(homeEnvironment(home, "hold", home + "/run-a"))) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("alert: MESS_CHECK/MESS_ERR_INSTANCENORECORD")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("\n" + record + "\n")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("There is a folder of that name")) << first.out.toStdString();

    const Finished second = runToEnd(homeEnvironment(home, "1", home + "/run-b"));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.status, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCERECORD")) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("\n" + record + "\n")) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains("MESS_ERR_INSTANCENOANSWER")) << second.err.toStdString();
    EXPECT_FALSE(second.out.contains("title:")) << "no second window writing the same settings";

    // The first copy runs and answers a start from its own runtime folder.
    const Finished third = runToEnd(homeEnvironment(home, "1", home + "/run-a"));
    EXPECT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_TRUE(QFileInfo(record).isDir()) << "the user's folder stays";
}

// A tmpfs of a given size mounted on a folder for the length of a scope (root only).
struct SmallDisk {
    explicit SmallDisk(const QString& at, const char* size)
        : folder(at)
    {
        QDir().mkpath(folder);
        mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1").arg(size), "tmpfs", folder}) == 0;
    }
    bool grow(const char* size)
    {
        return QProcess::execute("mount", {"-o", QString("remount,size=%1").arg(size), folder}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute("umount", {folder});
    }
    QString folder;
    bool mounted = false;
};

// Files below a folder, at any depth.
int filesBelow(const QString& folder)
{
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// A first start in a home on a nearly full disk brings up its window with what it could copy and says at once,
// before the window, which folder lacks what and why; a later start with room copies what is missing.
TEST(ProgramStarts, AFirstStartOnAFullDiskSaysSoAndALaterStartCompletesTheCopy)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root; the same start-up is covered without it by "
                        "FirstStartOnAFullDisk in the core binding tests";
    const QString root = apptest::freshFolder("fulldisk");
    SmallDisk disk(root + "/home", "120k");
    ASSERT_TRUE(disk.mounted) << "mount of a tmpfs failed";
    const QString home = disk.folder;
    // The runtime folder is the session's, elsewhere, as /run/user is.
    const QProcessEnvironment env = homeEnvironment(home, "1", root + "/run");
    const Finished full = runToEnd(env);
    ASSERT_TRUE(full.finished);
    EXPECT_EQ(full.status, 0) << full.err.toStdString();
    const qsizetype told = full.err.indexOf("alert: MESS_CHECK/MESS_ERR_STARTCOPY");
    ASSERT_GE(told, 0) << full.err.toStdString();
    EXPECT_TRUE(full.err.indexOf("The disk is full.", told) > told) << full.err.toStdString();
    EXPECT_TRUE(full.err.indexOf("\n" + home + "/", told) > told) << "the folder, on a line of its own " << full.err.toStdString();

    const QString installed = QString::fromUtf8(testpaths::buildShareDir());
    const QString settings = home + "/data/Varnetta/.Varnetta";
    const int labelTypes = filesBelow(installed + "/.Varnetta/PaperType");
    const int samples = filesBelow(installed + "/.Documents/Varnetta/Labels/Sample Labels");
    ASSERT_GT(labelTypes, 0);
    ASSERT_GT(samples, 0);
    ASSERT_LT(filesBelow(settings) + filesBelow(home + "/Documents/Varnetta"),
        filesBelow(installed + "/.Varnetta") + filesBelow(installed + "/.Documents/Varnetta"))
        << "the disk took everything: it is not full enough to test";

    ASSERT_TRUE(disk.grow("64m"));
    const Finished later = runToEnd(env);
    ASSERT_TRUE(later.finished);
    EXPECT_EQ(later.status, 0) << later.err.toStdString();
    EXPECT_FALSE(later.err.contains("alert: ")) << later.err.toStdString();
    EXPECT_EQ(filesBelow(settings + "/PaperType"), labelTypes);
    EXPECT_TRUE(QFileInfo(settings + "/Recent").isDir());
    EXPECT_GT(filesBelow(settings + "/Template"), 0);
    EXPECT_EQ(filesBelow(home + "/Documents/Varnetta/Labels/Sample Labels"), samples);
}

// Qt guards every write of its settings file with a lock file beside it and waits for ever on one it can neither
// read nor remove: the window settings are written through a copy of their own, so such a file holds nothing up.
TEST(ProgramStarts, ALockBesideTheWindowSettingsThatCannotBeTakenHoldsNothingUp)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        bool folderInItsPlace;
        const char* why;
    } cases[] = {
        {true, "a folder"},
        {false, "another user's file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const bool asNobody = !c.folderInItsPlace && ::geteuid() == 0;
        const QString home = asNobody ? nobodysHome() : apptest::freshFolder("settingslock");
        ASSERT_FALSE(home.isEmpty());
        const RemovedAtEnd removed{asNobody ? home : QString()};
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const QString lockPath = home + "/config/Varnetta/Varnetta.ini.lock";
        QDir().mkpath(home + "/config/Varnetta");
        if (asNobody)
            giveTo(home, kNobody, kNobody);
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QDir().mkpath(lockPath));
        } else {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.close();
            ASSERT_TRUE(lock.setPermissions(asNobody ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     : QFileDevice::Permissions()));
        }
        const Finished run = runToEnd(env, {}, asNobody ? std::function<void()>(becomeNobody) : std::function<void()>());
        if (!asNobody && !c.folderInItsPlace)
            QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(run.finished) << "the run waited for ever on the lock";
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
        // The window settings are written through a copy of their own, so Qt's lock beside the file is never
        // taken: nothing to tell, and the settings still reach their file.
        EXPECT_FALSE(run.err.contains("alert: MESS_CHECK/MESS_ERR_SETTINGSLOCK")) << run.err.toStdString();
        EXPECT_TRUE(QFileInfo(home + "/config/Varnetta/Varnetta.ini").isFile()) << run.err.toStdString();
    }
}

// Run with a user's environment (as "sudo -E" gives), another user's link in the place of a folder the program
// keeps its files in would lead its writes wherever that user chose: the start names the link with what to do,
// ends with 1, and makes, writes and removes nothing where it points. Run by the superuser, and by nobody in a home
// of nobody's with a third user's link.
TEST(ProgramStarts, AnotherUsersLinkInTheCourseOfTheProgramsFoldersIsNamedAndNothingGoesThroughIt)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    constexpr uid_t kThirdUser = 65533;
    const struct {
        const char* folder; // below the home
        bool asNobody;
        const char* why;
    } cases[] = {
        {"/data/Varnetta", false, "the data folder, which holds the lock and the settings"},
        {"/data/Varnetta/.Varnetta/Default", false, "the default settings' folder"},
        {"/data/Varnetta/.Varnetta/Recent", false, "the recent lists' folder"},
        {"/data/Varnetta/.Varnetta/Template", false, "the templates' folder"},
        {"/config/Varnetta", false, "the folder of the window settings and the core's store"},
        {"/Documents/Varnetta", false, "the label folder"},
        {"/data/Varnetta", true, "the data folder, the program run as nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = c.asNobody ? nobodysHome() : apptest::freshFolder("foreignfolderlink");
        ASSERT_FALSE(home.isEmpty());
        const RemovedAtEnd removed{c.asNobody ? home : QString()};
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const QString link = home + c.folder;
        // A folder of the user the program runs as, closed to everyone else.
        const QString pointsAt = home + "/private";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QDir().mkpath(pointsAt));
        ASSERT_TRUE(QFile::setPermissions(pointsAt, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ExeOwner));
        ASSERT_TRUE(QFile::link(pointsAt, link));
        if (c.asNobody)
            giveTo(home, kNobody, kNobody);
        const uid_t owner = c.asNobody ? kThirdUser : kNobody;
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), owner, owner), 0);

        const Finished run = runToEnd(env, {}, c.asNobody ? std::function<void()>(becomeNobody) : std::function<void()>());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_FOREIGNLINK")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\n" + link + "\n")) << "the link on a line of its own " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Remove the link")) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
        EXPECT_TRUE(QDir(pointsAt).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << "nothing made where the link points";
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
    }
}

// The user's own link in a folder's place (a Documents folder on another disk) is gone through: the program starts
// and keeps its labels where the link leads.
TEST(ProgramStarts, TheUsersOwnLinkInAFoldersPlaceIsFollowed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("ownfolderlink");
    const QProcessEnvironment env = homeEnvironment(home, "1");
    ASSERT_TRUE(QDir().mkpath(home + "/otherdisk/Documents"));
    ASSERT_TRUE(QFile::link(home + "/otherdisk/Documents", home + "/Documents"));
    const Finished run = runToEnd(env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(home + "/otherdisk/Documents/Varnetta/Labels").isDir()) << "the label folder is made there";
    EXPECT_TRUE(QFileInfo(home + "/Documents").isSymLink()) << "the link stays";
}

// Every entry below folder, hidden ones included, with its owner: what a start left there shows as a change.
QStringList entriesWithOwners(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        entries << QStringLiteral("%1 %2").arg(path).arg(st.st_uid);
    }
    entries.sort();
    return entries;
}

// A folder the environment names for the program's files that belongs to another user keeps the start out: run as
// the superuser with a user's environment (as "sudo -E" gives), it would leave files of its own there that the
// user's own runs cannot replace. The start names the folder, whose it is and what to do, ends with 1, and reads,
// makes and removes nothing there, nor where that user's user-dirs file points. Run by the superuser, and by nobody
// with a third user's folder.
TEST(ProgramStarts, AFolderOfAnotherUserInTheEnvironmentIsNamedAndNothingIsMadeThere)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    constexpr uid_t kThirdUser = 65533;
    const struct {
        const char* variable; // set to the other user's folder, or to a folder still missing below it
        const char* below;
        bool asNobody;
        const char* why;
    } cases[] = {
        {"HOME", "", false, "the home, its user-dirs file naming a folder of root's"},
        {"XDG_RUNTIME_DIR", "", false, "the runtime folder, where the work folder and the lock would go"},
        {"XDG_CONFIG_HOME", "", false, "the config folder"},
        {"XDG_DATA_HOME", "", false, "the data folder"},
        {"XDG_CACHE_HOME", "", false, "the cache folder"},
        {"XDG_CONFIG_HOME", "/.config", false, "a config folder still missing in the user's home"},
        {"XDG_DATA_HOME", "", true, "a third user's data folder, the program run as nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = c.asNobody ? nobodysHome() : apptest::freshFolder("foreignfolder");
        const QString theirs = nobodysHome();
        const QString documents = apptest::freshFolder("rootsdocuments");
        ASSERT_FALSE(home.isEmpty() || theirs.isEmpty());
        const RemovedAtEnd removed{theirs}, removedHome{c.asNobody ? home : QString()};
        QProcessEnvironment env = homeEnvironment(home, "1");
        const QString variable = QString::fromLatin1(c.variable);
        env.insert(variable, theirs + QLatin1String(c.below));
        if (variable == "HOME") {
            // As sudo -E gives it: the user's home, the base folders below it.
            for (const char* below : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                env.remove(below);
            ASSERT_TRUE(QDir().mkpath(theirs + "/.config"));
            QFile dirs(theirs + "/.config/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
        }
        if (c.asNobody)
            giveTo(home, kNobody, kNobody);
        const uid_t owner = c.asNobody ? kThirdUser : kNobody;
        giveTo(theirs, owner, owner);
        const QStringList before = entriesWithOwners(theirs);

        const Finished run = runToEnd(env, {}, c.asNobody ? std::function<void()>(becomeNobody) : std::function<void()>());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_FOREIGNFOLDER")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\n" + theirs + "\n")) << "the folder on a line of its own " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("The folder comes from " + variable)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("user ID %1").arg(owner))) << "whose it is " << run.err.toStdString();
        if (c.asNobody)
            EXPECT_TRUE(run.err.contains("set " + variable + " to a folder of your own")) << run.err.toStdString();
        else
            EXPECT_TRUE(run.err.contains("\"sudo -H\"")) << "what to do " << run.err.toStdString();
        EXPECT_EQ(entriesWithOwners(theirs), before) << "nothing made, changed or removed there";
        EXPECT_TRUE(QDir(documents).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << "nothing where their user-dirs file points";
        for (const char* sub : {"/config", "/data", "/cache", "/run"})
            EXPECT_TRUE(QDir(home + sub).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                << sub << ": nothing made in the run's own folders before it";
    }
}

// A folder the environment names whose text leads elsewhere than it reads, or whose way cannot be trusted, keeps
// the start out before anything is read, made or removed: the superuser with a user's environment names a folder of
// the user's home behind a ".." after a folder still missing, or behind "./" past the system's limit, or that
// user's temporary folder with no runtime folder, or a copy of the installed files of the user's with a link into
// a folder of root's alone. The start names the folder, the variable and why, ends with 1, and makes nothing: not
// the missing folder, not anything in the user's home.
TEST(ProgramStarts, AFolderWhosePathOrWayCannotBeTrustedIsRefusedAndNothingIsMade)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    const QString missing = QStringLiteral("/varnetta-missing-%1").arg(::getpid());
    ASSERT_FALSE(QFileInfo::exists(missing));
    const QString rootOnly = apptest::freshFolder("rootonly");
    {
        QFile secret(rootOnly + "/HUXApplPref.vqdf");
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("root's own");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(rootOnly).constData(), 0700), 0);
    const struct {
        const char* variable;
        QString below; // the value: the user's home and this, or this alone when it starts with the missing folder
        const char* message;
        const char* why;
        const char* said;
    } cases[] = {
        {"XDG_DATA_HOME", missing + "/..%1/.local/share", "MESS_ERR_REFUSEDFOLDER", "a \"..\" after a folder still missing",
            "holds \".\" or \"..\""},
        {"XDG_DATA_HOME", "%1" + QString("/.").repeated(2100) + "/.local/share", "MESS_ERR_REFUSEDFOLDER",
            "\"./\" past the system's limit", "holds \".\" or \"..\""},
        {"TMPDIR", "%1", "MESS_ERR_FOREIGNFOLDER", "the user's temporary folder, no runtime folder", "user ID 65534"},
        {"VARNETTA_SHARE_DIR", "%1/share", "MESS_ERR_FOREIGNFOLDER", "the user's copy of the installed files",
            "user ID 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("untrusted");
        const QString theirs = nobodysHome();
        ASSERT_FALSE(home.isEmpty() || theirs.isEmpty());
        const RemovedAtEnd removed{theirs}, removedMissing{missing};
        ASSERT_TRUE(QDir().mkpath(theirs + "/.local/share"));
        ASSERT_TRUE(QDir().mkpath(theirs + "/share/.Varnetta/Default"));
        ASSERT_TRUE(QFile::link(rootOnly + "/HUXApplPref.vqdf", theirs + "/share/.Varnetta/Default/HUXApplPref.vqdf"));
        giveTo(theirs, kNobody, kNobody);
        const QStringList before = entriesWithOwners(theirs);
        QProcessEnvironment env = homeEnvironment(home, "1");
        const QString variable = QString::fromLatin1(c.variable);
        env.insert(variable, QString(c.below).arg(theirs));
        if (variable == "TMPDIR")
            env.remove("XDG_RUNTIME_DIR");

        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
        EXPECT_TRUE(run.err.contains(QStringLiteral("alert: MESS_CHECK/%1").arg(QLatin1String(c.message))))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("The folder comes from " + variable)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(missing)) << "the missing folder is not made";
        EXPECT_EQ(entriesWithOwners(theirs), before) << "nothing made, changed or removed there";
        QFile secret(rootOnly + "/HUXApplPref.vqdf");
        ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
        EXPECT_EQ(secret.readAll(), "root's own");
        for (const char* sub : {"/config", "/data", "/cache", "/run"})
            EXPECT_TRUE(QDir(home + sub).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                << sub << ": nothing made in the run's own folders before it";
    }
}

// The work folder goes to the runtime folder only when the XDG rules take it, the user's own with mode 0700; one that
// others may read or enter is passed over for the temporary folder, and is no reason to refuse the start.
TEST(ProgramStarts, TheWorkFolderGoesToTheRuntimeFolderOnlyWhenItIsPrivate)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        QFileDevice::Permissions mode;
        bool inRuntime;
        const char* why;
    } cases[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, true, "mode 0700"},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther,
            false, "mode 0755"},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther, false,
            "mode 0701"},
    };
    const auto roots = [](const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("com.orvane.Varnetta-*")}, QDir::Dirs | QDir::Hidden);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("runtimemode");
        QProcessEnvironment env = homeEnvironment(home, "hold");
        ASSERT_TRUE(QFile::setPermissions(home + "/run", c.mode));
        ASSERT_TRUE(QDir().mkpath(home + "/temp"));
        env.insert("TMPDIR", home + "/temp");
        RunningCopy copy;
        ASSERT_TRUE(copy.start(env)) << copy.out.toStdString();
        EXPECT_FALSE(copy.out.contains("alert:")) << copy.out.toStdString();
        EXPECT_EQ(roots(home + "/run").size(), c.inRuntime ? 1 : 0) << roots(home + "/run").join(' ').toStdString();
        EXPECT_EQ(roots(home + "/temp").size(), c.inRuntime ? 0 : 1) << roots(home + "/temp").join(' ').toStdString();
    }
}

// The user's own folders serve wherever they are: a home reached through root's link (as /home -> /var/home), with
// spaces and a long name; a cache folder of root's that everyone may write, as a shared temporary folder; a
// Documents folder that the user's user-dirs file places outside the home. Run by nobody.
TEST(ProgramStarts, TheUsersOwnAndRootsFoldersServeWhereverTheEnvironmentPlacesThem)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run the program as another user";
    const QString root = nobodysHome(); // root's, opened to all below
    ASSERT_FALSE(root.isEmpty());
    const RemovedAtEnd removed{root};
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    const QString name = QStringLiteral("Home of nobody, with spaces and a name ") + QString(120, u'n');
    const QString realHome = root + "/var home/" + name;
    ASSERT_TRUE(QDir().mkpath(realHome + "/.config"));
    ASSERT_TRUE(QFile::link(root + "/var home", root + "/home"));
    const QString home = root + "/home/" + name;
    ASSERT_TRUE(QDir().mkpath(root + "/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(root + "/shared cache"));
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/shared cache").constData(), 01777), 0);
    {
        QFile dirs(realHome + "/.config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // Its full path: a ".." would be refused, as the system may take it elsewhere than its text reads.
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(root) + "/elsewhere\"\n");
    }
    QProcessEnvironment env = homeEnvironment(realHome, "1", root + "/run");
    env.insert("HOME", home);
    for (const char* below : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(below);
    env.insert("XDG_CACHE_HOME", root + "/shared cache");
    for (const QString& folder : {root + "/var home/" + name, root + "/elsewhere", root + "/run"})
        giveTo(folder, kNobody, kNobody);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "first start" : "later start");
        const Finished run = runToEnd(env, {}, becomeNobody);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("alert:")) << run.err.toStdString();
    }
    const QFileInfo labels(root + "/elsewhere/Varnetta/Labels");
    EXPECT_TRUE(labels.isDir()) << "the label folder is made where the user placed Documents";
    EXPECT_EQ(labels.ownerId(), kNobody);
    EXPECT_TRUE(QFileInfo(realHome + "/.local/share/Varnetta/.Varnetta/Default/HUXApplPref.vqdf").isFile());
}

// Without its texts the program cannot word any message: it says so in plain words, naming the folder, and ends
// with 1, never showing bare keys.
// Without a display the program says what is missing and what to do, and ends with status 1, where Qt alone
// aborts with a message that blames the installation.
TEST(ProgramStarts, NoDisplaySaysWhatIsMissingAndWhatToDo)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("nodisplay");
    // Where Qt's Wayland plugin is installed (scripts/install-deps.sh installs it), a Wayland session whose
    // compositor is not there is a Wayland display that could not be opened; without the plugin, the package is named.
    const bool wayland = !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
                              .entryList({QStringLiteral("libqwayland*.so")}, QDir::Files)
                              .isEmpty();
    const struct {
        const char* platform; // QT_QPA_PLATFORM, none when null
        const char* display;  // DISPLAY, none when null
        const char* wayland;  // WAYLAND_DISPLAY, none when null
        QStringList arguments;
        const char* said;
        const char* why;
    } cases[] = {
        {nullptr, nullptr, nullptr, {}, "No display is set", "no display and no platform given"},
        {"xcb", ":9999", nullptr, {}, "No display could be opened", "the chosen platform's display is not there"},
        {"nosuchplatform", nullptr, nullptr, {}, "No display could be opened", "a platform Qt does not have"},
        {nullptr, nullptr, nullptr, {"-platform", "xcb"}, "No display could be opened", "the platform given as an argument"},
        {nullptr, nullptr, "wayland-no-such-compositor", {}, wayland ? "QT_QPA_PLATFORM=wayland" : "qt6-wayland",
            "only a Wayland session set, whose compositor is not there"},
    };
    // Started from the build tree, which no PATH names: the command given is the program's own path.
    const QString command = "xvfb-run -a " + QFileInfo(QString::fromUtf8(testpaths::appBinary())).canonicalFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QProcessEnvironment env = homeEnvironment(home, "1");
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        if (c.platform != nullptr)
            env.insert("QT_QPA_PLATFORM", c.platform);
        if (c.display != nullptr)
            env.insert("DISPLAY", c.display);
        if (c.wayland != nullptr)
            env.insert("WAYLAND_DISPLAY", c.wayland);
        const Finished run = runToEnd(env, c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        for (const QString& want : {QString::fromLatin1(c.said), QStringLiteral("needs a graphical session"), command,
                 QStringLiteral("QT_QPA_PLATFORM=offscreen")})
            EXPECT_TRUE(run.err.contains(want)) << want.toStdString() << " not in: " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
    }
}

TEST(ProgramStarts, MissingTextsAreToldInPlainWordsNamingTheFolder)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("nostrings");
    QDir().mkpath(root + "/empty/strings");
    QFile table(root + "/empty/strings/en.txt");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("# nothing but a comment\n");
    table.close();
    const struct {
        QString share;
        const char* why;
    } cases[] = {
        {root + "/gone", "the whole resource folder is gone"},
        {root + "/empty", "a table without the texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QProcessEnvironment env = homeEnvironment(root + "/home", "1");
        env.insert("VARNETTA_SHARE_DIR", c.share);
        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Varnetta cannot start because its texts are missing from the folder "
            + c.share + "/strings")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Install Varnetta again")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_")) << "bare keys " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
    }
}

// The text of the alert of that message key, empty when none was shown.
QString alertText(const QString& err, const char* key)
{
    const QString marker = QStringLiteral("alert: MESS_CHECK/") + QLatin1String(key) + QStringLiteral(": ");
    const qsizetype at = err.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype next = err.indexOf(QStringLiteral("\nalert: "), at);
    return err.mid(at + marker.size(), next < 0 ? -1 : next - at - marker.size());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The label types in a folder, by name, with their bytes; read from within it, as its files' own paths may be
// longer than the system takes.
QMap<QString, QByteArray> labelTypeFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QString back = QDir::currentPath();
    if (!QDir::setCurrent(folder))
        return files;
    for (const QString& name : QDir(QStringLiteral(".")).entryList({QStringLiteral("*.vqd")}, QDir::Files))
        files.insert(name, fileBytes(name));
    QDir::setCurrent(back);
    return files;
}

// A settings file whose bytes are wrong is not written over with the defaults at quit: it is kept beside under a
// name that says so, never over a copy kept before, and the start says which file, why and where it is.
TEST(ProgramStarts, ADamagedSettingsFileIsKeptBesideAndNamed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    QByteArray noise(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + (i >> 9) * 131) & 0xFF);
    const struct {
        const char* file;
        std::function<QByteArray(const QByteArray&)> damage; // the damaged bytes from those the quit wrote
        const char* why;
    } cases[] = {
        {"Default/HUXApplPref.vqdf", [](const QByteArray& b) { return b.left(10); }, "preferences cut to 10 bytes"},
        {"Default/HUXApplPref.vqdf", [](const QByteArray& b) { return b.left(16); }, "preferences cut to their header"},
        {"Default/HUXApplPref.vqdf", [](const QByteArray& b) { return b.left(b.size() / 2); }, "preferences cut to half"},
        {"Default/HUXApplPref.vqdf", [](const QByteArray& b) { return b + "x"; }, "preferences one byte too long"},
        {"Default/HUXApplPref.vqdf", [&noise](const QByteArray&) { return noise; }, "preferences of noise"},
        {"Default/HUXObjectPref.vqdf", [](const QByteArray& b) { return "XXXX" + b.mid(4); },
            "object preferences whose header is not theirs: the quit writes the defaults"},
        {"Default/HUXObjectPref.vqdf", [](const QByteArray& b) { return b + b.right(8); },
            "object preferences longer than their records"},
        {"Recent/HUXRecentLabel.vqps", [](const QByteArray& b) { return b + QByteArray(4, '\0'); },
            "a recent list longer than its entries"},
        {"Database/HUXReturnAddress.vqra", [&noise](const QByteArray&) { return noise.left(4096); },
            "return addresses of noise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("damagedsettings");
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const QString settings = home + "/data/Varnetta/.Varnetta";
        const QString path = settings + "/" + c.file;
        const Finished first = runToEnd(env);
        ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(path)) << "written at the first quit";
        const QByteArray damaged = c.damage(fileBytes(path));
        ASSERT_NE(damaged, fileBytes(path));
        QStringList keptNames;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round == 1 ? "first damage" : "damaged again: the first kept copy stays");
            ASSERT_TRUE(putBytes(path, damaged));
            const QString dayBefore = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            const Finished run = runToEnd(env);
            const QString dayAfter = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.contains("title:")) << "the window comes up with the defaults";
            EXPECT_FALSE(run.err.contains("MESS_ERR_SETTINGSSAVE")) << "the new file is written at quit " << run.err.toStdString();
            const QString text = alertText(run.err, "MESS_ERR_SETTINGSDAMAGED");
            ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
            EXPECT_TRUE(text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) << text.toStdString();
            const QFileInfo info(path);
            const QStringList kept = QDir(info.path()).entryList({info.fileName() + ".damaged-*"}, QDir::Files, QDir::Time | QDir::Reversed);
            ASSERT_EQ(kept.size(), round) << kept.join(' ').toStdString();
            for (const QString& name : keptNames)
                EXPECT_TRUE(kept.contains(name)) << "an earlier kept copy stays: " << name.toStdString();
            QString fresh;
            for (const QString& name : kept)
                if (!keptNames.contains(name))
                    fresh = name;
            keptNames << fresh;
            // The name says why and since when, and a second one of the day is numbered.
            const QString number = round == 1 ? QString() : QStringLiteral("-2");
            EXPECT_TRUE(fresh == info.fileName() + ".damaged-" + dayBefore + number
                || fresh == info.fileName() + ".damaged-" + dayAfter + number) << fresh.toStdString();
            EXPECT_EQ(fileBytes(info.path() + "/" + fresh), damaged) << "the user's file is kept whole";
            EXPECT_TRUE(text.contains(info.path() + "/" + fresh)) << "where it is kept: " << text.toStdString();
            EXPECT_TRUE(fileBytes(path).startsWith("HUX0")) << "a new file written at quit";
        }
    }
}

// A settings file that is there but does not read (this user may not read it, a folder in its place) is named at the
// start with the system's reason, the run takes the defaults for it, and the quit leaves it as it is: never written
// over with those defaults. Run by nobody where the superuser would read any file.
TEST(ProgramStarts, ASettingsFileThatDoesNotReadIsNamedAndLeftAsItIs)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const char* const settingsUnread = "MESS_ERR_SETTINGSUNREAD";
    const struct {
        const char* file; // relative to the home
        bool folder;      // a folder in its place, else the file this user may not read
        const char* alert;
        const char* reason;
        const char* why;
    } cases[] = {
        {"/config/Varnetta/Varnetta.ini", false, settingsUnread, "You do not have permission to read this file.",
            "the window settings, with a line of the user's own"},
        {"/data/Varnetta/.Varnetta/Default/HUXApplPref.vqdf", false, settingsUnread,
            "You do not have permission to read this file.", "the preferences"},
        {"/data/Varnetta/.Varnetta/Default/HUXObjectPref.vqdf", false, settingsUnread,
            "You do not have permission to read this file.", "the object preferences"},
        {"/data/Varnetta/.Varnetta/Recent/HUXRecentLabel.vqps", false, settingsUnread,
            "You do not have permission to read this file.", "a recent list"},
        {"/data/Varnetta/.Varnetta/Database/HUXReturnAddress.vqra", true, settingsUnread, "not a regular file",
            "a folder in its place"},
        {"/data/Varnetta/Varnetta.instance", false, "MESS_ERR_INSTANCENORECORD", "You may not read it",
            "the running copy's record, left by an earlier copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const bool asNobody = !c.folder && ::geteuid() == 0;
        const QString home = asNobody ? nobodysHome() : apptest::freshFolder("unreadsettings");
        ASSERT_FALSE(home.isEmpty());
        const RemovedAtEnd removed{asNobody ? home : QString()};
        const QProcessEnvironment env = homeEnvironment(home, "1");
        const std::function<void()> user = asNobody ? std::function<void()>(becomeNobody) : std::function<void()>();
        if (asNobody)
            giveTo(home, kNobody, kNobody);
        const Finished first = runToEnd(env, {}, user);
        ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
        const QString path = home + c.file;
        if (QByteArray(c.file).endsWith(".instance")) { // removed at quit, there when a copy was killed
            ASSERT_TRUE(putBytes(path, "/run/of/an/earlier/copy/Varnetta.socket"));
        }
        ASSERT_TRUE(QFileInfo(path).isFile()) << "written at the first quit";
        QByteArray before = fileBytes(path);
        if (c.folder) {
            ASSERT_TRUE(QFile::remove(path) && QDir().mkdir(path));
            ASSERT_TRUE(putBytes(path + "/inside", "the user's"));
        } else {
            if (QByteArray(c.file).endsWith(".ini"))
                before += "UsersOwn=kept\n";
            ASSERT_TRUE(putBytes(path, before));
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        struct stat was {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &was), 0);

        const Finished run = runToEnd(env, {}, user);
        struct stat now {};
        const bool there = ::stat(QFile::encodeName(path).constData(), &now) == 0;
        if (!c.folder)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << "the window comes up with the defaults";
        const QString text = alertText(run.err, c.alert);
        ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_SETTINGSSAVE")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_SETTINGSDAMAGED")) << "its bytes were never read";
        ASSERT_TRUE(there) << "the file stays where it was";
        EXPECT_EQ(now.st_ino, was.st_ino) << "not replaced";
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
        if (c.folder)
            EXPECT_EQ(fileBytes(path + "/inside"), "the user's");
        else
            EXPECT_EQ(fileBytes(path), before) << "the user's bytes stay";
    }
}

// Label types that did not read for a reason of the system are not called damaged: the files are whole, and may be
// the user's own, so the start names the reason and never says to delete them.
TEST(ProgramStarts, LabelTypesNotReadForTheSystemsReasonAreNotCalledDamaged)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    // A home whose paths to the label types pass the system's limit, though every folder on the way takes them.
    const QString root = apptest::freshFolder("typereasons");
    QString longHome = root + "/long";
    while (longHome.size() < 4049 - 200)
        longHome += "/" + QString(200, QLatin1Char('h'));
    longHome += "/" + QString(4049 - longHome.size() - 1, QLatin1Char('h'));
    ASSERT_EQ(longHome.size(), 4049);
    const struct {
        QString home;
        int openFiles; // the limit of open files of the second start, 0 for none
        const char* said;
        const char* why;
    } cases[] = {
        {root + "/fds", 10, "limit of open files", "a start with ten open files at most"},
        // One fewer and the label types' folder itself cannot be listed: it is not empty for that.
        {root + "/fdslist", 9, "limit of open files", "a start with nine open files at most"},
        {longHome, 0, "longer than the system allows", "a home of 4,049 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The sanitizers' runtime opens files of its own (its memory checks take a pipe): with ten at most it reports
        // faults that are not there.
        if (c.openFiles > 0 && testenv::kAddressSanitizer)
            continue;
        QProcessEnvironment env = homeEnvironment(c.home, "1", root + "/run");
        // Where a home's own folders are, as without XDG folders of its own.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(name);
        const QString types = c.home + "/.local/share/Varnetta/.Varnetta/PaperType";
        if (c.openFiles > 0) {
            const Finished first = runToEnd(env);
            ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
        }
        const QMap<QString, QByteArray> installed = labelTypeFiles(QString::fromUtf8(testpaths::buildShareDir()) + "/.Varnetta/PaperType");
        ASSERT_FALSE(installed.isEmpty());
        // Set once Qt has started: with so few the program would end before Qt, saying so.
        if (c.openFiles > 0)
            env.insert("VARNETTA_TEST_OPEN_FILES", QString::number(c.openFiles));
        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.status, 0) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_LABELTYPESDAMAGED")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Delete them")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("damaged", Qt::CaseInsensitive)) << run.err.toStdString();
        const QString text = alertText(run.err, "MESS_ERR_LABELTYPESUNREAD");
        ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_TRUE(text.contains("do not delete them")) << text.toStdString();
        EXPECT_EQ(labelTypeFiles(types), installed) << "every file is whole, and stays";
    }
}

// A label type that does not read while others do is named with why, and the window comes up with the rest: a
// pipe, a folder and a damaged copy in a label type's place.
TEST(ProgramStarts, LabelTypesThatDoNotReadBesideOthersAreNamed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("someunread");
    const QProcessEnvironment env = homeEnvironment(home, "1");
    const Finished first = runToEnd(env);
    ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
    const QString types = home + "/data/Varnetta/.Varnetta/PaperType";
    const QStringList names = QDir(types).entryList({QStringLiteral("*.vqd")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 4);
    const QString pipe = types + "/" + names[0];
    const QString folder = types + "/" + names[1];
    const QString damaged = types + "/" + names[2];
    ASSERT_TRUE(QFile::remove(pipe) && ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    ASSERT_TRUE(QFile::remove(folder) && QDir().mkdir(folder));
    ASSERT_TRUE(putBytes(damaged, fileBytes(damaged).left(200)));

    const Finished run = runToEnd(env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title:")) << "the window comes up with the label types that read";
    const QString text = alertText(run.err, "MESS_ERR_LABELTYPESSKIPPED");
    ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
    for (const QString& path : {pipe, folder, damaged})
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) << path.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(text.contains("not a regular file")) << text.toStdString();
    EXPECT_TRUE(text.contains("cut short")) << text.toStdString();
    EXPECT_FALSE(text.contains(types + "/" + names[3])) << "a type that read is not named";
    EXPECT_EQ(fileBytes(damaged).size(), 200) << "the damaged file stays as it was";
}

// A first start on a disk so full that no label type could be copied says that, not that files are damaged.
TEST(ProgramStarts, AFirstStartWithNoRoomForTheLabelTypesSaysTheDiskIsFull)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    const struct {
        const char* size;
        bool filled;
        const char* why;
    } cases[] = {
        {"40k", false, "40 KB free"},
        {"256k", true, "nothing free"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString root = apptest::freshFolder("notypesroom");
        SmallDisk disk(root + "/home", c.size);
        ASSERT_TRUE(disk.mounted) << "mount of a tmpfs failed";
        const QProcessEnvironment env = homeEnvironment(disk.folder, "1", root + "/run");
        if (c.filled) {
            QFile filler(disk.folder + "/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const Finished run = runToEnd(env);
        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.status, 0) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_APPSETTINGFILE")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("reinstall", Qt::CaseInsensitive)) << run.err.toStdString();
        const QString text = alertText(run.err, "MESS_ERR_STARTNOTYPES");
        ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(text.contains("\nThe disk is full.")) << text.toStdString();
    }
}

// A home whose name is not UTF-8 text cannot be held by the window's paths: the start says so, not that the
// folder could not be written.
TEST(ProgramStarts, AHomeWhoseNameIsNotUTF8IsSaidSo)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("notutf8");
    ASSERT_EQ(::mkdir((QFile::encodeName(root) + "/caf\xe9").constData(), 0700), 0);
    QProcessEnvironment env = homeEnvironment(root + "/plain", "1", root + "/run");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(name);
    env.insert("ROOT", root);
    // The environment of a process started here is text; a shell puts the byte in.
    QProcess process;
    process.setProcessEnvironment(env);
    process.start("/bin/sh", {"-c", "HOME=\"$ROOT/caf$(printf '\\351')\" exec \"$0\"", QString::fromUtf8(testpaths::appBinary())});
    Finished run;
    run.finished = process.waitForStarted(10000) && process.waitForFinished(60000);
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("MESS_ERR_USERFOLDER")) << run.err.toStdString();
    const QString text = alertText(run.err, "MESS_ERR_FOLDERNOTUTF8");
    ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(text.contains("not UTF-8")) << text.toStdString();
    EXPECT_FALSE(run.out.contains("title:"));
}

QString words(const char* key)
{
    return TukBundle::mainBundle().localizedString(QString::fromLatin1(key));
}

// A data folder the user may not write in, and one on a disk mounted read-only: the start names the folder it
// could not make and says why, from the folder that refused it. It said "could not be created or written to" alone.
TEST(ProgramStarts, AUserFolderThatCannotBeMadeSaysWhy)
{
    VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM();
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const bool asNobody = ::geteuid() == 0; // the superuser writes in a read-only folder anyway
    const QString home = asNobody ? nobodysHome() : apptest::freshFolder("readonlydata");
    ASSERT_FALSE(home.isEmpty());
    const RemovedAtEnd removed{asNobody ? home : QString()};
    const QProcessEnvironment env = homeEnvironment(home, "1");
    const QString data = home + "/data";
    if (asNobody)
        giveTo(home, kNobody, kNobody);
    const QByteArray dataPath = QFile::encodeName(data);
    const struct {
        bool readOnlyDisk;
        const char* reason;
        const char* why;
    } cases[] = {
        {false, "MESS_WHY_NOWRITE", "a data folder without write permission"},
        {true, "MESS_WHY_READONLY", "a data folder on a read-only disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.readOnlyDisk && !asNobody)
            continue; // only the superuser mounts
        ASSERT_EQ(::chmod(dataPath.constData(), c.readOnlyDisk ? 0755 : 0555), 0);
        // The disk is mounted read-only for the started program alone, in a mount namespace of its own.
        const std::function<void()> inChild = [&dataPath, c] {
            if (c.readOnlyDisk
                && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0
                    || ::mount(dataPath.constData(), dataPath.constData(), nullptr, MS_BIND, nullptr) != 0
                    || ::mount(nullptr, dataPath.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0))
                ::_exit(126);
            if (::geteuid() == 0)
                becomeNobody();
        };
        const Finished run = runToEnd(env, {}, inChild);
        ASSERT_TRUE(run.finished);
        ASSERT_NE(run.status, 126) << "the read-only mount could not be made";
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        const QString text = alertText(run.err, "MESS_ERR_USERFOLDER");
        ASSERT_FALSE(text.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(text.contains(" " + data + "/Varnetta ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + words("MESS_WHY_CANNOTMAKEIN").arg(data) + QLatin1Char('\n')
            + words(c.reason).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')))
            << text.toStdString();
        EXPECT_FALSE(run.out.contains("title:"));
    }
    ::chmod(dataPath.constData(), 0755);
}

// A core store (core.conf) that is a named pipe is named at the start with why, the start does not wait on it, and
// it is left as it is; a device or a pipe given to open is called that, not a file that is no label.
TEST(ProgramStarts, APipeOrDeviceIsCalledWhatItIs)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("pipesanddevices");
    const QProcessEnvironment env = homeEnvironment(home, "1");
    const Finished first = runToEnd(env);
    ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
    const QString store = home + "/config/Varnetta/core.conf";
    ASSERT_TRUE(QFile::remove(store) && ::mkfifo(QFile::encodeName(store).constData(), 0600) == 0);
    const QString pipe = home + "/Pipe.vq";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString samples = home + "/Names.txt";
    ASSERT_TRUE(putBytes(samples, "Ann\n"));
    const struct {
        QStringList arguments;
        QString named;
        const char* reason;
        const char* why;
    } cases[] = {
        {{}, store, "MESS_WHY_PIPE", "the core store"},
        {{"--", "/dev/zero"}, QStringLiteral("/dev/zero"), "MESS_WHY_DEVICE", "a device to open"},
        {{pipe}, pipe, "MESS_WHY_PIPE", "a pipe to open whose name ends in .vq"},
        {{samples}, samples, "MESS_WHY_NOTLABEL", "a text file to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Finished run = runToEnd(env, c.arguments);
        ASSERT_TRUE(run.finished) << "the start waited on a pipe";
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title:"));
        QString text = alertText(run.err, "MESS_ERR_FILEOPEN");
        // The store is named at every start: a file given to open has the last message.
        if (!c.arguments.isEmpty())
            text = run.err.mid(run.err.lastIndexOf("alert: MESS_CHECK/MESS_ERR_FILEOPEN: "));
        EXPECT_TRUE(text.contains(words("MESS_ERR_FILEOPEN") + QLatin1Char('\n') + c.named + QLatin1Char('\n')
            + words(c.reason).section(QLatin1Char('\n'), 0, 0)))
            << text.toStdString();
    }
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(store).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the store is left as it is";
}

} // namespace

#undef VARNETTA_SKIP_WHERE_NOBODY_CANNOT_REACH_THE_PROGRAM
