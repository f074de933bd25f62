// The print entry driven as a user drives it: the Print command's dialog settings reach the captured CUPS job
// as its queue, options and pages; the start numbers are asked per object and stored only when all were given;
// a label file prints in mode 2; the text-file command lists a file's records and prints the chosen ones; the
// print copy leaves the document as it was.
#include "app/print/CapturedPdf.h"
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/window/print/SlowServers.h"
#include "app/shell/RealCoreFixture.h"
#include "support/Sanitizers.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukLongRuns.h"
#include "app/canvas/text/TukShownText.h"
#include "app/print/PrintDLG.h"
#include "app/print/RecordFileRead.h"
#include "app/print/RecordSelectDLG.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrint.h"
#include "app/print/TukPrintEntry.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QTest>

#include <cups/cups.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

constexpr std::uint16_t kVendor = 0xF1E0;

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

void click(QWidget* window, const char* name)
{
    if (auto* button = child<QPushButton>(window, name))
        button->click();
}

class PrintEntryTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        VARNETTA_REQUIRE_CUPS();
        usb = std::make_shared<usbkit::FakeUsbEnumerator>();
        usb->setDevices({{kVendor, 0x0101, cupstest::kFamilyUsbSerial}});
        PrintDLG::setUsbEnumerator(usb);
        label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
        settings = AppSettingManager::GetInstance();
    }

    void TearDown() override
    {
        RecordFileRead::setProgressDelay(-1);
        RecordFileRead::setPieceHook({});
        PrintDLG::setUsbEnumerator(nullptr);
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
        RealCoreTest::TearDown();
    }

    // Answers the print dialog with the family's USB queue and these choices.
    void answerPrintDialog(int density, int margin, const QString& copies)
    {
        answers.on(QStringLiteral("PrintDLG"), [=, this](QWidget* window) {
            auto* popup = child<QComboBox>(window, "printerPopup");
            EXPECT_EQ(popup->currentData(PrintDLG::kQueueRole).toString(),
                QString::fromLatin1(cupstest::kFamilyUsbQueue));
            child<QSlider>(window, "depthSlider")->setValue(density);
            child<QSlider>(window, "marginSlider")->setValue(margin);
            child<QLineEdit>(window, "copyEText")->setText(copies);
            answers.press(window, "okButton");
        });
    }

    TextLabelObject* addSerialText(unsigned int start, bool askAtPrint)
    {
        auto* object = static_cast<TextLabelObject*>(
            LabelObjectCreator::objectCreate({4, 4}, {100, 24}, nullptr, nullptr, OBJECTTYPE_TEXT));
        TextProperty* property = object->getProperty();
        property->setSerialization(1);
        property->setStartNumber(start);
        property->setCheckStartNumber(askAtPrint ? 1 : 0);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    std::optional<cupstest::CapturedJob> printedJob(int before) const
    {
        const int job = TukPrint::lastJobID();
        if (job == before)
            return std::nullopt;
        return cupstest::waitForCapturedJob(job);
    }

    std::shared_ptr<usbkit::FakeUsbEnumerator> usb;
    Label* label = nullptr;
    AppSettingManager* settings = nullptr;
    printtest::DialogAnswerer answers;
};

TEST_F(PrintEntryTest, ThePrintDialogsSettingsArriveAsTheJobsQueueOptionsAndPages)
{
    answerPrintDialog(2, -3, QStringLiteral("2"));
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    const auto job = printedJob(before);
    ASSERT_TRUE(job.has_value()) << "the Print command printed nothing";
    EXPECT_EQ(job->queue, QString::fromLatin1(cupstest::kFamilyUsbQueue)) << "the chosen printer";
    EXPECT_EQ(job->deviceURI, QString::fromLatin1("usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"));
    EXPECT_EQ(job->title, QStringLiteral("Varnetta label"));
    EXPECT_EQ(job->options.value(QStringLiteral("Density")), QStringLiteral("110")) << "step 2 is 100 + 2 x 5";
    EXPECT_EQ(job->options.value(QStringLiteral("HUX_Margin")), QStringLiteral("-3"));
    EXPECT_EQ(job->options.value(QStringLiteral("FinePrint")), QStringLiteral("HighSpeed"));
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    EXPECT_EQ(job->options.value(QStringLiteral("PageSize")),
        QStringLiteral("Custom.%1x%2").arg(int(page.width())).arg(int(page.height())));
    EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 2) << "copies are pages";
    EXPECT_EQ(job->copies, 1) << "the copies are in the document, not asked of the printer";
}

TEST_F(PrintEntryTest, StartNumbersAreAskedInObjectOrderAndStoredOnlyWhenAllWereGiven)
{
    TextLabelObject* first = addSerialText(5, true);
    TextLabelObject* notAsked = addSerialText(7, false);
    TextLabelObject* second = addSerialText(9, true);
    struct Case {
        QStringList typed; // one per dialog; "cancel" cancels it
        unsigned int first, second;
        const char* why;
    } const cases[] = {
        {{"42", "cancel"}, 5, 9, "cancelling the second stores nothing, not even the first"},
        {{"0", "12"}, 1, 12, "0 becomes 1 while typing"},
        {{"", "30"}, 1, 30, "an untouched field keeps the stored number"},
    };
    for (const Case& c : cases) {
        int shown = 0;
        printtest::DialogAnswerer inquiry;
        inquiry.on(QStringLiteral("SerialNumInquiry"), [&](QWidget* window) {
            const QString typed = c.typed.value(shown++);
            if (typed == QLatin1String("cancel")) {
                click(window, "cancelButton");
                return;
            }
            if (!typed.isEmpty()) {
                auto* field = child<QLineEdit>(window, "numberEText");
                field->setText(typed);
                emit field->textEdited(typed);
            }
            click(window, "okButton");
        });
        // A queue that is gone: the numbers are asked and stored, and no job counts them up afterwards.
        TukPrintEntry::Settings settings;
        EXPECT_EQ(TukPrintEntry::printCurrentLable(QStringLiteral("No_Such_Queue"), settings, nullptr), 0);
        EXPECT_EQ(shown, 2) << c.why << ": the object that does not ask is skipped";
        EXPECT_EQ(first->getProperty()->getStartNumber(), c.first) << c.why;
        EXPECT_EQ(second->getProperty()->getStartNumber(), c.second) << c.why;
        EXPECT_EQ(notAsked->getProperty()->getStartNumber(), 7U) << c.why;
    }
}

