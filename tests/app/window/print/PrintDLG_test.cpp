// The print dialog driven offscreen against the real settings: the printer popup's order from the USB presence
// of each row, the copies rules, the density a label asks for, and what OK stores and the Print command posts.
#include "app/print/CupsTestQueue.h"
#include "app/print/PrivateCupsServer.h"
#include "TestPaths.h"
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/print/PrintDLG.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"
#include "kit/usb/FakeUsbEnumerator.h"
#include "support/Sanitizers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <cups/cups.h>

#include <functional>

namespace {

// Vendor id of every fake device that is meant to count as an attached family printer. Devices
// with another vendor id appear too, with a matching product and serial, to show that those two
// alone do not make a match.
constexpr std::uint16_t kVendor = 0xF1E0;

// One printer as the list source hands it to the dialog. The popup shows nick, the settings keep
// uri, and serial with model are matched against the attached USB devices. The queue name tells
// apart rows that have the same uri.
struct Row {
    const char* nick;
    const char* uri;
    const char* serial;
    int model;
    const char* queue;
};

// Four family printers on USB, each of its own serial; B and D share a product.
const std::vector<Row> kRows = {
    {"NUZ TUK-100 A", "usb://NUZ/TUK-100?serial=A", "A", 0x0101, "TUK_A"},
    {"NUZ TUK-200 B", "usb://NUZ/TUK-200?serial=B", "B", 0x0102, "TUK_B"},
    {"NUZ TUK-300 C", "usb://NUZ/TUK-300?serial=C", "C", 0x0103, "TUK_C"},
    {"NUZ TUK-200 D", "usb://NUZ/TUK-200?serial=D", "D", 0x0102, "TUK_D"},
};

// The PPD that comes with the program, as the dialog names it.
QString installedPPD()
{
    // The result is put into messages that are compared as whole strings, so even a different path
    // separator would fail the comparison.
    return QDir::toNativeSeparators(TukBundle::mainBundle().resourcePath(QStringLiteral("printer/NUZ-TUK.ppd")));
}

// Gives null when no descendant has both this type and this object name. Callers use the result at
// once, so the names passed here have to follow the dialog's own widget names.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Replaces the field's text the way a user does: select all, then type.
void typeInto(QLineEdit* field, const QString& text)
{
    // Key events rather than setText, because setText bypasses the field's validator and does not
    // emit textEdited. They are sent straight to the field, so the window need not be active.
    field->setFocus();
    field->selectAll();
    // Erasing is a step of its own so that an empty text really leaves an empty field, which one
    // of the copies cases relies on.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (const QChar c : text) {
        // The key code is 0 because a line edit inserts the event's text. Each character arrives
        // separately: "1500" passes through 1, 15 and 150 on its way.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Titles in the order shown. Callers compare the whole list, so a missing, extra or misplaced row
// fails as well as a wrong title.
QStringList popupTitles(QComboBox* popup)
{
    QStringList titles;
    for (int i = 0; i < popup->count(); ++i)
        titles << popup->itemText(i);
    return titles;
}

// Swaps what the dialog learns from outside: the attached USB devices always, the printer list
// only in tests that call useRows. Tests that don't call it see the queues of the CUPS server.
// Both are static on PrintDLG, so they have to be set before the dialog opens and taken back
// afterwards.
class PrintDialogTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // A new enumerator for each test, so nothing is attached at the start and the count of
        // enumerations begins at zero.
        usb = std::make_shared<usbkit::FakeUsbEnumerator>();
        PrintDLG::setUsbEnumerator(usb);
        settings = AppSettingManager::GetInstance();
        ASSERT_NE(settings, nullptr);
    }

    void TearDown() override
    {
        // These two are held by the class, not by a dialog, and would otherwise carry over into
        // the next test.
        PrintDLG::setUsbEnumerator(nullptr);
        PrintDLG::setPrinterListSource({});
        // The queue name is kept in the user defaults, apart from the settings object, so it needs
        // a reset of its own.
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
        RealCoreTest::TearDown();
    }

