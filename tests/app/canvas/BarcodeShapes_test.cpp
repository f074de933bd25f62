// The shapes a printed barcode is drawn with: for every symbology the kit's shapes output, and its SVG read into
// shapes, draw the same pixels as the SVG renderer, readable text included; shapes cut short and a document with
// anything the kit does not write are refused.
#include "CanvasFixture.h"
#include "app/canvas/TukBarcodeShapes.h"
#include "app/canvas/TukOutputMode.h"
#include "core/label/BarcodeCreator.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using canvastest::CanvasTest;

// The barcode as printed, in the kit's SVG (form 1) or shapes output.
QByteArray printed(BarcodeLabelObject& barcode, unsigned char form = 1)
{
    const float reduction = tukBarEdgeReductionMm(300);
    unsigned long size = 0;
    void* none = nullptr;
    if (barcode.image(form, none, size, 1.0f, reduction) != TUK_OK || size == 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    void* buffer = bytes.data();
    if (barcode.image(form, buffer, size, 1.0f, reduction) != TUK_OK)
        return {};
    return bytes.left(static_cast<qsizetype>(size));
}

// Gives the barcode its symbology and data, with or without its readable text.
void describe(BarcodeLabelObject& barcode, int type, std::string data, bool readable)
{
    BarcodeProperty* p = barcode.getProperty();
    p->setBarcodeType(static_cast<BARCODETYPE>(type));
    char* text = data.data();
    p->setText(text);
    if (readable)
        p->setReadableText(1);
}

template <class Draw> QImage at300(const QSizeF& points, Draw&& draw)
{
    QImage image((points * 300.0 / 72.0).toSize() + QSize(8, 8), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(4, 4);
    painter.scale(300.0 / 72.0, 300.0 / 72.0);
    draw(painter, QRectF(QPointF(0, 0), points));
    painter.end();
    return image;
}

bool darkAt(const QImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < 128;
}

// Pixels that are dark in one picture and light in the other; with slack, only those whose value the other picture
// has nowhere within a pixel (glyphs filled as outlines and drawn as text differ on their edges).
int flipped(const QImage& a, const QImage& b, bool slack)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool dark = darkAt(a, x, y);
            if (darkAt(b, x, y) == dark)
                continue;
            bool near = false;
            for (int dy = -1; slack && dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || darkAt(b, x + dx, y + dy) == dark;
            count += near ? 0 : 1;
        }
    return count;
}

TEST_F(CanvasTest, PrintedBarcodeShapesDrawAsTheSvgRendererDoes)
{
    struct Symbol {
        int type;
        const char* data;
        float width;
        float height;
    } const symbols[] = {
        {BARCODETYPE_CODABAR, "A40156B", 200, 60},
        {BARCODETYPE_CODE128, "Varnetta 128", 240, 60},
        {BARCODETYPE_EAN13, "590123412345", 200, 70},
        {BARCODETYPE_UPCE, "0123456", 150, 70},
        {BARCODETYPE_MAXICODE, "Varnetta MaxiCode", 90, 90},
        {BARCODETYPE_PDF417, "Varnetta PDF417", 200, 80},
        {BARCODETYPE_DATAMATRIX, "Varnetta DataMatrix", 80, 80},
        {BARCODETYPE_QRCODE, "Varnetta QR", 80, 80},
        {BARCODETYPE_DATABAR_STACKED_OMNI, "0950110153000", 150, 200},
        {BARCODETYPE_DATABAR_EXPANDED, "(01)09501101530003(10)ABC", 400, 50},
    };
    for (const Symbol& s : symbols) {
        SCOPED_TRACE(testing::Message() << "type " << s.type);
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, s.width, s.height));
        ASSERT_NE(object, nullptr);
        describe(*object, s.type, s.data, true);
        if (s.type == BARCODETYPE_MAXICODE)
            object->getProperty()->setBarcodeMode(4);
        const QByteArray svg = printed(*object);
        ASSERT_FALSE(svg.isEmpty());
        const std::optional<TukBarcodeShapes> shapes = TukBarcodeShapes::fromSvg(svg);
        ASSERT_TRUE(shapes.has_value()) << svg.left(400).toStdString();
        // What paper draws: the kit's shapes handed over without SVG text.
        const std::optional<TukBarcodeShapes> kitShapes
            = TukBarcodeShapes::fromKitShapes(printed(*object, BarcodeCreator::kShapesOutput));
        ASSERT_TRUE(kitShapes.has_value());
        QSvgRenderer renderer(svg);
        const QSizeF points = renderer.defaultSize();
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral(R"re(width="([0-9.]+)mm" height="([0-9.]+)mm")re")).match(svg);
        ASSERT_TRUE(size.hasMatch());
        EXPECT_NEAR(kitShapes->sizeMm().width(), size.captured(1).toDouble(), 0.001);
        EXPECT_NEAR(kitShapes->sizeMm().height(), size.captured(2).toDouble(), 0.001);
        const QImage expected = at300(points, [&](QPainter& painter, const QRectF& r) { renderer.render(&painter, r); });
        const QImage actual = at300(points, [&](QPainter& painter, const QRectF& r) { shapes->render(painter, r); });
        const QImage kitActual
            = at300(points, [&](QPainter& painter, const QRectF& r) { kitShapes->render(painter, r); });
        QImage blank(expected.size(), QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        ASSERT_GT(flipped(expected, blank, false), 100) << "something is drawn";
        EXPECT_EQ(flipped(expected, actual, true), 0);
        EXPECT_EQ(flipped(actual, expected, true), 0);
        EXPECT_EQ(flipped(expected, kitActual, true), 0);
        EXPECT_EQ(flipped(kitActual, expected, true), 0);
        if (std::getenv("SHAPES_DUMP")) {
            expected.save(QStringLiteral("/tmp/i25/exp_%1.png").arg(s.type));
            actual.save(QStringLiteral("/tmp/i25/act_%1.png").arg(s.type));
        }
    }
}

