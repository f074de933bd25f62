// The reader knows exactly what the barcode kit writes (a white ground, bars and hexagons in a black group, dots
// and rings, readable text) and gives up on anything else; the drawing repeats what the SVG renderer does with the
// same document: the view box scaled into the target, antialiased, the text laid out at the font size in pixels
// without hinting and placed by its anchor on the baseline. One thing it does that the SVG renderer does not: a text
// wider than the picture is shrunk to its width rather than run out of the barcode's box.
#include "app/canvas/TukBarcodeShapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <type_traits>

namespace {

bool knownAttributes(const QXmlStreamAttributes& attributes, std::initializer_list<QLatin1StringView> names)
{
    for (const QXmlStreamAttribute& a : attributes) {
        bool known = false;
        for (QLatin1StringView name : names)
            known = known || a.qualifiedName() == name;
        if (!known)
            return false;
    }
    return true;
}

bool number(const QXmlStreamAttributes& attributes, QLatin1StringView name, double& out)
{
    bool ok = false;
    out = attributes.value(name).toDouble(&ok);
    return ok && std::isfinite(out);
}

// The two colours the kit writes; the inherited one when the attribute is absent.
bool fillColour(const QXmlStreamAttributes& attributes, QLatin1StringView name, const QColor& inherited, QColor& out)
{
    if (!attributes.hasAttribute(name)) {
        out = inherited;
        return true;
    }
    const QStringView value = attributes.value(name);
    if (value == u"#000000")
        out = Qt::black;
    else if (value == u"#FFFFFF")
        out = Qt::white;
    else
        return false;
    return true;
}

// "M x y L x y ... Z", the kit's hexagons.
bool addPolygon(QStringView d, QPainterPath& path)
{
    QPolygonF polygon;
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < d.size() && (d[i] == u' ' || d[i] == u','))
            ++i;
    };
    const auto value = [&](double& out) {
        skip();
        const qsizetype start = i;
        while (i < d.size() && (d[i].isDigit() || d[i] == u'.' || d[i] == u'-' || d[i] == u'e' || d[i] == u'+'))
            ++i;
        bool ok = false;
        out = d.mid(start, i - start).toDouble(&ok);
        return ok && std::isfinite(out);
    };
    bool closed = false;
    while (true) {
        skip();
        if (i >= d.size())
            break;
        const QChar command = d[i++];
        if (command == u'Z' || command == u'z') {
            closed = true;
            continue;
        }
        if (closed || (command != u'M' && command != u'L') || (command == u'M') != polygon.isEmpty())
            return false;
        double x = 0;
        double y = 0;
        if (!value(x) || !value(y))
            return false;
        polygon << QPointF(x, y);
    }
    if (!closed || polygon.size() < 3)
        return false;
    path.addPolygon(polygon);
    path.closeSubpath();
    return true;
}

// One axis of a run of rectangles: where its grid starts and how long one unit is.
struct Grid {
    double origin = 0;
    double unit = 1;
};

// Bars lie on whole or half dots, and a linear symbol's bars share one top and height. Measured in the largest
// unit that makes every position and length whole (or, failing that, in the shared height), a PDF writes each
// number in a few digits rather than nine, which a page of labels otherwise spends most of its bytes on.
Grid gridOf(const QList<QRectF>& rects, bool vertical)
{
    const auto start = [vertical](const QRectF& r) { return vertical ? r.y() : r.x(); };
    const auto length = [vertical](const QRectF& r) { return vertical ? r.height() : r.width(); };
    constexpr double kLimit = 1e12;
    std::int64_t halves = 0;
    bool onHalves = true;
    // Most values are a multiple of the unit found so far, so the divisor is rarely recomputed.
    const auto take = [&](double v) {
        const double twice = std::fabs(2 * v);
        const double whole = std::rint(twice);
        if (!(twice < kLimit) || std::fabs(twice - whole) > 1e-9)
            return false;
        const auto n = static_cast<std::int64_t>(whole);
        if (halves == 0)
            halves = n;
        else if (n % halves != 0)
            halves = std::gcd(halves, n);
        return true;
    };
    for (const QRectF& r : rects) {
        if (!take(start(r)) || !take(length(r))) {
            onHalves = false;
            break;
        }
    }
    if (onHalves)
        return halves > 0 ? Grid{0, static_cast<double>(halves) / 2} : Grid{};
    const QRectF& first = rects.constFirst();
    for (const QRectF& r : rects)
        if (start(r) != start(first) || length(r) != length(first))
            return {};
    return length(first) > 0 ? Grid{start(first), length(first)} : Grid{};
}

} // namespace

