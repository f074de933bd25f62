// The built program as a process: offscreen, in a fresh home, with the test hook that answers alerts and
// closes the main window once it is shown.
#include "TestPaths.h"
#include "app/base/AppTestSupport.h"
#include "app/base/TukBundle.h"
#include "app/base/AlertPicture.h"
#include "app/shell/RealCoreFixture.h"

#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/label/RootLabelObject.h"
#include "support/FifoFeeder.h"
#include "support/ProgramHome.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMap>
#include <QProcess>
#include <QTextLayout>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ProcessRun {
    int status = -1;
    bool finished = false;
    QString out;
    QString err;
};

// The environment of a run in a fresh home whose XDG folders are inside it.
QProcessEnvironment programEnvironment(const QString& home, const QString& shareDir, const char* hookMode = "1")
{
    QProcessEnvironment env = programhome::environment(home, hookMode);
    if (!shareDir.isEmpty())
        env.insert("VARNETTA_SHARE_DIR", shareDir);
    return env;
}

ProcessRun runProgram(const QString& program, const QString& home, const QString& shareDir = QString(),
    const QStringList& arguments = {}, const QProcessEnvironment& environment = QProcessEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? programEnvironment(home, shareDir) : environment);
    process.setWorkingDirectory(home);
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ProgramRun, FirstRunShowsTheUntitledWindowAndWritesTheSettingsAtQuit)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("firstrun");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first launch" : "second launch");
        const ProcessRun result = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
        ASSERT_TRUE(result.finished) << result.err.toStdString();
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains("title: Untitled - Varnetta")) << result.out.toStdString();
        EXPECT_FALSE(result.err.contains("alert:")) << result.err.toStdString();
        // The per-user folders come from the installed resources; the settings files are written at quit.
        const QString settings = home + "/data/Varnetta/.Varnetta";
        EXPECT_FALSE(QDir(settings + "/PaperType").entryList({QStringLiteral("*.vqd")}).isEmpty());
        EXPECT_TRUE(QFileInfo(settings + "/Database/HUXDefaultGeneral.vqdb").isFile());
        EXPECT_TRUE(QFileInfo(home + "/Documents/Varnetta/Labels/My Labels").isDir());
        for (const char* file : {"Default/HUXApplPref.vqdf", "Default/HUXObjectPref.vqdf",
                 "Recent/HUXRecentLabel.vqps", "Recent/HUXRecentType.vqps", "Recent/HUXRecentFormat.vqps"})
            EXPECT_GT(QFileInfo(settings + "/" + file).size(), 16) << file;
    }
}

// A quit writes only the settings files whose bytes changed: a file that would get the bytes it holds is neither
// replaced nor synced, so it keeps its inode and its time.
TEST(ProgramRun, AQuitWritesNoSettingsFileWhoseBytesAreUnchanged)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("unchangedsettings");
    const QString settings = home + "/data/Varnetta/.Varnetta/";
    const QStringList files = {home + "/config/Varnetta/Varnetta.ini", settings + "Default/HUXApplPref.vqdf",
        settings + "Default/HUXObjectPref.vqdf", settings + "Database/HUXReturnAddress.vqra",
        settings + "Recent/HUXRecentLabel.vqps", settings + "Recent/HUXRecentFormat.vqps",
        settings + "Recent/HUXRecentType.vqps"};
    // The first run writes them all; the second, with the first's window, brings them to the bytes a run without
    // changes gives.
    for (int run = 1; run <= 2; ++run) {
        const ProcessRun result = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
        ASSERT_TRUE(result.finished && result.status == 0) << result.err.toStdString();
    }
    struct Seen {
        QByteArray bytes;
        struct stat st {};
    };
    const auto seen = [](const QString& path) {
        Seen s;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            s.bytes = file.readAll();
        ::stat(QFile::encodeName(path).constData(), &s.st);
        return s;
    };
    QList<Seen> before;
    for (const QString& path : files)
        before << seen(path);
    const ProcessRun result = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
    ASSERT_TRUE(result.finished && result.status == 0) << result.err.toStdString();
    int unchanged = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const Seen now = seen(files[i]);
        ASSERT_FALSE(now.bytes.isEmpty());
        if (now.bytes != before[i].bytes)
            continue; // a list that took this run's use
        ++unchanged;
        EXPECT_EQ(now.st.st_ino, before[i].st.st_ino) << "replaced with the same bytes";
        EXPECT_EQ(now.st.st_mtim.tv_sec, before[i].st.st_mtim.tv_sec);
        EXPECT_EQ(now.st.st_mtim.tv_nsec, before[i].st.st_mtim.tv_nsec);
    }
    EXPECT_GE(unchanged, 6) << "the window settings, the preferences, return addresses and two recent lists";
}

// Qt reads the window settings file itself: a named pipe in its place must not hold the start up. The start names
// the file and says why, the window comes up, and the run keeps its settings elsewhere, leaving the pipe alone.
TEST(ProgramRun, AWindowSettingsFileThatIsAPipeIsNamedAndHoldsNothingUp)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("settingspipe");
    const QString ini = home + "/config/Varnetta/Varnetta.ini";
    ASSERT_TRUE(QDir().mkpath(home + "/config/Varnetta"));
    // The feeder answers a reader that waits on the pipe, so a start that does shows no alert instead of hanging.
    const filestest::FifoFeeder pipe(QFile::encodeName(ini).toStdString(), "[General]\n");
    ASSERT_TRUE(pipe.made());
    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
    const QString marker = QStringLiteral("alert: MESS_CHECK/MESS_ERR_SETTINGSUNREAD: ");
    ASSERT_EQ(run.err.count(marker), 1) << run.err.toStdString();
    const QString alert = run.err.mid(run.err.indexOf(marker));
    EXPECT_TRUE(alert.contains(ini)) << alert.toStdString();
    const QString why = TukBundle::mainBundle().localizedString(QStringLiteral("MESS_WHY_NOTREGULAR"));
    EXPECT_TRUE(alert.contains(why.section(QLatin1Char('\n'), 0, 0))) << alert.toStdString();
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the user's pipe stays as it was";
}