TEST_F(PrintEntryTest, ThePrintCopyLeavesTheDocumentAsItWas)
{
    addSerialText(3, false);
    std::array<unsigned int, OBJECTTYPE_COUNT> counters {};
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        counters[static_cast<std::size_t>(k)] = Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(k));
    Label* copy = nullptr;
    Database* database = nullptr;
    ASSERT_EQ(TukPrintEntry::openCopiedCurrentLabel(&copy, &database), TUK_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, label);
    ASSERT_EQ(copy->getRootLabelObjectRef()->getObjectsRef()->size(), 1U);
    EXPECT_TRUE(copy->getRootLabelObjectRef()->getObjectsRef()->front()->getObjectID()
        == label->getRootLabelObjectRef()->getObjectsRef()->front()->getObjectID())
        << "the copy keeps its objects' identifiers: a text-file print finds the default text by its own";
    EXPECT_EQ(label->getLabelFilePath(), nullptr) << "an untitled label stays untitled";
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        EXPECT_EQ(Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(k)), counters[static_cast<std::size_t>(k)]);
    TukPrintEntry::closeCopiedCurrentLabel(copy);
    EXPECT_EQ(LabelManager::GetInstance()->getLabelRef(), label);
}

TEST_F(PrintEntryTest, ALabelFilePrintsInModeTwoAndCountsNothingUp)
{
    TextLabelObject* text = addSerialText(50, false);
    const QByteArray path = (folder + "/stored.vq").toUtf8();
    char* target = const_cast<char*>(path.constData());
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(target, 1, LABELTYPE_LABEL), TUK_OK);
    const int before = TukPrint::lastJobID();
    TukPrintEntry::labelPrintNotification({{"PrinterURI", "usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"},
                                              {"PrintMode", 2}, {"PrintCopies", 3}, {"PrintDensity", -20},
                                              {"PrintMargin", 1}, {"PrintFilePath", QString::fromUtf8(path)}},
        nullptr);
    const auto job = printedJob(before);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 3);
    EXPECT_EQ(job->options.value(QStringLiteral("Density")), QStringLiteral("70")) << "type 1 goes no lower";
    EXPECT_EQ(text->getProperty()->getStartNumber(), 50U) << "a label file counts nothing up";
    EXPECT_EQ(LabelManager::GetInstance()->getLabelRef(), label) << "the file never becomes current";
}

// A label file prints from its own linked database and with its own label type's density offsets, whatever
// document and database are current.
TEST_F(PrintEntryTest, ALabelFilePrintsItsOwnDatabaseAndLabelType)
{
    const auto saveDatabase = [this](const char* name, const QString& value) {
        const std::unique_ptr<Database> database = TukFilePrint::createDatabeseWithRecord(value);
        EXPECT_NE(database, nullptr);
        const QString path = folder + "/" + name;
        EXPECT_EQ(DatabaseManager::GetInstance()->save(path.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA,
                      *database),
            0u);
        return path;
    };
    const QString own = saveDatabase("own.vqdb", QStringLiteral("Zed"));
    const QString other = saveDatabase("current.vqdb", QStringLiteral("Ann"));

    // The file: a thermal type, one merge-field text, linked to its own database.
    Label* file = LabelManager::GetInstance()->newLabel(10301, static_cast<LABELORIWNTATION>(1101),
        static_cast<LABELFOLD>(1201), LABELCATEGORY_SHIPPING);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DatabaseManager::GetInstance()->load(own.toUtf8().constData()), TUK_OK);
    auto* text = static_cast<TextLabelObject*>(
        LabelObjectCreator::objectCreate({10, 10}, {200, 40}, nullptr, nullptr, OBJECTTYPE_TEXT));
    TukAttributedString merged;
    AttributedDatabase::addFieldID(merged, 0xF0A0, QStringLiteral("DejaVuSans"));
    AttributedFont::applyFontSize(merged, 14);
    *text->getAttributeTextRef() = *AttributedTukString::copyTUKString(merged);
    file->getRootLabelObjectRef()->addLabelObject(text, 1);
    text->Release();
    QByteArray linked = own.toUtf8();
    file->setConnectDBPath(linked.data());
    file->setSelectedRecordIndex(0);
    const QByteArray path = (folder + "/linked.vq").toUtf8();
    char* target = const_cast<char*>(path.constData());
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(target, 1, LABELTYPE_LABEL), TUK_OK);

    // The document in front: a paper type with another database.
    label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
        static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(DatabaseManager::GetInstance()->load(other.toUtf8().constData()), TUK_OK);

    const int before = TukPrint::lastJobID();
    TukPrintEntry::labelPrintNotification({{"PrinterURI", "usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"},
                                              {"PrintMode", 2}, {"PrintCopies", 1}, {"PrintDensity", 0},
                                              {"PrintMargin", 0}, {"PrintFilePath", QString::fromUtf8(path)}},
        nullptr);
    const auto job = printedJob(before);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(cupstest::pdfPageTexts(job->documentPath), QStringList{QStringLiteral("Zed")})
        << "the record of the file's own database";
    EXPECT_EQ(job->options.value(QStringLiteral("Density")), QStringLiteral("105"))
        << "the thermal type's +1 for printer type 1, not the paper document's 0";
}

