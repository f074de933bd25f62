// The import dialog and the database-template dialogs driven offscreen inside their modal runs against the real
// core and a freshly installed settings folder, and the main window's commands that open them.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/charTextField.h"
#include "app/dialogs/AddDBTemplateDLG.h"
#include "app/dialogs/DBConnectDLG.h"
#include "app/dialogs/DelDBTemplateDLG.h"
#include "app/dialogs/PopTableHeaderView.h"
#include "app/dialogs/SelDBTemplateDLG.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FaultInjection.h"
#include "core/files/FileManager.h"
#include "core/settings/AppSettingManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using dialogtest::runDialog;

// Each test writes a file to import, runs the dialog with a lambda that acts as the user inside
// the modal run, and afterwards reads the current database back from the DatabaseManager. The
// messages shown meanwhile collect in alerts, so a test with several runs clears that list between
// them.
class DatabaseImportTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        db = DatabaseManager::GetInstance();
        // The name "before" and the saved flag 0 are the baseline: tests of a cancelled or refused
        // import look for both to prove that nothing was changed. The flag is cleared last so that
        // a later 1 comes from the import and not from create().
        db->create("before");
        db->setSaved(0);
    }

    // The menu runner is static and LANGUAGE belongs to the process, so both would reach into the
    // next test. They are reset here and not in the tests, because a test that stops at an
    // assertion would skip its own cleanup.
    void TearDown() override
    {
        PopTableHeaderView::setMenuRunner({});
        qunsetenv("LANGUAGE");
        RealCoreTest::TearDown();
    }

    // Writes the bytes as they are, with no text conversion, and replaces a file of the same name,
    // so a loop can use one name for all its cases. The file is closed on return, before a dialog
    // reads it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Clicks a column's header at x pixels from its left edge, with a runner choosing the entry of `field`
    // (0 none); answers whether a menu opened.
    static bool chooseField(DBConnectDLG& dialog, int column, int field, int x = 20)
    {
        bool opened = false;
        // Stands in for the menu's own modal run. The lambda refers to locals of this function,
        // which is why the runner is removed again before returning.
        PopTableHeaderView::setMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
            opened = true;
            for (QAction* entry : menu->actions())
                if (entry->data().toInt() == field)
                    return entry;
            // No entry carries that field number: the same answer as a menu closed without a
            // choice.
            return nullptr;
        });
        PopTableHeaderView* header = dialog.header();
        // The default of 20 pixels is clear of the column edge; a test passes 1 to press on the
        // edge itself, where the header resizes and opens no menu.
        const QPoint at(header->sectionViewportPosition(column) + x, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(header->viewport()->mapToGlobal(at)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(header->viewport()->mapToGlobal(at)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &release);
        PopTableHeaderView::setMenuRunner({});
        return opened;
    }

    // Finds the pull-down entry for a field without opening the menu, so a test can ask whether it
    // is greyed. The answer is null when the column has no such entry.
    static QAction* entry(DBConnectDLG& dialog, int column, int field)
    {
        for (QAction* a : dialog.header()->headerCell(column)->entries())
            if (a->data().toInt() == field)
                return a;
        return nullptr;
    }

    // Selects the rows first to last, both included, in place of the earlier selection. The range
    // runs over column 0, which shows the record number, and the 22 import columns, because the
    // selection model calls a row selected only when its whole width is.
    static void selectRows(DBConnectDLG& dialog, int first, int last)
    {
        QTableView* table = dialog.tableList();
        table->selectionModel()->select(QItemSelection(table->model()->index(first, 0), table->model()->index(last, 22)),
            QItemSelectionModel::ClearAndSelect);
    }

    // Reads the current database's first table. Records count from 0, fields from 1: cell(1, 4) is
    // the fourth field of the second record.
    QString cell(int record, int field) const
    {
        return QString::fromUtf8(db->getTableAtIndex(0)->getCell(record, static_cast<unsigned>(field)));
    }
    QString fieldName(int field) const
    {
        return QString::fromUtf8(db->getTableAtIndex(0)->getField()->getFieldNameAtFieldIndex(static_cast<unsigned>(field)));
    }

    // Saves a database of the user's with these field names and records into the label folder's "Database".
    QString saveUserDatabase(const char* name, const QStringList& fields, const QList<QStringList>& records)
    {
        std::string labels;
        EXPECT_TRUE(FileManager::getLabelDirectory(labels));
        const QString dir = QDir(QString::fromStdString(labels)).filePath(QStringLiteral("Database"));
        QDir().mkpath(dir);
        Database database(name);
        DatabaseTable table;
        TableField field;
        // Field numbers start at 1, so list position 0 becomes field 1; the cells below are
        // shifted in the same way.
        for (int f = 0; f < fields.size(); ++f)
            field.setFieldNameAtFieldIndex(fields[f].toUtf8().constData(), static_cast<unsigned>(f + 1));
        table.setField(&field);
        for (int r = 0; r < records.size(); ++r) {
            TableRecord record;
            // A record's own index also starts at 1, unlike its position in the table.
            record.setIndex(r + 1);
            for (int f = 0; f < records[r].size(); ++f)
                record.setCellAtFieldIndex(records[r][f].toUtf8().constData(), static_cast<unsigned>(f + 1));
            table.appendRecord(std::move(record));
        }
        database.insertTableAtIndex(std::move(table), 0);
        const QString path = QDir(dir).filePath(QString::fromLatin1(name) + ".vqdb");
        // The database goes to save() as an argument, so it does not have to be made the current
        // one first. The result 0 means success.
        EXPECT_EQ(db->save(path.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA, database), 0u);
        return path;
    }

    DatabaseManager* db = nullptr;
};

