// Fake cameras for the tests of the capture dialog and of the pickers that open it: a source listing them, and
// devices that deliver the frames a test sends from a thread of their own.
#pragma once

#include "app/editors/TukCaptureDevice.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capturetest {

// What one fake camera was asked to do, and the handler it delivers to while running.
struct FakeCamera {
    QString name;
    QString id;
    QString openError; // non-empty: open fails with it
    int starts = 0;
    bool open = false;
    bool running = false;
    std::mutex lock;
    TukCaptureDevice::FrameHandler handler;

    // Delivered from a thread of its own, as a real capture does; nothing once stopped.
    void send(const QImage& frame)
    {
        std::thread capture([this, frame] {
            std::lock_guard<std::mutex> hold(lock);
            if (handler)
                handler(frame);
        });
        capture.join();
    }
};

class FakeDevice : public TukCaptureDevice {
public:
    explicit FakeDevice(FakeCamera& camera)
        : mCamera(camera)
    {
    }
    ~FakeDevice() override { close(); }

    bool open(QString* error) override
    {
        if (!mCamera.openError.isEmpty()) {
            *error = mCamera.openError;
            return false;
        }
        mCamera.open = true;
        return true;
    }
    bool isOpen() const override { return mCamera.open; }
    void close() override
    {
        stopRunning();
        mCamera.open = false;
    }
    bool startRunning(FrameHandler handler, QString*) override
    {
        std::lock_guard<std::mutex> hold(mCamera.lock);
        mCamera.handler = std::move(handler);
        mCamera.running = true;
        ++mCamera.starts;
        return true;
    }
    void stopRunning() override
    {
        std::lock_guard<std::mutex> hold(mCamera.lock);
        mCamera.handler = nullptr;
        mCamera.running = false;
    }
    bool isRunning() const override { return mCamera.running; }

private:
    FakeCamera& mCamera;
};

class FakeSource : public TukCaptureDeviceSource {
public:
    FakeCamera& add(const QString& name, const QString& id)
    {
        cameras.push_back(std::make_unique<FakeCamera>());
        cameras.back()->name = name;
        cameras.back()->id = id;
        return *cameras.back();
    }

    std::vector<TukCaptureDeviceInfo> inputDevices() override
    {
        std::vector<TukCaptureDeviceInfo> list;
        for (const auto& camera : cameras)
            list.push_back({camera->name, camera->id});
        return list;
    }

    std::unique_ptr<TukCaptureDevice> deviceWithUniqueID(const QString& uniqueID) override
    {
        for (const auto& camera : cameras)
            if (camera->id == uniqueID) {
                started << uniqueID;
                return std::make_unique<FakeDevice>(*camera);
            }
        return nullptr;
    }

    std::vector<std::unique_ptr<FakeCamera>> cameras;
    QStringList started;
};

} // namespace capturetest
