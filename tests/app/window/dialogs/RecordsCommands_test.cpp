// The main window's commands that open the records form, the field-name dialog and the export-format dialog.
#include "app/dialogs/DatabaseFixture.h"

#include "app/base/AppTestSupport.h"
#include "app/base/TukFilePanel.h"
#include "app/base/controls/nonContextTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "app/shell/FakeCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>

namespace {

// Builds a cell text that names its own place: records are counted from 0 and shown from 1, so
// value(0, 3) gives "r1f3" and a misplaced cell can be told from its text.
QString value(int r, int f)
{
    return QStringLiteral("r%1f%2").arg(r + 1).arg(f);
}

// The commands of the main window over a real database: the delegate takes the place of the stand-in services.
class RecordsCommandTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first because doc and db are handed on below. The observers are
        // added last, after showMainUI, so nothing posted while the window opens ends up in
        // posted.
        DatabaseFixture::SetUp();
        UILabelManager::sharedManager()->setDocumentLink(&doc);
        delegate = std::make_unique<tukAppDelegate>(core);
        delegate->setMDBManage(db);
        delegate->setMUILabelManage(UILabelManager::sharedManager());
        ui = std::make_unique<MainUIController>();
        delegate->setMainUI(ui.get());
        ui->showMainUI();
        for (const char* n : {kHuxReDrawTableNotification, kHuxReDrawHeaderNotification,
                 kHuxShowDatabasePaneNotification, kHuxUpdateDatabaseNotification})
            TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(n),
                [this](const TukNotification& note) { posted << note.name; });
    }
    void TearDown() override
    {
        // The responders capture locals of the test by reference, so they are dropped first. The
        // window is terminated while the delegate still exists, and the delegate lets go of its
        // raw pointer before ui is destroyed.
        TukFilePanel::setResponder({});
        ui->terminateMainUI();
        delegate->setMainUI(nullptr);
        ui.reset();
        delegate.reset();
        UILabelManager::sharedManager()->setDocumentLink(nullptr);
        DatabaseFixture::TearDown();
    }
    // Acts on the dialog the command runs.
    static void inDialog(const std::function<void(QDialog*)>& act)
    {
        // Must be called before the command: the command blocks in the dialog's own event loop,
        // and the timer fires inside it. The function is captured by copy because the caller's is
        // gone by then. A failed assertion leaves only this callback, not the test.
        QTimer::singleShot(30, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    }
    static void click(QDialog* dialog, const char* name)
    {
        // The name must belong to a button in the dialog, as the result is used without a null
        // check.
        dialog->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    }

    FakeCoreLink core;
    std::unique_ptr<tukAppDelegate> delegate;
    std::unique_ptr<MainUIController> ui;
    // Notification names in the order they arrived, so the tests check the sequence as well as the
    // set.
    QStringList posted;
};

TEST_F(RecordsCommandTest, RecordsAndFieldNamesRefreshThePaneAndMarkTheDatabase)
{
    makeTable(2, value);
    inDialog([](QDialog* d) { click(d, "okButton"); });
    ui->recordsManagement();
    EXPECT_EQ(posted, (QStringList{kHuxReDrawTableNotification, kHuxShowDatabasePaneNotification,
                          kHuxUpdateDatabaseNotification}));
    EXPECT_EQ(db->getSaved(), 1);

    posted.clear();
    // OK has just left the mark at 1. It goes back to 0 so that the cancelled dialog can be seen
    // to leave it alone, and the confirmed one to set it again.
    db->setSaved(0);
    inDialog([](QDialog* d) { click(d, "cancelButton"); });
    ui->editFieldName();
    EXPECT_TRUE(posted.isEmpty()) << "cancel changes nothing";
    EXPECT_EQ(db->getSaved(), 0);
    inDialog([](QDialog* d) { click(d, "okButton"); });
    ui->editFieldName();
    EXPECT_EQ(posted, (QStringList{kHuxReDrawHeaderNotification, kHuxShowDatabasePaneNotification,
                          kHuxUpdateDatabaseNotification}));
    EXPECT_EQ(db->getSaved(), 1);
}

