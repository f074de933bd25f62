// Grey-buffer building blocks: region conversion, cut and paste, adjustment and dithering, tiling.
#include "core/image/TukGrayOps.h"

#include "core/image/TukImageProcessor.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace TukGrayOps {

namespace {

// Ordered-dither thresholds, compared with the pixel's top six bits.
constexpr unsigned char kBayerMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// The weights add up to 256, so the shift keeps the range: white gives 255 * 256 >> 8 = 255, and
// pure red 77 * 255 >> 8 = 76.
inline unsigned char greyOf(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((77u * r + 151u * g + 28u * b) >> 8);
}

// Convert a region of an interleaved colour frame; rOff/gOff/bOff index the channels within a pixel.
TUKSTATUS convertColour(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                        tagTUKRect const& frame, std::size_t bpp, std::size_t rOff, std::size_t gOff,
                        std::size_t bOff)
{
    RegionGeometry g;
    if (!dst || !src || !regionGeometry(region, frame, bpp, g))
        return TUK_ERR_BADARG;
    // Source rows have no padding. The product cannot wrap, because regionGeometry() has checked
    // the size of the whole frame in bytes.
    std::size_t const rowBytes = g.frameWidth * bpp;
    for (std::size_t y = 0; y < g.height; ++y) {
        // Skip whole rows, then pixels: at offset (2, 1) in a frame 10 wide with 3 bytes per
        // pixel, the start is 1 * 30 + 2 * 3 = 36. The destination holds only the region, packed.
        unsigned char const* s = src + (g.offsetY + y) * rowBytes + g.offsetX * bpp;
        unsigned char* d = dst + y * g.width;
        for (std::size_t x = 0; x < g.width; ++x, s += bpp)
            d[x] = greyOf(s[rOff], s[gOff], s[bOff]);
    }
    return TUK_OK;
}

// Combined brightness and contrast of one value, in the order and precision the levels define.
unsigned char adjustValue(int v, int b, int c)
{
    // Brightness saturates instead of wrapping: 250 with b = 10 has only 5 left to the top and
    // becomes 255. Its result is what the contrast step sees.
    if (b > 0)
        v = (255 - v < b) ? 255 : v + b;
    else if (b < 0)
        v = (v < -b) ? 0 : v + b;
    // Positive contrast cuts c values off each end and stretches the rest over 0 to 255. With c =
    // 51, 100 becomes (100 - 51) * 255 / 153, truncated to 81. From c = 128 on the first two
    // branches catch every value, so the divisor is never zero or negative.
    if (c > 0) {
        if (v < c)
            v = 0;
        else if (v > 255 - c)
            v = 255;
        else
            v = static_cast<int>((v - c) * (255.0 / (255.0 - 2 * c)));
    } else if (c < 0) {
        // Negative contrast squeezes the range towards the middle: with a = 51, 0 becomes 51 and
        // 255 becomes 153 + 51 = 204.
        int const a = -c;
        v = static_cast<int>((255 - 2 * a) * v / 255.0 + a);
    }
    // The clamp matters for large negative contrast, where the sum can leave the byte range.
    return static_cast<unsigned char>(std::clamp(v, 0, 255));
}

// Error diffusion, left to right on each row, with two rows of carried errors. Entry x + 1 belongs
// to pixel x; the spare entry at each end takes the shares that fall outside the picture, so the
// inner loop needs no edge tests.
void ditherFloydSteinberg(unsigned char* buf, std::size_t w, std::size_t h, std::int16_t* errorRow,
                          std::size_t errorRowEntries)
{
    std::size_t const n = w + 2;
    // The trailing () zeroes both rows, so the first row starts without error. If memory runs out,
    // the picture stays undithered and errorRow is not written.
    std::unique_ptr<std::int16_t[]> rows(new (std::nothrow) std::int16_t[2 * n]());
    if (!rows)
        return;
    std::int16_t* cur = rows.get();
    std::int16_t* next = cur + n;
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* p = buf + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            // Example with s = 200: the pixel becomes 255 and e = -55. The right neighbour gets
            // -385 / 16 = -24, and the three below get -10, -17 and -3.
            int const s = p[x] + cur[x + 1];
            int e;
            if (s >= 128) {
                p[x] = 255;
                e = s - 255;
            } else {
                p[x] = 0;
                e = s;
            }
            // Each share is its own quotient, truncated toward zero.
            cur[x + 2] = static_cast<std::int16_t>(cur[x + 2] + 7 * e / 16);
            next[x] = static_cast<std::int16_t>(next[x] + 3 * e / 16);
            next[x + 1] = static_cast<std::int16_t>(next[x + 1] + 5 * e / 16);
            next[x + 2] = static_cast<std::int16_t>(next[x + 2] + e / 16);
        }
        // Copy before clearing: the errors gathered for the row below become current, and next
        // must be zero again because the loop adds to it.
        std::memcpy(cur, next, n * sizeof(std::int16_t));
        std::memset(next, 0, n * sizeof(std::int16_t));
    }
    // After the last row cur holds the errors meant for the row below the picture. They are handed
    // out with the one-entry shift, cut to the space the caller gave.
    if (errorRow)
        std::memcpy(errorRow, cur, std::min(n, errorRowEntries) * sizeof(std::int16_t));
}

