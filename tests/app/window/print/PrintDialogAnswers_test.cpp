// The print dialog answered the way the printing tests answer it, through Label > Print in the real main window: a
// printer list that comes late is waited for before OK is clicked, and an answer that cannot be given (a list that
// never comes, OK disabled, a dialog that stays open) fails the test by the dialog's name and takes the dialog
// down, where the test used to wait in the dialog for ever.
#include "app/window/print/MainWindowPrint.h"
#include "app/window/print/SlowServers.h"

#include <gtest/gtest-spi.h>

#include <QLineEdit>

#include <cups/cups.h>

#include <optional>
#include <string>

namespace {

using printtest::MainWindowPrintTest;

class PrintDialogAnswersTest : public MainWindowPrintTest {
protected:
    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        if (HasFatalFailure())
            return;
        Label* label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(add(label, OBJECTTYPE_ILLUST, QRectF(10, 8, 60, 36), 2), nullptr);
        const QString path = folder + QStringLiteral("/Answered.vq");
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        ASSERT_NE(root(), nullptr);
    }

    // The print dialog on the screen, if any.
    static QWidget* printDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PrintDLG") && w->isVisible())
                return w;
        return nullptr;
    }

    static bool looking(QWidget* window)
    {
        auto* note = window->findChild<QLabel*>(QStringLiteral("printerMessage"));
        return note != nullptr && note->isVisible() && note->text() == TukLocalizedString("STR_PRINTER_LOOKING");
    }
};

// A loaded machine gives the list after the dialog has shown, looking, with OK disabled: the answer waits for the
// list and the label prints.
TEST_F(PrintDialogAnswersTest, TheAnswerWaitsForAListThatComesLate)
{
    VARNETTA_REQUIRE_CUPS();
    const std::string server = cupsServer();
    const QString heldPath = folder + QStringLiteral("/held.sock");
    printtest::HeldServer held(heldPath, QString::fromStdString(server));
    ASSERT_TRUE(held.listening());
    // Held for a fifth of a second after the dialog shows looking: the answerer polls it many times meanwhile.
    int lookingTicks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* window = printDialog();
        if (window == nullptr || !looking(window))
            return;
        if (++lookingTicks == 40) {
            cupsSetServer(server.c_str());
            held.release();
        }
    });
    watch.start(5);
    const QByteArray heldServer = heldPath.toUtf8();
    cupsSetServer(heldServer.constData());
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    cupsSetServer(server.c_str());
    EXPECT_GE(lookingTicks, 40) << "the dialog showed looking while the list was held";
    EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), 1);
    EXPECT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
    EXPECT_EQ(printDialog(), nullptr);
}

TEST_F(PrintDialogAnswersTest, AnAnswerThatCannotBeGivenFailsByTheDialogsName)
{
    VARNETTA_REQUIRE_CUPS();
    const std::string server = cupsServer();
    const QString hungPath = folder + QStringLiteral("/hung.sock");
    printtest::HungServer hung(hungPath);
    ASSERT_TRUE(hung.listening());
    answers.setLimits(1000, 1000);
    const struct {
        QByteArray server;
        const char* copies;
        const char* failure;
        const char* why;
    } cases[] = {
        {hungPath.toUtf8(), "1", "PrintDLG dialog was not ready to answer after 1 s", "a list that does not come"},
        {"/nonexistent/varnetta/cups.sock", "1", "PrintDLG dialog cannot be answered: its okButton is disabled", "no printer listed"},
        {QByteArray(server.c_str()), "0", "PrintDLG dialog stayed open 1 s after its okButton was clicked",
            "OK refuses no copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        answers.on(QStringLiteral("PrintDLG"), [this, &c](QWidget* window) {
            window->findChild<QLineEdit*>(QStringLiteral("copyEText"))->setText(QString::fromLatin1(c.copies));
            answers.press(window, "okButton");
        });
        std::optional<printtest::ShortAnswerWaits> shortWaits;
        if (c.server == hungPath.toUtf8())
            shortWaits.emplace();
        cupsSetServer(c.server.constData());
        const int before = TukPrint::lastJobID();
        EXPECT_NONFATAL_FAILURE(ui->requestPrint(), c.failure);
        cupsSetServer(server.c_str());
        EXPECT_EQ(TukPrint::lastJobID(), before) << "nothing printed";
        EXPECT_EQ(printDialog(), nullptr) << "the dialog was taken down";
    }
}

} // namespace