void TukBarcodeShapes::putRectsOnGrids()
{
    for (Step& step : mSteps) {
        if (step.kind != Step::Kind::Rects || step.rects.isEmpty())
            continue;
        const Grid across = gridOf(step.rects, false);
        const Grid down = gridOf(step.rects, true);
        step.origin = QPointF(across.origin, down.origin);
        step.unit = QSizeF(across.unit, down.unit);
        for (QRectF& r : step.rects)
            r = QRectF((r.x() - across.origin) / across.unit, (r.y() - down.origin) / down.unit,
                r.width() / across.unit, r.height() / down.unit);
    }
}

std::optional<TukBarcodeShapes> TukBarcodeShapes::fromSvg(const QByteArray& svg)
{
    TukBarcodeShapes shapes;
    shapes.mHexagons.setFillRule(Qt::WindingFill);
    QXmlStreamReader xml(svg);
    QList<QColor> fills{QColor(Qt::black)};
    bool inText = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"g")
                fills.removeLast();
            inText = false;
            continue;
        }
        if (token == QXmlStreamReader::Characters) {
            if (!inText && !xml.isWhitespace())
                return std::nullopt;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        if (inText)
            return std::nullopt;
        if (name == u"svg") {
            if (!knownAttributes(a, {QLatin1StringView("xmlns"), QLatin1StringView("version"),
                                        QLatin1StringView("width"), QLatin1StringView("height"),
                                        QLatin1StringView("viewBox")}))
                return std::nullopt;
            const QList<QStringView> box = a.value(QLatin1StringView("viewBox")).split(u' ', Qt::SkipEmptyParts);
            if (box.size() != 4)
                return std::nullopt;
            bool ok[4] = {};
            shapes.mViewBox = QRectF(box[0].toDouble(&ok[0]), box[1].toDouble(&ok[1]), box[2].toDouble(&ok[2]),
                box[3].toDouble(&ok[3]));
            if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !(shapes.mViewBox.width() > 0)
                || !(shapes.mViewBox.height() > 0))
                return std::nullopt;
        } else if (name == u"g") {
            QColor fill;
            if (!knownAttributes(a, {QLatin1StringView("fill")})
                || !fillColour(a, QLatin1StringView("fill"), fills.constLast(), fill))
                return std::nullopt;
            fills.append(fill);
        } else if (name == u"rect") {
            double x = 0, y = 0, w = 0, h = 0;
            QColor fill;
            if (!knownAttributes(a, {QLatin1StringView("x"), QLatin1StringView("y"), QLatin1StringView("width"),
                                        QLatin1StringView("height"), QLatin1StringView("fill")})
                || !number(a, QLatin1StringView("x"), x) || !number(a, QLatin1StringView("y"), y)
                || !number(a, QLatin1StringView("width"), w) || !number(a, QLatin1StringView("height"), h)
                || w < 0 || h < 0 || !fillColour(a, QLatin1StringView("fill"), fills.constLast(), fill))
                return std::nullopt;
            if (shapes.mSteps.isEmpty() || shapes.mSteps.constLast().kind != Step::Kind::Rects
                || shapes.mSteps.constLast().colour != fill) {
                Step step;
                step.colour = fill;
                shapes.mSteps.append(step);
            }
            shapes.mSteps.last().rects.append(QRectF(x, y, w, h));
        } else if (name == u"path") {
            // Hexagons come in one block, all in the group's black.
            if (!knownAttributes(a, {QLatin1StringView("d")}) || fills.constLast() != QColor(Qt::black)
                || !addPolygon(a.value(QLatin1StringView("d")), shapes.mHexagons))
                return std::nullopt;
            if (shapes.mSteps.isEmpty() || shapes.mSteps.constLast().kind != Step::Kind::Hexagons) {
                Step step;
                step.kind = Step::Kind::Hexagons;
                shapes.mSteps.append(step);
            }
        } else if (name == u"circle") {
            Step step;
            step.kind = Step::Kind::Circle;
            double x = 0, y = 0;
            if (!knownAttributes(a, {QLatin1StringView("cx"), QLatin1StringView("cy"), QLatin1StringView("r"),
                                        QLatin1StringView("fill"), QLatin1StringView("stroke"),
                                        QLatin1StringView("stroke-width")})
                || !number(a, QLatin1StringView("cx"), x) || !number(a, QLatin1StringView("cy"), y)
                || !number(a, QLatin1StringView("r"), step.radius) || step.radius < 0)
                return std::nullopt;
            step.at = QPointF(x, y);
            if (a.value(QLatin1StringView("fill")) == u"none") {
                if (!fillColour(a, QLatin1StringView("stroke"), fills.constLast(), step.colour)
                    || !a.hasAttribute(QLatin1StringView("stroke"))
                    || !number(a, QLatin1StringView("stroke-width"), step.strokeWidth) || !(step.strokeWidth > 0))
                    return std::nullopt;
            } else if (a.hasAttribute(QLatin1StringView("stroke"))
                || !fillColour(a, QLatin1StringView("fill"), fills.constLast(), step.colour)) {
                return std::nullopt;
            }
            shapes.mSteps.append(step);
        } else if (name == u"text") {
            Step step;
            step.kind = Step::Kind::Text;
            double x = 0, y = 0;
            if (!knownAttributes(a, {QLatin1StringView("x"), QLatin1StringView("y"), QLatin1StringView("font-family"),
                                        QLatin1StringView("font-size"), QLatin1StringView("text-anchor"),
                                        QLatin1StringView("fill")})
                || !number(a, QLatin1StringView("x"), x) || !number(a, QLatin1StringView("y"), y)
                || !number(a, QLatin1StringView("font-size"), step.size) || !(step.size > 0)
                || !fillColour(a, QLatin1StringView("fill"), fills.constLast(), step.colour))
                return std::nullopt;
            step.at = QPointF(x, y);
            step.family = a.value(QLatin1StringView("font-family")).toString();
            const QStringView anchor = a.value(QLatin1StringView("text-anchor"));
            step.anchor = anchor == u"middle" ? Qt::AlignHCenter : anchor == u"end" ? Qt::AlignRight : Qt::AlignLeft;
            // The renderer turns tabs and line breaks into blanks and collapses runs of them.
            step.text = xml.readElementText().replace(u'\t', u' ').replace(u'\n', u' ').simplified();
            if (xml.hasError())
                return std::nullopt;
            shapes.mSteps.append(step);
        } else {
            return std::nullopt;
        }
        inText = false;
    }
    if (xml.hasError() || shapes.mViewBox.isEmpty())
        return std::nullopt;
    shapes.putRectsOnGrids();
    return shapes;
}

