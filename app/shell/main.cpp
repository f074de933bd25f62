// Program entry: the Qt application object, the core binding and the run.
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/UserFolders.h"
#include "kit/usb/SysfsUsbEnumerator.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {

// Test-only: with VARNETTA_TEST_QUIT_AFTER_SHOW set, alerts are answered with their default button and printed
// ("alert: <title key>/<message key>: <text>"), and once the start has finished the main window's title is
// printed ("title: ...") and the window is closed, which quits the program the normal way. With the value "hold" the
// window stays until a later start's request has been handled: its document and the window title after it
// are printed ("received: ...", "title: ...") before the window closes. With VARNETTA_TEST_SCREENSHOT naming a PNG
// file, the main window is saved there just before it closes.
// In "hold" mode the program also takes commands on its standard input, one a line, in any event loop:
//   invoke <slot>   runs a command slot of the main window controller, as a menu item without a sender would
//   state           prints "state: title=<title> modal=<modal window or -> active=<active window or ->
//                   ok=<1: the modal window's okButton is enabled> printing=<1: a print runs>"
//   click <name>    clicks that button of the modal window
//   reject          closes the modal window as Esc does
// VARNETTA_TEST_USB_DEVICES names a folder laid out as the kernel's USB device list: the attached printers.
QString windowName(const QWidget* w)
{
    return w == nullptr ? QStringLiteral("-") : w->objectName();
}

void runTestCommand(const QByteArray& line, MainUIController* ui)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (line.startsWith("invoke ") && ui != nullptr) {
        // Only a command slot runs, found as the menu finds it; a name that is none is said, not dropped.
        const QByteArray name = line.mid(7);
        if (TukComFunc::actionSlotIndex(ui->metaObject(), name.constData(), nullptr) < 0) {
            std::fprintf(stderr, "invoke: %s: no such command\n", name.constData());
            return;
        }
        QTimer::singleShot(0, ui, [ui, name] { TukComFunc::performAction(ui, name.constData(), nullptr); });
    } else if (line == "state") {
        const auto* ok = modal != nullptr ? modal->findChild<QPushButton*>(QStringLiteral("okButton")) : nullptr;
        std::printf("state: title=%s modal=%s active=%s ok=%d printing=%d\n",
            ui != nullptr ? qPrintable(ui->window()->windowTitle()) : "-", qPrintable(windowName(modal)),
            qPrintable(windowName(QApplication::activeWindow())), ok != nullptr && ok->isEnabled() ? 1 : 0,
            TukPrintEntry::isPrinting() ? 1 : 0);
        std::fflush(stdout);
    } else if (line.startsWith("click ") && modal != nullptr) {
        if (auto* button = modal->findChild<QPushButton*>(QString::fromUtf8(line.mid(6))))
            button->click();
    } else if (line == "reject" && modal != nullptr) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// Commands arrive on the standard input while any event loop runs, modal ones included.
void takeTestCommands(QObject& owner, const QPointer<MainUIController>& ui)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &owner);
    auto* pending = new QByteArray;
    QObject::connect(notifier, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [notifier, pending, ui] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, n);
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QByteArray line = pending->left(end).trimmed();
            pending->remove(0, end + 1);
            // Run from the event loop, so a command that runs a loop of its own (a click that prints) leaves
            // the standard input served for the next ones.
            QTimer::singleShot(0, notifier, [line, ui] { runTestCommand(line, ui.data()); });
        }
    });
}

void installTestRunHook(QObject& owner)
{
    if (const char* usb = std::getenv("VARNETTA_TEST_USB_DEVICES"))
        PrintDLG::setUsbEnumerator(std::make_shared<usbkit::SysfsUsbEnumerator>(usb));
    const char* mode = std::getenv("VARNETTA_TEST_QUIT_AFTER_SHOW");
    if (mode == nullptr)
        return;
    const bool hold = std::strcmp(mode, "hold") == 0;
    TukUIAlert::setResponder([](const TukAlertRequest& r) {
        std::fprintf(stderr, "alert: %s/%s: %s\n", qPrintable(r.titleKey), qPrintable(r.textKey), qPrintable(r.text));
        return 1;
    });
    static QPointer<QMainWindow> shown;
    TukNotificationCenter::defaultCenter().addObserver(&owner, kHuxDidShowNotification,
        [hold, &owner](const TukNotification& n) {
            auto* ui = qobject_cast<MainUIController*>(n.objectAsQObject());
            if (ui == nullptr)
                return;
            shown = ui->window();
            if (hold) {
                std::printf("title: %s\n", qPrintable(ui->window()->windowTitle()));
                std::fflush(stdout);
                static bool taking = false;
                if (!std::exchange(taking, true))
                    takeTestCommands(owner, ui);
                return;
            }
            // Once the start has finished, so a document given at start is already open.
            QTimer::singleShot(0, ui->window(), [ui] {
                std::printf("title: %s\n", qPrintable(ui->window()->windowTitle()));
                std::fflush(stdout);
                if (const char* picture = std::getenv("VARNETTA_TEST_SCREENSHOT"))
                    ui->window()->grab().save(QString::fromLocal8Bit(picture), "PNG");
                ui->window()->close();
            });
        });
    if (hold)
        setDocumentReceivedObserver([](const QString& path) {
            std::printf("received: %s\n", qPrintable(path));
            if (shown) {
                std::printf("title: %s\n", qPrintable(shown->windowTitle()));
                QTimer::singleShot(0, shown.data(), [] { shown->close(); });
            }
            std::fflush(stdout);
        });
}

