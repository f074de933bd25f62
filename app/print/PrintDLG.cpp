// The USB bus is enumerated once when the dialog opens; every presence check of the popup's ordering reads that
// one snapshot, and the system enumerator opens no device, so the dialog never waits on a busy printer.
#include "app/print/PrintDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/myStepper.h"
#include "app/base/controls/myTextField.h"
#include "app/print/CupsConnection.h"
#include "app/print/MakePrinterList.h"
#include "app/print/PrinterFamily.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::shared_ptr<usbkit::UsbEnumerator>& usbEnumerator()
{
    static std::shared_ptr<usbkit::UsbEnumerator> enumerator;
    return enumerator;
}

QSlider* slider(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setMinimumWidth(240);
    return s;
}

// A box holding a slider between its two end captions.
QGroupBox* sliderBox(QWidget* parent, const char* name, QLabel** leftEnd, QSlider* s, QLabel** rightEnd)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    *leftEnd = new QLabel(box);
    *rightEnd = new QLabel(box);
    row->addWidget(*leftEnd);
    row->addWidget(s, 1);
    row->addWidget(*rightEnd);
    return box;
}

PrintDLG::PrinterListSource& printerListSource()
{
    static PrintDLG::PrinterListSource source;
    return source;
}

} // namespace

PrintDLG::PrintDLG()
{
    buildUi();
    awakeFromNib();
}

PrintDLG::~PrintDLG() = default;

void PrintDLG::setUsbEnumerator(std::shared_ptr<usbkit::UsbEnumerator> enumerator)
{
    usbEnumerator() = std::move(enumerator);
}

void PrintDLG::setPrinterListSource(PrinterListSource source)
{
    printerListSource() = std::move(source);
}

void PrintDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("PrintDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* form = new QFormLayout;
    printerTitle = new QLabel(sWindow);
    printerPopup = new QComboBox(sWindow);
    printerPopup->setObjectName(QStringLiteral("printerPopup"));
    printerPopup->setMinimumWidth(260);
    form->addRow(printerTitle, printerPopup);
    printerMessage = new QLabel(sWindow);
    printerMessage->setObjectName(QStringLiteral("printerMessage"));
    printerMessage->setWordWrap(true);
    printerMessage->hide();
    labelMadeTitle = new QLabel(sWindow);
    labelMadePopup = new QComboBox(sWindow);
    labelMadePopup->setObjectName(QStringLiteral("labelMadePopup"));
    form->addRow(labelMadeTitle, labelMadePopup);
    column->addLayout(form);
    column->addWidget(printerMessage);

    depthSlider = slider(sWindow, "depthSlider", kDensityMin, kDensityMax);
    // Light on the left, dark on the right: the slider's value grows with the density.
    depthGroup = sliderBox(sWindow, "depthGroup", &thinTitle, depthSlider, &thickTitle);
    thinTitle->setObjectName(QStringLiteral("thinTitle"));
    thickTitle->setObjectName(QStringLiteral("thickTitle"));
    column->addWidget(depthGroup);
    marginSlider = slider(sWindow, "marginSlider", kMarginMin, kMarginMax);
    marginGroup = sliderBox(sWindow, "marginGroup", &leftTitle, marginSlider, &rightTitle);
    column->addWidget(marginGroup);

    auto* copies = new QHBoxLayout;
    copyTitle = new QLabel(sWindow);
    copyEText = new myTextField(sWindow);
    copyEText->setObjectName(QStringLiteral("copyEText"));
    copyEText->setMaxChar(4);
    copyEText->setAlignment(Qt::AlignRight);
    copyEText->setFixedWidth(56);
    copyStepper = new myStepper(sWindow);
    copyStepper->setObjectName(QStringLiteral("copyStepper"));
    copyStepper->upButton()->setObjectName(QStringLiteral("copyStepperUp"));
    copyStepper->downButton()->setObjectName(QStringLiteral("copyStepperDown"));
    copyStepper->setMinValue(1);
    copyStepper->setMaxValue(kCopiesMax);
    // The stepper is the field's second link: it follows the field, but a typed 0 stays visible so that OK can
    // refuse it; the field's own action keeps the value at most 999.
    copyEText->setLinks(nullptr, copyStepper);
    copyStepper->setLinks(copyEText);
    copies->addWidget(copyTitle);
    copies->addWidget(copyEText);
    copies->addWidget(copyStepper);
    copies->addStretch(1);
    column->addLayout(copies);
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);

    copyEText->setAction(this, &PrintDLG::requestCopyEText);
    copyStepper->setAction(this, &PrintDLG::requestCopyStepper);
}

void PrintDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_PRINT"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    printerTitle->setText(TukLocalizedString("STR_PRINTER_TITLE"));
    labelMadeTitle->setText(TukLocalizedString("STR_LABELMADE_TITLE"));
    depthGroup->setTitle(TukLocalizedString("STR_DEPTH_TITLE"));
    thickTitle->setText(TukLocalizedString("STR_THICK_TITLE"));
    thinTitle->setText(TukLocalizedString("STR_THIN_TITLE"));
    marginGroup->setTitle(TukLocalizedString("STR_MARGIN_TITLE"));
    leftTitle->setText(TukLocalizedString("STR_LEFT_TITLE"));
    rightTitle->setText(TukLocalizedString("STR_RIGHT_TITLE"));
    copyTitle->setText(TukLocalizedString("STR_COPY_TITLE"));
    // Both sliders start and end at the same place whatever the captions' lengths.
    for (auto [a, b] : {std::pair{thinTitle, leftTitle}, std::pair{thickTitle, rightTitle}}) {
        const int width = std::max(a->sizeHint().width(), b->sizeHint().width());
        a->setMinimumWidth(width);
        b->setMinimumWidth(width);
    }
    thickTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool PrintDLG::show(const QStringList& files)
{
    mSelOK = false;
    mFiles = files;
    mShownWhileGathering = false;
    getPrinterList();
    // Closed while the list was gathered: nothing more to ask.
    if (mShownWhileGathering && !sWindow->isVisible())
        return mSelOK;
    initControls(files);
    setControlValues(files);
    if (!mShownWhileGathering)
        setupWindow();
    runWindow();
    return mSelOK;
}

void PrintDLG::getPrinterList()
{
    mPrinterList.clear();
    mQueueNames.clear();
    mUnreadablePPDQueues.clear();
    mUsbDevices.clear();
    mListAnswered = true;
    if (printerListSource()) {
        printerListSource()(&mPrinterList, &mQueueNames);
    } else {
        // Gathered off the window's thread: a server that hangs costs its time limits while every window keeps
        // drawing, and the dialog shows that it is looking. The rows reach the dialog only once complete.
        const CupsConnection::Server where = CupsConnection::currentServer();
        KMenu::MenuData rows;
        QStringList queues;
        QStringList unreadable;
        bool answered = false;
        CupsConnection::runAway(
            [&] {
                MakePrinterList list;
                answered = list.create(&rows, &queues, where);
                unreadable = list.unreadablePPDQueues();
            },
            kQuietListMs, [this] { showWhileGathering(); });
        mPrinterList = std::move(rows);
        mQueueNames = std::move(queues);
        mUnreadablePPDQueues = std::move(unreadable);
        mListAnswered = answered;
    }
    if (mPrinterList.isEmpty())
        return;
    std::shared_ptr<usbkit::UsbEnumerator> enumerator = usbEnumerator();
    if (!enumerator)
        enumerator = usbkit::makeSystemEnumerator();
    mUsbDevices = enumerator->enumerate(PrinterFamily::installed().vendorID);
}

void PrintDLG::showWhileGathering()
{
    initControls(mFiles);
    setControlValues(mFiles);
    printerMessage->setText(TukLocalizedString("STR_PRINTER_LOOKING"));
    printerMessage->show();
    sWindow->setWindowModality(Qt::ApplicationModal);
    sWindow->show();
    TukComFunc::windowCentering(sWindow);
    mShownWhileGathering = true;
}

