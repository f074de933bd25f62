// A failed start-up shows its alert and ends with status 1; it never leaves a process without a window.
#include "app/shell/ApplicationMain.h"

#include "app/dialogs/TukUIAlert.h"
#include "app/shell/MainUIController.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TukBundle.h"
#include "app/shell/tukAppDelegate.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <filesystem>
#include <string>

namespace {
std::function<void(const QString&)>& documentReceivedObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}
// An alert before anything else has started; %1 in the text is the folder.
void showStartAlert(const char* textKey, const QString& folder)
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
    request.buttons << bundle.localizedString(QStringLiteral("STR_OK"));
    TukUIAlert::run(request);
}
// What copies killed mid-way left: their work folders, and the temporary files of saves in the settings
// folders. Only the first copy does this, and only what no running process holds.
void removeLeftoversOfKilledCopies()
{
    WorkFolder::removeLeftovers();
    std::string settings;
    if (!FileManager::getAppSettingDirectory(settings))
        return;
    AtomicFile::removeLeftovers(settings);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(settings, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            AtomicFile::removeLeftovers(it->path().string());
}
} // namespace

void setDocumentReceivedObserver(std::function<void(const QString&)> observer)
{
    documentReceivedObserver() = std::move(observer);
}

void setUpApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Varnetta"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    QApplication::setApplicationVersion(QStringLiteral(VARNETTA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvane.Varnetta"));
    QApplication::setWindowIcon(QIcon(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/Varnetta.svg"))));
    // The splash closes before the main window opens; the main window's close decides the end itself.
    app.setQuitOnLastWindowClosed(false);
}

int runApplication(QApplication& app, const QStringList& arguments, CoreLink& core, const QString& instanceFolder)
{
    // The first argument that is not an option is a document to open.
    QString document;
    for (const QString& a : arguments)
        if (!a.startsWith(u'-')) {
            document = a;
            break;
        }

    SingleInstance instance(instanceFolder);
    switch (instance.start(document)) {
    case SingleInstance::Role::First:
        removeLeftoversOfKilledCopies();
        break;
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NoAnswer:
        // A second window would write the same settings as the copy that does not answer.
        showStartAlert(TUK_KEY("MESS_ERR_INSTANCENOANSWER"), QString());
        return 1;
    case SingleInstance::Role::NoFolder:
        showStartAlert(TUK_KEY("MESS_ERR_INSTANCEFOLDER"), instance.failedFolder());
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
