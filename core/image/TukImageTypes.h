// Value types of picture processing: grey image records and the pixel, dither and resize selectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Pixel layout of a source buffer.
enum PICTURECOLOR : std::uint32_t {
    PICTURECOLOR_GRAY = 1, // one byte per pixel
    PICTURECOLOR_RGBA = 2, // red, green, blue, alpha
    PICTURECOLOR_RGB = 3,  // red, green, blue
    PICTURECOLOR_BGR = 4,  // blue, green, red
};

// Reduction to black and white; any other value leaves the picture grey.
enum DITHERTYPE : std::uint32_t {
    DITHERTYPE_NONE = 0xFFFF,
    DITHERTYPE_THRESHOLD = 0,
    DITHERTYPE_FLOYD_STEINBERG = 1,
    DITHERTYPE_BURKES = 2,
    DITHERTYPE_BAYER = 3,
};

enum IMAGERESIZEMETHOD : std::uint32_t {
    IMAGERESIZE_NEAREST = 1,
    IMAGERESIZE_BILINEAR = 2,
};

// Source of a decorative frame's parts: none, the built-in types 1 to 3, or a frame file.
enum DECOFRAMETYPE : std::uint32_t {
    DECOFRAMETYPE_NONE = 0,
    DECOFRAMETYPE_BUILTIN_1 = 1,
    DECOFRAMETYPE_BUILTIN_2 = 2,
    DECOFRAMETYPE_BUILTIN_3 = 3,
    DECOFRAMETYPE_FILE = 4,
};

// Largest grey picture the core builds or reads (256 Mi pixels); larger requests fail as out of memory.
inline constexpr std::uint64_t kTukMaxImagePixels = std::uint64_t{1} << 28;

// An 8-bit grey picture, 0 black and 255 white, rows top to bottom packed to its width.
// x and y place it inside a composed frame and are 0 otherwise.
struct tagTUKGrayImageData {
    std::unique_ptr<unsigned char[]> pixels;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
