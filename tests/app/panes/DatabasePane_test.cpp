// The database pane driven offscreen against a real table 0: states, limits, guards, insert, delete, search,
// sorting, column visibility and the field-header drag.
#include "app/dialogs/DatabaseFixture.h"
#include "support/Sanitizers.h"

#include "app/dialogs/RecordTextGuard.h"
#include "app/panes/DatabasePane.h"
#include "app/panes/DragTableHeaderView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>

#include <malloc.h>

namespace {

// Drives a DatabasePane over the fixture's table 0 and compares three places after each step: the
// pane's widgets, the records behind them, and the application's selected record index and saved
// flag. The pane shows two views side by side, databaseList1 with check and number, databaseList2
// with the fields. Rows, columns and record indexes count from 0, while fields and record numbers
// count from 1, so column 2 is field 3. A table made before open() is read when the pane is set
// up; one made or changed afterwards reaches the pane through a posted notification.
class DatabasePaneTest : public DatabaseFixture {
protected:
    // The pane goes first, while the fixture it works on is still up, and terminate() comes before
    // its destruction. The drag starter is static and may hold references to a finished test's
    // locals, so it is emptied for the next test. A test that never called open() has no pane
    // here.
    void TearDown() override
    {
        if (pane != nullptr)
            pane->terminate();
        pane.reset();
        DragTableHeaderView::setDragStarter({});
        DatabaseFixture::TearDown();
    }

    // Meant for one call a test: a second call would replace the first pane without its
    // terminate(). The fixed size matters to the tests that aim the mouse by position.
    DatabasePane* open()
    {
        pane = std::make_unique<DatabasePane>();
        pane->resize(1000, 400);
        pane->show();
        pane->initControls();
        return pane.get();
    }

