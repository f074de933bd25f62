// The built programs as processes at the edges of a start: the shipped program, which takes no test channel; a
// start with few file handles or a small file-size limit; a refusal where no one sees a window.
#include "TestPaths.h"
#include "app/base/AppTestSupport.h"
#include "support/ProgramHome.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A fresh home whose XDG folders are inside it, offscreen; hookMode sets the test channel's mode (null: none).
QProcessEnvironment homeEnvironment(const QString& home, const char* hookMode = "1")
{
    return programhome::environment(home, hookMode);
}

struct Ended {
    bool finished = false;
    bool signalled = false; // ended by a signal of its own (an abort, SIGXFSZ), not by the test's kill
    int status = -1;
    qint64 ms = 0;
    QString out;
    QString err;
};

// Runs program to its end or for at most seconds; inChild runs in the child before the program.
Ended runFor(const QString& program, const QProcessEnvironment& env, int seconds, const QStringList& arguments = {},
    const std::function<void()>& inChild = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(env.value("XDG_CONFIG_HOME"));
    if (inChild)
        process.setChildProcessModifier(inChild);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Ended r;
    if (!process.waitForStarted(10000))
        return r;
    r.finished = process.waitForFinished(seconds * 1000);
    r.ms = clock.elapsed();
    if (!r.finished) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        r.signalled = process.exitStatus() != QProcess::NormalExit;
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

QString testProgram()
{
    return QString::fromUtf8(testpaths::appBinary());
}

QString shippedProgram()
{
    return QString::fromUtf8(testpaths::shippedBinary());
}

// The shipped program honours none of the test channel's variables, nor its commands on the standard input: with
// each, it neither closes its window, prints, writes a screenshot nor answers; varnetta-test, the same program
// with the channel, does each. The shipped program holds none of the channel's names at all (the stand-in USB
// device list included, which only a print dialog would read).
TEST(ShippedProgram, TakesNothingFromTheTestChannel)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    QFile shipped(shippedProgram());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shippedProgram().toStdString();
    const QByteArray bytes = shipped.readAll();
    QFile withChannel(testProgram());
    ASSERT_TRUE(withChannel.open(QIODevice::ReadOnly)) << testProgram().toStdString();
    const QByteArray channelBytes = withChannel.readAll();
    for (const char* name : {"VARNETTA_TEST_QUIT_AFTER_SHOW", "VARNETTA_TEST_SCREENSHOT", "VARNETTA_TEST_USB_DEVICES",
             "VARNETTA_TEST_SPLASH_MS"}) {
        EXPECT_TRUE(channelBytes.contains(name)) << name << ": the test build reads it";
        EXPECT_FALSE(bytes.contains(name)) << name << ": the shipped program reads it";
    }
    EXPECT_FALSE(bytes.contains("VARNETTA_TEST_")) << "no variable of the channel in the shipped program";

    const struct {
        const char* mode;
        QByteArray input; // written to the standard input at the start
        bool screenshot;
        const char* sign; // what the test build prints
        const char* why;
    } cases[] = {
        {"1", QByteArray(), true, "title: Untitled - Varnetta", "quit after show, with a screenshot"},
        {"hold", "state\n", false, "state: title=Untitled - Varnetta", "hold, and a command on the standard input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("shipped");
        QProcessEnvironment env = homeEnvironment(home, c.mode);
        // Both show the start picture for its whole time, or the shipped program's wait would end inside it.
        env.remove("VARNETTA_TEST_SPLASH_MS");
        const QString picture = home + "/shot.png";
        if (c.screenshot)
            env.insert("VARNETTA_TEST_SCREENSHOT", picture);
        env.insert("VARNETTA_TEST_USB_DEVICES", home + "/usb");

        // The channel works in the test build: the run below waits three times as long as this one took.
        QProcess control;
        control.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        control.start(testProgram(), {});
        ASSERT_TRUE(control.waitForStarted(10000));
        control.write(c.input);
        QString controlOut;
        while (!controlOut.contains(c.sign) && clock.elapsed() < 60000 && control.state() == QProcess::Running) {
            control.waitForReadyRead(100);
            controlOut += QString::fromUtf8(control.readAllStandardOutput());
        }
        if (c.screenshot)
            control.waitForFinished(60000);
        const qint64 controlMs = clock.elapsed();
        control.kill();
        control.waitForFinished(5000);
        controlOut += QString::fromUtf8(control.readAllStandardOutput());
        ASSERT_TRUE(controlOut.contains(c.sign)) << controlOut.toStdString();
        if (c.screenshot) {
            ASSERT_TRUE(QFileInfo(picture).size() > 0) << "the test build wrote its screenshot";
            ASSERT_TRUE(QFile::remove(picture));
        }

        QDir(home).removeRecursively();
        const QProcessEnvironment fresh = [&] {
            QProcessEnvironment e = homeEnvironment(home, c.mode);
            if (c.screenshot)
                e.insert("VARNETTA_TEST_SCREENSHOT", picture);
            e.insert("VARNETTA_TEST_USB_DEVICES", home + "/usb");
            return e;
        }();
        QProcess program;
        program.setProcessEnvironment(fresh);
        program.start(shippedProgram(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        program.write(c.input);
        const bool ended = program.waitForFinished(static_cast<int>(std::max<qint64>(8000, 3 * controlMs)));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        program.kill();
        program.waitForFinished(5000);
        EXPECT_FALSE(ended) << "the shipped program closed its window by itself: " << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_FALSE(err.contains("alert:")) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(picture)) << "the shipped program wrote a screenshot";
    }
}

// Too few file handles to show the window end the start before Qt, with the limit and what to do on stderr and
// status 1: no abort, no alert. A soft limit below the hard one is raised first, so such a start comes up; one with
// room comes up as ever.
TEST(ProgramLimits, TooFewFileHandlesAreSaidBeforeTheWindowAndARaisableLimitIsRaised)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const struct {
        rlim_t soft;
        rlim_t hard;
        bool starts;
        const char* why;
    } cases[] = {
        {10, 10, false, "ulimit -n 10"},
        {14, 14, false, "ulimit -n 14"},
        {20, 20, false, "ulimit -n 20"},
        {20, 4096, true, "a soft limit of 20 under a hard one of 4096"},
        {128, 128, true, "room for the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("handles");
        const rlim_t soft = c.soft;
        const rlim_t hard = c.hard;
        const Ended run = runFor(testProgram(), homeEnvironment(home), 60, {}, [soft, hard] {
            const struct rlimit limit {soft, hard};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_FALSE(run.signalled) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("alert:")) << run.err.toStdString();
        if (c.starts) {
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
            EXPECT_FALSE(run.err.contains("file handles")) << run.err.toStdString();
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("title:")) << run.out.toStdString();
        // Its own words, once, before anything of the window's: the limit and the command that raises it.
        EXPECT_TRUE(run.err.startsWith("varnetta: Varnetta cannot start: its window needs 64 free file handles"))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count("varnetta: "), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral(" (the limit is %1 files)").arg(c.soft))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("ulimit -n 1024")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home + "/data/Varnetta")) << "nothing made";
    }
}