TEST_F(PrintEntryTest, WhileAPrintRunsTheDocumentCommandsAndASecondPrintWait)
{
    const QVariantMap print = {{"PrinterURI", "usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"}, {"PrintMode", 3},
        {"PrintCopies", 1}, {"RecordDataArray", QStringList{"Ann", "Bob", "Cid"}}};
    bool printing = false;
    bool printEnabled = true;
    bool newEnabled = true;
    int jobsDuring = -1;
    answers.on(QStringLiteral("ProgressDLG"), [&](QWidget*) {
        printing = TukPrintEntry::isPrinting();
        printEnabled = ui->validateMenuItem(ui->menuItemWithTag(207));
        newEnabled = ui->validateMenuItem(ui->menuItemWithTag(201));
        const int last = TukPrint::lastJobID();
        TukPrintEntry::labelPrintNotification(print, nullptr);
        jobsDuring = TukPrint::lastJobID() == last ? 0 : 1;
    });
    const int before = TukPrint::lastJobID();
    TukPrintEntry::labelPrintNotification(print, nullptr);
    EXPECT_TRUE(printing);
    EXPECT_FALSE(printEnabled) << "no second print";
    EXPECT_FALSE(newEnabled) << "no document command";
    EXPECT_EQ(jobsDuring, 0);
    const auto job = printedJob(before);
    ASSERT_TRUE(job.has_value()) << "the running print went on";
    EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 3);
    EXPECT_FALSE(TukPrintEntry::isPrinting());
    EXPECT_TRUE(ui->validateMenuItem(ui->menuItemWithTag(207)));
}

