// Start-up order and failures, the unit rule, the save checks at quit and a whole run of the program.
#include "app/base/AppTestSupport.h"
#include "FakeCoreLink.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/MainUIController.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <vector>

namespace {

// Swallows and counts the quit events delivered to the application while it lives.
class QuitCatcher : public QObject {
public:
    // An event filter on the application object sees the events of other objects too, which is why
    // eventFilter has to test both the receiver and the type. Qt drops the filter when this object
    // is destroyed.
    QuitCatcher() { qApp->installEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit)
            return false;
        ++quits;
        // Returning true stops the event here, so the quit is counted but never reaches the
        // application; everything else passes on through the false above.
        return true;
    }
};

// GoogleTest builds a new fixture for each test, so the fake core and the recorded alerts start
// fresh. The alert responder is not part of the fixture and has to be installed and removed around
// each test.
class DelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each alert is recorded and answered with 1. The lambda holds this fixture's pointer, so
        // TearDown must clear it before the fixture is destroyed.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.titleKey + "/" + r.textKey;
            alertStyles.push_back(r.style);
            alertButtons << r.buttons.size();
            return 1;
        });
        apptest::forgetWindowDefaults();
    }
    void TearDown() override
    {
        TukUIAlert::setResponder({});
    }

    FakeCoreLink core;
    // The three lists run in parallel: index i in each describes the same alert. Whoever clears
    // one must clear all.
    QStringList alerts;
    std::vector<TukAlertRequest::Style> alertStyles;
    QList<qsizetype> alertButtons;
};

