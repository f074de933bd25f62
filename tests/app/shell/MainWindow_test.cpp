// The main window against a stand-in core and canvas: menus and toolbar as built, the enabling rules over
// selection and database states, the check marks, the commands' notifications, panes, and a restart.
#include "app/base/AppTestSupport.h"
#include "FakeCoreLink.h"
#include "FakeLabelViewController.h"
#include "app/base/AlertPicture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/UserDefaultsCopy.h"
#include "app/panes/DatabasePane.h"
#include "app/shell/MainMenuLayout.h"
#include "app/shell/MainUIController.h"
#include "app/shell/ToolbarItemView.h"
#include "app/shell/TukMenubarTable.h"
#include "app/shell/tukAppDelegate.h"
#include "core/files/FaultInjection.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <cerrno>
#include <memory>
#include <set>

namespace {

// A, B, C and G lie back to front on the label; D is a picture elsewhere (inside a group).
const QByteArray kA(16, 'a'), kB(16, 'b'), kC(16, 'c'), kD(16, 'd'), kG(16, 'g'), kUnknown(16, 'x');

// Handling one event can post others (layout, focus, deferred updates), so a single pass may leave
// some waiting. The five passes do not sleep, so a timer that has not run out yet is not waited
// for.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Records every notification of the given names as "name key=value".
class Recorder : public QObject {
public:
    // Subscribes to the listed names alone: a notification left out of the list does not appear in
    // posted, so an empty posted proves nothing about other names.
    explicit Recorder(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            TukNotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(n),
                [this](const TukNotification& note) {
                    QString line = note.name;
                    // The pairs follow in the order userInfo is iterated, which the expected lines
                    // rely on: illustType 2 and objectType 4 give "CreateBottunDidPushNotification
                    // illustType=2 objectType=4". Without userInfo the line is the bare name.
                    for (auto it = note.userInfo.cbegin(); it != note.userInfo.cend(); ++it)
                        line += QStringLiteral(" %1=%2").arg(it.key(), it.value().toString());
                    posted << line;
                });
    }
    QStringList posted;
};

class MainWindowTest : public ::testing::Test {
protected:
    // The stored window settings and the clipboard outlive a single test, so both are cleared
    // before the window is built. The canvas and the main UI are given to the delegate before
    // showMainUI, which sets up the window from their state.
    void SetUp() override
    {
        apptest::forgetWindowDefaults();
        QGuiApplication::clipboard()->clear();
        // Each entry holds an object's kind and its rotation: kB is kind 1 turned by 90. kA and kB
        // share a kind, which the properties rule needs. kD is known but missing from order, and
        // kUnknown is in neither.
        core.objects = {{kA, {1, 0}}, {kB, {1, 90}}, {kC, {3, 180}}, {kD, {2, 0}}, {kG, {11, 0}}};
        core.order = {kA, kB, kC, kG};
        app = std::make_unique<tukAppDelegate>(core);
        app->setMLabelViewController(&canvas);
        ui = std::make_unique<MainUIController>();
        app->setMainUI(ui.get());
        ui->showMainUI();
    }

    // Takes things down in the reverse of SetUp: the window is ended while the delegate still
    // knows it, then the delegate's pointer is cleared before the controller it points to is
    // destroyed.
    void TearDown() override
    {
        ui->terminateMainUI();
        app->setMainUI(nullptr);
        ui.reset();
        app.reset();
        QGuiApplication::clipboard()->clear();
    }

    QAction* item(int tag) const { return ui->menuItemWithTag(tag); }
    // Runs the rule afresh for the current fakes instead of reading the action's stored state, so
    // a test may change a field and ask at once.
    bool enabled(int tag) const { return ui->validateMenuItem(item(tag)); }
    // Returns the tags whose items carry a check mark. A tag without an item is skipped and so
    // looks unchecked; that the items exist is tested separately.
    std::set<int> checked(std::initializer_list<int> tags) const
    {
        std::set<int> on;
        for (int t : tags)
            if (item(t) != nullptr && item(t)->isChecked())
                on.insert(t);
        return on;
    }

    // The core and canvas stand before the delegate and controller that use them, so they are
    // destroyed after them.
    FakeCoreLink core;
    FakeLabelViewController canvas;
    std::unique_ptr<tukAppDelegate> app;
    std::unique_ptr<MainUIController> ui;
};