// The server goes, hangs or loses the queue between the dialog and the job: nothing prints and the user is told,
// and a hung server ends the print in the connection's time limit while the window keeps drawing.
TEST_F(PrintEntryTest, APrinterThatCannotBeReachedPrintsNothingAndSaysSo)
{
    const std::string server = cupsServer();
    const QString hungPath = folder + QStringLiteral("/hung.sock");
    printtest::HungServer hung(hungPath);
    ASSERT_TRUE(hung.listening());
    const struct {
        const char* uri;
        QByteArray server;
        const char* why;
    } cases[] = {
        {"usb://NUZ/TUK-200?serial=GONE", QByteArray(server.c_str()), "no queue prints to the stored printer"},
        {"usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1", "/nonexistent/varnetta/cups.sock", "the server is down"},
        {"usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1", hungPath.toUtf8(), "the server accepts, never answers"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        const int before = TukPrint::lastJobID();
        int ticks = 0;
        QTimer drawn;
        QObject::connect(&drawn, &QTimer::timeout, [&ticks] { ++ticks; });
        drawn.start(100);
        std::optional<printtest::ShortAnswerWaits> shortWaits;
        if (c.server == hungPath.toUtf8())
            shortWaits.emplace();
        cupsSetServer(c.server.constData());
        TukPrintEntry::labelPrintNotification(
            {{"PrinterURI", c.uri}, {"PrintMode", 1}, {"PrintCopies", 1}}, nullptr);
        cupsSetServer(server.c_str());
        EXPECT_EQ(TukPrint::lastJobID(), before) << c.why;
        EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/MESS_ERR_PRINT_NOPRINTER")}) << c.why;
        if (c.server == hungPath.toUtf8()) {
            EXPECT_GT(ticks, 10) << "the window's loop ran while the server was waited for";
        }
    }
}

// Saves a picture of the window into VARNETTA_SCREENSHOT_DIR when it is set.
void keepPicture(QWidget* window, const char* name)
{
    const QByteArray dir = qgetenv("VARNETTA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(name) + ".png", "PNG");
}

// File > Print against a server that accepts and never answers: the print dialog opens at once and says it is
// looking while the main window keeps drawing, then says the server does not answer, offers no printer and
// prints nothing. A server that answers late fills the open dialog's list when the answer comes; a server that
// is down says so at once; against the running server the list is there when the dialog shows, as before.
TEST_F(PrintEntryTest, ThePrintDialogGathersItsPrinterListWhileTheWindowKeepsDrawing)
{
    const std::string server = cupsServer();
    const QString hungPath = folder + QStringLiteral("/hung.sock");
    printtest::HungServer hung(hungPath);
    ASSERT_TRUE(hung.listening());
    const QString heldPath = folder + QStringLiteral("/held.sock");
    printtest::HeldServer held(heldPath, QString::fromStdString(server));
    ASSERT_TRUE(held.listening());
    ui->showMainUI();
    QWidget* mainWindow = ui->window();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    const struct {
        QByteArray server;
        bool answers;
        bool waits;
        const char* why;
    } cases[] = {
        {hungPath.toUtf8(), false, true, "a server that accepts and never answers"},
        {heldPath.toUtf8(), true, true, "a server that answers once the dialog is open"},
        {"/nonexistent/varnetta/cups.sock", false, false, "a server that is down"},
        {QByteArray(server.c_str()), true, false, "the running server"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        int ticks = 0;
        QTimer drawn;
        QObject::connect(&drawn, &QTimer::timeout, [&] {
            ++ticks;
            mainWindow->update();
        });
        drawn.start(50);
        mainWindow->installEventFilter(&counter);
        bool lookingShown = false;
        int ticksWhenLooking = 0, paintsWhenLooking = 0;
        int ticksWhenDone = 0, paintsWhenDone = 0;
        QString message;
        QStringList listed;
        bool okEnabled = true;
        bool okStillOpen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("PrintDLG") && w->isVisible())
                    window = w;
            if (window == nullptr)
                return;
            auto* note = child<QLabel>(window, "printerMessage");
            auto* popup = child<QComboBox>(window, "printerPopup");
            const bool looking = note->isVisible() && note->text() == TukLocalizedString("STR_PRINTER_LOOKING");
            if (looking) {
                if (!lookingShown) {
                    keepPicture(window, "print-dialog-looking");
                    ticksWhenLooking = ticks;
                    paintsWhenLooking = counter.paints;
                    held.release();
                }
                lookingShown = true;
                return;
            }
            ticksWhenDone = ticks;
            paintsWhenDone = counter.paints;
            message = note->isVisible() ? note->text() : QString();
            for (int i = 0; i < popup->count(); ++i)
                listed << popup->itemData(i, PrintDLG::kQueueRole).toString();
            if (c.waits)
                keepPicture(window, c.answers ? "print-dialog-listed-late" : "print-dialog-noanswer");
            else if (c.answers)
                keepPicture(window, "print-dialog-listed");
            auto* ok = child<QPushButton>(window, "okButton");
            okEnabled = ok->isEnabled();
            if (!c.answers) {
                QTest::mouseClick(ok, Qt::LeftButton);
                okStillOpen = window->isVisible();
            }
            watch.stop();
            click(window, "cancelButton");
        });
        watch.start(5);
        std::optional<printtest::ShortAnswerWaits> shortWaits;
        if (c.waits && !c.answers)
            shortWaits.emplace();
        cupsSetServer(c.server.constData());
        const int before = TukPrint::lastJobID();
        ui->menuItemWithTag(207)->trigger();
        cupsSetServer(server.c_str());
        mainWindow->removeEventFilter(&counter);
        EXPECT_EQ(TukPrint::lastJobID(), before) << c.why;
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString() << c.why;
        EXPECT_EQ(lookingShown, c.waits) << "only a slow answer shows the dialog looking: " << c.why;
        if (c.waits && !c.answers) {
            EXPECT_GT(ticksWhenDone - ticksWhenLooking, 10) << "the window's loop ran while the server was waited for";
            EXPECT_GT(paintsWhenDone - paintsWhenLooking, 10) << "the main window was drawn meanwhile";
        }
        if (c.answers) {
            EXPECT_EQ(listed, QStringList{QString::fromLatin1(cupstest::kFamilyUsbQueue)}) << c.why;
            EXPECT_TRUE(message.isEmpty()) << c.why;
            EXPECT_TRUE(okEnabled) << c.why;
        } else {
            EXPECT_EQ(message, TukLocalizedString("MESS_ERR_PRINTER_NOANSWER")) << c.why;
            EXPECT_TRUE(listed.isEmpty()) << c.why;
            EXPECT_FALSE(okEnabled) << "no queue that was never listed can be printed to: " << c.why;
            EXPECT_TRUE(okStillOpen) << "OK does not end the dialog without a printer: " << c.why;
        }
    }
}

// A paused queue takes the job and keeps it: the user is told so instead of waiting for labels.
TEST_F(PrintEntryTest, APausedQueueTakesTheJobAndSaysItIsPaused)
{
    auto queueRequest = [](ipp_op_t op) {
        ipp_t* request = ippNewRequest(op);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
            cupstest::kFamilyUsbQueue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    };
    ASSERT_TRUE(queueRequest(IPP_OP_PAUSE_PRINTER)) << cupsLastErrorString();
    const int before = TukPrint::lastJobID();
    TukPrintEntry::labelPrintNotification({{"PrinterURI", "usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"},
                                              {"PrintMode", 1}, {"PrintCopies", 1}},
        nullptr);
    const bool resumed = queueRequest(IPP_OP_RESUME_PRINTER);
    EXPECT_TRUE(resumed) << cupsLastErrorString();
    EXPECT_NE(TukPrint::lastJobID(), before) << "the job was taken";
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/MESS_PRINT_QUEUEPAUSED")});
    EXPECT_TRUE(printedJob(before).has_value()) << "it prints once the queue is resumed";
}

