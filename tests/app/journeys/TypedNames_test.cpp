// Names typed into the real file panels through the window: a save panel keeps a name with quotes as typed, in
// the folder typed, whichever command shows it; Label > Open opens a file whose typed name holds quotes, and still
// reads a typed list of quoted names as a list. A name typed with another extension is asked about as the file written,
// with the required extension added.
#include "JourneyFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using journey::JourneyTest;

constexpr int kOpenLabel = 202;
constexpr int kSaveLabelAs = 204;
constexpr int kSaveDatabaseAs = 254;
constexpr int kExport = 257;
constexpr int kBackUp = 263;

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

std::string joined(const QStringList& list)
{
    return list.join(u'|').toStdString();
}

class TypedNamesTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answerPanelCommandDialogs();
        answers.on(QStringLiteral("QFileDialog"), [this](QWidget* w) { typeIntoPanel(w); });
        TukFilePanel::setResponder({});
    }

    // The real panel: the name typed over what its field holds (nothing typed keeps what it proposes), then
    // Return or a click on the panel's button. A question of the panel's own is read and answered as `replace`
    // says; a panel still open is cancelled.
    void typeIntoPanel(QWidget* window)
    {
        auto* panel = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(panel, nullptr);
        const auto closer = qScopeGuard([this, panel] {
            if (panel->isVisible()) {
                stayedOpen = true;
                panel->reject();
            }
        });
        shownFolder = panel->directory().absolutePath();
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
        name->setFocus();
        if (typed) {
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, *typed);
        }
        // The completion list that typing may show is put away, as a click elsewhere in the panel would.
        if (QCompleter* completer = name->completer(); completer != nullptr && completer->popup()->isVisible())
            completer->popup()->hide();
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            panel->grab().save(QString::fromLocal8Bit(dir) + "/typed-name-" + QString::number(++shots) + ".png");
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            questions << box->text();
            QAbstractButton* button = box->button(replace ? QMessageBox::Yes : QMessageBox::No);
            if (button == nullptr)
                button = box->button(QMessageBox::Ok);
            if (button != nullptr)
                button->click();
            else
                box->reject();
        });
        watch.start(20);
        if (clickOk) {
            auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QPushButton* ok = buttons->button(
                panel->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isEnabled()) << "the panel's button is greyed";
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            QTest::keyClick(name, Qt::Key_Return);
        }
        watch.stop();
    }

    // One command through its real panel with the name typed; what a user sees of the panel is kept below.
    void run(int menuTag, std::optional<QString> name)
    {
        typed = std::move(name);
        shownFolder.clear();
        stayedOpen = false;
        questions.clear();
        alerts.clear();
        // No question about unsaved changes comes before the panel.
        controller->deActivateTextObject();
        TukDocumentState::clearUndo();
        DatabaseManager::GetInstance()->setSaved(0);
        const int shown = answers.shown(QStringLiteral("QFileDialog"));
        menu(menuTag)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(answers.shown(QStringLiteral("QFileDialog")), shown + 1) << "one panel";
    }

    struct SavePanel {
        int menuTag;
        QString ext;
        QString start;
        const char* why;
    };
    // Every save panel the program shows: its command, the extension it requires and the folder it opens in.
    static std::vector<SavePanel> savePanels()
    {
        const QString labels = TukComFunc::getLabelDirectoryPath();
        return {
            {kSaveLabelAs, QStringLiteral("vq"), labels + QStringLiteral("/Labels/My Labels"), "Label > Save As"},
            {kSaveDatabaseAs, QStringLiteral("vqdb"), labels + QStringLiteral("/Database"), "Database > Save As"},
            {kExport, QStringLiteral("csv"), TukComFunc::getPanelStartFolder(false), "Database > Export"},
            {kBackUp, QStringLiteral("vqbk"), TukComFunc::getPanelStartFolder(true), "Options > Back Up"},
        };
    }

    QString title() const { return ui->window()->windowTitle(); }
    static QString titleOf(const QString& name)
    {
        return QStringLiteral("%1 - %2").arg(name, TukLocalizedString("STR_CAP_MAIN"));
    }
    static QString replaceQuestion(const QString& file)
    {
        return QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file);
    }
    QString currentLabelPath() const { return QString::fromUtf8(current().getLabelFilePath()); }

    std::optional<QString> typed;
    QString shownFolder;
    bool stayedOpen = false;
    bool replace = true;
    bool clickOk = false;
    QStringList questions;
    int shots = 0;
};

