// The print dialog: printer of the family (connected ones first), label-made region, density, margin and
// copies; OK stores them in the application settings, and the caller starts the print.
#pragma once

#include "app/base/KMenu.h"
#include "app/base/SubDialogBase.h"
#include "kit/usb/UsbEnumerator.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class myStepper;
class myTextField;

class PrintDLG : public SubDialogBase {
    Q_OBJECT

public:
    // Popup entry data: the device URI, the model number and the queue name of the printer.
    static constexpr int kURIRole = Qt::UserRole;
    static constexpr int kModelRole = Qt::UserRole + 1;
    static constexpr int kQueueRole = Qt::UserRole + 2;
    // The user default that keeps the chosen queue beside the stored device URI: queues may share a URI.
    static constexpr const char* kPrinterQueueKey = "PrinterQueue";
    // Ranges of the controls.
    static constexpr int kDensityMin = -10;
    static constexpr int kDensityMax = 10;
    static constexpr int kMarginMin = -10;
    static constexpr int kMarginMax = 10;
    static constexpr int kCopiesMax = 999;
    // A list the server gives within this many milliseconds shows with the dialog; a slower one is waited for
    // in the open dialog.
    static constexpr int kQuietListMs = 500;

    PrintDLG();
    ~PrintDLG() override;

    // Empty files: the current label; otherwise the label files to print. True when ended with OK.
    bool show(const QStringList& files);
    bool show() override { return show(QStringList()); }

    void getPrinterList();
    void initControls(const QStringList& files);
    void setControlValues(const QStringList& files);
    void setControlString() override;
    void makePrinterMenu();
    void selectPrinter(const QString& uri);
    void makeLabelMadeMenu();
    // True when a device of the family with that product identifier reports exactly that serial, among the
    // devices enumerated when the dialog opened.
    bool checkOnline(int modelNumber, const QString& serial) const;

    // The USB enumerator of every dialog; null restores the system's.
    static void setUsbEnumerator(std::shared_ptr<usbkit::UsbEnumerator> enumerator);
    // Where every dialog's printer list comes from (rows and queue names); empty restores CUPS.
    using PrinterListSource = std::function<void(KMenu::MenuData*, QStringList*)>;
    static void setPrinterListSource(PrinterListSource source);

    // The stepper's value, 1 to 999.
    int copyStepperValue() const { return mCopyStepperValue; }

public slots:
    void requestCopyEText();
    void requestCopyStepper();
    void ok() override;

protected:
    void buildUi() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::initControls;
    using SubDialogBase::setControlValues;
    void showWhileGathering();
    // What the window says about the list: no answer, queues left out for their PPD, no printer of the family.
    QString printerListMessage() const;

    QLabel* printerTitle = nullptr;
    QComboBox* printerPopup = nullptr;
    QLabel* printerMessage = nullptr;
    QLabel* labelMadeTitle = nullptr;
    QComboBox* labelMadePopup = nullptr;
    QGroupBox* depthGroup = nullptr;
    QSlider* depthSlider = nullptr;
    QLabel* thickTitle = nullptr;
    QLabel* thinTitle = nullptr;
    QGroupBox* marginGroup = nullptr;
    QSlider* marginSlider = nullptr;
    QLabel* leftTitle = nullptr;
    QLabel* rightTitle = nullptr;
    QLabel* copyTitle = nullptr;
    myTextField* copyEText = nullptr;
    myStepper* copyStepper = nullptr;
    int mCopyStepperValue = 1;

    KMenu::MenuData mPrinterList;
    QStringList mQueueNames;
    QStringList mUnreadablePPDQueues;
    std::vector<usbkit::UsbDevice> mUsbDevices;
    QStringList mFiles;
    bool mListAnswered = true;
    bool mShownWhileGathering = false;
};