// A CSV file: the first record's second line shows that records keep their line breaks.
QString writeRecords(const QString& folder, const QByteArray& bytes)
{
    const QString path = folder + QStringLiteral("/records.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

TEST_F(PrintEntryTest, TheEncodingIsDetectedAndChosenAgain)
{
    struct Case {
        QByteArray bytes;
        QString preselected;
        const char* why;
    } const cases[] = {
        {"\xEF\xBB\xBF" "Ann\n\nBob\n", "UTF-8", "a UTF-8 file with a byte-order mark"},
        {"Ann\n\nB\xF6" "b\n", "ANSI", "bytes that are not UTF-8 read in the interface language's code page"},
    };
    for (const Case& c : cases) {
        const QString path = writeRecords(folder, c.bytes);
        RecordSelectDLG dialog;
        answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
            auto* encode = child<QComboBox>(window, "encodePopup");
            EXPECT_EQ(encode->currentText(), c.preselected) << c.why;
            EXPECT_EQ(dialog.records().size(), 2) << c.why;
            EXPECT_FALSE(child<QPushButton>(window, "okButton")->isEnabled()) << "nothing selected yet";
            click(window, "cancelButton");
        });
        EXPECT_FALSE(dialog.show(path));
    }
    // Choosing the other entry reads the file again in that encoding.
    const QString path = writeRecords(folder, "B\xF6" "b");
    RecordSelectDLG dialog;
    answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
        auto* encode = child<QComboBox>(window, "encodePopup");
        ASSERT_EQ(dialog.records().value(0), QStringLiteral("B\u00F6b"));
        encode->setCurrentIndex(encode->findData(2));
        dialog.requestEncodePopup();
        EXPECT_EQ(dialog.mTextEncode(), 2);
        EXPECT_TRUE(dialog.records().isEmpty()) << "these bytes are no UTF-8";
        click(window, "cancelButton");
    });
    dialog.show(path);
}

TEST_F(PrintEntryTest, ThePrintFromTextFileCommandListsTheChosenFile)
{
    const QString path = writeRecords(folder, "Ann\n\nBob\n\nCid\n");
    answerPanel(path);
    QEventLoop loop;
    int rows = -1;
    answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
        rows = child<QListWidget>(window, "recordList")->count();
        click(window, "cancelButton");
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    ui->LabelPrintFiles();
    loop.exec();
    EXPECT_EQ(rows, 3);
}

// Counts the characters of the rows the list measures and draws: the text it lays out.
class LaidOutText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        chars += index.data(Qt::DisplayRole).toString().size();
        return QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        chars += index.data(Qt::DisplayRole).toString().size();
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable qint64 chars = 0;
};

// Print from Text File of long records: a row shows the start of its record on one line, and the list lays out
// and holds as much text for records a hundred times longer, so a file of one huge record lists at once.
TEST_F(PrintEntryTest, ARowShowsTheStartOfItsRecordWhateverItsLength)
{
    const struct {
        int lineChars;
        int lines;
        const char* why;
    } cases[] = {
        {2000, 1, "records of one 2,000-character line"},
        {200000, 1, "records of one 200,000-character line"},
        {100, 20, "records of 20 lines"},
        {100, 2000, "records of 2,000 lines"},
    };
    constexpr int kRecords = 5;
    struct Seen {
        qint64 laidOut = -1;
        qint64 held = -1;
    };
    QList<Seen> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QByteArray bytes;
        for (int r = 0; r < kRecords; ++r)
            bytes += (QByteArray(c.lineChars, static_cast<char>('a' + r)) + '\n').repeated(c.lines) + '\n';
        answerPanel(writeRecords(folder, bytes));
        Seen now;
        QStringList rows;
        QEventLoop loop;
        answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
            auto* list = child<QListWidget>(window, "recordList");
            auto* counter = new LaidOutText(list);
            list->setItemDelegate(counter);
            list->doItemsLayout();
            window->grab();
            now.laidOut = counter->chars;
            now.held = 0;
            for (int row = 0; row < list->count(); ++row) {
                rows << list->item(row)->text();
                now.held += list->item(row)->text().size() + list->item(row)->toolTip().size();
            }
            if (c.lines > 1000)
                keepPicture(window, "record-select-long-records");
            QTest::mouseClick(child<QPushButton>(window, "cancelButton"), Qt::LeftButton);
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ui->LabelPrintFiles();
        loop.exec();
        ASSERT_EQ(rows.size(), kRecords);
        for (int r = 0; r < kRecords; ++r) {
            EXPECT_TRUE(rows[r].startsWith(QString(50, QLatin1Char('a' + r)))) << "the row shows its record's start";
            EXPECT_FALSE(rows[r].contains(u'\n')) << "one line";
        }
        EXPECT_GT(now.laidOut, 0) << "the list was drawn";
        seen << now;
    }
    // Longer records than a row shows: a hundred times the length costs not one character more.
    EXPECT_EQ(seen[1].laidOut, seen[0].laidOut) << "laid out, long lines";
    EXPECT_EQ(seen[1].held, seen[0].held) << "held by the rows and their tips, long lines";
    EXPECT_EQ(seen[3].laidOut, seen[2].laidOut) << "laid out, many lines";
    EXPECT_EQ(seen[3].held, seen[2].held) << "held by the rows and their tips, many lines";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
}

// Print from Text File of many short records, as a list of names: a row's line and tip are made from the text
// read when the list asks for them, so the rows hold no text of their own. Counted in the bytes glibc hands out
// while the window shows, for one record and for 9,999, so that what the window costs anyway falls out.
TEST_F(PrintEntryTest, ManyShortRecordsAreListedWithoutACopyOfTheirText)
{
    if (testenv::kForeignAllocator)
        GTEST_SKIP() << "a sanitizer replaces the allocator whose bytes are counted";
    const auto held = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    struct Listed {
        std::size_t bytes = 0;
        int rows = 0;
        QString last, lastTip;
    };
    const auto list = [&](int records) {
        QByteArray bytes;
        for (int r = 1; r <= records; ++r)
            bytes += "Customer " + QByteArray::number(r) + "\n\n";
        const QString path = writeRecords(folder, bytes);
        Listed listed;
        RecordSelectDLG dialog;
        const std::size_t before = held();
        answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
            auto* rows = child<QListWidget>(window, "recordList");
            const std::size_t now = held();
            listed.bytes = now > before ? now - before : 0;
            listed.rows = rows->count();
            listed.last = rows->item(rows->count() - 1)->text();
            listed.lastTip = rows->item(rows->count() - 1)->toolTip();
            click(window, "cancelButton");
        });
        dialog.show(path);
        return listed;
    };
    constexpr int kRecords = 9999;
    const Listed one = list(1);
    const Listed many = list(kRecords);
    ASSERT_EQ(one.rows, 1);
    ASSERT_EQ(many.rows, kRecords);
    EXPECT_EQ(many.last, QStringLiteral("Customer 9999"));
    EXPECT_EQ(many.lastTip, QStringLiteral("Customer 9999"));
    const std::size_t perRecord = (many.bytes > one.bytes ? many.bytes - one.bytes : 0) / (kRecords - 1);
    RecordProperty("bytes per record", std::to_string(perRecord));
    // The file, the record's place and a row object: some 200 bytes; the row's line and tip held as text double it.
    EXPECT_LT(perRecord, 300u) << "bytes the window holds for each record";
}

