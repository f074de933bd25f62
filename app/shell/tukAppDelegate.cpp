// Start-up order, launch, open-document request and quit order of the program.
#include "app/shell/tukAppDelegate.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukUIAlert.h"
#include "app/base/UserDefaultsCopy.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/editors/ObjectChangeDialogs.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/CoreLink.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/MainUIController.h"
#include "app/shell/SplashWindow.h"
#include "app/shell/UserFolders.h"
#include "core/base/TukUtilities.h"
#include "core/settings/BuildFolders.h"
#include "core/files/FileReason.h"
#include "core/settings/InstalledFolders.h"
#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <sys/resource.h>

namespace {
tukAppDelegate* gDelegate = nullptr;

// The canvas's object dialogs, installed while a delegate lives; they hold no state, so one set serves all.
ObjectChangeDialogs& objectChangeDialogs()
{
    static ObjectChangeDialogs dialogs;
    return dialogs;
}

// Whether the folder holds label types; one that cannot be listed for another reason than its absence (too many
// open files) is not called empty, so that the message that follows names the real reason.
bool holdsLabelTypes(const QString& folder)
{
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr)
        return errno != ENOENT && errno != ENOTDIR;
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".vqd") {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

// A program started from its build tree whose generated resources were never built (or were removed).
bool buildTreeLacksResources(const QString& installedSettings)
{
    const QString buildShare = QDir::cleanPath(QString::fromUtf8(buildfolders::buildShareDirectory()));
    return QDir::cleanPath(installedSettings) == buildShare + QStringLiteral("/.Varnetta")
        && !holdsLabelTypes(installedSettings + QStringLiteral("/PaperType"));
}

} // namespace

tukAppDelegate::tukAppDelegate(CoreLink& core, QObject* parent)
    : QObject(parent)
    , mCore(core)
{
    gDelegate = this;
    TukAppServices::install(this);
    TUKObjectDialogs::install(&objectChangeDialogs());
    // The document manager the rooms below reach, made now rather than on their first use.
    UILabelManager::sharedManager();
    // Nothing signals the end of every modal loop and print, so held requests look again at this pace.
    mHeldCheck.setInterval(200);
    connect(&mHeldCheck, &QTimer::timeout, this, &tukAppDelegate::handlePendingRequests);
    startUp();
}

tukAppDelegate::~tukAppDelegate()
{
    if (gDelegate == this)
        gDelegate = nullptr;
    if (TukAppServices::instance() == this)
        TukAppServices::install(nullptr);
    if (TUKObjectDialogs::installed() == &objectChangeDialogs())
        TUKObjectDialogs::install(nullptr);
}

tukAppDelegate* tukAppDelegate::instance()
{
    return gDelegate;
}

std::int32_t tukAppDelegate::unitRule(int storedUnit, int langID)
{
    if (storedUnit == 2 || (storedUnit != 1 && langID == 1))
        return 2;
    return 1;
}

double tukAppDelegate::deviceScaleFor(double deviceWidth, double physicalWidthMM)
{
    if (physicalWidthMM > 0 && deviceWidth > 0)
        return deviceWidth / physicalWidthMM * static_cast<double>(25.4f) / 72.0;
    return 1.0;
}

void tukAppDelegate::failStartUp(const char* messageKey, const QString& path, const QStringList& detail)
{
    mLoadSuccess_ = false;
    const TukUIAlert::EndsProgram ending;
    const TukBundle& bundle = TukBundle::mainBundle();
    TukAlertRequest request;
    request.style = TukAlertRequest::Critical;
    request.titleKey = QStringLiteral("MESS_CHECK");
    request.textKey = QString::fromUtf8(messageKey);
    request.title = bundle.localizedString(request.titleKey);
    request.text = bundle.localizedString(request.textKey).arg(QDir::toNativeSeparators(path));
    if (request.textKey == QStringLiteral("MESS_ERR_BUILDRESOURCES")) {
        // The build folder holds share/varnetta/.Varnetta.
        const QString buildFolder = QDir::cleanPath(path + QStringLiteral("/../../.."));
        request.text = request.text.arg(QDir::toNativeSeparators(buildFolder));
    }
    for (const QString& line : detail)
        request.text += QLatin1Char('\n') + line;
    request.buttons << bundle.localizedString(QStringLiteral("STR_OK"));
    TukUIAlert::run(request);
}