    // The defaulted comparison lets one EXPECT_EQ check all five controls; the values stand in the
    // order manage, insert, delete, search text, search button.
    struct Enabled {
        bool manage, insert, remove, search, searchButton;
        bool operator==(const Enabled&) const = default;
    };
    Enabled enabled() const
    {
        return {pane->manageRecordButton()->isEnabled(), pane->insertRecordButton()->isEnabled(),
            pane->deleteRecordButton()->isEnabled(), pane->serchEText()->isEnabled(),
            pane->serchButton()->isEnabled()};
    }
    // Reads the number column as displayed, top to bottom; column 0 of the same view holds the
    // check boxes.
    QStringList numbers() const
    {
        QStringList out;
        auto* m = pane->databaseList1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, 1)).toString();
        return out;
    }
    // Gives the texts in view order, so after a sort it differs from the record order that table()
    // gives.
    QStringList column(int c) const
    {
        QStringList out;
        auto* m = pane->databaseList2()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, c)).toString();
        return out;
    }
    // Takes a view row, not a record index; the two differ once the view is sorted. ClearAndSelect
    // drops any earlier selection, and Rows extends it over the whole row.
    void select(int row)
    {
        auto* t = pane->databaseList2();
        t->selectionModel()->select(t->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The view creates and owns the editor; indexWidget() finds it again. The result is null when
    // no line edit was opened, so callers assert on it before use.
    QLineEdit* openEditor(int row, int column)
    {
        auto* t = pane->databaseList2();
        t->setCurrentIndex(t->model()->index(row, column));
        t->edit(t->model()->index(row, column));
        return qobject_cast<QLineEdit*>(t->indexWidget(t->model()->index(row, column)));
    }
    // Sets the check state through the model, the way a click on the check box does, so the pane's
    // own reaction to a check runs too.
    void check(int row, bool on)
    {
        auto* m = pane->databaseList1()->model();
        m->setData(m->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The position is in viewport coordinates and shifts with scrolling, so it has to be taken
    // after any scrollTo(). A small fromLeft lands inside the section, and width - 1 lands on its
    // resize edge.
    QPoint headerPoint(int column, int fromLeft) const
    {
        QHeaderView* h = pane->headerView();
        return {h->sectionViewportPosition(column) + fromLeft, h->height() / 2};
    }

    std::unique_ptr<DatabasePane> pane;
};

TEST_F(DatabasePaneTest, ButtonsFollowTheTableRecordsChecksAndSearchText)
{
    open();
    EXPECT_EQ(enabled(), (Enabled{false, false, false, false, false})) << "no table: nothing to act on";
    EXPECT_EQ(pane->databaseList2()->model()->headerData(0, Qt::Horizontal).toString(), "Field 1");

    // The table appears while the pane is already open, so nothing changes on screen until the
    // redraw notification is posted.
    makeTable(0);
    TukNotificationCenter::defaultCenter().postNotification(kHuxReDrawTableNotification);
    EXPECT_EQ(enabled(), (Enabled{false, true, false, false, false})) << "an empty table: only insert";
    EXPECT_FALSE(pane->allSelectChk()->isChecked());

    makeTable(3, [](int r, int f) { return QStringLiteral("r%1f%2").arg(r).arg(f); });
    TukNotificationCenter::defaultCenter().postNotification(kHuxReDrawTableNotification);
    EXPECT_EQ(enabled(), (Enabled{true, true, false, true, false}));
    EXPECT_EQ(pane->databaseList2()->model()->headerData(0, Qt::Horizontal).toString(), "FLD01 : Name 1");
    pane->serchEText()->setText("x");
    EXPECT_TRUE(pane->serchButton()->isEnabled()) << "search button follows the text";
    check(1, true);
    EXPECT_TRUE(pane->deleteRecordButton()->isEnabled()) << "delete once a record is checked";
    // The check is kept in the record itself, not just in the view.
    EXPECT_EQ(table()->getRecord(1)->getChecked(), 1);
    EXPECT_FALSE(pane->allSelectChk()->isChecked());
    pane->allSelectChk()->click();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(table()->getRecord(r)->getChecked(), 1);
    EXPECT_EQ(db->getSaved(), 0) << "checking never marks the database modified";
    // One unchecked record out of three is enough to clear the select-all box.
    check(0, false);
    EXPECT_FALSE(pane->allSelectChk()->isChecked());
}

TEST_F(DatabasePaneTest, InsertStopsAt9999Records)
{
    // One record short of the limit, so a single insert reaches it: 9998 + 1 = 9999.
    makeTable(9998);
    open();
    EXPECT_TRUE(pane->insertRecordButton()->isEnabled());
    pane->insertRecordButton()->click();
    EXPECT_EQ(table()->recordCount(), 9999u);
    EXPECT_EQ(pane->rows().size(), 9999u);
    EXPECT_FALSE(pane->insertRecordButton()->isEnabled()) << "9999 records: insert is off";
    // Nothing was selected, so the insert appends; record number 9999 has index 9998.
    EXPECT_EQ(app->mSelectRecordIndex(), 9998) << "the appended record is the current one";
    EXPECT_EQ(db->getSaved(), 1);
    // Calls the action directly, because a click on the disabled button would never reach it.
    pane->requestInsertRecordButton();
    EXPECT_EQ(table()->recordCount(), 9999u) << "the action itself keeps the limit";
}

TEST_F(DatabasePaneTest, InsertBeforeTheSelectedRecordRenumbers)
{
    makeTable(3, [](int r, int f) { return f == 1 ? QStringLiteral("rec%1").arg(r + 1) : QString(); });
    open();
    select(1);
    EXPECT_EQ(app->mSelectRecordIndex(), 1);
    // Selecting a row posts as well; clearing here leaves just the insert's own post for the last
    // check.
    recordPosts.clear();
    pane->insertRecordButton()->click();
    EXPECT_EQ(column(0), (QStringList{"rec1", "", "rec2", "rec3"}));
    EXPECT_EQ(cell(1, 1), "") << "the new empty record sits before the selected one";
    EXPECT_EQ(cell(2, 1), "rec2");
    // Inserting at index 1 moves rec2 from index 1 to 2 and rec3 from 2 to 3. Numbers must stay
    // index + 1 both in the table and in the pane's rows, or the two would name different records.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(table()->getRecord(r)->getIndex(), r + 1);
        EXPECT_EQ(pane->rows()[static_cast<std::size_t>(r)].no, r + 1);
    }
    EXPECT_EQ(pane->databaseList2()->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(app->mSelectRecordIndex(), 1);
    EXPECT_EQ(recordPosts, (QList<qlonglong>{1}));
}

TEST_F(DatabasePaneTest, CellEditsAreGuardedAndCommitted)
{
    // Field 2 of the first record starts full at 80 characters, and the editor at column 1 opens
    // that field.
    makeTable(2, [](int r, int f) { return f == 2 && r == 0 ? QString(80, u'a') : QString(); });
    open();
    select(0);
    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    // The caret is put in the middle because at the end a wrongly moved caret could go unnoticed.
    editor->setCursorPosition(40);
    type(editor, "b");
    EXPECT_EQ(editor->text(), QString(80, u'a')) << "an 81st character is refused";
    EXPECT_EQ(editor->cursorPosition(), 40) << "the caret stays where the character would have gone";
    pane->recordCellEndEditing();
    EXPECT_EQ(db->getSaved(), 0) << "an edit that changed nothing is no change";

    // Column 0 of row 1, which is field 1 of the second record, read back below as cell(1, 1).
    editor = openEditor(1, 0);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    struct {
        const char* why;
        QString typed;
        QString expected;
    } cases[] = {
        {"plain text", "abc", "abc"},
        {"a merge-field character is refused", QString(QChar(0xF0A5)), "abc"},
        {"a paste with a line break keeps what precedes it", "de\nfg", "abcde"},
    };
    // The cases build on each other, as the editor is not cleared between them: "abc" stays "abc"
    // after the refused character, then "de" from the two-line paste is added to make "abcde".
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(c.typed);
        editor->paste();
        EXPECT_EQ(editor->text(), c.expected) << c.why;
    }
    recordPosts.clear();
    pane->recordCellEndEditing();
    EXPECT_EQ(cell(1, 1), "abcde");
    EXPECT_EQ(column(0).value(1), "abcde");
    EXPECT_EQ(db->getSaved(), 1) << "editing marks the database modified";
    EXPECT_FALSE(recordPosts.isEmpty());
    // With no editor open the edited column is -1.
    EXPECT_EQ(pane->databaseList2()->editedColumn(), -1);
}

TEST_F(DatabasePaneTest, SearchNextFindsTheLastCellOnceUntilTheSearchTextIsEdited)
{
    // The only match sits in field 22 of the fifth record, the very last cell, so the search has
    // to pass through the whole table and has nowhere to go afterwards.
    makeTable(5, [](int r, int f) { return r == 4 && f == 22 ? QStringLiteral("a needle here") : QStringLiteral("hay"); });
    open();
    pane->serchEText()->setText("needle");
    pane->serchButton()->click();
    auto* t = pane->databaseList2();
    EXPECT_EQ(t->editedRow(), 4);
    EXPECT_EQ(t->editedColumn(), 21) << "field 22 of the last record is open";
    EXPECT_EQ(app->mSelectRecordIndex(), 4);
    // The next search would start at field 23, one past the last field, which is why the second
    // click finds nothing and moves nothing.
    EXPECT_EQ(pane->serchFieldIndex(), 23u);

    pane->serchButton()->click();
    EXPECT_TRUE(alerts.isEmpty()) << "the second search does nothing";
    EXPECT_EQ(t->editedColumn(), 21);
    pane->recordCellEndEditing();

    // Return ends the edit of the search text and puts the start back to record 0; without it the
    // next click would still begin past the end.
    key(pane->serchEText(), Qt::Key_Return);
    EXPECT_EQ(pane->serchRecordIndex(), 0u) << "ending an edit of the search text starts again";
    pane->serchButton()->click();
    EXPECT_EQ(t->editedRow(), 4);
    EXPECT_EQ(t->editedColumn(), 21);
    pane->recordCellEndEditing();

    // A search that runs from the start and finds nothing ends with the completion message, unlike
    // the silent repeat above.
    pane->serchEText()->setText("absent");
    key(pane->serchEText(), Qt::Key_Return);
    pane->serchButton()->click();
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/DBSEARCH_SEARCHCOMPLETE"}));
}

TEST_F(DatabasePaneTest, DeleteRemovesCheckedRowsAfterAsking)
{
    makeTable(5, [](int r, int f) { return f == 1 ? QStringLiteral("rec%1").arg(r + 1) : QString(); });
    open();
    check(1, true);
    check(3, true);
    select(4);
    // Answer 0 is cancel and serves the first question; the second click below is answered with
    // consent.
    alertAnswers = {0};
    pane->deleteRecordButton()->click();
    EXPECT_EQ(table()->recordCount(), 5u) << "cancel keeps every record";
    EXPECT_EQ(db->getSaved(), 0);

    pane->deleteRecordButton()->click();
    EXPECT_EQ(alerts.last(), "RECORDSMANAGERS_DELETE_TITLE/RECORDSMANAGERS_DELETE_MESSAGE");
    // Rows 1 and 3 go, which leaves rec1, rec3 and rec5 renumbered 1 to 3. The selected rec5 had
    // two deleted rows above it, so its index falls from 4 to 2.
    EXPECT_EQ(column(0), (QStringList{"rec1", "rec3", "rec5"}));
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table()->getRecord(r)->getIndex(), r + 1);
        EXPECT_EQ(pane->rows()[static_cast<std::size_t>(r)].no, r + 1);
    }
    EXPECT_EQ(pane->databaseList2()->selectionModel()->selectedRows().value(0).row(), 2) << "the former row 5";
    EXPECT_EQ(app->mSelectRecordIndex(), 2);
    EXPECT_EQ(db->getSaved(), 1);
    EXPECT_FALSE(pane->allSelectChk()->isChecked());
    EXPECT_FALSE(pane->deleteRecordButton()->isEnabled());
}

