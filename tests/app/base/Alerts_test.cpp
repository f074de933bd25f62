// Alerts: button sets and answers; the fit-text notice's gathering; the dialog base's run and result.
#include "app/base/SubDialogBase.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// Checks the alert functions, the fit-text notice and the shared dialog base with nobody at the
// screen. A responder records each request and returns a chosen answer, so tests on this fixture
// open no message box; the fit-text fixture extends it with a counting beeper. The AlertDialog
// test leaves the responder unset and answers the real box, and the dialog test drives a small
// dialog on the base. Both queue a timer before the blocking call, which then fires inside the
// modal loop. Responder and beeper are process-wide hooks, so TearDown puts empty ones back.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, which gtest destroys after the test, so TearDown has to
        // clear the hook before a later alert can reach it.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            requests.push_back(r);
            return answer;
        });
    }
    void TearDown() override { TukUIAlert::setResponder({}); }

    std::vector<TukAlertRequest> requests;
    // Read through the captured fixture when an alert is answered, so a test can change it between
    // calls without setting the responder again.
    int answer = 1;
    const TukBundle* bundle = &TukBundle::mainBundle();
};

TEST_F(AlertTest, ButtonSetsAndStyles)
{
    using Fn = std::function<int(int)>;
    // Each row wraps one function so that all share the signature int(int). Flag 1 adds the second
    // button; the row with flag 2 shows that the test is for exactly 1, not for any nonzero value.
    // The three-button function takes no flag, so its row ignores the argument.
    const struct {
        Fn show;
        int flag;
        TukAlertRequest::Style style;
        QStringList buttons;
        const char* why;
    } cases[] = {
        {[&](int f) { return TukUIAlert::showAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); }, 1,
            TukAlertRequest::Warning, {"OK", "Cancel"}, "warning with cancel"},
        {[&](int f) { return TukUIAlert::showAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); }, 0,
            TukAlertRequest::Warning, {"OK"}, "flag 0: OK only"},
        {[&](int f) { return TukUIAlert::showCriticalAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); },
            2, TukAlertRequest::Critical, {"OK"}, "flag 2 is not 1: OK only"},
        {[&](int f) { return TukUIAlert::showCriticalAlertFromKey2(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); },
            1, TukAlertRequest::Critical, {"Yes", "No"}, "critical yes/no"},
        {[&](int f) { return TukUIAlert::showAlertFromKey2(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); }, 1,
            TukAlertRequest::Warning, {"Yes", "No"}, "warning yes/no"},
        {[&](int f) { return TukUIAlert::showInfoAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); }, 1,
            TukAlertRequest::Informational, {"OK", "Cancel"}, "informational"},
        {[&](int f) { return TukUIAlert::showInfoAlertFromKey2(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", f); }, 0,
            TukAlertRequest::Informational, {"Yes"}, "informational yes only"},
        {[&](int) { return TukUIAlert::showInfoAlertFromKey3(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN"); }, 0,
            TukAlertRequest::Informational, {"Yes", "Cancel", "No"}, "three buttons"},
        {[&](int f) { return TukUIAlert::showAlert(bundle, "Title %@", "50% done", f); }, 1,
            TukAlertRequest::Critical, {"OK", "Cancel"}, "already localised texts"},
    };
    for (const auto& c : cases) {
        // Leaves one request per row, which the size check and the index 0 below count on.
        requests.clear();
        // Differs from the fixture's default of 1, so a function that answered a fixed 1 would be
        // caught.
        answer = -1;
        EXPECT_EQ(c.show(c.flag), -1) << c.why << ": the answer is passed through";
        // Asserts rather than expects, because the next lines index requests[0] and must not run
        // on an empty vector.
        ASSERT_EQ(requests.size(), 1u) << c.why;
        EXPECT_EQ(requests[0].style, c.style) << c.why;
        EXPECT_EQ(requests[0].buttons, c.buttons) << c.why;
    }
    // Reads the request left by the last row of the table, the one with ready texts, so that row
    // has to stay last. Both strings hold a percent sign that a formatting call would take for a
    // placeholder.
    EXPECT_EQ(requests[0].title, "Title %@") << "never used as a format";
    EXPECT_EQ(requests[0].text, "50% done");
}

TEST_F(AlertTest, TextsComeFromTheKeys)
{
    // The three calls fill requests[0] to requests[2] in this order: a known key, a null message
    // key and a key that the table lacks.
    TukUIAlert::showCriticalAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_APPSETTINGFILE", 0);
    TukUIAlert::showAlertFromKey(bundle, "MESS_CHECK", nullptr, 0);
    TukUIAlert::showAlertFromKey(bundle, "MESS_CHECK", "MESS_NOT_IN_TABLE", 0);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "Varnetta");
    EXPECT_TRUE(requests[0].text.startsWith("Varnetta cannot start"));
    EXPECT_EQ(requests[0].textKey, "MESS_ERR_APPSETTINGFILE");
    EXPECT_EQ(requests[1].text, "") << "no message key: empty informative text";
    EXPECT_EQ(requests[2].text, "MESS_NOT_IN_TABLE") << "a missing key shows the key";
}

// Clicks the button with the given text on the open message box once the loop runs.
void clickLater(const QString& buttonText)
{
    // Must be queued before the call that opens the box, since that call blocks and only its event
    // loop lets the timer fire. The text is captured by value because clickLater has returned by
    // then. If no button matches, nothing is clicked and the box goes on waiting.
    QTimer::singleShot(0, [buttonText] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == buttonText) {
                        b->click();
                        // One click ends the box, so the search stops here instead of going on
                        // over widgets that are closing.
                        return;
                    }
    });
}

