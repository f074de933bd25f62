// The main window: toolbar (icons only), format toolbar, then the navigation pane beside the canvas area, which
// holds the canvas with the side pane to its right and the database pane below both. Panes keep their size when
// the window grows. The window title is "<label name> - <caption>", or the bare caption without a label.
#include "app/shell/MainUIController.h"

#include "app/editors/PropertyDialogRoad.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/UserDefaultsCopy.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/panes/DatabasePane.h"
#include "app/panes/NavigationPane.h"
#include "app/panes/SidePane.h"
#include "app/panes/SubToolbar.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/CoreLink.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/MainMenuLayout.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QPointer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

// Builds the widget tree of the main window, connects it to the notification center and the app
// delegate, and takes it through showing, closing and teardown. The constructor makes the widgets
// and registers the observers, while the format toolbar and panes stay without a parent until
// showMainUI initialises and places them. The view flags live in the delegate: initControls loads
// them from the user defaults, the show methods apply them to the widgets, and terminateMainUI
// writes them back. The window class passes its close event to windowShouldClose, so a refused
// save check keeps the window open.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(MainUIController* controller)
        : mController(controller)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // This may run the save dialogs, so the answer is taken before the event is accepted; an
        // ignored close event leaves the window open in Qt.
        if (!mController->windowShouldClose()) {
            event->ignore();
            return;
        }
        event->accept();
        // The main window is the last window: closing it ends the program once the delegate agrees.
        tukAppDelegate* app = tukAppDelegate::instance();
        // Without a delegate there is nobody to object, so the program ends as well.
        if (app == nullptr || app->applicationShouldTerminateAfterLastWindowClosed())
            QCoreApplication::quit();
    }

private:
    // Not owned. The controller deletes the window in its destructor, so this pointer stays valid
    // for the window's whole life.
    MainUIController* mController;
};

