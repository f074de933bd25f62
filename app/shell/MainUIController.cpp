// The window title is "<label name> - <caption>", or the bare caption without a label.
#include "app/shell/MainUIController.h"

#include "app/shell/CoreLink.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/TukBundle.h"
#include "app/shell/TukComFunc.h"
#include "app/shell/TukNotificationCenter.h"
#include "app/shell/TukNotificationNames.h"
#include "app/shell/tukAppDelegate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QUndoStack>

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(MainUIController* controller)
        : mController(controller)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!mController->windowShouldClose()) {
            event->ignore();
            return;
        }
        event->accept();
        // The main window is the last window: closing it ends the program once the delegate agrees.
        tukAppDelegate* app = tukAppDelegate::instance();
        if (app == nullptr || app->applicationShouldTerminateAfterLastWindowClosed())
            QCoreApplication::quit();
    }

private:
    MainUIController* mController;
};

namespace {

struct ViewFlag {
    const char* key;
    bool defaultValue;
    bool (tukAppDelegate::*get)() const;
    void (tukAppDelegate::*set)(bool);
};

const ViewFlag kViewFlags[] = {
    {"ShowLabelToolBar", true, &tukAppDelegate::mShowLabelToolBar, &tukAppDelegate::setMShowLabelToolBar},
    {"ShowFormatToolBar", true, &tukAppDelegate::mShowFormatToolBar, &tukAppDelegate::setMShowFormatToolBar},
    {"ShowNavigationPane", true, &tukAppDelegate::mShowNavigationPane, &tukAppDelegate::setMShowNavigationPane},
    {"ShowSidePane", true, &tukAppDelegate::mShowSidePane, &tukAppDelegate::setMShowSidePane},
    {"ShowDatabasePane", false, &tukAppDelegate::mShowDatabasePane, &tukAppDelegate::setMShowDatabasePane},
    {"ShowRuler", true, &tukAppDelegate::mShowRuler, &tukAppDelegate::setMShowRuler},
    {"ShowOutline", true, &tukAppDelegate::mShowOutline, &tukAppDelegate::setMShowOutline},
};

} // namespace

MainUIController::MainUIController(QObject* parent)
    : QObject(parent)
    , mWindow(new MainWindow(this))
    , mUndoStack(new QUndoStack(this))
{
    awakeFromNib();
}

MainUIController::~MainUIController()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
    delete mWindow;
}

QMainWindow* MainUIController::window() const
{
    return mWindow;
}

void MainUIController::awakeFromNib()
{
    TukNotificationCenter::defaultCenter().addObserver(this, kHuxWindowTitleNotification,
        [this](const TukNotification&) { changeWindowTitle(); });
    mUndoStack->setUndoLimit(10);
    mWindow->setWindowTitle(TukLocalizedString("STR_CAP_MAIN"));
    mWindow->resize(1024, 700);
}

void MainUIController::showMainUI()
{
    if (mShown)
        return;
    mShown = true;
    TukNotificationCenter::defaultCenter().postNotification(kHuxWindowTitleNotification);
    if (tukAppDelegate* app = tukAppDelegate::instance())
        for (const ViewFlag& f : kViewFlags)
            (app->*f.set)(TukComFunc::getUserDefaultBOOL(QString::fromLatin1(f.key), f.defaultValue));
    TukNotificationCenter::defaultCenter().postNotification(kShowRulerNotification);
    TukComFunc::allRemoveUndo();
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
    TukNotificationCenter::defaultCenter().postNotification(kHuxDidShowNotification,
        QVariant::fromValue<QObject*>(this));
}

void MainUIController::terminateMainUI()
{
    if (mTerminated)
        return;
    mTerminated = true;
    TukNotificationCenter::defaultCenter().removeObserver(this);
    if (tukAppDelegate* app = tukAppDelegate::instance())
        for (const ViewFlag& f : kViewFlags)
            TukComFunc::setUserDefaultBOOL((app->*f.get)(), QString::fromLatin1(f.key));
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
    mWindow->setWindowTitle(name ? QStringLiteral("%1 - %2").arg(*name, caption) : caption);
}

bool MainUIController::windowShouldClose()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return true;
    if (!app->core().checkAndSaveLabelAndDB())
        return false;
    app->setMDoSaveCheck(false);
    return true;
}

void MainUIController::postActionNotificationWithString(const QString& value, const QString& key, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), QVariantMap{{key, value}});
}

void MainUIController::postActionNotificationWithInteger(int value, const QString& key, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), QVariantMap{{key, value}});
}

void MainUIController::postActionNotificationWithUserInfo(const QVariantMap& userInfo, const QString& name)
{
    TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), userInfo);
}
