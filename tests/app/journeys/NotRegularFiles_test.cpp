// A named pipe that nobody writes, a folder or a device chosen where the program reads a file, through the real
// window's menus: each reader says "not a regular file" with the path, and the window keeps answering. A reader
// that opened the pipe in the way that waits for a writer would stop the window for good; the watch below sees
// that, lets the open return, and the test fails instead of hanging.
#include "JourneyFixture.h"
#include "app/base/AlertPicture.h"

#include "app/base/TukBundle.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using journey::JourneyTest;

constexpr int kOpenLabel = 202;
constexpr int kPrintFromText = 208;
constexpr int kOpenDatabase = 252;
constexpr int kImport = 256;
constexpr int kRestore = 262;
constexpr int kAddLabelType = 264;

// Watches the thread it was made on (the window's) while a command runs. When that thread has not run its event
// loop for kStill and some reader holds the pipe open, that reader is waiting in the open for a writer: a writer
// comes and goes, the open returns (the read that follows finds the pipe empty), and the watch counts it.
class PipeWaitWatch {
public:
    static constexpr std::chrono::milliseconds kStill{2000};

    explicit PipeWaitWatch(const QString& pipe) : mPipe(QFile::encodeName(pipe).toStdString())
    {
        QObject::connect(&mBeat, &QTimer::timeout, [this] { ++mBeats; });
        mBeat.start(10);
        mThread = std::thread([this] { run(); });
    }
    ~PipeWaitWatch()
    {
        mStop = true;
        mThread.join();
    }
    // How often a reader was found waiting on the pipe while the window stood still.
    int waits() const { return mWaits.load(); }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        int seen = -1;
        Clock::time_point since = Clock::now();
        while (!mStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int beats = mBeats.load();
            if (beats != seen) {
                seen = beats;
                since = Clock::now();
                continue;
            }
            if (Clock::now() - since < kStill)
                continue;
            // A writer's open that does not wait succeeds only while a reader has the pipe open.
            const int fd = ::open(mPipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++mWaits;
                ::close(fd);
            }
            since = Clock::now();
        }
    }

    std::string mPipe;
    QTimer mBeat;
    std::atomic<int> mBeats{0};
    std::atomic<int> mWaits{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class NotRegularFilesTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        folder = apptest::freshFolder("notregular");
        pipe = folder + QStringLiteral("/names.txt");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }

    // The message of MESS_ERR_FILEOPEN for path, then its path and what it is (a pipe unless said), each on a line.
    static QString notRegular(const QString& path, const char* what = "MESS_WHY_PIPE")
    {
        return TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n') + QDir::toNativeSeparators(path)
            + QLatin1Char('\n') + TukLocalizedString(what);
    }

    // The one alert shown, as its text; every alert's key when there was none or several.
    QString onlyAlert() const
    {
        if (alertRequests.size() != 1 || alertRequests.first().textKey != QLatin1String("MESS_ERR_FILEOPEN"))
            return QStringLiteral("<%1>").arg(alerts.join(QStringLiteral(", ")));
        return alertRequests.first().text;
    }

    // The real open panel: the path typed into its name field and Return, as a user chooses a file by its path.
    void typeInOpenPanel(const QString& path)
    {
        TukFilePanel::setResponder({});
        answers.on(QStringLiteral("QFileDialog"), [path](QWidget* w) {
            auto* panel = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(panel, nullptr);
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
            name->setFocus();
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
            if (panel->isVisible()) {
                ADD_FAILURE() << "the panel did not take " << path.toStdString();
                panel->reject();
            }
        });
    }

    // The scripted panel again, answering path.
    void answerPanel(const QString& path)
    {
        TukFilePanel::setResponder([this](const TukPanelRequest& r) {
            panels << r.kind;
            return panelAnswer;
        });
        answerSave(path);
    }

    QString folder;
    QString pipe;
};

