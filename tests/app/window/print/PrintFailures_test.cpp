// A print that sends nothing always says why, through File > Print of the real window: what the print server
// answered (a queue that rejects jobs, one that will not take the user's, one removed while the pages were drawn,
// a server stopped meanwhile) reaches the alert with what to do; a queue or server that goes while the start
// numbers are asked is reported, not passed over in silence.
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/print/PrivateCupsServer.h"
#include "app/window/print/SlowServers.h"
#include "TestPaths.h"
#include "app/shell/RealCoreFixture.h"
#include "support/Sanitizers.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukPrint.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr std::uint16_t kTroubleVendor = 0xF1E0;
// A queue of the family of its own, beside the shared one: the tests may reject, deny and remove it. They do so
// on a print server of their own (ServerOfItsOwn), as other test programs list the shared server's queues.
const char* troubleQueue()
{
    return "Varnetta_TUK_Trouble";
}
constexpr const char* kTroubleUri = "usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1";

// Runs a CUPS command line tool against the server this thread prints to.
bool runCupsTool(const char* tool, const QStringList& arguments)
{
    const QString program = cupstest::cupsTool(tool);
    if (program.isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(cupsServer()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QString familyPpd()
{
    return QString::fromLocal8Bit(testpaths::resourcesSourceDir()) + QStringLiteral("/printer/NUZ-TUK.ppd");
}

bool addTroubleQueue(const QString& ppd = familyPpd())
{
    return runCupsTool("lpadmin", {"-p", troubleQueue(), "-E", "-v", kTroubleUri, "-P", ppd});
}

// The jobs the server holds for the queue, whatever their state.
int jobsOn(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

// Every message Qt logs while it lives (a QString::arg without its place warns so), passed on as before.
class QtMessages {
public:
    QtMessages() : mPrevious(qInstallMessageHandler(&QtMessages::take)) { sCurrent = this; }
    ~QtMessages()
    {
        qInstallMessageHandler(mPrevious);
        sCurrent = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    const QStringList& messages() const { return mMessages; }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (sCurrent == nullptr)
            return;
        sCurrent->mMessages << message;
        if (sCurrent->mPrevious != nullptr)
            sCurrent->mPrevious(type, context, message);
    }

    static inline QtMessages* sCurrent = nullptr;
    QtMessageHandler mPrevious = nullptr;
    QStringList mMessages;
};

bool removeTroubleQueue()
{
    return runCupsTool("lpadmin", {"-x", troubleQueue()});
}

// What the server answers a job for the queue now, in its own words.
QString serverAnswerFor(const char* queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
        queue);
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // The user the print's own threads send: CUPS_USER when set.
    const QByteArray user = qEnvironmentVariableIsSet("CUPS_USER") ? qgetenv("CUPS_USER") : QByteArray(cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user.constData());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, (std::string("/printers/") + queue).c_str());
    const bool refused = cupsLastError() > IPP_STATUS_OK_CONFLICTING;
    const QString said = QString::fromUtf8(cupsLastErrorString());
    if (ipp_attribute_t* job = refused ? nullptr : ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, ippGetInteger(job, 0), 1);
    ippDelete(response);
    return refused ? said : QString();
}

// A second private server of its own, started and stopped by the test server script.

// The print server of this process while it lives: a private one with the usual queues, started for a test that
// adds, rejects or removes queues, so that no other test program meets them. The environment names it too: the
// threads that gather the printer list read it there.
class ServerOfItsOwn {
public:
    ServerOfItsOwn() : mShared(cupsServer())
    {
        if (!mServer.running())
            return;
        qputenv("CUPS_SERVER", mServer.socket());
        cupsSetServer(mServer.socket().constData());
    }
    ~ServerOfItsOwn()
    {
        qputenv("CUPS_SERVER", QByteArray(mShared.c_str()));
        cupsSetServer(mShared.c_str());
    }
    ServerOfItsOwn(const ServerOfItsOwn&) = delete;
    ServerOfItsOwn& operator=(const ServerOfItsOwn&) = delete;

    bool running() const { return mServer.running(); }

private:
    std::string mShared;
    cupstest::PrivateServer mServer;
};

// Why a stopped server cannot be reached, in the system's own words: its socket is gone, or refuses.
QStringList stoppedServerReasons()
{
    return {QString::fromLocal8Bit(std::strerror(ENOENT)), QString::fromLocal8Bit(std::strerror(ECONNREFUSED))};
}

QString unreachableLead()
{
    return TukLocalizedString("MESS_PRINT_WHY_NOSERVER").section(QStringLiteral("%1"), 0, 0);
}

class PrintFailuresTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        VARNETTA_REQUIRE_CUPS();
        usb = std::make_shared<usbkit::FakeUsbEnumerator>();
        usb->setDevices({{kTroubleVendor, 0x0101, cupstest::kFamilyUsbSerial}});
        PrintDLG::setUsbEnumerator(usb);
        label = LabelManager::GetInstance()->newLabel(10100, static_cast<LABELORIWNTATION>(1101),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_ADDRESS);
        ASSERT_NE(label, nullptr);
        ui->showMainUI();
    }

    void TearDown() override
    {
        PrintDLG::setUsbEnumerator(nullptr);
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
        RealCoreTest::TearDown();
    }

    // The print dialog chooses the queue and the copies and says OK.
    void answerPrintDialog(const char* queue, int copies)
    {
        answers.on(QStringLiteral("PrintDLG"), [=, this](QWidget* window) {
            auto* popup = window->findChild<QComboBox*>(QStringLiteral("printerPopup"));
            const int index = popup->findData(QString::fromLatin1(queue), PrintDLG::kQueueRole);
            EXPECT_GE(index, 0) << queue << " is listed";
            popup->setCurrentIndex(index);
            window->findChild<QLineEdit*>(QStringLiteral("copyEText"))->setText(QString::number(copies));
            answers.press(window, "okButton");
        });
    }

    // A text whose start number is asked at print.
    void addAskingSerialText()
    {
        auto* object = static_cast<TextLabelObject*>(
            LabelObjectCreator::objectCreate({4, 4}, {100, 24}, nullptr, nullptr, OBJECTTYPE_TEXT));
        object->getProperty()->setSerialization(1);
        object->getProperty()->setStartNumber(1);
        object->getProperty()->setCheckStartNumber(1);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
    }

    // The one alert of the print: its key and its whole text, which carries every part and one of the choices.
    void expectOneAlert(const char* key, const QStringList& carried, const char* why,
        const QStringList& oneOf = {})
    {
        ASSERT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/") + QLatin1String(key)})
            << why << ": " << alerts.join(u',').toStdString();
        const QString text = alertRequests.last().text;
        for (const QString& part : carried)
            EXPECT_TRUE(text.contains(part)) << why << ": the alert says \"" << part.toStdString() << "\"\n"
                                             << text.toStdString();
        if (!oneOf.isEmpty()) {
            EXPECT_TRUE(std::any_of(oneOf.begin(), oneOf.end(), [&](const QString& s) { return text.contains(s); }))
                << why << ": the alert says why in the system's words\n" << text.toStdString();
        }
    }

    std::shared_ptr<usbkit::FakeUsbEnumerator> usb;
    Label* label = nullptr;
    printtest::DialogAnswerer answers;
};