namespace {

// Bytes were read and found wrong: only then is a file called damaged, and its deletion advised.
// The first line of why a file of the program's own could not be read, the words of the failing call; its advice
// is for files the user chooses, so a cause with a remedy of its own says that instead.
QString unreadReason(int error)
{
    if (error == EMFILE || error == ENFILE) {
        struct rlimit limit {};
        const QString now = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? QString::number(static_cast<qulonglong>(limit.rlim_cur))
            : QStringLiteral("?");
        return TukLocalizedString(TUK_KEY("MESS_WHY_TOOMANYOPEN")).arg(now);
    }
    if (error == ENAMETOOLONG)
        return TukLocalizedString(TUK_KEY("MESS_WHY_PATHTOOLONG"));
    if (FileFailureText::isDiskFull(error))
        return FileFailureText::forStartWrite(error);
    return FileFailureText::forRead(error).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// Reinstalling does not mend the user's copies: the start-up copies back a built-in type whose file is gone, so
// damaged files are named for the user to delete. Files that were not read for another reason may be whole, and
// may be the user's own: they are named with that reason, never with advice to delete them.
void tukAppDelegate::failStartUpWithUnreadLabelTypes(const QString& folder, const QList<CoreLink::UnreadFile>& files)
{
    QStringList detail;
    bool allDamaged = true;
    int cause = 0; // the first reason that is not damage; 0 when none is known
    for (const CoreLink::UnreadFile& file : files) {
        detail << QDir::toNativeSeparators(file.path);
        if (allDamaged && !FileFailureText::isDamage(file.error)) {
            allDamaged = false;
            cause = file.error;
        }
    }
    if (allDamaged) {
        detail << TukLocalizedString(TUK_KEY("MESS_WHY_LABELTYPESDAMAGED")).split(QLatin1Char('\n'));
        failStartUp(TUK_KEY("MESS_ERR_LABELTYPESDAMAGED"), folder, detail);
        return;
    }
    if (const QString why = unreadReason(cause); !why.isEmpty())
        detail << why.split(QLatin1Char('\n'));
    detail << TukLocalizedString(TUK_KEY("MESS_WHY_LABELTYPESWHOLE")).split(QLatin1Char('\n'));
    failStartUp(TUK_KEY("MESS_ERR_LABELTYPESUNREAD"), folder, detail);
}

// A first start on a full disk has no label type to start with: that is what the user can mend.
void tukAppDelegate::failStartUpWithoutCopy(const QString& folder, int error)
{
    QStringList detail = FileFailureText::forStartWrite(error).split(QLatin1Char('\n'));
    if (!FileFailureText::isDiskFull(error))
        detail << TukLocalizedString(TUK_KEY("MESS_WHY_COPYAGAIN"));
    detail.removeAll(QString());
    failStartUp(TUK_KEY("MESS_ERR_STARTNOTYPES"), folder, detail);
}

// The run goes on with the label types that read; those that did not are named with why.
void tukAppDelegate::unreadLabelTypesAlert(const QString& folder, const QList<CoreLink::UnreadFile>& files)
{
    QStringList lines;
    bool damaged = false;
    bool other = false;
    for (const CoreLink::UnreadFile& file : files) {
        lines << FileFailureText::forUnreadFile(file.path, file.error, &unreadReason);
        (FileFailureText::isDamage(file.error) ? damaged : other) = true;
    }
    if (damaged)
        lines << TukLocalizedString(TUK_KEY("MESS_WHY_TYPESDAMAGEDADD"));
    if (other)
        lines << TukLocalizedString(TUK_KEY("MESS_WHY_TYPESUNREADMEND"));
    TukUIAlert::showCriticalAlertFromKeyForFolder(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_LABELTYPESSKIPPED",
        folder, lines);
}

// Settings files that are there but did not read: their bytes are unknown and may be the user's own, so the defaults
// stand in for them in this run and each stays as it is. Each is named with the failing call's reason.
void tukAppDelegate::unreadSettingsAlert()
{
    QStringList lines;
    for (const SettingsFile::Unread& file : SettingsFile::takeUnreadFiles())
        lines << FileFailureText::forUnreadFile(QFile::decodeName(QByteArray::fromStdString(file.path)), file.error,
            &unreadReason);
    int error = 0;
    if (const QString defaults = TukComFunc::userDefaultsUnreadFile(error); !defaults.isEmpty())
        lines << FileFailureText::forUnreadFile(defaults, error, &unreadReason);
    if (lines.isEmpty())
        return;
    lines << TukLocalizedString(TUK_KEY("MESS_WHY_SETTINGSUNREADMEND"));
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_SETTINGSUNREAD",
        QString(), lines.join(QLatin1Char('\n')));
}

// The defaults stand in for a damaged settings file; the user's file is kept, and where it is is said.
void tukAppDelegate::damagedSettingsAlert(const CoreLink::DamagedFile& file)
{
    QString why;
    if (!file.keptAt.isEmpty()) {
        why = TukLocalizedString(TUK_KEY("MESS_WHY_DAMAGEDKEPT")).arg(QDir::toNativeSeparators(file.keptAt));
    } else {
        QStringList lines = TukLocalizedString(TUK_KEY("MESS_WHY_DAMAGEDSTAYS")).split(QLatin1Char('\n'));
        if (const QString reason = FileFailureText::forWrite(file.error).section(QLatin1Char('\n'), 0, 0);
            !reason.isEmpty())
            lines.insert(1, reason);
        why = lines.join(QLatin1Char('\n'));
    }
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_SETTINGSDAMAGED",
        file.path, why);
}