// Print from Text File of a file that holds no record says so in the file-open message, with the file's path and
// why, and shows no record dialog; a file with records lists them in a window that also says how a file is split
// into records, so a list of names without blank lines is one record.
TEST_F(PrintEntryTest, AFileWithNoRecordSaysSoInTheMessage)
{
    const struct {
        QByteArray bytes;
        int rows;
        const char* why;
    } cases[] = {
        {QByteArray(20000, '\n'), 0, "only line breaks"},
        {QByteArray("\r\n").repeated(50), 0, "only Windows line breaks"},
        {"  \n\t\n\n \n", 0, "blank lines of spaces and tabs"},
        {"", 0, "an empty file"},
        {"Ann\nBob\nCid\nDee\n", 1, "a list without blank lines is one record"},
        {"Ann\n\nBob\n", 2, "names apart by a blank line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        alertRequests.clear();
        const QString path = writeRecords(folder, c.bytes);
        answerPanel(path);
        QEventLoop loop;
        int rows = -1;
        QString split;
        const int dialogs = answers.shown(QStringLiteral("RecordSelectDLG"));
        answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
            // Past the time a file-open message would take to show over the window.
            QTest::qWait(400);
            rows = child<QListWidget>(window, "recordList")->count();
            split = child<QLabel>(window, "splitNote")->text();
            click(window, "cancelButton");
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ui->LabelPrintFiles();
        if (c.rows == 0) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000)) << "no message came";
            EXPECT_EQ(answers.shown(QStringLiteral("RecordSelectDLG")), dialogs) << "no record dialog";
            ASSERT_EQ(alertRequests.size(), 1) << alerts.join(", ").toStdString();
            EXPECT_EQ(alertRequests.first().textKey.toStdString(), "MESS_ERR_FILEOPEN");
            EXPECT_EQ(alertRequests.first().text, TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n')
                    + QDir::toNativeSeparators(path) + QLatin1Char('\n') + TukLocalizedString("MESS_ERR_NORECORD_TEXT")
                    + QLatin1Char('\n') + TukLocalizedString("MESS_WHY_NORECORD_TEXT"));
            continue;
        }
        loop.exec();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(split, TukLocalizedString("STR_RECORDSELECT_SPLIT"));
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    }
}