    // Makes the dialog list these rows instead of the server's queues. The rows are captured by
    // value because the source runs later, when a dialog opens, and the argument may be a
    // temporary.
    void useRows(const std::vector<Row>& rows)
    {
        PrintDLG::setPrinterListSource([rows](KMenu::MenuData* data, QStringList* queues) {
            for (const Row& r : rows) {
                const QString nick = QString::fromLatin1(r.nick);
                const QString uri = QString::fromLatin1(r.uri);
                const QString serial = QString::fromLatin1(r.serial);
                KMenu::AddMenuData(data, &nick, &uri, &serial, r.model, 1);
                // Queue names are appended in step with the menu data, so entry i of one list
                // belongs to entry i of the other.
                queues->append(QString::fromLatin1(r.queue));
            }
        });
    }

    // Sets the remembered printer in both places it is kept: the URI in the settings, the queue
    // name in the user defaults. They belong together, since several queues may share one URI.
    void storePrinter(const char* uri, const char* queue)
    {
        // setPrinterInfo takes a char pointer that is not const, so it gets a writable copy.
        QByteArray bytes(uri);
        char* text = bytes.data();
        settings->setPrinterInfo(text);
        TukComFunc::setUserDefaultValue(QString::fromLatin1(queue), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
    }

    // Shared with PrintDLG, so a test can change the attached devices and read the count while the
    // dialog uses the same object.
    std::shared_ptr<usbkit::FakeUsbEnumerator> usb;
    AppSettingManager* settings = nullptr;
};

TEST_F(PrintDialogTest, RealQueuesListOnlyTheFamilysUsbPrinterAndItIsSelectedWhenConnected)
{
    VARNETTA_REQUIRE_CUPS();
    // The two devices differ in vendor only, with equal product and serial.
    usb->setDevices({{kVendor, 0x0101, cupstest::kFamilyUsbSerial}, {0x04B8, 0x0101, cupstest::kFamilyUsbSerial}});
    PrintDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        auto* popup = child<QComboBox>(dialog.window(), "printerPopup");
        EXPECT_EQ(popupTitles(popup), QStringList{QStringLiteral("NUZ TUK-100 Label Printer")})
            << "the lpd: queue, the other maker's and the cups-pdf queue are not offered";
        EXPECT_EQ(popup->currentIndex(), 0);
        EXPECT_EQ(popup->currentData(PrintDLG::kQueueRole).toString(), QString::fromLatin1(cupstest::kFamilyUsbQueue));
        EXPECT_TRUE(child<QPushButton>(dialog.window(), "okButton")->isEnabled());
        EXPECT_TRUE(dialog.checkOnline(0x0101, QString::fromLatin1(cupstest::kFamilyUsbSerial)));
        // The right product with a serial that no attached device has.
        EXPECT_FALSE(dialog.checkOnline(0x0101, QStringLiteral("TUK-0002")));
    });
    // The count is still one after both checkOnline calls, so they answer from the devices read at
    // the opening.
    EXPECT_EQ(usb->enumerations(), 1) << "one USB enumeration per opening";
}

// The order has four ranks: the stored printer if connected, other connected ones, the stored one
// if not connected, then the rest. Within a rank the list order holds. With C stored and only A
// attached this gives A, C, B, D.
TEST_F(PrintDialogTest, ConnectedPrintersComeFirstWithTheStoredOneLeading)
{
    struct Case {
        const char* storedURI; // nullptr: no printer stored
        const char* storedQueue;
        std::vector<usbkit::UsbDevice> devices;
        QStringList order;
        const char* why;
    };
    const QString a = "NUZ TUK-100 A", b = "NUZ TUK-200 B", c = "NUZ TUK-300 C", d = "NUZ TUK-200 D";
    const std::vector<Case> cases = {
        {"usb://NUZ/TUK-300?serial=C", "TUK_C", {{kVendor, 0x0101, "A"}, {kVendor, 0x0103, "C"}}, {c, a, b, d},
            "the stored printer is connected: first, then the other connected ones"},
        {"usb://NUZ/TUK-300?serial=C", "TUK_C", {{kVendor, 0x0101, "A"}}, {a, c, b, d},
            "the stored printer is not connected: the connected one leads, the stored one follows it"},
        {nullptr, "", {{kVendor, 0x0102, "D"}, {kVendor, 0x0102, "B"}}, {b, d, a, c},
            "nothing stored: connected rows in list order, then the others"},
        {nullptr, "", {{kVendor, 0x0102, "D"}}, {d, a, b, c},
            "two printers of one product: only the one whose serial matches is connected"},
        {nullptr, "", {{0x04B8, 0x0101, "A"}, {kVendor, 0x0104, "C"}}, {a, b, c, d},
            "another vendor, or the right serial on another product, is not connected"},
        {nullptr, "", {}, {a, b, c, d}, "nothing attached: the list order"},
    };
    useRows(kRows);
    for (const Case& cs : cases) {
        // The stored printer outlasts a case, so one without a stored printer has to overwrite
        // what the case before left.
        if (cs.storedURI != nullptr)
            storePrinter(cs.storedURI, cs.storedQueue);
        else
            storePrinter("", "");
        usb->setDevices(cs.devices);
        // The enumerator counts over the whole test, so each case compares with the count before
        // its own dialog.
        const int before = usb->enumerations();
        PrintDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            auto* popup = child<QComboBox>(dialog.window(), "printerPopup");
            EXPECT_EQ(popupTitles(popup), cs.order) << cs.why;
            // The selection needs no search of its own: the preferred printer has been sorted to
            // the top.
            EXPECT_EQ(popup->currentIndex(), 0) << cs.why;
        });
        EXPECT_EQ(usb->enumerations(), before + 1) << cs.why;
    }
}