// A window-settings file far larger than any the program writes is not read (Qt would spend seconds and many times
// its size in memory on it): the start moves it aside under a name that says why, names it and where it went, and
// the window comes up with the default settings, written at quit in the file's place.
TEST(ProgramRun, AWindowSettingsFileFarTooLargeIsSetAsideAndNamed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("settingslarge");
    const QString ini = home + "/config/Varnetta/Varnetta.ini";
    ASSERT_TRUE(QDir().mkpath(home + "/config/Varnetta"));
    // What the program itself wrote earlier, to the side: a second setting-aside must not replace it.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(testpaths::buildShareDir()) + "/strings/en.txt", ini + ".too-large"));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nShowRuler=false\n");
        const QByteArray line = "junk=" + QByteArray(1000, 'x') + "\n";
        for (int i = 0; i < 4 * 1024; ++i)
            ASSERT_EQ(file.write(line), line.size());
    }
    const qint64 size = QFileInfo(ini).size();
    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
    const QString marker = QStringLiteral("alert: MESS_CHECK/MESS_ERR_SETTINGSTOOLARGE: ");
    ASSERT_EQ(run.err.count(marker), 1) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("alert:")), 1) << run.err.toStdString();
    const QString alert = run.err.mid(run.err.indexOf(marker));
    const QString aside = ini + ".too-large-2";
    EXPECT_TRUE(alert.contains(ini + "\n")) << "names the file: " << alert.toStdString();
    EXPECT_TRUE(alert.contains(TukBundle::mainBundle().localizedString(QStringLiteral("MESS_WHY_SETTINGSMOVED")).arg(aside)))
        << "and where it went: " << alert.toStdString();
    EXPECT_EQ(QFileInfo(aside).size(), size) << "the file is kept whole beside";
    EXPECT_GT(QFileInfo(ini + ".too-large").size(), 0);
    EXPECT_LT(QFileInfo(ini + ".too-large").size(), size) << "the earlier one stays";
    EXPECT_TRUE(QFileInfo(ini).isFile()) << "the quit wrote the settings afresh";
    EXPECT_LT(QFileInfo(ini).size(), 64 * 1024);
}

// Run by the superuser in another user's home (as "sudo -E" gives), the start and quit write the settings, the
// window settings, the core's own values, the recent lists and the running copy's record. Where that user put a
// link to a file only the superuser may read, the program's file takes the link's place, holding nothing read
// through the link, and the file stays as it was; where the links are the running user's own (files kept in a
// dotfile folder), the files they lead to are written.
TEST(ProgramRun, OtherUsersLinksAreReplacedAndTheUsersOwnAreWrittenThrough)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    const char* const files[] = {
        "data/Varnetta/.Varnetta/Default/HUXApplPref.vqdf",
        "data/Varnetta/.Varnetta/Recent/HUXRecentLabel.vqps",
        "config/Varnetta/Varnetta.ini",
        "config/Varnetta/core.conf",
        "data/Varnetta/Varnetta.instance", // removed when the program ends
    };
    // The superuser's own recent list, naming a label of theirs: a file the program reads as its own.
    const QString rootsHome = apptest::freshFolder("rootsown");
    const QString rootsLabel = rootsHome + "/onlyTheSuperusers.vq";
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(testpaths::buildShareDir())
            + QStringLiteral("/.Documents/Varnetta/Labels/Sample Labels/Shipping.vq"),
        rootsLabel));
    const ProcessRun rootsRun = runProgram(QString::fromUtf8(testpaths::appBinary()), rootsHome, QString(), {rootsLabel});
    ASSERT_TRUE(rootsRun.finished) << rootsRun.err.toStdString();
    QFile rootsRecent(rootsHome + "/data/Varnetta/.Varnetta/Recent/HUXRecentLabel.vqps");
    ASSERT_TRUE(rootsRecent.open(QIODevice::ReadOnly));
    const QByteArray rootsRecentBytes = rootsRecent.readAll();
    // What only the superuser may read, as the files hold it: UTF-8, or UTF-16 in the recent lists.
    const QString marker = QStringLiteral("onlyTheSuperusers");
    const QByteArray markerUtf16(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2);
    const auto holdsMarker = [&](const QByteArray& bytes) {
        return bytes.contains(marker.toUtf8()) || bytes.contains(markerUtf16);
    };
    ASSERT_TRUE(holdsMarker(rootsRecentBytes));
    // The superuser's preferences, whole, so that they are read and not set aside as damaged.
    QFile rootsPref(rootsHome + "/data/Varnetta/.Varnetta/Default/HUXApplPref.vqdf");
    ASSERT_TRUE(rootsPref.open(QIODevice::ReadOnly));
    const QByteArray rootsPrefBytes = rootsPref.readAll();
    // The preferences name the marker as their first printer; both files set the header's unused word, which the
    // program reads past and writes as 0, so that a run that goes through a link has new bytes to write there.
    ASSERT_EQ(rootsPrefBytes.mid(20, 4), QByteArray(4, '\0')) << "no printer chosen";
    QByteArray markedPref = rootsPrefBytes;
    const quint32 markerBytes = static_cast<quint32>(markerUtf16.size());
    markedPref.replace(20, 4, QByteArray(reinterpret_cast<const char*>(&markerBytes), 4) + markerUtf16);
    markedPref[12] = 1;
    QByteArray markedRecent = rootsRecentBytes;
    markedRecent[12] = 1;
    const auto planted = [&markedRecent, &markedPref](const char* file) {
        if (QByteArray(file).endsWith("HUXRecentLabel.vqps"))
            return markedRecent;
        if (QByteArray(file).endsWith("HUXApplPref.vqdf"))
            return markedPref;
        return QByteArray("[General]\nonlyTheSuperusers=") + file + "\n"; // read as window settings too
    };
    for (const bool theirs : {true, false}) {
        SCOPED_TRACE(theirs ? "another user's links" : "the user's own links");
        const QString home = apptest::freshFolder("plantedlinks");
        const QString kept = apptest::freshFolder("linktargets");
        QList<QByteArray> before;
        for (const char* file : files) {
            const QString link = home + "/" + QLatin1String(file);
            const QString target = kept + "/" + QFileInfo(link).fileName();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
            {
                QFile made(target);
                ASSERT_TRUE(made.open(QIODevice::WriteOnly));
                made.write(planted(file));
            }
            ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            before << QFile::encodeName(target);
            // Long ago: a file written again has a time of now, whatever it holds.
            const struct timespec longAgo[2] = {{2000, 0}, {2000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, before.constLast().constData(), longAgo, 0), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
            if (theirs) {
                ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
            }
        }
        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains("alert:")) << run.err.toStdString();
        for (std::size_t i = 0; i < std::size(files); ++i) {
            SCOPED_TRACE(files[i]);
            const QByteArray link = QFile::encodeName(home + "/" + QLatin1String(files[i]));
            const bool record = i + 1 == std::size(files);
            QFile target(QFile::decodeName(before[static_cast<qsizetype>(i)]));
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            const QByteArray now = target.readAll();
            struct stat at {};
            const bool there = ::lstat(link.constData(), &at) == 0;
            if (theirs) {
                EXPECT_EQ(now, planted(files[i])) << "the file the link named stays";
                struct stat mode {};
                ASSERT_EQ(::stat(before[static_cast<qsizetype>(i)].constData(), &mode), 0);
                EXPECT_EQ(mode.st_mode & 07777, 0600u);
                if (record) {
                    EXPECT_FALSE(there) << "the record went with the program";
                } else {
                    ASSERT_TRUE(there);
                    EXPECT_TRUE(S_ISREG(at.st_mode)) << "the program's file took the link's place";
                    EXPECT_GT(at.st_size, 0);
                    QFile replaced(QFile::decodeName(link));
                    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
                    EXPECT_FALSE(holdsMarker(replaced.readAll()))
                        << "and holds nothing read through the link";
                }
            } else {
                struct stat written {};
                ASSERT_EQ(::stat(before[static_cast<qsizetype>(i)].constData(), &written), 0);
                EXPECT_NE(written.st_mtime, 2000) << "the file the user's link leads to is written";
                if (record) {
                    EXPECT_TRUE(now.endsWith("/run/Varnetta.socket")) << now.toStdString();
                } else {
                    EXPECT_TRUE(there && S_ISLNK(at.st_mode)) << "the user's link stays";
                }
            }
        }
    }
}