// Each save panel the program shows, with names holding one quote, two quotes, quotes around the whole name, a
// quoted name typed with its folder, and a plain name: the file written has that name, in that folder, and no
// other file appears.
TEST_F(TypedNamesTest, EverySavePanelKeepsTheNameAsTyped)
{
    databaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<SavePanel> panels = savePanels();
    const QString elsewhere = apptest::freshFolder("typed folder");
    // The file the dialog itself read `say "hi"` as, in each panel's folder.
    for (const auto& p : panels) {
        QFile decoy(p.start + QStringLiteral("/hi.") + p.ext);
        ASSERT_TRUE(decoy.open(QIODevice::WriteOnly)) << decoy.fileName().toStdString();
    }
    // %1 is the panel's extension; the name is in the folder typed, else in the panel's own.
    const struct {
        QString typed;
        bool inElsewhere;
        QString file;
        const char* why;
    } names[] = {
        {elsewhere + QStringLiteral("/say \"hi\".%1"), true, QStringLiteral("say \"hi\".%1"),
            "a name with two quotes, typed with its folder and extension"},
        {QStringLiteral("say \"hi\".%1"), false, QStringLiteral("say \"hi\".%1"),
            "two quotes, beside a file named by the quoted part"},
        {QStringLiteral("one \" quote"), false, QStringLiteral("one \" quote.%1"), "a lone quote"},
        {QStringLiteral("\"both ends\""), false, QStringLiteral("\"both ends\".%1"), "quotes around the whole name"},
        {QStringLiteral("x\"y\".%1"), false, QStringLiteral("x\"y\".%1"), "quotes next to the extension"},
        {QStringLiteral("plain name"), false, QStringLiteral("plain name.%1"), "no quotes"},
    };
    for (const auto& p : panels) {
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(p.why) + ", " + n.why);
            const QString folder = n.inElsewhere ? elsewhere : p.start;
            const QString file = n.file.arg(p.ext);
            const QStringList before = filesIn(folder);
            const QStringList beforeStart = filesIn(p.start);
            ASSERT_FALSE(before.contains(file));
            run(p.menuTag, n.typed.arg(p.ext));
            EXPECT_EQ(QDir(shownFolder).canonicalPath().toStdString(), QDir(p.start).canonicalPath().toStdString())
                << "the panel opens in its own folder";
            EXPECT_FALSE(stayedOpen) << "Return left the panel open";
            EXPECT_EQ(joined(questions), "");
            EXPECT_EQ(joined(alerts), "");
            QStringList expected = before;
            expected << file;
            expected.sort();
            EXPECT_EQ(joined(filesIn(folder)), joined(expected));
            if (n.inElsewhere) {
                EXPECT_EQ(joined(filesIn(p.start)), joined(beforeStart)) << "nothing in the panel's own folder";
            }
            EXPECT_GT(QFileInfo(folder + QLatin1Char('/') + file).size(), 0);
            if (p.menuTag == kSaveLabelAs) {
                EXPECT_EQ(currentLabelPath().toStdString(), (folder + QLatin1Char('/') + file).toStdString());
                EXPECT_EQ(title().toStdString(), titleOf(QFileInfo(file).completeBaseName()).toStdString());
            }
        }
    }
}

