// Fits zint's vector picture into the wanted rectangle. A linear symbol fills the length and
// height (the readable text included); a two-dimensional symbol fills the height.
#include "kit/barcode/KitLayout.h"

#include <zint.h>

#include <algorithm>
#include <cmath>

namespace barcodekit {

namespace {

bool moduleSet(const zint_symbol* z, int row, int column)
{
    return (z->encoded_data[row][column / 8] >> (column % 8)) & 1;
}

// Module boundaries after the ratio: narrow elements keep one module, wide ones take the ratio.
std::vector<double> ratioPositions(const zint_symbol* z, const Ratio& ratio)
{
    std::vector<double> pos(static_cast<std::size_t>(z->width) + 1, 0.0);
    int column = 0;
    while (column < z->width) {
        const bool bar = moduleSet(z, 0, column);
        int run = 1;
        while (column + run < z->width && moduleSet(z, 0, column + run) == bar)
            ++run;
        const double wanted = bar ? ratio.bar : ratio.space;
        const double step = (run > 1 && wanted > 0) ? wanted / run : 1.0;
        for (int i = 1; i <= run; ++i)
            pos[column + i] = pos[column] + step * i;
        column += run;
    }
    return pos;
}

double mapX(const std::vector<double>& pos, double module)
{
    if (pos.empty())
        return module;
    const double last = static_cast<double>(pos.size() - 1);
    if (module <= 0)
        return module;
    if (module >= last)
        return pos.back() + (module - last);
    const auto i = static_cast<std::size_t>(module);
    const double f = module - static_cast<double>(i);
    return pos[i] + (pos[i + 1] - pos[i]) * f;
}

double toDots(int64_t a, int64_t b, int dpi)
{
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) * dpi / 25400.0;
}

// Dots per module: whole dots when there is room for at least one, so that bars sit on pixels.
double wholeDots(double want, double slack, double modules)
{
    const double exact = want / modules;
    return exact >= 1 ? std::floor((want + slack) / modules) : exact;
}

} // namespace

void hexagonCorners(const Hexagon& h, double c[12])
{
    const double r = h.diameter / 2;
    const double s = r * std::sqrt(3.0) / 2;
    const bool upright = h.rotation == 0 || h.rotation == 180;
    const double dx[6] = {0, s, s, 0, -s, -s};
    const double dy[6] = {r, r / 2, -r / 2, -r, -r / 2, r / 2};
    for (int i = 0; i < 6; ++i) {
        c[2 * i] = h.x + (upright ? dx[i] : dy[i]);
        c[2 * i + 1] = h.y + (upright ? dy[i] : dx[i]);
    }
}

ERRCODE layout(const Settings& s, const Encoded& e, const BCRect* rect, Layout& out, bool sizeOnly)
{
    out = Layout{};
    const zint_symbol* z = e.symbol.get();
    if (!z || !z->vector || z->width <= 0)
        return BCERR_NOTCREATED;
    const zint_vector* v = z->vector;
    const double unit = v->width / z->width; // zint units per module
    if (!(unit > 0))
        return BCERR_ENCODER;

    std::vector<double> pos;
    if (e.remapRatio && (s.ratio.bar > 0 || s.ratio.space > 0))
        pos = ratioPositions(z, s.ratio);
    const double widthModules = mapX(pos, v->width / unit);
    const double heightModules = v->height / unit;
    if (!(widthModules > 0) || !(heightModules > 0))
        return BCERR_ENCODER;

    const int dpi = s.dpi;
    const double wantW = rect ? toDots(rect->right, rect->left, dpi) : 0;
    const double wantH = rect ? toDots(rect->top, rect->bottom, dpi) : 0;
    const bool minimal = s.sizeMode == BCSIZE_MINIMAL;
    // A size handed back in whole micrometres may fall just short of the size it came from.
    const double slack = 2.0 * dpi / 25400.0;
    if (wantW > kMaxSideDots || wantH > kMaxSideDots)
        return BCERR_TOOLARGE;

    const bool text = e.shape == Shape::Linear && s.showText && !e.readable.empty() && s.fontPoints > 0;
    double font = text ? s.fontPoints * dpi / 72.0 : 0;
    double textBlock = font * 1.25;

    double sx = 1, sy = 1, barH = 0;
    if (e.shape == Shape::Linear) {
        sx = (minimal || wantW <= 0) ? 1.0 : wholeDots(wantW, slack, widthModules);
        if (minimal || wantH <= 0) {
            barH = heightModules * sx;
        } else {
            // The readable text never takes more than half the height.
            if (textBlock > wantH / 2) {
                textBlock = wantH / 2;
                font = textBlock / 1.25;
            }
            barH = wantH - textBlock;
        }
        sy = barH / heightModules;
    } else {
        sx = (minimal || wantH <= 0) ? 1.0 : wholeDots(wantH, slack, heightModules);
        sy = sx;
        barH = heightModules * sy;
    }
    out.width = widthModules * sx;
    out.height = barH + textBlock;
    if (!(out.width > 0) || !(out.height > 0))
        return BCERR_ENCODER;
    if (out.width > kMaxSideDots || out.height > kMaxSideDots)
        return BCERR_TOOLARGE;
    if (sizeOnly)
        return BCERR_OK;

    const double top = (text && s.textAbove) ? textBlock : 0;
    // The reduction comes in millimetres, often from a float: a thousandth of a dot is far below what prints, and
    // a whole or half dot kept exact keeps every bar edge on the dot grid and its numbers short in a page.
    const double cut = std::round(s.reductionMm * dpi / 25.4 * 1000) / 1000;
    std::size_t rects = 0;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        ++rects;
    out.boxes.reserve(rects);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        const double x0 = mapX(pos, r->x / unit) * sx;
        const double x1 = mapX(pos, (r->x + r->width) / unit) * sx;
        Box b{x0, top + r->y / unit * sy, x1 - x0, r->height / unit * sy, r->colour == 8};
        if (!b.light && cut > 0) {
            // Each edge gives up the reduction, but a bar keeps at least a fifth of its width.
            const double c = std::min(cut, b.w * 0.4);
            b.x += c;
            b.w -= 2 * c;
        }
        out.boxes.push_back(b);
    }
    for (const zint_vector_hexagon* h = v->hexagons; h; h = h->next)
        out.hexagons.push_back({h->x / unit * sx, top + h->y / unit * sy, h->diameter / unit * sx, h->rotation});
    for (const zint_vector_circle* c = v->circles; c; c = c->next)
        out.rings.push_back({c->x / unit * sx, top + c->y / unit * sy, c->diameter / unit * sx, c->width / unit * sx,
                             c->colour != 0});

    if (text) {
        TextRun t{e.readable, 0, 0, font, Anchor::Middle};
        switch (s.alignment) {
        case BCALIGN_LEFT: t.anchor = Anchor::Start; break;
        case BCALIGN_RIGHT:
            t.anchor = Anchor::End;
            t.x = out.width;
            break;
        default: t.x = out.width / 2; break;
        }
        const double cellTop = s.textAbove ? 0 : barH + font * 0.25;
        t.baseline = cellTop + font * 0.8;
        out.texts.push_back(t);
    }
    return BCERR_OK;
}

} // namespace barcodekit