// The password database's home of the running user, or empty.
QString homeOfPasswordDatabase()
{
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? QFile::decodeName(entry->pw_dir) : QString();
}

// Every file the program keeps is placed by one rule: with HOME unset or empty, the home of the password database
// for the window settings and their lock as for the settings tree (a fresh folder mounted over that home, in a
// mount namespace of the program's own, stands for it); with a HOME that does not exist, the start names it and
// ends with 1, and no folder is made on its way.
TEST(ProgramRun, EveryFileGoesToTheOneHomeAndAMissingHomeIsNamed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("homes");
    const QString pwHome = homeOfPasswordDatabase();
    const bool canMount = ::geteuid() == 0 && !pwHome.isEmpty() && QFileInfo(pwHome).isDir();
    const bool rootConfigWasThere = QFileInfo::exists(QStringLiteral("/.config"));
    const struct {
        const char* why;
        bool unset;    // HOME removed, else set to home
        QString home;  // relative to root; empty: the empty string
        bool exists;   // the home is there
        bool xdg;      // the XDG folders are set, inside the temporary folder
    } cases[] = {
        {"HOME unset", true, QString(), true, false},
        {"HOME empty", false, QString(), true, false},
        {"HOME missing", false, QStringLiteral("/nonexistent/x"), false, false},
        {"HOME missing, XDG folders set", false, QStringLiteral("/gone/x"), false, true},
    };
    QString notMade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString stand = root + "/" + QString::fromLatin1(c.why).replace(' ', '-').replace(',', '-');
        ASSERT_TRUE(QDir().mkpath(stand + "/run"));
        QFile::setPermissions(stand + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = programEnvironment(stand, QString());
        for (const char* own : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(own);
        env.insert("XDG_RUNTIME_DIR", stand + "/run");
        if (c.xdg) {
            env.insert("XDG_CONFIG_HOME", stand + "/config");
            env.insert("XDG_DATA_HOME", stand + "/data");
            env.insert("XDG_CACHE_HOME", stand + "/cache");
        }
        if (c.unset)
            env.remove("HOME");
        else
            env.insert("HOME", c.home.isEmpty() ? QString() : root + c.home);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(stand);
        if (c.exists) {
            if (!canMount) {
                notMade += QStringLiteral("%1 (needs the superuser and a home in the password database) ").arg(c.why);
                continue;
            }
            const QByteArray from = QFile::encodeName(stand + "/pwhome");
            ASSERT_TRUE(QDir().mkpath(stand + "/pwhome"));
            const QByteArray onto = QFile::encodeName(pwHome);
            process.setChildProcessModifier([from, onto] {
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount(from.constData(), onto.constData(), nullptr, MS_BIND, nullptr) != 0)
                    ::_exit(97);
            });
        }
        process.start(QString::fromUtf8(testpaths::appBinary()), {});
        ASSERT_TRUE(process.waitForStarted(10000));
        const bool finished = process.waitForFinished(60000);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        ASSERT_TRUE(finished);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        ASSERT_NE(process.exitCode(), 97) << "the home could not be mounted";
        if (c.exists) {
            EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
            EXPECT_TRUE(out.contains("title: Untitled - Varnetta")) << out.toStdString();
            EXPECT_FALSE(err.contains("alert:")) << err.toStdString();
            const QString home = stand + "/pwhome";
            EXPECT_TRUE(QFileInfo(home + "/.local/share/Varnetta/.Varnetta/Default/HUXApplPref.vqdf").isFile())
                << "the settings tree is in the home";
            EXPECT_TRUE(QFileInfo(home + "/.config/Varnetta/Varnetta.ini").isFile()) << "so are the window settings";
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.config/Varnetta"))) << "nothing in the root folder";
        } else {
            EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
            EXPECT_FALSE(out.contains("title:")) << out.toStdString();
            const QString missing = root + c.home;
            EXPECT_TRUE(err.contains("alert: MESS_CHECK/MESS_ERR_NOHOME: ")) << err.toStdString();
            EXPECT_TRUE(err.contains(" " + missing + " ")) << "names the home: " << err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(root + c.home.section('/', 0, 1))) << "no folder made on its way";
            for (const char* sub : {"/config", "/data", "/cache"})
                EXPECT_TRUE(QDir(stand + sub).isEmpty()) << sub << ": nothing kept in the XDG folders either";
        }
    }
    // What a faulty start put in the root folder goes again.
    if (!rootConfigWasThere)
        QDir(QStringLiteral("/.config")).removeRecursively();
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not run here: " << notMade.toStdString();
}

// Writes text to a file of /proc in the child before it runs the program; false when it cannot.
bool writeInChild(const char* path, const char* text, std::size_t length)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length);
    return ::close(fd) == 0 && written;
}

// With HOME unset or empty and no entry in the password database for the user, the start says that no home is
// known and what to set, and ends with 1. The program runs as a user ID no entry names, in a user namespace of its
// own, which needs no privilege.
TEST(ProgramRun, NoKnownHomeIsSaidInPlainWords)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    uid_t stranger = 54321;
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    const QByteArray uidMap = QByteArray::number(stranger) + ' ' + QByteArray::number(::geteuid()) + " 1\n";
    const QByteArray gidMap = QByteArray::number(stranger) + ' ' + QByteArray::number(::getegid()) + " 1\n";
    const QString root = apptest::freshFolder("nohome");
    const struct {
        const char* why;
        bool unset;
    } cases[] = {{"HOME unset", true}, {"HOME empty", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString stand = root + "/" + QString::fromLatin1(c.why).replace(' ', '-');
        QProcessEnvironment env = programEnvironment(stand, QString());
        for (const char* own : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(own);
        if (c.unset)
            env.remove("HOME");
        else
            env.insert("HOME", QString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(stand);
        process.setChildProcessModifier([&uidMap, &gidMap] {
            if (::unshare(CLONE_NEWUSER) != 0 || !writeInChild("/proc/self/setgroups", "deny", 4)
                || !writeInChild("/proc/self/uid_map", uidMap.constData(), static_cast<std::size_t>(uidMap.size()))
                || !writeInChild("/proc/self/gid_map", gidMap.constData(), static_cast<std::size_t>(gidMap.size())))
                ::_exit(97);
        });
        process.start(QString::fromUtf8(testpaths::appBinary()), {});
        ASSERT_TRUE(process.waitForStarted(10000));
        const bool finished = process.waitForFinished(60000);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        ASSERT_TRUE(finished);
        if (process.exitCode() == 97)
            GTEST_SKIP() << "this system gives no user namespace to run as a user without an entry";
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_FALSE(QString::fromUtf8(process.readAllStandardOutput()).contains("title:"));
        EXPECT_TRUE(err.contains("alert: MESS_CHECK/MESS_ERR_HOMEUNKNOWN: ")) << err.toStdString();
        EXPECT_FALSE(err.contains("$HOME")) << "no variable's name in place of a folder: " << err.toStdString();
        EXPECT_TRUE(err.contains("HOME is not set")) << "says what is missing: " << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("user ID %1").arg(stranger))) << "names the user: " << err.toStdString();
        EXPECT_TRUE(err.contains("Set HOME to the full path of your home folder")) << "says what to do: " << err.toStdString();
        EXPECT_TRUE(QDir(stand + "/run").isEmpty()) << "nothing kept";
    }
}