// Every regular file below folder with its bytes, and the names of save temporaries left anywhere below it.
QMap<QString, QByteArray> filesBelow(const QString& folder, QStringList* temporaries = nullptr)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (temporaries != nullptr && path.contains(".varnetta-save-"))
            *temporaries << path;
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

// A write past the file-size limit (ulimit -f) fails as a write to a full disk does, and is told so with its file
// and folder; it never ends the program by SIGXFSZ midway, and leaves no temporary. At a first start the copy of what
// the program comes with meets it; on a home started before, the settings written at the quit meet it, and the
// files there before stay as they were.
TEST(ProgramLimits, TheFileSizeLimitIsToldAsAFullDiskAndEndsNothing)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const auto limitFiles = [](rlim_t kilobytes) {
        return [kilobytes] {
            ::signal(SIGXFSZ, SIG_DFL); // as a shell gives it
            const struct rlimit limit {kilobytes * 1024, kilobytes * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
    };
    const struct {
        rlim_t kilobytes;
        const char* alert;
        int status;
        const char* why;
    } firstStarts[] = {
        {1, "alert: MESS_CHECK/MESS_ERR_STARTNOTYPES", 1, "ulimit -f 1: no label type could be copied"},
        {8, "alert: MESS_CHECK/MESS_ERR_STARTCOPY", 0, "ulimit -f 8: the clip art could not be copied"},
    };
    for (const auto& c : firstStarts) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("filesize");
        const Ended run = runFor(testProgram(), homeEnvironment(home), 60, {}, limitFiles(c.kilobytes));
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_FALSE(run.signalled) << "killed by a signal: " << run.err.toStdString();
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.alert)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(home + "/data/Varnetta/.Varnetta")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\nThe disk is full.\nMake room on that disk, then start Varnetta again."))
            << "worded as a full disk: " << run.err.toStdString();
        QStringList temporaries;
        filesBelow(home, &temporaries);
        EXPECT_TRUE(temporaries.isEmpty()) << temporaries.join(", ").toStdString();
    }

    // A home started once: the recent label types' file is gone, so the quit must write it anew, past the limit.
    const QString home = apptest::freshFolder("filesizequit");
    const QProcessEnvironment env = homeEnvironment(home);
    const Ended once = runFor(testProgram(), env, 60);
    ASSERT_EQ(once.status, 0) << once.err.toStdString();
    const QString settings = home + "/data/Varnetta/.Varnetta";
    const QString recent = settings + "/Recent/HUXRecentType.vqps";
    ASSERT_TRUE(QFile::remove(recent));
    const QMap<QString, QByteArray> before = filesBelow(settings);
    const Ended run = runFor(testProgram(), env, 60, {}, limitFiles(1));
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_FALSE(run.signalled) << "killed by a signal: " << run.err.toStdString();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("title: Untitled - Varnetta")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_SETTINGSSAVE")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\nThe disk is full.")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(recent)) << "the file is named: " << run.err.toStdString();
    QStringList temporaries;
    const QMap<QString, QByteArray> after = filesBelow(settings, &temporaries);
    EXPECT_TRUE(temporaries.isEmpty()) << temporaries.join(", ").toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.value().size() > 1024) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << ": the old file is kept";
        }
    }
}

