// TukBarcodeShapes: a barcode as plain shapes (bars, hexagons, rings, readable text), taken straight from the
// kit's shapes output or read from its SVG, and drawn with a few painter calls. A job of many labels then neither
// writes nor parses an SVG document per barcode and page, and a PDF gets the bars as one run of rectangles and the
// readable text as text.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QFontMetricsF;
class QPainter;

class TukBarcodeShapes {
public:
    // The shapes of an SVG the barcode kit wrote; nothing when it holds anything this reader does not know, so
    // the caller draws that SVG the general way.
    static std::optional<TukBarcodeShapes> fromSvg(const QByteArray& svg);
    // The shapes the kit hands over directly (its shapes output); nothing when the bytes are not whole.
    static std::optional<TukBarcodeShapes> fromKitShapes(const QByteArray& bytes);

    // The picture's size in millimetres, as the kit gave it (shapes output only; empty otherwise).
    QSizeF sizeMm() const { return mSizeMm; }

    // Draws the view box scaled into target, as an SVG renderer draws the same document, but with a text wider than
    // the picture shrunk to its width. visible, when given, is what of the target the painter's clip lets through:
    // a readable text wholly outside it is not laid out or drawn.
    void render(QPainter& painter, const QRectF& target, const std::optional<QRectF>& visible = std::nullopt) const;
    // Whether drawing into target shows nothing outside visible once its rectangles are cut to it: no hexagon, ring
    // or shown text (in font's other settings) reaches beyond. Then renderCut draws it exactly as the clip would show it, without one.
    bool fitsWhenCut(const QRectF& target, const QRectF& visible, const QFont& font) const;
    void renderCut(QPainter& painter, const QRectF& target, const QRectF& visible) const;

private:
    // One step of the drawing, in the document's order: rectangles of one colour, all hexagons, a ring or dot, a text.
    struct Step {
        enum class Kind { Rects, Hexagons, Circle, Text } kind = Kind::Rects;
        QColor colour;
        // Rectangles in grid units: one grid unit is unit long from origin, in the document's coordinates.
        QList<QRectF> rects;
        QPointF origin;
        QSizeF unit {1, 1};
        QPointF at;            // a circle's centre, a text's anchor on its baseline
        double radius = 0;     // a circle's
        double strokeWidth = 0; // a ring's; 0 fills the circle
        QString family;
        double size = 0;
        Qt::Alignment anchor = Qt::AlignLeft;
        QString text;
    };

    // Puts each run of rectangles on its own grid (see the source).
    void putRectsOnGrids();
    // visible in the document's coordinates.
    QRectF documentArea(const QRectF& target, const QRectF& visible) const;
    // Whether a text step shows any ink between the document's lines top and bottom.
    bool textShown(const Step& step, const QFont& font, double top, double bottom) const;
    // What a text line of that width is scaled by to fit the picture's width from its anchor: 1 when it fits,
    // 0 when its anchor leaves no room.
    double textScale(const Step& step, double width) const;
    // The rows a text's ink covers, from its baseline (x unused).
    static QRectF inkRows(const QString& text, const QFontMetricsF& metrics);
    static QFont textFont(const Step& step, const QFont& base);
    void draw(QPainter& painter, const QRectF& target, const std::optional<QRectF>& visible, bool cut) const;

    QRectF mViewBox;
    QSizeF mSizeMm;
    QPainterPath mHexagons;
    QList<Step> mSteps;
};
