// Program entry: the Qt application object, the core binding and the run.
#include "app/dialogs/TukUIAlert.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/TukNotificationCenter.h"
#include "app/shell/TukNotificationNames.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Test-only: with VARNETTA_TEST_QUIT_AFTER_SHOW set, alerts are answered with their default button and printed
// ("alert: <title key>/<message key>: <text>"), and once the start has finished the main window's title is
// printed ("title: ...") and the window is closed, which quits the program the normal way. With the value "hold" the
// window stays until a later start's request has been handled: its document and the window title after it
// are printed ("received: ...", "title: ...") before the window closes. With VARNETTA_TEST_SCREENSHOT naming a PNG
// file, the main window is saved there just before it closes.
void installTestRunHook(QObject& owner)
{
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
        [hold](const TukNotification& n) {
            auto* ui = qobject_cast<MainUIController*>(n.objectAsQObject());
            if (ui == nullptr)
                return;
            shown = ui->window();
            if (hold) {
                std::printf("title: %s\n", qPrintable(ui->window()->windowTitle()));
                std::fflush(stdout);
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication(app);
    QObject testHookOwner;
    installTestRunHook(testHookOwner);
    DefaultCoreLink core;
    const int status = runApplication(app, QApplication::arguments().mid(1), core);
    TukNotificationCenter::defaultCenter().removeObserver(&testHookOwner);
    return status;
}