// Label > Print from Text File of a pipe nobody writes, a folder and two devices: the message names the file and
// says what it is instead of a regular file, and the window never stops answering. The record dialog used to open the pipe a
// second time to look at its encoding, and waited there for good. With nothing read there is nothing to choose
// from: no record dialog opens behind the message (an empty one used to, its Print off).
TEST_F(NotRegularFilesTest, PrintFromTextFileSaysNotARegularFileAndTheWindowKeepsAnswering)
{
    const struct {
        QString path;
        bool typed; // in the real panel; a folder typed there is entered, not chosen
        const char* what;
        const char* why;
    } cases[] = {
        {pipe, true, "MESS_WHY_PIPE", "a named pipe nobody writes"},
        {folder, false, "MESS_WHY_FOLDERNOTFILE", "a folder"},
        {QStringLiteral("/dev/null"), true, "MESS_WHY_DEVICE", "a device that reads as empty"},
        {QStringLiteral("/dev/zero"), true, "MESS_WHY_DEVICE", "a device whose reading never ends"},
    };
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.typed)
            typeInOpenPanel(c.path);
        else
            answerPanel(c.path);
        alerts.clear();
        alertRequests.clear();
        const int dialogs = answers.shown(QStringLiteral("RecordSelectDLG"));
        const int printDialogs = answers.shown(QStringLiteral("PrintDLG"));
        // A dialog that opens all the same is taken down the way a user would.
        answers.on(QStringLiteral("RecordSelectDLG"), [](QWidget* w) { cancelOf(w)->click(); });
        const PipeWaitWatch watch(pipe);
        menu(kPrintFromText)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000)) << "no message came";
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 60000));
        EXPECT_EQ(watch.waits(), 0) << "the window stopped answering: a reader waited on the pipe for a writer";
        EXPECT_EQ(onlyAlert(), notRegular(c.path, c.what));
        EXPECT_EQ(answers.shown(QStringLiteral("RecordSelectDLG")), dialogs)
            << "an empty record dialog stood behind the message";
        EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), printDialogs) << "nothing printed";
        if (!pictured && alertRequests.size() == 1) {
            pictured = true;
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-printfromtext-pipe"), responder());
        }
    }
    answerPanel(QString());
}

// Every other command that reads a file the user chooses, given the same pipe: one look at what was opened, the
// message with the path and the reason, and no second open that waits.
TEST_F(NotRegularFilesTest, EveryReaderRefusesAPipeWithoutWaitingOnIt)
{
    answers.on(QStringLiteral("DBConnectDLG"), [](QWidget* w) { cancelOf(w)->click(); });
    answers.on(QStringLiteral("RestoreBackupDLG"), [](QWidget* w) { okOf(w)->click(); });
    // Its message comes over it once it runs: it stays until then.
    answers.on(QStringLiteral("RecordSelectDLG"), [this](QWidget* w) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000));
        cancelOf(w)->click();
    });
    const struct {
        int menuTag;
        QString name; // the pipe's name, as each panel lists it
        const char* why;
    } cases[] = {
        {kOpenLabel, QStringLiteral("pipe.vq"), "Label > Open"},
        {kPrintFromText, QStringLiteral("pipe.csv"), "Label > Print from Text File"},
        {kOpenDatabase, QStringLiteral("pipe.vqdb"), "Database > Open Database"},
        {kImport, QStringLiteral("pipe.csv"), "Database > Import"},
        {kRestore, QStringLiteral("pipe.vqbk"), "Options > Restore"},
        {kAddLabelType, QStringLiteral("10800.vqd"), "Options > Add Label Type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = folder + QLatin1Char('/') + c.name;
        if (!QFileInfo::exists(path)) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        TukDocumentState::clearUndo();
        alerts.clear();
        alertRequests.clear();
        answerPanel(path);
        const PipeWaitWatch watch(path);
        menu(c.menuTag)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000)) << "no message came";
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 60000));
        EXPECT_EQ(watch.waits(), 0) << "the window stopped answering: a reader waited on the pipe for a writer";
        EXPECT_EQ(onlyAlert(), notRegular(path));
    }
}

} // namespace
