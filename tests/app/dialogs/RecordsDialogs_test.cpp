// The records form, the field-name dialog and the export-format dialog driven offscreen inside their modal runs.
#include "app/dialogs/DatabaseFixture.h"

#include "app/base/TukFilePanel.h"
#include "app/base/controls/nonContextTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "app/dialogs/EditFieldNameDLG.h"
#include "app/dialogs/ExportFormatDLG.h"
#include "app/dialogs/RecordsManagersDLG.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Exercises three modal dialogs over the fixture's in-memory table. Each test prepares the table,
// passes run a function that clicks and types while the dialog is open, and checks the database
// once run has returned. The records form edits a copy: paging writes values into that copy, OK
// puts it in place of the table, and Cancel drops it. Several tests therefore check the same data
// twice, in the widgets during the run and in the table after it.
class RecordsDialogTest : public DatabaseFixture {
protected:
    // Runs `act` inside the dialog's modal run, once it is placed.
    template <class Dialog>
    bool run(Dialog& dialog, const std::function<void()>& act)
    {
        // Scheduled before show(), which blocks until the dialog closes, so the function runs
        // inside the modal loop. The captures by reference hold because this frame is still
        // waiting then.
        QTimer::singleShot(30, [&] {
            act();
            // A function that leaves the dialog open would keep show() from returning, so it is
            // cancelled here and the run gives the cancelled result.
            if (dialog.window()->isVisible())
                dialog.cancel();
        });
        return dialog.show();
    }

    struct Nav {
        bool first, before, next, last, insert, remove, number, values;
        // Compares all eight flags, so one EXPECT_EQ checks the whole state of the form.
        bool operator==(const Nav&) const = default;
    };
    static Nav nav(const RecordsManagersDLG& d)
    {
        // The order must match the fields of Nav. The first value field stands for all of them.
        return {d.firstButton()->isEnabled(), d.beforeButton()->isEnabled(), d.nextButton()->isEnabled(),
            d.lastButton()->isEnabled(), d.insertButton()->isEnabled(), d.deleteButton()->isEnabled(),
            d.recordNumber()->isEnabled(), d.recordText(1)->isEnabled()};
    }
    // Gives "2/5" on the second of five records, and "/0" when there is none, as the number field
    // is then empty.
    static QString shown(const RecordsManagersDLG& d)
    {
        return d.recordNumber()->text() + "/" + d.totalNumber()->text();
    }
};

// Takes a 0-based record and a 1-based field, so value(2, 2) is "r3f2". No two cells share a text,
// which shows up a mixed-up record.
QString value(int r, int f)
{
    return QStringLiteral("r%1f%2").arg(r + 1).arg(f);
}

TEST_F(RecordsDialogTest, OpenedOnANewLastRecordNextWaitsForAValue)
{
    makeTable(3, value);
    RecordsManagersDLG dialog;
    // The form adds an empty record behind the three and opens on it, hence "4/4".
    dialog.setIsLastRecordAdd(true);
    EXPECT_FALSE(run(dialog, [&] {
        EXPECT_EQ(shown(dialog), "4/4");
        EXPECT_EQ(dialog.recordText(1)->text(), "");
        EXPECT_FALSE(dialog.nextButton()->isEnabled()) << "an empty last record is not followed by another";
        dialog.recordText(1)->setText("typed");
        // setText sends no key events; the Return key makes the form take up the value and enable
        // Next.
        key(dialog.recordText(1), Qt::Key_Return);
        EXPECT_TRUE(dialog.nextButton()->isEnabled());
        dialog.nextButton()->click();
        EXPECT_EQ(shown(dialog), "5/5");
        dialog.beforeButton()->click();
        EXPECT_EQ(dialog.recordText(1)->text(), "typed") << "paging saved the value into the copy";
        dialog.cancel_()->click();
    }));
    EXPECT_EQ(table()->recordCount(), 3u) << "cancel leaves the database as it was";
    EXPECT_EQ(db->getSaved(), 0);
}