// Why the folder cannot be used is the system's word on the folder that refused: the folder itself, or the one it
// would be made in.
void tukAppDelegate::failStartUpAtFolder(const CoreLink::UnusableFolder& folder)
{
    QStringList detail;
    if (folder.refusing.isEmpty()) {
        detail << TukLocalizedString(TUK_KEY("MESS_WHY_MADEOUTSIDE"));
    } else {
        if (folder.refusing != folder.folder)
            detail << TukLocalizedString(TUK_KEY("MESS_WHY_CANNOTMAKEIN"))
                          .arg(QDir::toNativeSeparators(folder.refusing));
        detail << (folder.error == ENOTDIR ? TukLocalizedString(TUK_KEY("MESS_WHY_NOTAFOLDER"))
                                           : FileFailureText::forWrite(folder.error).section(QLatin1Char('\n'), 0, 0));
    }
    detail.removeAll(QString());
    failStartUp(TUK_KEY("MESS_ERR_USERFOLDER"), folder.folder, detail);
}

void tukAppDelegate::startUp()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mDeviceScale_ = deviceScaleFor(screen->geometry().width(), screen->physicalSize().width());

    // Nothing is kept, and no folder made, for a home that is not there: a mistyped HOME would otherwise grow.
    if (const UserFolders::HomeProblem home = UserFolders::homeProblem(); home.messageKey != nullptr) {
        failStartUp(home.messageKey, home.argument);
        return;
    }
    // Without its folders every later step would fail with a message about damaged files: name the folder.
    if (const CoreLink::UnusableFolder folder = mCore.unusableUserFolder(); !folder.folder.isEmpty()) {
        failStartUpAtFolder(folder);
        return;
    }
    const QString userSettings = TukComFunc::getAppSettingDirectoryPath();
    if (!mCore.createDatabaseManager()) {
        failStartUp(TUK_KEY("MESS_ERR_APPSETTINGFILE"), userSettings);
        return;
    }
    mDBManage_ = mCore.databaseManager();
    if (!mCore.createLabelManager() || !mCore.createSettingManager()) {
        failStartUp(TUK_KEY("MESS_ERR_APPSETTINGFILE"), userSettings);
        return;
    }
    mLabelManage_ = mCore.labelManager();
    mSettingManage_ = mCore.settingManager();

    mUnit_ = unitRule(mCore.unitOnDisplay(), mCore.langID());

    if (mCore.labelMade() == 0xFFFF) {
        const QString country = TukBundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CountrySelection"));
        mCore.setLabelMade(country.toInt()); // 0 when missing or not a number
    }

    const QString generalDBPath = TukComFunc::getDefaultGeneralDBPath();
    const QByteArray generalDB = TukComFunc::getLPTSTRFromNSString(generalDBPath);
    int generalDBError = 0;
    const bool generalDBRead = mCore.loadGeneralDatabase(generalDB, generalDBError) == TUK_OK;

    if (!mCore.hasLabelTypes()) {
        // Named: the installed label types when there are none to copy, else the user's copies.
        const QString installed = QString::fromStdString(installedfolders::settingsDirectory());
        // The user's files that did not read come first: their reasons are the failing calls' own, where a
        // folder that looks empty may only be one that could not be listed.
        if (const QList<CoreLink::UnreadFile> unread = mCore.unreadLabelTypeFiles(); !unread.isEmpty())
            failStartUpWithUnreadLabelTypes(userSettings + QStringLiteral("/PaperType"), unread);
        else if (buildTreeLacksResources(installed))
            failStartUp(TUK_KEY("MESS_ERR_BUILDRESOURCES"), installed);
        else if (!holdsLabelTypes(installed + QStringLiteral("/PaperType")))
            failStartUp(TUK_KEY("MESS_ERR_APPSETTINGFILE"), installed + QStringLiteral("/PaperType"));
        else if (const CoreLink::CopyFailure copy = mCore.startupCopyFailure(); !copy.path.isEmpty())
            failStartUpWithoutCopy(userSettings + QStringLiteral("/PaperType"), copy.error);
        else
            failStartUp(TUK_KEY("MESS_ERR_APPSETTINGFILE"), userSettings + QStringLiteral("/PaperType"));
        return;
    }

    // After the label-type check, so a start that cannot go on shows only why.
    if (!generalDBRead)
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN",
            generalDBPath, FileFailureText::forReadAt(generalDBPath, generalDBError));
    unreadSettingsAlert();
    if (const RegistryUnread store = takeRegistryReadFailure(); !store.path.empty()) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(store.path));
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path,
            FileFailureText::forReadAt(path, store.error).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')
                + TukLocalizedString(TUK_KEY("MESS_WHY_STOREUNREAD")));
    }
    if (const CoreLink::CopyFailure copy = mCore.startupCopyFailure(); !copy.path.isEmpty())
        startupCopyAlert(copy.path, copy.error);
    for (const CoreLink::DamagedFile& file : mCore.damagedSettingFiles())
        damagedSettingsAlert(file);
    if (const QList<CoreLink::UnreadFile> unread = mCore.unreadLabelTypeFiles(); !unread.isEmpty())
        unreadLabelTypesAlert(userSettings + QStringLiteral("/PaperType"), unread);
    if (const QString large = TukComFunc::userDefaultsTooLargeFile(); !large.isEmpty()) {
        const QString movedTo = TukComFunc::userDefaultsMovedTo();
        const QString why = movedTo.isEmpty()
            ? TukLocalizedString(TUK_KEY("MESS_WHY_SETTINGSNOTMOVED"))
            : TukLocalizedString(TUK_KEY("MESS_WHY_SETTINGSMOVED")).arg(QDir::toNativeSeparators(movedTo));
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_SETTINGSTOOLARGE",
            large, why);
    }

    mUILabelManage_ = mCore.uiLabelManager();
    mCore.makeUntitledLabel(TukLocalizedString("STR_LABEL_UNTITLE"));
    mCore.initBarcodeLibrary();
}

