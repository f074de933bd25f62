// The built program as a process: offscreen, in a fresh home, with the test hook that answers alerts and
// closes the main window once it is shown.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

struct ProcessRun {
    int status = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs program with a fresh home whose XDG folders are inside it.
ProcessRun runProgram(const QString& program, const QString& home, const QString& shareDir = QString())
{
    for (const char* sub : {"/config", "/data", "/cache", "/run"})
        QDir().mkpath(home + sub);
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VARNETTA_TEST_QUIT_AFTER_SHOW", "1");
    if (!shareDir.isEmpty())
        env.insert("VARNETTA_SHARE_DIR", shareDir);
    else
        env.remove("VARNETTA_SHARE_DIR");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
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

TEST(ProgramRun, WithoutInstalledLabelTypesTheProgramAlertsAndEndsNonZero)
{
    // The installed resources are an empty tree: there is no label type to install.
    const QString root = apptest::freshFolder("emptyinstall");
    QDir().mkpath(root + "/share/Varnetta");
    const ProcessRun run = runProgram(QStringLiteral(VARNETTA_APP_BINARY), root + "/home", root + "/share/Varnetta");
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains("alert: MESS_CHECK/MESS_ERR_APPSETTINGFILE")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("title:")) << "no main window";
}

} // namespace
