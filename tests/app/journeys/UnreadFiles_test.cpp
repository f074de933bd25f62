// Files that the program reads but cannot use, chosen through the real window's menus: Add Label Type, Restore,
// Database > Open and Label > Open each name the file and say why in plain words, never just that it did not open.
#include "JourneyFixture.h"
#include "core/files/FilesTestSupport.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using journey::JourneyTest;

constexpr int kOpenLabel = 202;
constexpr int kImport = 256;
constexpr int kOpenDatabase = 252;
constexpr int kRestore = 262;
constexpr int kAddLabelType = 264;

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class UnreadFilesTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answers.on(QStringLiteral("RestoreBackupDLG"), [](QWidget* w) { okOf(w)->click(); });
        answers.on(QStringLiteral("DBConnectDLG"), [](QWidget* w) { cancelOf(w)->click(); });
    }

    // The one alert a command showed, as its key and text; every alert's key when it showed none or several.
    QString shownAfter(int menuTag, const QString& path)
    {
        alerts.clear();
        alertRequests.clear();
        answerSave(path);
        menu(menuTag)->trigger();
        QApplication::processEvents();
        if (alertRequests.size() != 1)
            return QStringLiteral("<%1>").arg(alerts.join(QStringLiteral(", ")));
        return alertRequests.first().textKey + QLatin1Char(':') + alertRequests.first().text;
    }

    // The message of key, then the file's path and the reason, each on a line of its own.
    static QString expected(const char* key, const QString& path, const QString& reason)
    {
        return QLatin1String(key) + QLatin1Char(':') + TukLocalizedString(key) + QLatin1Char('\n')
            + QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
    }
};