// The added row repeats A's URI, serial and product and stands last in the list. By URI alone
// TUK_A would be found first, so only the stored queue name can bring TUK_A2 to the top.
TEST_F(PrintDialogTest, TheStoredQueueIsFoundAmongQueuesSharingItsUri)
{
    std::vector<Row> rows = kRows;
    rows.push_back({"NUZ TUK-100 A2", "usb://NUZ/TUK-100?serial=A", "A", 0x0101, "TUK_A2"});
    useRows(rows);
    storePrinter("usb://NUZ/TUK-100?serial=A", "TUK_A2");
    usb->setDevices({{kVendor, 0x0101, "A"}});
    PrintDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        auto* popup = child<QComboBox>(dialog.window(), "printerPopup");
        ASSERT_GT(popup->count(), 0);
        EXPECT_EQ(popup->itemText(0), QStringLiteral("NUZ TUK-100 A2"));
        EXPECT_EQ(popup->currentData(PrintDLG::kQueueRole).toString(), QStringLiteral("TUK_A2"));
    });
}

TEST_F(PrintDialogTest, NoPrinterOfTheFamilyLeavesThePopupEmptyAndOKDisabled)
{
    // An empty row list still installs a source, so the server's real queues don't get in.
    useRows({});
    PrintDLG dialog;
    const bool answer = dialogtest::runDialog(dialog, [&] {
        EXPECT_EQ(child<QComboBox>(dialog.window(), "printerPopup")->count(), 0);
        auto* message = child<QLabel>(dialog.window(), "printerMessage");
        EXPECT_TRUE(message->isVisible()) << "the window says why the list is empty";
        EXPECT_EQ(message->text(), TukLocalizedString("MESS_ERR_PRINTER_NONE").arg(installedPPD()));
        auto* ok = child<QPushButton>(dialog.window(), "okButton");
        EXPECT_FALSE(ok->isEnabled());
        // Clicking a disabled button does nothing in Qt, so the window must still be there
        // afterwards.
        ok->click();
        EXPECT_TRUE(dialog.window()->isVisible()) << "only Cancel ends the dialog";
    });
    EXPECT_FALSE(answer);
    // The USB devices are read only when the list has a row to compare them with.
    EXPECT_EQ(usb->enumerations(), 0) << "no printer to look for";
}

