// Picture operations of the core on caller-owned grey buffers; see TukGrayOps for the building blocks.
#include "core/image/TukImageProcessor.h"

#include "core/files/FileManager.h"
#include "core/image/TukBmpReader.h"
#include "core/image/TukDecoTables.h"
#include "core/image/TukGrayOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Named through an alias, never pulled in: a unity unit carries a using-directive on to the sources after it,
// while the same alias may stand in several of them.
namespace gray = TukGrayOps;

namespace {

// Level -5..5 to the value added (brightness) or the contrast strength; both tables are equal.
constexpr short tableBrightness[11] = {-100, -80, -60, -40, -20, 0, 20, 40, 60, 80, 100};
constexpr short tableContrast[11] = {-100, -80, -60, -40, -20, 0, 20, 40, 60, 80, 100};

// Clamps before shifting, so every short gives an index from 0 to 10 that fits both eleven-entry
// tables: level -2 gives index 3 and the value -40, while level 9 is cut to 5 and gives 100. A
// change to a table's length needs a matching change here.
int levelIndex(short level)
{
    return std::clamp<int>(level, -5, 5) + 5;
}

// Relies on the layout values running without gaps from PICTURECOLOR_GRAY to PICTURECOLOR_BGR. The
// callers refuse a layout added outside that range until this test is widened.
bool knownLayout(PICTURECOLOR color)
{
    return color >= PICTURECOLOR_GRAY && color <= PICTURECOLOR_BGR;
}

// Works out the source column for each output column once, then fills every output row through
// that lookup. Both pictures are packed, so rows lie s.width and d.width bytes apart and the
// region offsets play no part.
TUKSTATUS resizeNearest(unsigned char* dst, gray::RegionGeometry const& d, unsigned char const* src,
                        gray::RegionGeometry const& s)
{
    std::unique_ptr<std::size_t[]> column(new (std::nothrow) std::size_t[d.width]);
    if (!column)
        return TUK_ERR_MEMORY;
    float const sx = static_cast<float>(d.width) / static_cast<float>(s.width);
    float const sy = static_cast<float>(d.height) / static_cast<float>(s.height);
    // The quotient is single precision; the rounding half-step and floor are double.
    for (std::size_t j = 0; j < d.width; ++j) {
        float const q = static_cast<float>(j) / sx;
        double const c = std::floor(static_cast<double>(q) + 0.5);
        // Going from 4 to 8 columns, sx is 2: j = 1 gives 0.5 + 0.5 = 1 and takes column 1, but j
        // = 7 gives 3.5 + 0.5 = 4 and is held at column 3. Without the limit it would pick up the
        // next row's first pixel, or read past the buffer on the last row.
        column[j] = c >= static_cast<double>(s.width - 1) ? s.width - 1 : static_cast<std::size_t>(c);
    }
    for (std::size_t i = 0; i < d.height; ++i) {
        float const q = static_cast<float>(i) / sy;
        double const r = std::floor(static_cast<double>(q) + 0.5);
        std::size_t const row = r >= static_cast<double>(s.height - 1) ? s.height - 1 : static_cast<std::size_t>(r);
        unsigned char const* in = src + row * s.width;
        unsigned char* out = dst + i * d.width;
        for (std::size_t j = 0; j < d.width; ++j)
            out[j] = in[column[j]];
    }
    return TUK_OK;
}

// Single precision throughout; the source has at least two rows and two columns.
TUKSTATUS resizeBilinear(unsigned char* dst, gray::RegionGeometry const& d, unsigned char const* src,
                         gray::RegionGeometry const& s)
{
    // Column positions and weights are the same on every row: work them out once.
    struct Column {
        std::size_t x0, x1;
        // Each weight is the distance to one neighbour and is applied to the other: w0 is fx - x0
        // and multiplies the pixel at x1. At fx = 1.25, w0 is 0.25 and w1 is 0.75, so the nearer
        // pixel x0 counts more.
        float w0, w1;
    };
    std::unique_ptr<Column[]> columns(new (std::nothrow) Column[d.width]);
    if (!columns)
        return TUK_ERR_MEMORY;
    float const sx = static_cast<float>(d.width) / static_cast<float>(s.width);
    float const sy = static_cast<float>(d.height) / static_cast<float>(s.height);
    std::int64_t const sw = static_cast<std::int64_t>(s.width);
    std::int64_t const sh = static_cast<std::int64_t>(s.height);
    for (std::size_t j = 0; j < d.width; ++j) {
        float fx = static_cast<float>(j) / sx;
        // Single precision can round a position up to the source width, so it is pulled back to
        // the last column before it becomes an integer.
        if (!(fx < static_cast<float>(sw)))
            fx = static_cast<float>(sw - 1);
        std::int64_t x0 = static_cast<std::int64_t>(fx);
        std::int64_t x1 = x0 + 1;
        // The last column has no right neighbour, so the pair moves back to the last two columns
        // and fx is pinned to the last one. From 4 to 8 columns, j = 7 gives fx = 3.5; the pair
        // becomes 2 and 3 with weights 0 and 1. Keeping 3.5 would extrapolate with -0.5 and 1.5. A
        // source one column wide would make x0 negative.
        if (x1 >= sw) {
            x1 = sw - 1;
            x0 = sw - 2;
            fx = static_cast<float>(sw - 1);
        }
        columns[j] = {static_cast<std::size_t>(x0), static_cast<std::size_t>(x1), fx - static_cast<float>(x0),
                      static_cast<float>(x1) - fx};
    }
    for (std::size_t i = 0; i < d.height; ++i) {
        float fy = static_cast<float>(i) / sy;
        std::int64_t y0 = static_cast<std::int64_t>(fy);
        std::int64_t y1 = y0 + 1;
        // Same step back for the last row. It also catches a position rounded up to the height, so
        // rows need no separate limit as columns do.
        if (y1 >= sh) {
            y1 = sh - 1;
            y0 = sh - 2;
            fy = static_cast<float>(sh - 1);
        }
        unsigned char const* row0 = src + static_cast<std::size_t>(y0) * s.width;
        unsigned char const* row1 = src + static_cast<std::size_t>(y1) * s.width;
        // Crossed like the column weights: wy1 belongs to the upper row y0 and wy0 to the lower
        // row y1.
        float const wy1 = static_cast<float>(y1) - fy;
        float const wy0 = fy - static_cast<float>(y0);
        unsigned char* out = dst + i * d.width;
        for (std::size_t j = 0; j < d.width; ++j) {
            Column const& c = columns[j];
            float const top = c.w1 * static_cast<float>(row0[c.x0]) + c.w0 * static_cast<float>(row0[c.x1]);
            float const bottom = c.w1 * static_cast<float>(row1[c.x0]) + c.w0 * static_cast<float>(row1[c.x1]);
            // The blend is cut off, not rounded: equal parts of 10 and 11 give 10.5 and store 10.
            // The clamp then keeps a small floating-point excess from leaving the byte range.
            float const v = std::trunc(wy1 * top + wy0 * bottom);
            out[j] = static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
        }
    }
    return TUK_OK;
}

// Returns null when either allocation gives null, so callers see an empty size, an oversized one
// and lack of memory alike. x and y keep their default 0.
std::shared_ptr<tagTUKGrayImageData> newGrayRecord(std::uint64_t width, std::uint64_t height)
{
    auto pixels = gray::allocGray(width, height);
    if (!pixels)
        return nullptr;
    auto record = std::shared_ptr<tagTUKGrayImageData>(new (std::nothrow) tagTUKGrayImageData);
    if (!record)
        return nullptr;
    record->pixels = std::move(pixels);
    // Narrowing loses nothing, because allocGray has already refused empty sizes and more than
    // kTukMaxImagePixels, which bounds each side as well as the product.
    record->width = static_cast<std::uint32_t>(width);
    record->height = static_cast<std::uint32_t>(height);
    return record;
}

tagTUKRect frameOf(tagTUKGrayImageData const& part)
{
    return gray::makeRect(0, 0, part.width, part.height);
}

// Paste part at (x, y) of the frame, resized by nearest neighbour to w x h when its size differs.
TUKSTATUS pasteScaled(unsigned char* frameBuffer, tagTUKRect const& frame, tagTUKGrayImageData const& part,
                      std::int64_t x, std::int64_t y, std::uint32_t w, std::uint32_t h)
{
    tagTUKRect const cell = gray::makeRect(x, y, w, h);
    if (w == part.width && h == part.height)
        return gray::insertGrayToGary(frameBuffer, frame, part.pixels.get(), cell);
    // A w or h of 0 also ends here as TUK_ERR_MEMORY, since allocGray gives null for an empty
    // size.
    auto scratch = gray::allocGray(w, h);
    if (!scratch)
        return TUK_ERR_MEMORY;
    TUKSTATUS const status = TukImageProcessor::resizeImage(scratch.get(), gray::makeRect(0, 0, w, h),
                                                            part.pixels.get(), frameOf(part), IMAGERESIZE_NEAREST);
    if (status != TUK_OK)
        return status;
    return gray::insertGrayToGary(frameBuffer, frame, scratch.get(), cell);
}

// Shared checks of the one-picture frame builders; cuts the parts on success.
TUKSTATUS prepareBuiltinFrame(std::vector<std::shared_ptr<tagTUKGrayImageData>>& parts, unsigned char const* dst,
                              unsigned int width, unsigned int height, unsigned char const* src,
                              DECOFRAMETYPE type)
{
    // The type must pass before the next step, which uses type - 1 as a table index.
    if (!dst || !src || width == 0 || height == 0 || !isBuiltinDecoType(type))
        return TUK_ERR_BADARG;
    TukDecoSize const natural = tblDecoSize[type - 1];
    if (width < natural.width || height < natural.height)
        return TUK_ERR_BADARG;
    // The product is taken in 64 bits; in 32 bits, 65536 x 65536 would wrap to 0 and pass. A 16384
    // x 16384 frame is exactly at the limit and is accepted.
    if (std::uint64_t{width} * height > kTukMaxImagePixels)
        return TUK_ERR_MEMORY;
    return TukImageProcessor::getImageNineParts(parts, src, type);
}

} // namespace