namespace {

// Reads the kit's shapes output (its layout is stated in the kit's KitShapes.cpp) within its bounds.
class ShapesReader {
public:
    ShapesReader(const char* at, const char* end) : mAt(at), mEnd(end) {}

    template <class T> bool read(T& value)
    {
        if (mEnd - mAt < static_cast<std::ptrdiff_t>(sizeof value))
            return false;
        std::memcpy(&value, mAt, sizeof value);
        mAt += sizeof value;
        return true;
    }
    bool number(double& value) { return read(value) && std::isfinite(value); }
    bool text(QString& value)
    {
        std::uint32_t length = 0;
        if (!read(length) || mEnd - mAt < static_cast<std::ptrdiff_t>(length))
            return false;
        value = QString::fromUtf8(mAt, static_cast<qsizetype>(length));
        mAt += length;
        return true;
    }
    // Every item takes at least this many bytes: a count larger than the rest can hold is refused before use.
    bool holds(std::uint32_t count, std::size_t itemBytes) const
    {
        return static_cast<std::size_t>(mEnd - mAt) / itemBytes >= count;
    }
    bool atEnd() const { return mAt == mEnd; }
    // count items of itemBytes each, in place.
    bool take(std::uint32_t count, std::size_t itemBytes, const char*& at)
    {
        if (!holds(count, itemBytes))
            return false;
        at = mAt;
        mAt += count * itemBytes;
        return true;
    }

private:
    const char* mAt;
    const char* mEnd;
};

} // namespace