TEST_F(RecordsDialogTest, DeletingTheOnlyRecordLeavesAnEmptyCopy)
{
    makeTable(1, value);
    RecordsManagersDLG dialog;
    EXPECT_TRUE(run(dialog, [&] {
        EXPECT_EQ(shown(dialog), "1/1");
        // Only the first question gets a queued answer, 0 for cancel. The second finds the queue
        // empty and gets the fixture's default 1, which deletes.
        alertAnswers = {0};
        dialog.deleteButton()->click();
        EXPECT_EQ(shown(dialog), "1/1") << "cancel keeps the record";
        dialog.deleteButton()->click();
        EXPECT_EQ(shown(dialog), "/0");
        // With no records only Next and Insert stay enabled, the two ways to get a record again.
        EXPECT_EQ(nav(dialog), (Nav{false, false, true, false, true, false, false, false}));
        dialog.nextButton()->click();
        EXPECT_EQ(shown(dialog), "1/1") << "next makes record 1";
        EXPECT_EQ(dialog.recordText(1)->text(), "");
        dialog.ok_()->click();
    }));
    EXPECT_EQ(alerts.size(), 2);
    ASSERT_EQ(table()->recordCount(), 1u);
    EXPECT_EQ(cell(0, 1), "");
}

TEST_F(RecordsDialogTest, NumberFieldJumpsOnTabWithinTheRecords)
{
    makeTable(5, value);
    // The stored index is 0-based while the form counts from 1, so 1 opens as "2/5".
    app->setMSelectRecordIndex(1);
    RecordsManagersDLG dialog;
    run(dialog, [&] {
        EXPECT_EQ(shown(dialog), "2/5") << "opens on the current record";
        const struct {
            QString typed;
            QString expected;
        } cases[] = {{"12", "5/5"}, {"0", "1/5"}, {"3", "3/5"}};
        for (const auto& c : cases) {
            dialog.recordNumber()->setText(c.typed);
            key(dialog.recordNumber(), Qt::Key_Tab);
            EXPECT_EQ(shown(dialog), c.expected) << c.typed.toStdString();
        }
        EXPECT_EQ(dialog.recordText(2)->text(), value(2, 2));
        EXPECT_EQ(nav(dialog), (Nav{true, true, true, true, true, true, true, true}));
        // Moves the cursor behind the "3" without selecting, so an accepted letter would show as
        // "3a".
        dialog.recordNumber()->end(false);
        type(dialog.recordNumber(), "a");
        EXPECT_EQ(dialog.recordNumber()->text(), "3") << "digits only";
    });
}

TEST_F(RecordsDialogTest, OkReplacesTheTableAndSetsTheCurrentRecord)
{
    makeTable(8, value);
    // The third record, whose flag must turn up at index 3 once a record is inserted in front.
    table()->getRecord(2)->setChecked(1);
    app->setMSelectRecordIndex(6);
    RecordsManagersDLG dialog;
    EXPECT_TRUE(run(dialog, [&] {
        EXPECT_EQ(shown(dialog), "7/8");
        QLineEdit* v = dialog.recordText(4);
        v->setText(QString(80, u'x'));
        // A cursor in the middle shows that the refused character does not move it either.
        v->setCursorPosition(10);
        type(v, "y");
        EXPECT_EQ(v->text(), QString(80, u'x')) << "an 81st character is refused";
        EXPECT_EQ(v->cursorPosition(), 10);
        QGuiApplication::clipboard()->setText(QString(QChar(0xF0A1)));
        dialog.recordText(5)->paste();
        EXPECT_EQ(dialog.recordText(5)->text(), value(6, 5) + QChar(0xF0A1)) << "no merge-field check in the form";
        // Leaving record 7 saves its edits to the copy. The insert then makes a new record 1 and
        // shifts the rest, so the last is 9 and the one before it 8, which is index 7 after OK.
        dialog.firstButton()->click();
        dialog.insertButton()->click();
        EXPECT_EQ(shown(dialog), "1/9");
        dialog.lastButton()->click();
        dialog.beforeButton()->click();
        EXPECT_EQ(shown(dialog), "8/9");
        dialog.ok_()->click();
    }));
    ASSERT_EQ(table()->recordCount(), 9u);
    EXPECT_EQ(app->mSelectRecordIndex(), 7);
    EXPECT_EQ(cell(7, 4), QString(80, u'x')) << "the former record 7, moved down by the insert";
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(table()->getRecord(3)->getChecked(), 1) << "checked flags travel unchanged";
    EXPECT_EQ(table()->getRecord(0)->getChecked(), 0);
    // Indexes are 1-based and renumbered over the insert, so they run from 1 to 9 without a gap or
    // repeat.
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(table()->getRecord(r)->getIndex(), r + 1);
}

