// Grey-buffer building blocks shared by picture processing and decorative frames:
// region conversion, cut and paste, brightness/contrast/dither, and tiling.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/image/TukImageTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TukGrayOps {

// A region checked against its frame: sizes and offsets in pixels.
struct RegionGeometry {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t frameWidth = 0;
    std::size_t frameHeight = 0;
    std::size_t offsetX = 0;
    std::size_t offsetY = 0;
};

// False when either rectangle is empty or inverted, the region leaves the frame, or the frame's
// byte count (times bytesPerPixel) does not fit in memory sizes.
bool regionGeometry(tagTUKRect const& region, tagTUKRect const& frame, std::size_t bytesPerPixel,
                    RegionGeometry& out);

// A grey buffer of width x height bytes, or null when empty, above kTukMaxImagePixels or out of memory.
std::unique_ptr<unsigned char[]> allocGray(std::uint64_t width, std::uint64_t height);

// A rectangle of the given size at (left, top).
tagTUKRect makeRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);

// Grey conversion of a region of a frame into a packed buffer; 0x1100 for a bad region.
TUKSTATUS convertRGBAToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                            tagTUKRect const& frame);
TUKSTATUS convertRGBToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                           tagTUKRect const& frame);
TUKSTATUS convertBGRToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                           tagTUKRect const& frame);
// Cut a region out of a grey frame into a packed buffer.
TUKSTATUS extractGrayToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                            tagTUKRect const& frame);
// Paste a packed region-sized grey image into a region of a grey frame.
TUKSTATUS insertGrayToGary(unsigned char* frameBuffer, tagTUKRect const& frame, unsigned char const* packed,
                           tagTUKRect const& region);

// Grey conversion of a region for any layout; 0x1100 for a layout other than 1 to 4.
TUKSTATUS convertRegion(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                        tagTUKRect const& frame, PICTURECOLOR color);

// Brightness and contrast by table value, then dithering, in place on a packed width x height buffer.
// Floyd-Steinberg and Burkes copy their last error row into errorRow (up to errorRowEntries entries).
void colorAdjustGary(unsigned char* buffer, std::size_t width, std::size_t height, int brightness, int contrast,
                     DITHERTYPE dither, std::int16_t* errorRow, std::size_t errorRowEntries);

// Fill dst (width x height) with a mosaic of the tile; see the frame builder for the rules.
// 0 or 0x1001; 0x1100 for empty sizes or a null buffer.
TUKSTATUS createTileImage(unsigned char* dst, unsigned int& outWidth, unsigned int& outHeight, unsigned int width,
                          unsigned int height, unsigned char const* tile, unsigned int tileWidth,
                          unsigned int tileHeight, unsigned char fit);

} // namespace TukGrayOps