// Works like ditherFloydSteinberg() but spreads the error two pixels to either side, so entry x +
// 2 belongs to pixel x and each row has four spare entries.
void ditherBurkes(unsigned char* buf, std::size_t w, std::size_t h, std::int16_t* errorRow,
                  std::size_t errorRowEntries)
{
    std::size_t const n = w + 4;
    std::unique_ptr<std::int16_t[]> rows(new (std::nothrow) std::int16_t[2 * n]());
    if (!rows)
        return;
    std::int16_t* cur = rows.get();
    std::int16_t* next = cur + n;
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* p = buf + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            int const s = p[x] + cur[x + 2];
            int e;
            if (s >= 128) {
                p[x] = 255;
                e = s - 255;
            } else {
                p[x] = 0;
                e = s;
            }
            // The seven shares add up to the whole error before truncation. For e = 100 they are
            // 25 and 12 on this row, then 6, 12, 25, 12 and 6 below. At the last pixel x + 4 is w
            // + 3, the final entry of the row.
            cur[x + 3] = static_cast<std::int16_t>(cur[x + 3] + e / 4);
            cur[x + 4] = static_cast<std::int16_t>(cur[x + 4] + e / 8);
            next[x] = static_cast<std::int16_t>(next[x] + e / 16);
            next[x + 1] = static_cast<std::int16_t>(next[x + 1] + e / 8);
            next[x + 2] = static_cast<std::int16_t>(next[x + 2] + e / 4);
            next[x + 3] = static_cast<std::int16_t>(next[x + 3] + e / 8);
            next[x + 4] = static_cast<std::int16_t>(next[x + 4] + e / 16);
        }
        std::memcpy(cur, next, n * sizeof(std::int16_t));
        std::memset(next, 0, n * sizeof(std::int16_t));
    }
    if (errorRow)
        std::memcpy(errorRow, cur, std::min(n, errorRowEntries) * sizeof(std::int16_t));
}

// Each pixel is decided alone, with no carried error. A value of 128 gives 32, which exceeds the
// thresholds 0 to 31, so half of an 8 x 8 block turns white. The pattern starts at the buffer's
// corner, so a picture handled in bands joins up only when the bands above are multiples of 8
// high.
void ditherBayer(unsigned char* buf, std::size_t w, std::size_t h)
{
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* p = buf + y * w;
        unsigned char const* m = kBayerMatrix[y & 7];
        for (std::size_t x = 0; x < w; ++x)
            p[x] = (m[x & 7] < (p[x] >> 2)) ? 255 : 0;
    }
}

} // namespace

// Checks that region lies wholly inside frame, both in the same coordinates, and turns it into
// sizes and offsets. For a frame from 10 to 110 and a region from 30 to 50, offsetX is 20, width
// 20 and frameWidth 100. On false, out is left unchanged.
bool regionGeometry(tagTUKRect const& region, tagTUKRect const& frame, std::size_t bytesPerPixel,
                    RegionGeometry& out)
{
    // Widened first, since the difference of two 32-bit edges may need 33 bits.
    std::int64_t const fw = std::int64_t{frame.right} - frame.left;
    std::int64_t const fh = std::int64_t{frame.bottom} - frame.top;
    std::int64_t const rw = std::int64_t{region.right} - region.left;
    std::int64_t const rh = std::int64_t{region.bottom} - region.top;
    if (fw <= 0 || fh <= 0 || rw <= 0 || rh <= 0)
        return false;
    if (region.left < frame.left || region.top < frame.top || region.right > frame.right ||
        region.bottom > frame.bottom)
        return false;
    // The value itself is not used; the test shows that the frame's byte count fits size_t, which
    // bounds the row and pixel offsets callers work out from out.
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(fw), static_cast<std::uint64_t>(fh), &bytes) ||
        __builtin_mul_overflow(bytes, bytesPerPixel, &bytes))
        return false;
    out.width = static_cast<std::size_t>(rw);
    out.height = static_cast<std::size_t>(rh);
    out.frameWidth = static_cast<std::size_t>(fw);
    out.frameHeight = static_cast<std::size_t>(fh);
    out.offsetX = static_cast<std::size_t>(std::int64_t{region.left} - frame.left);
    out.offsetY = static_cast<std::size_t>(std::int64_t{region.top} - frame.top);
    return true;
}

