// One copy per user: a later start hands its document to the first and ends, in-process and as a real process.
#include "app/base/AppTestSupport.h"

#include "app/shell/SingleInstance.h"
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

#include <signal.h>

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
