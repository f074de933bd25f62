// Helpers of the kit tests: a reader for the kit's PNG output, a plain rasteriser for its SVG
// output, and a ZXing decode of a grey picture.
#pragma once

#include <ZXing/BarcodeFormat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kittest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // grey, rows top to bottom

    bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 128; }
};

// Reads a 1- or 8-bit grey, non-interlaced PNG with unfiltered rows; checks signature, chunk CRCs and sizes.
bool readPng(const std::string& bytes, Image& out, std::string& why);

// Draws the rects, paths, circles of an SVG picture at one pixel per viewBox unit (text is skipped).
bool rasteriseSvg(const std::string& svg, Image& out, std::string& why);

Image withMargin(const Image& image, int margin);

// The text ZXing reads from the picture, or nothing.
std::optional<std::string> decode(const Image& image, ZXing::BarcodeFormat format, bool pure = false);

} // namespace kittest