// A relative HOME would place the files by the folder the start happens to be in, or on another home: it is
// refused as a missing home is, named as it stands with what to set, and nothing is kept anywhere.
TEST(ProgramRun, ARelativeHomeIsRefusedAndNamed)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString stand = apptest::freshFolder("relativehome");
    QProcessEnvironment env = programEnvironment(stand, QString());
    for (const char* folder : {"/relhome", "/documents"})
        ASSERT_TRUE(QDir().mkpath(stand + folder));
    {
        // A start on any other home would keep its labels here rather than in that home.
        QFile dirs(stand + "/config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(stand) + "/documents\"\n");
    }
    for (const char* home : {"relhome", "./relhome/", "~"}) {
        SCOPED_TRACE(home);
        env.insert("HOME", QString::fromLatin1(home));
        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), stand, QString(), {}, env);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_HOMERELATIVE: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("HOME is set to %1, which is not a full path").arg(QLatin1String(home))))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Set HOME to the full path of your home folder")) << run.err.toStdString();
        const auto nothingIn = [](const QString& folder) {
            return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        for (const char* sub : {"/relhome", "/data", "/cache", "/run", "/documents"})
            EXPECT_TRUE(nothingIn(stand + sub)) << sub << ": nothing kept";
        EXPECT_EQ(QDir(stand + "/config").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("user-dirs.dirs")});
    }
}

// An installed tree that holds the texts and nothing else.
bool installOnlyTheStrings(const QString& share)
{
    QDir().mkpath(share + "/strings");
    return QFile::copy(QString::fromUtf8(testpaths::buildShareDir()) + "/strings/en.txt", share + "/strings/en.txt");
}

TEST(ProgramRun, WithoutInstalledLabelTypesTheProgramAlertsAndEndsNonZero)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    // The installed resources hold no label type to install.
    const QString root = apptest::freshFolder("emptyinstall");
    ASSERT_TRUE(installOnlyTheStrings(root + "/share/Varnetta"));
    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), root + "/home", root + "/share/Varnetta");
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_APPSETTINGFILE")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(root + "/share/Varnetta/.Varnetta/PaperType")) << "the folder is named";
    EXPECT_FALSE(run.err.contains("MESS_ERR_FILEOPEN")) << "only why the start cannot go on";
    EXPECT_FALSE(run.out.contains("title:")) << "no main window";
    QFile conf(root + "/home/config/Varnetta/core.conf");
    EXPECT_FALSE(conf.open(QIODevice::ReadOnly) && conf.readAll().contains("PrevLaunchVersion"))
        << "a failed start records no version, so the next start copies again";
}

// Every file and folder below root, by its path relative to it, with the bytes of each file.
QMap<QString, QByteArray> treeOf(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        tree.insert(QDir(root).relativeFilePath(path),
            it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)"));
    }
    return tree;
}

// The installed files are never the user's own: where a folder of the user's is the installed tree's (an override,
// a link), the start says so, naming both, and ends before it writes anything there.
TEST(ProgramRun, AUserFolderThatIsTheInstalledTreeIsNamedAndNothingIsWritten)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    enum class Meet { OverrideIsDataFolder, DataFolderLinksToTree, LabelFolderLinksToTree };
    const struct {
        Meet meet;
        const char* user; // below the home
        const char* why;
    } cases[] = {
        {Meet::OverrideIsDataFolder, "/data/Varnetta", "the installed tree named as the user's data folder"},
        {Meet::DataFolderLinksToTree, "/data/Varnetta", "the user's data folder a link to the installed tree"},
        {Meet::LabelFolderLinksToTree, "/Documents/Varnetta", "the user's label folder a link to the installed labels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString root = apptest::freshFolder("installedisusers");
        const QString home = root + "/home";
        const QString share = c.meet == Meet::OverrideIsDataFolder ? home + "/data/Varnetta" : root + "/share/varnetta";
        ASSERT_TRUE(installOnlyTheStrings(share));
        ASSERT_TRUE(QDir().mkpath(share + "/.Varnetta/Default"));
        ASSERT_TRUE(QDir().mkpath(share + "/.Documents/Varnetta/Labels"));
        QFile shipped(share + "/.Varnetta/Default/HUXApplPref.vqdf");
        ASSERT_TRUE(shipped.open(QIODevice::WriteOnly) && shipped.write("the shipped preferences") > 0);
        shipped.close();
        const QProcessEnvironment env = programEnvironment(home, share);
        if (c.meet == Meet::DataFolderLinksToTree) {
            ASSERT_TRUE(QFile::link(share, home + "/data/Varnetta"));
        }
        if (c.meet == Meet::LabelFolderLinksToTree) {
            ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
            ASSERT_TRUE(QFile::link(share + "/.Documents/Varnetta", home + "/Documents/Varnetta"));
        }
        const QMap<QString, QByteArray> before = treeOf(share);

        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, share, {}, env);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:")) << run.out.toStdString();
        const QString marker = QStringLiteral("alert: MESS_CHECK/MESS_ERR_INSTALLEDISUSERS: ");
        EXPECT_TRUE(run.err.contains(marker)) << run.err.toStdString();
        const QString alert = run.err.mid(std::max<qsizetype>(run.err.indexOf(marker), 0));
        EXPECT_TRUE(alert.contains(home + c.user)) << "the user's folder: " << alert.toStdString();
        EXPECT_TRUE(alert.contains("installed files are in " + share)) << alert.toStdString();
        EXPECT_EQ(treeOf(share), before) << "nothing written in the installed tree";
    }
}