// Print from Text File of a file near the size limit shows how far the read has come, under the file's name,
// and its Cancel ends the command with nothing listed or printed and no message; a small file shows no
// progress and prints as before.
TEST_F(PrintEntryTest, ALongTextFileReadShowsProgressAndCancelPrintsNothing)
{
    RecordFileRead::setProgressDelay(0);
    // A bound on the wait, not a time to meet: a loaded 2-core machine reads the 60 MB file in over a minute.
    constexpr int kReadCap = 240000;
    // 60 MB of 100-character lines, a blank line after every hundred: 6,000 records.
    QByteArray large;
    {
        const QByteArray line = QByteArray(99, 'x') + '\n';
        QByteArray hundred = line.repeated(100) + '\n';
        large = hundred.repeated(6000);
    }
    const struct {
        QByteArray bytes;
        bool cancel;
        bool progress;
        int records; // -1: the record dialog does not show
        const char* why;
    } cases[] = {
        {large, false, true, 6000, "a file near the limit"},
        {large, true, true, -1, "a file near the limit, Cancel while it is read"},
        {"Ann\n\nBob\n", false, false, 2, "a small file"},
    };
    answerPrintDialog(0, 0, QStringLiteral("1"));
    for (const auto& c : cases) {
        alerts.clear();
        const QString path = writeRecords(folder, c.bytes);
        const bool modifiedBefore = TukDocumentState::isModified();
        const int before = TukPrint::lastJobID();
        const int progressShown = answers.shown(QStringLiteral("RecordReadProgress"));
        QString progressText;
        QList<int> values;
        bool cancelPressed = false;
        // The read waits at its first piece until the progress window has been seen (and cancelled), so the
        // window shows however fast the machine reads.
        // Only the first piece waits: a window never seen fails the case below instead of stalling every piece.
        std::atomic<bool> seen{false};
        std::atomic<bool> waited{false};
        RecordFileRead::setPieceHook([&seen, &waited] {
            if (waited.exchange(true))
                return;
            for (int i = 0; i < kReadCap / 10 && !seen.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        answers.on(QStringLiteral("RecordReadProgress"), [&](QWidget* window) {
            progressText = static_cast<QProgressDialog*>(window)->labelText();
            auto* bar = window->findChild<QProgressBar*>();
            values << bar->value();
            QObject::connect(bar, &QProgressBar::valueChanged, window, [&values, window](int v) {
                if (v > 0 && v < 1000 && !values.isEmpty() && values.last() == 0)
                    keepPicture(window, "print-from-text-progress-midway");
                values << v;
            });
            keepPicture(window, "print-from-text-progress");
            if (c.cancel) {
                auto* cancel = window->findChild<QPushButton*>();
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelPressed = true;
            }
            seen = true;
        });
        int records = -1;
        QEventLoop loop;
        answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
            auto* list = child<QListWidget>(window, "recordList");
            records = list->count();
            if (c.records > 0 && c.records < 10) {
                child<QPushButton>(window, "allSelectButton")->click();
                click(window, "okButton");
            } else {
                click(window, "cancelButton");
            }
            loop.quit();
        });
        answerPanel(path);
        ui->LabelPrintFiles();
        if (c.cancel) {
            // The command ends once its read has stopped: no window of it is left.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                bool open = false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    open = open || (w->isVisible() && w->objectName() == QLatin1String("RecordReadProgress"));
                if (cancelPressed && !open)
                    loop.quit();
            });
            poll.start(5);
            QTimer::singleShot(kReadCap, &loop, &QEventLoop::quit);
            loop.exec();
            for (int i = 0; i < 50; ++i)
                QApplication::processEvents();
        } else {
            QTimer::singleShot(kReadCap, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(answers.shown(QStringLiteral("RecordReadProgress")) - progressShown, c.progress ? 1 : 0) << c.why;
        EXPECT_EQ(records, c.records) << c.why;
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString() << " " << c.why;
        EXPECT_EQ(TukDocumentState::isModified(), modifiedBefore) << "the label is untouched: " << c.why;
        if (c.progress) {
            EXPECT_TRUE(progressText.contains(QStringLiteral("records.txt"))) << progressText.toStdString();
            ASSERT_FALSE(values.isEmpty()) << c.why;
            if (!c.cancel) {
                EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "the bar only moves forward: " << c.why;
                EXPECT_EQ(values.last(), 1000) << "a finished read fills the bar: " << c.why;
            }
        }
        if (c.records > 0 && c.records < 10) {
            const auto job = printedJob(before);
            ASSERT_TRUE(job.has_value()) << c.why;
            EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, c.records) << c.why;
        } else {
            EXPECT_EQ(TukPrint::lastJobID(), before) << "nothing printed: " << c.why;
        }
    }
}

TEST_F(PrintEntryTest, ChosenRecordsPrintInTableOrderAfterThePrintDialog)
{
    const QString path = writeRecords(folder, "Ann\r\nLee\r\n\r\nBob\r\n\r\nCid");
    answerPrintDialog(0, 0, QStringLiteral("2"));
    int printDialogs = 0;
    answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
        auto* list = child<QListWidget>(window, "recordList");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Ann / Lee"));
        list->item(2)->setSelected(true);
        list->item(0)->setSelected(true);
        ++printDialogs;
        click(window, "okButton");
    });
    QStringList posted;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kLabelPrintNotification),
        [&posted](const TukNotification& n) { posted = n.userInfo.value(TukNoteKey::RecordDataArray).toStringList(); });
    const int before = TukPrint::lastJobID();
    RecordSelectDLG dialog;
    EXPECT_TRUE(dialog.show(path));
    EXPECT_EQ(posted, (QStringList{"Ann\r\nLee", "Cid"})) << "table order, whatever the order of selecting";
    const auto job = printedJob(before);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 4) << "2 records x 2 copies";
}

TEST_F(PrintEntryTest, CancellingThePrintDialogKeepsTheRecordDialogOpen)
{
    const QString path = writeRecords(folder, "Ann\n\nBob\n");
    answers.on(QStringLiteral("PrintDLG"), [](QWidget* window) { click(window, "cancelButton"); });
    bool stillOpen = false;
    answers.on(QStringLiteral("RecordSelectDLG"), [&](QWidget* window) {
        child<QPushButton>(window, "allSelectButton")->click();
        click(window, "okButton");
        stillOpen = window->isVisible() && child<QListWidget>(window, "recordList")->selectedItems().size() == 2;
        click(window, "cancelButton");
    });
    const int before = TukPrint::lastJobID();
    RecordSelectDLG dialog;
    EXPECT_FALSE(dialog.show(path));
    EXPECT_TRUE(stillOpen) << "the record dialog stays open with its selection";
    EXPECT_EQ(TukPrint::lastJobID(), before);
}

// The process's resident memory in kB from /proc/self/status: "VmRSS" now, "VmHWM" its peak.
qint64 residentKB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak of resident memory again from what is resident now; false where the system cannot.
bool restartResidentPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A line of a text file's record fills its field only as far as any box shows, never cut inside a surrogate pair:
// whatever the text merges it into, the rest of a long line is never copied.
TEST_F(PrintEntryTest, ATextFileRecordsFieldsHoldWhatABoxShows)
{
    constexpr int max = TukShownText::kMaxUnits;
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString record;
        QString first; // fields 1 and 2 as the slot's database holds them
        QString second;
        const char* why;
    } cases[] = {
        {QString(3 * max, u'a') + "\nBo", QString(max, u'a'), "Bo", "a long line, then a short one"},
        {"Ann\r\n" + QString(max - 1, u'b') + pair + "c", "Ann", QString(max - 1, u'b'),
            "the cut falls inside a pair, which goes whole"},
        {QString(max, u'c') + "\r\nDi", QString(max, u'c'), "Di", "a line just as long as a box shows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<Database> database = TukFilePrint::createDatabeseWithRecord(c.record);
        ASSERT_NE(database, nullptr);
        const DatabaseTable* table = database->getDatabaseTableAtIndex(0);
        ASSERT_NE(table, nullptr);
        const char* first = table->getCell(0, 1U);
        const char* second = table->getCell(0, 2U);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        for (const auto& [held, expected] : {std::pair(QString::fromUtf8(first), c.first),
                 std::pair(QString::fromUtf8(second), c.second)}) {
            EXPECT_EQ(held.size(), expected.size());
            EXPECT_TRUE(held == expected) << held.left(8).toStdString() << "..." << held.right(8).toStdString();
        }
    }
}

