// Saves a picture of each dialog of the label, option and import commands into the folder VARNETTA_SCREENSHOT_DIR;
// skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter=DialogScreenshots.*
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/charTextField.h"
#include "app/dialogs/AddDBTemplateDLG.h"
#include "app/dialogs/ApplyTemlpateLabelDLG.h"
#include "app/dialogs/DBConnectDLG.h"
#include "app/dialogs/DBSearchDLG.h"
#include "app/dialogs/DefaultSettingDLG.h"
#include "app/dialogs/DelTemlpateLabelDLG.h"
#include "app/dialogs/LabelPropertyDLG.h"
#include "app/dialogs/NUZWebsiteMessDLG.h"
#include "app/dialogs/NewLabelDLG.h"
#include "app/dialogs/PopTableHeaderView.h"
#include "app/dialogs/RestoreBackupDLG.h"
#include "app/dialogs/SaveTemplateLabelDLG.h"
#include "app/dialogs/TemplateLabelIcons.h"
#include "app/dialogs/SelDBTemplateDLG.h"
#include "app/dialogs/SettingDLG.h"
#include "app/dialogs/VersionDLG.h"
#include "core/database/DatabaseManager.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QButtonGroup>
#include <QTabWidget>
#include <QLabel>
#include <QGroupBox>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <cstdlib>
#include <cstring>

namespace {

// Every picture goes through the real core and real dialogs. A picture that cannot be written
// fails the test under its name, but the remaining ones are still taken.
class DialogScreenshots : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        // The variable is read before the base SetUp, so a skipped run does not start the real
        // core at all. GTEST_SKIP returns from SetUp and the test body is then not run.
        const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
        if (dir == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        // The value comes from the environment and so is in the system's local encoding. The
        // folder must exist already, as saving a pixmap does not create it.
        mDir = QString::fromLocal8Bit(dir);
        RealCoreTest::SetUp();
    }

    // The window inside its modal loop, as the user sees it; then it is cancelled.
    template <typename Dialog, typename Show>
    void save(Dialog& dialog, const char* name, Show show)
    {
        dialogtest::runDialog(
            dialog,
            [&] {
                // grab() paints the window into a pixmap, so nothing has to be visible on a real
                // screen. save() returns false when the file cannot be written, which the EXPECT
                // turns into a failure.
                EXPECT_TRUE(dialog.window()->grab().save(mDir + "/" + QString::fromLatin1(name) + ".png", "PNG"))
                    << name;
            },
            show);
    }
    template <typename Dialog>
    void save(Dialog& dialog, const char* name)
    {
        // Most dialogs open with a plain show(). The overload above takes the opening call as a
        // parameter for a dialog whose show() needs arguments.
        save(dialog, name, [&dialog] { return dialog.show(); });
    }
    // A picture taken inside the dialog's run, after the steps that set it up.
    template <typename Dialog>
    void grab(Dialog& dialog, const char* name)
    {
        // The steps before a picture may leave layout and repaint events waiting. They are handled
        // first, otherwise the picture could show the state before the last step.
        QApplication::processEvents();
        EXPECT_TRUE(dialog.window()->grab().save(mDir + "/" + QString::fromLatin1(name) + ".png", "PNG")) << name;
    }

    QString mDir;
};

TEST_F(DialogScreenshots, LabelAndOptionDialogs)
{
    {
        // Each dialog lives in its own block and is destroyed before the next one is built.
        NewLabelDLG dialog;
        save(dialog, "dialog-new-label");
    }
    {
        LabelPropertyDLG dialog;
        save(dialog, "dialog-label-properties");
    }
    {
        SettingDLG dialog;
        save(dialog, "dialog-settings");
    }
    {
        VersionDLG dialog;
        save(dialog, "dialog-version");
    }
    {
        NUZWebsiteMessDLG dialog;
        save(dialog, "dialog-website-message");
    }
    {
        RestoreBackupDLG dialog;
        // This dialog's show() takes arguments, so the opening call is passed in instead of using
        // the shorter overload.
        save(dialog, "dialog-backup-choice", [&dialog] { return dialog.show(1, QString()); });
    }
}