// The start-up copy takes regular files and folders of the installed files only: a link there, to a file of root's
// alone, is neither copied as a link (which the quit would then write through) nor followed, and a named pipe does
// not hold the start. Each is named by its place in the installed files, and the rest is copied.
TEST(ProgramRun, TheStartUpCopyTakesRegularFilesOnlyAndNamesAnythingElse)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("installedlinks");
    const QString share = root + "/share/varnetta";
    ASSERT_TRUE(QDir().mkpath(root + "/share"));
    std::error_code ec;
    std::filesystem::copy(testpaths::buildShareDir(), QFile::encodeName(share).toStdString(),
        std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    const QString secret = root + "/rootonly/secret.vqdf";
    ASSERT_TRUE(QDir().mkpath(root + "/rootonly"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("root's own") > 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/rootonly").constData(), 0700), 0);
    const struct {
        const char* entry;
        bool pipe; // else a link to the secret file
        const char* why;
    } cases[] = {
        {".Varnetta/Default/HUXApplPref.vqdf", false, "a link to a file of root's alone"},
        {".Varnetta/Default/HUXObjectPref.vqdf", true, "a named pipe"},
        {".Documents/Varnetta/Labels", false, "a link in a folder's place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("installedlinks-home");
        const QString installed = share + "/" + c.entry;
        const std::string place = QFile::encodeName(installed).toStdString();
        const std::string kept = place + ".kept";
        ASSERT_EQ(::rename(place.c_str(), kept.c_str()), 0);
        if (c.pipe)
            ASSERT_EQ(::mkfifo(place.c_str(), 0644), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), place.c_str()), 0);

        const QString copy = QString(c.entry).startsWith(".Varnetta")
            ? home + "/data/Varnetta/" + c.entry
            : home + "/Documents/Varnetta/Labels";
        // The first start copies in full; a later one adds what the user's folders lack.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "a later start, the user's copy gone");
            if (start == 2) {
                ASSERT_TRUE(QFile::remove(copy) || QDir(copy).removeRecursively());
            }
            const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, share);
            ASSERT_TRUE(run.finished) << "the pipe held the start";
            EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_STARTCOPY")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("\n" + installed + "\n")) << "named in the installed files "
                                                                   << run.err.toStdString();
            EXPECT_FALSE(QFileInfo(copy).isSymLink()) << "no link made in the user's folders";
            QFile file(secret);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "root's own") << "nothing written through the link";
            EXPECT_TRUE(QFileInfo(home + "/data/Varnetta/.Varnetta/Database/HUXDefaultGeneral.vqdb").isFile())
                << "the rest is copied";
        }
        ASSERT_EQ(::unlink(place.c_str()), 0);
        ASSERT_EQ(::rename(kept.c_str(), place.c_str()), 0);
    }
}

// A first start that failed half-way (no installed resources then) left folders without their files; the next
// start with the resources in place completes them. An earlier program had even recorded its version: then only
// the built-in databases come back, as an emptied folder is the user's doing.
TEST(ProgramRun, AFirstStartThatFailedHalfWayIsHealedAtTheNextStart)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        bool versionRecorded;
        const char* why;
    } cases[] = {
        {false, "the failed start recorded nothing"},
        {true, "the failed start recorded its version, as earlier programs did"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString root = apptest::freshFolder(c.versionRecorded ? "halfway-recorded" : "halfway");
        ASSERT_TRUE(installOnlyTheStrings(root + "/share/Varnetta"));
        const ProcessRun failed = runProgram(QString::fromUtf8(testpaths::appBinary()), root + "/home", root + "/share/Varnetta");
        ASSERT_TRUE(failed.finished);
        ASSERT_NE(failed.status, 0);
        const QString settings = root + "/home/data/Varnetta/.Varnetta";
        ASSERT_TRUE(QFileInfo(settings + "/Template").isDir()) << "the folders were made";
        if (c.versionRecorded) {
            QDir().mkpath(root + "/home/config/Varnetta");
            QFile conf(root + "/home/config/Varnetta/core.conf");
            ASSERT_TRUE(conf.open(QIODevice::Append));
            conf.write("PrevLaunchVersion=" VARNETTA_APP_VERSION "\n");
        }
        // What the user made meanwhile stays.
        const QString own = root + "/home/Documents/Varnetta/Labels/My Labels/Mine.vq";
        QFile mine(own);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own");
        mine.close();

        const ProcessRun healed = runProgram(QString::fromUtf8(testpaths::appBinary()), root + "/home");
        ASSERT_TRUE(healed.finished) << healed.err.toStdString();
        EXPECT_EQ(healed.status, 0) << healed.err.toStdString();
        EXPECT_TRUE(healed.out.contains("title: Untitled - Varnetta")) << healed.out.toStdString();
        EXPECT_FALSE(healed.err.contains("alert:")) << healed.err.toStdString();
        for (const char* file : {"/Database/HUXDefaultGeneral.vqdb", "/Database/HUXDefaultAddress.vqdb"})
            EXPECT_TRUE(QFileInfo(settings + file).isFile()) << file;
        // With a version recorded, folders that exist empty look as if the user had emptied them: they stay so.
        for (const QString& file : {settings + "/Template/Return Address.vq", settings + "/Clipart/Star.jpg",
                 settings + "/Decoration/Chain_p.vqdc",
                 root + "/home/Documents/Varnetta/Labels/Sample Labels/Address.vq"})
            EXPECT_EQ(QFileInfo(file).isFile(), !c.versionRecorded) << file.toStdString();
        QFile kept(own);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "the user's own");
    }
}

// Every label type of the user cut to nothing: reinstalling would not mend the user's copies, so the start names
// the damaged files and says to delete them; done as told, the next start puts the built-in types back.
TEST(ProgramRun, DamagedLabelTypesAreNamedWithHowToGetThemBack)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("damagedtypes");
    const QString program = QString::fromUtf8(testpaths::appBinary());
    const ProcessRun first = runProgram(program, home);
    ASSERT_TRUE(first.finished && first.status == 0) << first.err.toStdString();
    const QString types = home + "/data/Varnetta/.Varnetta/PaperType";
    const QStringList names = QDir(types).entryList({QStringLiteral("*.vqd")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        ASSERT_TRUE(QFile::resize(types + "/" + name, 0)) << name.toStdString();

    const ProcessRun refused = runProgram(program, home);
    ASSERT_TRUE(refused.finished) << refused.err.toStdString();
    EXPECT_NE(refused.status, 0);
    const QString marker = QStringLiteral("alert: MESS_CHECK/MESS_ERR_LABELTYPESDAMAGED: ");
    const qsizetype at = refused.err.indexOf(marker);
    ASSERT_GE(at, 0) << refused.err.toStdString();
    const QString text = refused.err.mid(at + marker.size()).trimmed();
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + types + "/" + name + QLatin1Char('\n')))
            << name.toStdString() << " is named on a line of its own: " << text.toStdString();
    EXPECT_TRUE(text.contains("Delete them")) << text.toStdString();
    EXPECT_FALSE(text.contains("reinstall", Qt::CaseInsensitive)) << "reinstalling does not mend the user's copies";
    EXPECT_FALSE(refused.out.contains("title:")) << "no main window";
    TukAlertRequest shown;
    shown.style = TukAlertRequest::Critical;
    shown.title = QStringLiteral("Check");
    shown.text = text;
    keepAlertPicture(shown, QStringLiteral("alert-start-labeltypesdamaged"), {});

    for (const QString& name : names)
        QFile::remove(types + "/" + name);
    const ProcessRun mended = runProgram(program, home);
    ASSERT_TRUE(mended.finished) << mended.err.toStdString();
    EXPECT_EQ(mended.status, 0) << mended.err.toStdString();
    EXPECT_TRUE(mended.out.contains("title: Untitled - Varnetta")) << mended.out.toStdString();
    EXPECT_FALSE(mended.err.contains("alert:")) << mended.err.toStdString();
    for (const QString& name : names)
        EXPECT_GT(QFileInfo(types + "/" + name).size(), 0) << name.toStdString() << " is back";
}