// A plain TEST, not the fixture: with no responder set, the real message box is shown and its
// buttons decide the answer.
TEST(AlertDialog, AnswersByButtonAndShowsTextLiterally)
{
    const TukBundle* bundle = &TukBundle::mainBundle();
    const struct {
        const char* click;
        int answer;
    } cases[] = {{"Yes", 1}, {"Cancel", 0}, {"No", -1}};
    for (const auto& c : cases) {
        clickLater(c.click);
        EXPECT_EQ(TukUIAlert::showInfoAlertFromKey3(bundle, "MESS_CHECK", "MESS_ERR_FILEOPEN"), c.answer) << c.click;
    }

    QString shownText;
    // Starts as AutoText, so PlainText can only have come from the label that was found.
    Qt::TextFormat format = Qt::AutoText;
    // Capturing locals by reference works because showAlert returns only after the box has closed,
    // while both variables are still alive.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                // The object name Qt gives the label of the informative text. If it is not found,
                // shownText stays empty and both expectations fail.
                if (auto* info = box->findChild<QLabel*>("qt_msgbox_informativelabel")) {
                    shownText = info->text();
                    format = info->textFormat();
                }
                // Flag 0 gives a single button, so the first one is enough to end the modal loop.
                box->buttons().value(0)->click();
            }
    });
    TukUIAlert::showAlert(bundle, "Title", "<b>not bold</b>", 0);
    EXPECT_EQ(shownText, "<b>not bold</b>");
    EXPECT_EQ(format, Qt::PlainText);
}

// Adds a counting beeper to the recorded alerts. The notice is one shared instance whose enabled
// switch outlives a test, so both SetUp and TearDown turn it on again.
class FitStringTest : public AlertTest {
protected:
    void SetUp() override
    {
        AlertTest::SetUp();
        TukUIFitStringAlert::setBeeper([this] { ++beeps; });
        fit = TukUIFitStringAlert::sharedInstance();
        fit->setEnabled(true);
    }
    void TearDown() override
    {
        TukUIFitStringAlert::setBeeper({});
        fit->setEnabled(true);
        AlertTest::TearDown();
    }
    int beeps = 0;
    TukUIFitStringAlert* fit = nullptr;
};

