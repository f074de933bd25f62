// The camera capture dialog: the video devices in a popup, a live preview of the chosen one, and on OK the
// newest frame flattened on white as the still picture. TukCapturePreview is its preview.
#pragma once

#include "app/base/SubDialogBase.h"
#include "app/editors/TukCaptureDevice.h"

#include <QImage>
#include <QMutex>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QComboBox;

// Shows the newest frame it was given, whole and centred, keeping its aspect ratio.
class TukCapturePreview : public QWidget {
    Q_OBJECT

public:
    explicit TukCapturePreview(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    const QImage& frame() const { return mFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mFrame;
};

class CameraCaptureDLG : public SubDialogBase {
    Q_OBJECT

public:
    CameraCaptureDLG();
    ~CameraCaptureDLG() override;

    // Runs the dialog over the current device source. Without a device, or when the chosen one cannot start,
    // an alert shows instead and the answer is "cancelled" (nullopt); otherwise the still picture on OK.
    static std::optional<QImage> captureImage();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    // The still picture made on OK after a frame had arrived; null otherwise. It lives as long as the dialog.
    QImage getImage() const { return mImage; }

    QComboBox* deviceList() const { return deviceListPopup; }
    TukCapturePreview* captureView() const { return mCaptureView; }

public slots:
    void ok() override;
    void cancel() override;
    void requestDeviceListPopup();
    // Queued from the capture thread for every frame; the buttons change only on the first one.
    void enableOKButton();

protected:
    void buildUi() override;

private:
    void makeDeviceListPopup();
    bool startCapture(const QString& uniqueID);
    void stopCapture();
    void saveImage();
    // On the capture thread.
    void frameArrived(const QImage& frame);

    QComboBox* deviceListPopup = nullptr;
    TukCapturePreview* mCaptureView = nullptr;
    std::unique_ptr<TukCaptureDevice> mVideo;
    QImage mImage;
    QMutex mFrameLock;
    QImage currentImage; // the newest frame, under mFrameLock
    std::atomic<bool> mRefreshQueued{false};
    int deviceSelectIndex = -1;
};
