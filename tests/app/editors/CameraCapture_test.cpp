// The camera capture dialog over fake devices: the no-camera and failed-open alerts with no window, a device that
// sends nothing (only Cancel works), frames from another thread (OK from the first, the newest kept, flattened on
// white), and switching devices without a stale frame enabling OK.
#include "app/base/TukUIAlert.h"
#include "app/base/DialogDriver.h"
#include "app/editors/CameraCaptureDLG.h"
#include "app/editors/FakeCaptureDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using capturetest::FakeCamera;
using capturetest::FakeSource;

// Counts the times a window is shown.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

QImage filled(QColor colour, QSize size = {64, 48})
{
    QImage frame(size, QImage::Format_ARGB32);
    frame.fill(colour);
    return frame;
}

QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Lets the main thread take the requests the capture thread has queued.
void settle()
{
    QCoreApplication::processEvents();
}

void choose(QComboBox* popup, int index)
{
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

class CameraCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TukCaptureDeviceSource::setCurrent(&source);
        TukUIAlert::setResponder([this](const TukAlertRequest& request) {
            alerts.push_back(request);
            return 1;
        });
    }

    void TearDown() override
    {
        TukUIAlert::setResponder({});
        TukCaptureDeviceSource::setCurrent(nullptr);
    }

    FakeSource source;
    std::vector<TukAlertRequest> alerts;
};

} // namespace

// No camera, or a camera that cannot be opened: the alert, no window, "cancelled" from the entry point too.
TEST_F(CameraCaptureTest, AlertAndNoWindowWhenNoCaptureStarts)
{
    {
        CameraCaptureDLG dialog;
        ShowCounter counter;
        dialog.window()->installEventFilter(&counter);
        EXPECT_FALSE(dialog.show());
        EXPECT_EQ(counter.shown, 0);
        EXPECT_TRUE(dialog.getImage().isNull());
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].style, TukAlertRequest::Critical);
    EXPECT_EQ(alerts[0].titleKey, QStringLiteral("MESS_CHECK"));
    EXPECT_EQ(alerts[0].textKey, QStringLiteral("MESS_ERR_PICUREDEVICENONE"));
    EXPECT_EQ(CameraCaptureDLG::captureImage(), std::nullopt);
    EXPECT_EQ(alerts.size(), 2u);

    // The system's own description is the alert's title, with no text.
    FakeCamera& busy = source.add(QStringLiteral("Busy camera"), QStringLiteral("busy"));
    busy.openError = QStringLiteral("Device or resource busy");
    alerts.clear();
    CameraCaptureDLG dialog;
    ShowCounter counter;
    dialog.window()->installEventFilter(&counter);
    EXPECT_FALSE(dialog.show());
    EXPECT_EQ(counter.shown, 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Device or resource busy"));
    EXPECT_TRUE(alerts[0].text.isEmpty());
    EXPECT_FALSE(busy.running);
}

// A device that never sends a frame: OK stays disabled, Cancel works and stops the capture.
TEST_F(CameraCaptureTest, NoFrameLeavesOnlyCancel)
{
    FakeCamera& camera = source.add(QStringLiteral("Silent camera"), QStringLiteral("silent"));
    CameraCaptureDLG dialog;
    const bool ok = dialogtest::runDialog(dialog, [&] {
        QWidget* w = dialog.window();
        EXPECT_TRUE(camera.running);
        EXPECT_EQ(dialog.deviceList()->currentText(), QStringLiteral("Silent camera"));
        EXPECT_FALSE(button(w, "okButton")->isEnabled());
        ASSERT_TRUE(button(w, "cancelButton")->isEnabled());
        button(w, "okButton")->click(); // disabled: nothing happens
        EXPECT_TRUE(w->isVisible());
        button(w, "cancelButton")->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(dialog.getImage().isNull());
    EXPECT_FALSE(camera.running);
}

// Frames come from the capture thread: OK from the first, the newest kept, flattened on white on OK; the entry
// point hands the picture back.
TEST_F(CameraCaptureTest, OkKeepsTheNewestFrameAsGreyPixels)
{
    FakeCamera& camera = source.add(QStringLiteral("Desk camera"), QStringLiteral("desk"));
    QImage grey = filled(QColor(128, 128, 128));
    grey.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        camera.send(filled(Qt::darkRed, {32, 32}));
        camera.send(grey);
        settle();
        EXPECT_TRUE(button(w, "okButton")->isEnabled());
        EXPECT_TRUE(button(w, "cancelButton")->isEnabled());
        EXPECT_EQ(w->findChild<TukCapturePreview*>()->frame(), grey);
        button(w, "okButton")->click();
    });
    const std::optional<QImage> picture = CameraCaptureDLG::captureImage();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(64, 48));
    EXPECT_FALSE(picture->hasAlphaChannel());
    EXPECT_EQ(picture->pixel(10, 10), qRgb(128, 128, 128));
    EXPECT_EQ(picture->pixel(63, 47), qRgb(128, 128, 128));
    EXPECT_EQ(picture->pixel(0, 0), qRgb(255, 255, 255)) << "transparent pixels end white";
    EXPECT_FALSE(camera.running);
    EXPECT_FALSE(camera.open);
}