void tukAppDelegate::applicationDidFinishLaunching()
{
    if (mLoadSuccess_ && !mAppLaunched_)
        launchMainUI();
    TukDocumentState::clearUndo();
}

void tukAppDelegate::launchMainUI()
{
    if (mLaunching_ || mAppLaunched_)
        return;
    mLaunching_ = true;
    {
        SplashWindow splash(SplashWindow::loadImage(TukBundle::mainBundle().resourcePath(
            QStringLiteral("icons/HUX_Splash.svg"))));
        splash.run();
    }
    if (mainUI_ != nullptr)
        mainUI_->showMainUI();
    mAppLaunched_ = true;
    mLaunching_ = false;
    // After the current event, so a document given at start is opened before those handed over meanwhile.
    if (!mPendingRequests.isEmpty())
        QTimer::singleShot(0, this, &tukAppDelegate::handlePendingRequests);
}

bool tukAppDelegate::mustHoldRequests() const
{
    // A modal dialog or a print works on the current label; a label opened under it would take its edits. An
    // open of an earlier request may run an event loop of its own, which must not open the next one inside it.
    return mActing_ || QApplication::activeModalWidget() != nullptr || TukPrintEntry::isPrinting();
}

void tukAppDelegate::handlePendingRequests()
{
    // One at a time: opening one may show a dialog (a save check), behind which the rest wait in order.
    while (!mPendingRequests.isEmpty()) {
        if (mustHoldRequests()) {
            mHeldCheck.start();
            return;
        }
        actOnRequest(mPendingRequests.takeFirst());
    }
    mHeldCheck.stop();
}

