// The system's cameras through Qt Multimedia. The sink may signal from the backend's streaming thread; a frame is
// converted there and handed on under the delivery lock, which stopRunning also takes, so no frame outlives a stop.
#include "app/editors/TukCaptureDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtDebug>

#include <atomic>

namespace {

// Lists the cameras and streams frames from one of them to a handler as images. A source creates a
// device by its ID; the device must be opened before it can start, and closing it also stops it.
// Every start makes a new FrameDelivery, shared by the device and the sink's callback. The
// callback calls the handler with the lock held, and stopping clears the flag and then the handler
// under the same lock. A handler must therefore not stop its own device: QMutex is not recursive,
// and the call would wait for itself.
struct FrameDelivery {
    QMutex lock;
    TukCaptureDevice::FrameHandler handler;
    std::atomic<bool> running{false};
};

class QtCaptureDevice : public TukCaptureDevice {
public:
    explicit QtCaptureDevice(const QCameraDevice& device)
        : mDevice(device)
    {
    }

    ~QtCaptureDevice() override { close(); }

    // Opening an open device succeeds and changes nothing. mCamera is set only once the checks
    // have passed, so after a failure isOpen() stays false.
    bool open(QString* error) override
    {
        if (mCamera != nullptr)
            return true;
        auto camera = std::make_unique<QCamera>(mDevice);
        if (camera->error() != QCamera::NoError || !camera->isAvailable()) {
            if (error != nullptr)
                *error = camera->errorString().isEmpty() ? QStringLiteral("The camera is not available.")
                                                         : camera->errorString();
            return false;
        }
        // Failures after the start come late and from the backend; they are only worth a line in the log.
        QObject::connect(camera.get(), &QCamera::errorOccurred, [](QCamera::Error, const QString& text) {
            qWarning("Error: %s", qUtf8Printable(text));
        });
        mCamera = std::move(camera);
        return true;
    }

    bool isOpen() const override { return mCamera != nullptr; }

    // The handler is cut off first. The session goes before the sink and the camera because it
    // refers to both. Closing twice does no harm.
    void close() override
    {
        stopRunning();
        mSession.reset();
        mSink.reset();
        mCamera.reset();
    }

    // True means that the start was requested; a camera that fails later only shows up in the log.
    bool startRunning(FrameHandler handler, QString* error) override
    {
        if (mCamera == nullptr) {
            if (error != nullptr)
                *error = QStringLiteral("The camera is not open.");
            return false;
        }
        // Ends an earlier run first, so its handler is dropped before a new one is installed.
        stopRunning();
        mDelivery = std::make_shared<FrameDelivery>();
        mDelivery->handler = std::move(handler);
        mSink = std::make_unique<QVideoSink>();
        mSession = std::make_unique<QMediaCaptureSession>();
        // The callback holds its own reference to the delivery, so that object outlives the device
        // if a frame is still being handled. The direct connection runs it on whichever thread
        // emits the signal.
        QObject::connect(
            mSink.get(), &QVideoSink::videoFrameChanged, mSink.get(),
            [delivery = mDelivery](const QVideoFrame& frame) {
                if (!delivery->running.load() || !frame.isValid())
                    return;
                // Converted before the lock is taken, so a stop waits at most for the handler and
                // not for the conversion.
                const QImage image = frame.toImage();
                if (image.isNull())
                    return;
                QMutexLocker hold(&delivery->lock);
                // A stop may have come between the flag test above and the lock; the empty handler
                // catches that case.
                if (delivery->handler)
                    delivery->handler(image);
            },
            Qt::DirectConnection);
        mSession->setCamera(mCamera.get());
        mSession->setVideoSink(mSink.get());
        // Set before the camera starts, or the first frames would be dropped by the flag test.
        mDelivery->running.store(true);
        mCamera->start();
        return true;
    }

    void stopRunning() override
    {
        if (mCamera != nullptr)
            mCamera->stop();
        if (mDelivery == nullptr)
            return;
        mDelivery->running.store(false);
        // Waits for a handler call already under way, which is why none can follow once this
        // method returns.
        QMutexLocker hold(&mDelivery->lock);
        mDelivery->handler = nullptr;
    }

    // Reports the delivery flag, not the camera's state, so it stays true if the camera fails
    // after the start.
    bool isRunning() const override { return mDelivery != nullptr && mDelivery->running.load(); }

private:
    QCameraDevice mDevice;
    std::unique_ptr<QCamera> mCamera;
    std::unique_ptr<QVideoSink> mSink;
    std::unique_ptr<QMediaCaptureSession> mSession;
    std::shared_ptr<FrameDelivery> mDelivery;
};

class QtCaptureDeviceSource : public TukCaptureDeviceSource {
public:
    std::vector<TukCaptureDeviceInfo> inputDevices() override
    {
        std::vector<TukCaptureDeviceInfo> list;
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            list.push_back({device.description(), QString::fromUtf8(device.id())});
        return list;
    }

    // Asks the system for the list again, so a camera unplugged since inputDevices() gives null.
    // The device returned is not open yet.
    std::unique_ptr<TukCaptureDevice> deviceWithUniqueID(const QString& uniqueID) override
    {
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            if (QString::fromUtf8(device.id()) == uniqueID)
                return std::make_unique<QtCaptureDevice>(device);
        return nullptr;
    }
};

// Borrowed, never deleted here; whoever sets it must keep it alive until it is replaced.
TukCaptureDeviceSource* gSource = nullptr;

} // namespace

TukCaptureDeviceSource& TukCaptureDeviceSource::current()
{
    if (gSource != nullptr)
        return *gSource;
    static QtCaptureDeviceSource system;
    return system;
}

void TukCaptureDeviceSource::setCurrent(TukCaptureDeviceSource* source)
{
    gSource = source;
}
