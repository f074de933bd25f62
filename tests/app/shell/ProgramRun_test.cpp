// The built program as a process: offscreen, in a fresh home, with the test hook that answers alerts and
// closes the main window once it is shown.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The defaults describe a run that did not start: status -1 and finished false. A crash or a kill
// also gives -1, so the tests check finished before they judge the status.
struct ProcessRun {
    int status = -1;
    bool finished = false;
    QString out;
    QString err;
};

// The environment of a run in a fresh home whose XDG folders are inside it.
QProcessEnvironment programEnvironment(const QString& home, const QString& shareDir, const char* hookMode = "1")
{
    // Creating these folders also creates the home itself, and calling this twice for one home is
    // harmless because mkpath accepts folders that exist.
    for (const char* sub : {"/config", "/data", "/cache", "/run"})
        QDir().mkpath(home + sub);
    // The XDG rules ask for a runtime folder that its owner alone can use, which is mode 0700.
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The run starts from the environment of the test process, so search paths carry over; each
    // insert below replaces an inherited value.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The default "1" closes the window once it is shown. With "hold" the program stays up until
    // another start hands over its document.
    env.insert("VARNETTA_TEST_QUIT_AFTER_SHOW", hookMode);
    // Without a share folder the variable is removed rather than skipped, or a value inherited
    // from the test process would decide which resources are used.
    if (!shareDir.isEmpty())
        env.insert("VARNETTA_SHARE_DIR", shareDir);
    else
        env.remove("VARNETTA_SHARE_DIR");
    return env;
}

// Blocks until the program ends, at most 10 seconds for the start and 60 for the run. Both output
// streams are read after that, from what QProcess collected while waiting.
ProcessRun runProgram(const QString& program, const QString& home, const QString& shareDir = QString())
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home, shareDir));
    process.start(program, {});
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    run.finished = process.waitForFinished(60000);
    // A program that hangs is killed and waited for, so that no child is left running when the
    // QProcess is destroyed. The flag finished stays false, and the output so far is still
    // returned for the failure message.
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // An exit code means something after a normal exit alone; a crashed or killed process is
    // reported as -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ProgramRun, FirstRunShowsTheUntitledWindowAndWritesTheSettingsAtQuit)
{
    const QString home = apptest::freshFolder("firstrun");
    // Both launches use the same home. The first has to create the folders and settings, the
    // second has to accept them, and the same checks hold for both.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first launch" : "second launch");
        const ProcessRun result = runProgram(QStringLiteral(VARNETTA_APP_BINARY), home);
        ASSERT_TRUE(result.finished) << result.err.toStdString();
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains("title: Untitled - Varnetta")) << result.out.toStdString();
        EXPECT_FALSE(result.err.contains("alert:")) << result.err.toStdString();
        // The per-user folders come from the installed resources; the settings files are written at quit.
        const QString settings = home + "/data/Varnetta/.Varnetta";
        EXPECT_FALSE(QDir(settings + "/PaperType").entryList({QStringLiteral("*.vqd")}).isEmpty());
        EXPECT_TRUE(QFileInfo(settings + "/Database/HUXDefaultGeneral.vqdb").isFile());
        EXPECT_TRUE(QFileInfo(home + "/Documents/Varnetta/Labels/My Labels").isDir());
        // QFileInfo gives size 0 for a missing file, so one check covers files that are absent and
        // files of 16 bytes or less.
        for (const char* file : {"Default/HUXApplPref.vqdf", "Default/HUXObjectPref.vqdf",
                 "Recent/HUXRecentLabel.vqps", "Recent/HUXRecentType.vqps", "Recent/HUXRecentFormat.vqps"})
            EXPECT_GT(QFileInfo(settings + "/" + file).size(), 16) << file;
    }
}

TEST(ProgramRun, WithoutInstalledLabelTypesTheProgramAlertsAndEndsNonZero)
{
    // The installed resources are an empty tree: there is no label type to install.
    const QString root = apptest::freshFolder("emptyinstall");
    QDir().mkpath(root + "/share/Varnetta");
    const ProcessRun run = runProgram(QStringLiteral(VARNETTA_APP_BINARY), root + "/home", root + "/share/Varnetta");
    // The program has to end by itself after the alert; a killed run would also have a status
    // other than 0.
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_APPSETTINGFILE")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("title:")) << "no main window";
}

TEST(ProgramRun, ASecondStartHandsItsDocumentToTheFirstAndEndsWithZero)
{
    const QString home = apptest::freshFolder("secondstart");
    QProcess first;
    // Both processes get the same home and so the same runtime folder, as two starts by one user
    // would.
    first.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    first.start(QStringLiteral(VARNETTA_APP_BINARY), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QString firstOut;
    // Stops when the title has come, when the process has ended, or after 60 seconds without
    // output. The text is accumulated, so a marker split over two reads is still found.
    while (!firstOut.contains("title:") && first.state() == QProcess::Running && first.waitForReadyRead(60000))
        firstOut += QString::fromUtf8(first.readAllStandardOutput());
    ASSERT_TRUE(firstOut.contains("title: Untitled - Varnetta")) << firstOut.toStdString();

    // A relative name arrives as an absolute path, so the first copy can find it whatever its folder.
    QProcess second;
    second.setProcessEnvironment(programEnvironment(home, QString(), "hold"));
    // The relative name is resolved against this folder. The test does not create the file,
    // because the path handed over is all that is compared.
    second.setWorkingDirectory(home);
    second.start(QStringLiteral(VARNETTA_APP_BINARY), {QStringLiteral("Shelf label.vq")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardOutput()).contains("title:")) << "no second window";

    ASSERT_TRUE(first.waitForFinished(30000)) << "the first copy quits after the hand-over in this test mode";
    // The "received:" line is printed after the loop above has stopped reading, so the rest of the
    // output is added before the check.
    firstOut += QString::fromUtf8(first.readAllStandardOutput());
    EXPECT_TRUE(firstOut.contains("received: " + QDir(home).absoluteFilePath("Shelf label.vq"))) << firstOut.toStdString();
    EXPECT_EQ(first.exitCode(), 0);
}

} // namespace
