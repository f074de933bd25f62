// The program as a user meets it: the real main window with its own canvas controller, a new label, a text, a
// barcode and a rectangle dragged out on the canvas, saved, closed by the next new label, reopened, and printed
// to the private CUPS queue. With VARNETTA_SCREENSHOT naming a PNG file the window with that label is saved there:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb VARNETTA_SCREENSHOT=<absolute path of the PNG>
//       build/tests/varnetta_shell_tests --gtest_filter=MainWindowScreenshot.*
#include "app/print/CapturedPdf.h"
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/shell/RealCoreFixture.h"


#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukPrint.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint16_t kVendor = 0xF1E0;
const QString kText = QStringLiteral("Hello Varnetta");
const QString kBarcodeData = QStringLiteral("VAR-2026");
// The new label's own text, then the text, barcode and rectangle made on the canvas.
const QList<int> kSample = {OBJECTTYPE_TEXT, OBJECTTYPE_TEXT, OBJECTTYPE_BARCODE, OBJECTTYPE_ILLUST};

class UserPathTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        apptest::forgetWindowDefaults();
        RealCoreTest::SetUp();
        usb = std::make_shared<usbkit::FakeUsbEnumerator>();
        usb->setDevices({{kVendor, 0x0101, cupstest::kFamilyUsbSerial}});
        PrintDLG::setUsbEnumerator(usb);
        ui->showMainUI();
        ui->window()->resize(1100, 720);
        QApplication::processEvents();
        controller = app->mLabelViewController();
        ASSERT_NE(controller, nullptr);
        sheet = ui->labelMainView();
        ASSERT_NE(sheet, nullptr);
        answers.on(QStringLiteral("NewLabelDLG"), [](QWidget* window) {
            window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
    }

    void TearDown() override
    {
        PrintDLG::setUsbEnumerator(nullptr);
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
        RealCoreTest::TearDown();
    }

    TUKRootGroupObjectView* root() const { return controller->rootGroupView(); }

    // A create-mode drag on the canvas widget, from and to points relative to the page area's corner at 100 %; dialog
    // runs before the release ends, as the create dialog opens from inside it.
    void dragOut(int kind, int item, QPoint from, QPoint to, const std::function<void()>& dialog = {})
    {
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectCreateNotification), {},
            {{TukNoteKey::objectType, kind}, {TukNoteKey::illustType, item}});
        const QRectF area = root()->pageAreaBounds();
        const QPoint corner(static_cast<int>(std::ceil(area.x())), static_cast<int>(std::ceil(area.y())));
        const double z = controller->zoomScale();
        from = (QPointF(from) * z).toPoint();
        to = (QPointF(to) * z).toPoint();
        QTest::mousePress(sheet, Qt::LeftButton, {}, corner + from);
        QMouseEvent move(QEvent::MouseMove, QPointF(corner + to), sheet->mapToGlobal(QPointF(corner + to)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move);
        if (dialog)
            dialog();
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, corner + to);
    }

    // Answers the next modal dialog from inside its own loop: the barcode's data typed, then OK.
    static void answerBarcodeDialog()
    {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "a create dialog runs";
            if (auto* data = dialog->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"))) {
                data->setFocus();
                data->selectAll();
                QTest::keyClicks(data, kBarcodeData);
            }
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton")))
                ok->click();
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // New label, then a text with typed words, a barcode through its dialog and a rectangle.
    void makeSampleLabel()
    {
        ui->requestNewLabel();
        ASSERT_EQ(answers.shown(QStringLiteral("NewLabelDLG")), ++newLabels);
        ASSERT_NE(root(), nullptr);
        // A new label starts with its empty text over the whole area.
        ASSERT_EQ(kinds(), QList<int>{OBJECTTYPE_TEXT});

        dragOut(OBJECTTYPE_TEXT, 0, {8, 4}, {130, 26});
        ASSERT_TRUE(controller->isEditTextActived()) << "a new text opens its editor";
        auto* text = dynamic_cast<TUKTextObjectView*>(root()->activedTextObject());
        ASSERT_NE(text, nullptr);
        TukTextView* editor = text->textViewController()->textView();
        editor->setFocus();
        QTest::keyClicks(editor, kText);
        controller->deActivateTextObject();

        dragOut(OBJECTTYPE_BARCODE, 0, {8, 32}, {130, 72}, answerBarcodeDialog);
        dragOut(OBJECTTYPE_ILLUST, 2, {150, 32}, {200, 68});
        ASSERT_EQ(kinds(), kSample);
    }

    QList<int> kinds() const
    {
        QList<int> all;
        for (const TUKObjectViewPtr& v : root()->objectViews())
            all << v->objectType();
        return all;
    }

    std::shared_ptr<usbkit::FakeUsbEnumerator> usb;
    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* sheet = nullptr;
    printtest::DialogAnswerer answers;
    int newLabels = 0;
};