bool tukAppDelegate::openFile(const QString& path)
{
    // A request that arrives while the splash is up is refused rather than launching a second time.
    if (!mLoadSuccess_ || mAppLaunched_ || mLaunching_)
        return false;
    launchMainUI();
    if (!DocumentCommands::isLabelFilePath(path)) {
        DocumentCommands::refuseDocument(path);
        return false;
    }
    return mainUI_ != nullptr && mainUI_->openLabelFromPath(path);
}

void tukAppDelegate::activateFromOtherInstance(const QString& path)
{
    if (!mAppLaunched_) {
        if (mLoadSuccess_ && !mTerminated_)
            mPendingRequests << path;
        return;
    }
    if (mustHoldRequests() || !mPendingRequests.isEmpty()) {
        mPendingRequests << path;
        // The running copy comes to the front with what holds it, never with the main window over it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
        mHeldCheck.start();
        return;
    }
    actOnRequest(path);
}

void tukAppDelegate::actOnRequest(const QString& path)
{
    mActing_ = true;
    if (mainUI_ != nullptr && mainUI_->window() != nullptr) {
        QMainWindow* w = mainUI_->window();
        w->show();
        w->raise();
        w->activateWindow();
    }
    if (!path.isEmpty())
        DocumentCommands::shared().openLabelDocument(path);
    mActing_ = false;
    emit otherInstanceHandled(path);
}

void tukAppDelegate::endTextEditing()
{
    // The typed text becomes part of the label before anything asks whether the label changed.
    if (mLabelViewController_ != nullptr)
        mLabelViewController_->deActivateTextObject();
}

bool tukAppDelegate::applicationShouldTerminate()
{
    endTextEditing();
    if (mLoadSuccess_ && mDoSaveCheck_)
        return mCore.checkAndSaveLabelAndDB();
    return true;
}

bool tukAppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    endTextEditing();
    if (mLoadSuccess_ && mDoSaveCheck_ && !mCore.checkAndSaveLabelAndDB())
        return false;
    mDoSaveCheck_ = false;
    return true;
}

void tukAppDelegate::applicationWillTerminate()
{
    terminate();
}

QUndoStack* tukAppDelegate::undoStack() const
{
    return mainUI_ != nullptr ? mainUI_->undoStack() : nullptr;
}

void tukAppDelegate::setMenubarState()
{
    if (mainUI_ != nullptr)
        mainUI_->setMenubarState();
}

