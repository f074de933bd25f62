// A failed start-up shows its alert and ends with status 1; it never leaves a process without a window.
#include "app/shell/ApplicationMain.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/shell/MainUIController.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/UserFolders.h"
#include "app/shell/tukAppDelegate.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/BuildFolders.h"
#include "core/settings/InstalledFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {
std::function<void(const QString&)>& documentReceivedObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}
// An alert before anything else has started; %1 in the text is the folder (the user ID for an unknown home);
// detail goes on lines of its own.
void showStartAlert(const char* textKey, const QString& folder, const QString& detail = QString())
{
    const TukBundle& bundle = TukBundle::mainBundle();
    TukAlertRequest request;
    request.style = TukAlertRequest::Critical;
    request.titleKey = QStringLiteral("MESS_CHECK");
    request.textKey = QString::fromLatin1(textKey);
    request.title = bundle.localizedString(request.titleKey);
    request.text = bundle.localizedString(request.textKey);
    if (request.text.contains(QStringLiteral("%1")))
        request.text = request.text.arg(QDir::toNativeSeparators(folder));
    if (!detail.isEmpty())
        request.text += QLatin1Char('\n') + detail;
    request.buttons << bundle.localizedString(QStringLiteral("STR_OK"));
    TukUIAlert::run(request);
}
// Why a folder took no small file of the start, in plain words; empty when the system gave no reason.
QString startWriteReason(int error)
{
    if (error == ENOLCK)
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOLOCKS"));
    return FileFailureText::forStartWrite(error);
}

// Names the lock file, what is in its place and what to do.
void showUnusableLockAlert(const QString& path, InstanceLock::Reason reason, uid_t owner)
{
    if (reason == InstanceLock::Reason::OtherUser) {
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_INSTANCELOCK",
            path, TukLocalizedString(TUK_KEY("MESS_WHY_OTHERUSERSCOPY")).arg(UserFolders::userNamed(owner)));
        return;
    }
    const char* why = TUK_KEY("MESS_WHY_LOCKPERMISSION");
    if (reason == InstanceLock::Reason::Folder)
        why = TUK_KEY("MESS_WHY_LOCKFOLDER");
    else if (reason == InstanceLock::Reason::NotAFile)
        why = TUK_KEY("MESS_WHY_LOCKNOTFILE");
    else if (reason == InstanceLock::Reason::Removable)
        why = TUK_KEY("MESS_WHY_LOCKREMOVABLE");
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_INSTANCELOCK", path,
        TukLocalizedString(why));
}

// The record of where the running copy listens: the one this copy could not write (as the first copy), or the one
// a later start cannot read. What is in its place, or the system's reason, and what to do.
void showRecordAlert(const char* messageKey, const QString& path, InstanceLock::Reason reason, int error)
{
    QString why;
    if (reason == InstanceLock::Reason::Folder)
        why = TukLocalizedString(TUK_KEY("MESS_WHY_RECORDFOLDER"));
    else if (reason == InstanceLock::Reason::NotAFile)
        why = TukLocalizedString(TUK_KEY("MESS_WHY_RECORDNOTFILE"));
    else if (reason != InstanceLock::Reason::None)
        why = TukLocalizedString(TUK_KEY("MESS_WHY_RECORDPERMISSION"));
    else
        why = QStringList{startWriteReason(error).section(QLatin1Char('\n'), 0, 0),
            TukLocalizedString(TUK_KEY("MESS_WHY_RECORDWRITE"))}
                  .join(QLatin1Char('\n'))
                  .trimmed();
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", messageKey, path, why);
}
// Removes the temporary files of killed saves in root and every folder below it; links are not followed.
void removeSaveLeftoversBelow(const std::string& root)
{
    constexpr int kMaxDepth = 16;
    AtomicFile::removeLeftovers(root);
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it.depth() >= kMaxDepth)
            it.disable_recursion_pending();
        if (it->symlink_status(ec).type() == fs::file_type::directory)
            AtomicFile::removeLeftovers(it->path().string());
    }
}

// What copies killed mid-way left: their work folders, and the temporary files of saves in the folders the
// program made (the settings folder and all below it; the label folder and the folders made in it, but not the
// user's own folders there: the next save of a file there clears its leftover). Only the first copy does this,
// and only what no running process holds.
void removeLeftoversOfKilledCopies()
{
    WorkFolder::removeLeftovers();
    std::string folder;
    if (FileManager::getAppSettingDirectory(folder))
        removeSaveLeftoversBelow(folder);
    if (FileManager::getLabelDirectory(folder))
        for (const std::string& made : AppSettingManager::documentFolders(folder))
            AtomicFile::removeLeftovers(made);
}

// The folder that holds the settings folder: a second start with other runtime folders meets the first there.
QString settingsLockFolder()
{
    std::string settings;
    if (!FileManager::getAppSettingDirectory(settings))
        return QString();
    // A folder the program may not make is left to the start-up, which names it.
    const QString folder = QFileInfo(QString::fromStdString(settings)).path();
    return UserFolders::firstUnusable({folder}).isEmpty() ? folder : QString();
}