// A print service of its own for this test, whose queues the test changes: none of the family left (removed, or
// only other makers' queues), and the family's queue with a damaged PPD. The dialog says that no label printer was
// found and what to do, and names the queue left out for its PPD.
TEST_F(PrintDialogTest, AnEmptyListSaysWhyInTheWindow)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    VARNETTA_REQUIRE_CUPS();
    cupstest::PrivateServer own;
    ASSERT_TRUE(own.running());
    const QString socket = QString::fromLocal8Bit(own.socket());
    const QString dir = QString::fromLocal8Bit(own.folder());
    // Copied into a string, because cupsServer returns a pointer to the library's own storage,
    // which cupsSetServer overwrites. The last line of the test needs the old name again.
    const std::string server = cupsServer();
    cupsSetServer(own.socket().constData());
    // Runs lpadmin against this test's server. It is a process of its own and doesn't see
    // cupsSetServer, so it is told the socket through CUPS_SERVER. False when it can't start,
    // takes over 30 seconds or exits with an error.
    const auto lpadmin = [&socket](const QStringList& arguments) {
        QProcess admin;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), socket);
        admin.setProcessEnvironment(environment);
        admin.start(cupstest::cupsTool("lpadmin"), arguments);
        return admin.waitForFinished(30000) && admin.exitCode() == 0;
    };
    const QString family = QString::fromLatin1(cupstest::kFamilyUsbQueue);
    const QString damaged = QStringLiteral("Varnetta_TUK_Damaged");
    const QString none = TukLocalizedString("MESS_ERR_PRINTER_NONE").arg(installedPPD());
    // The cases are steps on one server, each starting from the queues the one before left, so
    // their order matters. An empty message stands for a list that has a printer.
    const struct {
        std::function<bool()> change;
        QString message;
        const char* why;
    } cases[] = {
        {[&] { return lpadmin({QStringLiteral("-x"), QString::fromLatin1(cupstest::kFamilyLpdQueue)}); },
            QString(), "the family's USB queue is there"},
        {[&] {
             // A queue of the family whose PPD the server then hands out damaged.
             if (!lpadmin({QStringLiteral("-x"), family})
                 || !lpadmin({QStringLiteral("-p"), damaged, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("usb://NUZ/TUK-100?serial=DMG"), QStringLiteral("-P"),
                     QString::fromUtf8(testpaths::resourcesSourceDir()) + QStringLiteral("/printer/NUZ-TUK.ppd")}))
                 return false;
             // The queue is made with a good PPD, and only then is the server's copy, named after
             // the queue, overwritten.
             QFile ppd(dir + QStringLiteral("/etc/ppd/") + damaged + QStringLiteral(".ppd"));
             // The file is closed, and so flushed, when the lambda returns, which is before the
             // dialog asks for the PPD.
             return ppd.open(QIODevice::WriteOnly | QIODevice::Truncate) && ppd.write("damaged\n") > 0;
         },
            TukLocalizedString("MESS_ERR_PRINTER_PPD").arg(damaged, installedPPD()) + QLatin1Char('\n') + none,
            "its PPD is damaged"},
        {[&] { return lpadmin({QStringLiteral("-x"), damaged}); }, none, "its queue was removed; other makers' stay"},
        {[&] {
             return lpadmin({QStringLiteral("-x"), QString::fromLatin1(cupstest::kOtherMakerQueue)})
                 && lpadmin({QStringLiteral("-x"), QString::fromLatin1(cupstest::kPdfQueue)});
         },
            none, "no queue at all"},
    };
    // Counts across the cases, so that no picture overwrites another.
    int pictures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Later cases build on this change, so the test stops if it fails.
        ASSERT_TRUE(c.change());
        PrintDLG dialog;
        dialogtest::runDialog(dialog, [&] {
            auto* popup = child<QComboBox>(dialog.window(), "printerPopup");
            auto* message = child<QLabel>(dialog.window(), "printerMessage");
            // A loaded machine shows the dialog looking before the server's list has come: the case is the list's.
            const QString looking = TukLocalizedString("STR_PRINTER_LOOKING");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !message->isVisible() || message->text() != looking; }, 30000));
            // A hidden message counts as empty, whatever text its label still holds.
            EXPECT_EQ(message->isVisible() ? message->text() : QString(), c.message);
            // The damaged queue is left out of the list as well as named in the message, so there
            // too the popup is empty and OK disabled.
            EXPECT_EQ(popup->count() > 0, c.message.isEmpty());
            EXPECT_EQ(child<QPushButton>(dialog.window(), "okButton")->isEnabled(), popup->count() > 0);
            const QByteArray pictureDir = qgetenv("VARNETTA_SCREENSHOT_DIR");
            if (!pictureDir.isEmpty() && !c.message.isEmpty())
                dialog.window()->grab().save(
                    QString::fromLocal8Bit(pictureDir) + QStringLiteral("/print-dialog-empty-%1.png").arg(++pictures));
        });
    }
    cupsSetServer(server.c_str());
}

