// After No to the replace question of a real save panel, the keyboard goes on as a user's would: keys go to the
// window, which hands them to its focused widget. The name field must have them, its text selected, so that the
// next name replaces the old; and what Return saves, and asks about, is the name the field shows.
#include "JourneyFixture.h"

#include "app/base/TukComFunc.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace {

using journey::bytesOf;
using journey::JourneyTest;

constexpr int kSaveLabelAs = 204;
constexpr int kSaveDatabaseAs = 254;
constexpr int kExport = 257;
constexpr int kBackUp = 263;

// Keys as the keyboard sends them: to the window that has the keyboard, which hands them to its focused widget;
// to the panel's window when none has it.
QWindow* keyboardWindow(QWidget* panel)
{
    QWindow* window = QGuiApplication::focusWindow();
    return window != nullptr ? window : panel->windowHandle();
}

void typeAtWindow(QWidget* panel, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(keyboardWindow(panel), c.toLatin1());
}

class SavePanelShownNameTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answerPanelCommandDialogs();
        TukFilePanel::setResponder({});
    }

    // Replace questions are read and answered from the list, one answer each; a question beyond it is refused.
    void answerQuestions(QTimer& watch)
    {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            questions << box->text();
            const bool yes = !replies.isEmpty() && replies.takeFirst();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        watch.start(20);
    }

    // One command through its real panel; no question about unsaved changes comes before the panel.
    void run(int menuTag)
    {
        alerts.clear();
        controller->deActivateTextObject();
        TukDocumentState::clearUndo();
        DatabaseManager::GetInstance()->setSaved(0);
        menu(menuTag)->trigger();
        QApplication::processEvents();
    }

    static QString replaceQuestion(const QString& file)
    {
        return QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file);
    }

    QStringList questions;
    QList<bool> replies;
};

// In every save panel: the name of a file that is there, Return, No; then Ctrl+A and a new name typed at once,
// Return. The field had lost the keys: the panel asked about the file of the first name and replaced it. Now the
// second name is written, unasked, and the first file is as it was.
TEST_F(SavePanelShownNameTest, AfterNoTheNextNameTypedIsTheOneSaved)
{
    databaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        int menuTag;
        const char* ext;
        const char* why;
    } panels[] = {
        {kSaveLabelAs, "vq", "Label > Save As"},
        {kSaveDatabaseAs, "vqdb", "Database > Save As"},
        {kExport, "csv", "Database > Export"},
        {kBackUp, "vqbk", "Options > Back Up"},
    };
    const QByteArray old("the file as it was\n");
    for (const auto& p : panels) {
        SCOPED_TRACE(p.why);
        const QString folder = apptest::freshFolder("shown name");
        const QString ext = QString::fromLatin1(p.ext);
        const QString first = folder + QStringLiteral("/a.") + ext;
        const QString second = folder + QStringLiteral("/two \" q.") + ext;
        {
            QFile file(first);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        questions.clear();
        replies = {false};
        bool ran = false;
        bool stayedOpen = false;
        QString focusedAfterNo;
        bool keyboardOnPanel = false;
        QString selectedAfterNo;
        QString fieldAfterNo;
        QString fieldBeforeSecondReturn;
        answers.on(QStringLiteral("QFileDialog"), [&](QWidget* w) {
            ran = true;
            auto* panel = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(panel, nullptr);
            const auto closer = qScopeGuard([&] {
                if (panel->isVisible()) {
                    stayedOpen = true;
                    panel->reject();
                }
            });
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            panel->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
            name->setFocus();
            QTimer watch;
            answerQuestions(watch);
            QTest::keyClick(keyboardWindow(panel), Qt::Key_A, Qt::ControlModifier);
            typeAtWindow(panel, first);
            if (QCompleter* completer = name->completer(); completer != nullptr && completer->popup()->isVisible())
                completer->popup()->hide();
            QTest::keyClick(keyboardWindow(panel), Qt::Key_Return);
            ASSERT_TRUE(panel->isVisible()) << "No leaves the panel open";
            QWidget* focused = QApplication::focusWidget();
            focusedAfterNo = focused != nullptr ? focused->objectName() : QStringLiteral("<none>");
            keyboardOnPanel = QGuiApplication::focusWindow() == panel->windowHandle();
            selectedAfterNo = name->selectedText();
            fieldAfterNo = name->text();

            QTest::keyClick(keyboardWindow(panel), Qt::Key_A, Qt::ControlModifier);
            typeAtWindow(panel, second.chopped(ext.size() + 1));
            if (QCompleter* completer = name->completer(); completer != nullptr && completer->popup()->isVisible())
                completer->popup()->hide();
            fieldBeforeSecondReturn = name->text();
            QTest::keyClick(keyboardWindow(panel), Qt::Key_Return);
        });
        run(p.menuTag);
        EXPECT_TRUE(ran) << "the panel came";
        EXPECT_TRUE(keyboardOnPanel) << "the keys after No go to the panel";
        EXPECT_EQ(focusedAfterNo.toStdString(), "fileNameEdit") << "the keys after No go to the name";
        EXPECT_EQ(selectedAfterNo.toStdString(), fieldAfterNo.toStdString()) << "the name is selected";
        EXPECT_EQ(fieldBeforeSecondReturn.toStdString(), second.chopped(ext.size() + 1).toStdString());
        EXPECT_EQ(questions.join(u'|').toStdString(), replaceQuestion(QStringLiteral("a.") + ext).toStdString())
            << "one question, about the first name";
        EXPECT_FALSE(stayedOpen) << "Return saved the second name";
        EXPECT_EQ(alerts.join(u'|').toStdString(), "");
        EXPECT_TRUE(bytesOf(first) == old) << "the file of the first name is as it was";
        EXPECT_GT(QFileInfo(second).size(), 0) << second.toStdString();
        QStringList expected{QFileInfo(first).fileName(), QFileInfo(second).fileName()};
        expected.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).join(u'|').toStdString(),
            expected.join(u'|').toStdString())
            << "no other file";
        if (p.menuTag == kSaveLabelAs) {
            EXPECT_EQ(QString::fromUtf8(current().getLabelFilePath()).toStdString(), second.toStdString());
        }
    }
}

} // namespace
