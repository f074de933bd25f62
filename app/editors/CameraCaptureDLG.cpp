// Frames come in on the capture thread: only the newest is kept, swapped under the dialog's lock, and the main
// thread is asked (once per batch) to show it and, on the first, enable OK. Cancel is never disabled, so a device
// that sends nothing still lets the user leave.
#include "app/editors/CameraCaptureDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"

#include <QComboBox>
#include <QDialog>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

// ---- the preview ----

TukCapturePreview::TukCapturePreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mCaptureView"));
    setMinimumSize(480, 360);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A null image is accepted: startCapture passes one to blank the preview while a new device warms
// up. update() only schedules the repaint, so several frames set before the next paint cost one
// drawing.
void TukCapturePreview::setFrame(const QImage& frame)
{
    mFrame = frame;
    update();
}

void TukCapturePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The black fill doubles as the bars beside or above the picture, and is all that shows while
    // there is no frame.
    painter.fillRect(rect(), Qt::black);
    if (mFrame.isNull())
        return;
    // The frame grows or shrinks to the largest size that fits: 1280x720 in a 480x360 view becomes
    // 480x270, and the offsets below come out as x 0 and y (360 - 270) / 2 = 45.
    QSize size = mFrame.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, mFrame);
}

// ---- the dialog ----

CameraCaptureDLG::CameraCaptureDLG()
{
    buildUi();
    awakeFromNib();
}

CameraCaptureDLG::~CameraCaptureDLG()
{
    // The frame callback holds a bare this, so the device is stopped and closed before the members
    // that frameArrived uses are destroyed.
    stopCapture();
}

std::optional<QImage> CameraCaptureDLG::captureImage()
{
    CameraCaptureDLG dialog;
    // OK alone is not enough: saveImage leaves mImage null when there was no frame to take, and
    // that also answers nullopt. The QImage returned below shares its pixels by reference count
    // and so outlives this local dialog.
    if (!dialog.show() || dialog.getImage().isNull())
        return std::nullopt;
    return dialog.getImage();
}

void CameraCaptureDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("CameraCaptureDLG"));
    auto* column = new QVBoxLayout(sWindow);
    deviceListPopup = new QComboBox(sWindow);
    deviceListPopup->setObjectName(QStringLiteral("deviceListPopup"));
    column->addWidget(deviceListPopup);
    mCaptureView = new TukCapturePreview(sWindow);
    column->addWidget(mCaptureView, 1);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    // activated fires for a choice by the user and not when makeDeviceListPopup refills the list,
    // so filling it starts no capture. It also fires when the current entry is picked again, which
    // the slot filters out.
    connect(deviceListPopup, &QComboBox::activated, this, &CameraCaptureDLG::requestDeviceListPopup);
}

void CameraCaptureDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_SCREENCAMERA"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
}

void CameraCaptureDLG::initControls()
{
    makeDeviceListPopup();
}

void CameraCaptureDLG::makeDeviceListPopup()
{
    // Cleared so that a second show() doesn't list devices twice. The unique ID travels as item
    // data, because startCapture finds the device by ID and not by its display name.
    deviceListPopup->clear();
    for (const TukCaptureDeviceInfo& device : TukCaptureDeviceSource::current().inputDevices())
        deviceListPopup->addItem(device.localizedDisplayName, device.uniqueID);
}

bool CameraCaptureDLG::show()
{
    mSelOK = false;
    initControls();
    if (deviceListPopup->count() == 0) {
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_PICUREDEVICENONE", 0);
        return false;
    }
    // A combo box that was empty makes its first item current, so capture starts with the first
    // device listed. It starts before the window runs: a failure here means no window appears.
    if (!startCapture(deviceListPopup->currentData().toString()))
        return false;
    deviceSelectIndex = deviceListPopup->currentIndex();
    setupWindow();
    runWindow();
    return mSelOK;
}