// The server refuses the job, or the queue goes while the pages are drawn: nothing is sent, and the alert carries
// the server's own answer and what to do about it.
TEST_F(PrintFailuresTest, ARefusedJobSaysWhatTheServerAnsweredAndWhatToDo)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const ServerOfItsOwn own;
    ASSERT_TRUE(own.running());
    const QString queue = QString::fromLatin1(troubleQueue());
    // Root may print to every queue: the denied user is one of its own.
    constexpr const char* kDenied = "varnetta-denied";
    const struct {
        std::function<bool()> before;   // changes the queue before File > Print
        std::function<bool()> drawing;  // changes it while the pages are drawn
        const char* user;               // the user printing, when not this process's
        const char* todo;
        const char* why;
    } cases[] = {
        {[] { return runCupsTool("cupsreject", {"-r", "Out of labels", troubleQueue()}); }, {}, nullptr,
            "MESS_PRINT_DO_ACCEPT", "a queue that rejects jobs"},
        // A queue that denies the user is not listed: the user is denied once the dialog is gone.
        {{}, [=] { return runCupsTool("lpadmin", {"-p", troubleQueue(), "-u", QStringLiteral("deny:") + kDenied}); },
            kDenied, "MESS_PRINT_DO_PERMISSION", "a queue that stops letting the user print"},
        {{}, [] { return removeTroubleQueue(); }, nullptr, "MESS_PRINT_DO_CHOOSE",
            "a queue removed while the pages are drawn"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(addTroubleQueue()) << c.why;
        alerts.clear();
        alertRequests.clear();
        const testenv::SavedEnvironment user{"CUPS_USER"};
        if (c.user != nullptr)
            qputenv("CUPS_USER", c.user);
        if (c.before) {
            ASSERT_TRUE(c.before()) << c.why;
        }
        bool changedWhileDrawing = false;
        answers.on(QStringLiteral("ProgressDLG"), [&](QWidget*) {
            if (c.drawing)
                changedWhileDrawing = c.drawing();
        });
        // Enough copies for the progress window, which shows while the pages are drawn.
        answerPrintDialog(troubleQueue(), 25);
        const int before = TukPrint::lastJobID();
        ui->requestPrint();
        if (c.drawing) {
            EXPECT_TRUE(changedWhileDrawing) << c.why;
        }
        const QString said = serverAnswerFor(troubleQueue());
        ASSERT_FALSE(said.isEmpty()) << c.why << ": the server refuses a job of the queue";
        EXPECT_EQ(TukPrint::lastJobID(), before) << c.why;
        expectOneAlert("MESS_ERR_PRINT_JOB", {said, TukLocalizedString(c.todo).arg(queue)}, c.why);
        removeTroubleQueue();
    }
}

