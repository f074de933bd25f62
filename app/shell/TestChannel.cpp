// The tests' channel into the program, linked only into the build tree's varnetta-test: the shipped varnetta
// has none of it.
#include "app/shell/TestChannel.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/MainUIController.h"
#include "app/shell/SplashWindow.h"
#include "core/files/AtomicFile.h"
#include "kit/usb/SysfsUsbEnumerator.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// With VARNETTA_TEST_QUIT_AFTER_SHOW set, alerts are answered with their default button and printed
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
// VARNETTA_TEST_OPEN_FILES sets the limit of open files once Qt has started: descriptors that run out midway through
// a start, past the check the program makes before Qt.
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

// Written as every file of the program is, through the file module.
void saveScreenshot(QWidget* window, const char* path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!window->grab().save(&buffer, "PNG")
        || !AtomicFile::replaceWhole(path, png.constData(), static_cast<std::size_t>(png.size())))
        std::fprintf(stderr, "screenshot: %s: not written\n", path);
}

void installChannel(QObject& owner)
{
    if (const char* files = std::getenv("VARNETTA_TEST_OPEN_FILES")) {
        const auto n = static_cast<rlim_t>(std::strtoul(files, nullptr, 10));
        const struct rlimit limit {n, n};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (const char* usb = std::getenv("VARNETTA_TEST_USB_DEVICES"))
        PrintDLG::setUsbEnumerator(std::make_shared<usbkit::SysfsUsbEnumerator>(usb));
    if (const char* splash = std::getenv("VARNETTA_TEST_SPLASH_MS"))
        SplashWindow::setRunTime(std::atoi(splash));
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
                    saveScreenshot(ui->window(), picture);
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

// Set before main runs; the pointer itself is the program's, constant-initialised to null before this.
const struct Registration {
    Registration() { testchannel::install = &installChannel; }
} registration;

} // namespace