// Between beginStore and endStore requests are only noted. Three messages and two beeps end as one
// alert and one beep, both given out by endStore.
TEST_F(FitStringTest, GatheringShowsEachAtMostOnce)
{
    EXPECT_EQ(fit, TukUIFitStringAlert::sharedInstance());
    fit->beginStore();
    EXPECT_TRUE(fit->storring());
    for (int i = 0; i < 3; ++i)
        fit->sendMessage();
    fit->sendBeepMessage();
    fit->sendBeepMessage();
    EXPECT_TRUE(requests.empty());
    fit->endStore();
    EXPECT_FALSE(fit->storring());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].textKey, "MESS_FIT_MESSAGE");
    EXPECT_EQ(requests[0].style, TukAlertRequest::Warning);
    EXPECT_EQ(beeps, 1);

    // A second gathering without requests shows that endStore also forgot the earlier ones;
    // otherwise the counts would rise to 2.
    fit->beginStore();
    fit->endStore();
    EXPECT_EQ(requests.size(), 1u) << "an empty gathering shows nothing";
    EXPECT_EQ(beeps, 1);
}

// The switch holds back direct requests only. The alert count runs 0 after the disabled sends, 1
// after the gathering and 2 after the direct send once enabled again.
TEST_F(FitStringTest, EnabledSwitchOutsideGathering)
{
    fit->setEnabled(false);
    fit->sendMessage();
    fit->sendBeepMessage();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(beeps, 0);
    // Counted requests are carried out even when disabled.
    fit->beginStore();
    fit->sendMessage();
    fit->endStore();
    EXPECT_EQ(requests.size(), 1u);
    fit->setEnabled(true);
    fit->sendMessage();
    EXPECT_EQ(requests.size(), 2u);
}

// A dialog with OK and Cancel built on the base.
class TestDialog : public SubDialogBase {
public:
    TestDialog()
    {
        // A virtual call in a constructor reaches this class's own buildUi; an override in a class
        // derived from TestDialog would not run here.
        buildUi();
        awakeFromNib();
    }
    // Records the hooks in the order the base calls them, so the test can compare the whole
    // sequence.
    std::vector<std::string> calls;
    bool applied = false;

    void setControlString() override { calls.push_back("setControlString"); }
    void initControls() override { calls.push_back("initControls"); }
    void setControlValues() override { calls.push_back("setControlValues"); }
    void ok() override
    {
        // Set before the base's ok, and nowhere else, so it tells whether OK was carried out,
        // apart from what show returns.
        applied = true;
        SubDialogBase::ok();
    }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

protected:
    void buildUi() override
    {
        // The window is the parent of layout and buttons, so Qt deletes them with it.
        auto* layout = new QVBoxLayout(sWindow);
        okButton = new QPushButton("OK", sWindow);
        cancelButton = new QPushButton("Cancel", sWindow);
        layout->addWidget(okButton);
        layout->addWidget(cancelButton);
    }
};

TEST(SubDialogBase, ShowAnswersHowTheDialogEnded)
{
    const struct {
        const char* how;
        bool expected;
    } cases[] = {{"ok", true}, {"cancel", false}, {"escape", false}, {"close", false}};
    for (const auto& c : cases) {
        TestDialog dialog;
        const std::string how = c.how;
        // After the dialog's own placement, which is queued when it starts.
        QTimer::singleShot(30, [&] {
            if (how == "ok")
                dialog.ok_()->click();
            else if (how == "cancel")
                dialog.cancel_()->click();
            else if (how == "escape") {
                // Sent straight to the dialog window, so the test needs neither keyboard focus nor
                // a window system's key handling.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dialog.window(), &esc);
            } else
                dialog.window()->close();
        });
        // Drops whatever the constructor recorded, so the sequence compared below comes from show
        // alone.
        dialog.calls.clear();
        EXPECT_EQ(dialog.show(), c.expected) << c.how;
        EXPECT_FALSE(dialog.window()->isVisible()) << c.how << ": the window is closed in every case";
        EXPECT_EQ(dialog.applied, c.expected) << c.how;
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"setControlString", "initControls", "setControlValues"}));
        EXPECT_DOUBLE_EQ(dialog.window()->windowOpacity(), 1.0) << "made visible once placed";
    }
}

} // namespace
