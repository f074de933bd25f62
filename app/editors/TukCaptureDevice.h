// The camera as the capture dialog sees it: the list of video devices and, per device, a capture that hands
// every frame over on a thread of its own. Qt Multimedia sits underneath; tests put a source of fakes in its place.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TukCaptureDeviceInfo {
    QString localizedDisplayName;
    QString uniqueID; // stable while the device stays plugged in
};

class TukCaptureDevice {
public:
    // Called for every frame on the device's delivery thread, never on the main thread's behalf.
    using FrameHandler = std::function<void(const QImage& frame)>;

    virtual ~TukCaptureDevice() = default;

    // False with the system's description of the failure in *error.
    virtual bool open(QString* error) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Connects the open device to a session whose output hands frames to handler and starts it; false with a
    // description when the output cannot be attached.
    virtual bool startRunning(FrameHandler handler, QString* error) = 0;
    // Once this returns, the handler is not called any more.
    virtual void stopRunning() = 0;
    virtual bool isRunning() const = 0;
};

class TukCaptureDeviceSource {
public:
    virtual ~TukCaptureDeviceSource() = default;

    // In the order the system lists them.
    virtual std::vector<TukCaptureDeviceInfo> inputDevices() = 0;
    // Null when no device has that identifier any more.
    virtual std::unique_ptr<TukCaptureDevice> deviceWithUniqueID(const QString& uniqueID) = 0;

    // The system's cameras, or the source a test has set.
    static TukCaptureDeviceSource& current();
    // Null gives the system's cameras back; the caller keeps ownership.
    static void setCurrent(TukCaptureDeviceSource* source);
};
