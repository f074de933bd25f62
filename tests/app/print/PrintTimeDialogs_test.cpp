// The small dialogs a print shows, driven offscreen: the start number's limits, the barcode warning's tick that
// counts only with Yes, and the progress window's percentage and Cancel.
#include "app/base/DialogDriver.h"

#include "app/print/CheckBarcodeMessDLG.h"
#include "app/print/ProgressDLG.h"
#include "app/print/SerialNumInquiry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// findChild gives null unless both the type and the object name match. The tests use the result
// directly, so the names here must follow the dialogs' object names.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The limits act while typing, not only on OK: the field's text is compared before the button is
// clicked, and the stored number after the dialog has closed.
TEST(PrintTimeDialogs, StartNumberStaysWithinOneTo99999)
{
    struct Case {
        const char* typed;
        const char* shown;
        unsigned int number;
        const char* why;
    } const cases[] = {
        {"123456", "12345", 12345, "five digits at most"},
        {"0", "1", 1, "0 becomes 1"},
        {"99999", "99999", 99999, "the largest"},
        {"42", "42", 42, "a plain value"},
    };
    for (const Case& c : cases) {
        SerialNumInquiry dialog;
        // 7 is none of the expected numbers, so a result can only match if the typed value was
        // taken over.
        dialog.setMNumber(7);
        const bool answer = dialogtest::runDialog(dialog, [&] {
            auto* field = child<QLineEdit>(dialog.window(), "numberEText");
            EXPECT_EQ(field->text(), QStringLiteral("7")) << "the stored number shows first";
            // With the old text selected, the first key replaces it. Otherwise typing 42 would add
            // to the 7 and give 742.
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.why;
            child<QPushButton>(dialog.window(), "okButton")->click();
        });
        EXPECT_TRUE(answer);
        EXPECT_EQ(dialog.mNumber(), c.number) << c.why;
    }
    // Cancel has to leave the number that was set before the dialog opened.
    SerialNumInquiry cancelled;
    cancelled.setMNumber(7);
    EXPECT_FALSE(dialogtest::runDialog(
        cancelled, [&] { child<QPushButton>(cancelled.window(), "cancelButton")->click(); }));
    EXPECT_EQ(cancelled.mNumber(), 7U);
}

// The tick is stored only together with the answer Yes. The last row ticks the box and presses the
// cancel button: the answer is false and the value stays 0.
TEST(PrintTimeDialogs, TheBarcodeWarningsTickCountsOnlyWithYes)
{
    struct Case {
        bool tick;
        const char* button;
        bool answer;
        unsigned char noDisplay;
    } const cases[] = {
        {true, "okButton", true, 1},
        {false, "okButton", true, 0},
        {true, "cancelButton", false, 0}, // ticking and answering No stores nothing
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no tick or answer is carried over from the one before.
        CheckBarcodeMessDLG dialog;
        const bool answer = dialogtest::runDialog(dialog, [&] {
            auto* box = child<QCheckBox>(dialog.window(), "noDisplayChk");
            EXPECT_FALSE(box->isChecked()) << "it always starts unticked";
            // Only checks that there is a message; its wording is free to change.
            EXPECT_FALSE(child<QLabel>(dialog.window(), "messText")->text().isEmpty());
            box->setChecked(c.tick);
            child<QPushButton>(dialog.window(), c.button)->click();
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dialog.getNoDisplayValue(), c.noDisplay);
    }
}

// Cancel does not close the window or stop anything itself. It leaves a request that the printing
// loop finds through idleProgress, and the window stays until that loop calls hideProgressWindow.
TEST(PrintTimeDialogs, ProgressShowsItsPercentageAndHandsCancelToTheLoop)
{
    ProgressDLG progress;
    progress.showProgressWindow();
    EXPECT_TRUE(progress.window()->isVisible());
    EXPECT_EQ(child<QLabel>(progress.window(), "parText")->text(), QStringLiteral("0%"));
    // One call has to move both the label and the bar, so each is checked.
    progress.setProgressValue(45);
    EXPECT_EQ(child<QLabel>(progress.window(), "parText")->text(), QStringLiteral("45%"));
    EXPECT_EQ(child<QProgressBar>(progress.window(), "progressBar")->value(), 45);
    // Asked once before the click, so that the true further down is known to come from Cancel.
    EXPECT_FALSE(progress.idleProgress());
    child<QPushButton>(progress.window(), "cancelButton")->click();
    EXPECT_TRUE(progress.window()->isVisible()) << "Cancel only marks the request";
    EXPECT_TRUE(progress.idleProgress());
    progress.hideProgressWindow();
    EXPECT_FALSE(progress.window()->isVisible());
}

} // namespace