TEST_F(PrintDialogTest, PrintCommandStoresEveryChoiceAndPostsThemWithThePrint)
{
    useRows(kRows);
    usb->setDevices({{kVendor, 0x0102, "B"}});
    // A value unlike the 3 typed below, so finding 3 afterwards proves that OK stored it.
    settings->setCopies(7);
    // Filled by the observer when the command posts its notification. It stays empty if nothing is
    // posted, and the comparisons at the end then fail.
    QVariantMap posted;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kLabelPrintNotification),
        [&posted](const TukNotification& n) { posted = n.userInfo; });

    // requestPrint returns only when its dialog has closed, so the steps are queued first and run
    // inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        QWidget* window = nullptr;
        // The command creates the dialog itself, so the test can only find it among the top-level
        // windows by its object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PrintDLG") && w->isVisible())
                window = w;
        ASSERT_NE(window, nullptr) << "the Print command shows the print dialog";
        EXPECT_EQ(child<QComboBox>(window, "printerPopup")->currentText(), QStringLiteral("NUZ TUK-200 B"));
        auto* region = child<QComboBox>(window, "labelMadePopup");
        // Chosen by the entry's data, not by its position. The same 1 is expected back as
        // LABELMADE_GERMANY in the settings and as 1 in the notification.
        region->setCurrentIndex(region->findData(1));
        child<QSlider>(window, "depthSlider")->setValue(4);
        child<QSlider>(window, "marginSlider")->setValue(-2);
        typeInto(child<QLineEdit>(window, "copyEText"), QStringLiteral("3"));
        child<QPushButton>(window, "okButton")->click();
        // If OK did not close the dialog, it is ended here so that requestPrint returns and the
        // checks below fail instead of the test hanging.
        if (window->isVisible())
            static_cast<QDialog*>(window)->done(QDialog::Rejected);
    });
    ui->requestPrint();

    EXPECT_STREQ(settings->getPrinterInfo(), "usb://NUZ/TUK-200?serial=B");
    EXPECT_EQ(settings->getLabelMade(), LABELMADE_GERMANY);
    EXPECT_EQ(settings->getDensity(), 4);
    EXPECT_EQ(settings->getPrintMargin(), -2);
    EXPECT_EQ(settings->getCopies(), 3);
    EXPECT_EQ(TukComFunc::getUserDefaultValue(QString::fromLatin1(PrintDLG::kPrinterQueueKey)).toString(),
        QStringLiteral("TUK_B"));
    EXPECT_EQ(posted.value(TukNoteKey::PrinterURI).toString(), QStringLiteral("usb://NUZ/TUK-200?serial=B"));
    EXPECT_EQ(posted.value(TukNoteKey::LabelMadeType).toInt(), 1);
    EXPECT_EQ(posted.value(TukNoteKey::PrintDensity).toInt(), 4);
    EXPECT_EQ(posted.value(TukNoteKey::PrintMargin).toInt(), -2);
    EXPECT_EQ(posted.value(TukNoteKey::PrintCopies).toInt(), 3);
    EXPECT_EQ(posted.value(TukNoteKey::PrintMode).toInt(), 1);
}