// How the user starts this same program again: by its name where the PATH finds this very program (installed),
// else by its path (a build tree, where the name alone is not found).
std::string commandOfThisProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "varnetta";
    if (const char* path = std::getenv("PATH")) {
        const std::string folders = path;
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::filesystem::path candidate =
                std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / "varnetta";
            if (std::filesystem::equivalent(candidate, self, error))
                return "varnetta";
            start = end + 1;
        }
    }
    return self.string();
}

// Without a display Qt ends in an abort that blames the installation. The window cannot show, and the string
// table needs the application object, so this says in plain English on stderr what is missing and what to do.
void sayNoDisplay(const QByteArray& reason)
{
    const std::string command = commandOfThisProgram();
    std::fprintf(stderr,
        "Varnetta cannot start: it needs a graphical session (X11 or Wayland) to show its window.\n"
        "%s\n"
        "Start it in a graphical session. Without one (over SSH, on a server), start it on a virtual display with "
        "\"xvfb-run -a %s\" (package xvfb), or set QT_QPA_PLATFORM=offscreen for a run without a window.\n",
        reason.constData(), command.c_str());
}

QByteArray displaySettings()
{
    QByteArray settings;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        settings += QByteArray(settings.isEmpty() ? "" : ", ") + name + "="
            + (qEnvironmentVariableIsEmpty(name) ? QByteArray("(not set)") : qgetenv(name));
    return settings;
}

// Qt's own choice of platform is xcb or wayland, which need DISPLAY or WAYLAND_DISPLAY. argc counts Qt's part of
// the command line only.
bool noDisplayGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's own choice with no platform named is xcb, also where only a Wayland session is set: there Wayland is asked
// for by name, or, where Qt's Wayland plugin is missing, the missing package is named rather than the display.
bool onlyWaylandGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

QtMessageHandler qtMessageHandler = nullptr;

// Catches the fatal message of a platform plugin that could not be used; Qt's warnings before it, which name the
// reason, pass through.
void platformFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        sayNoDisplay("No display could be opened (" + displaySettings() + ").");
        std::fflush(stderr);
        std::_Exit(1);
    }
    qtMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options (-platform, -reverse, -style ...) wherever they stand; the files after "--" are
    // never its, however they are named.
    int filesFrom = argc;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            filesFrom = i;
            break;
        }
    int qtArgc = filesFrom; // Qt lowers it by what it takes
    if (noDisplayGiven(qtArgc, argv)) {
        sayNoDisplay("No display is set: " + displaySettings() + ".");
        return 1;
    }
    if (onlyWaylandGiven(qtArgc, argv)) {
        if (!waylandPluginInstalled()) {
            sayNoDisplay("Only a Wayland session is set (" + displaySettings()
                + "), and Qt's Wayland platform plugin is not installed: install the package qt6-wayland "
                  "(scripts/install-deps.sh installs it).");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "wayland");
    }
    qtMessageHandler = qInstallMessageHandler(platformFailureHandler);
    const QByteArray untrustedTemp = UserFolders::hideUntrustedTempFolder();
    QApplication app(qtArgc, argv);
    UserFolders::restoreTempFolder(untrustedTemp);
    qInstallMessageHandler(qtMessageHandler);
    setUpApplication();
    QObject testHookOwner;
    installTestRunHook(testHookOwner);
    DefaultCoreLink core;
    // What Qt left of its part, then "--" and the files.
    QStringList arguments = QApplication::arguments().mid(1);
    for (int i = filesFrom; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const int status = runApplication(app, arguments, core);
    TukNotificationCenter::defaultCenter().removeObserver(&testHookOwner);
    return status;
}