void PrintDLG::initControls(const QStringList& files)
{
    makePrinterMenu();
    const QString message = printerListMessage();
    printerMessage->setText(message);
    printerMessage->setVisible(!message.isEmpty());
    // The open dialog fits the message's lines, or closes up behind the message when it goes.
    if (sWindow->isVisible()) {
        sWindow->layout()->activate();
        const int height = sWindow->heightForWidth(sWindow->width());
        sWindow->resize(sWindow->width(), height > 0 ? height : sWindow->sizeHint().height());
    }
    makeLabelMadeMenu();
    copyEText->setText(QStringLiteral("1"));
    okButton->setEnabled(!mPrinterList.isEmpty());
    Label* label = mLabelManage != nullptr ? mLabelManage->getLabelRef() : nullptr;
    const bool prioritized = files.isEmpty() && label != nullptr
        && label->getLabelPropertyRef()->getPrioritizeSetting() == 1;
    thickTitle->setEnabled(!prioritized);
    thinTitle->setEnabled(!prioritized);
    depthSlider->setEnabled(!prioritized);
}

void PrintDLG::setControlValues(const QStringList& files)
{
    if (mSettingManage != nullptr && mSettingManage->getPrinterInfo() != nullptr)
        selectPrinter(TukComFunc::getNSStringFromLPTSTR(mSettingManage->getPrinterInfo()));
    const int region = mSettingManage != nullptr ? static_cast<int>(mSettingManage->getLabelMade()) : LABELMADE_NONE;
    labelMadePopup->setCurrentIndex(labelMadePopup->findData(region));
    marginSlider->setValue(mSettingManage != nullptr ? mSettingManage->getPrintMargin() : 0);
    Label* label = mLabelManage != nullptr ? mLabelManage->getLabelRef() : nullptr;
    if (files.isEmpty() && label != nullptr && label->getLabelPropertyRef()->getPrioritizeSetting() == 1)
        depthSlider->setValue(label->getLabelPropertyRef()->getBrightness());
    else
        depthSlider->setValue(mSettingManage != nullptr ? mSettingManage->getDensity() : 0);
    mCopyStepperValue = 1;
    copyStepper->setIntValue(1);
}

QString PrintDLG::printerListMessage() const
{
    if (!mListAnswered)
        return TukLocalizedString("MESS_ERR_PRINTER_NOANSWER");
    const QString ppd =
        QDir::toNativeSeparators(TukBundle::mainBundle().resourcePath(QStringLiteral("printer/NUZ-TUK.ppd")));
    QStringList lines;
    for (const QString& queue : mUnreadablePPDQueues)
        lines << TukLocalizedString("MESS_ERR_PRINTER_PPD").arg(queue, ppd);
    if (printerPopup->count() == 0)
        lines << TukLocalizedString("MESS_ERR_PRINTER_NONE").arg(ppd);
    return lines.join(QLatin1Char('\n'));
}

void PrintDLG::makePrinterMenu()
{
    printerPopup->clear();
    if (mPrinterList.isEmpty())
        return;
    const QString storedURI = mSettingManage != nullptr && mSettingManage->getPrinterInfo() != nullptr
        ? TukComFunc::getNSStringFromLPTSTR(mSettingManage->getPrinterInfo())
        : QString();
    const QString storedQueue = TukComFunc::getUserDefaultValue(QString::fromLatin1(kPrinterQueueKey)).toString();

    // The stored printer: the row of the stored queue and URI, else the first row of the stored URI.
    qsizetype stored = -1;
    for (qsizetype i = 0; i < mPrinterList.size() && !storedURI.isEmpty(); ++i) {
        if (mPrinterList[i].string2 != storedURI)
            continue;
        if (stored < 0)
            stored = i;
        if (mQueueNames.value(i) == storedQueue) {
            stored = i;
            break;
        }
    }
    std::vector<bool> online(static_cast<std::size_t>(mPrinterList.size()));
    for (qsizetype i = 0; i < mPrinterList.size(); ++i)
        online[static_cast<std::size_t>(i)] = checkOnline(mPrinterList[i].value, mPrinterList[i].string3);

    const auto add = [this](qsizetype i) {
        const KMenu::MenuEntry& row = mPrinterList[i];
        printerPopup->addItem(row.string1, row.string2);
        const int index = printerPopup->count() - 1;
        printerPopup->setItemData(index, row.value, kModelRole);
        printerPopup->setItemData(index, mQueueNames.value(i), kQueueRole);
    };
    // Connected before not connected; within each, the stored printer first.
    for (const bool connected : {true, false}) {
        if (stored >= 0 && online[static_cast<std::size_t>(stored)] == connected
            && !mPrinterList[stored].string1.isEmpty())
            add(stored);
        for (qsizetype i = 0; i < mPrinterList.size(); ++i)
            if (i != stored && online[static_cast<std::size_t>(i)] == connected && !mPrinterList[i].string1.isEmpty())
                add(i);
    }
}