TEST_F(DatabaseImportTest, EncodingIsDetectedAndCanBeChosen)
{
    // Set before the dialogs are made: the interface language takes part in choosing the code page
    // for bytes that are not UTF-8.
    qputenv("LANGUAGE", "de");
    // Some literals are cut in two after an escape because a hex escape takes in each hex digit
    // that follows: written in one piece, \x9F and the letter e would become a single value.
    const struct {
        QByteArray bytes;
        int shown;  // 0 ANSI, 1 UTF-8
        int choose; // -1 keeps it
        // The expected text of the first record in the first import column, which is model column
        // 1, since column 0 shows the record number.
        QString first;
        bool opens;
        const char* why;
    } cases[] = {
        {"\xEF\xBB\xBF" "Stra\xC3\x9F" "e,x\n", 1, -1, QString::fromUtf8("Straße"), true, "byte-order mark: UTF-8"},
        {"M\xFCller,J\xF6rg\nG\xE4rtner,\xC4nne\n", 0, -1, QString::fromUtf8("Müller"), true,
            "cp1252 with the interface language German"},
        {"M\xFCller,x\n", 0, 1, QString(), false, "cp1252 read as UTF-8 does not open"},
        {"Stra\xC3\x9F" "e\n", 1, 0, QString::fromUtf8("StraÃŸe"), true, "UTF-8 read as the code page"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        const QString path = write(QStringLiteral("names.csv"), c.bytes);
        DBConnectDLG dialog;
        dialog.setImportDBPath(path);
        runDialog(dialog, [&] {
            EXPECT_EQ(dialog.charCode()->currentIndex(), c.shown) << c.why;
            if (c.choose >= 0) {
                dialog.charCode()->setCurrentIndex(c.choose);
                // Setting the index from code does not count as a choice by the user in Qt
                // (activated is not sent), so the dialog's handler is called directly to read the
                // file again.
                dialog.changeCharCode();
            }
            QAbstractItemModel* model = dialog.tableList()->model();
            // The third case opens nothing because the byte FC cannot occur in UTF-8. The fourth
            // opens, but the bytes C3 9F, one letter in UTF-8, come out as two.
            EXPECT_EQ(model->rowCount() > 0, c.opens) << c.why;
            if (c.opens)
                EXPECT_EQ(model->index(0, 1).data().toString(), c.first) << c.why;
            else
                EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"}) << c.why;
            dialog.cancel_()->click();
        });
    }

    // The German names land in the new database.
    const QString path = write(QStringLiteral("names.csv"), "M\xFCller,J\xF6rg\nG\xE4rtner,\xC4nne\n");
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    EXPECT_TRUE(runDialog(dialog, [&] {
        // Column 1 goes to field 1 and column 2 to field 4, so the result also shows that columns
        // land in the chosen field and not in the one of the same number.
        EXPECT_TRUE(chooseField(dialog, 1, 1));
        EXPECT_TRUE(chooseField(dialog, 2, 4));
        dialog.allSelect()->click();
        dialog.ok_()->click();
    }));
    ASSERT_EQ(db->getTableAtIndex(0)->recordCount(), 2u);
    EXPECT_EQ(cell(1, 1), QString::fromUtf8("Gärtner"));
    EXPECT_EQ(cell(1, 4), QString::fromUtf8("Änne"));
    EXPECT_EQ(db->getSaved(), 1);
}

// Two limits are at work. Reading takes 10,000 records of the 10,001 and says so; OK accepts at
// most 9,999, so a selection of everything that was read is still refused.
TEST_F(DatabaseImportTest, RecordCountIsCappedWhenReadingAndAtOk)
{
    QByteArray csv;
    for (int r = 1; r <= 10001; ++r)
        csv += "n" + QByteArray::number(r) + ",v\n";
    const QString path = write(QStringLiteral("many.csv"), csv);
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    EXPECT_TRUE(runDialog(dialog, [&] {
        EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_MAXRECORD_IMPORT"}) << "reading stops after 10,000";
        EXPECT_EQ(dialog.tableList()->model()->rowCount(), 10000);
        chooseField(dialog, 1, 2);
        dialog.allSelect()->click();
        EXPECT_EQ(dialog.selectedRecordCount(), 10000);
        dialog.ok_()->click();
        EXPECT_TRUE(dialog.window()->isVisible()) << "10,000 records are refused";
        EXPECT_EQ(alerts.size(), 2);
        // The refusal comes before the current database is replaced, so the user can shrink the
        // selection and press OK again.
        EXPECT_STREQ(db->getDatabase()->getDbName(), "before");
        // Leaves out the first row only: rows 1 to 9999 hold the texts n2 to n10000.
        selectRows(dialog, 1, 9999);
        EXPECT_EQ(dialog.selectedRecordCount(), 9999);
        dialog.ok_()->click();
    }));
    ASSERT_EQ(db->getTableAtIndex(0)->recordCount(), 9999u);
    EXPECT_EQ(cell(0, 2), "n2");
    EXPECT_EQ(cell(9998, 2), "n10000");
    // Records are numbered anew on import: the last one was the 10,000th in the file and is 9,999
    // in the database.
    EXPECT_EQ(db->getTableAtIndex(0)->getRecord(9998)->getIndex(), 9999);
}

TEST_F(DatabaseImportTest, LongTextsAreReportedOnceAndCut)
{
    const QByteArray longTitle(40, 'T');
    // 79 times a, then b and c: 81 characters. A cut at 80 keeps the b and drops the c, so the
    // check at the end shows exactly where it was made.
    const QByteArray value81 = QByteArray(79, 'a') + "bc";
    // Three lines: the 40-character title with City, the long value with Bonn, and short with the
    // long value.
    const QString path =
        write(QStringLiteral("long.csv"), longTitle + ",City\n" + value81 + ",Bonn\nshort," + value81 + "\n");
    // Rows are model rows. With the title row on, the first line is not shown, so 0 and 1 are the
    // second and third lines; without it, row 2 is the third line. In the second case the chosen
    // line itself is within the limit as data, being 40 characters long.
    const struct {
        bool titleRow;
        int selectFirst, selectLast;
        const char* why;
    } cases[] = {
        {true, 0, 1, "a title over 32 characters"},
        {false, 0, 0, "a long value in a row that is not chosen still brings the message"},
        {false, 2, 2, "an 81-character value gives one message"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        DBConnectDLG dialog;
        dialog.setImportDBPath(path);
        // The message is a notice and no refusal: the same press of OK goes on to import, so the
        // dialog answers true.
        EXPECT_TRUE(runDialog(dialog, [&] {
            if (c.titleRow) {
                // With the title row on, the titles name the fields, so no column has to be mapped
                // by hand.
                dialog.titleRowChk()->click();
            } else {
                chooseField(dialog, 1, 1);
                chooseField(dialog, 2, 2);
            }
            selectRows(dialog, c.selectFirst, c.selectLast);
            dialog.ok_()->click();
        })) << c.why;
        // One entry in the list, although the first case has a long title and two long values
        // among its chosen rows.
        EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_MAXIMPORTLENGTH"}) << c.why;
    }
    // The last run imported the third record: its long value is 80 characters.
    EXPECT_EQ(cell(0, 2), QString(QByteArray(79, 'a') + "b"));
    EXPECT_EQ(cell(0, 1), "short");
}

TEST_F(DatabaseImportTest, TitleRowNamesTheFieldsOfANewDatabase)
{
    // One title line and one record, each starting with a text over its limit: 40 characters
    // against 32 for a field name, 81 against 80 for a value.
    const QString path = write(QStringLiteral("long.csv"),
        QByteArray(40, 'T') + ",City\n" + QByteArray(81, 'a') + ",Bonn\n");
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    EXPECT_TRUE(runDialog(dialog, [&] {
        // The window says in one line how a file is split into records.
        auto* split = dialog.window()->findChild<QLabel*>(QStringLiteral("splitNote"));
        EXPECT_TRUE(split != nullptr && split->isVisible() && split->text() == TukLocalizedString("STR_IMPORT_SPLIT"));
        // With the variable set, a picture of the dialog is saved there as well; the outcome of
        // the test does not depend on it.
        const QByteArray pictures = qgetenv("VARNETTA_SCREENSHOT_DIR");
        if (!pictures.isEmpty())
            dialog.window()->grab().save(QString::fromLocal8Bit(pictures) + QStringLiteral("/import-split-note.png"));
        dialog.titleRowChk()->click();
        EXPECT_EQ(dialog.tableList()->model()->rowCount(), 1) << "the title row is not shown";
        EXPECT_EQ(dialog.header()->headerCell(2)->title(), "City");
        // In this mode the headers show the titles as plain text instead of a pull-down, as each
        // column becomes a field of the new database.
        EXPECT_EQ(dialog.header()->headerCell(1)->cellType(), PopTableHeaderCell::PlainTitle);
        EXPECT_FALSE(chooseField(dialog, 1, 5)) << "a title opens no pull-down";
        dialog.allSelect()->click();
        dialog.ok_()->click();
    }));
    EXPECT_EQ(fieldName(1), QString(32, u'T'));
    EXPECT_EQ(fieldName(2), "City");
    EXPECT_EQ(cell(0, 1), QString(80, u'a'));
    EXPECT_EQ(cell(0, 2), "Bonn");
    EXPECT_EQ(QString::fromUtf8(db->getDatabase()->getDatabasePath()), QString()) << "a new database has no file yet";
}

TEST_F(DatabaseImportTest, AFieldChosenByOneColumnIsGreyedInTheOthers)
{
    const QString path = write(QStringLiteral("three.csv"), "a,b,c\n");
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    runDialog(dialog, [&] {
        // OK needs two things, a mapped column and a chosen row. The steps below add them one at a
        // time and then take the mapping away again.
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        EXPECT_EQ(dialog.header()->headerCell(1)->title(), "None ") << "every column starts unmapped";
        EXPECT_FALSE(chooseField(dialog, 1, 3, 1)) << "a press at a column edge resizes";
        EXPECT_EQ(dialog.columnField(1), 0);
        EXPECT_TRUE(chooseField(dialog, 1, 3));
        EXPECT_EQ(dialog.columnField(1), 3);
        EXPECT_TRUE(dialog.header()->headerCell(1)->title().startsWith("FLD03 : "));
        EXPECT_FALSE(entry(dialog, 2, 3)->isEnabled());
        EXPECT_FALSE(entry(dialog, 3, 3)->isEnabled());
        EXPECT_TRUE(entry(dialog, 1, 3)->isEnabled());
        // Entry 0 maps a column to nothing and stays available, since several columns may be left
        // out at once.
        EXPECT_TRUE(entry(dialog, 2, 0)->isEnabled());
        EXPECT_FALSE(dialog.ok_()->isEnabled()) << "no row chosen yet";
        dialog.allSelect()->click();
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        chooseField(dialog, 1, 0);
        // Without the trailing space seen at the start: that text belongs to an untouched column,
        // this one to a column set back to entry 0.
        EXPECT_EQ(dialog.header()->headerCell(1)->title(), "None");
        EXPECT_TRUE(entry(dialog, 2, 3)->isEnabled()) << "released again";
        EXPECT_FALSE(dialog.ok_()->isEnabled()) << "nothing mapped";
        dialog.cancel_()->click();
    });
    EXPECT_EQ(db->getSaved(), 0);
}

TEST_F(DatabaseImportTest, UnreadableFilesOpenEmpty)
{
    // Written small and then stretched to one byte over the limit, so the test need not build the
    // content in memory.
    const QString big = write(QStringLiteral("big.csv"), "a\n");
    ASSERT_TRUE(QFile::resize(big, DBConnectDLG::kMaxImportFileBytes + 1));
    const struct {
        QString path;
        QString alert;
        const char* why;
    } cases[] = {
        {write(QStringLiteral("x.dat"), "a,b\n"), "MESS_CHECK/MESS_ERR_FILEOPEN", "another extension"},
        {write(QStringLiteral("empty.csv"), ""), "MESS_CHECK/MESS_ERR_FILEOPEN", "an empty file"},
        {QDir(folder).filePath("missing.csv"), "MESS_CHECK/MESS_ERR_FILEOPEN", "no such file"},
        {big, "MESS_CHECK/MESS_ERR_IMPORTFILESIZE", "over 64 MB is refused before reading"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        DBConnectDLG dialog;
        dialog.setImportDBPath(c.path);
        runDialog(dialog, [&] {
            EXPECT_EQ(alerts, QStringList{c.alert}) << c.why;
            EXPECT_EQ(dialog.tableList()->model()->rowCount(), 0) << c.why;
            // Selecting all of no rows must not enable OK.
            dialog.allSelect()->click();
            EXPECT_FALSE(dialog.ok_()->isEnabled()) << c.why;
            for (int column = 1; column <= 22; ++column)
                EXPECT_TRUE(dialog.tableList()->isColumnHidden(column)) << c.why;
            dialog.cancel_()->click();
        });
    }
}

TEST_F(DatabaseImportTest, RealWorldFileImportsAsNewDatabaseAndAppendsByTitle)
{
    // One sample of what real files contain: CR LF line ends, a comma and a line break inside
    // quotes, doubled quotes, and empty values at the start, in the middle and at the end of a
    // record. The file name below has its extension in capitals.
    const QByteArray csv = "Name,City,Notes,Phone\r\n"
                           "\"Smith, Jane\",Leeds,\"Line one\r\nline two\",\r\n"
                           "Brown,,\"He said \"\"hi\"\"\",0113\r\n"
                           ",York,,\r\n";
    const QString path = write(QStringLiteral("people.CSV"), csv);

    DBConnectDLG fresh;
    fresh.setImportDBPath(path);
    EXPECT_TRUE(runDialog(fresh, [&] {
        EXPECT_EQ(fresh.importFieldCount(), 4);
        EXPECT_TRUE(fresh.tableList()->isColumnHidden(5)) << "columns behind the data are hidden";
        fresh.titleRowChk()->click();
        fresh.allSelect()->click();
        fresh.ok_()->click();
    }));
    // Three records from five lines of text: the first is the title row, and the line break inside
    // quotes does not end its record.
    ASSERT_EQ(db->getTableAtIndex(0)->recordCount(), 3u);
    EXPECT_EQ(fieldName(3), "Notes");
    EXPECT_EQ(cell(0, 1), "Smith, Jane");
    EXPECT_EQ(cell(0, 3), "Line one\r\nline two");
    EXPECT_EQ(cell(1, 3), "He said \"hi\"");
    EXPECT_EQ(cell(1, 2), "");
    // The record that begins with an empty value is kept, and its second value stays in the second
    // field.
    EXPECT_EQ(cell(2, 2), "York");

    // The fields stand in another order than in the file, Street is missing there and Notes is
    // missing here, so a mapping by position instead of by title would show.
    const QString existing = saveUserDatabase("Contacts", {"Phone", "Name", "Street", "City"},
        {{"0111", "Old One", "High St", "Hull"}});
    alerts.clear();
    DBConnectDLG append;
    append.setImportDBPath(path);
    EXPECT_TRUE(runDialog(append, [&] {
        const int at = append.linkDBPopup()->findData("Contacts");
        ASSERT_GE(at, 2) << "after the two built-in databases";
        EXPECT_EQ(append.linkDBPopup()->itemData(0).toString(), "DefaultGeneral");
        EXPECT_EQ(append.linkDBPopup()->itemData(1).toString(), "DefaultAddress");
        EXPECT_FALSE(append.linkDBPopup()->isEnabled());
        // Radio 2 appends to an existing database, which is what the pull-down is for; radio 1
        // makes a new one.
        append.dbTypeRadio(2)->click();
        EXPECT_TRUE(append.linkDBPopup()->isEnabled());
        append.linkDBPopup()->setCurrentIndex(at);
        // The index was set from code, so the handler for a choice is called by hand, as with the
        // encoding above.
        append.requestLinkDBPopup();
        append.titleRowChk()->click();
        QAbstractItemModel* model = append.tableList()->model();
        // When appending, the title row stays in the table as row 0, marked Title, and the records
        // below it count from 1. For a new database it is hidden instead.
        EXPECT_EQ(model->rowCount(), 4) << "the title row is shown";
        EXPECT_EQ(model->index(0, 0).data().toString(), "Title");
        EXPECT_EQ(model->index(1, 0).data().toString(), "1");
        EXPECT_EQ(append.columnField(1), 2) << "Name";
        EXPECT_EQ(append.columnField(2), 4) << "City";
        EXPECT_EQ(append.columnField(3), 0) << "Notes matches no field";
        EXPECT_EQ(append.columnField(4), 1) << "Phone";
        append.allSelect()->click();
        EXPECT_EQ(append.selectedRecordCount(), 3) << "the title row is never chosen";
        append.ok_()->click();
    }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    // One record from the existing file and three appended behind it.
    ASSERT_EQ(db->getTableAtIndex(0)->recordCount(), 4u);
    EXPECT_EQ(QString::fromUtf8(db->getDatabase()->getDatabasePath()), existing);
    EXPECT_EQ(cell(0, 2), "Old One");
    EXPECT_EQ(cell(1, 2), "Smith, Jane");
    EXPECT_EQ(cell(1, 4), "Leeds");
    // Brown's number stood in the fourth column of the file and lands in field 1.
    EXPECT_EQ(cell(2, 1), "0113");
    EXPECT_EQ(cell(2, 3), "") << "unmapped columns import nothing";
    // The numbering goes on from the existing record instead of starting at 1 again.
    EXPECT_EQ(db->getTableAtIndex(0)->getRecord(3)->getIndex(), 4);
    EXPECT_EQ(db->getSaved(), 1);
}

TEST_F(DatabaseImportTest, SelectionFlagsSurviveALayoutChange)
{
    const QString path = write(QStringLiteral("rows.csv"), "t1,t2\na,b\nc,d\n");
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    runDialog(dialog, [&] {
        selectRows(dialog, 1, 2);
        EXPECT_EQ(dialog.selectedRecordCount(), 2);
        // In append mode the title row remains visible, so switching it on two lines further down
        // does not shift the rows: the selection still covers rows 1 and 2.
        dialog.dbTypeRadio(2)->click();
        EXPECT_EQ(dialog.selectedRecordCount(), 2) << "a mode change keeps the chosen rows";
        dialog.titleRowChk()->click();
        EXPECT_EQ(dialog.selectedRecordCount(), 2);
        EXPECT_TRUE(dialog.tableList()->selectionModel()->isRowSelected(2, QModelIndex()));
        EXPECT_FALSE(dialog.tableList()->selectionModel()->isRowSelected(0, QModelIndex()));
        // Back in the new-database mode the title row disappears and the rows move up by one: the
        // third line of the file goes from row 2 to row 1 and has to stay chosen.
        dialog.dbTypeRadio(1)->click();
        EXPECT_EQ(dialog.tableList()->model()->rowCount(), 2);
        EXPECT_TRUE(dialog.tableList()->selectionModel()->isRowSelected(1, QModelIndex())) << "record 3";
        // The file is plain ASCII and reads the same in either encoding; the choice is dropped all
        // the same, because the file was read again.
        dialog.charCode()->setCurrentIndex(1);
        dialog.changeCharCode();
        EXPECT_EQ(dialog.selectedRecordCount(), 0) << "a new reading clears the choice";
        dialog.cancel_()->click();
    });
}

TEST_F(DatabaseImportTest, AFailedLoadAtOkChangesNothing)
{
    const QString path = write(QStringLiteral("one.csv"), "a\n");
    // An import into a new database starts from this built-in file, so without it the load at OK
    // has to fail.
    ASSERT_TRUE(QFile::remove(settingFolder + "/Database/HUXDefaultGeneral.vqdb"));
    // Set to 1 here, against the 0 of SetUp(), so that a failed import which reset the flag would
    // be noticed.
    db->setSaved(1);
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    EXPECT_FALSE(runDialog(dialog, [&] {
        chooseField(dialog, 1, 1);
        dialog.allSelect()->click();
        dialog.ok_()->click();
        EXPECT_TRUE(dialog.window()->isVisible());
        dialog.cancel_()->click();
    }));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"});
    EXPECT_STREQ(db->getDatabase()->getDbName(), "before");
    EXPECT_EQ(db->getSaved(), 1);
}

TEST_F(DatabaseImportTest, MainWindowImportPostsTheRefreshes)
{
    QStringList posted;
    QObject listener;
    // The names go into one list in the order they arrive, with the text of the object entry
    // joined on, so a single comparison checks order, number and content.
    for (const char* name : {kHuxReDrawTableNotification, kHuxShowDatabasePaneNotification,
             kHuxUpdateDatabaseNotification, kLabelUpdateNotification})
        TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(name),
            [&posted](const TukNotification& n) {
                posted << n.name + n.userInfo.value(QString::fromLatin1(TukNoteKey::object)).toString();
            });
    answerPanel(write(QStringLiteral("in.txt"), "line 1\nline 2\n\nline 3\n"));
    // Queued before the command runs: importDatabase() blocks in the dialog's modal loop, and this
    // timer fires inside that loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* table = dialog->findChild<QTableView*>("tableList");
        EXPECT_EQ(table->model()->rowCount(), 2) << "text file: records split by blank lines";
        table->selectAll();
        dialog->findChild<QPushButton*>("okButton")->click();
        // A disabled button ignores click(), so the dialog is still open here in the first run.
        // Without the reject, importDatabase() would not return.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Nothing mapped: OK is off and the dialog is cancelled.
    ui->importDatabase();
    EXPECT_TRUE(posted.isEmpty());

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The third entry of the pull-down: entry 0 maps to nothing, so position 2 is field 2. The
        // press alone opens the menu, and no release is sent.
        PopTableHeaderView::setMenuRunner([](QMenu* menu, const QPoint&) { return menu->actions().value(2); });
        auto* header = dialog->findChild<PopTableHeaderView*>("PopTableHeaderView");
        const QPoint at(header->sectionViewportPosition(1) + 20, 10);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        dialog->findChild<QTableView*>("tableList")->selectAll();
        dialog->findChild<QPushButton*>("okButton")->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    ui->importDatabase();
    // Removed before the checks, and before the listener and the list that the lambda refers to go
    // out of scope.
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
    EXPECT_EQ(posted, (QStringList{"HuxReDrawTableNotificationimportDB", "HuxShowDatabasePaneNotification",
                          "HuxUpdateDatabaseNotification", "LabelUpdateNotification"}));
    ASSERT_EQ(db->getTableAtIndex(0)->recordCount(), 2u);
    EXPECT_EQ(cell(0, 2), "line 1") << "column 1 went to field 2";
    EXPECT_EQ(cell(0, 1), "");
}

// Database > Import of a file in an encoding the import does not read: the message says so once, and no empty
// import dialog is left behind it (whichever encoding it offered, the file would be refused again); the window
// comes back with nothing imported.
TEST_F(DatabaseImportTest, AFileInAnEncodingNotReadIsRefusedAndTheWindowComesBack)
{
    // The import is reached through the main window's menu here, so the window has to be up first.
    ui->showMainUI();
    QApplication::processEvents();
    // Takes the string's own 16-bit units as bytes, in the byte order of the machine. The mark FF
    // FE put in front below is the little-endian one.
    const auto units16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    // The length is given because the mark contains zero bytes, at which a plain C string would
    // end.
    QByteArray units32("\xFF\xFE\0\0", 4);
    for (const uint c : QStringLiteral("Name,City\nAnn,Rome\n").toUcs4())
        units32 += QByteArray(reinterpret_cast<const char*>(&c), 4);
    const struct {
        QString name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"Unicode.txt", "\xFF\xFE" + units16(QStringLiteral("Name\tCity\r\nAnn\tRome\r\n")), "UTF-16 with its mark"},
        {"NoMark.csv", units16(QStringLiteral("Name,City\nAnn,Rome\n")), "UTF-16 without a mark"},
        {"Wide.csv", units32, "UTF-32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        answerPanel(write(c.name, c.bytes));
        // A dialog left open is taken down the way a user would, after trying the other encoding.
        int leftOpen = 0;
        // The timer runs before the menu command is triggered, since a dialog left open would
        // block that call. It looks every 10 ms and closes such a dialog, so a failure is counted
        // instead of hanging the test.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&leftOpen] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != QLatin1String("DBConnectDLG"))
                return;
            ++leftOpen;
            auto* encoding = dialog->findChild<QComboBox*>(QStringLiteral("charCode"));
            encoding->setFocus();
            // Moves to the encoding not currently chosen, by key, so that the dialog sees it as a
            // user's choice.
            QTest::keyClick(encoding, encoding->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
            dialog->reject();
        });
        watch.start();
        ui->menuItemWithTag(256)->trigger();
        watch.stop();
        // Joined into one text, so a second message would make the comparison fail as well.
        EXPECT_EQ(alerts.join(", ").toStdString(), "MESS_CHECK/MESS_ERR_FILEOPEN") << "said once";
        EXPECT_EQ(leftOpen, 0) << "an import dialog stayed open behind the message";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_STREQ(db->getDatabase()->getDbName(), "before") << "nothing imported";
        EXPECT_EQ(db->getSaved(), 0);
    }
}

// Adds helpers for database templates to the import fixture and takes over its baseline. The
// helpers that build a database make it the current one, so a test that checks for "before" has to
// create that again afterwards.
class DatabaseTemplateTest : public DatabaseImportTest {
protected:
    // A reference to the setting manager's own list, so size() follows each update; tests keep the
    // earlier size in a variable to compare.
    std::vector<TUKTemplateList>& templates() { return *AppSettingManager::GetInstance()->getDBTemplateListRef(); }

    void addTemplate(const char* name)
    {
        db->create(name);
        DatabaseTable table;
        TableField field;
        field.setFieldNameAtFieldIndex("Shelf", 1);
        table.setField(&field);
        db->getDatabase()->insertTableAtIndex(std::move(table), 0);
        ASSERT_EQ(db->saveTemplate(name, nullptr), 0u);
        // The list is read again after the save, otherwise neither templates() nor a dialog opened
        // next would show the new template.
        AppSettingManager::GetInstance()->updateDBTemplateList();
    }

    // A current database whose table has no field named: what a new database is before the user names one.
    void databaseWithoutFields(const char* name)
    {
        db->create(name);
        DatabaseTable table;
        db->getDatabase()->insertTableAtIndex(std::move(table), 0);
    }

    // Sends one key press for each character straight to the widget, so the field's own key
    // handling and length limit take part, as they do for a typing user.
    static void typeInto(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
};

TEST_F(DatabaseTemplateTest, ChoosingATemplateMakesANewDatabase)
{
    addTemplate("Stock");
    // addTemplate() has left "Stock" as the current database. Resetting it makes sure that the
    // name found later comes from the dialog.
    db->create("before");
    SelDBTemplateDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        QComboBox* popup = dialog.templateDBPopup();
        // The two built-in templates come first, then the user's: index 2 is the one just added.
        ASSERT_EQ(popup->count(), 3);
        EXPECT_EQ(popup->currentIndex(), 0);
        EXPECT_EQ(popup->itemText(0), "General");
        EXPECT_EQ(popup->itemText(1), "Address Book");
        EXPECT_EQ(popup->itemText(2), "Stock");
        popup->setCurrentIndex(2);
        dialog.ok_()->click();
    }));
    EXPECT_STREQ(db->getDatabase()->getDbName(), "Stock");
    EXPECT_EQ(fieldName(1), "Shelf");
    EXPECT_EQ(db->getTableAtIndex(0)->recordCount(), 0u);
    EXPECT_EQ(QString::fromUtf8(db->getDatabase()->getDatabasePath()), QString()) << "no file until it is saved";

    // A template that fails to load is reported and answers NO.
    db->create("before");
    SelDBTemplateDLG failing;
    EXPECT_FALSE(runDialog(failing, [&] {
        failing.templateDBPopup()->setCurrentIndex(2);
        // The item's data is the template's path. The file is removed only now, after the dialog
        // has listed it, so the failure comes at OK. The test presses no Cancel afterwards, unlike
        // in the import dialog, which stays open after a failed load.
        ASSERT_TRUE(QFile::remove(failing.templateDBPopup()->currentData().toString()));
        failing.ok_()->click();
    }));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"});
    EXPECT_STREQ(db->getDatabase()->getDbName(), "before");
}

TEST_F(DatabaseTemplateTest, AddingATemplateKeepsItsLimits)
{
    // A database with no field named must be good enough to become a template.
    databaseWithoutFields("mine");
    const std::size_t before = templates().size();

    AddDBTemplateDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        // 70 characters typed, of which the last 6 are not taken.
        typeInto(dialog.templateDBName(), QString(70, u'n'));
        EXPECT_EQ(dialog.templateDBName()->text().size(), 64) << "a name stops at 64 characters";
        dialog.templateDBName()->clear();
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        typeInto(dialog.templateDBName(), "Parts");
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        dialog.ok_()->click();
    }));
    ASSERT_EQ(templates().size(), before + 1);
    std::string path;
    char name[] = "Parts";
    // The "exists" code is the wanted answer here: it means the name was found, and the path is
    // filled in for the comparison further down.
    ASSERT_EQ(TUKTemplateList::templateNameExists(name, HUXFILETYPE_DATABASE_TEMPLATE, &path), TUK_ERR_EXISTS);

    // The same name again asks first: No keeps the dialog open, Yes writes over the same file.
    AddDBTemplateDLG again;
    // The answers are used in order: 0 is No for the first press of OK, 1 is Yes for the second.
    alertAnswers = {0, 1};
    EXPECT_TRUE(runDialog(again, [&] {
        typeInto(again.templateDBName(), "Parts");
        again.ok_()->click();
        EXPECT_TRUE(again.window()->isVisible());
        again.ok_()->click();
    }));
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/A template named “Parts” already exists. Do you want to replace it?",
                          "MESS_CHECK/A template named “Parts” already exists. Do you want to replace it?"}));
    // Replacing must not list the template twice or put it into a second file, so the count and
    // the path are both compared.
    EXPECT_EQ(templates().size(), before + 1);
    std::string path2;
    TUKTemplateList::templateNameExists(name, HUXFILETYPE_DATABASE_TEMPLATE, &path2);
    EXPECT_EQ(path2, path);

    // With 99 templates listed OK stays off whatever is typed.
    while (templates().size() < 99)
        addTemplate(("T" + std::to_string(templates().size())).c_str());
    // Made only after the list is full. The built-in templates count towards the 99, as the loop
    // above goes by the size of the whole list.
    AddDBTemplateDLG full;
    EXPECT_FALSE(runDialog(full, [&] {
        typeInto(full.templateDBName(), "One more");
        EXPECT_FALSE(full.ok_()->isEnabled());
        full.cancel_()->click();
    }));
}

