// Saves pictures of the print dialog into VARNETTA_SCREENSHOT_DIR, with its printer list open: the stored
// printer connected (listed first and chosen), and the stored printer unplugged (the connected one leads).
// Skipped when the folder is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs VARNETTA_SCREENSHOT=1 xvfb-run -a env QT_QPA_PLATFORM=xcb
//       build/tests/varnetta_shell_tests --gtest_filter=PrintDialogScreenshots.*
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukComFunc.h"
#include "app/print/PrintDLG.h"
#include "core/settings/AppSettingManager.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace {

class PrintDialogScreenshots : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
        if (dir == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        mDir = QString::fromLocal8Bit(dir);
        RealCoreTest::SetUp();
        PrintDLG::setPrinterListSource([](KMenu::MenuData* data, QStringList* queues) {
            const QString rows[][3] = {
                {"NUZ TUK-100 Label Printer", "usb://NUZ/TUK-100?serial=TUK%2D0001", "TUK-0001"},
                {"NUZ TUK-200 Label Printer", "usb://NUZ/TUK-200?serial=TUK%2D0002", "TUK-0002"},
            };
            int model = 0x0101;
            for (const auto& r : rows) {
                KMenu::AddMenuData(data, &r[0], &r[1], &r[2], model++, 1);
                queues->append(r[0].left(11).replace(u' ', u'_'));
            }
        });
        QByteArray stored("usb://NUZ/TUK-100?serial=TUK%2D0001");
        char* text = stored.data();
        AppSettingManager::GetInstance()->setPrinterInfo(text);
        AppSettingManager::GetInstance()->setLabelMade(LABELMADE_USA);
    }

    void TearDown() override
    {
        PrintDLG::setUsbEnumerator(nullptr);
        PrintDLG::setPrinterListSource({});
        if (!mDir.isEmpty())
            RealCoreTest::TearDown();
    }

    // The dialog with its printer list open, as the screen shows it (the list is a window of its own).
    void save(const std::vector<usbkit::UsbDevice>& devices, const char* name)
    {
        PrintDLG::setUsbEnumerator(std::make_shared<usbkit::FakeUsbEnumerator>(devices));
        PrintDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            QWidget* window = dialog.window();
            auto* popup = window->findChild<QComboBox*>(QStringLiteral("printerPopup"));
            popup->showPopup();
            QEventLoop wait;
            QTimer::singleShot(300, &wait, &QEventLoop::quit);
            wait.exec();
            QWidget* list = popup->view()->window();
            const QRect area = window->frameGeometry().united(list->frameGeometry()).adjusted(-8, -8, 8, 8);
            QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
                // No screen to read: draw the two windows where they stand.
                shot = QPixmap(area.size());
                shot.fill(Qt::white);
                QPainter painter(&shot);
                painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
                painter.drawPixmap(list->geometry().topLeft() - area.topLeft(), list->grab());
            }
            popup->hidePopup();
            EXPECT_TRUE(shot.save(mDir + "/" + QString::fromLatin1(name) + ".png", "PNG")) << name;
        });
    }

    QString mDir;
};

TEST_F(PrintDialogScreenshots, ConnectedAndDisconnectedPrinter)
{
    save({{0xF1E0, 0x0101, "TUK-0001"}, {0xF1E0, 0x0102, "TUK-0002"}}, "print-dialog-connected");
    save({{0xF1E0, 0x0102, "TUK-0002"}}, "print-dialog-disconnected");
}

} // namespace