TEST_F(PrintDialogTest, CancelStoresNothing)
{
    useRows(kRows);
    storePrinter("usb://NUZ/TUK-300?serial=C", "TUK_C");
    settings->setDensity(2);
    PrintDLG dialog;
    const bool answer = dialogtest::runDialog(dialog, [&] {
        // Moved away from the stored 2 first, so that Cancel has a change to discard.
        child<QSlider>(dialog.window(), "depthSlider")->setValue(-6);
        child<QPushButton>(dialog.window(), "cancelButton")->click();
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(settings->getDensity(), 2);
    EXPECT_STREQ(settings->getPrinterInfo(), "usb://NUZ/TUK-300?serial=C");
}

TEST_F(PrintDialogTest, CopiesStayWithinOneTo999)
{
    useRows(kRows);
    // Each case tells what the field shows after typing, whether OK then closes the dialog, and
    // which alert comes up. Both "" and "0" are refused, but only the empty field brings an alert.
    struct Case {
        const char* typed;
        const char* shown;
        bool closes;
        const char* alert;
        const char* why;
    } const cases[] = {
        {"1500", "999", true, "", "1000 or more becomes 999"},
        {"12", "12", true, "", "a plain value"},
        {"", "", false, "MESS_CHECK/MESS_ERR_PRINT_COPY", "an empty field is refused with the designed alert"},
        {"0", "0", false, "", "0 keeps the dialog open without a message"},
        {"4x", "4", true, "", "digits only"},
    };
    for (const Case& c : cases) {
        // Alerts pile up over the cases, and each is compared with its own only.
        alerts.clear();
        PrintDLG dialog;
        bool closed = false;
        const bool answer = dialogtest::runDialog(dialog, [&] {
            auto* field = child<QLineEdit>(dialog.window(), "copyEText");
            // Holds for the second case too, although the first has just stored 999: the field
            // does not start from the stored copies.
            EXPECT_EQ(field->text(), QStringLiteral("1")) << "copies start at 1";
            typeInto(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.why;
            child<QPushButton>(dialog.window(), "okButton")->click();
            // Read while the steps still run, because after runDialog the dialog has ended whether
            // OK closed it or not.
            closed = !dialog.window()->isVisible();
        });
        EXPECT_EQ(closed, c.closes) << c.why;
        EXPECT_EQ(answer, c.closes) << c.why;
        EXPECT_EQ(alerts.join(','), QString::fromLatin1(c.alert)) << c.why;
        if (c.closes) {
            EXPECT_EQ(settings->getCopies(), QString::fromLatin1(c.shown).toUInt()) << c.why;
        }
    }
}

TEST_F(PrintDialogTest, StepperStepsWithinItsRangeAndShowsItsValue)
{
    useRows(kRows);
    PrintDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        auto* field = child<QLineEdit>(dialog.window(), "copyEText");
        auto* up = child<QToolButton>(dialog.window(), "copyStepperUp");
        auto* down = child<QToolButton>(dialog.window(), "copyStepperDown");
        down->click();
        EXPECT_EQ(field->text(), QStringLiteral("1")) << "never below 1";
        up->click();
        up->click();
        EXPECT_EQ(field->text(), QStringLiteral("3"));
        // The steps go on from the typed text, not from the 3 reached before: the first click
        // gives 999 and the second changes nothing.
        typeInto(field, QStringLiteral("998"));
        up->click();
        up->click();
        EXPECT_EQ(field->text(), QStringLiteral("999")) << "never above 999";
        EXPECT_EQ(field->selectedText(), QStringLiteral("999")) << "a step selects the field's text";
    });
}

TEST_F(PrintDialogTest, ALabelThatPrioritisesItsDensityShowsItDisabledOnlyForTheCurrentLabel)
{
    useRows(kRows);
    Label* label = LabelManager::GetInstance() != nullptr ? LabelManager::GetInstance()->getLabelRef() : nullptr;
    ASSERT_NE(label, nullptr);
    // The label's -3 and the application's 5 differ, so the slider's value tells which of them the
    // dialog took.
    label->getLabelPropertyRef()->setPrioritizeSetting(1);
    label->getLabelPropertyRef()->setBrightness(-3);
    settings->setDensity(5);
    {
        PrintDLG dialog;
        EXPECT_TRUE(dialogtest::runDialog(dialog, [&] {
            auto* slider = child<QSlider>(dialog.window(), "depthSlider");
            EXPECT_EQ(slider->value(), -3);
            EXPECT_FALSE(slider->isEnabled());
            EXPECT_FALSE(child<QLabel>(dialog.window(), "thickTitle")->isEnabled()) << "the end captions grey";
            EXPECT_FALSE(child<QLabel>(dialog.window(), "thinTitle")->isEnabled());
            child<QPushButton>(dialog.window(), "okButton")->click();
        }));
        EXPECT_EQ(settings->getDensity(), -3) << "OK stores the label's own density as the application's";
    }
    // OK above has just stored -3. Without setting 5 again, the next dialog would show -3 from
    // either source and the check would prove nothing.
    settings->setDensity(5);
    {
        PrintDLG dialog;
        dialogtest::runDialog(
            dialog,
            [&] {
                auto* slider = child<QSlider>(dialog.window(), "depthSlider");
                EXPECT_EQ(slider->value(), 5) << "printing label files shows the application's density";
                EXPECT_TRUE(slider->isEnabled());
            },
            [&dialog] { return dialog.show(QStringList{QStringLiteral("/labels/one.vq")}); });
    }
}

} // namespace