// Every message of the start-up comes from the string table, so without it a user would see bare keys. This
// one message is therefore not in the table.
bool stringsAreMissing()
{
    const TukBundle& bundle = TukBundle::mainBundle();
    for (const char* key : {"MESS_CHECK", "STR_OK", "STR_LABEL_UNTITLE", "MESS_ERR_APPSETTINGFILE"})
        if (!bundle.hasKey(QString::fromLatin1(key)))
            return true;
    return false;
}

// What the command line asks for: the first file to open, and the first option that is none of the program's (Qt
// has taken its own). After "--" every argument is a file, so a name that starts with "-" can be given.
struct StartArguments {
    QString document;
    QString unknownOption;
};

StartArguments readStartArguments(const QStringList& arguments)
{
    StartArguments read;
    bool filesOnly = false;
    for (const QString& a : arguments) {
        if (!filesOnly && a == QStringLiteral("--")) {
            filesOnly = true;
        } else if (!filesOnly && a.startsWith(u'-')) {
            if (read.unknownOption.isEmpty())
                read.unknownOption = a;
        } else if (read.document.isEmpty()) {
            read.document = a;
        }
    }
    return read;
}

// A command as one unbroken piece of a window's line: a break at a space or after a hyphen would split it where a
// user reads two commands ("varnetta -- -" and "dash.vq"). Its spaces are no-break spaces, and an invisible word
// joiner stands between every two characters; the terminal gets the command as typed.
QString unbroken(const QString& command)
{
    QString kept;
    for (const QChar c : command) {
        if (!kept.isEmpty())
            kept += QChar(0x2060);
        kept += c == u' ' ? QChar(0x00A0) : c;
    }
    return kept;
}

// Said on the terminal the option came from as well as in the alert, which a desktop shows (TukUIAlert says
// an alert that ends the program on stderr).
void showUnknownOptionAlert(const QString& option)
{
    const TukBundle& bundle = TukBundle::mainBundle();
    TukAlertRequest request;
    request.style = TukAlertRequest::Critical;
    request.titleKey = QStringLiteral("MESS_CHECK");
    request.textKey = QString::fromLatin1(TUK_KEY("MESS_ERR_UNKNOWNOPTION"));
    request.title = bundle.localizedString(request.titleKey);
    request.text = bundle.localizedString(request.textKey)
                       .arg(option, unbroken(QStringLiteral("varnetta -- ") + option),
                           unbroken(QStringLiteral("varnetta ./") + option));
    request.buttons << bundle.localizedString(QStringLiteral("STR_OK"));
    TukUIAlert::run(request);
}

void showMissingStringsAlert()
{
    const QString folder = QDir::cleanPath(TukBundle::mainBundle().resourcePath(QStringLiteral("strings")));
    QString step = QStringLiteral("Install Varnetta again (cmake --install), then start Varnetta again.");
    const QString buildShare = QDir::cleanPath(QString::fromUtf8(buildfolders::buildShareDirectory()));
    if (folder == buildShare + QStringLiteral("/strings"))
        step = QStringLiteral("Build them with \"cmake --build %1 --target varnetta_resources\" (building the target "
                              "varnetta or running ./scripts/run-app.sh does this too), then start Varnetta again.")
                   .arg(QDir::toNativeSeparators(QDir::cleanPath(buildShare + QStringLiteral("/../.."))));
    TukAlertRequest request;
    request.style = TukAlertRequest::Critical;
    request.title = QStringLiteral("Varnetta");
    request.text = QStringLiteral("Varnetta cannot start because its texts are missing from the folder %1 "
                                  "(the file en.txt there cannot be read or is incomplete).\n%2")
                       .arg(QDir::toNativeSeparators(folder), step);
    request.buttons << QStringLiteral("OK");
    TukUIAlert::run(request);
}
} // namespace