bool tukAppDelegate::performMainAction(const char* action, QObject* sender)
{
    return mainUI_ != nullptr && TukComFunc::performAction(mainUI_, action, sender);
}

void tukAppDelegate::endEditing()
{
    DocumentCommands::shared().endEditing();
}

void tukAppDelegate::setEndCellEditing(std::function<void()> commit)
{
    DocumentCommands::shared().endCellEditing = std::move(commit);
}

AppSettingManager* tukAppDelegate::mSettingManage() const
{
    // Asked of the core each time: a settings manager ended and made anew is never reached through the old one.
    return mSettingManage_ != nullptr ? mCore.settingManager() : nullptr;
}

// The settings of this run are lost, nothing else: say where and why, so the next run can keep them.
void tukAppDelegate::settingsNotSavedAlert(const CoreLink::SettingsSaveResult& result)
{
    const QList<CoreLink::SettingsSaveFailure>& failures = result.failures;
    // The folder that refused: one a link led to names itself, the settings folder is named otherwise.
    QString folder = TukComFunc::getAppSettingDirectoryPath();
    for (const CoreLink::SettingsSaveFailure& f : failures)
        if (!f.refusingFolder.isEmpty()) {
            folder = f.refusingFolder;
            break;
        }
    // The reason's first line; its advice is for files the user places, these the program places itself.
    const QString reason = FileFailureText::forWrite(failures.first().error).section(QLatin1Char('\n'), 0, 0);
    QStringList lines;
    if (!reason.isEmpty())
        lines << reason;
    if (result.saved == 0) {
        lines << TukLocalizedString(TUK_KEY("MESS_WHY_SETTINGSLOST"));
    } else {
        QStringList files;
        for (const CoreLink::SettingsSaveFailure& f : failures)
            files << QDir::toNativeSeparators(f.path);
        lines << TukLocalizedString(TUK_KEY("MESS_WHY_SETTINGSPARTLYLOST")).arg(files.join(QLatin1Char('\n')));
    }
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_SETTINGSSAVE",
        folder, lines.join(QLatin1Char('\n')));
}

// The window comes up without what could not be copied; the next start copies it once there is room.
void tukAppDelegate::startupCopyAlert(const QString& missing, int error)
{
    // Met in the installed files: named itself, never copied.
    if (error == FileReason::kNotRegularFile) {
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_STARTCOPY",
            missing, TukLocalizedString(TUK_KEY("MESS_WHY_INSTALLEDNOTREGULAR")));
        return;
    }
    QString why = FileFailureText::forStartWrite(error);
    if (!FileFailureText::isDiskFull(error))
        why = (why + QLatin1Char('\n') + TukLocalizedString(TUK_KEY("MESS_WHY_COPYAGAIN"))).trimmed();
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_STARTCOPY",
        QFileInfo(missing).path(), why);
}

void tukAppDelegate::terminate()
{
    // Runs only after a completed start-up: a failed one leaves nothing to end.
    if (!mLoadSuccess_ || mTerminated_)
        return;
    mTerminated_ = true;
    mAppLaunched_ = false;
    mHeldCheck.stop();
    if (mainUI_ != nullptr)
        mainUI_->terminateMainUI();
    // After the window has handed its view state to the settings, before they go.
    CoreLink::SettingsSaveResult saved = mCore.saveSettings();
    // The window settings' folder is named when they alone failed; with others, their file is listed.
    if (const std::optional<UserDefaultsCopy::Failure> window = UserDefaultsCopy::lastFailure())
        saved.failures.append({window->path, window->error, saved.failures.isEmpty() ? window->folder : QString()});
    if (!saved.failures.isEmpty())
        settingsNotSavedAlert(saved);
    mCore.deleteSettingManager();
    mSettingManage_ = nullptr;
    mCore.deleteDatabaseManager();
    mDBManage_ = nullptr;
    mCore.deleteLabelManager();
    mLabelManage_ = nullptr;
    mCore.deInitBarcodeLibrary();
    mCore.terminateUILabelManager();
}
