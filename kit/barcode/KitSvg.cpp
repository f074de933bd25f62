// SVG writer: the picture in dots at the kit's resolution, its size in millimetres.
#include "kit/barcode/KitWriters.h"

#include <charconv>

namespace barcodekit {

namespace {

// Writes a laid-out barcode as one SVG document, appended piece by piece to a single string.
// writeSvg walks the layout's boxes, hexagons, rings and texts in that order, which is also the
// paint order, so later shapes cover earlier ones. Coordinates go through number, which prints at
// most three decimals with trailing zeros cut (12.5 gives 12.5, 3 gives 3) and 0 for a value too
// long for its buffer. Text that comes from the caller goes through escaped.
void number(std::string& out, double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    if (ec != std::errc{}) {
        out += '0';
        return;
    }
    char* p = end;
    while (p > buf && p[-1] == '0')
        --p;
    if (p > buf && p[-1] == '.')
        --p;
    if (p == buf || (p == buf + 1 && buf[0] == '-'))
        out += '0';
    else
        out.append(buf, p);
}

// The five XML special characters become entities, so the result fits both a quoted attribute (the
// font name) and element content (the readable text). Bytes from 0x80 up pass through unchanged,
// which keeps UTF-8 sequences whole.
void escaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20)
                out += ' ';
            else
                out += c;
        }
    }
}

// The leading space lets calls follow an element name or one another directly. The name is written
// unescaped, so pass only literals.
void attr(std::string& out, const char* name, double value)
{
    out += ' ';
    out += name;
    out += "=\"";
    number(out, value);
    out += '"';
}

} // namespace

std::string writeSvg(const Layout& l, const std::string& fontName, int dpi)
{
    std::string out;
    out.reserve(256 + l.boxes.size() * 64 + l.hexagons.size() * 96);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    out += " width=\"";
    // Dots to millimetres: 406 dots at 203 dpi give 50.8. The viewBox below stays in dots, so the
    // shapes need no conversion; dpi must be above zero.
    number(out, l.width * 25.4 / dpi);
    out += "mm\" height=\"";
    number(out, l.height * 25.4 / dpi);
    out += "mm\" viewBox=\"0 0 ";
    number(out, l.width);
    out += ' ';
    number(out, l.height);
    out += "\">\n<rect x=\"0\" y=\"0\"";
    attr(out, "width", l.width);
    attr(out, "height", l.height);
    // Boxes and hexagons inherit black from this group; only a light box states its own fill.
    out += " fill=\"#FFFFFF\"/>\n<g fill=\"#000000\">\n";
    for (const Box& b : l.boxes) {
        out += "<rect";
        attr(out, "x", b.x);
        attr(out, "y", b.y);
        attr(out, "width", b.w);
        attr(out, "height", b.h);
        out += b.light ? " fill=\"#FFFFFF\"/>\n" : "/>\n";
    }
    for (const Hexagon& h : l.hexagons) {
        double c[12];
        hexagonCorners(h, c);
        out += "<path d=\"M";
        for (int i = 0; i < 6; ++i) {
            if (i)
                out += 'L';
            number(out, c[2 * i]);
            out += ' ';
            number(out, c[2 * i + 1]);
        }
        out += "Z\"/>\n";
    }
    out += "</g>\n";
    for (const Ring& r : l.rings) {
        out += "<circle";
        attr(out, "cx", r.x);
        attr(out, "cy", r.y);
        attr(out, "r", r.diameter / 2);
        // A stroke is centred on the radius: diameter 10 and width 2 ink the band from 4 to 6 dots
        // from the centre. Width 0 or less draws a filled dot instead.
        if (r.width > 0) {
            out += r.light ? " fill=\"none\" stroke=\"#FFFFFF\"" : " fill=\"none\" stroke=\"#000000\"";
            attr(out, "stroke-width", r.width);
        } else {
            out += r.light ? " fill=\"#FFFFFF\"" : " fill=\"#000000\"";
        }
        out += "/>\n";
    }
    for (const TextRun& t : l.texts) {
        out += "<text";
        attr(out, "x", t.x);
        attr(out, "y", t.baseline);
        out += " font-family=\"";
        escaped(out, fontName.empty() ? std::string("sans-serif") : fontName);
        out += '"';
        attr(out, "font-size", t.size);
        out += t.anchor == Anchor::Start ? " text-anchor=\"start\"" : t.anchor == Anchor::End ? " text-anchor=\"end\"" : " text-anchor=\"middle\"";
        out += " fill=\"#000000\">";
        escaped(out, t.utf8);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

} // namespace barcodekit