// Each file that gave a bare "could not be opened", a message without its file, or a reason that was not true.
TEST_F(UnreadFilesTest, EachRefusedFileIsNamedWithItsReason)
{
    const QString folder = apptest::freshFolder("unread");
    // A label type package as installed, a backup as Back Up writes it, a database as the program keeps it, and a
    // label as Save As writes it: each is cut short below.
    const QByteArray package = bytesOf(settingFolder + "/PaperType/10100.vqd");
    ASSERT_GT(package.size(), 100);
    const QString backup = folder + "/Whole.vqbk";
    answerSave(backup);
    answers.on(QStringLiteral("RestoreBackupDLG"), [](QWidget* w) { okOf(w)->click(); });
    menu(263)->trigger();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    const QByteArray backupBytes = bytesOf(backup);
    ASSERT_GT(backupBytes.size(), 100);
    const QByteArray database = bytesOf(TukComFunc::getDefaultGeneralDBPath());
    ASSERT_GT(database.size(), 100);

    const auto made = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(write(path, bytes)) << path.toStdString();
        return path;
    };
    const QString pipe = folder + "/10777.vqd";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString namedPipe = folder + "/pipe.vqd";
    ASSERT_EQ(::mkfifo(QFile::encodeName(namedPipe).constData(), 0600), 0);
    const QString pipeList = folder + "/Pipe.csv";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeList).constData(), 0600), 0);
    const QString loopList = folder + "/Loop.csv";
    ASSERT_EQ(::symlink("Loop.csv", QFile::encodeName(loopList).constData()), 0);
    const QString outside = folder + "/Outside.vqbk";
    filestest::makeZip(outside.toStdString(), {{"Contents/../../Escaped.vq", "label"}}, "VQBK.\x01");
    const QString absolute = folder + "/Absolute.vqbk";
    filestest::makeZip(absolute.toStdString(), {{"/tmp/Escaped.vq", "label"}}, "VQBK.\x01");

    const QString empty = TukLocalizedString("MESS_WHY_EMPTY");
    const QString broken = TukLocalizedString("MESS_WHY_BADPACKAGE");
    const QString notLabel = TukLocalizedString("MESS_WHY_NOTLABELNAMED");
    const struct {
        int menuTag;
        QString path;
        const char* key;
        QString reason;
        const char* why;
    } cases[] = {
        {kAddLabelType, pipe, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_PIPE"),
            "a label type that is a named pipe"},
        {kAddLabelType, namedPipe, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_PIPE"),
            "a named pipe not named like a label type"},
        {kAddLabelType, made("Mine.vqd", package), "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_TYPENAME"),
            "a label type renamed"},
        {kAddLabelType, made("10778.vqd", {}), "MESS_ERR_FILEOPEN", empty, "an empty label type"},
        {kAddLabelType, made("10779.vqd", package.left(package.size() / 2)), "MESS_ERR_FILEOPEN", broken,
            "a label type cut short"},
        {kRestore, made("Empty.vqbk", {}), "MESS_ERR_FILEOPEN", empty, "an empty backup"},
        {kRestore, made("Cut.vqbk", backupBytes.left(backupBytes.size() / 2)), "MESS_ERR_FILEOPEN", broken,
            "a backup cut short"},
        {kRestore, made("Type.vqbk", package), "MESS_ERR_FILEOPEN", broken, "a label type package named as a backup"},
        {kRestore, outside, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_BACKUPOUTSIDE"),
            "a backup naming a place above its folders"},
        {kRestore, absolute, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_BACKUPOUTSIDE"),
            "a backup naming a place by an absolute path"},
        {kOpenDatabase, made("Empty.vqdb", {}), "MESS_ERR_FILEOPEN", empty, "an empty database"},
        {kOpenDatabase, made("List.vqdb", "Name,City\nAnn,Rome\n"), "MESS_ERR_FILEOPEN",
            TukLocalizedString("MESS_WHY_NOTDATABASE"), "a text file named like a database"},
        {kOpenDatabase, made("Cut.vqdb", database.left(database.size() - 4)), "MESS_ERR_DBDAMAGED",
            TukLocalizedString("MESS_DO_DBDAMAGED"), "a database cut short"},
        {kImport, made("Empty.csv", {}), "MESS_ERR_FILEOPEN", empty, "an empty list to import"},
        {kImport, pipeList, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_PIPE"),
            "a list to import that is a named pipe"},
        {kImport, loopList, "MESS_ERR_FILEOPEN", TukLocalizedString("MESS_WHY_LINKLOOP"),
            "a list to import that is a link to itself"},
        {kOpenLabel, made("Empty.vq", {}), "MESS_ERR_FILEOPEN", empty, "an empty label"},
        {kOpenLabel, made("Stub.vq", "PK"), "MESS_ERR_FILEOPEN", notLabel, "a label cut short to its first bytes"},
        {kOpenLabel, made("Zeroed.vq", QByteArray(4096, '\0')), "MESS_ERR_FILEOPEN", notLabel,
            "a label whose bytes were zeroed"},
        {kOpenLabel, made("Text.vq", "Shopping list\nmilk\n"), "MESS_ERR_FILEOPEN", notLabel,
            "a text file named like a label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TukDocumentState::clearUndo();
        EXPECT_EQ(shownAfter(c.menuTag, c.path).toStdString(), expected(c.key, c.path, c.reason).toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/Escaped.vq")) << "nothing was unpacked above the backup's folders";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/Escaped.vq")));
}

// A loop of links typed into the real open panel reaches the program, which says what it is, as the command line
// and Save As do; the panel itself does not call it a file that is not there.
TEST_F(UnreadFilesTest, ALinkLoopTypedInTheOpenPanelGetsTheProgramsReason)
{
    const QString folder = apptest::freshFolder("looping");
    const QString loop = folder + "/loop1.vq";
    ASSERT_EQ(::symlink("loop2.vq", QFile::encodeName(loop).constData()), 0);
    ASSERT_EQ(::symlink("loop1.vq", QFile::encodeName(folder + "/loop2.vq").constData()), 0);
    TukFilePanel::setResponder({});
    QStringList panelMessages;
    answers.on(QStringLiteral("QFileDialog"), [&](QWidget* w) {
        auto* panel = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(panel, nullptr);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        panel->setDirectory(folder);
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("loop1.vq"));
        // A message of the panel's own, if one comes, is read and closed as a user would.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&panelMessages] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                panelMessages << box->text();
                box->accept();
            }
        });
        watch.start(20);
        QTest::keyClick(name, Qt::Key_Return);
        watch.stop();
        if (panel->isVisible())
            panel->reject();
    });
    alerts.clear();
    alertRequests.clear();
    menu(kOpenLabel)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.shown(QStringLiteral("QFileDialog")), 1);
    EXPECT_TRUE(panelMessages.isEmpty()) << panelMessages.join(", ").toStdString();
    ASSERT_EQ(alertRequests.size(), 1) << alerts.join(", ").toStdString();
    EXPECT_EQ((alertRequests.first().textKey + QLatin1Char(':') + alertRequests.first().text).toStdString(),
        expected("MESS_ERR_FILEOPEN", loop, TukLocalizedString("MESS_WHY_LINKLOOP")).toStdString());
}

} // namespace
