// A small PNG encoder over zlib: 8-bit RGB or RGBA pixels, no interlace, filter 0 on every row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// An image of width x height pixels, `channels` bytes each (3 RGB, 4 RGBA), rows top to bottom.
struct Image {
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w * h * c), 0) {}

    void set(int x, int y, std::uint32_t rgba);

    int width;
    int height;
    int channels;
    std::vector<std::uint8_t> pixels;
};

// The PNG file bytes; empty when zlib fails.
std::string encodePng(Image const& image);

} // namespace resgen
