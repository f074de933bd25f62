// The controller of the program's single main window: the window with its toolbar, format toolbar, split views
// and panes; the view flags and zoom kept between runs; the menu bar's titles, check marks and enabling rules;
// the commands of the menus and the toolbar.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <variant>

class DatabasePane;
class NavigationPane;
class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QUndoStack;
class SidePane;
class SubToolbar;
class TUKLabelMainView;
class TUKLabelViewController;
class ToolbarItemView;
class MainWindow;

class MainUIController : public QObject {
    Q_OBJECT

public:
    // Builds the window ("the interface file"), registers the observers, sets the title and the menu bar.
    explicit MainUIController(QObject* parent = nullptr);
    ~MainUIController() override;

    QMainWindow* window() const;
    QUndoStack* undoStack() const { return mUndoStack; }

    void showMainUI();
    void terminateMainUI();
    // Opens a label file; true when it was opened.
    bool openLabelFromPath(const QString& path);
    // Loads a database file as the current database; false (after the alert) leaves the current one.
    bool openDatabaseFromPath(const QString& path);
    // New database from a chosen template; the import dialog for a file.
    void createDatabaseFromSelDBTemplate();
    bool showDBConnectDLG(const QString& path);
    void changeWindowTitle();
    // The close button's save check; true lets the window close.
    bool windowShouldClose();

    void postActionNotificationWithString(const QString& value, const QString& key, const QString& name);
    void postActionNotificationWithInteger(int value, const QString& key, const QString& name);
    void postActionNotificationWithUserInfo(const QVariantMap& userInfo, const QString& name);

    // Outlets.
    QToolBar* toolbar() const { return mToolbar; }
    QMenuBar* menuBar() const { return mMenuBar; }
    QSplitter* splitView1() const { return mSplitView1; }
    QSplitter* splitView2() const { return mSplitView2; }
    QSplitter* splitView3() const { return mSplitView3; }
    QWidget* aView() const { return mAView; }
    QWidget* cView() const { return mCView; }
    QWidget* dView() const { return mDView; }
    QWidget* fView() const { return mFView; }
    QWidget* toolbarBaseView() const { return mToolbarBaseView; }
    QScrollArea* labelEditView() const { return mLabelEditView; }
    TUKLabelMainView* labelMainView() const { return mLabelMainView; }
    NavigationPane* navigationPane() const { return mNavigationPane; }
    SidePane* sidePane() const { return mSidePane; }
    DatabasePane* databasePane() const { return mDatabasePane; }
    SubToolbar* subToolbar() const { return mSubToolbar; }
    QMenu* addGraphicPop() const { return mAddGraphicPop; }

    // Main toolbar.
    static const char* const kSeparatorItemIdentifier;
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    // The slot that an item of the list runs (sent with the item); null for the separator and the shapes' item.
    static const char* toolbarItemAction(const QString& identifier);
    // One item for an identifier of the toolbar's list; null for any other.
    QAction* toolbarItemForItemIdentifier(const QString& identifier);
    using ToolbarItemContent = std::variant<QImage, QWidget*>;
    QAction* toolbarItemWithIdentifier(const QString& identifier, const QString& label, const QString& paleteLabel,
        const QString& toolTip, bool enabled, const ToolbarItemContent& itemContent, const char* action, QMenu* menu);
    // The toolbar's item of an identifier, and its view; null when absent.
    QAction* toolbarItem(const QString& identifier) const;
    ToolbarItemView* toolbarItemView(const QString& identifier) const;
    bool validateToolbarItem(QAction* item);
    void validateVisibleItems();
    // Keeps the toolbar's edit items current: checked again after each change that can alter them.
    void runToolbarPolling();
    void stopToolbarPolling();
    bool isToolbarPolling() const { return mPolingTimer != nullptr; }
    void setGraphicToolbarItemIcon(const QImage& image);
    void setGraphicToolbarItemTooltip(const QString& toolTip);
    void setGraphicToolbarItemMenuState(QAction* chosen);

    // Toolbar and pane visibility after the delegate's flags.
    void showHideToolBar();
    void showAView();
    void showDView();
    void showFView();
    void showHidePane();

    // Menu bar.
    void setMenubar(QMenuBar* menuBar);
    void setMenubar(QMenu* menu);
    void setMenuTitle(QAction* item);
    void setMenuItemTitle(QAction* item);
    void setMenuItemAction(QAction* item);
    void setMenubarState();
    void setMenubarState_Object();
    bool validateMenuItem(QAction* item);
    // The item with a tag anywhere in the menu bar (headings by their tag too); null when absent.
    QAction* menuItemWithTag(int tag) const;