namespace {

// Ties a key of the user defaults to the delegate's getter and setter through member pointers, so
// loading and saving can both loop over one table.
struct ViewFlag {
    const char* key;
    // Passed along with the key when the flag is loaded, as the value for a key that has nothing
    // stored.
    bool defaultValue;
    bool (tukAppDelegate::*get)() const;
    void (tukAppDelegate::*set)(bool);
};

// A row added here is loaded by initControls and saved by terminateMainUI without further code.
// Renaming a key drops the setting that users have stored under the old name.
const ViewFlag kViewFlags[] = {
    {"ShowLabelToolBar", true, &tukAppDelegate::mShowLabelToolBar, &tukAppDelegate::setMShowLabelToolBar},
    {"ShowFormatToolBar", true, &tukAppDelegate::mShowFormatToolBar, &tukAppDelegate::setMShowFormatToolBar},
    {"ShowNavigationPane", true, &tukAppDelegate::mShowNavigationPane, &tukAppDelegate::setMShowNavigationPane},
    {"ShowSidePane", true, &tukAppDelegate::mShowSidePane, &tukAppDelegate::setMShowSidePane},
    {"ShowDatabasePane", false, &tukAppDelegate::mShowDatabasePane, &tukAppDelegate::setMShowDatabasePane},
    {"ShowRuler", true, &tukAppDelegate::mShowRuler, &tukAppDelegate::setMShowRuler},
    {"ShowOutline", true, &tukAppDelegate::mShowOutline, &tukAppDelegate::setMShowOutline},
};

// The window's frame is kept in the user defaults under this name.
constexpr const char* kFrameAutosaveName = "TUKMainWindow";

// Divider limits: the navigation pane 150 to 295 wide, the side pane 200 to 400, the database pane 150 to 400.
constexpr int kNavigationMin = 150, kNavigationMax = 295, kNavigationStart = 200;
constexpr int kSideMin = 200, kSideMax = 400, kSideStart = 220;
constexpr int kDatabaseMin = 150, kDatabaseMax = 400, kDatabaseStart = 200;

// Makes an empty split view; its limits come from the minimum and maximum sizes that buildUi sets
// on the hosts inside it.
QSplitter* makeSplitView(Qt::Orientation orientation, QWidget* parent)
{
    auto* split = new QSplitter(orientation, parent);
    // Otherwise a drag past a pane's minimum would fold it to nothing while the delegate's flag
    // still says it is shown.
    split->setChildrenCollapsible(false);
    // Dividers are not drawn; a thin strip stays to drag.
    split->setHandleWidth(3);
    split->setOpaqueResize(true);
    return split;
}

// Makes an empty container with a borderless column layout. Limits and visibility are set on the
// host, so they hold before its pane arrives and apply to whatever is placed in it.
QWidget* hostView(QWidget* parent)
{
    auto* host = new QWidget(parent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return host;
}

void addToHost(QWidget* host, QWidget* view)
{
    view->setParent(host);
    host->layout()->addWidget(view);
    // Qt hides a widget when its parent changes, so it must be shown again explicitly.
    view->show();
}

} // namespace

// The window gets no parent and is deleted by the destructor; the undo stack is a child of this
// object and goes with it.
MainUIController::MainUIController(QObject* parent)
    : QObject(parent)
    , mWindow(new MainWindow(this))
    , mUndoStack(new QUndoStack(this))
{
    // The canvas made here reads the current label through the document manager.
    UILabelManager::sharedManager();
    // Must precede awakeFromNib, which works on the menu bar made here.
    buildUi();
    awakeFromNib();
}

// Works with or without an earlier terminateMainUI. After it the pane pointers are null and the
// loop skips them; without it, panes already placed go with the window and unplaced ones are
// deleted in the loop.
MainUIController::~MainUIController()
{
    stopToolbarPolling();
    TukNotificationCenter::defaultCenter().removeObserver(this);
    // The document commands outlive the window: nothing of it may stay reachable from them.
    DocumentCommands::shared().updateNavigationView = nullptr;
    DocumentCommands::shared().selectedObjectUUID = nullptr;
    // The delegate's pointer is cleared only when it is this window's own controller, because
    // buildUi leaves one that was registered earlier in place.
    if (tukAppDelegate* app = tukAppDelegate::instance())
        if (app->mLabelViewController() == mOwnLabelViewController)
            app->setMLabelViewController(nullptr);
    // Panes not yet placed in the window have no parent to end them.
    for (QWidget* w : std::initializer_list<QWidget*>{mSubToolbar, mNavigationPane, mDatabasePane, mSidePane})
        if (w != nullptr && w->parent() == nullptr)
            delete w;
    delete mWindow;
}

QMainWindow* MainUIController::window() const
{
    return mWindow;
}

// The hosts nest like this: mSplitView1 has mAView (navigation) beside mBView; mBView holds
// mSplitView2 with mCView above mDView (database); mCView holds mSplitView3 with mEView (canvas)
// beside mFView (side pane).
void MainUIController::buildUi()
{
    mWindow->setObjectName(QStringLiteral("TUKMainWindow"));
    // The divider positions set further down are worked out from this width of 1100.
    mWindow->resize(1100, 720);
    mWindow->setMinimumSize(760, 480);
    mWindow->setWindowIcon(QIcon(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/Varnetta.svg"))));

    mToolbar = new QToolBar(mWindow);
    mToolbar->setObjectName(QStringLiteral("MainToolbar"));

    auto* content = new QWidget(mWindow);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    mToolbarBaseView = hostView(content);
    mSubToolbar = new SubToolbar;
    column->addWidget(mToolbarBaseView);

    mSplitView1 = makeSplitView(Qt::Horizontal, content);
    column->addWidget(mSplitView1, 1);
    mAView = hostView(mSplitView1);
    // The limits sit on the host, not on the pane, so they already bind the divider while the host
    // is empty.
    mAView->setMinimumWidth(kNavigationMin);
    mAView->setMaximumWidth(kNavigationMax);
    mBView = hostView(mSplitView1);
    // The order of these calls fixes the indices, 0 for the navigation side and 1 for the rest,
    // which the stretch factors and sizes below rely on.
    mSplitView1->addWidget(mAView);
    mSplitView1->addWidget(mBView);

    mSplitView2 = makeSplitView(Qt::Vertical, mBView);
    mBView->layout()->addWidget(mSplitView2);
    mCView = hostView(mSplitView2);
    mDView = hostView(mSplitView2);
    mDView->setMinimumHeight(kDatabaseMin);
    mDView->setMaximumHeight(kDatabaseMax);
    mSplitView2->addWidget(mCView);
    mSplitView2->addWidget(mDView);

    mSplitView3 = makeSplitView(Qt::Horizontal, mCView);
    mCView->layout()->addWidget(mSplitView3);
    mEView = hostView(mSplitView3);
    mFView = hostView(mSplitView3);
    mFView->setMinimumWidth(kSideMin);
    mFView->setMaximumWidth(kSideMax);
    mSplitView3->addWidget(mEView);
    mSplitView3->addWidget(mFView);

    mLabelEditView = new QScrollArea(mEView);
    mLabelEditView->setObjectName(QStringLiteral("labelEditView"));
    mLabelEditView->setBackgroundRole(QPalette::Dark);
    mLabelEditView->setAlignment(Qt::AlignCenter);
    mLabelEditView->setFrameShape(QFrame::NoFrame);
    // The rulers lie above and left of the scroll area; the canvas sheet is its document.
    mLabelMainView = TUKLabelMainView::installInHost(mEView, mLabelEditView);

    // The canvas side and the area beside the navigation pane take every change of the window's size.
    for (QSplitter* split : {mSplitView1, mSplitView3})
        split->setStretchFactor(split == mSplitView1 ? 1 : 0, 1);
    // The loop above gave stretch 1 to index 1 of mSplitView1 and index 0 of mSplitView3. The
    // zeros here keep the navigation and side panes at their width when the window grows.
    mSplitView1->setStretchFactor(0, 0);
    mSplitView3->setStretchFactor(1, 0);
    mSplitView2->setStretchFactor(0, 1);
    mSplitView2->setStretchFactor(1, 0);
    // Gives 200 to the navigation pane and 900 to the rest; the next call splits those 900 into
    // 680 for the canvas and 220 for the side pane.
    mSplitView1->setSizes({kNavigationStart, 1100 - kNavigationStart});
    mSplitView3->setSizes({1100 - kNavigationStart - kSideStart, kSideStart});
    // Gives 400 to 200. The 600 need not match the real height, since QSplitter shares out extra
    // or missing space by the relative weight of the sizes.
    mSplitView2->setSizes({600 - kDatabaseStart, kDatabaseStart});

    // Made without a parent, like mSubToolbar; addViews hands them to their hosts. Until then this
    // object has to delete them itself.
    mNavigationPane = new NavigationPane;
    mDatabasePane = new DatabasePane;
    mSidePane = new SidePane;

    mWindow->setCentralWidget(content);

    mMenuBar = MainMenuLayout::buildMenuBar(mWindow);
    mWindow->setMenuBar(mMenuBar);

    // Registered with the delegate just when it has no controller yet. The controller that
    // showMainUI later reads back may therefore be a different one from mOwnLabelViewController.
    mOwnLabelViewController = new TUKLabelViewController(this);
    mOwnLabelViewController->setLabelMainView(mLabelMainView);
    if (tukAppDelegate* app = tukAppDelegate::instance())
        if (app->mLabelViewController() == nullptr)
            app->setMLabelViewController(mOwnLabelViewController);
}

void MainUIController::awakeFromNib()
{
    buildToolbar();
    observe();
    bindDialogCommands();
    // Once ten steps are held, a new one pushes out the oldest. QUndoStack accepts a limit only
    // while it is empty, so this has to stay ahead of the first command.
    mUndoStack->setUndoLimit(10);
    setControlString();
}

void MainUIController::setControlString()
{
    // The bare caption is a start value; changeWindowTitle adds the label name when initControls
    // posts the title notification.
    mWindow->setWindowTitle(TukLocalizedString("STR_CAP_MAIN"));
    setMenubar(mMenuBar);
    setMenubarState();
    setMenubarState_Object();
}

// Every observer is registered under this object, so a single removeObserver(this) drops them
// together. Most handlers capture this, which is why that call must come before the controller or
// its panes go.
void MainUIController::observe()
{
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.addObserver(this, kHuxWindowTitleNotification, [this](const TukNotification&) { changeWindowTitle(); });
    // A print of the current label counts the window's canvas up after it.
    center.addObserver(this, kLabelPrintNotification, [this](const TukNotification& note) {
        TukPrintEntry::labelPrintNotification(note.userInfo, mOwnLabelViewController->rootGroupView());
    });
    // The notification's object carries the list of object ids; one that holds no list yields an
    // empty id list, and the dialog road is still called.
    center.addObserver(this, kHuxShowPropertyNotification, [this](const TukNotification& note) {
        QList<QByteArray> ids;
        for (const QVariant& id : note.object.toList())
            ids.append(id.toByteArray());
        PropertyDialogRoad::showPropertyDialog(ids);
        setMenubarState_Object();
    });
    center.addObserver(this, kHuxShowChangeDlgNotification, [](const TukNotification& note) {
        QList<QByteArray> ids;
        for (const QVariant& id : note.object.toList())
            ids.append(id.toByteArray());
        PropertyDialogRoad::showCreateChangeDialog(ids);
    });
    // Creating, selecting and deleting objects change the same rules, so the three share one
    // handler for the format toolbar and the object menus.
    for (const char* name :
        {kObjectViewDidCreateNotification, kObjectViewDidSelectedNotification, kObjectViewDidDeleteNotification})
        center.addObserver(this, name, [this](const TukNotification&) { selectLabelObject(); });
    center.addObserver(this, kObjectTextSelectionNotification,
        [this](const TukNotification&) { setMenubarState_Object(); });
    // Opens the pane and does not toggle it: the flag is raised first because showDView just
    // applies what the flag says.
    center.addObserver(this, kHuxShowDatabasePaneNotification, [this](const TukNotification&) {
        if (tukAppDelegate* app = tukAppDelegate::instance())
            if (!app->mShowDatabasePane())
                app->setMShowDatabasePane(true);
        showDView();
    });
}

// terminateMainUI removes the observers before it deletes mSubToolbar, so the pointer is still set
// when a notification arrives here.
void MainUIController::selectLabelObject()
{
    mSubToolbar->enableDisableItems();
    setMenubarState_Object();
}

// The order matters: the label controller is fetched before initControls hands it to the format
// toolbar and side pane, the label is loaded, the zoom is set, and the views are placed and the
// frame restored before the window appears.
void MainUIController::showMainUI()
{
    // A second call does nothing at all; it does not even raise the window.
    if (mShown)
        return;
    mShown = true;
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app != nullptr)
        labelViewController = app->mLabelViewController();
    // Guarded: the commands outlive a main window that is destroyed without its quit steps.
    DocumentCommands::shared().endTextEditing = [ui = QPointer<MainUIController>(this)] {
        if (ui != nullptr)
            ui->endTextEditing();
    };
    initControls();
    if (labelViewController != nullptr)
        labelViewController->loadLabel();

    // A stored number outside the list becomes "Auto": 150 gives "150", while 0 or 120 gives
    // "Auto". The same six numbers are in the table of terminateMainUI.
    int zoom = app != nullptr ? app->core().getZoom() : 0;
    const QString zoomText = (zoom == 25 || zoom == 50 || zoom == 75 || zoom == 100 || zoom == 150 || zoom == 200)
        ? QString::number(zoom)
        : QStringLiteral("Auto");
    if (app != nullptr)
        app->setMZoom(zoomText);
    postActionNotificationWithString(zoomText, QString::fromLatin1(TukNoteKey::zoom),
        QString::fromLatin1(kObjectZoomNotification));

    TukDocumentState::clearUndo();
    validateVisibleItems();
    addViews();

    // Nothing is stored before the first orderly quit; the size from buildUi then stands.
    // Restoring ahead of show keeps the window from jumping into place.
    const QByteArray frame = TukComFunc::getUserDefaultValue(QString::fromLatin1(kFrameAutosaveName)).toByteArray();
    if (!frame.isEmpty())
        mWindow->restoreGeometry(frame);
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
    // Posted last, so observers find the views placed and the window on screen.
    TukNotificationCenter::defaultCenter().postNotification(kHuxDidShowNotification,
        QVariant::fromValue<QObject*>(this));
}

void MainUIController::initControls()
{
    TukNotificationCenter::defaultCenter().postNotification(kHuxWindowTitleNotification);
    // The flags must be loaded before addViews, which applies them to the toolbars and hosts.
    if (tukAppDelegate* app = tukAppDelegate::instance())
        for (const ViewFlag& f : kViewFlags)
            (app->*f.set)(TukComFunc::getUserDefaultBOOL(QString::fromLatin1(f.key), f.defaultValue));
    // The controller, possibly null, is handed over before initControls so that it is in place
    // when the controls are set up.
    mSubToolbar->setLabelController(labelViewController);
    mSubToolbar->initControls();
    mNavigationPane->initControls();
    mDatabasePane->initControls();
    mSidePane->setLabelController(labelViewController);
    mSidePane->initControls();
    TukNotificationCenter::defaultCenter().postNotification(kShowRulerNotification);
}

void MainUIController::addViews()
{
    addToHost(mToolbarBaseView, mSubToolbar);
    addToHost(mAView, mNavigationPane);
    addToHost(mDView, mDatabasePane);
    addToHost(mFView, mSidePane);
    // After the placing, because addToHost shows each pane whatever its flag says; a host hidden
    // here hides the pane inside it.
    showHideToolBar();
    showHidePane();
    mSubToolbar->update();
    runToolbarPolling();
}

// Runs once. The text editing hook, the polling and the observers go first, so none of them can
// reach a pane while it is being taken down.
void MainUIController::terminateMainUI()
{
    if (mTerminated)
        return;
    mTerminated = true;
    DocumentCommands::shared().endTextEditing = nullptr;
    stopToolbarPolling();
    TukNotificationCenter::defaultCenter().removeObserver(this);
    {
        // Every value below, then one write of the user's file.
        const UserDefaultsCopy::Batch oneWrite;
        if (tukAppDelegate* app = tukAppDelegate::instance()) {
            // The reverse of the zoom choice in showMainUI: "Auto" is kept as 0 and "75" as 75. A
            // text that is not in the table leaves the core's stored zoom unchanged.
            static const struct {
                const char* text;
                int value;
            } kZooms[] = {{"Auto", 0}, {"200", 200}, {"150", 150}, {"100", 100}, {"75", 75}, {"50", 50}, {"25", 25}};
            for (const auto& z : kZooms)
                if (app->mZoom() == QLatin1String(z.text))
                    app->core().setZoom(z.value);
            for (const ViewFlag& f : kViewFlags)
                TukComFunc::setUserDefaultBOOL((app->*f.get)(), QString::fromLatin1(f.key));
        }
        // Still inside the scope of oneWrite, so the frame joins the flags in the same write.
        TukComFunc::setUserDefaultValue(mWindow->saveGeometry(), QString::fromLatin1(kFrameAutosaveName));
    }
    if (mShown) {
        // The panes are taken out of the window before they are terminated and deleted. An unshown
        // window skips this, since the panes' initControls runs from showMainUI.
        for (QWidget* w : std::initializer_list<QWidget*>{mSubToolbar, mNavigationPane, mDatabasePane, mSidePane})
            w->setParent(nullptr);
        mSubToolbar->terminate();
        mNavigationPane->terminate();
        mDatabasePane->terminate();
        mSidePane->terminate();
    }
    delete mSubToolbar;
    delete mNavigationPane;
    delete mDatabasePane;
    delete mSidePane;
    // Cleared so that the destructor does not delete the panes a second time.
    mSubToolbar = nullptr;
    mNavigationPane = nullptr;
    mDatabasePane = nullptr;
    mSidePane = nullptr;
}

bool MainUIController::openLabelFromPath(const QString& path)
{
    return DocumentCommands::shared().openLabelFromPath(path);
}

void MainUIController::changeWindowTitle()
{
    const QString caption = TukLocalizedString("STR_CAP_MAIN");
    tukAppDelegate* app = tukAppDelegate::instance();
    const std::optional<QString> name = app != nullptr ? app->core().currentLabelName() : std::nullopt;
    // The two-argument form of arg fills both places in one pass, so a label name that itself
    // contains "%2" is not replaced.
    mWindow->setWindowTitle(name ? QStringLiteral("%1 - %2").arg(*name, caption) : caption);
}

bool MainUIController::windowShouldClose()
{
    // The open text editor is closed first, so that the save check sees the label after the edit
    // has ended.
    endTextEditing();
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return true;
    if (!app->core().checkAndSaveLabelAndDB())
        return false;
    // Reached just when the check has passed; a cancelled close leaves the flag as it was.
    app->setMDoSaveCheck(false);
    return true;
}

// labelViewController is null until showMainUI, and then there is no editor to close.
void MainUIController::endTextEditing()
{
    if (labelViewController != nullptr)
        labelViewController->deActivateTextObject();
}

// The flag equals isHidden() exactly when wish and state differ: wanted but hidden, or unwanted
// but present. The host is touched in those two cases alone.
void MainUIController::showHideToolBar()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return;
    mToolbar->setVisible(app->mShowLabelToolBar());
    // The split views take or give back the format toolbar's height through the column's layout.
    if (app->mShowFormatToolBar() == mToolbarBaseView->isHidden())
        mToolbarBaseView->setVisible(app->mShowFormatToolBar());
}

namespace {

// Shows or hides a pane's host; nothing changes when it already is as wanted.
void showPane(QWidget* host, bool show)
{
    // isHidden() is asked instead of isVisible() because addViews runs before the window is shown,
    // when isVisible() is false for every child, even one that is meant to be seen.
    if (show == host->isHidden())
        host->setVisible(show);
}

} // namespace

// Applies the delegate's flag without changing it; callers set the flag first. The menu's check
// marks are refreshed even when nothing moved.
void MainUIController::showAView()
{
    if (tukAppDelegate* app = tukAppDelegate::instance())
        showPane(mAView, app->mShowNavigationPane());
    setMenubarState();
}

void MainUIController::showDView()
{
    if (tukAppDelegate* app = tukAppDelegate::instance())
        showPane(mDView, app->mShowDatabasePane());
    setMenubarState();
}

void MainUIController::showFView()
{
    if (tukAppDelegate* app = tukAppDelegate::instance())
        showPane(mFView, app->mShowSidePane());
    setMenubarState();
}

void MainUIController::showHidePane()
{
    showAView();
    showFView();
    showDView();
    setMenubarState();
    setMenubarState_Object();
}

// The value travels in the user info under the key; the notification's object stays empty.
void MainUIController::postActionNotificationWithString(const QString& value, const QString& key, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), QVariantMap{{key, value}});
}

void MainUIController::postActionNotificationWithInteger(int value, const QString& key, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), QVariantMap{{key, value}});
}

// For notifications that need more than one value, such as a new shape with its object type and
// its kind.
void MainUIController::postActionNotificationWithUserInfo(const QVariantMap& userInfo, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), userInfo);
}
