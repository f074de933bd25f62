// Through the real main window: where the file panels of the desktop-bound commands start when the desktop
// folder is missing, the help pages in our own window when the desktop cannot show them, and the file named in
// every "could not be opened" alert.
#include "RealCoreFixture.h"

#include "app/shell/TukHelpWindow.h"
#include "app/shell/TukWorkspace.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

namespace {

using realcore::RealCoreTest;

// The QFile is closed as it goes out of scope, so the bytes are on disk before the caller hands
// the path on. ASSERT_TRUE returns from this helper only: a failed open is recorded and the
// calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST_F(RealCoreTest, FilePanelsStartInTheDesktopElseTheDocumentsElseTheHome)
{
    testenv::SavedEnvironment saved{"HOME", "XDG_CONFIG_HOME"};
    const QString home = apptest::freshFolder("panelhome");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    QDir().mkpath(home + "/.config");
    // A working folder elsewhere, so a panel that starts there is seen.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);

    // A database with a checked record, so Export has something to write.
    const QString csv = folder + "/one.csv";
    // One line without a header gives one record of two fields, so record 0 is the one to check.
    writeBytes(csv, "Ada,London\n");
    DatabaseManager* databases = DatabaseManager::GetInstance();
    CHARCODE code = CHARCODE_UTF8;
    ASSERT_EQ(databases->importDB(csv.toUtf8().constData(), DATABASEEXTTYPE_COMMA, &code, databases->getDatabase()), TUK_OK);
    databases->getDatabase()->getDatabaseTableAtIndex(0)->getRecord(0)->setChecked(1);

    struct Command {
        int tag;
        bool fromDesktop;
        const char* what;
    };
    // The flag says whether the command prefers the desktop. Export does not, so it must start in
    // the documents folder even while a desktop folder exists.
    const Command commands[] = {
        {263, true, "Back Up"}, {262, true, "Restore"}, {208, true, "Print from Text File"}, {257, false, "Export"}};
    struct Case {
        bool desktop, documents;
        const char* why;
    };
    const Case cases[] = {
        {true, true, "both there"},
        {false, true, "no desktop folder: the documents folder"},
        {false, false, "neither: the home folder"},
    };
    for (const Case& c : cases) {
        // The cases share one home folder, so both folders are removed first; otherwise the
        // Desktop made for the first case would still be found in the second.
        QDir(home + "/Desktop").removeRecursively();
        QDir(home + "/Documents").removeRecursively();
        if (c.desktop)
            QDir().mkpath(home + "/Desktop");
        if (c.documents)
            QDir().mkpath(home + "/Documents");
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.what) + ", " + c.why);
            QString started;
            // The answer names no file, since the test only needs the directory the request
            // carries. The lambda writes to started by reference, so it must not be called once
            // this round of the loop is over.
            TukFilePanel::setResponder([&](const TukPanelRequest& r) {
                started = r.directory;
                return TukPanelAnswer{0, {}, false};
            });
            // Export asks for its format first: its dialog is answered with OK whenever it shows.
            QTimer answer;
            // A modal dialog blocks trigger() in its own event loop, so the click has to come from
            // a timer that this loop serves. For commands that show no dialog activeModalWidget()
            // is null and a tick does nothing.
            QObject::connect(&answer, &QTimer::timeout, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")))
                        ok->click();
            });
            answer.start(20);
            QAction* item = ui->menuItemWithTag(command.tag);
            ASSERT_NE(item, nullptr);
            // QAction::trigger() does nothing on a disabled action, and the menu was not opened
            // here to validate its items.
            item->setEnabled(true);
            item->trigger();
            answer.stop();
            // With both folders there, Back Up expects Desktop and Export expects Documents.
            // Without a desktop folder both expect Documents, and with neither folder both expect
            // the home folder itself.
            const QString expected = c.desktop && command.fromDesktop ? home + "/Desktop"
                : c.documents                                          ? home + "/Documents"
                                                                       : home;
            // Cleaning both sides keeps a trailing or doubled slash from counting as a difference.
            // If no panel was asked for, started is still empty and the comparison fails.
            EXPECT_EQ(QDir::cleanPath(started), QDir::cleanPath(expected));
        }
    }
    // Replaces the responder of the loop, which refers to a variable that no longer exists, by one
    // that answers with the fixture's panelAnswer.
    TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });
    QDir::setCurrent(before);
}

