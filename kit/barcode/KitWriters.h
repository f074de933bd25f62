// The kit's outputs of a laid-out barcode: SVG text, plain shapes for a drawing program and an 8-bit grey PNG.
#pragma once

#include "kit/barcode/KitLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace barcodekit {

std::string writeSvg(const Layout& layout, const std::string& fontName, int dpi);
std::string writeShapes(const Layout& layout, const std::string& fontName, int dpi);

// Black on white, one byte per pixel, rows top to bottom.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Largest picture the kit draws, in pixels.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

ERRCODE rasterise(const Layout& layout, Raster& out);
ERRCODE writePng(const Raster& raster, int dpi, std::string& out);

// Built-in 5x7 font for the readable text of the bitmap: five column bytes, bit 0 at the top.
const std::uint8_t* glyph(char32_t c);

} // namespace barcodekit