// The print server stops while the pages are drawn: the alert says it could not be reached, in the system's
// words, and to start it.
TEST_F(PrintFailuresTest, AServerStoppedWhileThePagesAreDrawnSaysItCannotBeReached)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const std::string shared = cupsServer();
    cupstest::PrivateServer second;
    ASSERT_TRUE(second.running());
    answers.on(QStringLiteral("ProgressDLG"), [&](QWidget*) { second.stop(); });
    answerPrintDialog(cupstest::kFamilyUsbQueue, 25);
    cupsSetServer(second.socket().constData());
    ui->requestPrint();
    cupsSetServer(shared.c_str());
    expectOneAlert("MESS_ERR_PRINT_JOB",
        {unreachableLead(), TukLocalizedString("MESS_PRINT_DO_SERVER").arg(cupstest::kFamilyUsbQueue)},
        "a server stopped while drawing", stoppedServerReasons());
}

// The print server is suspended while the pages are drawn: it takes the connection and never answers. The alert
// says it did not answer, names the queue and what to do, where it said the server had answered "Success".
TEST_F(PrintFailuresTest, AServerSuspendedWhileThePagesAreDrawnSaysItDidNotAnswer)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const std::string shared = cupsServer();
    cupstest::PrivateServer second;
    ASSERT_TRUE(second.running());
    answers.on(QStringLiteral("ProgressDLG"), [&](QWidget*) { EXPECT_EQ(::kill(second.pid(), SIGSTOP), 0); });
    answerPrintDialog(cupstest::kFamilyUsbQueue, 25);
    const int before = TukPrint::lastJobID();
    const printtest::ShortAnswerWaits shortWaits;
    QStringList logged;
    {
        const QtMessages messages;
        cupsSetServer(second.socket().constData());
        ui->requestPrint();
        cupsSetServer(shared.c_str());
        logged = messages.messages();
    }
    second.stop();
    EXPECT_EQ(TukPrint::lastJobID(), before);
    expectOneAlert("MESS_ERR_PRINT_JOB",
        {TukLocalizedString("MESS_PRINT_WHY_NOANSWER").section(QStringLiteral("%1"), 0, 0),
            TukLocalizedString("MESS_PRINT_DO_SERVER").arg(cupstest::kFamilyUsbQueue)},
        "a server suspended while drawing", {QString::fromLocal8Bit(std::strerror(ETIMEDOUT))});
    EXPECT_FALSE(alertRequests.last().text.contains(
        TukLocalizedString("MESS_PRINT_WHY_SERVER").section(QStringLiteral("%1"), 0, 0)))
        << "a server that said nothing did not answer anything\n" << alertRequests.last().text.toStdString();
    for (const QString& message : logged)
        EXPECT_FALSE(message.contains(QLatin1String("Argument missing"))) << message.toStdString();
}