// Null for a zero side, an area over kTukMaxImagePixels or no memory. The pixels are not
// initialised, so the caller has to fill them before reading.
std::unique_ptr<unsigned char[]> allocGray(std::uint64_t width, std::uint64_t height)
{
    std::uint64_t n = 0;
    // The overflow test must precede the limit test, since a wrapped product could look small
    // enough.
    if (width == 0 || height == 0 || __builtin_mul_overflow(width, height, &n) || n > kTukMaxImagePixels)
        return nullptr;
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[static_cast<std::size_t>(n)]);
}

// Takes a width and height, not right and bottom edges. The casts do not check, so left + width
// and top + height must fit 32 bits.
tagTUKRect makeRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
{
    tagTUKRect r;
    r.left = static_cast<std::int32_t>(left);
    r.top = static_cast<std::int32_t>(top);
    r.right = static_cast<std::int32_t>(left + width);
    r.bottom = static_cast<std::int32_t>(top + height);
    return r;
}

TUKSTATUS convertRGBAToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                            tagTUKRect const& frame)
{
    // Offsets 0, 1, 2 pick red, green and blue; the fourth byte is stepped over and does not
    // affect the grey.
    return convertColour(dst, region, src, frame, 4, 0, 1, 2);
}

TUKSTATUS convertRGBToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                           tagTUKRect const& frame)
{
    return convertColour(dst, region, src, frame, 3, 0, 1, 2);
}

TUKSTATUS convertBGRToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                           tagTUKRect const& frame)
{
    // Blue comes first in memory, so red is read at offset 2 and blue at 0.
    return convertColour(dst, region, src, frame, 3, 2, 1, 0);
}

TUKSTATUS extractGrayToGary(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                            tagTUKRect const& frame)
{
    RegionGeometry g;
    if (!dst || !src || !regionGeometry(region, frame, 1, g))
        return TUK_ERR_BADARG;
    // A region inside the frame with the frame's size must be the frame itself, so its rows are
    // contiguous and one copy does. The buffers must not overlap.
    if (g.width == g.frameWidth && g.height == g.frameHeight) {
        std::memcpy(dst, src, g.width * g.height);
        return TUK_OK;
    }
    for (std::size_t y = 0; y < g.height; ++y)
        std::memcpy(dst + y * g.width, src + (g.offsetY + y) * g.frameWidth + g.offsetX, g.width);
    return TUK_OK;
}

// The reverse of extractGrayToGary(): packed rows go into the region, and frame pixels outside it
// stay as they are.
TUKSTATUS insertGrayToGary(unsigned char* frameBuffer, tagTUKRect const& frame, unsigned char const* packed,
                           tagTUKRect const& region)
{
    RegionGeometry g;
    if (!frameBuffer || !packed || !regionGeometry(region, frame, 1, g))
        return TUK_ERR_BADARG;
    if (g.width == g.frameWidth && g.height == g.frameHeight) {
        std::memcpy(frameBuffer, packed, g.width * g.height);
        return TUK_OK;
    }
    for (std::size_t y = 0; y < g.height; ++y)
        std::memcpy(frameBuffer + (g.offsetY + y) * g.frameWidth + g.offsetX, packed + y * g.width, g.width);
    return TUK_OK;
}

TUKSTATUS convertRegion(unsigned char* dst, tagTUKRect const& region, unsigned char const* src,
                        tagTUKRect const& frame, PICTURECOLOR color)
{
    switch (color) {
    case PICTURECOLOR_GRAY:
        return extractGrayToGary(dst, region, src, frame);
    case PICTURECOLOR_RGBA:
        return convertRGBAToGary(dst, region, src, frame);
    case PICTURECOLOR_RGB:
        return convertRGBToGary(dst, region, src, frame);
    case PICTURECOLOR_BGR:
        return convertBGRToGary(dst, region, src, frame);
    }
    // Reached only for a colour value that is none of the cases above; nothing has been written to
    // dst then.
    return TUK_ERR_BADARG;
}