std::optional<TukBarcodeShapes> TukBarcodeShapes::fromKitShapes(const QByteArray& bytes)
{
    if (!bytes.startsWith("VBS2"))
        return std::nullopt;
    ShapesReader in(bytes.constData() + 4, bytes.constData() + bytes.size());
    TukBarcodeShapes shapes;
    shapes.mHexagons.setFillRule(Qt::WindingFill);
    double width = 0, height = 0, widthMm = 0, heightMm = 0;
    std::uint32_t boxes = 0, hexagons = 0, rings = 0, texts = 0;
    QString family;
    if (!in.number(width) || !in.number(height) || !in.number(widthMm) || !in.number(heightMm) || !(width > 0)
        || !(height > 0) || !in.read(boxes) || !in.read(hexagons) || !in.read(rings) || !in.read(texts)
        || !in.text(family))
        return std::nullopt;
    shapes.mViewBox = QRectF(0, 0, width, height);
    shapes.mSizeMm = QSizeF(widthMm, heightMm);
    // The white ground the SVG road also paints first.
    Step ground;
    ground.colour = Qt::white;
    ground.rects.append(shapes.mViewBox);
    shapes.mSteps.append(ground);
    // As the SVG names it: the kit's font, or the renderer's sans serif when it has none.
    if (family.isEmpty())
        family = QStringLiteral("sans-serif");

    // The boxes' numbers lie as QRectF holds them: a run of one shade is copied as one block.
    static_assert(sizeof(QRectF) == 4 * sizeof(double) && std::is_trivially_copyable_v<QRectF>);
    const char* rects = nullptr;
    const char* lights = nullptr;
    if (!in.take(boxes, sizeof(QRectF), rects) || !in.take(boxes, 1, lights))
        return std::nullopt;
    bool lastLight = true;
    for (std::uint32_t i = 0; i < boxes;) {
        const bool light = lights[i] != 0;
        std::uint32_t end = i + 1;
        while (end < boxes && (lights[end] != 0) == light)
            ++end;
        if (light != lastLight) {
            lastLight = light;
            Step step;
            step.colour = light ? QColor(Qt::white) : QColor(Qt::black);
            shapes.mSteps.append(step);
        }
        QList<QRectF>& run = shapes.mSteps.last().rects;
        const qsizetype from = run.size();
        run.resize(from + (end - i));
        std::memcpy(run.data() + from, rects + std::size_t {i} * sizeof(QRectF), (end - i) * sizeof(QRectF));
        for (qsizetype k = from; k < run.size(); ++k) {
            const QRectF& r = run.at(k);
            if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !(r.width() >= 0) || !(r.height() >= 0)
                || !std::isfinite(r.width()) || !std::isfinite(r.height()))
                return std::nullopt;
        }
        i = end;
    }
    if (!in.holds(hexagons, 96))
        return std::nullopt;
    for (std::uint32_t i = 0; i < hexagons; ++i) {
        QPolygonF corners;
        for (int k = 0; k < 6; ++k) {
            double x = 0, y = 0;
            if (!in.number(x) || !in.number(y))
                return std::nullopt;
            corners << QPointF(x, y);
        }
        shapes.mHexagons.addPolygon(corners);
        shapes.mHexagons.closeSubpath();
    }
    if (hexagons > 0) {
        Step step;
        step.kind = Step::Kind::Hexagons;
        shapes.mSteps.append(step);
    }
    if (!in.holds(rings, 33))
        return std::nullopt;
    for (std::uint32_t i = 0; i < rings; ++i) {
        Step step;
        step.kind = Step::Kind::Circle;
        double x = 0, y = 0;
        std::uint8_t light = 0;
        if (!in.number(x) || !in.number(y) || !in.number(step.radius) || !in.number(step.strokeWidth)
            || !in.read(light) || step.radius < 0 || step.strokeWidth < 0)
            return std::nullopt;
        step.at = QPointF(x, y);
        step.colour = light != 0 ? QColor(Qt::white) : QColor(Qt::black);
        shapes.mSteps.append(step);
    }
    if (!in.holds(texts, 29))
        return std::nullopt;
    for (std::uint32_t i = 0; i < texts; ++i) {
        Step step;
        step.kind = Step::Kind::Text;
        double x = 0, y = 0;
        std::uint8_t anchor = 0;
        QString text;
        if (!in.number(x) || !in.number(y) || !in.number(step.size) || !in.read(anchor) || !in.text(text)
            || !(step.size > 0) || anchor > 2)
            return std::nullopt;
        step.at = QPointF(x, y);
        step.colour = Qt::black;
        step.family = family;
        step.anchor = anchor == 1 ? Qt::AlignHCenter : anchor == 2 ? Qt::AlignRight : Qt::AlignLeft;
        // As the SVG road shows it: control characters as blanks, runs of blanks as one.
        for (QChar& c : text)
            if (c.unicode() < 0x20)
                c = u' ';
        step.text = text.simplified();
        shapes.mSteps.append(step);
    }
    if (!in.atEnd())
        return std::nullopt;
    shapes.putRectsOnGrids();
    return shapes;
}

