// The barcode view: every symbology drawn at three zooms and four turns, read back by ZXing from a 300-dpi print,
// the error text where nothing can be made, the output forms, serial numbers, field drops and the font commands.
#include "CanvasFixture.h"
#include "ObjectRender.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "core/label/BarcodeLabelObject.h"

#include <ZXing/ReadBarcode.h>

#include <QMimeData>
#include <QObject>
#include <QPainter>

#include <optional>
#include <string>

using canvastest::CanvasTest;

namespace {

struct Symbol {
    int type;
    const char* data;
    float width, height;      // object size in points
    ZXing::BarcodeFormat format; // None: ZXing does not read it
    const char* expected;
};

constexpr const char* kLongText = "Varnetta prints labels from records: this text of three hundred characters makes a "
                                  "QR Code of many modules, so that the kit writes more than the first buffer holds. "
                                  "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghij";

// Linear symbols get generous lengths, so the narrow module is well above one dot at 72 dpi.
const Symbol kSymbols[] = {
    {BARCODETYPE_CODABAR, "40156", 200, 60, ZXing::BarcodeFormat::Codabar, "40156"},
    {BARCODETYPE_CODE39, "VARNETTA", 260, 60, ZXing::BarcodeFormat::Code39, "VARNETTA"},
    {BARCODETYPE_ITF, "12345678", 200, 60, ZXing::BarcodeFormat::ITF, "12345678"},
    {BARCODETYPE_CODE128, "Varnetta 128", 240, 60, ZXing::BarcodeFormat::Code128, "Varnetta 128"},
    {BARCODETYPE_UPCA, "01234567890", 200, 70, ZXing::BarcodeFormat::UPCA, "012345678905"},
    {BARCODETYPE_UPCE, "0123456", 150, 70, ZXing::BarcodeFormat::UPCE, "01234565"},
    {BARCODETYPE_EAN8, "9638507", 150, 70, ZXing::BarcodeFormat::EAN8, "96385074"},
    {BARCODETYPE_EAN13, "590123412345", 200, 70, ZXing::BarcodeFormat::EAN13, "5901234123457"},
    {BARCODETYPE_EAN128, "(01)09501101530003(10)ABC", 300, 60, ZXing::BarcodeFormat::Code128,
        "010950110153000310ABC"},
    {BARCODETYPE_MAXICODE, "Varnetta MaxiCode", 90, 90, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_PDF417, "Varnetta PDF417", 200, 80, ZXing::BarcodeFormat::PDF417, "Varnetta PDF417"},
    {BARCODETYPE_DATAMATRIX, "Varnetta DataMatrix", 80, 80, ZXing::BarcodeFormat::DataMatrix, "Varnetta DataMatrix"},
    {BARCODETYPE_QRCODE, "Varnetta QR", 80, 80, ZXing::BarcodeFormat::QRCode, "Varnetta QR"},
    // Its vector form is several times the buffer a barcode is first written into.
    {BARCODETYPE_QRCODE, kLongText, 160, 160, ZXing::BarcodeFormat::QRCode, kLongText},
    {BARCODETYPE_DATABAR_OMNI, "0950110153000", 240, 70, ZXing::BarcodeFormat::DataBar, "09501101530003"},
    {BARCODETYPE_DATABAR_TRUNCATED, "0950110153000", 240, 40, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_STACKED, "0950110153000", 150, 60, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_STACKED_OMNI, "0950110153000", 150, 200, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_LIMITED, "0950110153000", 240, 50, ZXing::BarcodeFormat::None, nullptr},
    {BARCODETYPE_DATABAR_EXPANDED, "(01)09501101530003(10)ABC", 400, 50, ZXing::BarcodeFormat::DataBarExpanded,
        "(01)09501101530003(10)ABC"},
    {BARCODETYPE_DATABAR_EXPANDED_STACKED, "(01)09501101530003(10)ABC", 200, 200, ZXing::BarcodeFormat::None,
        nullptr},
};

// Dark pixels of a grey image inside and outside a rectangle.
struct Ink {
    int inside = 0;
    int outside = 0;
};

Ink inkOf(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (area.contains(x, y) ? ink.inside : ink.outside) += 1;
    return ink;
}

std::optional<std::string> decode(const QImage& image, ZXing::BarcodeFormat format)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

} // namespace