TEST(ProgramRun, ASecondStartHandsItsDocumentToTheFirstAndEndsWithZero)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("secondstart");
    QProcess first;
    first.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    first.start(QString::fromUtf8(testpaths::appBinary()), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QString firstOut;
    while (!firstOut.contains("title:") && first.state() == QProcess::Running && first.waitForReadyRead(60000))
        firstOut += QString::fromUtf8(first.readAllStandardOutput());
    ASSERT_TRUE(firstOut.contains("title: Untitled - Varnetta")) << firstOut.toStdString();

    // A relative name arrives as an absolute path, so the first copy can find it whatever its folder.
    QProcess second;
    second.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    second.setWorkingDirectory(home);
    second.start(QString::fromUtf8(testpaths::appBinary()), {QStringLiteral("Shelf label.vq")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardOutput()).contains("title:")) << "no second window";

    ASSERT_TRUE(first.waitForFinished(30000)) << "the first copy quits after the hand-over in this test mode";
    firstOut += QString::fromUtf8(first.readAllStandardOutput());
    EXPECT_TRUE(firstOut.contains("received: " + QDir(home).absoluteFilePath("Shelf label.vq"))) << firstOut.toStdString();
    EXPECT_EQ(first.exitCode(), 0);
}

// A shipped sample label copied into the home as "Shipping.vq"; its path.
QString shippingLabel(const QString& home)
{
    const QString path = home + "/Shipping.vq";
    QFile::remove(path);
    QFile::copy((QString::fromUtf8(testpaths::buildShareDir()) + QStringLiteral("/.Documents/Varnetta/Labels/Sample Labels/Shipping.vq")), path);
    return path;
}

// Reads a running program's output until it holds text or the program ends.
QString readUntil(QProcess& process, QString& out, const QString& text)
{
    while (!out.contains(text) && process.state() == QProcess::Running && process.waitForReadyRead(60000))
        out += QString::fromUtf8(process.readAllStandardOutput());
    return out;
}

TEST(ProgramRun, StartArgumentsAreOpenedOrRefusedWithTheSameAlert)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("startargs");
    QDir().mkpath(home);
    const QString label = shippingLabel(home);
    ASSERT_TRUE(QFileInfo(label).isFile());
    QFile::copy(label, home + "/notes.txt"); // a label inside, but not by its name
    const struct {
        QString argument;
        QString title;
        bool refused;
        const char* why;
    } cases[] = {
        {label, "Shipping - Varnetta", false, "a label file given by the file manager"},
        {"notes.txt", "Untitled - Varnetta", true, "not a label file: refused, not ignored"},
        {"missing.vq", "Untitled - Varnetta", true, "a label file that is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), {c.argument});
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.contains("title: " + c.title)) << run.out.toStdString();
        EXPECT_EQ(run.err.count("alert: MESS_CHECK/MESS_ERR_FILEOPEN"), c.refused ? 1 : 0) << run.err.toStdString();
        // Diagnostics are silent unless asked for: an open prints nothing of its own.
        EXPECT_FALSE(run.err.contains("thumbnail", Qt::CaseInsensitive)) << run.err.toStdString();
    }
}

// Lays text out in lines of width pixels, as a label of an alert does (word wrap); where a line ends inside command,
// the two parts of it, else empty. The word joiners that may sit between its characters count as none of them, a
// no-break space as a space.
QString unbreakableAt(const QString& text, const QString& command, int width)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<qsizetype> ends;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ends << line.textStart() + line.textLength();
    }
    layout.endLayout();
    // The command's span in the text with its joiners.
    for (qsizetype start = text.indexOf(command.at(0)); start >= 0; start = text.indexOf(command.at(0), start + 1)) {
        qsizetype i = start;
        qsizetype matched = 0;
        while (i < text.size() && matched < command.size()) {
            if (text.at(i) == QChar(0x2060)) {
                ++i;
                continue;
            }
            if (text.at(i) != command.at(matched) && !(text.at(i) == QChar(0x00A0) && command.at(matched) == u' '))
                break;
            ++i;
            ++matched;
        }
        if (matched < command.size())
            continue;
        for (const qsizetype end : ends)
            if (end > start && end < i)
                return text.mid(start, end - start) + " / " + text.mid(end, i - end);
    }
    return QString();
}

// A label whose name starts with "-" opens after "--", where every argument is a file (even one Qt would take for
// its own option), or named with its folder; given bare it is an option the program does not know, which is said
// with how to open such a file, and nothing starts.
TEST(ProgramRun, ALabelWhoseNameStartsWithADashOpensAfterTwoDashes)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("dashargs");
    ASSERT_TRUE(QFile::rename(shippingLabel(home), home + "/-dash.vq"));
    const struct {
        QStringList arguments;
        int status;
        const char* title; // null: no window
        const char* alert; // null: none
        const char* why;
    } cases[] = {
        {{"--", "-dash.vq"}, 0, "-dash - Varnetta", nullptr, "after \"--\""},
        {{"./-dash.vq"}, 0, "-dash - Varnetta", nullptr, "named with its folder"},
        {{"--", "-reverse"}, 0, "Untitled - Varnetta", "MESS_ERR_FILEOPEN", "a name Qt knows as an option is a file too"},
        {{"-dash.vq"}, 1, nullptr, "MESS_ERR_UNKNOWNOPTION", "bare: an option the program does not know"},
        {{"--dash.vq", "--", "-dash.vq"}, 1, nullptr, "MESS_ERR_UNKNOWNOPTION", "an unknown option before \"--\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), c.arguments);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        if (c.title != nullptr) {
            EXPECT_TRUE(run.out.contains(QStringLiteral("title: ") + c.title)) << run.out.toStdString();
        } else {
            EXPECT_FALSE(run.out.contains("title:")) << run.out.toStdString();
        }
        EXPECT_EQ(run.err.count("alert: "), c.alert != nullptr ? 1 : 0) << run.err.toStdString();
        if (c.alert == nullptr)
            continue;
        EXPECT_TRUE(run.err.contains(QStringLiteral("alert: MESS_CHECK/") + c.alert)) << run.err.toStdString();
        if (c.status == 0) {
            // The file that was not there is the one named after "--", not what Qt would have left of it.
            EXPECT_TRUE(run.err.contains(": The file could not be opened.\n" + c.arguments.last() + "\n"))
                << run.err.toStdString();
            continue;
        }
        // The option, and both ways to open a file of that name, on the terminal as in the alert; the terminal's
        // commands as typed, the alert's each one piece that its lines never break.
        const QString option = c.arguments.first();
        const QString alert = run.err.mid(run.err.indexOf("alert: ")).section(QLatin1Char('\n'), 0, 2);
        const QString terminal = run.err.left(run.err.indexOf("alert: "));
        EXPECT_EQ(alert.count("option " + option), 1) << alert.toStdString();
        EXPECT_EQ(terminal.count("option " + option), 1) << terminal.toStdString();
        for (const QString& command : {"varnetta -- " + option, "varnetta ./" + option}) {
            EXPECT_EQ(terminal.count(command), 1) << command.toStdString() << ": " << terminal.toStdString();
            const qsizetype at =
                QString(alert).remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' ')).indexOf(command);
            ASSERT_GE(at, 0) << command.toStdString() << ": " << alert.toStdString();
            // What holds it together takes no room of its own: it reads as the command typed.
            QString shown;
            for (const QChar ch : command)
                shown += (shown.isEmpty() ? QString() : QString(QChar(0x2060))) + (ch == u' ' ? QChar(0x00A0) : ch);
            EXPECT_TRUE(alert.contains(shown)) << alert.toStdString();
            const QFontMetricsF metrics(QApplication::font());
            EXPECT_NEAR(metrics.horizontalAdvance(shown), metrics.horizontalAdvance(command), 0.5);
            for (const int width : {60, 90, 120, 150, 180, 210, 240, 300, 400}) {
                const QString where = unbreakableAt(alert, command, width);
                EXPECT_TRUE(where.isEmpty()) << command.toStdString() << " broken at " << width << " px: "
                                             << where.toStdString();
            }
        }
    }
}