// Switching devices restarts the capture on the device shown each time; a frame of the previous device that is
// still on its way enables nothing; choosing the device already running does nothing.
TEST_F(CameraCaptureTest, SwitchingDevicesRestartsOnTheShownDevice)
{
    FakeCamera& first = source.add(QStringLiteral("First"), QStringLiteral("a"));
    FakeCamera& second = source.add(QStringLiteral("Second"), QStringLiteral("b"));
    CameraCaptureDLG dialog;
    const bool ok = dialogtest::runDialog(dialog, [&] {
        QWidget* w = dialog.window();
        QComboBox* popup = dialog.deviceList();
        ASSERT_EQ(popup->count(), 2);
        first.send(filled(Qt::blue));
        choose(popup, 1);
        settle();
        EXPECT_FALSE(button(w, "okButton")->isEnabled());
        EXPECT_TRUE(dialog.captureView()->frame().isNull());
        EXPECT_FALSE(first.running);
        EXPECT_FALSE(first.open);
        EXPECT_TRUE(second.running);

        choose(popup, 1);
        EXPECT_EQ(second.starts, 1);

        choose(popup, 0);
        EXPECT_FALSE(second.running);
        EXPECT_TRUE(first.running);
        first.send(filled(Qt::green));
        settle();
        EXPECT_TRUE(button(w, "okButton")->isEnabled());
        button(w, "okButton")->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(source.started, (QStringList{"a", "b", "a"}));
    EXPECT_EQ(dialog.getImage().pixel(5, 5), QColor(Qt::green).rgb());
}

// The capture window with a fake camera, taken only when asked:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_editors_tests --gtest_filter=CameraCaptureTest.Screenshot
TEST_F(CameraCaptureTest, Screenshot)
{
    if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString dir = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR"));
    FakeCamera& camera = source.add(QStringLiteral("Integrated Camera"), QStringLiteral("cam"));
    source.add(QStringLiteral("USB Camera"), QStringLiteral("usb"));
    // A desk seen by the camera: a wall, a table and a parcel waiting for its label.
    QImage scene(640, 480, QImage::Format_RGB32);
    QPainter p(&scene);
    QLinearGradient wall(0, 0, 0, 300);
    wall.setColorAt(0, QColor(214, 222, 230));
    wall.setColorAt(1, QColor(176, 188, 200));
    p.fillRect(0, 0, 640, 300, wall);
    p.fillRect(0, 300, 640, 180, QColor(150, 110, 75));
    p.fillRect(200, 170, 260, 190, QColor(196, 160, 110));
    p.fillRect(250, 220, 160, 90, Qt::white);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawRect(250, 220, 160, 90);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    p.drawText(QRect(250, 220, 160, 90), Qt::AlignCenter, QStringLiteral("Varnetta\nShipping label"));
    p.end();
    CameraCaptureDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        camera.send(scene);
        settle();
        dialog.window()->adjustSize();
        EXPECT_TRUE(dialog.window()->grab().save(dir + "/camera-capture.png", "PNG"));
    });
}
