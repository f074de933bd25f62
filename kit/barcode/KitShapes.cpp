// Shapes writer: the laid-out barcode as plain numbers for a drawing program in the same process, which then
// neither writes nor parses SVG text for every barcode it prints.
//
// Layout (numbers in the host's byte order: the bytes never leave the process): "VBS2"; width, height (dots at
// the kit's resolution) and width, height in millimetres, each f64; the counts of boxes, hexagons, rings and texts,
// each u32; the font name (u32 length, UTF-8). Then every box's x, y, w, h f64, and after them every box's light
// u8 (the reader takes a run of boxes of one shade as one block); every hexagon: its six corners x then y, f64;
// every ring: centre x, y, radius, stroke width f64 (0: a filled dot), light u8; every text: x, baseline, font
// size f64, anchor u8 (0 start, 1 middle, 2 end), the text (u32 length, UTF-8).
#include "kit/barcode/KitWriters.h"

#include <cstring>

namespace barcodekit {

namespace {

constexpr std::size_t kBoxBytes = 4 * sizeof(double);

template <class T> void put(std::string& out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

void putText(std::string& out, const std::string& text)
{
    put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

} // namespace

std::string writeShapes(const Layout& l, const std::string& fontName, int dpi)
{
    std::string out;
    out.reserve(64 + l.boxes.size() * 33 + l.hexagons.size() * 96 + l.rings.size() * 33 + l.texts.size() * 48);
    out += "VBS2";
    put(out, l.width);
    put(out, l.height);
    put(out, l.width * 25.4 / dpi);
    put(out, l.height * 25.4 / dpi);
    put(out, static_cast<std::uint32_t>(l.boxes.size()));
    put(out, static_cast<std::uint32_t>(l.hexagons.size()));
    put(out, static_cast<std::uint32_t>(l.rings.size()));
    put(out, static_cast<std::uint32_t>(l.texts.size()));
    putText(out, fontName);
    const std::size_t boxesAt = out.size();
    out.resize(boxesAt + l.boxes.size() * (kBoxBytes + 1));
    char* rect = out.data() + boxesAt;
    char* light = rect + l.boxes.size() * kBoxBytes;
    for (const Box& b : l.boxes) {
        const double numbers[] = {b.x, b.y, b.w, b.h};
        std::memcpy(rect, numbers, kBoxBytes);
        rect += kBoxBytes;
        *light++ = b.light ? 1 : 0;
    }
    for (const Hexagon& h : l.hexagons) {
        double c[12];
        hexagonCorners(h, c);
        for (double v : c)
            put(out, v);
    }
    for (const Ring& r : l.rings) {
        put(out, r.x);
        put(out, r.y);
        put(out, r.diameter / 2);
        put(out, r.width > 0 ? r.width : 0.0);
        put(out, static_cast<std::uint8_t>(r.light ? 1 : 0));
    }
    for (const TextRun& t : l.texts) {
        put(out, t.x);
        put(out, t.baseline);
        put(out, t.size);
        put(out, static_cast<std::uint8_t>(t.anchor == Anchor::Start ? 0 : t.anchor == Anchor::Middle ? 1 : 2));
        putText(out, t.utf8);
    }
    return out;
}

} // namespace barcodekit