// A later start hands a label whose name starts with "-" to the running copy as it hands any other.
TEST(ProgramRun, ASecondStartHandsOverALabelWhoseNameStartsWithADash)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("dashhandover");
    ASSERT_TRUE(QFile::rename(shippingLabel(home), home + "/-dash.vq"));
    QProcess first;
    first.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    first.start(QString::fromUtf8(testpaths::appBinary()), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QString firstOut;
    ASSERT_TRUE(readUntil(first, firstOut, "title:").contains("title: Untitled - Varnetta")) << firstOut.toStdString();

    QProcess second;
    second.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    second.setWorkingDirectory(home);
    second.start(QString::fromUtf8(testpaths::appBinary()), {"--", "-dash.vq"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardOutput()).contains("title:")) << "no second window";

    ASSERT_TRUE(first.waitForFinished(30000));
    firstOut += QString::fromUtf8(first.readAllStandardOutput());
    const qsizetype received = firstOut.indexOf("received: " + home + "/-dash.vq");
    EXPECT_GE(received, 0) << firstOut.toStdString();
    EXPECT_GT(firstOut.indexOf("title: -dash - Varnetta"), received) << firstOut.toStdString();
    EXPECT_FALSE(QString::fromUtf8(first.readAllStandardError()).contains("alert:"));
}

TEST(ProgramRun, DiagnosticsAppearOnlyWhenTheirCategoryIsTurnedOn)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("diagnostics");
    QDir().mkpath(home);
    const QString label = shippingLabel(home);
    QProcessEnvironment env = programEnvironment(home, QString());
    env.insert("QT_LOGGING_RULES", "varnetta.*.debug=true");
    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), {label}, env);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.out.contains("title: Shipping - Varnetta")) << run.out.toStdString();
    // The canvas gives the document manager the label's thumbnail for the recent list.
    EXPECT_TRUE(run.err.contains("recent label recorded with a 48x24 thumbnail")) << run.err.toStdString();
}

TEST(ProgramRun, ADocumentHandedToTheRunningCopyIsOpenedAfterItsWindowIsUp)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    // Once while the first copy shows its window, once while it is still starting (its splash is up for two
    // seconds, far longer than a second start takes): either way the document is opened in the window.
    for (const bool whileStarting : {false, true}) {
        SCOPED_TRACE(whileStarting ? "handed over during the start" : "handed over to the shown window");
        const QString home = apptest::freshFolder(whileStarting ? "handsplash" : "handshown");
        QDir().mkpath(home);
        const QString label = shippingLabel(home);
        QProcess first;
        QProcessEnvironment firstEnvironment = programEnvironment(home, QString(), "hold");
        if (whileStarting)
            firstEnvironment.insert("VARNETTA_TEST_SPLASH_MS", "2000");
        first.setProcessEnvironment(firstEnvironment);
        first.start(QString::fromUtf8(testpaths::appBinary()), {});
        ASSERT_TRUE(first.waitForStarted(10000));
        QString firstOut;
        if (!whileStarting) {
            ASSERT_TRUE(readUntil(first, firstOut, "title:").contains("title: Untitled - Varnetta"));
        } else {
            // The first copy must hold the lock before the second starts, or the two could swap roles.
            QElapsedTimer waited;
            waited.start();
            while (!QFileInfo::exists(home + "/run/Varnetta.lock") && waited.elapsed() < 20000)
                first.waitForReadyRead(20);
            ASSERT_TRUE(QFileInfo::exists(home + "/run/Varnetta.lock"));
        }

        QProcess second;
        second.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
        second.start(QString::fromUtf8(testpaths::appBinary()), {label});
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_FALSE(QString::fromUtf8(second.readAllStandardOutput()).contains("title:")) << "no second window";

        ASSERT_TRUE(first.waitForFinished(30000));
        firstOut += QString::fromUtf8(first.readAllStandardOutput());
        const QString err = QString::fromUtf8(first.readAllStandardError());
        // The window comes up with the untitled label, then the handed-over document replaces it.
        const qsizetype shown = firstOut.indexOf("title: Untitled - Varnetta");
        const qsizetype received = firstOut.indexOf("received: " + label);
        EXPECT_GE(shown, 0) << firstOut.toStdString();
        EXPECT_GT(received, shown) << firstOut.toStdString();
        EXPECT_GT(firstOut.indexOf("title: Shipping - Varnetta"), received) << firstOut.toStdString();
        EXPECT_FALSE(err.contains("alert:")) << err.toStdString();
        EXPECT_EQ(first.exitCode(), 0);
    }
}

TEST(ProgramRun, AFolderThatCannotBeWrittenIsNamedAndTheStartEndsWithOne)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString root = apptest::freshFolder("unwritable");
    QDir().mkpath(root);
    // A plain file where a folder should be: no one, not even the superuser, can make folders below it.
    QFile blocker(root + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString home = root + "/home";
    struct Case {
        const char* variable;
        QString value;
        QString named;
        const char* why;
        const char* message = "MESS_ERR_USERFOLDER";
    };
    QList<Case> cases = {
        {"XDG_DATA_HOME", root + "/blocker/data", root + "/blocker/data", "the settings folder cannot be made"},
        // A home that is not there is never made: it is named as such.
        {"HOME", root + "/blocker/home", root + "/blocker/home", "a missing home whose parent takes no folder",
            "MESS_ERR_NOHOME"},
        // A home that is there but is a file is not called missing.
        {"HOME", root + "/blocker", root + "/blocker", "a home that is a file", "MESS_ERR_HOMENOTFOLDER"},
        {"XDG_DATA_HOME", root + "/elsewhere/data", root + "/elsewhere", "a settings folder outside the home"},
    };
    if (::geteuid() != 0) { // the superuser writes read-only folders anyway
        QDir().mkpath(root + "/readonly");
        QFile::setPermissions(root + "/readonly", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        cases.append({"HOME", root + "/readonly", root + "/readonly/.local", "a read-only, empty home"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QProcessEnvironment env = programEnvironment(home, QString());
        env.insert(c.variable, c.value);
        if (QString::fromLatin1(c.variable) == "HOME")
            for (const char* own : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                env.remove(own);
        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), {}, env);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("alert: MESS_CHECK/%1").arg(QLatin1String(c.message))))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(" " + c.named + " ")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MESS_ERR_APPSETTINGFILE")) << "no talk of damaged files";
        EXPECT_FALSE(run.err.contains("MESS_ERR_FILEOPEN"));
        EXPECT_FALSE(run.out.contains("title:"));
    }
    QFile::setPermissions(root + "/readonly", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Starts the program in hold mode and reads its output until its window is up.
struct HeldProgram {
    QProcess process;
    QString out;
    bool start(const QProcessEnvironment& env, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(testpaths::appBinary()), arguments);
        if (!process.waitForStarted(10000))
            return false;
        return readUntil(process, out, "title:").contains("title:");
    }
    ~HeldProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// A second start that cannot reach the running copy (its socket file was removed) says so and ends with 1: it never
// ends with 0 having done nothing.
TEST(ProgramRun, AHandOverThatFailsIsReportedAndEndsWithOne)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("handoverfails");
    HeldProgram first;
    ASSERT_TRUE(first.start(programEnvironment(home, QString(), "hold"))) << first.out.toStdString();
    ASSERT_TRUE(QFile::remove(home + "/run/Varnetta.socket"));
    const QString label = shippingLabel(home);
    const ProcessRun second = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), {label},
        programEnvironment(home, QString(), "hold"));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(second.err.contains("alert: MESS_CHECK/MESS_ERR_INSTANCENOANSWER")) << second.err.toStdString();
    EXPECT_FALSE(second.out.contains("title:")) << "no second window writing the same settings";
}