TEST_F(UserPathTest, NewEditSaveCloseReopenAndPrint)
{
    makeSampleLabel();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();

    const QString path = folder + QStringLiteral("/Shop.vq");
    answerPanel(path);
    ui->requestSaveLabel();
    ASSERT_TRUE(QFileInfo(path).isFile()) << "Save with the panel wrote the file";
    EXPECT_TRUE(ui->window()->windowTitle().contains(QStringLiteral("Shop"))) << ui->window()->windowTitle().toStdString();

    // A saved label closes without a question when the next new label replaces it.
    ui->requestNewLabel();
    ASSERT_EQ(answers.shown(QStringLiteral("NewLabelDLG")), ++newLabels);
    EXPECT_EQ(controller->objectCount(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();

    answerPanel(path);
    ui->requestOpenLabel();
    ASSERT_EQ(kinds(), kSample) << "the objects came back";
    RootLabelObject* objects = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef();
    auto* text = dynamic_cast<TextLabelObject*>(objects->getObjectsRef()->at(1));
    ASSERT_NE(text, nullptr);
    const auto typed = AttributedTukString::stringWithTukString(*text->getAttributeTextRef());
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->string(), kText);
    auto* barcode = dynamic_cast<BarcodeLabelObject*>(objects->getObjectsRef()->at(2));
    ASSERT_NE(barcode, nullptr);
    ASSERT_NE(barcode->getProperty()->getText(), nullptr);
    EXPECT_EQ(QString::fromUtf8(barcode->getProperty()->getText()), kBarcodeData);

    VARNETTA_REQUIRE_CUPS();
    answers.on(QStringLiteral("PrintDLG"), [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    ASSERT_NE(TukPrint::lastJobID(), before) << "the Print command printed nothing";
    const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->queue, QString::fromLatin1(cupstest::kFamilyUsbQueue));
    EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, 1);
    const QStringList pages = cupstest::pdfPageTexts(job->documentPath);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front().contains(kText)) << pages.front().toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
}

// A label made at 100 % and then zoomed draws its barcode as one made at the new zoom: the bars and the readable
// text fill the object's frame in the same proportion.
TEST_F(UserPathTest, ZoomedBarcodeKeepsItsProportionToTheFrame)
{
    const auto zoomTo = [this](const char* percent) {
        app->setMZoom(QString::fromLatin1(percent));
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification), {},
            {{TukNoteKey::zoom, percent}});
        sheet->repaint();
        QApplication::processEvents();
    };
    makeSampleLabel();
    if (HasFatalFailure())
        return;
    auto barcode = std::dynamic_pointer_cast<TUKBarcodeObjectView>(root()->objectViews().at(2));
    ASSERT_NE(barcode, nullptr);
    sheet->repaint();
    QApplication::processEvents();
    const QSizeF frameAt100 = barcode->frame().size();
    const QSizeF imageAt100 = barcode->barcodeImageSize();
    ASSERT_FALSE(imageAt100.isEmpty());
    zoomTo("200");
    const QSizeF frameAt200 = barcode->frame().size();
    const QSizeF imageAt200 = barcode->barcodeImageSize();
    EXPECT_NEAR(frameAt200.width(), 2 * frameAt100.width(), 1.0);
    // The readable text's point size is a whole number at each zoom, so the height may differ by a little.
    EXPECT_NEAR(imageAt200.width(), 2 * imageAt100.width(), 2.0);
    EXPECT_NEAR(imageAt200.height(), 2 * imageAt100.height(), 3.0);
}

using MainWindowScreenshot = UserPathTest;

TEST_F(MainWindowScreenshot, FirstWindow)
{
    const char* shotPath = std::getenv("VARNETTA_SCREENSHOT");
    if (shotPath == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT is not set";
    // At 150 % the small label fills the canvas as a user would look at it.
    app->setMZoom(QStringLiteral("150"));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification), {},
        {{TukNoteKey::zoom, "150"}});
    makeSampleLabel();
    if (HasFatalFailure())
        return;
    root()->objectViews().at(2)->setViewSelected(true);
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QPixmap shot = ui->window()->grab();
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(shotPath), "PNG"));
}

} // namespace