// A start that is refused says why on stderr too; where no one sees a window (the offscreen platform) it says so
// only there and ends with 1 at once, rather than waiting on an alert no one can answer. The shipped program,
// without the channel that would answer its alerts.
TEST(ProgramLimits, ARefusedStartWithoutAWindowSaysWhyOnStderrAndEnds)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString home = apptest::freshFolder("refused");
    const struct {
        const char* home; // null: the test's home; relative to it when it does not start with "/"
        QStringList arguments;
        QString said;
        const char* why;
    } cases[] = {
        {"relative/home", {}, "HOME is set to relative/home, which is not a full path", "a relative HOME"},
        {"/gone", {}, home + "/gone", "a HOME that is not there"},
        {nullptr, {"--bogus"}, "does not know the option --bogus", "an unknown option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QProcessEnvironment env = homeEnvironment(home, nullptr);
        if (c.home != nullptr)
            env.insert("HOME", c.home[0] == '/' ? home + c.home : QString::fromUtf8(c.home));
        const Ended run = runFor(shippedProgram(), env, 30, c.arguments);
        ASSERT_TRUE(run.finished) << "still waiting after 30 s: " << run.err.toStdString();
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("varnetta: Varnetta ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_EQ(run.err.count("varnetta: "), 1) << "said once: " << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/gone")) << "no home made";
}

} // namespace
