// The application delegate: start-up, launch of the main window, the open-document request and quit;
// the hub through which interface classes reach the core singletons and the view state (the services it
// installs for the rooms below the shell).
#pragma once

#include "app/base/TukAppServices.h"
#include "app/shell/CoreLink.h"
#include "app/shell/UILabelManager.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class AppSettingManager;
class DatabaseManager;
class LabelManager;
class MainUIController;
class TUKLabelViewController;

class tukAppDelegate : public QObject, public TukAppServices {
    Q_OBJECT

public:
    // Installs itself as the services and runs the start-up; mLoadSuccess() tells whether it completed.
    explicit tukAppDelegate(CoreLink& core, QObject* parent = nullptr);
    ~tukAppDelegate() override;

    // The delegate of the running program; null before start-up and after it is gone.
    static tukAppDelegate* instance();

    CoreLink& core() const { return mCore; }

    void applicationDidFinishLaunching();
    // A document handed over by the desktop or a second start; acts only while launching.
    bool openFile(const QString& path);
    bool applicationShouldTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed();
    void applicationWillTerminate();

    void launchMainUI();
    void terminate();

    // A second start wants this copy in front, possibly with a document, which is opened the way the Open
    // command opens one. Before the main window is up, and while a modal dialog is open or a print runs, the
    // request waits and is handled, in the order of arrival, once that has ended.
    void activateFromOtherInstance(const QString& path);

signals:
    // A request of a later start has been handled (the document opened or refused).
    void otherInstanceHandled(const QString& path);

public:

    bool mLoadSuccess() const { return mLoadSuccess_; }
    bool mAppLaunched() const { return mAppLaunched_; }

    DatabaseManager* mDBManage() const override { return mDBManage_; }
    void setMDBManage(DatabaseManager* v) { mDBManage_ = v; }
    LabelManager* mLabelManage() const override { return mLabelManage_; }
    void setMLabelManage(LabelManager* v) { mLabelManage_ = v; }
    // The settings manager alive now: none before the start-up made it or after the quit steps ended it.
    AppSettingManager* mSettingManage() const override;
    void setMSettingManage(AppSettingManager* v) { mSettingManage_ = v; }
    UILabelManager* mUILabelManage() const override { return mUILabelManage_; }
    void setMUILabelManage(UILabelManager* v) { mUILabelManage_ = v; }
    MainUIController* mainUI() const { return mainUI_; }
    void setMainUI(MainUIController* v) { mainUI_ = v; }
    TUKLabelViewController* mLabelViewController() const override { return mLabelViewController_; }
    void setMLabelViewController(TUKLabelViewController* v) { mLabelViewController_ = v; }
    QString mZoom() const override { return mZoom_; }
    void setMZoom(const QString& v) override { mZoom_ = v; }
    std::int32_t mUnit() const override { return mUnit_; }
    void setMUnit(std::int32_t v) { mUnit_ = v; }
    std::int64_t mSelectRecordIndex() const override { return mSelectRecordIndex_; }
    void setMSelectRecordIndex(std::int64_t v) override { mSelectRecordIndex_ = v; }
    double mDeviceScale() const override { return mDeviceScale_; }
    void setMDeviceScale(double v) { mDeviceScale_ = v; }
    bool mDoSaveCheck() const { return mDoSaveCheck_; }
    void setMDoSaveCheck(bool v) { mDoSaveCheck_ = v; }
    bool mShowOutline() const override { return mShowOutline_; }
    void setMShowOutline(bool v) { mShowOutline_ = v; }
    bool mShowRuler() const override { return mShowRuler_; }
    void setMShowRuler(bool v) { mShowRuler_ = v; }
    bool mShowDatabasePane() const { return mShowDatabasePane_; }
    void setMShowDatabasePane(bool v) { mShowDatabasePane_ = v; }
    bool mShowSidePane() const { return mShowSidePane_; }
    void setMShowSidePane(bool v) { mShowSidePane_ = v; }
    bool mShowNavigationPane() const { return mShowNavigationPane_; }
    void setMShowNavigationPane(bool v) { mShowNavigationPane_ = v; }
    bool mShowFormatToolBar() const { return mShowFormatToolBar_; }
    void setMShowFormatToolBar(bool v) { mShowFormatToolBar_ = v; }
    bool mShowLabelToolBar() const { return mShowLabelToolBar_; }
    void setMShowLabelToolBar(bool v) { mShowLabelToolBar_ = v; }

    // The main window's parts the rooms below reach through the services.
    QUndoStack* undoStack() const override;
    void setMenubarState() override;
    bool performMainAction(const char* action, QObject* sender) override;
    void endEditing() override;
    void setEndCellEditing(std::function<void()> commit) override;

    // Display unit from the stored unit and the interface language: 2 inches, 1 millimetres.
    static std::int32_t unitRule(int storedUnit, int langID);
    // Screen scale for 100 % zoom from the device width (points) and the physical width (millimetres).
    static double deviceScaleFor(double deviceWidth, double physicalWidthMM);

private:
    void startUp();
    // detail: lines added after the message, each on a line of its own.
    void failStartUp(const char* messageKey, const QString& path, const QStringList& detail = {});
    void failStartUpAtFolder(const CoreLink::UnusableFolder& folder);
    void failStartUpWithUnreadLabelTypes(const QString& folder, const QList<CoreLink::UnreadFile>& files);
    void failStartUpWithoutCopy(const QString& folder, int error);
    void unreadLabelTypesAlert(const QString& folder, const QList<CoreLink::UnreadFile>& files);
    void damagedSettingsAlert(const CoreLink::DamagedFile& file);
    void unreadSettingsAlert();
    void settingsNotSavedAlert(const CoreLink::SettingsSaveResult& result);
    void startupCopyAlert(const QString& missing, int error);
    void endTextEditing();
    void handlePendingRequests();
    bool mustHoldRequests() const;
    void actOnRequest(const QString& path);

    CoreLink& mCore;
    DatabaseManager* mDBManage_ = nullptr;
    LabelManager* mLabelManage_ = nullptr;
    AppSettingManager* mSettingManage_ = nullptr;
    UILabelManager* mUILabelManage_ = nullptr;
    MainUIController* mainUI_ = nullptr;
    TUKLabelViewController* mLabelViewController_ = nullptr;
    bool mAppLaunched_ = false;
    bool mLoadSuccess_ = true;
    bool mDoSaveCheck_ = true;
    std::int32_t mUnit_ = 1;
    QString mZoom_ = QStringLiteral("Auto");
    bool mShowLabelToolBar_ = true;
    bool mShowFormatToolBar_ = true;
    bool mShowNavigationPane_ = true;
    bool mShowSidePane_ = true;
    bool mShowDatabasePane_ = true;
    bool mShowRuler_ = true;
    bool mShowOutline_ = true;
    std::int64_t mSelectRecordIndex_ = -1;
    double mDeviceScale_ = 1.0;
    bool mTerminated_ = false;
    bool mLaunching_ = false; // inside launchMainUI: the splash's own loop may deliver requests
    QStringList mPendingRequests; // documents of later starts that wait for the window, a dialog or a print
    QTimer mHeldCheck;
    bool mActing_ = false; // a request is being opened
};