QRectF TukBarcodeShapes::documentArea(const QRectF& target, const QRectF& visible) const
{
    const double sx = target.width() / mViewBox.width();
    const double sy = target.height() / mViewBox.height();
    return {(visible.x() - target.x()) / sx + mViewBox.x(), (visible.y() - target.y()) / sy + mViewBox.y(),
        visible.width() / sx, visible.height() / sy};
}

QFont TukBarcodeShapes::textFont(const Step& step, const QFont& base)
{
    QFont font = base;
    QStringList families;
    for (const QString& family : step.family.split(u','))
        families << family.trimmed().remove(u'"').remove(u'\'');
    font.setFamilies(families);
    font.setPixelSize(static_cast<int>(step.size));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double TukBarcodeShapes::textScale(const Step& step, double width) const
{
    double room = mViewBox.right() - step.at.x();
    if (step.anchor == Qt::AlignRight)
        room = step.at.x() - mViewBox.left();
    else if (step.anchor == Qt::AlignHCenter)
        room = 2 * std::min(step.at.x() - mViewBox.left(), mViewBox.right() - step.at.x());
    if (!(room > 0))
        return 0;
    return width > room ? room / width : 1.0;
}

bool TukBarcodeShapes::textShown(const Step& step, const QFont& font, double top, double bottom) const
{
    const QFontMetricsF metrics(font);
    // A text shrunk to the picture's width keeps its line's top.
    const double k = textScale(step, metrics.horizontalAdvance(step.text));
    if (!(k > 0))
        return false;
    const double lineTop = step.at.y() - metrics.ascent();
    const double lineBottom = lineTop + k * (metrics.ascent() + metrics.descent());
    if (lineTop >= bottom || lineBottom <= top)
        return false;
    // The line's ascent reaches well above digits and capitals: a box that cuts into the line may still show none
    // of the text. Its ink is measured only then, with a unit to spare for outline rounding.
    if (lineTop < top || lineBottom > bottom) {
        const QRectF ink = inkRows(step.text, metrics);
        const double inkTop = lineTop + k * (metrics.ascent() + ink.top()) - 1;
        const double inkBottom = lineTop + k * (metrics.ascent() + ink.bottom()) + 1;
        if (inkTop >= bottom || inkBottom <= top)
            return false;
    }
    return true;
}

QRectF TukBarcodeShapes::inkRows(const QString& text, const QFontMetricsF& metrics)
{
    // Printable ASCII keeps each glyph on the baseline, so the rows its characters' own glyphs cover are the
    // text's; anything else is shaped to be measured.
    QRectF rows;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return metrics.tightBoundingRect(text);
        if (c != u' ')
            rows |= metrics.boundingRect(c);
    }
    return rows;
}

bool TukBarcodeShapes::fitsWhenCut(const QRectF& target, const QRectF& visible, const QFont& font) const
{
    if (target.isEmpty() || visible.isEmpty())
        return false;
    const QRectF area = documentArea(target, visible);
    for (const Step& step : mSteps) {
        switch (step.kind) {
        case Step::Kind::Rects:
            break;
        case Step::Kind::Hexagons:
            if (!area.contains(mHexagons.boundingRect()))
                return false;
            break;
        case Step::Kind::Circle: {
            const double reach = step.radius + step.strokeWidth / 2;
            if (!area.contains(QRectF(step.at.x() - reach, step.at.y() - reach, 2 * reach, 2 * reach)))
                return false;
            break;
        }
        case Step::Kind::Text:
            // A text that shows at all could be cut by the box: only a clip cuts glyphs.
            if (textShown(step, textFont(step, font), area.top(), area.bottom()))
                return false;
            break;
        }
    }
    return true;
}

void TukBarcodeShapes::render(QPainter& painter, const QRectF& target, const std::optional<QRectF>& visible) const
{
    draw(painter, target, visible, false);
}

void TukBarcodeShapes::renderCut(QPainter& painter, const QRectF& target, const QRectF& visible) const
{
    draw(painter, target, visible, true);
}