// An engine that draws nothing; the tests' engines keep what they are handed.
struct SilentEngine : QPaintEngine {
    SilentEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return User; }
};

// A 300 dpi page for paint engines that draw nothing.
class BlankPage : public QPaintDevice {
protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 4000 * 254 / 3000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 300;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// A paint device that draws nothing and counts the texts drawn on it.
class TextCounter : public BlankPage {
public:
    int texts() const { return mEngine.texts; }
    QPaintEngine* paintEngine() const override { return &mEngine; }

private:
    struct Engine : SilentEngine {
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        int texts = 0;
    };
    mutable Engine mEngine;
};

// A box that ends under the bars shows the readable text only when it reaches the text's ink; between the line's
// top and the tops of its letters it shows nothing, and nothing is written there.
TEST_F(CanvasTest, ReadableTextIsDrawnOnlyWhereTheBoxShowsItsInk)
{
    auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, 240, 60));
    ASSERT_NE(object, nullptr);
    describe(*object, BARCODETYPE_CODE128, "VN128", true);
    const std::optional<TukBarcodeShapes> shapes
        = TukBarcodeShapes::fromKitShapes(printed(*object, BarcodeCreator::kShapesOutput));
    ASSERT_TRUE(shapes.has_value());
    const QSizeF points = shapes->sizeMm() * 72.0 / 25.4;
    const QImage whole = at300(points, [&](QPainter& painter, const QRectF& r) { shapes->render(painter, r); });
    // Rows of the picture, 4 pixels of margin above: the bars, the blank gap under them, then the text's ink.
    const auto inked = [&](int y) {
        for (int x = 0; x < whole.width(); ++x)
            if (darkAt(whole, x, y))
                return true;
        return false;
    };
    int row = 4;
    while (row < whole.height() && inked(row))
        ++row;
    const int gap = row;
    while (row < whole.height() && !inked(row))
        ++row;
    const int ink = row;
    ASSERT_GT(ink - gap, 6) << "a gap between the bars and the text";
    ASSERT_LT(ink, whole.height() - 4) << "the text is drawn";
    const auto textsShown = [&](int bottomRow) {
        const QRectF visible(0, 0, points.width(), (bottomRow - 4) * 72.0 / 300.0);
        TextCounter counter;
        QPainter painter(&counter);
        painter.scale(300.0 / 72.0, 300.0 / 72.0);
        shapes->render(painter, QRectF(QPointF(0, 0), points), visible);
        painter.end();
        return counter.texts();
    };
    // Two rows of slack at the ink's top: the outlines are measured, not rasterised.
    for (int bottom = gap + 1; bottom < ink - 2; ++bottom)
        EXPECT_EQ(textsShown(bottom), 0) << "box ends at row " << bottom << ", the ink starts at row " << ink;
    for (int bottom = ink + 2; bottom < ink + 6; ++bottom)
        EXPECT_GT(textsShown(bottom), 0) << "box ends at row " << bottom << ", the ink starts at row " << ink;
    EXPECT_GT(textsShown(whole.height()), 0) << "the whole symbol shows";
}