// A template the disk takes no bytes of: the message says why, from the write that failed.
TEST_F(DatabaseTemplateTest, ATemplateThatCannotBeWrittenSaysWhy)
{
    databaseWithoutFields("mine");
    const std::size_t before = templates().size();
    AddDBTemplateDLG dialog;
    EXPECT_FALSE(runDialog(dialog, [&] {
        typeInto(dialog.templateDBName(), "Parts");
        // The first write from here on fails as on a full disk. It is armed right before the click
        // and reset right after it, so no other file operation runs into it.
        FaultInjection::failAt(FaultInjection::Write, 1, ENOSPC);
        dialog.ok_()->click();
        FaultInjection::reset();
        EXPECT_TRUE(dialog.window()->isVisible()) << "the dialog stays for another try";
        dialog.cancel_()->click();
    }));
    ASSERT_EQ(alertRequests.size(), 1);
    EXPECT_EQ(alertRequests.first().textKey, "MESS_ERR_FILESAVE");
    // The general message text has to contain the reason as well, so the error of the failed write
    // must reach the dialog.
    EXPECT_TRUE(alertRequests.first().text.contains(TukLocalizedString("MESS_WHY_DISKFULL")))
        << alertRequests.first().text.toStdString();
    EXPECT_EQ(templates().size(), before) << "no template was listed";
}