TukImageProcessor::TukImageProcessor() = default;

TukImageProcessor::~TukImageProcessor() = default;

TUKSTATUS TukImageProcessor::convertTo8BitGray(unsigned char* dst, unsigned char const* src, unsigned int width,
                                               unsigned int height, PICTURECOLOR const& color)
{
    if (!dst || !src || width == 0 || height == 0 || !knownLayout(color))
        return TUK_ERR_BADARG;
    // The frame starts at 0, so its right and bottom equal these sizes and must stay within the
    // signed 32-bit range.
    if (width > INT32_MAX || height > INT32_MAX)
        return TUK_ERR_BADARG;
    tagTUKRect const frame = gray::makeRect(0, 0, width, height);
    return gray::convertRegion(dst, frame, src, frame, color);
}

TUKSTATUS TukImageProcessor::adjustColor(unsigned char* dst, tagTUKRect const* region, unsigned char const* src,
                                         tagTUKRect const& srcFrame, PICTURECOLOR const& color,
                                         short const& brightnessLevel, short const& contrastLevel,
                                         DITHERTYPE const& dither)
{
    if (!dst || !src || !knownLayout(color))
        return TUK_ERR_BADARG;
    // A null region means the whole source frame. dst needs room for the region only, since the
    // result is packed to its width.
    tagTUKRect const& r = region ? *region : srcFrame;
    TUKSTATUS const status = gray::convertRegion(dst, r, src, srcFrame, color);
    if (status != TUK_OK)
        return status;
    // Sizes are taken only after convertRegion has accepted the region, so neither difference is
    // zero or negative. The 64-bit subtraction cannot overflow. No error row is passed, so each
    // call stands alone and leaves no diffusion state behind.
    gray::colorAdjustGary(dst, static_cast<std::size_t>(std::int64_t{r.right} - r.left),
                          static_cast<std::size_t>(std::int64_t{r.bottom} - r.top),
                          tableBrightness[levelIndex(brightnessLevel)], tableContrast[levelIndex(contrastLevel)],
                          dither, nullptr, 0);
    return TUK_OK;
}