    // Queries of the enabling rules.
    bool isSelectObj() const;
    bool isMultiSelectObj() const;
    bool isProperty() const;
    bool isGroupingObj() const;
    bool isEmbetObject() const;
    bool isMostFront() const;
    bool isMostBack() const;
    bool isTextEditing() const;
    // Undo (or Redo) has a step on the history it acts on now: the open editor's, else the window's.
    bool canUndoHere(bool redo) const;
    bool isSelectObjectSupportDataBase() const;
    bool isPasteBoard() const;

public slots:
    // Label menu and toolbar.
    void showVersion();
    void labelNew();
    void requestNewLabel();
    void labelOpen();
    void requestOpenLabel();
    void labelSave();
    void requestSaveLabel();
    void labelSaveAs();
    void templateApply();
    void requestUseTemplate();
    void templateSave();
    void templateDelete();
    void LabelProperty();
    void requestPropertyLabel();
    void LabelPrint();
    void requestPrint();
    void LabelPrintFiles();
    // Edit.
    void requestUndoEdit();
    void requestRedoEdit();
    void requestCutEdit();
    void requestCopyEdit();
    void requestPasteEdit();
    void editDelete();
    // The end of the first-responder chain: the window's undo history.
    void undo();
    void redo();
    // Display.
    void displayToolbar(QAction* sender);
    void displayNavigation(QAction* sender);
    void displaySide(QAction* sender);
    void displayDatabase(QAction* sender);
    void displayRuler(QAction* sender);
    void displayOutline(QAction* sender);
    void zoomAuto();
    void zoom200();
    void zoom150();
    void zoom100();
    void zoom75();
    void zoom50();
    void zoom25();
    void changeMM();
    void changeINCH();
    // Text placement.
    void configurationLeft();
    void configurationCenter();
    void configurationRight();
    void configurationTop();
    void configurationBottom();
    void configurationLeftCenter();
    // Object.
    void AddTextFormat();
    void AddPicture();
    void AddBarcode();
    void AddFrame();
    void AddDateAndTime();
    void AddReturnAddress();
    void AddSquare();
    void AddOblong();
    void AddLine();
    void requestText();
    void requestPicture();
    void requestBarcode();
    void requestDeco();
    void requestDateTime();
    void requestAddress();
    void requestIllustObjSquare(QAction* sender);
    void requestIllustObjEllipse(QAction* sender);
    void requestIllustObjLine(QAction* sender);
    void showObjectProperty();
    void showDafaultSetting();
    void orderToFront();
    void orderToBack();
    void orderMostToFront();
    void orderMostToBack();
    void positionTop();
    void positionVerticalCenter();
    void positionBottom();
    void positionLeft();
    void positionHorizonalCenter();
    void positionRight();
    void alignmentTop();
    void alignmentBottom();
    void alignmentLeft();
    void alignmentRight();
    void rotation0();
    void rotation90();
    void rotation180();
    void rotation270();
    void grouping();
    void deGrouping();
    void insertField(QAction* sender);
    // Database.
    void createDatabase();
    void requestDatabase();
    void selectDatabase();
    void saveDatabase();
    void saveAsDatabase();
    void importDatabase();
    void exportDatabase();
    void recordsManagement();
    void searchDatabase();
    void databaseTemplateRegistration();
    void databaseTemplateDelete();
    void editFieldName();
    // Option and help.
    void optionSetting();
    void optionRestor();
    void optionBackup();
    void optionAddLabelType();
    void helpTopics();
    void helpOrderLabel();
    void helpWEBSite();
    void requestHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleToolbarValidation();
    void awakeFromNib();
    void buildUi();
    void buildToolbar();
    void initControls();
    void addViews();
    void setControlString();
    void observe();
    // A menu item chosen or its shortcut pressed: the rule is asked again before the command runs.
    void performMenuItem(QAction* item);
    void validateMenu(QMenu* menu);
    void enableMenuForShortcuts(QMenu* menu);
    void postCreate(int objectType, int illustType = -1);
    void postInteger(const char* name, const char* key, int value);
    void setZoom(const char* zoom);
    void setUnit(int unit);
    void rotate(int degrees);
    void endTextEditing();
    void endCellEditing();
    // The question before another database replaces an unsaved one; false when the user cancelled or the save
    // did not happen.
    bool askToSaveDatabase();
    void openHelpPage(const QString& page);
    // The document commands' dialogs of the New and Label Property commands.
    void bindDialogCommands();
    void selectLabelObject();
    QList<QByteArray> selection() const;

    MainWindow* mWindow = nullptr;
    QUndoStack* mUndoStack = nullptr;
    QToolBar* mToolbar = nullptr;
    QMenuBar* mMenuBar = nullptr;
    QSplitter* mSplitView1 = nullptr;
    QSplitter* mSplitView2 = nullptr;
    QSplitter* mSplitView3 = nullptr;
    QWidget* mAView = nullptr;
    QWidget* mBView = nullptr;
    QWidget* mCView = nullptr;
    QWidget* mDView = nullptr;
    QWidget* mEView = nullptr;
    QWidget* mFView = nullptr;
    QScrollArea* mLabelEditView = nullptr;
    TUKLabelMainView* mLabelMainView = nullptr; // the canvas sheet inside mLabelEditView
    DatabasePane* mDatabasePane = nullptr;
    SidePane* mSidePane = nullptr;
    NavigationPane* mNavigationPane = nullptr;
    QWidget* mToolbarBaseView = nullptr;
    SubToolbar* mSubToolbar = nullptr;
    ToolbarItemView* mAddGraphicView = nullptr;
    QMenu* mAddGraphicPop = nullptr;
    TUKLabelViewController* mOwnLabelViewController = nullptr; // made with the window
    TUKLabelViewController* labelViewController = nullptr;    // from the delegate once shown; not owned
    QTimer* mPolingTimer = nullptr;
    bool mShown = false;
    bool mTerminated = false;
};