TEST_F(DatabaseTemplateTest, DeletingListsOnlyUserTemplates)
{
    // Run before a template is added: the list of settings holds the built-in ones at this point,
    // yet the dialog offers nothing to delete.
    DelDBTemplateDLG empty;
    runDialog(empty, [&] {
        EXPECT_EQ(empty.tableList()->count(), 0) << "the built-in templates are never listed";
        EXPECT_FALSE(empty.ok_()->isEnabled());
        empty.cancel_()->click();
    });

    addTemplate("Alpha");
    addTemplate("Beta");
    const std::size_t before = templates().size();
    DelDBTemplateDLG dialog;
    // No to the first question, Yes to the second, so one run covers both the kept and the deleted
    // template.
    alertAnswers = {0, 1};
    EXPECT_TRUE(runDialog(dialog, [&] {
        ASSERT_EQ(dialog.tableList()->count(), 2);
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        // Row 1 is Beta, as the rows follow the order in which the templates were added. Until a
        // row is chosen, OK stays off.
        dialog.tableList()->setCurrentRow(1);
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        dialog.ok_()->click();
        EXPECT_TRUE(dialog.window()->isVisible()) << "No keeps it";
        dialog.ok_()->click();
    }));
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/MESS_DBTEMPLATE_DELETE", "MESS_CHECK/MESS_DBTEMPLATE_DELETE"}));
    ASSERT_EQ(templates().size(), before - 1);
    std::string path;
    char beta[] = "Beta";
    // Looked up by name, which shows that Beta is the one that went and not just that the list
    // became shorter by one.
    EXPECT_EQ(TUKTemplateList::templateNameExists(beta, HUXFILETYPE_DATABASE_TEMPLATE, &path), TUK_ERR_NOTFOUND);
}

} // namespace