// Saving again under a name with quotes: the panel asks about replacing the file of that name, whether the name is
// typed or the one the panel proposes; No keeps the file as it was.
TEST_F(TypedNamesTest, ASecondSaveAsksToReplaceTheFileNamed)
{
    const QString myLabels = TukComFunc::getLabelDirectoryPath() + QStringLiteral("/Labels/My Labels");
    const QString elsewhere = apptest::freshFolder("again");
    const QString quoted = elsewhere + QStringLiteral("/say \"hi\".vq");
    const QString lone = myLabels + QStringLiteral("/one \" quote.vq");
    const QStringList labelsBefore = filesIn(myLabels);

    // Typed, the words of each label telling which save wrote the file.
    const struct {
        QString typed;
        bool replace;
        QString question;
        const char* words;
        QString file;
        const char* kept;
        const char* why;
    } steps[] = {
        {QStringLiteral("one \" quote"), true, {}, "First", lone, "First", "a new name with a lone quote"},
        {quoted, true, {}, "Second", quoted, "Second", "a new name with quotes, in a folder"},
        {quoted, true, replaceQuestion(QStringLiteral("say \"hi\".vq")), "Third", quoted, "Third",
            "the same name again"},
        {quoted, false, replaceQuestion(QStringLiteral("say \"hi\".vq")), "Fourth", quoted, "Third",
            "the same name, not replaced"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        newLabelTyping(QString::fromLatin1(s.words));
        replace = s.replace;
        run(kSaveLabelAs, s.typed);
        EXPECT_EQ(joined(questions), s.question.toStdString());
        EXPECT_EQ(stayedOpen, !s.replace) << "only No leaves the panel open";
        EXPECT_EQ(joined(savedTexts(s.file)), s.kept);
    }

    // Each label opened and saved as again under the name the panel proposes (its own), in the panel's folder:
    // the one with a lone quote is there already, the other is new there, beside a file named by its quoted part.
    QFile decoy(myLabels + QStringLiteral("/hi.vq"));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const struct {
        QString opened;
        QString question;
        QString saved;
        const char* words;
    } proposed[] = {
        {lone, replaceQuestion(QStringLiteral("one \" quote.vq")), lone, "First"},
        {quoted, {}, myLabels + QStringLiteral("/say \"hi\".vq"), "Third"},
    };
    replace = true;
    for (const auto& p : proposed) {
        SCOPED_TRACE(p.opened.toStdString());
        TukDocumentState::clearUndo();
        TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });
        answerSave(p.opened);
        menu(kOpenLabel)->trigger();
        QApplication::processEvents();
        TukFilePanel::setResponder({});
        ASSERT_EQ(currentLabelPath(), p.opened);
        run(kSaveLabelAs, std::nullopt);
        EXPECT_EQ(joined(questions), p.question.toStdString());
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(currentLabelPath().toStdString(), p.saved.toStdString());
        EXPECT_EQ(joined(savedTexts(p.saved)), p.words);
    }

    EXPECT_EQ(QFileInfo(decoy.fileName()).size(), 0) << "hi.vq is as it was";
    EXPECT_EQ(joined(filesIn(elsewhere)), "say \"hi\".vq");
    QStringList made = labelsBefore;
    made << QStringLiteral("hi.vq") << QStringLiteral("one \" quote.vq") << QStringLiteral("say \"hi\".vq");
    made.sort();
    EXPECT_EQ(joined(filesIn(myLabels)), joined(made)) << "only the files named";
}

// A name typed with another extension gets the required one added, in every save panel: the panel asks about
// replacing the file that will be written, not the one named as typed, and No leaves that file as it was.
TEST_F(TypedNamesTest, TheReplaceQuestionNamesTheFileWritten)
{
    databaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<SavePanel> panels = savePanels();
    const QByteArray old("the file as it was\n");
    // %1 is the panel's extension, %2 the same in capitals. `asked` is empty where no question comes.
    const struct {
        QString typed;
        QString existing;
        QString asked;
        bool replace;
        bool click;
        const char* why;
    } cases[] = {
        {QStringLiteral("report.v1"), QStringLiteral("report.v1.%1"), QStringLiteral("report.v1.%1"), false, false,
            "another extension, the file to be written is there: No"},
        {QStringLiteral("report.v1"), QStringLiteral("report.v1.%1"), QStringLiteral("report.v1.%1"), false, true,
            "another extension, the panel's button: No"},
        {QStringLiteral("report.v1"), QStringLiteral("report.v1.%1"), QStringLiteral("report.v1.%1"), true, false,
            "another extension, the file to be written is there: Yes"},
        {QStringLiteral("report.v1"), QStringLiteral("report.v1"), {}, false, false,
            "another extension, only the file named as typed is there"},
        {QStringLiteral("report.%2"), QStringLiteral("report.%2.%1"), QStringLiteral("report.%2.%1"), false, false,
            "the required extension in capitals is another one"},
        {QStringLiteral("report"), QStringLiteral("report.%1"), QStringLiteral("report.%1"), false, false,
            "no extension"},
        {QStringLiteral("report.%1"), QStringLiteral("report.%1"), QStringLiteral("report.%1"), false, false,
            "the required extension"},
    };
    for (const auto& p : panels) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.why) + ", " + c.why);
            const auto named = [&p](QString name) {
                return name.replace(QStringLiteral("%1"), p.ext).replace(QStringLiteral("%2"), p.ext.toUpper());
            };
            const QString typedName = named(c.typed);
            const QString existing = p.start + QLatin1Char('/') + named(c.existing);
            const QString written = p.start + QLatin1Char('/') + typedName
                + (typedName.endsWith(QLatin1Char('.') + p.ext) ? QString() : QLatin1Char('.') + p.ext);
            {
                QFile file(existing);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << existing.toStdString();
                file.write(old);
            }
            const auto cleanUp = qScopeGuard([&] {
                QFile::remove(existing);
                QFile::remove(written);
            });
            const QStringList before = filesIn(p.start);
            const QString labelBefore = currentLabelPath();
            replace = c.replace;
            clickOk = c.click;
            run(p.menuTag, typedName);
            const QString asked = named(c.asked);
            EXPECT_EQ(joined(questions), asked.isEmpty() ? "" : replaceQuestion(asked).toStdString());
            EXPECT_EQ(joined(alerts), "");
            const bool kept = asked.isEmpty() || !c.replace;
            EXPECT_EQ(stayedOpen, !asked.isEmpty() && !c.replace) << "only No leaves the panel open";
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll() == old, kept) << "the bytes of " << existing.toStdString();
            if (asked.isEmpty() || c.replace) {
                EXPECT_GT(QFileInfo(written).size(), 0) << written.toStdString();
                QStringList expected = before;
                expected << QFileInfo(written).fileName();
                expected.removeDuplicates();
                expected.sort();
                EXPECT_EQ(joined(filesIn(p.start)), joined(expected));
                if (p.menuTag == kSaveLabelAs) {
                    EXPECT_EQ(currentLabelPath().toStdString(), written.toStdString());
                }
            } else {
                EXPECT_EQ(joined(filesIn(p.start)), joined(before)) << "nothing written";
                if (p.menuTag == kSaveLabelAs) {
                    EXPECT_EQ(currentLabelPath().toStdString(), labelBefore.toStdString());
                }
            }
        }
    }
}