// A paint device that draws nothing and keeps the rectangles handed to its engine.
class RectRecorder : public BlankPage {
public:
    const QList<QRectF>& rects() const { return mEngine.rects; }
    QPaintEngine* paintEngine() const override { return &mEngine; }

private:
    struct Engine : SilentEngine {
        void drawRects(const QRectF* given, int count) override
        {
            for (int i = 0; i < count; ++i)
                rects.append(given[i]);
        }
        QList<QRectF> rects;
    };
    mutable Engine mEngine;
};

// A page writes every number of a rectangle, and one with a fraction takes nine digits: bars on half dots (the
// printer's bar reduction) and a linear symbol's shared height reach the page in whole numbers of their own units.
// (EAN and UPC guard bars are longer than the others: their heights keep their fractions.)
TEST_F(CanvasTest, PrintedBarsReachThePageInWholeNumbers)
{
    const struct {
        int type;
        const char* data;
        float width;
        float height;
    } symbols[] = {
        {BARCODETYPE_CODE128, "LOT-4711", 240, 60},
        {BARCODETYPE_QRCODE, "https://example.org/4711", 80, 80},
        {BARCODETYPE_PDF417, "Varnetta PDF417", 200, 80},
    };
    for (const auto& s : symbols) {
        SCOPED_TRACE(testing::Message() << "type " << s.type);
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, s.width, s.height));
        ASSERT_NE(object, nullptr);
        describe(*object, s.type, s.data, false);
        const std::optional<TukBarcodeShapes> shapes
            = TukBarcodeShapes::fromKitShapes(printed(*object, BarcodeCreator::kShapesOutput));
        ASSERT_TRUE(shapes.has_value());
        RectRecorder recorder;
        QPainter painter(&recorder);
        painter.scale(300.0 / 72.0, 300.0 / 72.0);
        shapes->render(painter, QRectF(QPointF(0, 0), shapes->sizeMm() * 72.0 / 25.4));
        painter.end();
        ASSERT_GT(recorder.rects().size(), 10);
        for (const QRectF& r : recorder.rects())
            for (const double v : {r.x(), r.y(), r.width(), r.height()})
                ASSERT_EQ(v, std::round(v)) << "rectangle " << r.x() << " " << r.y() << " " << r.width() << " "
                                            << r.height();
    }
}