// A label whose page is larger than the queue's PPD allows (beyond our printers' 720 x 2880 pt, or beyond a queue
// whose PPD is tighter) is refused before a job is made: the alert gives the page, the queue and the sizes it
// takes, and the queue holds no new job.
TEST_F(PrintFailuresTest, APageTheQueueDoesNotTakeIsRefusedBeforeAnyJob)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const ServerOfItsOwn own;
    ASSERT_TRUE(own.running());
    const QString queue = QString::fromLatin1(troubleQueue());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Our PPD with custom pages of at most 200 pt across.
    const QString tight = folder.filePath(QStringLiteral("tight.ppd"));
    {
        QFile ours(familyPpd());
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
        QByteArray text = ours.readAll();
        for (const auto& [from, to] : {std::pair<QByteArray, QByteArray>{"*MaxMediaWidth: \"720\"", "*MaxMediaWidth: \"200\""},
                 {"*ParamCustomPageSize Width: 1 points 18 720", "*ParamCustomPageSize Width: 1 points 18 200"}}) {
            ASSERT_TRUE(text.contains(from)) << from.toStdString();
            text.replace(from, to);
        }
        QFile out(tight);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // Papers in 1/300 inch with margins of 12 all round: the page is (height - 24) x (width - 24) at 0.24 pt a
    // unit, in whole points.
    const struct {
        QString ppd;
        tagTUKSize paper;
        const char* page;  // as the alert gives it
        const char* limit; // the largest page the queue takes
        const char* why;
    } cases[] = {
        {familyPpd(), {334, 4034}, "339.4 x 26.1 mm", "254 x 1016 mm", "a page 962 pt across, our printers take 720"},
        {familyPpd(), {12534, 334}, "26.1 x 1059 mm", "254 x 1016 mm", "a page 3002 pt long, our printers take 2880"},
        {tight, {334, 1034}, "85.4 x 26.1 mm", "70.6 x 1016 mm", "a label our printers take, on a tighter queue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(addTroubleQueue(c.ppd));
        label->setSize(c.paper, 1.0f);
        label->setMargin(tagTUKMargin{12, 12, 12, 12}, 1.0f);
        alerts.clear();
        alertRequests.clear();
        const int jobs = jobsOn(troubleQueue());
        const int before = TukPrint::lastJobID();
        answerPrintDialog(troubleQueue(), 1);
        ui->requestPrint();
        EXPECT_EQ(TukPrint::lastJobID(), before);
        EXPECT_EQ(jobsOn(troubleQueue()), jobs) << "no job was made";
        expectOneAlert("MESS_ERR_PRINT_PAGESIZE", {queue, QString::fromLatin1(c.page), QString::fromLatin1(c.limit)},
            c.why);
        removeTroubleQueue();
    }
}

// A picture that cannot be drawn ends the job before its first page: nothing is sent, and the user hears that
// nothing was printed, and why.
TEST_F(PrintFailuresTest, APictureThatCannotBeDrawnEndsTheJobAndSaysSo)
{
    // A picture object that holds no picture.
    LabelObject* picture = LabelObjectCreator::objectCreate({4, 4}, {80, 40}, nullptr, nullptr, OBJECTTYPE_PICTURE);
    ASSERT_NE(picture, nullptr);
    label->getRootLabelObjectRef()->addLabelObject(picture, 1);
    picture->Release();
    answerPrintDialog(cupstest::kFamilyUsbQueue, 1);
    const int before = TukPrint::lastJobID();
    alerts.clear();
    alertRequests.clear();
    ui->requestPrint();
    EXPECT_EQ(TukPrint::lastJobID(), before);
    // The print copy's picture says first that its picture is missing; then the print says nothing was printed.
    ASSERT_EQ(alerts, (QStringList{QStringLiteral("MESS_CHECK/MESS_ERR_NONEIMAGEFILE"),
                          QStringLiteral("MESS_CHECK/MESS_ERR_PRINT_JOB")}))
        << alerts.join(u',').toStdString();
    EXPECT_TRUE(alertRequests.last().text.contains(TukLocalizedString("MESS_PRINT_WHY_DRAW")))
        << alertRequests.last().text.toStdString();
}

// The queue or its server goes while the user answers the start number: the job finds nothing to print to, and
// says so with the reason, where it used to end without a word.
TEST_F(PrintFailuresTest, APrinterThatGoesWhileTheStartNumberIsAskedIsReported)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const ServerOfItsOwn own;
    ASSERT_TRUE(own.running());
    const std::string shared = cupsServer();
    addAskingSerialText();
    const QString queue = QString::fromLatin1(troubleQueue());
    ASSERT_TRUE(addTroubleQueue());
    answers.on(QStringLiteral("SerialNumInquiry"), [&](QWidget* window) {
        EXPECT_TRUE(removeTroubleQueue());
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    answerPrintDialog(troubleQueue(), 1);
    int before = TukPrint::lastJobID();
    ui->requestPrint();
    EXPECT_EQ(TukPrint::lastJobID(), before);
    expectOneAlert("MESS_ERR_PRINT_NOPRINTER",
        {serverAnswerFor(troubleQueue()), TukLocalizedString("MESS_PRINT_DO_CHOOSE").arg(queue)},
        "the queue removed while the start number was asked");

    alerts.clear();
    alertRequests.clear();
    cupstest::PrivateServer second;
    ASSERT_TRUE(second.running());
    answers.on(QStringLiteral("SerialNumInquiry"), [&](QWidget* window) {
        second.stop();
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    answerPrintDialog(cupstest::kFamilyUsbQueue, 1);
    cupsSetServer(second.socket().constData());
    before = TukPrint::lastJobID();
    ui->requestPrint();
    cupsSetServer(shared.c_str());
    EXPECT_EQ(TukPrint::lastJobID(), before);
    expectOneAlert("MESS_ERR_PRINT_NOPRINTER",
        {unreachableLead(), TukLocalizedString("MESS_PRINT_DO_SERVER").arg(cupstest::kFamilyUsbQueue)},
        "the server stopped while the start number was asked", stoppedServerReasons());
}

} // namespace