// Print from Text File of one long record, 'Hello ' over and over: the page shows the record's start as it did,
// and the job converts and lays out only what the default text's box shows. A record fifty times longer lays out
// not one character more when the text wraps in its box, and a 1 MB record prints within a bounded peak of
// memory whether its text wraps or is fitted (it took 1.1 GB and a character's attributes for every character),
// or fills a field of the text.
TEST_F(PrintEntryTest, ALongRecordPrintsWhatItsBoxShowsWhateverItsLength)
{
    const struct {
        int words;
        TEXTOVERFLOW overflow;
        bool merged; // the record fills a field of the text rather than the text itself
        const char* why;
    } cases[] = {
        {3400, TEXTOVERFLOW_FOLD, false, "a 20 KB record, wrapped in its box"},
        {170000, TEXTOVERFLOW_FOLD, false, "a 1 MB record, wrapped in its box"},
        {170000, TEXTOVERFLOW_FIT, false, "a 1 MB record, fitted into its box"},
        {170000, TEXTOVERFLOW_FOLD, true, "a 1 MB record merged into the text's first field, wrapped in its box"},
    };
    // The default text as a new label has it, over the label's area.
    auto* defaultText = static_cast<TextLabelObject*>(
        LabelObjectCreator::objectCreate({0.1f, 0.1f}, {180, 60}, nullptr, nullptr, OBJECTTYPE_TEXT));
    ASSERT_EQ(label->getRootLabelObjectRef()->addLabelObject(defaultText, 1), TUK_OK);
    label->setDefaultTextID(defaultText->getObjectID());
    defaultText->Release();
    answerPrintDialog(0, 0, QStringLiteral("1"));
    answers.on(QStringLiteral("RecordSelectDLG"), [](QWidget* window) {
        child<QPushButton>(window, "allSelectButton")->click();
        click(window, "okButton");
    });
    struct Printed {
        qint64 laidOut = 0;
        qint64 peakKB = -1;
        QString page;
    };
    QList<Printed> printed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        defaultText->getProperty()->setTextOverflow(c.overflow);
        if (c.merged) {
            TukAttributedString field;
            AttributedDatabase::addFieldID(field, 0xF0A0, QStringLiteral("DejaVuSans"));
            *defaultText->getAttributeTextRef() = *AttributedTukString::copyTUKString(field);
        }
        answerPanel(writeRecords(folder, QByteArray("Hello ").repeated(c.words)));
        const int before = TukPrint::lastJobID();
        const qint64 laidOutBefore = TukLongRuns::unitsRead();
        const qint64 residentBefore = residentKB("VmRSS:");
        const bool peakRestarted = restartResidentPeak();
        ui->LabelPrintFiles();
        // A bound on the wait, not a time to meet: the job took minutes before it converted only what shows.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (TukPrint::lastJobID() != before)
                loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
        Printed now;
        now.laidOut = TukLongRuns::unitsRead() - laidOutBefore;
        if (peakRestarted && residentBefore > 0)
            now.peakKB = residentKB("VmHWM:") - residentBefore;
        const auto job = printedJob(before);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 1);
        const QStringList pages = cupstest::pdfPageTexts(job->documentPath);
        ASSERT_EQ(pages.size(), 1);
        now.page = pages.first().simplified();
        // A fitted record this long is drawn at the fit's smallest size, which leaves no text to read back.
        if (c.overflow == TEXTOVERFLOW_FOLD) {
            EXPECT_TRUE(now.page.startsWith(QStringLiteral("Hello Hello Hello"))) << now.page.left(80).toStdString();
        }
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
        RecordProperty(std::string("peak kB, ") + c.why, std::to_string(now.peakKB));
        RecordProperty(std::string("units laid out, ") + c.why, std::to_string(now.laidOut));
        printed << now;
    }
    defaultText->getProperty()->setTextOverflow(TEXTOVERFLOW_FOLD);
    EXPECT_EQ(printed[1].page, printed[0].page) << "the box shows the same start of both records";
    EXPECT_EQ(printed[1].laidOut, printed[0].laidOut) << "a record fifty times longer lays out no more text";
    if (!testenv::kForeignAllocator) {
        for (int i = 1; i < printed.size(); ++i) {
            EXPECT_GE(printed[i].peakKB, 0) << cases[i].why;
            EXPECT_LT(printed[i].peakKB, 400 * 1024) << "peak memory of the print, " << cases[i].why;
            // A wrapped text shows a few lines: its print holds the record and little else (a merged field copied
            // whole took 480 MB).
            if (cases[i].overflow == TEXTOVERFLOW_FOLD) {
                EXPECT_LT(printed[i].peakKB, 100 * 1024) << "peak memory of the print, " << cases[i].why;
            }
        }
    }
}

} // namespace