TUKSTATUS TukImageProcessor::adjustBrightness(unsigned char* dst, tagTUKRect const* region,
                                              unsigned char const* src, tagTUKRect const& srcFrame,
                                              PICTURECOLOR const& color, short const& value)
{
    if (!dst || !src || !knownLayout(color))
        return TUK_ERR_BADARG;
    tagTUKRect const& r = region ? *region : srcFrame;
    TUKSTATUS const status = gray::convertRegion(dst, r, src, srcFrame, color);
    if (status != TUK_OK)
        return status;
    std::size_t const count = static_cast<std::size_t>(std::int64_t{r.right} - r.left) *
                              static_cast<std::size_t>(std::int64_t{r.bottom} - r.top);
    if (value == 0)
        return TUK_OK;
    // The sum is an int, so it cannot wrap before the clamp: 250 + 20 gives 255 and 10 - 30 gives
    // 0. Here 5 adds 5, whereas level 5 in adjustColor stands for 100.
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = static_cast<unsigned char>(std::clamp(dst[i] + int{value}, 0, 255));
    return TUK_OK;
}

TUKSTATUS TukImageProcessor::resizeImage(unsigned char* dst, tagTUKRect const& dstFrame, unsigned char const* src,
                                         tagTUKRect const& srcFrame, IMAGERESIZEMETHOD const& method)
{
    gray::RegionGeometry d;
    gray::RegionGeometry s;
    // Each rectangle is checked against itself, which leaves only the tests for a non-empty size
    // and a byte count that fits; its position does not matter. dst and src should be separate
    // buffers, since enlarging in place would overwrite source rows before they are read.
    if (!dst || !src || (method != IMAGERESIZE_NEAREST && method != IMAGERESIZE_BILINEAR) ||
        !gray::regionGeometry(dstFrame, dstFrame, 1, d) || !gray::regionGeometry(srcFrame, srcFrame, 1, s))
        return TUK_ERR_BADARG;
    // Bilinear needs two rows and two columns to blend; a one-pixel side takes the nearest pixel.
    if (method == IMAGERESIZE_NEAREST || s.width < 2 || s.height < 2)
        return resizeNearest(dst, d, src, s);
    return resizeBilinear(dst, d, src, s);
}

