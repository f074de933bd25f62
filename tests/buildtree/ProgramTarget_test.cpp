// The build tree as a user of a fresh clone meets it: the generated resources are gone, only the program's
// target is built (as ./scripts/run-app.sh does), and the program then starts in a new home. The tests remove and
// rebuild resources only in a copy of the sources with a build tree of its own, configured as this one (so the
// compiler cache serves it), and in an install prefix of their own: a program started from this build tree while
// they run finds everything it needs. Run outside CTest they are skipped, as they need to know this build tree.
#include "TestPaths.h"
#include "support/ProgramHome.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    return programhome::environment(home);
}

// A run that ended by itself with status 0; what it printed otherwise.
testing::AssertionResult succeeded(const ProcessRun& r)
{
    if (r.finished && r.status == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << (r.finished ? "status " + std::to_string(r.status) : std::string("no end"))
                                       << ": " << r.out.toStdString() << r.err.toStdString();
}

// The same for a start of the program, which also put up no alert.
testing::AssertionResult startedQuietly(const ProcessRun& r)
{
    if (!succeeded(r))
        return succeeded(r);
    if (r.err.contains("alert:"))
        return testing::AssertionFailure() << r.err.toStdString();
    return testing::AssertionSuccess();
}

// The build tree CTest names; empty outside CTest, where the tests that install it skip.
QString ctestBuildTree()
{
    return QString::fromLocal8Bit(qgetenv("VARNETTA_BUILD_TREE"));
}

ProcessRun installTree(const QString& build, const QString& prefix)
{
    return run(QString::fromUtf8(testpaths::cmakeCommand()), {"--install", build, "--prefix", prefix},
        QProcessEnvironment::systemEnvironment(), 300);
}

// The installed program as the tests start it: the build tree's varnetta-test (the same program with the tests'
// channel, which is never installed) placed beside it, where it finds the installed resources as the program does.
// Empty when the install holds any program but varnetta.
QString installedTestProgram(const QString& prefix)
{
    if (QDir(prefix + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        != QStringList{"varnetta"})
        return QString();
    const QString program = prefix + "/bin/varnetta-test";
    return QFile::copy(QString::fromUtf8(testpaths::appBinary()), program) ? program : QString();
}

bool holdsFiles(const QString& folder, const QString& pattern)
{
    return !QDir(folder).entryList({pattern}, QDir::Files).isEmpty();
}

// The program a desktop starts for an entry's Exec value, read as the desktop entry rules say: the value's own
// escapes (\s, \\ ...), then the first argument, quoted or not, with its escapes; a doubled % is one.
QString execProgram(const QString& value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != u'\\' || i + 1 == value.size()) {
            unescaped += value.at(i);
            continue;
        }
        const QChar next = value.at(++i);
        unescaped += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    QString program;
    if (unescaped.startsWith(u'"')) {
        for (qsizetype i = 1; i < unescaped.size() && unescaped.at(i) != u'"'; ++i) {
            if (unescaped.at(i) == u'\\' && i + 1 < unescaped.size())
                ++i;
            program += unescaped.at(i);
        }
    } else {
        program = unescaped.section(u' ', 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The value of name in a build tree's cache; empty when it is not there.
QString cacheEntry(const QString& build, const QString& name)
{
    QFile cache(build + "/CMakeCache.txt");
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!cache.atEnd()) {
        const QString line = QString::fromUtf8(cache.readLine()).trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (colon > 0 && equals > colon && line.left(colon) == name)
            return line.mid(equals + 1);
    }
    return QString();
}

// The configure arguments that make another tree build as build does: its generator, build type, compilers and
// flags, and the project's own options.
QStringList configurationOf(const QString& build)
{
    QStringList arguments = {"-G", cacheEntry(build, "CMAKE_GENERATOR")};
    QFile cache(build + "/CMakeCache.txt");
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return arguments;
    const QStringList kept = {"CMAKE_BUILD_TYPE", "CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_C_FLAGS",
        "CMAKE_CXX_FLAGS", "CMAKE_EXE_LINKER_FLAGS", "CMAKE_SHARED_LINKER_FLAGS"};
    while (!cache.atEnd()) {
        const QString line = QString::fromUtf8(cache.readLine()).trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0 || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//")))
            continue;
        const QString name = line.left(colon);
        if ((kept.contains(name) || name.startsWith(QLatin1String("VARNETTA_"))) && !line.contains(":INTERNAL=")
            && !line.contains(":STATIC="))
            arguments << "-D" + line;
    }
    return arguments;
}

// Copies the sources as a fresh clone holds them: no version history, no build trees.
bool copySources(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == ".git" || QFileInfo(entry.filePath() + "/CMakeCache.txt").isFile())
            continue;
        const QString target = to + "/" + entry.fileName();
        const bool copied = entry.isSymLink() ? QFile::link(entry.symLinkTarget(), target)
            : entry.isDir()                   ? copySources(entry.filePath(), target)
                                              : QFile::copy(entry.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

TEST(ProgramTarget, BuildingOnlyTheProgramMakesItsResourcesAndTheProgramStarts)
{
    const QByteArray tree = qgetenv("VARNETTA_BUILD_TREE");
    if (tree.isEmpty())
        GTEST_SKIP() << "changes the build tree's resources: runs only from CTest, which runs it alone";
    const QString ours = QString::fromLocal8Bit(tree);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString sources = scratch.filePath("clone");
    ASSERT_TRUE(copySources(cacheEntry(ours, "CMAKE_HOME_DIRECTORY"), sources));
    const QString build = sources + "/build";
    const QString share = build + "/share/varnetta";
    const QString program = build + "/" + QDir(ours).relativeFilePath(QString::fromUtf8(testpaths::appBinary()));
    const ProcessRun configured = run(QString::fromUtf8(testpaths::cmakeCommand()),
        QStringList{"-S", sources, "-B", build} + configurationOf(ours), QProcessEnvironment::systemEnvironment(), 300);
    ASSERT_TRUE(configured.finished);
    ASSERT_EQ(configured.status, 0) << configured.out.toStdString() << configured.err.toStdString();
    const ProcessRun first = run(QString::fromUtf8(testpaths::cmakeCommand()),
        {"--build", build, "--target", "varnetta", "--parallel", "2"}, QProcessEnvironment::systemEnvironment(), 900);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.status, 0) << first.out.toStdString() << first.err.toStdString();
    // The program the test starts: the same with the tests' channel, linked beside it.
    const ProcessRun linked = run(QString::fromUtf8(testpaths::cmakeCommand()),
        {"--build", build, "--target", "varnetta-test", "--parallel", "2"}, QProcessEnvironment::systemEnvironment(), 900);
    ASSERT_TRUE(linked.finished);
    ASSERT_EQ(linked.status, 0) << linked.out.toStdString() << linked.err.toStdString();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    // What the generator writes goes; what configuring copies (strings, icons, help) stays, as in a fresh clone.
    const QStringList generated = {".Varnetta", ".Documents", "fonts", "icons/templates"};
    for (const QString& part : generated)
        QDir(share + "/" + part).removeRecursively();

    // Started from the build tree without them, the program names the folder and the build step.
    const ProcessRun missing = run(program, {}, newHome(scratch.filePath("before")), 60);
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
    const ProcessRun started = run(program, {}, newHome(home), 60);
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
// types, databases, templates) from beside itself. The installed copy is made to differ from the build tree's (a
// text, the set of label types, the sample labels), so a resource read from the build tree shows; the build tree
// itself is never touched.
TEST(ProgramTarget, AProgramInstalledUnderAnotherPrefixUsesItsOwnResources)
{
    const QString build = ctestBuildTree();
    if (build.isEmpty())
        GTEST_SKIP() << "installs this build tree: runs only from CTest, which names it";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString prefix = scratch.filePath("prefix");
    ASSERT_TRUE(succeeded(installTree(build, prefix)));
    ASSERT_TRUE(QFileInfo(prefix + "/bin/varnetta").isExecutable());
    const QString program = installedTestProgram(prefix);
    ASSERT_FALSE(program.isEmpty()) << "the install holds varnetta alone in bin: "
                                    << QDir(prefix + "/bin").entryList().join(", ").toStdString();

    const QString share = prefix + "/share/varnetta";
    QFile strings(share + "/strings/en.txt");
    ASSERT_TRUE(strings.open(QIODevice::ReadWrite));
    QByteArray text = strings.readAll();
    ASSERT_TRUE(text.contains("\nSTR_LABEL_UNTITLE=Untitled\n"));
    text.replace("\nSTR_LABEL_UNTITLE=Untitled\n", "\nSTR_LABEL_UNTITLE=Untitled here\n");
    strings.resize(0);
    strings.write(text);
    strings.close();
    const QString types = share + "/.Varnetta/PaperType";
    QStringList kept = QDir(types).entryList({QStringLiteral("*.vqd")}, QDir::Files, QDir::Name);
    ASSERT_GT(kept.size(), 1);
    for (const QString& name : kept.mid(1))
        ASSERT_TRUE(QFile::remove(types + "/" + name));
    kept = kept.mid(0, 1);
    const QString samples = "/Varnetta/Labels/Sample Labels/";
    ASSERT_TRUE(QFile::remove(share + "/.Documents" + samples + "Address.vq"));

    const QString home = scratch.filePath("home");
    const ProcessRun started = run(program, {}, newHome(home), 60);
    ASSERT_TRUE(startedQuietly(started));
    EXPECT_TRUE(started.out.contains("title: Untitled here - Varnetta")) << "strings read: " << started.out.toStdString();
    EXPECT_EQ(QDir(home + "/data/Varnetta/.Varnetta/PaperType").entryList({QStringLiteral("*.vqd")}, QDir::Files,
                  QDir::Name), kept);
    EXPECT_TRUE(QFileInfo(home + "/data/Varnetta/.Varnetta/Database/HUXDefaultGeneral.vqdb").isFile());
    EXPECT_FALSE(QFileInfo(home + "/Documents" + samples + "Address.vq").exists());
    EXPECT_TRUE(holdsFiles(home + "/Documents" + samples, "*.vq"));
    EXPECT_TRUE(holdsFiles(build + "/share/varnetta/.Varnetta/PaperType", "*.vqd")) << "the build tree is untouched";
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Installed for oneself (the prefix ~/.local, whose share folder is the user's data folder): the installed files
// go where the user's never are, a reinstall keeps every file the user has, and a built-in database the user lost
// comes back from the installed one at the next start.
TEST(ProgramTarget, AnInstallForOneselfKeepsTheUsersFilesApartFromTheInstalledOnes)
{
    const QString build = ctestBuildTree();
    if (build.isEmpty())
        GTEST_SKIP() << "installs this build tree: runs only from CTest, which names it";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath("home");
    const QString prefix = home + "/local";
    QProcessEnvironment env = newHome(home);
    env.insert("XDG_DATA_HOME", prefix + "/share");
    const QString settings = prefix + "/share/Varnetta/.Varnetta";

    ASSERT_TRUE(succeeded(installTree(build, prefix)));
    EXPECT_FALSE(QFileInfo::exists(prefix + "/share/Varnetta")) << "the install writes nothing in the user's folder";

    const QString program = installedTestProgram(prefix);
    ASSERT_FALSE(program.isEmpty()) << "the install holds varnetta alone in bin";
    ASSERT_TRUE(startedQuietly(run(program, {}, env, 60)));
    ASSERT_TRUE(QFileInfo(settings + "/Database/HUXDefaultGeneral.vqdb").isFile());

    // What the user's work changed in files the installation also ships, and a file of the user's own.
    const struct {
        const char* file;
        const char* why;
    } changed[] = {
        {"Default/HUXApplPref.vqdf", "the preferences"},
        {"Template/Return Address.vq", "a shipped template the user edited"},
        {"Template/Mine.vq", "a template of the user's own"},
    };
    QList<QByteArray> before;
    for (const auto& c : changed) {
        before << (QFileInfo::exists(settings + "/" + c.file) ? fileBytes(settings + "/" + c.file) : QByteArray());
        ASSERT_TRUE(writeBytes(settings + "/" + c.file, QByteArray("the user's ") + c.file)) << c.why;
    }
    ASSERT_TRUE(succeeded(installTree(build, prefix)));
    for (const auto& c : changed)
        EXPECT_EQ(fileBytes(settings + "/" + c.file), QByteArray("the user's ") + c.file) << c.why << ": kept";
    // Readable files again for the starts below, which look at the database alone.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString path = settings + "/" + changed[i].file;
        ASSERT_TRUE(before[i].isEmpty() ? QFile::remove(path) : writeBytes(path, before[i]));
    }

    // The installed database is what a later start puts back; the installation holds it unchanged.
    const QString database = "/Database/HUXDefaultGeneral.vqdb";
    const QString shipped = prefix + "/share/varnetta/.Varnetta" + database;
    ASSERT_EQ(fileBytes(shipped), fileBytes(build + "/share/varnetta/.Varnetta" + database));
    ASSERT_TRUE(QFile::remove(settings + database));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "the start after the database was deleted" : "the start after that");
        ASSERT_TRUE(startedQuietly(run(program, {}, env, 60)));
        EXPECT_EQ(fileBytes(settings + database), fileBytes(shipped)) << "put back from the installed one";
    }
}

// The desktop entry names the installed program by its full path, so a file manager opens label files with it
// where the desktop's PATH lacks the prefix's bin folder (an install in ~/.local). A home with a space in its name
// makes the path one the entry must quote.
TEST(ProgramTarget, TheDesktopEntryNamesTheInstalledProgramByItsFullPath)
{
    const QString build = ctestBuildTree();
    if (build.isEmpty())
        GTEST_SKIP() << "installs this build tree: runs only from CTest, which names it";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const struct {
        const char* prefix;
        const char* why;
    } cases[] = {
        {"usr-local", "a prefix as the system's"},
        {"home of Jo Doe/.local", "a per-user prefix whose path holds spaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString prefix = scratch.filePath(QString::fromUtf8(c.prefix));
        ASSERT_TRUE(succeeded(installTree(build, prefix)));
        const QString entryPath = prefix + "/share/applications/com.orvane.Varnetta.desktop";
        QFile entry(entryPath);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QString exec;
        for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n'))
            if (line.startsWith(QStringLiteral("Exec=")))
                exec = line.mid(5);
        EXPECT_EQ(execProgram(exec).toStdString(), (prefix + "/bin/varnetta").toStdString()) << exec.toStdString();
        EXPECT_TRUE(QFileInfo(execProgram(exec)).isExecutable()) << exec.toStdString();
        EXPECT_TRUE(exec.endsWith(QStringLiteral(" %f"))) << "the file opened is handed over: " << exec.toStdString();
        if (!validator.isEmpty()) {
            const ProcessRun valid = run(validator, {entryPath}, QProcessEnvironment::systemEnvironment(), 60);
            EXPECT_EQ(valid.status, 0) << valid.out.toStdString() << valid.err.toStdString();
        }
    }
}

} // namespace

// The uninstall removes every file the install put in the prefix and the program's own folders, and nothing of
// anyone else's: a file beside ours in a shared folder and the user's settings stay.
TEST(ProgramTarget, TheUninstallRemovesWhatTheInstallPutAndNothingElse)
{
    const QString build = ctestBuildTree();
    if (build.isEmpty())
        GTEST_SKIP() << "installs this build tree: runs only from CTest, which names it";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString prefix = scratch.filePath("prefix");
    const QString neighbour = prefix + "/share/applications/other.desktop";
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/applications"));
    {
        QFile other(neighbour);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\n");
    }
    const QString userSettings = prefix + "/share/Varnetta/.Varnetta/Default/mine.txt";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userSettings).path()));
    {
        QFile mine(userSettings);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(succeeded(installTree(build, prefix)));
    ASSERT_TRUE(QFileInfo(prefix + "/bin/varnetta").isExecutable());

    ASSERT_TRUE(succeeded(run(QString::fromUtf8(testpaths::cmakeCommand()),
        {"-P", prefix + "/share/varnetta/uninstall.cmake"}, QProcessEnvironment::systemEnvironment(), 120)));

    QStringList left;
    QDirIterator files(prefix, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        left << QDir(prefix).relativeFilePath(files.next());
    left.sort();
    EXPECT_EQ(left, QStringList({"share/Varnetta/.Varnetta/Default/mine.txt", "share/applications/other.desktop"}));
    EXPECT_FALSE(QFileInfo::exists(prefix + "/share/varnetta")) << "the program's own folder goes";
}
