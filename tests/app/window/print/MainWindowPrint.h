// The real main window for printing tests: labels of every object kind built in the core and saved as files,
// opened through File > Open, drawn by the canvas at a zoom, and printed to the private CUPS queue; the printed
// page comes back upright at the printer's resolution, with each object's region to compare ink in.
#pragma once

#include "app/print/CapturedPdf.h"
#include "app/print/CupsTestQueue.h"
#include "app/print/DialogAnswerer.h"
#include "app/print/InkBounds.h"
#include "app/canvas/ObjectRender.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukPrint.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/UILabelManager.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/AddressProperty.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/DecoProperty.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "kit/usb/FakeUsbEnumerator.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTransform>

#include <memory>
#include <optional>
#include <string>

namespace printtest {

constexpr std::uint16_t kFamilyVendor = 0xF1E0;
constexpr double kPrinterDpi = 300.0;

// A picture with hard edges a reader can measure: a dark disc and bar on white.
inline QImage logo()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(20, 20, 120, 120));
    p.drawRect(QRectF(160, 30, 60, 100));
    return image;
}

// A drawing of a label: the canvas widget or a printed page.
struct Drawing {
    QImage image;
    QPointF origin;   // the label area's corner, in pixels
    double dotsPerMm; // pixels per millimetre
};

class MainWindowPrintTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        apptest::forgetWindowDefaults();
        // Without the grey object outlines, the canvas's ink is the objects' own.
        TukComFunc::setUserDefaultValue(false, QStringLiteral("ShowOutline"));
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        usb = std::make_shared<usbkit::FakeUsbEnumerator>();
        usb->setDevices({{kFamilyVendor, 0x0101, cupstest::kFamilyUsbSerial}});
        PrintDLG::setUsbEnumerator(usb);
        canvastest::copyInstalledFolder("Decoration");
        ui->showMainUI();
        ui->window()->resize(1300, 900);
        QApplication::processEvents();
        controller = app->mLabelViewController();
        ASSERT_NE(controller, nullptr);
        sheet = ui->labelMainView();
        ASSERT_NE(sheet, nullptr);
        answers.on(QStringLiteral("PrintDLG"), [this](QWidget* window) { answers.press(window, "okButton"); });
    }

    void TearDown() override
    {
        PrintDLG::setUsbEnumerator(nullptr);
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(PrintDLG::kPrinterQueueKey));
        RealCoreTest::TearDown();
        TukComFunc::setUserDefaultValue(QVariant(), QStringLiteral("ShowOutline"));
    }

    // ---- labels built in the core ----

    // A new current label of the type, shipping category, not folded.
    Label* newCoreLabel(unsigned int type, int orientation = 1101)
    {
        Label* label = LabelManager::GetInstance()->newLabel(type, static_cast<LABELORIWNTATION>(orientation),
            static_cast<LABELFOLD>(1201), LABELCATEGORY_SHIPPING);
        EXPECT_NE(label, nullptr);
        return label;
    }

    // A top-level object of the label over the rectangle in points; the label holds the only reference.
    static LabelObject* add(Label* label, OBJECTTYPE kind, QRectF box, int item = 0)
    {
        LabelObject* object = LabelObjectCreator::objectCreate({static_cast<float>(box.left()),
            static_cast<float>(box.top())}, {static_cast<float>(box.right()), static_cast<float>(box.bottom())},
            nullptr, item != 0 ? &item : nullptr, kind);
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return nullptr;
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        return object;
    }

    static TextLabelObject* addText(Label* label, QRectF box, const QString& text, double size = 14)
    {
        auto* object = static_cast<TextLabelObject*>(add(label, OBJECTTYPE_TEXT, box));
        TextProperty* p = object->getProperty();
        char family[] = "DejaVu Sans";
        char full[] = "DejaVuSans";
        p->setFontName(family);
        p->setFullFontName(full);
        p->setFontSize(static_cast<unsigned short>(size));
        TukAttributedString attributed(text);
        AttributedFont::applyFontFullName(attributed, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(attributed, size);
        const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(attributed);
        *object->getAttributeTextRef() = *core;
        return object;
    }

    static BarcodeLabelObject* addBarcode(Label* label, QRectF box, BARCODETYPE type, const QString& data,
        bool readable)
    {
        auto* object = static_cast<BarcodeLabelObject*>(add(label, OBJECTTYPE_BARCODE, box));
        BarcodeProperty* p = object->getProperty();
        p->setBarcodeType(type);
        QByteArray bytes = data.toUtf8();
        char* text = bytes.data();
        p->setText(text);
        p->setReadableText(readable ? 1 : 0);
        return object;
    }

    static PictureLabelObject* addPicture(Label* label, QRectF box)
    {
        auto* object = static_cast<PictureLabelObject*>(add(label, OBJECTTYPE_PICTURE, box));
        object->getProperty()->setScale(IMAGESCALE_FIT);
        object->getProperty()->setDitherType(DITHERTYPE_NONE);
        object->getProperty()->setPictureFrame(PICTUREFRAME_NONE);
        TUKPictureObjectView::setImage(object, UILabelManager::getFlipImage(logo()), SOURCETYPE_CLIPBOARD);
        return object;
    }

    static LabelObject* addFrame(Label* label, QRectF box)
    {
        auto* object = static_cast<FrameLabelObject*>(add(label, OBJECTTYPE_FRAME, box));
        char file[] = "Double_i.vqdc";
        object->getProperty()->setDecoFrameFile(file);
        return object;
    }

    static LabelObject* addAddress(Label* label, QRectF box, const QString& text)
    {
        auto* object = static_cast<AddressLabelObject*>(add(label, OBJECTTYPE_ADDRESS, box));
        ReturnAddress* address = object->getProperty()->getReturnAddressRef();
        char name[] = "Home";
        address->setReturnAddress(name);
        TukAttributedString attributed(text);
        AttributedFont::applyFontFullName(attributed, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(attributed, 10);
        const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(attributed);
        *address->getReturnAddressTextRef() = *core;
        return object;
    }

    // Writes the current core label to the file.
    static bool saveCoreLabel(const QString& path)
    {
        const QByteArray bytes = path.toUtf8();
        char* target = const_cast<char*>(bytes.constData());
        return LabelManager::GetInstance()->saveLabel(target, 1, LABELTYPE_LABEL) == TUK_OK;
    }

    // File > Open of the file in the main window.
    void openThroughWindow(const QString& path)
    {
        answerPanel(path);
        ui->requestOpenLabel();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }

    TUKRootGroupObjectView* root() const { return controller->rootGroupView(); }

    // ---- drawings to compare ----

    // The canvas widget of the main window at the zoom ("100", "200"), nothing selected.
    Drawing canvasAt(const char* percent)
    {
        app->setMZoom(QString::fromLatin1(percent));
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification), {},
            {{TukNoteKey::zoom, percent}});
        if (root() != nullptr)
            root()->allObjectViewsDeSelect();
        sheet->repaint();
        settle();
        const double zoom = controller->zoomScale();
        const QRectF area = root()->pageAreaBounds();
        return {sheet->grab().toImage(), area.topLeft(), inktest::dotsPerMm(72.0 * zoom)};
    }

    // A captured page at the printer's resolution, turned back so the label stands as on the canvas.
    static Drawing printedPage(const QString& pdf, int page, Label* label)
    {
        int rotate = TukPrint::kRotateNone;
        TukPrintEntry::pageSize(label, &rotate);
        QImage image = cupstest::pdfPageImage(pdf, page, static_cast<int>(kPrinterDpi));
        if (rotate == TukPrint::kRotateTurned)
            image = image.transformed(QTransform().rotate(90));
        return {image, QPointF(0, 0), inktest::dotsPerMm(kPrinterDpi)};
    }

    // The object's box in millimetres, grown by a margin that stays clear of its neighbours.
    static inktest::Region region(const QString& name, QRectF points, double slackMm = 0)
    {
        constexpr double kMarginMm = 0.5;
        const QRectF mm(points.topLeft() * 25.4 / 72.0, points.size() * 25.4 / 72.0);
        return {name, mm.adjusted(-kMarginMm, -kMarginMm, kMarginMm, kMarginMm), slackMm};
    }

    // Texts are laid out for the screen's pixel sizes and the printer's dots apart, and a shape's stroke is
    // drawn on whole pixels: they may differ by a little more than a dot and a pixel.
    static constexpr double kTextSlackMm = 0.3;

    std::shared_ptr<usbkit::FakeUsbEnumerator> usb;
    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* sheet = nullptr;
    DialogAnswerer answers;
};

} // namespace printtest