TEST_F(DatabasePaneTest, HeaderClickSortsAndTheNumberHeaderRestoresRecordOrder)
{
    // Chosen so that plain text order would fail: by character "b10" comes before "b1" followed by
    // nothing larger than 2, and "B2" would sort apart from the lower-case values.
    const QStringList values{"b10", "a", "B2", "c", "b1"};
    makeTable(5, [&](int r, int f) { return f == 3 ? values[r] : QString(); });
    open();
    select(3); // record 4, "c"
    QWidget* header = pane->headerView()->viewport();
    // Press and release at the same point, 40 pixels in, count as a click, being neither a drag
    // nor a grab of the resize edge.
    mouse(header, QEvent::MouseButtonPress, headerPoint(2, 40));
    mouse(header, QEvent::MouseButtonRelease, headerPoint(2, 40), Qt::NoButton);
    EXPECT_EQ(column(2), (QStringList{"a", "b1", "B2", "b10", "c"})) << "a click sorts, numbers inside text by value";
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3", "4", "5"})) << "the number column reads from the top";
    EXPECT_EQ(pane->databaseList2()->selectionModel()->selectedRows().value(0).row(), 4) << "the same record stays selected";
    // "c" now stands in view row 4, but the application keeps the record index, which a sort does
    // not touch.
    EXPECT_EQ(app->mSelectRecordIndex(), 3);

    mouse(header, QEvent::MouseButtonPress, headerPoint(2, 40));
    mouse(header, QEvent::MouseButtonRelease, headerPoint(2, 40), Qt::NoButton);
    EXPECT_EQ(column(2), (QStringList{"c", "b10", "B2", "b1", "a"})) << "a second click reverses";

    // The number header belongs to the other view; its section 1 is the number column, and a click
    // there undoes the sort in both views.
    QHeaderView* numberHeader = pane->databaseList1()->horizontalHeader();
    const QPoint at(numberHeader->sectionViewportPosition(1) + 10, numberHeader->height() / 2);
    mouse(numberHeader->viewport(), QEvent::MouseButtonPress, at);
    mouse(numberHeader->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(column(2), values) << "record order again";
    EXPECT_EQ(pane->databaseList2()->selectionModel()->selectedRows().value(0).row(), 3);
    EXPECT_EQ(db->getSaved(), 0) << "sorting changes nothing in the database";
}

TEST_F(DatabasePaneTest, HiddenFieldsKeepTheirColumnIndex)
{
    makeTable(1);
    // The flag comes first and the field second: 0 hides field 3, which is column 2. Column 3
    // keeps its index, so the fixed match of column and field holds.
    table()->getField()->setDisplayFlagAtFieldIndex(0, 3);
    open();
    EXPECT_TRUE(pane->databaseList2()->isColumnHidden(2));
    EXPECT_FALSE(pane->databaseList2()->isColumnHidden(3));
    table()->getField()->setDisplayFlagAtFieldIndex(1, 3);
    TukNotificationCenter::defaultCenter().postNotification(kHuxReDrawHeaderNotification);
    EXPECT_FALSE(pane->databaseList2()->isColumnHidden(2));
}

TEST_F(DatabasePaneTest, FieldCodesOfTheColumns)
{
    // The codes run in step from U+F0A0 to U+F0AC for columns 0 to 12, then skip U+F0AD: column 13
    // gives U+F0AE and column 21 gives U+F0B6. Columns outside 0 to 21 give 0.
    const struct {
        int column;
        char16_t code;
    } cases[] = {{0, 0xF0A0}, {12, 0xF0AC}, {13, 0xF0AE}, {21, 0xF0B6}, {22, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DragTableHeaderView::getFieldIDWithColunm(c.column), c.code) << c.column;
}

TEST_F(DatabasePaneTest, DraggingAFieldHeaderCarriesItsCodeAndEdgesResize)
{
    makeTable(2);
    open();
    QStringList dragged;
    // Stands in for the real drag, which would wait for the mouse in its own loop. It holds the
    // test's list by reference, so TearDown() has to remove it.
    DragTableHeaderView::setDragStarter(
        [&](QWidget*, std::unique_ptr<QMimeData> data, const QPixmap& image, const QPoint&) {
            EXPECT_FALSE(image.isNull());
            dragged << data->text();
        });
    QHeaderView* h = pane->headerView();
    // Brings column 13 into view first; the header points below are computed after the scroll.
    pane->databaseList2()->scrollTo(pane->databaseList2()->model()->index(0, 13));
    QWidget* v = h->viewport();
    mouse(v, QEvent::MouseButtonPress, headerPoint(13, 50));
    mouse(v, QEvent::MouseMove, headerPoint(13, 60));
    mouse(v, QEvent::MouseButtonRelease, headerPoint(13, 60), Qt::NoButton);
    EXPECT_EQ(dragged, (QStringList{QString(QChar(0xF0AE))})) << "field 14 drags U+F0AE";
    // No column became the sort column, so the release after a drag did not also sort.
    EXPECT_EQ(h->sortIndicatorSection(), -1) << "a drag is not a click";

    const int width = h->sectionSize(13);
    // The last pixel of the section. Moving 30 pixels from there must widen the column by exactly
    // 30 and leave the list of drags at one entry.
    const QPoint edge = headerPoint(13, width - 1);
    mouse(v, QEvent::MouseButtonPress, edge);
    mouse(v, QEvent::MouseMove, edge + QPoint(30, 0));
    mouse(v, QEvent::MouseButtonRelease, edge + QPoint(30, 0), Qt::NoButton);
    EXPECT_EQ(dragged.size(), 1) << "a press at the edge never drags";
    EXPECT_EQ(h->sectionSize(13), width + 30) << "it resizes the column";
}

TEST_F(DatabasePaneTest, DoubleClickBelowTheRowsOpensTheRecordsManagerOnANewRecord)
{
    makeTable(3);
    open();
    QList<bool> asked;
    // Replaces the opening of the dialog and notes whether a new record was asked for.
    pane->recordsManager = [&](bool last) {
        asked << last;
        return false;
    };
    QWidget* v = pane->databaseList2()->viewport();
    mouse(v, QEvent::MouseButtonDblClick, QPoint(20, v->height() - 5));
    // This one lands on the first row, so it must not ask. Three actions thus give two entries:
    // true from the empty area, false from the button.
    mouse(v, QEvent::MouseButtonDblClick, QPoint(20, 5));
    pane->manageRecordButton()->click();
    EXPECT_EQ(asked, (QList<bool>{true, false}));
}

// The pane is open for the whole session, prints included: its rows must not hold the database a second time.
// Counted in the bytes glibc hands out (heap and mapped blocks), never timed.
TEST_F(DatabasePaneTest, RowsOfAFullTableHoldNoCopyOfItsCells)
{
    if (testenv::kForeignAllocator)
        GTEST_SKIP() << "a sanitizer replaces the allocator whose bytes are counted";
    constexpr int kRecords = 9999;
    // The pane is opened on an empty table first, so that its widgets are already allocated and
    // stay out of the count.
    makeTable(0);
    open();
    const auto text = [](int r, int f) {
        return f <= 5 ? QStringLiteral("record %1 field %2").arg(r + 1).arg(f) : QString();
    };
    // The full table is built before the first reading; what grows between the two readings is
    // then the pane's share alone.
    makeTable(kRecords, text);
    // Adds the heap bytes in use to the bytes in mapped blocks, since large allocations go to the
    // latter and would otherwise be missed.
    const auto held = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t before = held();
    TukNotificationCenter::defaultCenter().postNotification(kHuxReDrawTableNotification);
    const std::size_t after = held();
    // Without this check a pane that built no rows would pass the memory limit, which is 100 x
    // 9999 = 999,900 bytes.
    ASSERT_EQ(pane->rows().size(), static_cast<std::size_t>(kRecords));
    // A row's number and check, and the views' row sizes: a copy of the five cells alone takes 300 bytes a record.
    EXPECT_LT(after > before ? after - before : 0, std::size_t {100} * kRecords) << "bytes the rows hold";
    // What the rows do not hold is still what the table shows.
    auto* m = pane->databaseList2()->model();
    // Column 4 is field 5, the last filled one; column 5 is field 6 and reads as an empty string.
    EXPECT_EQ(m->data(m->index(kRecords - 1, 4)).toString(), text(kRecords - 1, 5));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::EditRole).toString(), text(0, 1));
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), QString());
}

} // namespace
