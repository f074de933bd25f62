// The build tree as a user of a fresh clone meets it: the generated resources are gone, only the program's
// target is built (as ./scripts/run-app.sh does), and the program then starts in a new home. This test removes
// and rebuilds the resources of the build tree it runs in, so CTest runs it alone (RUN_SERIAL); run directly it
// is skipped.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProcessRun {
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
};

ProcessRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment, int seconds)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessRun r;
    if (!process.waitForStarted(10000))
        return r;
    r.finished = process.waitForFinished(seconds * 1000);
    if (!r.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// A new home whose XDG folders lie inside it, offscreen, with the hook that answers alerts and closes the window.
QProcessEnvironment newHome(const QString& home)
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
    env.remove("VARNETTA_SHARE_DIR");
    return env;
}

bool holdsFiles(const QString& folder, const QString& pattern)
{
    return !QDir(folder).entryList({pattern}, QDir::Files).isEmpty();
}

TEST(ProgramTarget, BuildingOnlyTheProgramMakesItsResourcesAndTheProgramStarts)
{
    const QByteArray tree = qgetenv("VARNETTA_BUILD_TREE");
    if (tree.isEmpty())
        GTEST_SKIP() << "changes the build tree's resources: runs only from CTest, which runs it alone";
    const QString build = QString::fromLocal8Bit(tree);
    const QString share = build + "/share/Varnetta";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    // What the generator writes goes; what configuring copies (strings, icons, help) stays, as in a fresh clone.
    const QStringList generated = {".Varnetta", ".Documents", "fonts", "icons/templates"};
    for (const QString& part : generated)
        QDir(share + "/" + part).removeRecursively();

    // Started from the build tree without them, the program names the folder and the build step.
    const ProcessRun missing = run(QString::fromUtf8(testpaths::appBinary()), {}, newHome(scratch.filePath("before")), 60);
    EXPECT_TRUE(missing.finished);
    EXPECT_EQ(missing.status, 1) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("alert: MESS_CHECK/MESS_ERR_BUILDRESOURCES")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(share + "/.Varnetta")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("cmake --build " + QDir::cleanPath(build) + " --target varnetta_resources"))
        << missing.err.toStdString();
    EXPECT_FALSE(missing.err.contains("reinstall", Qt::CaseInsensitive)) << "a source build is not reinstalled";

    // The run script's build: the program's target only. It brings back what was removed, the copied
    // resources (strings, icons, help, printer files) as well as the generated ones, even when the whole share
    // folder is gone.
    const struct {
        bool wholeFolder;
        const char* why;
    } removals[] = {
        {false, "the generated resources removed"},
        {true, "the whole share folder removed"},
    };
    for (const auto& r : removals) {
        if (r.wholeFolder)
            QDir(share).removeRecursively();
        const ProcessRun built = run(QString::fromUtf8(testpaths::cmakeCommand()),
            {"--build", build, "--target", "varnetta", "--parallel", "2"}, QProcessEnvironment::systemEnvironment(), 600);
        ASSERT_TRUE(built.finished) << r.why;
        ASSERT_EQ(built.status, 0) << built.out.toStdString() << built.err.toStdString() << r.why;
        EXPECT_TRUE(holdsFiles(share + "/.Varnetta/PaperType", "*.vqd")) << r.why;
        EXPECT_TRUE(QFileInfo(share + "/.Varnetta/Database/HUXDefaultGeneral.vqdb").isFile()) << r.why;
        EXPECT_TRUE(QFileInfo(share + "/.Documents/Varnetta/Labels/Sample Labels/Address.vq").isFile()) << r.why;
        EXPECT_TRUE(QFileInfo(share + "/fonts/ZEDudu.ttf").isFile()) << r.why;
        EXPECT_TRUE(holdsFiles(share + "/icons/templates", "*.png")) << r.why;
        for (const char* copied : {"strings/en.txt", "Info.txt", "icons/HUX_Splash.svg", "printer/NUZ-TUK.ppd"})
            EXPECT_TRUE(QFileInfo(share + "/" + copied).isFile()) << copied << ": " << r.why;
        EXPECT_TRUE(holdsFiles(share + "/help", "*")) << r.why;
        EXPECT_TRUE(holdsFiles(share + "/icons/toolbar", "*.svg")) << r.why;
    }

    // The program starts with the untitled label and no alert, and the user's folders are complete.
    const QString home = scratch.filePath("home");
    const ProcessRun started = run(QString::fromUtf8(testpaths::appBinary()), {}, newHome(home), 60);
    ASSERT_TRUE(started.finished) << started.err.toStdString();
    EXPECT_EQ(started.status, 0) << started.err.toStdString();
    EXPECT_TRUE(started.out.contains("title: Untitled - Varnetta")) << started.out.toStdString();
    EXPECT_FALSE(started.err.contains("alert:")) << started.err.toStdString();
    QDirIterator installed(share + "/.Varnetta", QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (installed.hasNext()) {
        const QString relative = QDir(share + "/.Varnetta").relativeFilePath(installed.next());
        EXPECT_TRUE(QFileInfo(home + "/data/Varnetta/.Varnetta/" + relative).isFile()) << relative.toStdString();
        ++files;
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(QFileInfo(home + "/Documents/Varnetta/Labels/Sample Labels/Address.vq").isFile());
    EXPECT_TRUE(QFileInfo(home + "/Documents/Varnetta/Labels/My Labels/ID Tags").isDir());
}

// Installed under another prefix than the configured one, the program reads every resource (strings, label
// types, databases, templates) from beside itself: it starts while the build tree's copy is out of the way.
TEST(ProgramTarget, AProgramInstalledUnderAnotherPrefixUsesItsOwnResources)
{
    const QByteArray tree = qgetenv("VARNETTA_BUILD_TREE");
    if (tree.isEmpty())
        GTEST_SKIP() << "moves the build tree's resources aside: runs only from CTest, which runs it alone";
    const QString build = QString::fromLocal8Bit(tree);
    const QString share = build + "/share/Varnetta";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString prefix = scratch.filePath("prefix");
    const ProcessRun installed = run(QString::fromUtf8(testpaths::cmakeCommand()),
        {"--install", build, "--prefix", prefix}, QProcessEnvironment::systemEnvironment(), 300);
    ASSERT_TRUE(installed.finished);
    ASSERT_EQ(installed.status, 0) << installed.out.toStdString() << installed.err.toStdString();
    ASSERT_TRUE(QFileInfo(prefix + "/bin/varnetta").isExecutable());

    const QString aside = build + "/share/Varnetta.aside";
    ASSERT_TRUE(QDir().rename(share, aside));
    const QString home = scratch.filePath("home");
    const ProcessRun started = run(prefix + "/bin/varnetta", {}, newHome(home), 60);
    QDir().rename(aside, share);
    ASSERT_TRUE(started.finished) << started.err.toStdString();
    EXPECT_EQ(started.status, 0) << started.err.toStdString();
    EXPECT_TRUE(started.out.contains("title: Untitled - Varnetta")) << "strings read: " << started.out.toStdString();
    EXPECT_FALSE(started.err.contains("alert:")) << started.err.toStdString();
    EXPECT_TRUE(holdsFiles(home + "/data/Varnetta/.Varnetta/PaperType", "*.vqd"));
    EXPECT_TRUE(QFileInfo(home + "/data/Varnetta/.Varnetta/Database/HUXDefaultGeneral.vqdb").isFile());
    EXPECT_TRUE(QFileInfo(home + "/Documents/Varnetta/Labels/Sample Labels/Address.vq").isFile());
}

} // namespace