TEST_F(RecordsCommandTest, ExportWritesTheCheckedRecordsThatReadBackIdentical)
{
    // Quotes, a comma and a non-ASCII letter make the file depend on correct quoting and encoding:
    // record 0, field 2 holds r1 "q", 2é. Fields from 4 on are empty and must come back empty.
    makeTable(4, [](int r, int f) {
        return f <= 3 ? QStringLiteral("r%1 \"q\", %2\u00e9").arg(r + 1).arg(f) : QString();
    });
    // Records 1 and 3 of the four are checked, with unchecked ones before and between them, so an
    // export that ignored the marks would fail on both count and content.
    table()->getRecord(1)->setChecked(1);
    table()->getRecord(3)->setChecked(1);
    const QString folder = apptest::freshFolder("export");
    for (const bool titleRow : {false, true}) {
        const QString path = folder + (titleRow ? "/with.csv" : "/without.csv");
        QStringList panels;
        // Answers the save panel with the path and notes each request. The single "Save As csv"
        // expected afterwards also shows that the panel was asked just once per export.
        TukFilePanel::setResponder([&](const TukPanelRequest& r) {
            panels << r.title + " " + r.fileTypes.join(",");
            return TukPanelAnswer{1, {path}, false};
        });
        inDialog([titleRow](QDialog* d) {
            if (titleRow)
                click(d, "titleRowChk");
            click(d, "okButton");
        });
        ui->exportDatabase();
        EXPECT_EQ(panels, (QStringList{"Save As csv"}));

        Database read;
        CHARCODE code = static_cast<CHARCODE>(0);
        // The file is read into a separate Database, which leaves the original cells available for
        // the comparison below.
        ASSERT_EQ(db->importDB(path.toUtf8().constData(), DATABASEEXTTYPE_COMMA, &code, &read), TUK_OK);
        const DatabaseTable* back = read.getDatabaseTableAtIndex(0);
        ASSERT_NE(back, nullptr);
        // With a title row the file holds 3 rows and the data starts at row 1; without it there
        // are 2 rows and the data starts at row 0.
        const int first = titleRow ? 1 : 0;
        ASSERT_EQ(back->recordCount(), static_cast<unsigned>(2 + first));
        if (titleRow) {
            EXPECT_STREQ(back->getCell(0, 1u), "Name 1");
        }
        // Exported record i came from source record i * 2 + 1, so 0 maps to 1 and 1 maps to 3.
        for (int i = 0; i < 2; ++i)
            for (unsigned f = 1; f <= 22; ++f)
                EXPECT_EQ(QString::fromUtf8(back->getCell(first + i, f)), cell(i * 2 + 1, static_cast<int>(f)))
                    << "record " << i << " field " << f;
    }
    EXPECT_TRUE(alerts.isEmpty());

    // The panel succeeds but names a folder that does not exist, so the failure comes from writing
    // the file and not from a cancelled choice.
    TukFilePanel::setResponder([&](const TukPanelRequest&) {
        return TukPanelAnswer{1, {folder + "/missing/folder/out.csv"}, false};
    });
    inDialog([](QDialog* d) { click(d, "okButton"); });
    ui->exportDatabase();
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/MESS_ERR_FILESAVE"})) << "a failed export says so";
}

// The form's and the field-name dialog's entry fields are the shared entry controls, opened from the window's
// commands: the record number is the Tab-reporting number field, values and names the fields without a menu.
TEST_F(RecordsCommandTest, TheFormsEntryFieldsAreTheSharedControls)
{
    makeTable(3, value);
    QStringList kinds;
    inDialog([&kinds](QDialog* d) {
        // A missing widget and one of another class both give null here, so either leaves its word
        // out of kinds and fails the comparison at the end.
        if (qobject_cast<uIntTextFieldTab*>(d->findChild<QWidget*>(QStringLiteral("recordNumber"))) != nullptr)
            kinds << "number";
        if (qobject_cast<nonContextTextField*>(d->findChild<QWidget*>(QStringLiteral("recordText01"))) != nullptr)
            kinds << "value";
        click(d, "cancelButton");
    });
    ui->recordsManagement();
    inDialog([&kinds](QDialog* d) {
        if (qobject_cast<nonContextTextField*>(d->findChild<QWidget*>(QStringLiteral("text01"))) != nullptr)
            kinds << "name";
        click(d, "cancelButton");
    });
    ui->editFieldName();
    EXPECT_EQ(kinds, (QStringList{"number", "value", "name"}));
}

} // namespace