TUKSTATUS TukImageProcessor::getImageBMP(char const* const& path, std::shared_ptr<tagTUKGrayImageData>& image)
{
    if (!path)
        return TUK_ERR_BADARG;
    if (!FileManager::fileExists(path, true))
        return TUK_ERR_NOTFOUND;
    std::unique_ptr<unsigned char[]> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TUKSTATUS const status = TukBmpReader::readFile(path, pixels, width, height);
    if (status != TUK_OK)
        return status;
    // A record is created only after decoding has succeeded and only if the caller brought none.
    // An existing one is refilled in place, so every holder of that shared record sees the new
    // picture.
    if (!image) {
        image = std::shared_ptr<tagTUKGrayImageData>(new (std::nothrow) tagTUKGrayImageData);
        if (!image)
            return TUK_ERR_MEMORY;
    }
    // The move frees the pixels the record held before, so raw pointers to them become invalid.
    image->pixels = std::move(pixels);
    image->width = width;
    image->height = height;
    return TUK_OK;
}

TUKSTATUS TukImageProcessor::getImageNineParts(std::vector<std::shared_ptr<tagTUKGrayImageData>>& out,
                                               unsigned char const* src, DECOFRAMETYPE const& type)
{
    if (!src || !isBuiltinDecoType(type))
        return TUK_ERR_BADARG;
    TukDecoSize const size = tblDecoSize[type - 1];
    tagTUKRect const frame = gray::makeRect(0, 0, size.width, size.height);
    // Parts gather in a local list and reach out only when all are cut, so a failure midway leaves
    // out unchanged.
    std::vector<std::shared_ptr<tagTUKGrayImageData>> parts;
    for (tagTUKRect const& rect : tblNinePartsRect[type - 1]) {
        auto part = newGrayRecord(static_cast<std::uint32_t>(rect.right - rect.left),
                                  static_cast<std::uint32_t>(rect.bottom - rect.top));
        if (!part)
            return TUK_ERR_MEMORY;
        TUKSTATUS const status = gray::extractGrayToGary(part->pixels.get(), rect, src, frame);
        if (status != TUK_OK)
            return status;
        parts.push_back(std::move(part));
    }
    // Appends after whatever out already holds. The frame builders index parts from 0 and
    // therefore pass an empty vector.
    out.insert(out.end(), parts.begin(), parts.end());
    return TUK_OK;
}

