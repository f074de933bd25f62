// Program entry: the Qt application object, the core binding and the run.
#include "app/dialogs/TukUIAlert.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/TukNotificationCenter.h"
#include "app/shell/TukNotificationNames.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Test-only: with VARNETTA_TEST_QUIT_AFTER_SHOW set, alerts are answered with their default button and printed
// ("alert: <title key>/<message key>"), and once the main window is shown its title is printed ("title: ...")
// and the window is closed, which quits the program the normal way.
void installTestRunHook(QObject& owner)
{
    if (std::getenv("VARNETTA_TEST_QUIT_AFTER_SHOW") == nullptr)
        return;
    TukUIAlert::setResponder([](const TukAlertRequest& r) {
        std::fprintf(stderr, "alert: %s/%s\n", qPrintable(r.titleKey), qPrintable(r.textKey));
        return 1;
    });
    TukNotificationCenter::defaultCenter().addObserver(&owner, kHuxDidShowNotification,
        [](const TukNotification& n) {
            auto* ui = qobject_cast<MainUIController*>(n.objectAsQObject());
            if (ui == nullptr)
                return;
            std::printf("title: %s\n", qPrintable(ui->window()->windowTitle()));
            std::fflush(stdout);
            QTimer::singleShot(0, ui->window(), [ui] { ui->window()->close(); });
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