// A readable text wider than its barcode (thirteen digits of 12 points under an EAN-13 of about 25 mm) shrinks as
// a whole to the barcode's width from where its placement anchors it: whatever the placement, it then spans the
// bars from edge to edge and no further.
TEST_F(CanvasTest, AReadableTextWiderThanItsBarcodeShrinksToItsWidthFromItsAnchor)
{
    struct Case {
        FONTPLACE_H placement;
        const char* name;
    } const cases[] = {
        {FONTPLACE_H_LEFT, "left: room from the bars' left edge"},
        {FONTPLACE_H_CENTER, "centre: room twice the nearer edge's distance"},
        {FONTPLACE_H_RIGHT, "right: room up to the bars' right edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, 71, 48));
        ASSERT_NE(object, nullptr);
        describe(*object, BARCODETYPE_EAN13, "590123412345", true);
        object->getProperty()->setFontSize(12);
        object->getProperty()->setPlacementH(c.placement);
        const std::optional<TukBarcodeShapes> shapes
            = TukBarcodeShapes::fromKitShapes(printed(*object, BarcodeCreator::kShapesOutput));
        ASSERT_TRUE(shapes.has_value());
        const QSizeF points = shapes->sizeMm() * 72.0 / 25.4;
        // At 300 dpi with room on both sides, where a text running out of the bars would show.
        constexpr double kSide = 100;
        const double dots = 300.0 / 72.0;
        QImage image((QSizeF(points.width() + 2 * kSide, points.height()) * dots).toSize(), QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(dots, dots);
        shapes->render(painter, QRectF(QPointF(kSide, 0), points));
        painter.end();
        // The digits' bodies lie in the lower part of the text's band (the bars take the top five eighths).
        const int top = static_cast<int>(points.height() * 0.78 * dots);
        const int bottom = static_cast<int>(points.height() * 0.85 * dots);
        int left = image.width();
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (darkAt(image, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        ASSERT_LT(left, right) << "the text is drawn";
        const double from = left / dots - kSide;
        const double to = right / dots - kSide;
        EXPECT_GE(from, -0.5);
        EXPECT_LE(to, points.width() + 0.5);
        // Shrunk to the width whichever side holds it, so it spans the bars, its glyphs' side bearings aside.
        EXPECT_GT(to - from, points.width() * 0.93) << from << " to " << to << " of " << points.width();
    }
}

// A box that ends between the bars and their readable text needs no clip on paper: the bars and the white ground
// cut to the box show the same pixels as the clip, and nothing else reaches beyond it. A box that shows part of
// the text's ink still needs the clip.
TEST_F(CanvasTest, BarcodeCutToItsBoxShowsWhatTheClipShows)
{
    auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, 240, 60));
    ASSERT_NE(object, nullptr);
    describe(*object, BARCODETYPE_CODE128, "VN128", true);
    const std::optional<TukBarcodeShapes> shapes
        = TukBarcodeShapes::fromKitShapes(printed(*object, BarcodeCreator::kShapesOutput));
    ASSERT_TRUE(shapes.has_value());
    const QSizeF points = shapes->sizeMm() * 72.0 / 25.4;
    const QRectF target(QPointF(0, 0), points);
    const QFont font;
    // The readable text takes the bottom quarter of the symbol's height.
    const QRectF bars(0, 0, points.width(), points.height() * 0.7);
    const QRectF intoTheText(0, 0, points.width(), points.height() * 0.95);
    const QRectF narrower(points.width() * 0.25, 0, points.width() * 0.5, points.height() * 0.7);
    ASSERT_TRUE(shapes->fitsWhenCut(target, bars, font));
    EXPECT_TRUE(shapes->fitsWhenCut(target, narrower, font)) << "bars are cut across too";
    EXPECT_FALSE(shapes->fitsWhenCut(target, intoTheText, font)) << "the text's ink shows";
    for (const QRectF& visible : {bars, narrower}) {
        const QImage clipped = at300(points, [&](QPainter& painter, const QRectF& r) {
            painter.setClipRect(visible);
            shapes->render(painter, r, visible);
        });
        const QImage cut = at300(points, [&](QPainter& painter, const QRectF& r) { shapes->renderCut(painter, r, visible); });
        QImage blank(clipped.size(), QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        ASSERT_GT(flipped(clipped, blank, false), 100) << "something is drawn";
        EXPECT_EQ(flipped(clipped, cut, true), 0);
        EXPECT_EQ(flipped(cut, clipped, true), 0);
    }
}

// The kit's shapes output is read within its bounds: cut anywhere, or with bytes after it, it is refused whole.
TEST_F(CanvasTest, KitShapesCutShortOrTooLongAreRefused)
{
    auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, 240, 60));
    ASSERT_NE(object, nullptr);
    describe(*object, BARCODETYPE_CODE128, "Varnetta 128", true);
    const QByteArray whole = printed(*object, BarcodeCreator::kShapesOutput);
    ASSERT_TRUE(TukBarcodeShapes::fromKitShapes(whole).has_value());
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        ASSERT_FALSE(TukBarcodeShapes::fromKitShapes(whole.left(cut)).has_value()) << "cut at " << cut;
    EXPECT_FALSE(TukBarcodeShapes::fromKitShapes(whole + '\0').has_value()) << "a byte after the end";
    EXPECT_FALSE(TukBarcodeShapes::fromKitShapes(printed(*object)).has_value()) << "SVG text is not shapes";
}

// A box's numbers are checked as its run is copied: one that is not finite, or a negative size, refuses the whole.
TEST_F(CanvasTest, KitShapesWithAnUnusableBoxAreRefused)
{
    auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 10, 10, 240, 60));
    ASSERT_NE(object, nullptr);
    describe(*object, BARCODETYPE_CODE128, "Varnetta 128", true);
    const QByteArray whole = printed(*object, BarcodeCreator::kShapesOutput);
    // "VBS2", four sizes, four counts, then the font name's length and the name; the boxes follow.
    std::uint32_t boxes = 0, fontBytes = 0;
    std::memcpy(&boxes, whole.constData() + 4 + 4 * sizeof(double), sizeof boxes);
    std::memcpy(&fontBytes, whole.constData() + 4 + 4 * sizeof(double) + 4 * sizeof(std::uint32_t), sizeof fontBytes);
    ASSERT_GT(boxes, 2u);
    const qsizetype firstBox = 4 + 4 * sizeof(double) + 5 * sizeof(std::uint32_t) + fontBytes;
    const struct {
        const char* why;
        std::uint32_t box;
        int number; // x, y, w, h
        double value;
    } cases[] = {
        {"x not a number", 0, 0, std::nan("")},
        {"y infinite", 1, 1, std::numeric_limits<double>::infinity()},
        {"negative width", boxes - 1, 2, -1.0},
        {"height not a number", boxes / 2, 3, std::nan("")},
        {"infinite width", 0, 2, std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        QByteArray bad = whole;
        std::memcpy(bad.data() + firstBox + c.box * 4 * sizeof(double) + c.number * sizeof(double), &c.value,
            sizeof c.value);
        EXPECT_FALSE(TukBarcodeShapes::fromKitShapes(bad).has_value()) << c.why;
    }
}