void TukBarcodeShapes::draw(QPainter& painter, const QRectF& target, const std::optional<QRectF>& visible,
    bool cut) const
{
    if (target.isEmpty())
        return;
    // Put back by hand rather than restored: a PDF page writes a restored state at once, a changed one only
    // before it draws again.
    const QTransform transform = painter.worldTransform();
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const QPainter::RenderHints hints = painter.renderHints();
    const double sx = target.width() / mViewBox.width();
    const double sy = target.height() / mViewBox.height();
    // The lines of the view box the clip lets through.
    double shownTop = mViewBox.top();
    double shownBottom = mViewBox.bottom();
    if (visible.has_value()) {
        shownTop = (visible->top() - target.y()) / sy + mViewBox.y();
        shownBottom = (visible->bottom() - target.y()) / sy + mViewBox.y();
    }
    painter.translate(target.x() - mViewBox.x() * sx, target.y() - mViewBox.y() * sy);
    painter.scale(sx, sy);
    const QTransform document = painter.worldTransform();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Step& step : mSteps) {
        if (step.kind != Step::Kind::Rects && painter.worldTransform() != document)
            painter.setWorldTransform(document);
        switch (step.kind) {
        case Step::Kind::Rects: {
            painter.setWorldTransform(
                QTransform(step.unit.width(), 0, 0, step.unit.height(), step.origin.x(), step.origin.y()) * document);
            painter.setPen(Qt::NoPen);
            painter.setBrush(step.colour);
            if (!cut || !visible.has_value()) {
                painter.drawRects(step.rects.constData(), static_cast<int>(step.rects.size()));
                break;
            }
            // Cut to the visible part in the step's grid, as a clip would show them.
            const QRectF area = documentArea(target, *visible);
            const QRectF shown((area.x() - step.origin.x()) / step.unit.width(),
                (area.y() - step.origin.y()) / step.unit.height(), area.width() / step.unit.width(),
                area.height() / step.unit.height());
            QList<QRectF> kept;
            kept.reserve(step.rects.size());
            for (const QRectF& r : step.rects) {
                const QRectF part = r.intersected(shown);
                if (!part.isEmpty())
                    kept.append(part);
            }
            painter.drawRects(kept.constData(), static_cast<int>(kept.size()));
            break;
        }
        case Step::Kind::Hexagons:
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPath(mHexagons);
            break;
        case Step::Kind::Circle:
            if (step.strokeWidth > 0) {
                painter.setPen(QPen(step.colour, step.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin));
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(step.colour);
            }
            painter.drawEllipse(step.at, step.radius, step.radius);
            break;
        case Step::Kind::Text: {
            // Cut only where fitsWhenCut found no text showing.
            if (cut)
                break;
            const QFont font = textFont(step, painter.font());
            // A text under the bars that the box cuts off (a linear symbol taller than its object) would be shaped
            // and written on every page for nobody to see.
            if (visible.has_value() && !textShown(step, font, shownTop, shownBottom))
                break;
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = static_cast<int>(step.text.size());
            range.format.setFont(font);
            range.format.setForeground(step.colour);
            QTextLayout layout(step.text);
            // Drawn right after it is laid out: the shaped glyphs are kept for it.
            layout.setCacheEnabled(true);
            QTextOption option = layout.textOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.setFormats({range});
            layout.beginLayout();
            while (layout.createLine().isValid()) {
            }
            layout.endLayout();
            double y = 0;
            double widest = 0;
            double ascent = 0;
            for (int i = 0; i < layout.lineCount(); ++i) {
                QTextLine line = layout.lineAt(i);
                double x = 0;
                if (step.anchor == Qt::AlignHCenter)
                    x -= 0.5 * line.naturalTextWidth();
                else if (step.anchor == Qt::AlignRight)
                    x -= line.naturalTextWidth();
                if (i == 0) {
                    ascent = line.ascent();
                    y -= ascent;
                }
                line.setPosition(QPointF(x, y));
                y += 1.1 * line.height();
                widest = std::max(widest, line.naturalTextWidth());
            }
            // A text wider than the barcode (a long number under a narrow symbol) is shrunk as a whole about its
            // anchor and its line's top, so that it stays under the bars, on screen and on paper alike.
            const double k = textScale(step, widest);
            if (!(k > 0))
                break;
            if (k < 1) {
                const QPointF pivot(step.at.x(), step.at.y() - ascent);
                painter.translate(pivot);
                painter.scale(k, k);
                painter.translate(-pivot);
            }
            painter.setPen(Qt::NoPen);
            layout.draw(&painter, step.at);
            break;
        }
        }
    }
    painter.setWorldTransform(transform);
    painter.setPen(pen);
    painter.setBrush(brush);
    // Setting hints marks the brush for writing again, even to the same hints.
    if (painter.renderHints() != hints) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        painter.setRenderHints(hints);
    }
}