class BarcodeViewTest : public CanvasTest {
protected:
    // A barcode object at (10, 10) of the current label, with its view built at the zoom.
    std::shared_ptr<TUKBarcodeObjectView> barcode(int type, const char* data, float w, float h, double zoom = 1.0,
        bool readable = true)
    {
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, w, h));
        if (object == nullptr)
            return nullptr;
        BarcodeProperty* p = object->getProperty();
        p->setBarcodeType(static_cast<BARCODETYPE>(type));
        std::string text = data;
        char* t = text.data();
        p->setText(t);
        p->setReadableText(readable ? 1 : 0);
        // MaxiCode takes mode 2 to 6; 4 is plain text.
        if (type == BARCODETYPE_MAXICODE)
            p->setBarcodeMode(4);
        build(zoom, 0, 0);
        return std::static_pointer_cast<TUKBarcodeObjectView>(root->objectViews().constLast());
    }

    static QImage render(TUKObjectView& view, TukDrawTarget target, double dotsPerPoint = 1.0, int margin = 10)
    {
        return canvastest::renderView(view, target, dotsPerPoint, margin);
    }

    static QRect frameArea(const TUKObjectView& view, double dotsPerPoint = 1.0, int margin = 10)
    {
        const QSizeF size = view.frame().size() * dotsPerPoint;
        // One pixel of slack for edges that fall between pixels.
        return QRect(margin - 1, margin - 1, static_cast<int>(size.width()) + 2, static_cast<int>(size.height()) + 2);
    }
};

// Every symbology draws at 50, 100 and 200 percent and at every turn, with its ink inside the turned frame.
TEST_F(BarcodeViewTest, EverySymbologyDrawsAtEveryZoomAndTurn)
{
    for (const Symbol& s : kSymbols) {
        for (const double zoom : {0.5, 1.0, 2.0}) {
            auto view = barcode(s.type, s.data, s.width, s.height, zoom);
            ASSERT_NE(view, nullptr);
            for (const int rotate : {0, 90, 180, 270}) {
                view->doRotate(rotate);
                SCOPED_TRACE(testing::Message() << "type " << s.type << " zoom " << zoom << " rotate " << rotate);
                EXPECT_EQ(view->updataImageWithScale(zoom), kTukUpdateOK);
                ASSERT_TRUE(view->hasBarcodeImage());
                const QImage image = render(*view, TukDrawTarget::Screen);
                const Ink ink = inkOf(image, frameArea(*view));
                EXPECT_GT(ink.inside, 0);
                EXPECT_EQ(ink.outside, 0);
            }
            rootObject->removeAllLabelObject();
            root.reset();
        }
    }
}