TEST(BarcodeShapes, AnythingTheKitDoesNotWriteIsRefused)
{
    const char* head = R"x(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="10mm" height="5mm" viewBox="0 0 10 5">)x";
    struct Case {
        const char* body;
        bool read;
    } const cases[] = {
        {R"x(<rect x="0" y="0" width="10" height="5" fill="#FFFFFF"/><g fill="#000000"><rect x="1" y="0" width="2" height="5"/></g>)x", true},
        {R"x(<g fill="#000000"><path d="M1 1L2 1L2 2L1 2Z"/></g><circle cx="5" cy="2" r="1" fill="none" stroke="#000000" stroke-width="0.5"/>)x", true},
        {R"x(<text x="5" y="4" font-family="DejaVu Sans" font-size="2" text-anchor="middle" fill="#000000">12 &amp; 3</text>)x", true},
        {R"x(<rect x="0" y="0" width="10" height="5" fill="#FF0000"/>)x", false},
        {R"x(<rect x="0" y="0" width="10" height="5" transform="rotate(5)"/>)x", false},
        {R"x(<rect x="0" y="0" width="-1" height="5"/>)x", false},
        {R"x(<ellipse cx="1" cy="1" rx="1" ry="2"/>)x", false},
        {R"x(<path d="M1 1C2 1 2 2 1 2Z"/>)x", false},
        {R"x(<text x="5" y="4" font-size="2"><tspan>1</tspan></text>)x", false},
        {R"x(<rect x="0" y="0" width="10" height="5")x", false},
    };
    for (const Case& c : cases) {
        const QByteArray svg = QByteArray(head) + c.body + "</svg>";
        EXPECT_EQ(TukBarcodeShapes::fromSvg(svg).has_value(), c.read) << c.body;
    }
    EXPECT_FALSE(TukBarcodeShapes::fromSvg(R"x(<svg xmlns="http://www.w3.org/2000/svg"><rect x="0" y="0" width="1" height="1"/></svg>)x").has_value())
        << "no view box";
}

} // namespace