bool CameraCaptureDLG::startCapture(const QString& uniqueID)
{
    {
        // The old frame goes first, so a refresh still queued from the previous device finds a
        // null image and can't enable OK for the new one. The inner block drops the lock before
        // widgets are touched.
        QMutexLocker hold(&mFrameLock);
        currentImage = QImage();
    }
    mCaptureView->setFrame(QImage());
    okButton->setEnabled(false);

    mVideo = TukCaptureDeviceSource::current().deviceWithUniqueID(uniqueID);
    QString error;
    // A device that wasn't found leaves error empty and gets the general text below. Resetting
    // mVideo makes a later stopCapture return at once.
    if (mVideo == nullptr || !mVideo->open(&error)) {
        mVideo.reset();
        if (error.isEmpty())
            error = QStringLiteral("The camera is not available.");
        qWarning("Error: %s", qUtf8Printable(error));
        TukUIAlert::showAlert(mNSBundle, error, QString(), 0);
        return false;
    }
    // A still from an earlier run must not be returned by getImage for this one.
    mImage = QImage();
    if (!mVideo->startRunning([this](const QImage& frame) { frameArrived(frame); }, &error)) {
        qWarning("Error: %s", qUtf8Printable(error));
        return false;
    }
    return true;
}

// Stops, closes, then releases, each step only if still needed: ok and cancel may have stopped the
// device already. With no device it returns at once, so repeated calls do no harm.
void CameraCaptureDLG::stopCapture()
{
    if (mVideo == nullptr)
        return;
    if (mVideo->isRunning())
        mVideo->stopRunning();
    if (mVideo->isOpen())
        mVideo->close();
    mVideo.reset();
}

void CameraCaptureDLG::requestDeviceListPopup()
{
    const int index = deviceListPopup->currentIndex();
    if (index == deviceSelectIndex)
        return;
    // The running device is let go before startCapture replaces mVideo. OK is disabled there and
    // stays so until the new device delivers a frame.
    stopCapture();
    startCapture(deviceListPopup->itemData(index).toString());
    deviceSelectIndex = index;
}

void CameraCaptureDLG::frameArrived(const QImage& frame)
{
    // Declared outside the locked block so that, when this is the last reference to the old frame,
    // its pixels are freed after the lock is released and the main thread waits less.
    QImage previous;
    {
        QMutexLocker hold(&mFrameLock);
        previous = currentImage;
        currentImage = frame;
    }
    // One pending request is enough: it reads whatever frame is newest when it runs.
    if (!mRefreshQueued.exchange(true))
        QMetaObject::invokeMethod(this, &CameraCaptureDLG::enableOKButton, Qt::QueuedConnection);
}

void CameraCaptureDLG::enableOKButton()
{
    // Cleared before the frame is read. A frame arriving after this line queues another request;
    // cleared after the read, a frame landing in between would queue nothing and might never be
    // shown.
    mRefreshQueued.store(false);
    QImage frame;
    {
        QMutexLocker hold(&mFrameLock);
        frame = currentImage;
    }
    // A request from a capture stopped since (device change) finds no frame and changes nothing.
    if (frame.isNull())
        return;
    mCaptureView->setFrame(frame);
    // The disabled OK button serves as the "no frame yet" mark. startCapture disables it, so this
    // branch runs again after a device change.
    if (!okButton->isEnabled()) {
        okButton->setEnabled(true);
        cancelButton->setEnabled(true);
    }
}

// Stops the device, then takes the newest frame out of currentImage, so a refresh still queued
// finds null. Without a frame mImage stays null. The device is left open here and closed by the
// destructor.
void CameraCaptureDLG::saveImage()
{
    if (mVideo != nullptr && mVideo->isRunning())
        mVideo->stopRunning();
    QImage frame;
    {
        QMutexLocker hold(&mFrameLock);
        frame = currentImage;
        currentImage = QImage();
    }
    if (frame.isNull())
        return;
    // Flattened on white: a frame with transparent pixels keeps no alpha into the picture.
    QImage still(frame.size(), QImage::Format_RGB32);
    // A QImage made from a size and format starts with undefined pixels, so the fill must come
    // before the drawing.
    still.fill(Qt::white);
    QPainter painter(&still);
    painter.drawImage(0, 0, frame);
    // Ended before the assignment, so that mImage shares finished pixels and not an image still
    // being painted on.
    painter.end();
    mImage = still;
}

void CameraCaptureDLG::ok()
{
    // The still must exist before the base ends the dialog, since captureImage reads it as soon as
    // show() returns.
    saveImage();
    SubDialogBase::ok();
}

void CameraCaptureDLG::cancel()
{
    if (mVideo != nullptr && mVideo->isRunning())
        mVideo->stopRunning();
    SubDialogBase::cancel();
}
