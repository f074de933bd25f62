// Label > Open in the real file panel with its rows clicked by the mouse: a file whose name holds quotes, or
// blanks and quotes, opens, and prints with "Print the selected labels", whatever its name holds. Names typed as
// a quoted list still choose their files.
#include "app/window/print/MainWindowPrint.h"

#include "app/base/TukBundle.h"
#include "app/base/TukFilePanel.h"
#include "app/print/PrintDLG.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

using printtest::MainWindowPrintTest;

// Each file prints a word of its own, so a page tells which file it came from.
const QList<QPair<QString, QString>> kFiles = {
    {QStringLiteral("say\"hi\".vq"), QStringLiteral("Hello")},
    {QStringLiteral("x\"y.vq"), QStringLiteral("Lonequote")},
    {QStringLiteral("my \"big\" box.vq"), QStringLiteral("Bigbox")},
    {QStringLiteral("plain name.vq"), QStringLiteral("Plainname")},
    {QStringLiteral("c.vq"), QStringLiteral("Cees")},
};

// How the files are chosen in the panel: rows clicked (the first plainly, the others with Ctrl) or names typed.
struct Choice {
    const char* why;
    QStringList clicked;
    QString typed;
};

class ChosenLabelFilesTest : public MainWindowPrintTest {
protected:
    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        if (HasFatalFailure())
            return;
        // Where the panel opens, so the rows are there to click.
        shelf = TukComFunc::getLabelDirectoryPath();
        ASSERT_TRUE(QDir().mkpath(shelf));
        for (const auto& [name, word] : kFiles) {
            Label* label = newCoreLabel(10300);
            ASSERT_NE(label, nullptr);
            label->getRootLabelObjectRef()->removeAllLabelObject();
            addText(label, QRectF(10, 8, 200, 26), word, 18);
            ASSERT_TRUE(saveCoreLabel(shelf + QLatin1Char('/') + name)) << name.toStdString();
        }
        // The window starts on a label of its own, elsewhere.
        Label* start = newCoreLabel(10300);
        ASSERT_NE(start, nullptr);
        startPath = folder + QStringLiteral("/Start.vq");
        ASSERT_TRUE(saveCoreLabel(startPath));
        openStart();

        // Qt's own message of a name it cannot find, answered and kept.
        messageWatch.setInterval(20);
        QObject::connect(&messageWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                    messages << box->text().replace(u'\n', u' ');
                    box->done(QMessageBox::Ok);
                }
        });
        messageWatch.start();
    }

    void TearDown() override
    {
        messageWatch.stop();
        for (const auto& file : kFiles)
            QFile::remove(shelf + QLatin1Char('/') + file.first);
        MainWindowPrintTest::TearDown();
    }

    // The start label opened through the window, answering the panel; the real panel afterwards.
    void openStart()
    {
        TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });
        openThroughWindow(startPath);
        TukFilePanel::setResponder({});
    }

    // Label > Open, the files chosen as the choice says, the print box ticked or not, then the Open button.
    void chooseInPanel(const Choice& choice, bool print)
    {
        bool panelShown = false;
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr) << "no file panel";
            panelShown = true;
            // A refused name, or a step that failed, leaves the panel open.
            const auto closer = qScopeGuard([panel] {
                if (panel->isVisible())
                    panel->reject();
            });
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
            // The list or the detail view, whichever the panel shows; they share the chosen rows.
            QAbstractItemView* view = nullptr;
            for (const char* name : {"listView", "treeView"})
                if (auto* v = panel->findChild<QAbstractItemView*>(QLatin1String(name)); v != nullptr && v->isVisible())
                    view = v;
            ASSERT_NE(view, nullptr);
            const auto rowOf = [view, this](const QString& name) {
                const QString path = shelf + QLatin1Char('/') + name;
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                    if (index.data(QFileSystemModel::FilePathRole).toString() == path)
                        return index;
                }
                return QModelIndex();
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(kFiles.last().first).isValid(); }, 60000))
                << "the panel never listed the files";
            for (qsizetype k = 0; k < choice.clicked.size(); ++k) {
                const QModelIndex row = rowOf(choice.clicked[k]);
                ASSERT_TRUE(row.isValid()) << choice.clicked[k].toStdString() << " is not listed";
                view->scrollTo(row);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                    view->visualRect(row).center());
            }
            if (!choice.typed.isEmpty()) {
                auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // In place of whatever the field holds.
                QTest::mouseClick(name, Qt::LeftButton);
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, choice.typed);
            }
            if (print) {
                QCheckBox* box = nullptr;
                for (QCheckBox* b : panel->findChildren<QCheckBox*>())
                    if (b->text() == TukLocalizedString("STR_SELECTLABEL_PRINT"))
                        box = b;
                ASSERT_NE(box, nullptr) << "no print box";
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
                EXPECT_TRUE(box->isChecked());
            }
            if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
                panel->grab().save(QString::fromLocal8Bit(dir) + "/chosen-files-" + QString::number(++shots) + ".png");
            auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QAbstractButton* open = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(open, nullptr);
            QTest::mouseClick(open, Qt::LeftButton);
        });
        ui->menuItemWithTag(202)->trigger();
        settle();
        ASSERT_TRUE(panelShown);
    }

    QString shelf;
    QString startPath;
    QTimer messageWatch;
    QStringList messages;
    int shots = 0;
};