TEST_F(DialogScreenshots, ImportAndDatabaseTemplateDialogs)
{
    const QString csv = QDir(folder).filePath("customers.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One title row and six records of five fields each. The company in the second record has a
    // comma inside quotes, so the import has to honour the quotes to keep that record at five
    // fields.
    file.write("Name,Company,Street,City,Postcode\r\n"
               "Ada Lovelace,Analytical Engines Ltd,12 St James's Square,London,SW1Y 4JH\r\n"
               "Charles Babbage,\"Difference & Co, Ltd\",1 Dorset Street,London,W1U 4EG\r\n"
               "Grace Hopper,Compilers Inc,42 Navy Yard,Arlington,22202\r\n"
               "Hedy Lamarr,Frequency Hopping,7 Sunset Boulevard,Los Angeles,90028\r\n"
               "Alan Turing,Bletchley Works,3 Hut Row,Milton Keynes,MK3 6EB\r\n"
               "Katherine Johnson,Trajectories,5 Langley Road,Hampton,23681\r\n");
    // Closing writes out the buffered text, which must be on disk before the dialogs below read
    // the file by its path.
    file.close();
    {
        DBConnectDLG dialog;
        dialog.setImportDBPath(csv);
        dialogtest::runDialog(dialog, [&] {
            // Columns 1, 2 and 4 each get the menu entry whose data equals the column's own
            // number, so column 2 takes entry 2. Columns 3 and 5 are left alone and the picture
            // shows both states.
            for (int column : {1, 2, 4}) {
                PopTableHeaderCell* cell = dialog.header()->headerCell(column);
                for (QAction* entry : cell->entries())
                    if (entry->data().toInt() == column) {
                        // The cell gets its new title and the dialog is told of the choice
                        // separately, since no menu is opened that would do both.
                        cell->setTitle(entry->text());
                        dialog.menuChoice2(entry);
                    }
            }
            QTableView* table = dialog.tableList();
            // Rows count from 0, so this selects four rows, 1 to 4, and leaves row 0 out. The
            // range ends at column 22, so the model must have at least 23 columns for the end
            // index to be valid.
            table->selectionModel()->select(
                QItemSelection(table->model()->index(1, 0), table->model()->index(4, 22)),
                QItemSelectionModel::ClearAndSelect);
            grab(dialog, "import-new-database");
        });
    }
    {
        DBConnectDLG dialog;
        dialog.setImportDBPath(csv);
        dialogtest::runDialog(dialog, [&] {
            // The title row option is switched on before everything is selected, so the selection
            // is made on the list as it stands with that option.
            dialog.titleRowChk()->click();
            dialog.requestAllSelect();
            grab(dialog, "import-title-row");
        });
    }
    {
        SelDBTemplateDLG dialog;
        dialogtest::runDialog(dialog, [&] { grab(dialog, "import-new-from-template"); });
    }
    {
        AddDBTemplateDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            dialog.templateDBName()->setText(QStringLiteral("Customers"));
            grab(dialog, "import-save-template");
        });
    }
}

TEST_F(DialogScreenshots, LabelTemplateDialogs)
{
    // Three templates are saved through the real dialog first, because the apply and delete
    // dialogs further down need entries to list.
    for (const char* name : {"Shipping label", "Price tag", "Name badge"}) {
        SaveTemplateLabelDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            dialog.templateComboBox()->setEditText(QString::fromLatin1(name));
            // The length of the name picks the icon, so the three differ: 14 for Shipping label, 9
            // for Price tag, 10 for Name badge. The remainder keeps the row between 0 and 19.
            dialog.iconMatrix()->setCurrentRow(static_cast<int>(std::strlen(name)) % 20);
            dialog.ok_()->click();
        });
    }
    {
        SaveTemplateLabelDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            // This name is only typed in for the picture and not confirmed with OK.
            dialog.templateComboBox()->setEditText(QStringLiteral("Parcel"));
            dialog.iconMatrix()->setCurrentRow(3);
            grab(dialog, "template-save");
        });
    }
    {
        ApplyTemlpateLabelDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            // Row 1 is the second entry, which exists only because templates were saved at the
            // start of this test.
            dialog.tableList()->selectRow(1);
            grab(dialog, "template-apply");
        });
    }
    {
        DelTemlpateLabelDLG dialog;
        dialogtest::runDialog(dialog, [&] { grab(dialog, "template-delete"); });
    }
}

TEST_F(DialogScreenshots, DatabaseSearchDialog)
{
    const char* const towns[] = {"Leeds", "York", "Hull", "Yorkton", "Bradford"};
    // Three small databases are written into the test's folder, the same folder the search is
    // pointed at below.
    for (const char* name : {"Customers", "Suppliers", "Club members"}) {
        Database database(name);
        DatabaseTable table;
        TableField field;
        // Field indexes start at 1 here, and the record cells below use the same 1 for the name
        // and 2 for the town.
        field.setFieldNameAtFieldIndex("Name", 1);
        field.setFieldNameAtFieldIndex("Town", 2);
        table.setField(&field);
        for (int r = 0; r < 5; ++r) {
            TableRecord record;
            record.setCellAtFieldIndex(QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(r + 1).toUtf8().constData(), 1);
            // The start in the town list shifts with the length of the name. Customers has 9
            // letters, so its records begin at (0 + 9) % 5 = 4, Bradford; Club members has 12
            // characters and begins at 2, Hull. Five steps in a row reach all five towns, so each
            // database holds both York and Yorkton.
            record.setCellAtFieldIndex(towns[(r + std::strlen(name)) % 5], 2);
            // The record is handed over by move, which is fine because each pass of the loop
            // builds a new one.
            table.appendRecord(std::move(record));
        }
        database.insertTableAtIndex(std::move(table), 0);
        DatabaseManager::GetInstance()->save(QDir(folder).filePath(QString::fromLatin1(name) + ".vqdb").toUtf8().constData(),
            "1.0.0", DATABASEEXTTYPE_COMMA, database);
    }
    DBSearchDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        dialog.searchFolder()->setText(folder);
        dialog.searchText()->setText(QStringLiteral("York"));
        dialog.searchButton()->click();
        dialog.dbList()->setCurrentRow(0);
        dialog.recodeList()->setCurrentRow(0);
        grab(dialog, "database-search");
    });
}

TEST_F(DialogScreenshots, DefaultSettingDialog)
{
    DefaultSettingDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        grab(dialog, "dialog-default-settings");
        dialog.objectRadioButton()->button(2)->click();
        grab(dialog, "dialog-default-settings-picture");
        // The second tab of kind 2 has no radio button of its own, so it is reached through the
        // tab widget after the kind is shown.
        dialog.tabView(2)->setCurrentIndex(1);
        grab(dialog, "dialog-default-settings-image");
        dialog.objectRadioButton()->button(5)->click();
        grab(dialog, "dialog-default-settings-frame");
    });
}

} // namespace