TEST_F(RecordsDialogTest, WithoutATableTheFormsOfferOnlyCancel)
{
    // No makeTable call here: the database from SetUp has no table. Both runs leave the dialog
    // open and rely on run to cancel it.
    RecordsManagersDLG records;
    run(records, [&] {
        EXPECT_EQ(nav(records), (Nav{false, false, false, false, false, false, false, false}));
        EXPECT_FALSE(records.ok_()->isEnabled());
        EXPECT_EQ(records.fieldTitle(3)->text(), "FLD03 : ");
    });
    EditFieldNameDLG names;
    run(names, [&] {
        EXPECT_FALSE(names.text(1)->isEnabled());
        EXPECT_FALSE(names.check(1)->isEnabled());
        EXPECT_FALSE(names.ok_()->isEnabled());
    });
    EXPECT_EQ(db->getDatabase()->getTableCount(), 0u);
}

TEST_F(RecordsDialogTest, FieldNamesAndDisplayFlags)
{
    makeTable(1);
    table()->getField()->setFieldNameAtFieldIndex("", 5);
    EditFieldNameDLG dialog;
    EXPECT_FALSE(run(dialog, [&] {
        EXPECT_EQ(dialog.text(5)->text(), "");
        EXPECT_EQ(dialog.text(4)->text(), "Name 4");
        dialog.text(2)->setText("changed");
        // The click turns the flag off in the dialog only; after Cancel the table must still hold
        // 1.
        dialog.check(3)->click();
        dialog.cancel_()->click();
    }));
    EXPECT_STREQ(table()->getField()->getFieldNameAtFieldIndex(2), "Name 2") << "cancel stores nothing";
    EXPECT_EQ(table()->getField()->getDisplayFlagAtFieldIndex(3), 1);

    EditFieldNameDLG again;
    EXPECT_TRUE(run(again, [&] {
        // A name that is too long is refused whole, not cut to fit, so the field stays empty with
        // its cursor at 0.
        QGuiApplication::clipboard()->setText(QString(40, u'n'));
        again.text(5)->paste();
        EXPECT_EQ(again.text(5)->text(), "") << "a 40-character name is refused";
        EXPECT_EQ(again.text(5)->cursorPosition(), 0);
        // Only the first line of a pasted text is taken.
        QGuiApplication::clipboard()->setText("Phone\nignored");
        again.text(5)->paste();
        EXPECT_EQ(again.text(5)->text(), "Phone");
        again.check(3)->click();
        again.ok_()->click();
    }));
    EXPECT_STREQ(table()->getField()->getFieldNameAtFieldIndex(5), "Phone");
    EXPECT_EQ(table()->getField()->getDisplayFlagAtFieldIndex(3), 0);
    EXPECT_EQ(table()->getField()->getDisplayFlagAtFieldIndex(4), 1);
}

TEST_F(RecordsDialogTest, ExportNeedsACheckedRecordOrTheTitleRow)
{
    const struct {
        const char* why;
        bool table, checked, titleRow;
        bool okEnabled;
    } cases[] = {
        {"no table", false, false, false, false},
        {"no table, title row", false, false, true, true},
        {"nothing checked", true, false, false, false},
        {"nothing checked, title row", true, false, true, true},
        {"a checked record", true, true, false, true},
    };
    for (const auto& c : cases) {
        // Drops the table of the case before, so that the cases without one really have none.
        db->create("test");
        if (c.table) {
            makeTable(3);
            table()->getRecord(1)->setChecked(c.checked ? 1 : 0);
        }
        ExportFormatDLG dialog;
        const bool result = run(dialog, [&] {
            EXPECT_EQ(dialog.exportFormatPopup()->count(), 1);
            EXPECT_EQ(dialog.exportFormatPopup()->itemData(0).toInt(), 1);
            EXPECT_FALSE(dialog.titleRowChk()->isChecked());
            if (c.titleRow)
                dialog.titleRowChk()->click();
            EXPECT_EQ(dialog.ok_()->isEnabled(), c.okEnabled) << c.why;
            // Called directly, as a click on a disabled button does nothing. Where OK is not
            // allowed, the dialog must stay open, and run then cancels it and returns false.
            dialog.ok();
        });
        EXPECT_EQ(result, c.okEnabled) << c.why;
        if (result) {
            EXPECT_EQ(dialog.exportFormat(), 1);
            EXPECT_EQ(dialog.titleRow(), c.titleRow ? 1 : 0);
        }
    }
}

} // namespace