void PrintDLG::selectPrinter(const QString& /*uri*/)
{
    // The popup lists the stored printer first whenever it is connected, so the first entry is the choice.
    if (printerPopup->count() > 0)
        printerPopup->setCurrentIndex(0);
}

void PrintDLG::makeLabelMadeMenu()
{
    labelMadePopup->clear();
    const int rows = static_cast<int>(MenuTBL::getMenuCount(LABELMADE_MENU, sizeof(LABELMADE_MENU)));
    for (int row = 1; row <= rows; ++row) {
        QString key;
        std::int64_t code = 0;
        if (!MenuTBL::getMenuKeyStrFromIndex(row, LABELMADE_MENU, sizeof(LABELMADE_MENU), &key, &code))
            continue;
        if (mNSBundle == nullptr || !mNSBundle->hasKey(key))
            continue;
        labelMadePopup->addItem(mNSBundle->localizedString(key), static_cast<int>(code));
    }
    labelMadePopup->setCurrentIndex(-1);
}

bool PrintDLG::checkOnline(int modelNumber, const QString& serial) const
{
    const PrinterFamily& family = PrinterFamily::installed();
    if (!family.isFamilyProduct(modelNumber))
        return false;
    const std::string wanted = serial.toStdString();
    for (const usbkit::UsbDevice& device : mUsbDevices)
        if (device.idVendor == family.vendorID && device.idProduct == modelNumber && device.serial == wanted)
            return true;
    return false;
}

void PrintDLG::requestCopyEText()
{
    const QString text = copyEText->text();
    if (text.isEmpty())
        return;
    int value = text.toInt();
    if (value > kCopiesMax) {
        value = kCopiesMax;
        copyEText->setText(QString::number(value));
        copyEText->selectAll();
    }
    mCopyStepperValue = std::clamp(value, 1, kCopiesMax);
    copyStepper->setIntValue(mCopyStepperValue);
}

void PrintDLG::requestCopyStepper()
{
    mCopyStepperValue = copyStepper->intValue();
    copyEText->setText(QString::number(mCopyStepperValue));
    copyEText->selectAll();
}

void PrintDLG::ok()
{
    // Only a listed printer can be printed to.
    if (printerPopup->count() == 0)
        return;
    const QString copiesText = copyEText->text();
    if (copiesText.isEmpty()) {
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_PRINT_COPY", 0);
        return;
    }
    const int copies = std::min(copiesText.toInt(), kCopiesMax);
    if (copies == 0)
        return;
    if (mSettingManage != nullptr) {
        QByteArray uri = TukComFunc::getLPTSTRFromNSString(printerPopup->currentData(kURIRole).toString());
        char* printer = uri.data();
        mSettingManage->setPrinterInfo(printer);
        const int region = labelMadePopup->currentIndex() >= 0 ? labelMadePopup->currentData().toInt() : LABELMADE_NONE;
        mSettingManage->setLabelMade(static_cast<LABELMADE>(region));
        mSettingManage->setPrintMargin(static_cast<short>(marginSlider->value()));
        mSettingManage->setDensity(static_cast<short>(depthSlider->value()));
        mSettingManage->setCopies(static_cast<unsigned short>(copies));
    }
    TukComFunc::setUserDefaultValue(printerPopup->currentData(kQueueRole), QString::fromLatin1(kPrinterQueueKey));
    SubDialogBase::ok();
}