TEST(UnitRule, StoredUnitAndLanguage)
{
    // Units are 1 for millimetres and 2 for inches, and language 1 is English. A stored 1 or 2
    // wins over the language; any other value falls back to it, so {7, 1} gives 2 and {-1, 2}
    // gives 1.
    const struct {
        int stored, lang, expected;
        const char* why;
    } cases[] = {
        {2, 3, 2, "inches stored"},
        {1, 1, 1, "millimetres stored, whatever the language"},
        {0, 1, 2, "unset unit, English: inches"},
        {0, 3, 1, "unset unit, another language: millimetres"},
        {7, 1, 2, "out-of-range unit counts as unset"},
        {-1, 2, 1, "out-of-range unit, not English"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tukAppDelegate::unitRule(c.stored, c.lang), c.expected) << c.why;
}

TEST(DeviceScale, FromScreenWidths)
{
    EXPECT_DOUBLE_EQ(tukAppDelegate::deviceScaleFor(1440, 0), 1.0) << "a screen without a physical size";
    // A zero pixel width would otherwise work out as a scale of 0, so it falls back to 1.0 as
    // well.
    EXPECT_DOUBLE_EQ(tukAppDelegate::deviceScaleFor(0, 300), 1.0);
    // 508 mm is 20 inches, and 1440 pixels over 20 inches is 72 per inch; divided by 72 that is
    // 1.0. The tolerance allows for rounding that differs with the order of the operations.
    EXPECT_NEAR(tukAppDelegate::deviceScaleFor(1440, 508), 1440 / 508.0 * 25.4 / 72, 1e-6) << "about 1.0 at 72 dpi";
}

TEST_F(DelegateTest, StartUpRunsInOrder)
{
    // With this region the start-up adds the "setLabelMade 0" call; the row with region 1 in
    // StartUpFailures expects none.
    core.region = 0xFFFF;
    // Unit 0 with language 1 leads through the unit rule to 2, the value expected from mUnit
    // below.
    core.unit = 0;
    core.lang = 1;
    tukAppDelegate app(core);
    EXPECT_TRUE(app.mLoadSuccess());
    EXPECT_EQ(core.calls, QStringList({"db", "label", "setting", "setLabelMade 0", "loadGeneral Database/HUXDefaultGeneral.vqdb",
                              "untitled Untitled", "initBarcode"}));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(app.mUnit(), 2);
    EXPECT_EQ(app.mZoom(), "Auto");
    EXPECT_EQ(app.mSelectRecordIndex(), -1);
    EXPECT_FALSE(app.mAppLaunched());
    EXPECT_TRUE(app.mDoSaveCheck());
    EXPECT_EQ(tukAppDelegate::instance(), &app);
}

TEST_F(DelegateTest, StartUpFailures)
{
    const struct {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so each row can only
        // change the fake it is handed.
        void (*configure)(FakeCoreLink&);
        bool success;
        QStringList alerts;
        QStringList calls;
    } cases[] = {
        {"no database manager", [](FakeCoreLink& c) { c.databaseOK = false; }, false,
            {"MESS_CHECK/MESS_ERR_APPSETTINGFILE"}, {"db"}},
        {"no label manager", [](FakeCoreLink& c) { c.labelOK = false; }, false,
            {"MESS_CHECK/MESS_ERR_APPSETTINGFILE"}, {"db", "label"}},
        {"no settings manager", [](FakeCoreLink& c) { c.settingOK = false; }, false,
            {"MESS_CHECK/MESS_ERR_APPSETTINGFILE"}, {"db", "label", "setting"}},
        {"no label type installed", [](FakeCoreLink& c) { c.labelTypes = false; }, false,
            {"MESS_CHECK/MESS_ERR_APPSETTINGFILE"},
            {"db", "label", "setting", "loadGeneral Database/HUXDefaultGeneral.vqdb"}},
        {"general database unreadable: start-up goes on", [](FakeCoreLink& c) { c.generalDB = TUK_ERR_READ; },
            true, {"MESS_CHECK/MESS_ERR_FILEOPEN"},
            {"db", "label", "setting", "loadGeneral Database/HUXDefaultGeneral.vqdb", "untitled Untitled",
                "initBarcode"}},
        {"region already chosen is kept", [](FakeCoreLink& c) { c.region = 1; }, true, {},
            {"db", "label", "setting", "loadGeneral Database/HUXDefaultGeneral.vqdb", "untitled Untitled",
                "initBarcode"}},
    };
    for (const auto& c : cases) {
        // A new fake for each row starts with an empty call list. It is declared before the
        // delegate, so it is destroyed after it.
        FakeCoreLink fake;
        c.configure(fake);
        // The responder appends to the fixture's lists, which outlive a row, so they are emptied
        // before the constructor can raise alerts.
        alerts.clear();
        alertStyles.clear();
        alertButtons.clear();
        tukAppDelegate app(fake);
        EXPECT_EQ(app.mLoadSuccess(), c.success) << c.what;
        EXPECT_EQ(alerts, c.alerts) << c.what;
        EXPECT_EQ(fake.calls, c.calls) << c.what;
        for (size_t i = 0; i < alertStyles.size(); ++i) {
            EXPECT_EQ(alertStyles[i], TukAlertRequest::Critical) << c.what;
            EXPECT_EQ(alertButtons[static_cast<qsizetype>(i)], 1) << c.what << ": OK only";
        }
        // A failed start-up runs no quit steps.
        fake.calls.clear();
        // With the start-up calls cleared, whatever is recorded now comes from terminate(). The
        // row with the unreadable general database counts as a success, so it must run quit steps
        // too.
        app.terminate();
        EXPECT_EQ(fake.calls.isEmpty(), !c.success) << c.what;
    }
}

TEST_F(DelegateTest, SaveChecksAtQuit)
{
    tukAppDelegate app(core);
    const struct {
        bool doSaveCheck, answer;
        bool terminate, afterLastWindow, doSaveCheckAfter;
        // Counts the questions over both callbacks together. In the first row the quit asks once
        // and leaves the flag set, so the window close asks again: 2. With the flag off neither
        // asks, whatever the answer would be: 0.
        int checks;
        const char* why;
    } cases[] = {
        {true, true, true, true, false, 2, "saved or discarded: both go on; the window close clears the flag"},
        {true, false, false, false, true, 2, "cancelled: both stay; the flag stays for a later quit"},
        {false, false, true, true, false, 0, "already checked at the window close: no second question"},
    };
    for (const auto& c : cases) {
        core.calls.clear();
        core.saveCheckAnswer = c.answer;
        app.setMDoSaveCheck(c.doSaveCheck);
        EXPECT_EQ(app.applicationShouldTerminate(), c.terminate) << c.why;
        // Has to be checked between the two callbacks, because the second one may clear the flag.
        EXPECT_EQ(app.mDoSaveCheck(), c.doSaveCheck) << c.why << ": quit leaves the flag alone";
        EXPECT_EQ(app.applicationShouldTerminateAfterLastWindowClosed(), c.afterLastWindow) << c.why;
        EXPECT_EQ(app.mDoSaveCheck(), c.doSaveCheckAfter) << c.why;
        EXPECT_EQ(core.calls.count("saveCheck"), c.checks) << c.why;
    }
}

TEST_F(DelegateTest, MainWindowCloseRefusedKeepsTheProgram)
{
    tukAppDelegate app(core);
    MainUIController ui;
    app.setMainUI(&ui);
    ui.showMainUI();
    EXPECT_EQ(ui.window()->windowTitle(), "Untitled - Varnetta");

    bool quitAsked = false;
    auto connection = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitAsked = true; });
    // The answer false stands for a cancelled save question, so the close is refused and the flag
    // must survive for the next attempt.
    core.saveCheckAnswer = false;
    EXPECT_FALSE(ui.window()->close());
    EXPECT_TRUE(ui.window()->isVisible());
    EXPECT_TRUE(app.mDoSaveCheck());
    // The lambda refers to the local quitAsked while qApp outlives the test, so the connection
    // must not remain.
    QObject::disconnect(connection);
    EXPECT_FALSE(quitAsked);

    // Without a label the title is the bare caption.
    core.labelName.reset();
    TukNotificationCenter::defaultCenter().postNotification(kHuxWindowTitleNotification);
    EXPECT_EQ(ui.window()->windowTitle(), "Varnetta");
    // The window controller is declared after the delegate and destroyed first; resetting the
    // pointer keeps the delegate from holding a dead object.
    app.setMainUI(nullptr);
}