// A label printed at 300 dpi gives the data back for every symbology ZXing reads, upright and turned.
TEST_F(BarcodeViewTest, PrintedAt300DpiDecodes)
{
    for (const Symbol& s : kSymbols) {
        if (s.format == ZXing::BarcodeFormat::None)
            continue;
        auto view = barcode(s.type, s.data, s.width, s.height);
        ASSERT_NE(view, nullptr);
        root->setPrinterResolution(300);
        for (const int rotate : {0, 90}) {
            view->doRotate(rotate);
            const QImage image = render(*view, TukDrawTarget::Print, 300.0 / 72.0, 40);
            EXPECT_TRUE(view->isPostscript());
            EXPECT_EQ(decode(image, s.format).value_or("(nothing)"), s.expected)
                << "type " << s.type << " rotate " << rotate;
        }
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// Data the symbology cannot take: no bars, the error text on screen (turned with the object), nothing in print.
TEST_F(BarcodeViewTest, UnencodableDataShowsTheErrorTextOnScreenOnly)
{
    auto view = barcode(BARCODETYPE_EAN13, "NOT DIGITS", 200, 60);
    ASSERT_NE(view, nullptr);
    for (const int rotate : {0, 90}) {
        view->doRotate(rotate);
        EXPECT_EQ(view->updataImageWithScale(1.0), kTukUpdateBarcodeFailed);
        EXPECT_FALSE(view->hasBarcodeImage());
        const QImage screen = render(*view, TukDrawTarget::Screen);
        const QRect area = frameArea(*view);
        const Ink ink = inkOf(screen, area);
        EXPECT_GT(ink.inside, 50) << "rotate " << rotate;
        EXPECT_EQ(ink.outside, 0);
        // The text is centred: its ink balances about the frame's centre along the text's height.
        double sum = 0;
        int count = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (qGray(screen.pixel(x, y)) < 128) {
                    sum += rotate == 0 ? y : x;
                    ++count;
                }
        const double centre = rotate == 0 ? area.center().y() : area.center().x();
        EXPECT_NEAR(sum / count, centre, 6) << "rotate " << rotate;
        EXPECT_EQ(inkOf(render(*view, TukDrawTarget::Print, 300.0 / 72.0), QRect()).outside, 0);
    }
}

// Vector form where the screen shows readable text, a bitmap otherwise; always vector in print.
TEST_F(BarcodeViewTest, OutputFormFollowsTheReadableTextAndThePrint)
{
    struct Case {
        int type;
        const char* data;
        bool readable;
        bool screenVector;
        const char* why;
    };
    const Case cases[] = {
        {BARCODETYPE_CODE39, "ABC", true, true, "readable text is drawn in the vector form"},
        {BARCODETYPE_CODE39, "ABC", false, false, "bars alone come as a bitmap on screen"},
        {BARCODETYPE_QRCODE, "ABC", true, false, "a QR Code never shows readable text"},
    };
    for (const Case& c : cases) {
        auto view = barcode(c.type, c.data, 150, 80, 1.0, c.readable);
        ASSERT_NE(view, nullptr);
        render(*view, TukDrawTarget::Screen);
        EXPECT_EQ(view->isPostscript(), c.screenVector) << c.why;
        EXPECT_EQ(view->bitmap().isNull(), c.screenVector) << c.why;
        render(*view, TukDrawTarget::Print, 300.0 / 72.0);
        EXPECT_TRUE(view->isPostscript()) << c.why;
        // Back on screen, the screen form again.
        render(*view, TukDrawTarget::Screen);
        EXPECT_EQ(view->isPostscript(), c.screenVector) << c.why;
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// MaxiCode is made at scale 1 and enlarged dot for dot: at zoom 2 its bitmap is twice as large.
TEST_F(BarcodeViewTest, MaxiCodeIsMadeAtScaleOneAndEnlarged)
{
    auto view = barcode(BARCODETYPE_MAXICODE, "Varnetta", 90, 90, 1.0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->updataImageWithScale(1.0), kTukUpdateOK);
    const QSizeF one = view->barcodeImageSize();
    ASSERT_FALSE(one.isEmpty());
    ASSERT_EQ(view->updataImageWithScale(2.0), kTukUpdateOK);
    EXPECT_NEAR(view->barcodeImageSize().width(), 2 * one.width(), 1.0);
    EXPECT_NEAR(view->bitmap().width(), 2 * one.width(), 1.0);
}

// A barcode drawn at one zoom and then zoomed fills its frame as one made at the new zoom from the start: the bars
// and the readable text keep to the object, nothing is left from the old zoom.
TEST_F(BarcodeViewTest, ZoomingKeepsTheBarcodeInItsFrame)
{
    const auto inkBounds = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const std::pair<double, double> zooms[] = {{1.0, 2.0}, {2.0, 1.0}, {1.0, 1.5}};
    for (const auto& [from, to] : zooms) {
        SCOPED_TRACE(testing::Message() << "zoom " << from << " to " << to);
        auto fresh = barcode(BARCODETYPE_CODE39, "VARNETTA", 260, 60, to);
        ASSERT_NE(fresh, nullptr);
        const QImage wanted = render(*fresh, TukDrawTarget::Screen);
        rootObject->removeAllLabelObject();
        root.reset();

        auto view = barcode(BARCODETYPE_CODE39, "VARNETTA", 260, 60, from);
        ASSERT_NE(view, nullptr);
        render(*view, TukDrawTarget::Screen);
        root->setZoomScale(to);
        EXPECT_EQ(view->updataImageWithScale(to), kTukUpdateOK);
        const QImage image = render(*view, TukDrawTarget::Screen);
        const QRect got = inkBounds(image);
        const QRect want = inkBounds(wanted);
        EXPECT_NEAR(got.width(), want.width(), 2);
        EXPECT_NEAR(got.height(), want.height(), 2);
        EXPECT_EQ(inkOf(image, frameArea(*view)).outside, 0);
        rootObject->removeAllLabelObject();
        root.reset();
    }
}

// Counting up wraps within 1 to 99999; snapshots put the start number back; without numbering nothing moves.
TEST_F(BarcodeViewTest, SerialNumbersCountWrapAndRestore)
{
    auto view = barcode(BARCODETYPE_CODE128, "No.#", 200, 60);
    ASSERT_NE(view, nullptr);
    BarcodeProperty* p = view->typedProperty();
    p->setStartNumber(99999);
    p->setIncrement(3);
    // Only a number that prints is used up: the data holds the text it replaces.
    QByteArray mark("#");
    char* markText = mark.data();
    p->setReplaceString(markText);
    view->countUpSerialNumber(true);
    EXPECT_EQ(p->getStartNumber(), 99999u) << "numbering is off";
    p->setSerialization(1);
    TukSerialSnapshots snapshot;
    view->backupSerialNumber(snapshot);
    ASSERT_EQ(snapshot.size(), 1);
    view->countUpSerialNumber(true);
    EXPECT_EQ(p->getStartNumber(), 3u);
    view->countUpSerialNumberAtCount(5, false);
    EXPECT_EQ(p->getStartNumber(), 18u);
    view->restoreSerialNumber(snapshot, false);
    EXPECT_EQ(p->getStartNumber(), 99999u);
}

// Field positions: only the first four merge-field characters are recorded; the count sees them all.
TEST_F(BarcodeViewTest, FieldPositionsStopAfterFour)
{
    auto view = barcode(BARCODETYPE_CODE128, "A", 200, 60);
    ASSERT_NE(view, nullptr);
    QString text = QStringLiteral("x");
    for (int i = 0; i < 5; ++i)
        text += QChar(char16_t(0xF0A0 + i));
    view->setTextWithNString(TukAttributedString(text));
    const std::vector<int>* locations = view->typedProperty()->getDBFieldLocationsRef();
    EXPECT_EQ(*locations, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(view->countDataBaseFieldID(), 5);
    EXPECT_TRUE(view->isConnectDataBase());
    EXPECT_EQ(view->getTextWithNString()->string(), text);
}

// A one-character drop on the selected view posts the field and the object; anything else is ignored.
TEST_F(BarcodeViewTest, DroppedFieldCharacterIsPosted)
{
    auto view = barcode(BARCODETYPE_CODE128, "A", 200, 60);
    ASSERT_NE(view, nullptr);
    QObject observer;
    QList<QVariantMap> posted;
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kObjectFieldIDNotification),
        [&posted](const TukNotification& n) { posted << n.userInfo; });
    QMimeData field;
    field.setText(QString(QChar(char16_t(0xF0A2))));
    QMimeData two;
    two.setText(QStringLiteral("AB"));

    EXPECT_EQ(view->draggingEntered(&field, Qt::CopyAction), Qt::IgnoreAction) << "not selected";
    EXPECT_FALSE(view->performDragOperation(&field));
    view->setViewSelected(true);
    EXPECT_TRUE(view->acceptsDrops());
    EXPECT_EQ(view->draggingEntered(&field, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(view->draggingEntered(&field, Qt::MoveAction), Qt::IgnoreAction) << "the source must allow copying";
    EXPECT_TRUE(view->performDragOperation(&two));
    EXPECT_TRUE(posted.isEmpty()) << "two characters are ignored";
    EXPECT_TRUE(view->performDragOperation(&field));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value(QString::fromLatin1(TukNoteKey::fieldID)).toInt(), 0xF0A2);
    EXPECT_EQ(posted[0].value(QString::fromLatin1(TukNoteKey::objectID)).toByteArray(),
        objectIDToData(view->objectID()));
}

// The font commands change the readable text's font through the undoable setters: one undo step each.
TEST_F(BarcodeViewTest, FontCommandsKeepTheOtherTraitAndUndo)
{
    auto view = barcode(BARCODETYPE_CODE128, "A", 200, 60);
    ASSERT_NE(view, nullptr);
    BarcodeProperty* p = view->typedProperty();
    ASSERT_NE(p->getFontName(), nullptr) << "a new barcode gets the user's font";
    ASSERT_NE(p->getFullFontName(), nullptr);
    p->setFontStyle(FONTSTYLE_ITALIC);
    command([&] { view->applyFontBold(true); });
    EXPECT_EQ(p->getFontStyle(), 3) << "bold keeps italic";
    command([&] { view->applyFontItalic(false); });
    EXPECT_EQ(p->getFontStyle(), 2) << "italic off keeps bold";
    command([&] { view->applyFontSize(17.9); });
    EXPECT_EQ(p->getFontSize(), 17) << "sizes are whole points";
    command([&] { view->applyFontSize(-5); });
    EXPECT_EQ(p->getFontSize(), 0) << "no wrap-around for a negative size";
    command([&] { view->applyFontPlacementH(FONTPLACE_H_RIGHT); });
    EXPECT_EQ(p->getPlacementH(), FONTPLACE_H_RIGHT);
    command([&] { view->applyFontUnderLine(true); }); // nothing for a barcode: no step
    stack.undo();
    EXPECT_EQ(p->getPlacementH(), FONTPLACE_H_LEFT);
    stack.undo();
    stack.undo();
    EXPECT_EQ(p->getFontSize(), 12);
    stack.undo();
    EXPECT_EQ(p->getFontStyle(), 3);
    stack.undo();
    EXPECT_EQ(p->getFontStyle(), 1);
}

// Labels of base resolution 96: stored field codes become merge-field characters at the stored positions.
TEST_F(BarcodeViewTest, OldFieldCodesBecomeMergeFieldCharacters)
{
    auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 0, 0, 100, 40));
    ASSERT_NE(object, nullptr);
    std::string text = "A" "\xC2\xA1" "B" "\xC2\xA2"; // U+00A1, U+00A2: old codes of fields 2 and 3
    char* t = text.data();
    object->getProperty()->setText(t);
    *object->getProperty()->getDBFieldLocationsRef() = {1, 3, 9};
    TUKBarcodeObjectView::swapFieldIDCode(object);
    EXPECT_EQ(QString::fromUtf8(object->getProperty()->getText()),
        QStringLiteral("A") + QChar(char16_t(0xF0A1)) + QStringLiteral("B") + QChar(char16_t(0xF0A2)));
}