// A runtime folder that takes no file: the lock moves to the user's cache folder, so a second start still finds
// the first; and a full one is passed over for the work folder too, with no false message about damaged files.
TEST(ProgramRun, ARuntimeFolderThatTakesNoFileFallsBackToAPrivateFolder)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("runtimefallback");
    QProcessEnvironment env = programEnvironment(home, QString(), "hold");
    env.insert("XDG_RUNTIME_DIR", "/sys"); // a folder no one, not even the superuser, may make files in
    {
        QFile probe(QStringLiteral("/sys/varnetta-probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "/sys takes files here";
        }
    }
    HeldProgram first;
    ASSERT_TRUE(first.start(env)) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("title: Untitled - Varnetta"));
    EXPECT_TRUE(QFileInfo::exists(home + "/cache/Varnetta/Varnetta.lock")) << "the lock in the cache folder";
    const QString label = shippingLabel(home);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(testpaths::appBinary()), {label});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardOutput()).contains("title:")) << "no second copy";
    ASSERT_TRUE(first.process.waitForFinished(30000));
    first.out += QString::fromUtf8(first.process.readAllStandardOutput());
    EXPECT_TRUE(first.out.contains("received: " + label)) << first.out.toStdString();

    // A full runtime folder: a small memory file system, filled up.
    const QString full = home + "/fullrun";
    QDir().mkpath(full);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", full});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here to fill up";
    {
        QFile filler(full + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    QProcessEnvironment fullEnv = programEnvironment(home + "/fullhome", QString());
    fullEnv.insert("XDG_RUNTIME_DIR", full);
    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home + "/fullhome", QString(), {}, fullEnv);
    QProcess::execute(QStringLiteral("umount"), {full});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains("MESS_ERR_APPSETTINGFILE")) << run.err.toStdString();
}

// What killed copies left (a work folder whose owner lock no process holds, a temporary file of a save beside a
// database) is removed at the next start; a running copy's work folder and the user's files are not.
TEST(ProgramRun, LeftoversOfKilledCopiesAreRemovedAtStart)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("leftovers");
    // A real copy killed with SIGKILL once its window is up.
    {
        HeldProgram killed;
        ASSERT_TRUE(killed.start(programEnvironment(home, QString(), "hold")));
        ::kill(static_cast<pid_t>(killed.process.processId()), SIGKILL);
        killed.process.waitForFinished(10000);
    }
    const QStringList killedRoots = QDir(home + "/run").entryList({"com.orvane.Varnetta-*"}, QDir::Dirs | QDir::Hidden);
    // Leftovers as a killed save leaves them, and a folder of a copy that still runs (its lock is held here).
    const QString dead = home + "/run/com.orvane.Varnetta-dead01";
    const QString live = home + "/run/com.orvane.Varnetta-live01";
    for (const QString& f : {dead, live}) {
        QDir().mkpath(f + "/w-abcdef");
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile owner(f + "/.owner");
        ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
    }
    const int held = ::open(QFile::encodeName(live + "/.owner").constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const QString database = home + "/data/Varnetta/.Varnetta/Database";
    ASSERT_TRUE(QDir(database).exists());
    const QString deadTemp = database + "/.HUXDefaultGeneral.vqdb.varnetta-save-abcd1234efgh.tmp";
    const QString userHidden = database + "/.notes";
    for (const QString& f : {deadTemp, userHidden}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1024, 'x'));
    }

    const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home);
    ::close(held);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    for (const QString& root : killedRoots)
        EXPECT_FALSE(QFileInfo::exists(home + "/run/" + root)) << "the killed copy's work folder " << root.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(deadTemp));
    EXPECT_TRUE(QFileInfo::exists(live + "/w-abcdef")) << "a running copy's folder stays";
    EXPECT_TRUE(QFileInfo::exists(userHidden));
    QDir(live).removeRecursively();
}

using ProgramRunWithCore = realcore::RealCoreTest;

// A label whose picture path names a FIFO or a device opens at once, with the picture refused and said so: opening
// the path never waits for a writer and never reads for ever.
TEST_F(ProgramRunWithCore, APictureThatIsNoRegularFileIsRefusedAndTheLabelOpens)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("fifopicture");
    QDir().mkpath(home);
    const QString fifo = home + "/photo.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString picture;
        const char* why;
    } cases[] = {
        {fifo, "a FIFO without a writer"},
        {QStringLiteral("/dev/zero"), "a device without end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Label* label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
        auto* picture = static_cast<PictureLabelObject*>(
            LabelObjectCreator::objectCreate({4, 4}, {60, 40}, nullptr, nullptr, OBJECTTYPE_PICTURE));
        ASSERT_NE(picture, nullptr);
        picture->getProperty()->setSourceType(SOURCETYPE_FILEREF);
        QByteArray path = c.picture.toUtf8();
        char* text = path.data();
        picture->setImagePath(text);
        label->getRootLabelObjectRef()->addLabelObject(picture, 1);
        picture->Release();
        QByteArray file = (home + "/Pipe.vq").toUtf8();
        char* target = file.data();
        ASSERT_EQ(LabelManager::GetInstance()->saveLabel(target, 1, LABELTYPE_LABEL), TUK_OK);

        const ProcessRun run = runProgram(QString::fromUtf8(testpaths::appBinary()), home, QString(), {home + "/Pipe.vq"});
        ASSERT_TRUE(run.finished) << "the program hung opening the label";
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("title: Pipe - Varnetta")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_NONEIMAGEFILE")) << run.err.toStdString();
    }
}

} // namespace