// Walks the menu table and looks up the built item by tag, so a row that was not built, or was
// built with another text or command, is named in the failure.
TEST_F(MainWindowTest, EveryMenuAndItemHasItsTagTextAndCommand)
{
    const TukBundle& english = TukBundle::mainBundle();
    int count = 0;
    const TukMenubarRow* headings = TukMenubarTable::menuRows(&count);
    for (int i = 0; i < count; ++i) {
        QAction* heading = item(static_cast<int>(headings[i].tag));
        ASSERT_NE(heading, nullptr) << headings[i].tag;
        ASSERT_NE(heading->menu(), nullptr) << headings[i].tag;
        EXPECT_EQ(heading->menu()->title(), english.localizedString(headings[i].key)) << headings[i].key;
        // If a lookup returned the key itself for a missing text, the comparison above would pass
        // with the key on both sides; this one catches that.
        EXPECT_NE(heading->menu()->title(), headings[i].key) << headings[i].key << " has no English text";
    }
    const TukMenubarRow* rows = TukMenubarTable::itemRows(&count);
    // Pins the size of the table. The loop below visits whatever rows exist, so a dropped row
    // would otherwise go unnoticed.
    EXPECT_EQ(count, 127);
    for (int i = 0; i < count; ++i) {
        const TukMenubarRow& row = rows[i];
        QAction* a = item(static_cast<int>(row.tag));
        ASSERT_NE(a, nullptr) << "tag " << row.tag << " is missing";
        EXPECT_EQ(a->text(), english.localizedString(row.key)) << row.key;
        EXPECT_NE(a->text(), row.key) << row.key << " has no English text";
        // Rows without a command are tested for presence and text alone.
        if (row.action != nullptr) {
            EXPECT_STREQ(MainMenuLayout::action(a), row.action) << row.tag;
        }
    }
    // The About row exists twice; both run the same command.
    EXPECT_STREQ(MainMenuLayout::action(item(121)), "showVersion");
    EXPECT_STREQ(MainMenuLayout::action(item(274)), "showVersion");
    // Quit keeps its standard action, in the first menu, with the desktop's shortcut.
    EXPECT_STREQ(MainMenuLayout::action(item(127)), "terminate");
    EXPECT_EQ(ui->menuBar()->actions().first()->menu()->actions().contains(item(127)), true);
    EXPECT_EQ(item(127)->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(item(201)->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(item(203)->shortcut(), QKeySequence(QKeySequence::Save));
    // The heading 104 has no row and keeps its own title.
    ASSERT_NE(item(104), nullptr);
    EXPECT_EQ(item(104)->menu()->title(), "Format");
    // Where the check marks are looked for.
    const auto inSubmenu = [&](int parent, int child) { return item(parent)->menu()->actions().contains(item(child)); };
    // A lookup by tag finds an item wherever it sits, so the parent menu is tested separately: 331
    // to 337 are the zoom steps under 227.
    for (int t = 331; t <= 337; ++t)
        EXPECT_TRUE(inSubmenu(227, t)) << t;
    EXPECT_TRUE(inSubmenu(228, 340) && inSubmenu(228, 341));
    for (int t = 401; t <= 404; ++t)
        EXPECT_TRUE(inSubmenu(247, t)) << t;
    EXPECT_TRUE(inSubmenu(103, 227) && inSubmenu(105, 247));
}

TEST_F(MainWindowTest, ToolbarHoldsItsButtonsInOrder)
{
    const QStringList expected = {"NewLabel", "OpenLabel", "SaveLabel", "UseTempLabel", "PropertyLabel",
        "PrintLabel", "NSToolbarSeparatorItem", "CutEdit", "CopyEdit", "PasteEdit", "UndoEdit", "RedoEdit",
        "NSToolbarSeparatorItem", "Text", "Picture", "Barcode", "Graphic", "Deco", "DateTime", "Address", "Database",
        "NSToolbarSeparatorItem", "Help"};
    EXPECT_EQ(MainUIController::toolbarDefaultItemIdentifiers(), expected);
    EXPECT_EQ(MainUIController::toolbarAllowedItemIdentifiers(), expected);
    QStringList shown;
    // A separator has no identifier property, so it is written under the name that the expected
    // list uses, which makes the two lists comparable position by position.
    for (QAction* a : ui->toolbar()->actions())
        shown << (a->isSeparator() ? QStringLiteral("NSToolbarSeparatorItem")
                                   : a->property("tukToolbarIdentifier").toString());
    EXPECT_EQ(shown, expected);
    for (const QString& id : expected) {
        if (id == "NSToolbarSeparatorItem")
            continue;
        ToolbarItemView* view = ui->toolbarItemView(id);
        ASSERT_NE(view, nullptr) << id.toStdString();
        EXPECT_FALSE(view->inImage().isNull()) << id.toStdString() << ": icon missing";
        EXPECT_EQ(view->size(), QSize(32, 32));
        EXPECT_FALSE(view->toolTip().isEmpty());
        // A tip that still begins with the key's prefix is an untranslated key.
        EXPECT_FALSE(view->toolTip().startsWith("TOOLTIP_")) << id.toStdString() << " has no English tool tip";
    }
    EXPECT_EQ(ui->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(ui->toolbarItem("Help")->text(), "Show Help") << "labels are fixed texts";
    // An identifier that is not in the list yields null, not an empty item.
    EXPECT_EQ(ui->toolbarItemForItemIdentifier("NoSuchItem"), nullptr);
    // The button opens the very menu object that addGraphicPop returns, so marks set there are the
    // ones the user sees.
    EXPECT_EQ(ui->toolbarItem("Graphic")->menu(), ui->addGraphicPop());
    EXPECT_EQ(ui->addGraphicPop()->actions().size(), 3);
}

TEST_F(MainWindowTest, EnablingRulesOverSelectionAndDatabase)
{
    // The tags asked about in each case. A case compares the complete set of enabled tags, so an
    // item wrongly enabled fails as surely as one wrongly disabled. A tag left out here is not
    // tested at all.
    const std::vector<int> checkedTags = {242, 371, 373, 372, 374, 381, 386, 401, 404, 391, 411, 412, 421, 217, 253,
        254, 257, 258, 453, 451, 251, 252, 256, 260, 201, 211, 212};
    const std::set<int> always = {251, 252, 256, 260, 201};
    const std::set<int> database = {253, 254, 257, 258, 453, 451};
    // Takes base by value, so the shared set always stays as it is from case to case.
    const auto with = [](std::set<int> base, const std::set<int>& more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    // The back-to-front order is kA, kB, kC, kG. With kA alone, 372 and 374 are off since nothing
    // lies behind it; with kG alone, 371 and 373 are off since nothing lies before it. 242 needs a
    // single kind: kA and kB are both kind 1, whereas kB and kD are 1 and 2. 381 and 386 need
    // exactly one object, 391 and 411 more than one.
    const struct {
        const char* why;
        QList<QByteArray> selection;
        bool supportsDatabase;
        unsigned tables;
        bool undo;
        std::set<int> enabled;
    } cases[] = {
        {"nothing selected, no database table: only the commands without conditions", {}, false, 0, false, always},
        {"the backmost object alone: forward yes, backward no", {kA}, true, 0, false,
            with(always, {242, 371, 373, 381, 386, 401, 404, 421, 217})},
        {"the frontmost object, a group: backward and ungroup", {kG}, false, 0, false,
            with(always, {242, 372, 374, 381, 386, 401, 404, 412, 217})},
        {"two kinds: no properties, no placing, alignment and grouping", {kB, kD}, false, 0, false,
            with(always, {371, 373, 372, 374, 401, 404, 391, 411, 217})},
        {"two of one kind with the backmost: properties, no backward", {kA, kB}, false, 0, false,
            with(always, {242, 371, 373, 401, 404, 391, 411, 217})},
        {"an unknown object among the selection is a kind of its own", {kB, kUnknown}, false, 0, false,
            with(always, {371, 373, 372, 374, 401, 404, 391, 411, 217})},
        {"a database with a table", {}, false, 1, false, with(always, database)},
        {"an undo step", {}, false, 0, true, with(always, {211})},
    };
    for (const auto& c : cases) {
        canvas.selected = c.selection;
        canvas.supportsDatabase = c.supportsDatabase;
        core.tableCount = c.tables;
        // The stack lives as long as the window, so a step pushed for an earlier case would keep
        // 211 enabled in the next.
        ui->undoStack()->clear();
        if (c.undo)
            ui->undoStack()->push(new QUndoCommand(QStringLiteral("step")));
        std::set<int> on;
        for (int t : checkedTags)
            if (enabled(t))
                on.insert(t);
        EXPECT_EQ(on, c.enabled) << c.why;
    }
    // Two known objects of kinds 1 and 3: the properties item needs equal kinds, not merely a
    // selection.
    canvas.selected = {kA, kC};
    EXPECT_FALSE(enabled(242)) << "kinds text and barcode differ";
}

TEST_F(MainWindowTest, EditItemsFollowTheCanvasAndClipboard)
{
    // Stands for the canvas surface. It is a child of the edit view, which deletes it, and it
    // needs a focus policy and to be shown before it can take the keyboard focus that select all
    // depends on.
    QWidget* root = new QWidget(ui->labelEditView());
    root->setFocusPolicy(Qt::StrongFocus);
    root->show();
    canvas.root = root;
    // Which clipboard format allows paste depends on the editor: with it closed the object format
    // counts, with it open plain text does. Rows two to five try both formats in both modes. Cut
    // follows the object selection while the editor is closed and the text range while it is open,
    // so kA being selected does not help in row four.
    const struct {
        const char* why;
        QList<QByteArray> selection;
        bool editing;
        qsizetype range;
        const char* clipboardFormat; // null: empty clipboard
        int objects;
        bool focusOnCanvas;
        bool cut, paste, selectAll;
    } cases[] = {
        {"nothing at all", {}, false, 0, nullptr, 0, true, false, false, false},
        {"a selected object; objects on the clipboard", {kA}, false, 0, kTukPboardTypeObjectData, 1, true, true, true, true},
        {"text on the clipboard is not for the canvas", {kA}, false, 0, "text/plain", 1, true, true, false, true},
        {"editor open with an empty selection: no cut even with an object selected", {kA}, true, 0, "text/plain", 1,
            true, false, true, true},
        {"editor open with selected text", {kA}, true, 3, kTukPboardTypeObjectData, 1, true, true, false, true},
        {"focus outside the canvas: no select all", {kA}, false, 0, nullptr, 1, false, true, false, false},
    };
    QLineEdit* outside = new QLineEdit(ui->databasePane());
    // The pane starts hidden, and a widget inside a hidden parent cannot receive focus; it is
    // opened before the line edit is used as the place outside the canvas.
    ui->menuItemWithTag(224)->trigger(); // the database pane, where the record cells are
    outside->show();
    for (const auto& c : cases) {
        canvas.selected = c.selection;
        canvas.editing = c.editing;
        canvas.range = {0, c.range};
        canvas.count = c.objects;
        // Emptied first, so that a case with a null format does not see the data of the case
        // before it.
        QGuiApplication::clipboard()->clear();
        if (c.clipboardFormat != nullptr) {
            auto* data = new QMimeData;
            data->setData(QString::fromLatin1(c.clipboardFormat), "x");
            // The clipboard takes ownership of the data, so a new object is made for each case and
            // not deleted here.
            QGuiApplication::clipboard()->setMimeData(data);
        }
        // Keyboard focus takes effect in the active window; without this the setFocus below might
        // not move it.
        ui->window()->activateWindow();
        QApplication::setActiveWindow(ui->window());
        (c.focusOnCanvas ? static_cast<QWidget*>(root) : outside)->setFocus();
        settle();
        // The cut, copy, paste and select all items are read with isEnabled below, so their states
        // must be brought up to date here first.
        ui->validateMenuItem(item(211)); // any controller item of the Edit menu sets the standard ones
        EXPECT_EQ(item(213)->isEnabled(), c.cut) << c.why;
        EXPECT_EQ(item(214)->isEnabled(), c.cut) << c.why;
        EXPECT_EQ(item(215)->isEnabled(), c.paste) << c.why;
        EXPECT_EQ(item(216)->isEnabled(), c.selectAll) << c.why;
        // The toolbar applies the same rules.
        EXPECT_EQ(ui->validateToolbarItem(ui->toolbarItem("CutEdit")), c.cut) << c.why;
        EXPECT_EQ(ui->validateToolbarItem(ui->toolbarItem("PasteEdit")), c.paste) << c.why;
        EXPECT_EQ(ui->toolbarItemView("CutEdit")->getEnable(), c.cut) << c.why;
        EXPECT_EQ(ui->toolbarItemView("PasteEdit")->getEnable(), c.paste) << c.why;
    }
    // A null item is answered with false instead of being followed.
    EXPECT_FALSE(ui->validateToolbarItem(nullptr));
    EXPECT_TRUE(ui->validateToolbarItem(ui->toolbarItem("NewLabel")));
    EXPECT_TRUE(ui->isToolbarPolling());
}

TEST_F(MainWindowTest, EditItemsFollowTheirChangesWithoutAWakingTimer)
{
    // Work deferred by the window's start is let run first, so that the timers are looked at in an
    // idle window.
    settle();
    // An idle window has no repeating timer of its own: nothing wakes it while nothing changes.
    QList<QTimer*> timers = ui->findChildren<QTimer*>() + ui->window()->findChildren<QTimer*>();
    // An active single-shot timer is allowed since it ends by itself; a repeating one would wake
    // the process again and again. Both the controller and the window are searched, as a timer may
    // be a child of either.
    for (const QTimer* t : timers)
        EXPECT_FALSE(t->isActive() && !t->isSingleShot()) << "repeating timer every " << t->interval() << " ms";

    // Each change that alters an item's state updates it, with no one asking.
    ToolbarItemView* undo = ui->toolbarItemView("UndoEdit");
    ToolbarItemView* paste = ui->toolbarItemView("PasteEdit");
    ToolbarItemView* cut = ui->toolbarItemView("CutEdit");
    ASSERT_TRUE(undo && paste && cut);
    // The three start disabled, so each later true is caused by the change just before it and not
    // left over from the start.
    EXPECT_FALSE(undo->getEnable());
    EXPECT_FALSE(paste->getEnable());
    EXPECT_FALSE(cut->getEnable());

    // From here on no validate function is called: the test changes a source, lets events run and
    // reads the button, so the update must come from the change itself.
    ui->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    settle();
    EXPECT_TRUE(undo->getEnable()) << "undo history";
    ui->undoStack()->undo();
    settle();
    EXPECT_FALSE(undo->getEnable()) << "undone";

    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kTukPboardTypeObjectData), "x");
    QGuiApplication::clipboard()->setMimeData(data);
    settle();
    EXPECT_TRUE(paste->getEnable()) << "clipboard";

    canvas.selected = {kA};
    // Setting the fake's field tells nobody; the notification is what makes the window ask the
    // canvas again.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectSelectionNotification));
    settle();
    EXPECT_TRUE(cut->getEnable()) << "selection";
    canvas.selected.clear();
}

TEST_F(MainWindowTest, RotationCheckMarks)
{
    // A mark is set when the objects found share one rotation. kB and kC are at 90 and 180, so
    // none is marked; kUnknown with kB leaves just 90, so 402 is.
    const struct {
        const char* why;
        QList<QByteArray> selection;
        std::set<int> marked;
    } cases[] = {
        {"nothing selected", {}, {}},
        {"one object at 0", {kA}, {401}},
        {"one object at 90", {kB}, {402}},
        {"one object at 180", {kC}, {403}},
        {"mixed rotations: no mark", {kB, kC}, {}},
        {"an identifier naming no object is skipped", {kUnknown, kB}, {402}},
        {"the same rotation twice", {kB, kB}, {402}},
    };
    for (const auto& c : cases) {
        canvas.selected = c.selection;
        // Works the marks out again from the current selection; nothing was posted after the field
        // was changed.
        ui->setMenubarState_Object();
        EXPECT_EQ(checked({401, 402, 403, 404}), c.marked) << c.why;
    }
    canvas.selected = {kB, kC};
    // Mixed rotations take away the mark, not the command: turning both objects to 90 is still
    // possible.
    EXPECT_TRUE(enabled(402)) << "mixed rotations stay enabled";
}

TEST_F(MainWindowTest, DisplayCheckMarksFollowTheFlagsZoomAndUnit)
{
    // The stored settings were forgotten in SetUp, so these are the defaults. 224, the database
    // pane, is the tag missing from the result.
    EXPECT_EQ(checked({221, 222, 223, 224, 225, 226}), (std::set<int>{221, 222, 223, 225, 226}))
        << "first start: everything but the database pane";
    // The last two rows are texts outside the seven steps; both put the mark on 334, the 100 step.
    // This differs from a stored zoom outside the steps, which the restart test expects to start
    // as "Auto".
    const struct {
        const char* zoom;
        int marked;
    } zooms[] = {{"Auto", 331}, {"200", 332}, {"150", 333}, {"100", 334}, {"75", 335}, {"50", 336}, {"25", 337},
        {"33", 334}, {"large", 334}};
    for (const auto& z : zooms) {
        app->setMZoom(QString::fromLatin1(z.zoom));
        ui->setMenubarState();
        EXPECT_EQ(checked({331, 332, 333, 334, 335, 336, 337}), std::set<int>{z.marked}) << z.zoom;
    }
    // Unit 1 marks 340 and unit 2 marks 341, never both.
    app->setMUnit(1);
    ui->setMenubarState();
    EXPECT_EQ(checked({340, 341}), std::set<int>{340});
    app->setMUnit(2);
    ui->setMenubarState();
    EXPECT_EQ(checked({340, 341}), std::set<int>{341});
}

// Triggers the items as a user would and compares the complete list of what was posted, so a
// command that posts twice, or posts a second listed name as well, fails too.
TEST_F(MainWindowTest, CommandsPostTheirNotifications)
{
    Recorder rec({kObjectCreateNotification, kObjectOrderPositionNotification, kObjectMovePositionNotification,
        kObjectAlignmentNotification, kObjectRotateNotification, kObjectGroupNotification, kObjectEditNotification,
        kObjextFontAttributesNotification, kObjectFieldIDNotification, kObjectZoomNotification,
        kShowRulerNotification, kShowOutLineNotification});
    // The values do not simply count up with the tags, so they are written out: 392, 393 and 394
    // send alignments 2, 3 and 5, while 325 and 326 send 203 and 202. The field tags pin the ends
    // of two runs: 421 to 433 map to 61600 to 61612, and 434 starts again at 61614, skipping
    // 61613, up to 442 with 61622.
    const struct {
        int tag;
        QList<QByteArray> selection;
        const char* posted;
    } cases[] = {
        {342, {}, "CreateBottunDidPushNotification objectType=1"},
        {343, {}, "CreateBottunDidPushNotification objectType=2"},
        {344, {}, "CreateBottunDidPushNotification objectType=3"},
        {346, {}, "CreateBottunDidPushNotification objectType=5"},
        {347, {}, "CreateBottunDidPushNotification objectType=6"},
        {348, {}, "CreateBottunDidPushNotification objectType=7"},
        {351, {}, "CreateBottunDidPushNotification illustType=2 objectType=4"},
        {352, {}, "CreateBottunDidPushNotification illustType=3 objectType=4"},
        {353, {}, "CreateBottunDidPushNotification illustType=1 objectType=4"},
        {371, {kB}, "ObjectOrderPositionNotification order=1"},
        {372, {kB}, "ObjectOrderPositionNotification order=2"},
        {373, {kB}, "ObjectOrderPositionNotification order=3"},
        {374, {kB}, "ObjectOrderPositionNotification order=4"},
        {381, {kB}, "ObjectMovePositionNotification position=0"},
        {382, {kB}, "ObjectMovePositionNotification position=1"},
        {383, {kB}, "ObjectMovePositionNotification position=2"},
        {384, {kB}, "ObjectMovePositionNotification position=3"},
        {385, {kB}, "ObjectMovePositionNotification position=4"},
        {386, {kB}, "ObjectMovePositionNotification position=5"},
        {391, {kB, kC}, "ObjectAlignmentNotification alignment=0"},
        {392, {kB, kC}, "ObjectAlignmentNotification alignment=2"},
        {393, {kB, kC}, "ObjectAlignmentNotification alignment=3"},
        {394, {kB, kC}, "ObjectAlignmentNotification alignment=5"},
        {401, {kB}, "ObjectRotateNotification rotate=0"},
        {402, {kB}, "ObjectRotateNotification rotate=90"},
        {403, {kB}, "ObjectRotateNotification rotate=180"},
        {404, {kB}, "ObjectRotateNotification rotate=270"},
        {411, {kB, kC}, "ObjectGroupNotification group=1"},
        {412, {kG}, "ObjectGroupNotification group=0"},
        {217, {kB}, "ObjectEditNotification edit=7"},
        {321, {}, "ObjextFontAttributesNotification fontPosition=101"},
        {322, {}, "ObjextFontAttributesNotification fontPosition=102"},
        {323, {}, "ObjextFontAttributesNotification fontPosition=103"},
        {324, {}, "ObjextFontAttributesNotification fontPosition=201"},
        {325, {}, "ObjextFontAttributesNotification fontPosition=203"},
        {326, {}, "ObjextFontAttributesNotification fontPosition=202"},
        {421, {kB}, "ObjectFieldIDNotification fieldID=61600"},
        {433, {kB}, "ObjectFieldIDNotification fieldID=61612"},
        {434, {kB}, "ObjectFieldIDNotification fieldID=61614"},
        {442, {kB}, "ObjectFieldIDNotification fieldID=61622"},
        {335, {}, "ObjectZoomNotification zoom=75"},
        {331, {}, "ObjectZoomNotification zoom=Auto"},
        {225, {}, "ShowRulerNotification"},
        {226, {}, "ShowOutLineNotification"},
    };
    // The field commands from 421 on are refused unless the selected object supports a database.
    canvas.supportsDatabase = true;
    for (const auto& c : cases) {
        // The selection is part of a case because a command tests its rule when it runs: grouping
        // needs two objects, ungrouping a group.
        canvas.selected = c.selection;
        rec.posted.clear();
        item(c.tag)->trigger();
        EXPECT_EQ(rec.posted, QStringList{QString::fromLatin1(c.posted)}) << c.tag;
    }
    // A command that the rules forbid does not run from its shortcut.
    canvas.selected.clear();
    // With nothing selected, 217 and 391 are both against the rules, so triggering them must leave
    // the list empty.
    rec.posted.clear();
    item(217)->trigger();
    item(391)->trigger();
    EXPECT_TRUE(rec.posted.isEmpty());
    // The zoom command keeps the delegate's zoom and its check mark.
    item(333)->trigger();
    // The zoom command changes three things together: the notification tested above, the
    // delegate's text and the mark.
    EXPECT_EQ(app->mZoom(), "150");
    EXPECT_EQ(checked({331, 332, 333, 334, 335, 336, 337}), std::set<int>{333});
}

TEST_F(MainWindowTest, UnitChangesOnlyFromTheOtherUnit)
{
    Recorder rec({kHuxUpdateSideViewNotification, kChangeUnitNotification});
    app->setMUnit(2);
    // Drops what the window's start and setMUnit may have logged, so that the list shows the
    // command's calls alone.
    core.calls.clear();
    // Triggering a checkable action flips its mark before the handler runs. Choosing the current
    // unit would therefore leave it unmarked if the handler returned without setting the marks
    // again.
    item(341)->trigger();
    EXPECT_TRUE(rec.posted.isEmpty()) << "inches while already in inches";
    EXPECT_TRUE(core.calls.isEmpty());
    EXPECT_EQ(checked({340, 341}), std::set<int>{341}) << "the item's own toggle is put back";
    item(340)->trigger();
    EXPECT_EQ(app->mUnit(), 1);
    EXPECT_EQ(core.calls, QStringList{"setUnit 1"});
    // The order is part of the test: the side view notification comes before the unit change.
    EXPECT_EQ(rec.posted, QStringList({"HuxUpdateSideViewNotification", "ChangeUnitNotification"}));
    EXPECT_EQ(checked({340, 341}), std::set<int>{340});
}

TEST_F(MainWindowTest, GraphicPopupChoosesTheShape)
{
    Recorder rec({kObjectCreateNotification});
    // The entry at index 1 is the oval and sends illustType 3, the same as menu item 352; the
    // index and the type differ.
    QAction* ellipse = ui->addGraphicPop()->actions().at(1);
    // Keeps the button's old picture, since choosing a shape replaces it along with the tool tip.
    const QImage before = ui->toolbarItemView("Graphic")->inImage();
    ellipse->trigger();
    EXPECT_EQ(rec.posted, QStringList{"CreateBottunDidPushNotification illustType=3 objectType=4"});
    EXPECT_EQ(ui->toolbarItemView("Graphic")->toolTip(), TukLocalizedString("TOOLTIP_GRAPHIC_OVAL"));
    EXPECT_NE(ui->toolbarItemView("Graphic")->inImage(), before);
    QList<bool> marks;
    for (QAction* a : ui->addGraphicPop()->actions())
        marks << a->isChecked();
    // Choosing a shape moves the mark, so exactly one entry is marked; the second choice below
    // shows that the old mark is taken away.
    EXPECT_EQ(marks, QList<bool>({false, true, false}));
    ui->addGraphicPop()->actions().at(2)->trigger();
    marks.clear();
    for (QAction* a : ui->addGraphicPop()->actions())
        marks << a->isChecked();
    EXPECT_EQ(marks, QList<bool>({false, false, true}));
}

TEST_F(MainWindowTest, PanesShowHideAndKeepTheirSizeWhenTheWindowGrows)
{
    settle();
    EXPECT_FALSE(ui->aView()->isHidden());
    EXPECT_FALSE(ui->fView()->isHidden());
    EXPECT_TRUE(ui->dView()->isHidden()) << "the database pane starts hidden";

    item(224)->trigger();
    settle();
    EXPECT_FALSE(ui->dView()->isHidden());
    EXPECT_TRUE(app->mShowDatabasePane());
    EXPECT_TRUE(item(224)->isChecked());

    // Showing a shown pane changes no size.
    const QList<int> sizes = ui->splitView1()->sizes();
    // Asking for a pane that is already visible must not reset a width the user has chosen.
    ui->showAView();
    EXPECT_EQ(ui->splitView1()->sizes(), sizes);

    // Measured after the database pane was opened, so that its height is a real one. The window
    // then grows by 300 by 200, and that space must go to the areas between the panes.
    const int navigation = ui->aView()->width(), side = ui->fView()->width(), database = ui->dView()->height();
    ui->window()->resize(ui->window()->width() + 300, ui->window()->height() + 200);
    settle();
    EXPECT_EQ(ui->aView()->width(), navigation);
    EXPECT_EQ(ui->fView()->width(), side);
    EXPECT_EQ(ui->dView()->height(), database);

    // The dividers stop at the panes' limits.
    ui->splitView1()->setSizes({50, 2000});
    settle();
    EXPECT_EQ(ui->aView()->width(), 150);
    ui->splitView1()->setSizes({600, 2000});
    settle();
    EXPECT_EQ(ui->aView()->width(), 295);

    item(222)->trigger();
    item(223)->trigger();
    settle();
    EXPECT_TRUE(ui->aView()->isHidden());
    EXPECT_TRUE(ui->fView()->isHidden());
    EXPECT_EQ(checked({222, 223}), std::set<int>{});

    // The toolbar item hides both toolbars.
    item(221)->trigger();
    settle();
    EXPECT_TRUE(ui->toolbar()->isHidden());
    EXPECT_TRUE(ui->toolbarBaseView()->isHidden());
    EXPECT_FALSE(app->mShowFormatToolBar());

    // A database pane asked for by the canvas or a pane is shown.
    item(224)->trigger();
    // The pane was opened earlier in this test, so this trigger closes it, which gives the
    // notification below something to show.
    EXPECT_TRUE(ui->dView()->isHidden());
    TukNotificationCenter::defaultCenter().postNotification(kHuxShowDatabasePaneNotification);
    EXPECT_FALSE(ui->dView()->isHidden());
    EXPECT_TRUE(item(224)->isChecked());
}

// Runs the window three times over one core. Zoom is kept by the core, which plays the stored
// settings, while the view flags and the window's frame go through the window defaults; the blocks
// end the delegate and controller in between, so nothing survives in them.
TEST(MainWindowRestart, ViewFlagsZoomAndGeometrySurvive)
{
    apptest::forgetWindowDefaults();
    FakeCoreLink core;
    core.zoom = 100;
    Recorder rec({kObjectZoomNotification});
    QRect geometry;
    {
        tukAppDelegate app(core);
        MainUIController ui;
        app.setMainUI(&ui);
        ui.showMainUI();
        // A start announces the stored zoom exactly once, so the canvas begins at 100 without the
        // user choosing it.
        EXPECT_EQ(rec.posted, QStringList{"ObjectZoomNotification zoom=100"});
        ui.menuItemWithTag(222)->trigger(); // navigation pane off
        ui.menuItemWithTag(224)->trigger(); // database pane on
        ui.menuItemWithTag(225)->trigger(); // rulers off
        ui.menuItemWithTag(333)->trigger(); // 150 %
        ui.window()->setGeometry(70, 60, 900, 640);
        settle();
        // Read back after the events have run, since the window system may have adjusted the
        // requested frame; the restart is compared with what really applied.
        geometry = ui.window()->geometry();
        ui.terminateMainUI();
        app.setMainUI(nullptr);
    }
    EXPECT_EQ(core.zoom, 150);
    // The recorder outlives both windows, so the first run's lines are dropped before the second
    // start is tested.
    rec.posted.clear();
    {
        tukAppDelegate app(core);
        MainUIController ui;
        app.setMainUI(&ui);
        ui.showMainUI();
        settle();
        EXPECT_EQ(rec.posted, QStringList{"ObjectZoomNotification zoom=150"});
        EXPECT_EQ(app.mZoom(), "150");
        EXPECT_TRUE(ui.menuItemWithTag(333)->isChecked());
        EXPECT_FALSE(app.mShowNavigationPane());
        EXPECT_TRUE(app.mShowDatabasePane());
        EXPECT_FALSE(app.mShowRuler());
        // The side pane was not touched in the first run and keeps its default, next to three
        // flags that were changed.
        EXPECT_TRUE(app.mShowSidePane());
        EXPECT_TRUE(ui.aView()->isHidden());
        EXPECT_FALSE(ui.dView()->isHidden());
        EXPECT_EQ(ui.window()->geometry().size(), geometry.size());
        EXPECT_EQ(ui.window()->geometry().topLeft(), geometry.topLeft());
        // A zoom text outside the seven leaves the stored setting alone.
        app.setMZoom("33");
        ui.terminateMainUI();
        app.setMainUI(nullptr);
    }
    // "33" is not one of the seven steps, so ending the window left the 150 from the first run in
    // place.
    EXPECT_EQ(core.zoom, 150);
    core.zoom = 42;
    {
        tukAppDelegate app(core);
        MainUIController ui;
        app.setMainUI(&ui);
        ui.showMainUI();
        EXPECT_EQ(app.mZoom(), "Auto") << "a stored zoom outside the seven starts in Auto";
        ui.terminateMainUI();
        app.setMainUI(nullptr);
    }
    // Leaves no flags or frame behind for tests that run later in this process.
    apptest::forgetWindowDefaults();
}

// The window's settings at quit (seven view flags and the window's frame) reach their file in one write, and a
// write that fails is told at quit, naming the file's folder and the reason, like the other settings.
TEST(MainWindowQuit, TheWindowSettingsAreWrittenOnceAtQuitAndAFailedWriteIsTold)
{
    // The file the window settings of this process go to, named when they were first used.
    apptest::forgetWindowDefaults();
    const QString file = UserDefaultsCopy::target();
    ASSERT_FALSE(file.isEmpty());
    // A failure set for the second call shows how often a call is made: with a single rename it
    // never strikes, so the point is still armed and the value is in the file. Set for the first
    // call it strikes at once, the point is spent and the value is lost. That is why written is
    // the expected answer to both questions.
    const struct {
        FaultInjection::Point point;
        long failAt;
        bool written;
        const char* why;
    } cases[] = {
        {FaultInjection::Rename, 2, true, "a second rename of the file would fail: there is none"},
        {FaultInjection::Fsync, 2, true, "a second fsync of the file would fail: there is none"},
        {FaultInjection::Rename, 1, false, "the one write finds the disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        apptest::forgetWindowDefaults();
        QList<TukAlertRequest> requests;
        // Collects the alerts and answers each with 1, so quitting can go on without a user.
        TukUIAlert::setResponder([&requests](const TukAlertRequest& r) {
            requests << r;
            return 1;
        });
        FakeCoreLink core;
        {
            tukAppDelegate app(core);
            MainUIController ui;
            app.setMainUI(&ui);
            ui.showMainUI();
            ui.menuItemWithTag(225)->trigger(); // rulers off
            settle();
            // Limits the failure to the settings file. Other files written at quit would otherwise
            // be counted and could use it up.
            FaultInjection::onlyIn(QFile::encodeName(file).toStdString());
            FaultInjection::failAt(c.point, c.failAt, ENOSPC);
            // Quitting is what writes the settings; the failure is armed just before it so that
            // earlier writes do not count.
            app.terminate();
            EXPECT_EQ(FaultInjection::armed(c.point), c.written) << "the file's writes at quit";
            // In the first two cases the failure is still waiting; it is withdrawn before other
            // code writes a file.
            FaultInjection::reset();
            app.setMainUI(nullptr);
        }
        // The responder refers to the local list of requests, so it must be gone before this round
        // of the loop ends.
        TukUIAlert::setResponder({});
        QSettings written(file, QSettings::IniFormat);
        // Rulers were switched off above, which is stored as "NO". When the write failed the file
        // must not hold it, so the comparison has to equal written in both directions.
        EXPECT_EQ(written.value("ShowRuler").toString() == "NO", c.written) << "the value set at quit";
        QStringList told;
        for (const TukAlertRequest& r : requests)
            told << r.textKey;
        if (c.written) {
            EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
            continue;
        }
        // Stops the test here if the list differs, as the lines below use the first request.
        ASSERT_EQ(told, QStringList{"MESS_ERR_SETTINGSSAVE"});
        // The alert's text has the message in its first line, the folder in the second and the
        // reason in the third. value() gives an empty string for a missing line, so a shorter text
        // fails the comparison instead of reading past the end.
        const QStringList lines = requests.first().text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(1), QDir::toNativeSeparators(QFileInfo(file).path())) << "the folder, on a line of its own";
        // The reason's text may have several lines; its first one is what the alert must show
        // here.
        EXPECT_EQ(lines.value(2), TukLocalizedString("MESS_WHY_DISKFULL").section(QLatin1Char('\n'), 0, 0));
        keepAlertPicture(requests.first(), QStringLiteral("alert-quit-window-settings-full"), {});
    }
    apptest::forgetWindowDefaults();
}

TEST(ToolbarItemView, ClicksHoverAndDisabledState)
{
    QObject watcher;
    QStringList created;
    TukNotificationCenter::defaultCenter().addObserver(&watcher, kObjectCreateNotification,
        [&](const TukNotification& n) { created << n.userInfo.value("objectType").toString(); });
    // The button below is given just the name of its command and no receiver, so a delegate with a
    // main UI is set up to carry it out.
    FakeCoreLink core;
    tukAppDelegate app(core);
    MainUIController ui;
    app.setMainUI(&ui);

    ToolbarItemView view(QRect(0, 0, 32, 32));
    view.setAction("requestText");
    // A magenta square with a single coloured pixel shows both conversions: the background turns
    // transparent, and (40, 90, 200) becomes grey 200, the largest of the three and not their
    // average.
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(qRgb(255, 0, 255));
    icon.setPixel(1, 1, qRgb(40, 90, 200));
    view.setInImage(icon);
    EXPECT_EQ(qAlpha(view.inImage().pixel(0, 0)), 0) << "magenta is transparent";
    EXPECT_EQ(view.grayImage().pixel(1, 1), qRgb(200, 200, 200)) << "grey is the largest component";

    // Sends the event directly to the view, so it has been handled when the call returns. On a
    // release the left button is the one that changed but is no longer held, hence NoButton for
    // the held state, as Qt reports it.
    const auto mouse = [&](QEvent::Type type, QPointF at) {
        QMouseEvent e(type, at, view.mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    };
    const QPointF inside(10, 10), outside(80, 80);
    mouse(QEvent::MouseButtonPress, inside);
    // Status 2 is the pressed state and 0 the resting one; the command goes out on the release,
    // not on the press.
    EXPECT_EQ(view.status(), 2);
    mouse(QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(created, QStringList{"1"});
    EXPECT_EQ(view.status(), 0);

    // A double click: the second click sends nothing.
    created.clear();
    // Qt delivers the second press of a double click as MouseButtonDblClick, so the sequence has
    // two releases but one plain press, and a single command must result.
    mouse(QEvent::MouseButtonPress, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    mouse(QEvent::MouseButtonDblClick, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(created, QStringList{"1"});

    // Pressed, moved out and released outside: still sent.
    created.clear();
    mouse(QEvent::MouseButtonPress, inside);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.status(), 2) << "leaving is not tracked while the button is held";
    // While a button is held Qt keeps sending mouse events to the widget that was pressed, so a
    // release outside does arrive there. The position is not a reason to drop the command.
    mouse(QEvent::MouseButtonRelease, outside);
    EXPECT_EQ(created, QStringList{"1"});

    // Disabled: no press, no action.
    created.clear();
    // Both halves of the click are tried: the press must not change the status, and the release
    // must not send the command on its own.
    view.setEnable(false);
    mouse(QEvent::MouseButtonPress, inside);
    EXPECT_EQ(view.status(), 0);
    mouse(QEvent::MouseButtonRelease, inside);
    EXPECT_TRUE(created.isEmpty());
    // The controller is declared after the delegate and so is destroyed first; the pointer to it
    // is cleared before that.
    app.setMainUI(nullptr);
}

} // namespace
