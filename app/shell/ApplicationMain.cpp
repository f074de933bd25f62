// A failed start-up shows its alert and ends with status 1; it never leaves a process without a window.
#include "app/shell/ApplicationMain.h"

#include "app/shell/MainUIController.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TukBundle.h"
#include "app/shell/tukAppDelegate.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {
std::function<void(const QString&)>& documentReceivedObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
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
    if (instance.start(document) == SingleInstance::Role::HandedOver)
        return 0;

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