TEST_F(ChosenLabelFilesTest, AChosenLabelOpensWhateverItsNameHolds)
{
    const struct {
        Choice choice;
        QString opened;
    } cases[] = {
        {{"a name with quotes, clicked", {QStringLiteral("say\"hi\".vq")}, {}}, QStringLiteral("say\"hi\".vq")},
        {{"a lone quote, clicked", {QStringLiteral("x\"y.vq")}, {}}, QStringLiteral("x\"y.vq")},
        {{"blanks and quotes, clicked", {QStringLiteral("my \"big\" box.vq")}, {}},
            QStringLiteral("my \"big\" box.vq")},
        {{"two clicked, the first opens", {QStringLiteral("my \"big\" box.vq"), QStringLiteral("say\"hi\".vq")}, {}},
            QStringLiteral("my \"big\" box.vq")},
        {{"two clicked, an odd number of quotes", {QStringLiteral("say\"hi\".vq"), QStringLiteral("x\"y.vq")}, {}},
            QStringLiteral("say\"hi\".vq")},
        {{"a list typed, the first opens", {}, QStringLiteral("\"plain name.vq\" \"c.vq\"")},
            QStringLiteral("plain name.vq")},
        {{"typed after a click", {QStringLiteral("say\"hi\".vq")}, QStringLiteral("\"c.vq\"")},
            QStringLiteral("c.vq")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.why);
        openStart();
        messages.clear();
        alerts.clear();
        chooseInPanel(c.choice, false);
        EXPECT_EQ(messages.join(QStringLiteral(", ")).toStdString(), "") << "the panel refused a name";
        EXPECT_EQ(alerts.join(QStringLiteral(", ")).toStdString(), "");
        Label* label = LabelManager::GetInstance()->getLabelRef();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QString::fromUtf8(label->getLabelFilePath()).toStdString(),
            (shelf + QLatin1Char('/') + c.opened).toStdString());
        EXPECT_EQ(root()->objectViews().size(), 1) << "the opened label's one text on the canvas";
    }
}

TEST_F(ChosenLabelFilesTest, EveryChosenLabelPrintsWhateverItsNameHolds)
{
    VARNETTA_REQUIRE_CUPS();
    answers.on(QStringLiteral("PrintDLG"), [this](QWidget* window) {
        // The family's shared queue, by name: other test programs add queues of the family meanwhile.
        auto* popup = window->findChild<QComboBox*>(QStringLiteral("printerPopup"));
        const int index = popup->findData(QString::fromLatin1(cupstest::kFamilyUsbQueue), PrintDLG::kQueueRole);
        EXPECT_GE(index, 0) << "the family's queue is listed";
        popup->setCurrentIndex(index);
        answers.press(window, "okButton");
    });
    // Clicked rows print in the list's order, typed names in the order typed: what is compared is which files
    // printed, and for typed names also their order.
    const struct {
        Choice choice;
        QStringList printed;
        bool inOrder;
    } cases[] = {
        {{"a name with quotes, clicked", {QStringLiteral("say\"hi\".vq")}, {}}, {QStringLiteral("Hello")}, true},
        {{"two names with quotes, clicked", {QStringLiteral("say\"hi\".vq"), QStringLiteral("x\"y.vq")}, {}},
            {QStringLiteral("Hello"), QStringLiteral("Lonequote")}, false},
        {{"blanks and quotes with another, clicked",
             {QStringLiteral("my \"big\" box.vq"), QStringLiteral("say\"hi\".vq"), QStringLiteral("c.vq")}, {}},
            {QStringLiteral("Bigbox"), QStringLiteral("Cees"), QStringLiteral("Hello")}, false},
        {{"a list typed", {}, QStringLiteral("\"plain name.vq\" \"c.vq\"")},
            {QStringLiteral("Plainname"), QStringLiteral("Cees")}, true},
        {{"a list typed the other way round", {}, QStringLiteral("\"c.vq\" \"plain name.vq\"")},
            {QStringLiteral("Cees"), QStringLiteral("Plainname")}, true},
    };
    QStringList words;
    for (const auto& file : kFiles)
        words << file.second;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.why);
        messages.clear();
        alerts.clear();
        const int before = cupstest::newestServerJob();
        const int dialogs = answers.shown(QStringLiteral("PrintDLG"));
        chooseInPanel(c.choice, true);
        EXPECT_EQ(messages.join(QStringLiteral(", ")).toStdString(), "") << "the panel refused a name";
        EXPECT_EQ(alerts.join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), dialogs + 1) << "one print dialog for all files";
        // Other test programs print to the same server meanwhile: these files' jobs print one of their words.
        QStringList printed;
        QStringList jobs; // every job since, for the message
        for (const int id : cupstest::serverJobsSince(before, cupstest::kFamilyUsbQueue)) {
            const auto job = cupstest::waitForCapturedJob(id);
            ASSERT_TRUE(job.has_value()) << "job " << id << " never reached the queue";
            const QStringList texts = cupstest::pdfPageTexts(job->documentPath);
            jobs << QStringLiteral("%1: %2").arg(id).arg(texts.join(u'|'));
            if (texts.size() == 1 && words.contains(texts.first()))
                printed << texts.first();
        }
        QStringList expected = c.printed;
        if (!c.inOrder) {
            printed.sort();
            expected.sort();
        }
        EXPECT_EQ(printed.join(u' ').toStdString(), expected.join(u' ').toStdString()) << "jobs since "
            << before << ": " << jobs.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(QString::fromUtf8(LabelManager::GetInstance()->getLabelRef()->getLabelFilePath()), startPath)
            << "the window's label stays";
    }
}

} // namespace