TEST_F(DelegateTest, OpenDocumentRequestOnlyWhileLaunching)
{
    tukAppDelegate app(core);
    MainUIController ui;
    app.setMainUI(&ui);
    // A database file is refused, but the request has launched the program first.
    EXPECT_FALSE(app.openFile(apptest::homeFolder() + "/people.vqdb"));
    // The result of openFile tells only about the file: it is false here although the launch took
    // place.
    EXPECT_TRUE(app.mAppLaunched());
    EXPECT_TRUE(ui.window()->isVisible());
    // After launch nothing is opened and nothing is launched again.
    EXPECT_FALSE(app.openFile(apptest::homeFolder() + "/label.vq"));
    app.applicationDidFinishLaunching(); // skips the launch
    app.setMainUI(nullptr);
}

TEST_F(DelegateTest, WholeRunShowsTheWindowAndQuitsInOrder)
{
    const QString folder = apptest::freshFolder("instance");
    QString titleAtShow;
    QObject* shownBy = nullptr;
    QObject watcher;
    // Registered before the run, since the notification is posted while runApplication is still
    // busy. The title is copied inside the handler; afterwards shownBy is only compared with null.
    TukNotificationCenter::defaultCenter().addObserver(&watcher, kHuxDidShowNotification,
        [&](const TukNotification& n) {
            shownBy = n.objectAsQObject();
            auto* ui = qobject_cast<MainUIController*>(shownBy);
            titleAtShow = ui != nullptr ? ui->window()->windowTitle() : QString();
            tukAppDelegate::instance()->setMShowRuler(false);
            // The zero timer puts the close off until the event loop is next reached, so the
            // handler and the code that posted the notification finish first. This close is what
            // lets the run end.
            QTimer::singleShot(0, ui, [ui] { ui->window()->close(); });
        });
    const int status = runApplication(*qobject_cast<QApplication*>(qApp), {}, core, folder);
    EXPECT_EQ(status, 0);
    ASSERT_NE(shownBy, nullptr);
    EXPECT_EQ(titleAtShow, "Untitled - Varnetta");
    // The slice skips the start-up calls, which StartUpRunsInOrder covers. A single "saveCheck"
    // shows that the window close cleared the flag before the quit looked at it.
    EXPECT_EQ(core.calls.mid(core.calls.indexOf("initBarcode")),
        QStringList({"initBarcode", "saveCheck", "setZoom 0", "deleteSetting", "deleteDatabase", "deleteLabel",
            "deInitBarcode", "terminateUILabel"}))
        << "one save check at the window close, the window stores its zoom, then the quit steps in order";
    EXPECT_TRUE(alerts.isEmpty());
    // The view flags went to the user defaults; the database pane starts hidden on a first run.
    EXPECT_FALSE(TukComFunc::getUserDefaultBOOL("ShowRuler", true));
    EXPECT_FALSE(TukComFunc::getUserDefaultBOOL("ShowDatabasePane", true));
    EXPECT_TRUE(TukComFunc::getUserDefaultBOOL("ShowSidePane", false));
    // Puts the ruler flag back so that the false stored by this run does not carry over to later
    // tests.
    TukComFunc::setUserDefaultBOOL(true, "ShowRuler");
    // No quit of the run is left queued: delivered later, it would end at once the next dialog's event loop.
    QuitCatcher leftover;
    QCoreApplication::sendPostedEvents(qApp, QEvent::Quit);
    EXPECT_EQ(leftover.quits, 0);
}

TEST_F(DelegateTest, FailedRunShowsItsAlertAndEndsNonZeroWithoutAWindow)
{
    // Without label types the start-up fails after all three managers were created, so there would
    // be something for quit steps to delete.
    core.labelTypes = false;
    bool windowShown = false;
    QObject watcher;
    TukNotificationCenter::defaultCenter().addObserver(&watcher, kHuxDidShowNotification,
        [&](const TukNotification&) { windowShown = true; });
    const int status =
        runApplication(*qobject_cast<QApplication*>(qApp), {}, core, apptest::freshFolder("instance"));
    EXPECT_NE(status, 0);
    EXPECT_EQ(alerts, QStringList({"MESS_CHECK/MESS_ERR_APPSETTINGFILE"}));
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(core.calls.contains("deleteSetting")) << "the quit steps do not run";
    // The delegate of the run is gone and no longer registered as the instance, even after a
    // failed start.
    EXPECT_EQ(tukAppDelegate::instance(), nullptr);
}

} // namespace