TEST_F(RealCoreTest, HelpPagesShowInOurOwnWindowWhenTheDesktopCannotOpenThem)
{
    // A desktop without xdg-open hands nothing on.
    TukWorkspace::setResponder([](const QUrl&) { return false; });
    ui->window()->show();
    for (const auto& [tag, title] : {std::pair{271, "Varnetta Help"}, std::pair{272, "Getting started"}}) {
        ui->menuItemWithTag(tag)->trigger();
        QApplication::processEvents();
        TukHelpWindow* help = TukHelpWindow::current();
        ASSERT_NE(help, nullptr) << tag;
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->windowTitle().contains(QString::fromLatin1(title), Qt::CaseInsensitive))
            << help->windowTitle().toStdString();
        EXPECT_FALSE(help->browser()->toPlainText().isEmpty());
    }
    // Falling back to our own window counts as success, so the refused hand-over must not be
    // reported to the user as well.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();

    // A link between our pages stays in the window.
    ui->menuItemWithTag(271)->trigger();
    TukHelpWindow* help = TukHelpWindow::current();
    // Emitting the signal stands for a click on a link. The address is relative, as in a link from
    // one page to its neighbour, so only the file name of the resulting source is compared.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("Introduction.htm")));
    EXPECT_EQ(help->browser()->source().fileName(), "Introduction.htm");
    if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
        help->grab().save(QString::fromLocal8Bit(dir) + "/help-window.png");
    help->close();
    QApplication::processEvents();
    EXPECT_EQ(TukHelpWindow::current(), nullptr);
    // Takes out the responder that refuses every address, which would otherwise outlast this test.
    TukWorkspace::setResponder({});
    ui->window()->hide();
}

TEST_F(RealCoreTest, EveryCouldNotBeOpenedAlertNamesTheFile)
{
    QStringList texts;
    // Keys and texts are appended together, so index i in both lists means the same alert. The
    // lookup further down relies on this, and so both lists are cleared together before each case.
    TukUIAlert::setResponder([&](const TukAlertRequest& r) {
        alerts << r.titleKey + "/" + r.textKey;
        texts << r.text;
        return 1;
    });
    const QString damaged = folder + "/damaged";
    writeBytes(damaged + ".vqdb", "not a database");
    writeBytes(damaged + ".vqbk", "not a package");
    writeBytes(damaged + ".vqd", "not a label type");
    writeBytes(damaged + ".vq", "not a label");
    // A tag of -1 marks the row that has no menu command here: its path goes straight to
    // openDatabaseFromPath, while the others reach their file through the answered panel.
    const struct {
        int tag;
        QString path;
        const char* what;
    } cases[] = {
        {202, damaged + ".vq", "Open of a damaged label"},
        {202, folder + "/missing.vq", "Open of a label that is gone"},
        {-1, damaged + ".vqdb", "Open Database of a damaged database"},
        {262, damaged + ".vqbk", "Restore of a file that is no backup"},
        {264, damaged + ".vqd", "Add Label Type of a file that is no label type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        texts.clear();
        // The answer has to be in place before the command runs, because the panel is asked for
        // inside trigger().
        answerPanel(c.path);
        if (c.tag < 0) {
            ui->openDatabaseFromPath(c.path);
        } else {
            QAction* item = ui->menuItemWithTag(c.tag);
            item->setEnabled(true);
            item->trigger();
        }
        // Only the presence of this alert is required; a command may raise others besides it.
        // ASSERT also protects the next line, where indexOf would give -1 for a missing entry.
        ASSERT_TRUE(alerts.contains("MESS_CHECK/MESS_ERR_FILEOPEN")) << alerts.join(", ").toStdString();
        const QString text = texts.at(alerts.indexOf("MESS_CHECK/MESS_ERR_FILEOPEN"));
        EXPECT_TRUE(text.startsWith("The file could not be opened.")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.path))) << text.toStdString();
    }
}

} // namespace