void setDocumentReceivedObserver(std::function<void(const QString&)> observer)
{
    documentReceivedObserver() = std::move(observer);
}

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Varnetta"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    QApplication::setApplicationVersion(QStringLiteral(VARNETTA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvane.Varnetta"));
    QApplication::setWindowIcon(QIcon(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/Varnetta.svg"))));
}

int runApplication(QApplication& app, const QStringList& arguments, CoreLink& core, const QString& instanceFolder)
{
    // The splash closes before the main window opens; the main window's close decides the end itself. Qt's own
    // quit at that close would also stay queued and end the first event loop run after this one.
    app.setQuitOnLastWindowClosed(false);
    const StartArguments start = readStartArguments(arguments);
    const QString& document = start.document;

    // Until the start has passed its checks, an alert ends it: said on stderr as well, and only there where no one
    // sees a window. The first copy's own start goes on from the lock on.
    std::optional<TukUIAlert::EndsProgram> refusing(std::in_place);

    if (stringsAreMissing()) {
        showMissingStringsAlert();
        return 1;
    }

    // A file whose name starts with "-" was meant, most likely: opening the untitled label instead would hide it.
    if (!start.unknownOption.isEmpty()) {
        showUnknownOptionAlert(start.unknownOption);
        return 1;
    }

    // Before the single-instance lock, which would make its folder in a home that is not there.
    if (const UserFolders::HomeProblem home = UserFolders::homeProblem(); home.messageKey != nullptr) {
        showStartAlert(home.messageKey, home.argument);
        return 1;
    }

    // Before anything is read, made or removed in the user's folders, the work folder in the runtime folder
    // included: run as root with a user's environment, the program would leave files that user cannot replace.
    if (const UserFolders::RefusedFolder refused = UserFolders::refusedFolder(); !refused.folder.isEmpty()) {
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", refused.messageKey,
            refused.folder, refused.reason);
        return 1;
    }

    // Before anything is made in the user's folders: nothing goes through another user's link there.
    if (const QString link = UserFolders::firstForeignLink(); !link.isEmpty()) {
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FOREIGNLINK", link,
            TukLocalizedString(TUK_KEY("MESS_WHY_FOREIGNFOLDERLINK")));
        return 1;
    }

    // Before the lock file, the copy and the settings: each would write into the installed tree.
    if (const std::string shared = installedfolders::userFolderSharedWithInstallation(); !shared.empty()) {
        const QString installed = QDir::toNativeSeparators(QFile::decodeName(
            QByteArray::fromStdString(installedfolders::shareDirectory())));
        showStartAlert(TUK_KEY("MESS_ERR_INSTALLEDISUSERS"), QFile::decodeName(QByteArray::fromStdString(shared)),
            TukLocalizedString(TUK_KEY("MESS_WHY_INSTALLEDISUSERS")).arg(installed));
        return 1;
    }

    SingleInstance instance(instanceFolder);
    instance.setSettingsFolder(settingsLockFolder());
    switch (instance.start(document)) {
    case SingleInstance::Role::First:
        refusing.reset();
        removeLeftoversOfKilledCopies();
        if (!instance.unwrittenRecord().isEmpty())
            showRecordAlert(TUK_KEY("MESS_ERR_INSTANCENORECORD"), instance.unwrittenRecord(), instance.recordReason(),
                instance.recordError());
        break;
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NoAnswer:
        // A second window would write the same settings as the copy that does not answer.
        showStartAlert(TUK_KEY("MESS_ERR_INSTANCENOANSWER"), QString(),
            instance.holderPid() <= 0 ? QString()
                : instance.holderHost().isEmpty() || instance.holderHost() == QSysInfo::machineHostName()
                ? TukLocalizedString(TUK_KEY("MESS_WHY_NOANSWERPID")).arg(instance.holderPid())
                : TukLocalizedString(TUK_KEY("MESS_WHY_NOANSWERPIDHOST")).arg(instance.holderPid()).arg(instance.holderHost()));
        return 1;
    case SingleInstance::Role::NoFolder:
        showStartAlert(TUK_KEY("MESS_ERR_INSTANCEFOLDER"), instance.failedFolder(),
            startWriteReason(instance.failedError()));
        return 1;
    case SingleInstance::Role::LockUnusable:
        showUnusableLockAlert(instance.unusableLock(), instance.unusableReason(), instance.otherUser());
        return 1;
    case SingleInstance::Role::SharedFolder:
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_INSTANCESHAREDFOLDER",
            instance.unusableLock(), instance.otherUser() == ::geteuid() ? TukLocalizedString(TUK_KEY("MESS_WHY_SHAREDFOLDER"))
                : TukLocalizedString(TUK_KEY("MESS_WHY_OTHERUSERSFOLDER")).arg(UserFolders::userNamed(instance.otherUser())));
        return 1;
    case SingleInstance::Role::OtherUsersCopy:
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_INSTANCEOTHERUSER",
            instance.unusableLock(),
            TukLocalizedString(instance.otherUsersListener() ? TUK_KEY("MESS_WHY_OTHERUSERSLISTENER") : TUK_KEY("MESS_WHY_OTHERUSERSCOPY"))
                .arg(UserFolders::userNamed(instance.otherUser())));
        return 1;
    case SingleInstance::Role::RecordUnusable:
        showRecordAlert(TUK_KEY("MESS_ERR_INSTANCERECORD"), instance.unusableLock(), instance.unusableReason(), 0);
        return 1;
    }

    tukAppDelegate delegate(core);
    if (!delegate.mLoadSuccess())
        return 1;
    MainUIController mainUI;
    delegate.setMainUI(&mainUI);

    QObject::connect(&instance, &SingleInstance::documentReceived, &delegate,
        &tukAppDelegate::activateFromOtherInstance);
    QObject::connect(&delegate, &tukAppDelegate::otherInstanceHandled, &delegate, [](const QString& path) {
        if (documentReceivedObserver())
            documentReceivedObserver()(path);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &tukAppDelegate::applicationWillTerminate);

    if (!document.isEmpty())
        delegate.openFile(document);
    QTimer::singleShot(0, &delegate, &tukAppDelegate::applicationDidFinishLaunching);
    const int status = app.exec();
    delegate.terminate(); // no-op when aboutToQuit has already ended everything
    delegate.setMainUI(nullptr);
    return status;
}