// Label > Open with names typed: one name that holds quotes and names a file opens it, in the panel's folder or
// typed with its own; a list of quoted names is still a list, of which the first opens.
TEST_F(TypedNamesTest, ANameWithQuotesTypedInTheOpenPanelOpens)
{
    const QString shelf = TukComFunc::getLabelDirectoryPath();
    const QString elsewhere = apptest::freshFolder("other shelf");
    const struct {
        QString path;
        const char* words;
    } files[] = {
        {shelf + QStringLiteral("/say\"hi\".vq"), "Hello"},
        {shelf + QStringLiteral("/my \"big\" box.vq"), "Bigbox"},
        {shelf + QStringLiteral("/plain name.vq"), "Plainname"},
        {shelf + QStringLiteral("/c.vq"), "Cees"},
        {shelf + QStringLiteral("/hi.vq"), "Decoy"},
        {elsewhere + QStringLiteral("/x\"y.vq"), "Lonequote"},
    };
    TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });
    for (const auto& f : files) {
        newLabelTyping(QString::fromLatin1(f.words));
        answerSave(f.path);
        menu(kSaveLabelAs)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(joined(savedTexts(f.path)), f.words) << f.path.toStdString();
    }
    TukFilePanel::setResponder({});

    const struct {
        QString typed;
        bool click;
        const char* opened;
        const char* title;
        const char* why;
    } cases[] = {
        {QStringLiteral("say\"hi\".vq"), false, "Hello", "say\"hi\"", "quotes inside the name"},
        {QStringLiteral("say\"hi\".vq"), true, "Hello", "say\"hi\"", "quotes inside the name, the Open button"},
        {QStringLiteral("my \"big\" box.vq"), false, "Bigbox", "my \"big\" box", "blanks and quotes"},
        {elsewhere + QStringLiteral("/x\"y.vq"), false, "Lonequote", "x\"y", "a lone quote, typed with its folder"},
        {elsewhere + QStringLiteral("/x\"y.vq"), true, "Lonequote", "x\"y",
            "a lone quote, typed with its folder, the Open button"},
        {QStringLiteral("\"plain name.vq\" \"c.vq\""), false, "Plainname", "plain name",
            "a list of quoted names: the first opens"},
        {QStringLiteral("\"plain name.vq\" \"c.vq\""), true, "Plainname", "plain name",
            "a list of quoted names, the Open button"},
        {QStringLiteral("\"c.vq\""), false, "Cees", "c", "one name in quotes"},
        {QStringLiteral("plain name.vq"), false, "Plainname", "plain name", "no quotes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        newLabelTyping(QStringLiteral("Start"));
        clickOk = c.click;
        run(kOpenLabel, c.typed);
        EXPECT_FALSE(stayedOpen) << "Return left the panel open";
        EXPECT_EQ(joined(questions), "") << "the panel refused the name";
        EXPECT_EQ(joined(alerts), "");
        EXPECT_EQ(joined(journey::textsOf(current())), c.opened);
        EXPECT_EQ(title().toStdString(), titleOf(QString::fromUtf8(c.title)).toStdString());
    }
}

} // namespace