TUKSTATUS TukImageProcessor::createDecoFramePatern(unsigned char* dst, unsigned int& outWidth,
                                                   unsigned int& outHeight, unsigned int width, unsigned int height,
                                                   unsigned char const* src, DECOFRAMETYPE const& type)
{
    // Whole tiles need all four edges of one size; type 3's side edges differ from its top and bottom.
    if (type == DECOFRAMETYPE_BUILTIN_3)
        return TUK_ERR_BADARG;
    // Parts run row by row: 0 to 2 are the top left corner, top edge and top right corner, 3 and 5
    // the side edges, 6 to 8 the bottom row. The centre, 4, is cut but not pasted.
    std::vector<std::shared_ptr<tagTUKGrayImageData>> p;
    TUKSTATUS status = prepareBuiltinFrame(p, dst, width, height, src, type);
    if (status != TUK_OK)
        return status;
    TukDecoSize const natural = tblDecoSize[type - 1];
    tagTUKGrayImageData const& tl = *p[0];
    unsigned int const g = p[1]->width;
    unsigned int const f = p[1]->height;
    // Rounds down to the natural size plus whole tiles. With a natural width of 100, made of
    // 40-pixel corners and a 20-pixel tile, a width of 150 gives 150 - 50 % 20 = 140 and nx = 50 /
    // 20 + 1 = 3, so the right corner starts at 40 + 60 = 100 and ends at 140.
    outWidth = width - (width - natural.width) % g;
    outHeight = height - (height - natural.height) % f;
    unsigned int const nx = (width - natural.width) / g + 1;
    unsigned int const ny = (height - natural.height) / f + 1;

    std::memset(dst, 255, std::size_t{width} * height);
    // Rows in dst are outWidth bytes apart, not width, so readers must step by outWidth. Bytes
    // past outWidth x outHeight keep the white fill.
    tagTUKRect const frame = gray::makeRect(0, 0, outWidth, outHeight);
    std::int64_t const right = std::int64_t{tl.width} + std::int64_t{nx} * g;
    std::int64_t const bottom = std::int64_t{tl.height} + std::int64_t{ny} * f;
    // After the first failure the remaining pastes do nothing, and that first status is what the
    // method returns.
    auto paste = [&](tagTUKGrayImageData const& part, std::int64_t x, std::int64_t y) {
        if (status == TUK_OK)
            status = gray::insertGrayToGary(dst, frame, part.pixels.get(),
                                            gray::makeRect(x, y, part.width, part.height));
    };
    paste(tl, 0, 0);
    paste(*p[2], right, 0);
    paste(*p[6], 0, bottom);
    paste(*p[8], right, bottom);
    for (unsigned int k = 0; k < nx; ++k) {
        paste(*p[1], tl.width + std::int64_t{k} * g, 0);
        paste(*p[7], tl.width + std::int64_t{k} * g, bottom);
    }
    for (unsigned int k = 0; k < ny; ++k) {
        paste(*p[3], 0, tl.height + std::int64_t{k} * f);
        paste(*p[5], right, tl.height + std::int64_t{k} * f);
    }
    return status;
}

