// The picture of a mail merge for the README, taken from the real main window: a database opened through
// Database > Open Database, three of its fields inserted from the Insert menu into the label's text, each on a line
// of its own as an address is written (typed Returns in the text's editor between them). Skipped unless VARNETTA_SCREENSHOT_DIR names a folder:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter='*MailMergeWindow*'
#include "RealCoreFixture.h"

#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/TukTextViewController.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableField.h"
#include "core/database/TableRecord.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QThread>

#include <cstdlib>

namespace {

using realcore::RealCoreTest;

TEST_F(RealCoreTest, MailMergeWindowPicture)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    // The database file, made as Import and Save As make it.
    const QString csv = folder + "/people.csv";
    QFile out(csv);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Ada Lovelace,12 St James's Square,London SW1\n"
              "Grace Hopper,42 Navy Yard,Arlington VA\n"
              "Alan Turing,3 Hut Row,Milton Keynes MK3\n"
              "Hedy Lamarr,7 Sunset Boulevard,Los Angeles CA\n");
    out.close();
    DatabaseManager* databases = DatabaseManager::GetInstance();
    CHARCODE code = CHARCODE_UTF8;
    ASSERT_EQ(databases->importDB(csv.toUtf8().constData(), DATABASEEXTTYPE_COMMA, &code, databases->getDatabase()), TUK_OK);
    DatabaseTable* table = databases->getDatabase()->getDatabaseTableAtIndex(0);
    ASSERT_NE(table, nullptr);
    const char* names[] = {"Name", "Street", "Town"};
    for (unsigned f = 1; f <= 3; ++f)
        table->getField()->setFieldNameAtFieldIndex(names[f - 1], f);
    for (unsigned r = 0; r < 3; ++r)
        table->getRecord(r)->setChecked(1);
    const QString vqdb = folder + "/People.vqdb";
    ASSERT_EQ(databases->save(vqdb.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE), TUK_OK);

    ui->window()->resize(1100, 760);
    ui->showMainUI();
    ASSERT_TRUE(ui->openDatabaseFromPath(vqdb));
    app->setMSelectRecordIndex(0);
    // The label's text opened in its editor by a double click, its three fields inserted from the Insert menu at
    // the cursor with a Return after each but the last, the editor closed by a click beside the label, the text
    // selected again by a click.
    TUKRootGroupObjectView* root = app->mLabelViewController()->rootGroupView();
    ASSERT_FALSE(root->objectViews().isEmpty());
    QApplication::setActiveWindow(ui->window());
    QApplication::processEvents();
    QWidget* sheet = ui->labelMainView();
    const QPoint text = root->objectViews().first()->frame().center().toPoint();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, text);
    QTest::mouseDClick(sheet, Qt::LeftButton, {}, text);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, text);
    QApplication::processEvents();
    auto* textView = dynamic_cast<TUKTextObjectView*>(root->activedTextObject());
    ASSERT_NE(textView, nullptr) << "the double click opens the text's editor";
    TukTextView* editor = textView->textViewController()->textView();
    editor->selectAll();
    editor->textCursor().removeSelectedText();
    for (int tag : {421, 422, 423}) {
        if (tag != 421)
            QTest::keyClick(editor, Qt::Key_Return);
        QAction* field = ui->menuItemWithTag(tag);
        ASSERT_NE(field, nullptr);
        field->setEnabled(true);
        field->trigger();
    }
    EXPECT_EQ(editor->toPlainText().count(u'\n'), 2) << "one field per line";
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(sheet, Qt::LeftButton, {}, text); // selected, as the format toolbar shows it
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_TRUE(ui->window()->grab().save(QString::fromLocal8Bit(dir) + "/mail-merge.png", "PNG"));
    ui->window()->hide();
}

} // namespace
