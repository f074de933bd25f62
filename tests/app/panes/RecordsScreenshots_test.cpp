// Saves pictures of the database pane, the records form, the field-name and the export-format dialogs into the
// folder VARNETTA_SCREENSHOT_DIR; skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_panes_tests --gtest_filter=RecordsScreenshots.*
#include "app/dialogs/DatabaseFixture.h"

#include "app/dialogs/EditFieldNameDLG.h"
#include "app/dialogs/ExportFormatDLG.h"
#include "app/dialogs/RecordsManagersDLG.h"
#include "app/panes/DatabasePane.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>

namespace {

// Fills a small table with sample people, then saves one picture of the database pane and one of
// each of three dialogs as PNG files in the folder named by the environment. SetUp() skips the
// test when the variable is missing, and mDir then stays empty, which tells TearDown() that the
// fixture was never set up. The dialogs go through save(), while the pane is grabbed directly.
class RecordsScreenshots : public DatabaseFixture {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
        if (dir == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        mDir = QString::fromLocal8Bit(dir);
        DatabaseFixture::SetUp();
        static const char* const people[][6] = {
            {"Ms", "Ada", "Lovelace", "Analytical Engines Ltd", "12 St James's Square", "London"},
            {"Mr", "Charles", "Babbage", "Difference & Co", "1 Dorset Street", "London"},
            {"Dr", "Grace", "Hopper", "Compilers Inc", "42 Navy Yard", "Arlington"},
            {"Ms", "Hedy", "Lamarr", "Frequency Hopping", "7 Sunset Boulevard", "Los Angeles"},
            {"Mr", "Alan", "Turing", "Bletchley Works", "3 Hut Row", "Milton Keynes"},
            {"Ms", "Katherine", "Johnson", "Trajectories", "5 Langley Road", "Hampton"},
        };
        // Fields count from 1 and the array from 0, so field 1 of record 0 is "Ms"; fields above 6
        // stay empty.
        makeTable(6, [](int r, int f) { return f <= 6 ? QString::fromUtf8(people[r][f - 1]) : QString(); });
        const char* names[] = {"Title", "First name", "Last name", "Company", "Address", "City"};
        for (unsigned f = 1; f <= 6; ++f)
            table()->getField()->setFieldNameAtFieldIndex(names[f - 1], f);
        // Hides the empty fields 7 to 22, so the picture shows just the six filled columns.
        for (unsigned f = 7; f <= 22; ++f)
            table()->getField()->setDisplayFlagAtFieldIndex(0, f);
        table()->getRecord(0)->setChecked(1);
        table()->getRecord(2)->setChecked(1);
        app->setMSelectRecordIndex(2);
    }

    // GoogleTest calls this even after a skip in SetUp(), when the fixture has nothing to take
    // down.
    void TearDown() override
    {
        if (!mDir.isEmpty())
            DatabaseFixture::TearDown();
    }

    // The timer is armed before show(), and its lambda refers to this call's own parameters. It
    // therefore has to run before save() returns: show() must keep handling events until cancel()
    // ends the dialog.
    template <class Dialog>
    void save(Dialog& dialog, const char* name)
    {
        QTimer::singleShot(60, [&] {
            EXPECT_TRUE(dialog.window()->grab().save(mDir + "/" + QString::fromLatin1(name) + ".png", "PNG")) << name;
            dialog.cancel();
        });
        dialog.show();
    }

    QString mDir;
};

TEST_F(RecordsScreenshots, PaneAndDialogs)
{
    {
        // The block ends the pane before the first dialog opens.
        DatabasePane pane;
        pane.resize(900, 260);
        pane.show();
        pane.initControls();
        pane.serchEText()->setText("London");
        pane.requestSerchText();
        QTimer::singleShot(0, [] {});
        QApplication::processEvents();
        auto* t = pane.databaseList2();
        // Row 2 is the record that SetUp() made current, so the highlight and the application's
        // index agree.
        t->selectionModel()->select(t->model()->index(2, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        EXPECT_TRUE(pane.grab().save(mDir + "/database-pane.png", "PNG"));
        pane.terminate();
    }
    {
        RecordsManagersDLG dialog;
        save(dialog, "dialog-records");
    }
    {
        EditFieldNameDLG dialog;
        save(dialog, "dialog-field-names");
    }
    {
        ExportFormatDLG dialog;
        save(dialog, "dialog-export-format");
    }
}

} // namespace