TUKSTATUS TukImageProcessor::createDecoFrameIllust(unsigned char* dst, unsigned int width, unsigned int height,
                                                   unsigned char const* src, DECOFRAMETYPE const& type)
{
    std::vector<std::shared_ptr<tagTUKGrayImageData>> p;
    TUKSTATUS status = prepareBuiltinFrame(p, dst, width, height, src, type);
    if (status != TUK_OK)
        return status;
    // The white fill must come first; the centre is never pasted and shows it.
    std::memset(dst, 255, std::size_t{width} * height);
    tagTUKRect const frame = gray::makeRect(0, 0, width, height);
    tagTUKGrayImageData const& tl = *p[0];
    tagTUKGrayImageData const& tr = *p[2];
    tagTUKGrayImageData const& bl = *p[6];
    tagTUKGrayImageData const& br = *p[8];
    auto paste = [&](tagTUKGrayImageData const& part, std::int64_t x, std::int64_t y, std::uint32_t w,
                     std::uint32_t h) {
        if (status == TUK_OK)
            status = pasteScaled(dst, frame, part, x, y, w, h);
    };
    paste(tl, 0, 0, tl.width, tl.height);
    paste(tr, width - tr.width, 0, tr.width, tr.height);
    paste(bl, 0, height - bl.height, bl.width, bl.height);
    paste(br, width - br.width, height - br.height, br.width, br.height);
    // Edges stretch only along their length and keep their thickness. At width 300 with 40-pixel
    // corners the top edge is 220 wide and spans 40 to 260. These unsigned differences rely on the
    // minimum size checked in prepareBuiltinFrame; a smaller frame would wrap them.
    paste(*p[1], tl.width, 0, width - tl.width - tr.width, p[1]->height);
    paste(*p[7], bl.width, height - p[7]->height, width - bl.width - br.width, p[7]->height);
    paste(*p[3], 0, tl.height, p[3]->width, height - tl.height - bl.height);
    paste(*p[5], width - p[5]->width, tr.height, p[5]->width, height - tr.height - br.height);
    return status;
}

// Only raises the flag. The old error row stays until the next Floyd-Steinberg or Burkes band
// replaces it, and the flag starts raised, so a new object's first picture works without this
// call.
void TukImageProcessor::startErrorDiffusion()
{
    mStartFlag = 1;
}

TUKSTATUS TukImageProcessor::adjustColorBand(unsigned char* dst, unsigned char const* src, tagTUKRect const& band,
                                             PICTURECOLOR const& color, short const& brightnessLevel,
                                             short const& contrastLevel, DITHERTYPE const& dither)
{
    if (!dst || !src || !knownLayout(color))
        return TUK_ERR_BADARG;
    // The band is both region and frame, so src must point at the band's own first pixel, not at
    // the start of the whole picture.
    TUKSTATUS const status = gray::convertRegion(dst, band, src, band, color);
    if (status != TUK_OK)
        return status;
    std::size_t const width = static_cast<std::size_t>(std::int64_t{band.right} - band.left);
    std::size_t const height = static_cast<std::size_t>(std::int64_t{band.bottom} - band.top);
    // Bands with other dither types leave the flag raised. The row belongs to the object, so bands
    // of two pictures should not be interleaved on one processor.
    if ((dither == DITHERTYPE_FLOYD_STEINBERG || dither == DITHERTYPE_BURKES) && mStartFlag == 1) {
        mStartFlag = 0;
        mErrorBuffer.reset();
        mErrorBufferSize = 0;
        // A band 384 pixels wide gets 388 zeroed entries, or 776 bytes. The limit is needed
        // because the byte size is kept in 32 bits, and the call below divides it back into
        // entries.
        std::size_t const entries = width + 4;
        if (entries * sizeof(std::int16_t) > UINT32_MAX)
            return TUK_ERR_MEMORY;
        mErrorBuffer.reset(new (std::nothrow) std::int16_t[entries]());
        if (!mErrorBuffer)
            return TUK_ERR_MEMORY;
        mErrorBufferSize = static_cast<std::uint32_t>(entries * sizeof(std::int16_t));
    }
    // The saved row is sized for the first band; a wider later band copies only what fits.
    gray::colorAdjustGary(dst, width, height, tableBrightness[levelIndex(brightnessLevel)],
                          tableContrast[levelIndex(contrastLevel)], dither, mErrorBuffer.get(),
                          mErrorBufferSize / sizeof(std::int16_t));
    return TUK_OK;
}
