// Saves a picture of the first main window when VARNETTA_SCREENSHOT names a PNG file; skipped otherwise.
// Run as: xvfb-run -a env QT_QPA_PLATFORM=xcb VARNETTA_SCREENSHOT=<absolute path of the PNG>
//         build/tests/varnetta_app_tests --gtest_filter=MainWindowScreenshot.*
#include "AppTestSupport.h"
#include "FakeCoreLink.h"
#include "FakeLabelViewController.h"

#include "app/shell/MainUIController.h"
#include "app/shell/TukComFunc.h"
#include "app/shell/tukAppDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QThread>

#include <cstdlib>

namespace {

TEST(MainWindowScreenshot, FirstWindow)
{
    const char* path = std::getenv("VARNETTA_SCREENSHOT");
    if (path == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT is not set";
    for (const char* key : {"ShowLabelToolBar", "ShowFormatToolBar", "ShowNavigationPane", "ShowSidePane",
             "ShowDatabasePane", "ShowRuler", "ShowOutline", "TUKMainWindow"})
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(key));
    FakeCoreLink core;
    FakeLabelViewController canvas;
    tukAppDelegate app(core);
    app.setMLabelViewController(&canvas);
    core.makeUntitledLabel(QStringLiteral("Untitled"));
    MainUIController ui;
    app.setMainUI(&ui);
    ui.showMainUI();
    ui.window()->resize(1100, 720);
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QPixmap shot = ui.window()->grab();
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG"));
    ui.terminateMainUI();
    app.setMainUI(nullptr);
}

} // namespace