void colorAdjustGary(unsigned char* buffer, std::size_t width, std::size_t height, int brightness, int contrast,
                     DITHERTYPE dither, std::int16_t* errorRow, std::size_t errorRowEntries)
{
    if (!buffer || width == 0 || height == 0)
        return;
    std::size_t const count = width * height;
    if (brightness != 0 || contrast != 0) {
        // The adjustment is a function of the value alone, so one table serves every pixel.
        unsigned char table[256];
        // Runs before the dithering, which has to turn the adjusted values into black and white.
        for (int v = 0; v < 256; ++v)
            table[v] = adjustValue(v, brightness, contrast);
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = table[buffer[i]];
    }
    // Threshold and both error diffusions split at 128. Only the error diffusions write errorRow,
    // and a type not listed leaves the picture grey.
    switch (dither) {
    case DITHERTYPE_THRESHOLD:
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = buffer[i] >= 128 ? 255 : 0;
        break;
    case DITHERTYPE_FLOYD_STEINBERG:
        ditherFloydSteinberg(buffer, width, height, errorRow, errorRowEntries);
        break;
    case DITHERTYPE_BURKES:
        ditherBurkes(buffer, width, height, errorRow, errorRowEntries);
        break;
    case DITHERTYPE_BAYER:
        ditherBayer(buffer, width, height);
        break;
    default:
        break;
    }
}

// Lays whole tiles side by side. With fit, the mosaic is resized to exactly width x height;
// without it, the output shrinks to whole tiles and its rows are packed at outWidth. For a tile 8
// wide and width 29, fit gives 29 from a 24-wide mosaic, no fit gives 24.
TUKSTATUS createTileImage(unsigned char* dst, unsigned int& outWidth, unsigned int& outHeight, unsigned int width,
                          unsigned int height, unsigned char const* tile, unsigned int tileWidth,
                          unsigned int tileHeight, unsigned char fit)
{
    if (!dst || !tile || width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0)
        return TUK_ERR_BADARG;
    std::memset(dst, 255, std::size_t{width} * height);
    unsigned int const nx = width / tileWidth;
    unsigned int const ny = height / tileHeight;
    if (fit) {
        outWidth = width;
        outHeight = height;
    } else {
        // When no whole tile goes into a side, the caller's starting value remains, so the caller
        // must set both outputs beforehand.
        if (nx > 0)
            outWidth = width - width % tileWidth;
        if (ny > 0)
            outHeight = height - height % tileHeight;
    }
    // A caller's own starting value never reaches past the picture.
    outWidth = std::min(outWidth, width);
    outHeight = std::min(outHeight, height);

    // At least one tile is laid each way, so the mosaic can be larger than the output; it is then
    // shrunk or cropped.
    unsigned int const cols = std::max(nx, 1u);
    unsigned int const rows = std::max(ny, 1u);
    std::uint64_t const mosaicW = std::uint64_t{cols} * tileWidth;
    std::uint64_t const mosaicH = std::uint64_t{rows} * tileHeight;
    // Tiles go straight into dst only if the mosaic cannot run past the output: at least one whole
    // tile each way and, with fit, an exact match. Without fit, outWidth then equals mosaicW, so
    // rowLength is right.
    bool const direct = nx > 0 && ny > 0 && (!fit || (mosaicW == width && mosaicH == height));

    std::unique_ptr<unsigned char[]> scratch;
    unsigned char* target = dst;
    std::size_t rowLength = outWidth;
    if (!direct) {
        scratch = allocGray(mosaicW, mosaicH);
        if (!scratch)
            return TUK_ERR_MEMORY;
        target = scratch.get();
        rowLength = static_cast<std::size_t>(mosaicW);
    }
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned int c = 0; c < cols; ++c)
            for (unsigned int y = 0; y < tileHeight; ++y)
                std::memcpy(target + (std::size_t{r} * tileHeight + y) * rowLength + std::size_t{c} * tileWidth,
                            tile + std::size_t{y} * tileWidth, tileWidth);
    // A zero output size is a success without a drawing, and makeRect() would give a frame that
    // regionGeometry() refuses.
    if (direct || outWidth == 0 || outHeight == 0)
        return TUK_OK;

    tagTUKRect const mosaicFrame = makeRect(0, 0, static_cast<std::int64_t>(mosaicW),
                                            static_cast<std::int64_t>(mosaicH));
    tagTUKRect const outFrame = makeRect(0, 0, outWidth, outHeight);
    if (fit)
        return TukImageProcessor::resizeImage(dst, outFrame, scratch.get(), mosaicFrame, IMAGERESIZE_NEAREST);
    // Keeps the top-left part of a mosaic that was larger than the output. outFrame lies inside
    // mosaicFrame, because each output side is either the mosaic's own or below one tile.
    return extractGrayToGary(dst, outFrame, scratch.get(), mosaicFrame);
}

} // namespace TukGrayOps
