// The default-settings dialog driven offscreen against the real settings: the kind radio shows that kind's pages,
// OK stores the pages into the user's defaults, Reset brings the factory values back only after the question.
#include "app/dialogs/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/dialogs/DefaultSettingDLG.h"
#include "app/editors/GraphicPropertyView.h"
#include "app/editors/TukFrameMatrix.h"
#include "core/label/DecoProperty.h"
#include "core/label/IllustProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

using dialogtest::runDialog;

// Drives the settings dialog over the real setting manager and compares what its widgets show with
// what the manager holds. The tests work in pairs of dialogs: the first changes a value and closes
// with OK, and a second, newly built one must show the stored value before Reset is tried on it.
// Reset only alters what the pages show, so cancelling afterwards must leave the stored value
// alone. The settings are read again after each run to prove that.
class DefaultSettingTest : public realcore::RealCoreTest {
protected:
    static QComboBox* thickness(DefaultSettingDLG& dialog)
    {
        return dialog.page(4, 0)->findChild<QComboBox*>(QStringLiteral("lineThickPopup"));
    }
    static void choose(QComboBox* popup, int index)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is emitted by hand to imitate one.
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
    IllustProperty* userShape() { return AppSettingManager::GetInstance()->getIllustPropertyUserSetting(); }
};

TEST_F(DefaultSettingTest, TheKindRadioShowsThatKindsPages)
{
    DefaultSettingDLG dialog;
    runDialog(dialog, [&] {
        // These are ids, not positions, and 2 is absent: button(4) below is the button with id 4,
        // though 4 is third in this list.
        EXPECT_EQ(dialog.kinds(), (QList<int>{1, 3, 4, 5, 6, 7}));
        auto* base = dialog.window()->findChild<QStackedWidget*>(QStringLiteral("tabBaseView"));
        EXPECT_EQ(base->currentWidget(), dialog.tabView(1));
        EXPECT_EQ(dialog.tabView(1)->count(), 3);
        dialog.objectRadioButton()->button(4)->click();
        EXPECT_EQ(base->currentWidget(), dialog.tabView(4));
        EXPECT_EQ(dialog.tabView(4)->count(), 1);
        dialog.objectRadioButton()->button(1)->click();
        EXPECT_EQ(base->currentWidget(), dialog.tabView(1));
        dialog.cancel_()->click();
    });
}

TEST_F(DefaultSettingTest, OkStoresTheDefaultsAndResetAsksFirst)
{
    // Read before anything is stored. The test relies on the user's value still being the factory
    // one here, as Reset is later expected to show it.
    const LINEBOLD factory = userShape()->getLineBold();
    int changed = -1;
    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        QComboBox* popup = thickness(dialog);
        ASSERT_NE(popup, nullptr);
        // Picks an entry that differs from the current one, so that storing it is a visible
        // change.
        const int other = popup->currentIndex() == 0 ? 1 : 0;
        choose(popup, other);
        // The setting holds the entry's data, not its row, so the data is what gets compared.
        changed = popup->itemData(other).toInt();
        dialog.ok_()->click();
    }));
    // A failed ASSERT inside the lambda leaves only the lambda. The -1 still in place then stops
    // the test here.
    ASSERT_NE(changed, -1);
    EXPECT_EQ(static_cast<int>(userShape()->getLineBold()), changed);

    // Reset: Cancel at the question changes nothing; OK shows the factory values, and Cancel of the dialog
    // keeps the stored defaults.
    alertAnswers = {0, 1};
    DefaultSettingDLG again;
    EXPECT_FALSE(runDialog(again, [&] {
        QComboBox* popup = thickness(again);
        EXPECT_EQ(popup->currentData().toInt(), changed);
        again.reset_()->click();
        EXPECT_EQ(popup->currentData().toInt(), changed);
        again.reset_()->click();
        EXPECT_EQ(popup->currentData().toInt(), static_cast<int>(factory));
        again.cancel_()->click();
    }));
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/MESS_DEFAULT_RESET", "MESS_CHECK/MESS_DEFAULT_RESET"}));
    EXPECT_EQ(static_cast<int>(userShape()->getLineBold()), changed);
}

// The frame kind: the user's frame shows chosen, a clicked frame is stored on OK, Reset shows the factory frame.
TEST_F(DefaultSettingTest, FramePageStoresTheChosenFrame)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    // A missing property and a missing file name both give a null QString, which the list lookups
    // then fail to find.
    const auto fileOf = [](const DecoProperty* property) {
        const char* file = property != nullptr ? property->getDecoFrameFile() : nullptr;
        return file != nullptr ? QString::fromUtf8(file) : QString();
    };
    const QStringList names = tukDecorationFileNames();
    ASSERT_GE(names.size(), 2);
    const QString before = fileOf(settings->getFramePropertyUserSetting());
    // A factory frame missing from the list shows the first cell.
    const int factory = std::max(0, static_cast<int>(names.indexOf(fileOf(settings->getFramePropertyFactory()))));
    // Always differs from the factory cell, so Reset has something to change: factory 1 gives 0,
    // factory 3 gives 1. This needs the two names asserted above.
    const int other = factory == 1 ? 0 : 1;
    const auto matrixOf = [](DefaultSettingDLG& d) { return d.page(5, 0)->findChild<TukFrameMatrix*>(); };

    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        TukFrameMatrix* matrix = matrixOf(dialog);
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix->selectedIndex(), std::max(0, static_cast<int>(names.indexOf(before))));
        // Cells are numbered row by row, so the division gives the row and the remainder the
        // column.
        matrix->cellAt(other / TukFrameMatrix::kColumns, other % TukFrameMatrix::kColumns)->click();
        dialog.ok_()->click();
    }));
    EXPECT_EQ(fileOf(settings->getFramePropertyUserSetting()), names[other]);

    alertAnswers = {1};
    DefaultSettingDLG again;
    EXPECT_FALSE(runDialog(again, [&] {
        TukFrameMatrix* matrix = matrixOf(again);
        EXPECT_EQ(matrix->selectedIndex(), other);
        again.reset_()->click();
        EXPECT_EQ(matrix->selectedIndex(), factory);
        again.cancel_()->click();
    }));
    EXPECT_EQ(fileOf(settings->getFramePropertyUserSetting()), names[other]);
    // Puts back the user's frame found at the start, which the first OK replaced. The bytes sit in
    // a named array so that the pointer stays valid through the call.
    QByteArray restore = before.toUtf8();
    char* text = restore.data();
    settings->getFramePropertyUserSetting()->setDecoFrameFile(text);
}

} // namespace
