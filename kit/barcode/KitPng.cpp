// Bitmap output: the layout drawn at one pixel per dot (a pixel is dark when its centre lies in
// a dark shape) and written as an 8-bit grey PNG with its resolution.
//
// PNG layout: 8-byte signature, then chunks (length u32 BE, type, data, CRC-32 BE): IHDR (width,
// height u32 BE, depth 1, colour type 0, deflate, filter 0, no interlace), pHYs (pixels per metre
// x and y u32 BE, unit 1), one IDAT (zlib stream of rows, each row a filter byte 0 and the pixels
// packed eight to a byte, leftmost in the high bit, 1 white), IEND.
#include "kit/barcode/KitWriters.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace barcodekit {

namespace {

int clampIndex(double v, int limit)
{
    if (!(v > 0))
        return 0;
    if (v >= limit)
        return limit;
    return static_cast<int>(std::lround(v));
}

void fill(Raster& r, double x, double y, double w, double h, std::uint8_t value)
{
    const int x0 = clampIndex(x, r.width), x1 = clampIndex(x + w, r.width);
    const int y0 = clampIndex(y, r.height), y1 = clampIndex(y + h, r.height);
    for (int row = y0; row < y1; ++row)
        std::fill(r.pixels.begin() + static_cast<std::ptrdiff_t>(row) * r.width + x0,
                  r.pixels.begin() + static_cast<std::ptrdiff_t>(row) * r.width + x1, value);
}

void fillHexagon(Raster& r, const Hexagon& h)
{
    double c[12];
    hexagonCorners(h, c);
    double minX = c[0], maxX = c[0], minY = c[1], maxY = c[1];
    for (int i = 1; i < 6; ++i) {
        minX = std::min(minX, c[2 * i]);
        maxX = std::max(maxX, c[2 * i]);
        minY = std::min(minY, c[2 * i + 1]);
        maxY = std::max(maxY, c[2 * i + 1]);
    }
    const int x0 = clampIndex(minX - 1, r.width), x1 = clampIndex(maxX + 1, r.width);
    const int y0 = clampIndex(minY - 1, r.height), y1 = clampIndex(maxY + 1, r.height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            int sign = 0;
            bool inside = true;
            for (int i = 0; i < 6 && inside; ++i) {
                const int j = (i + 1) % 6;
                const double cross = (c[2 * j] - c[2 * i]) * (cy - c[2 * i + 1]) - (c[2 * j + 1] - c[2 * i + 1]) * (cx - c[2 * i]);
                const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
                if (s != 0) {
                    if (sign == 0)
                        sign = s;
                    else if (s != sign)
                        inside = false;
                }
            }
            if (inside)
                r.pixels[static_cast<std::size_t>(py) * r.width + px] = 0;
        }
    }
}

void fillRing(Raster& r, const Ring& ring)
{
    const double outer = ring.diameter / 2 + ring.width / 2;
    const double inner = ring.width > 0 ? ring.diameter / 2 - ring.width / 2 : -1;
    const int x0 = clampIndex(ring.x - outer - 1, r.width), x1 = clampIndex(ring.x + outer + 1, r.width);
    const int y0 = clampIndex(ring.y - outer - 1, r.height), y1 = clampIndex(ring.y + outer + 1, r.height);
    const std::uint8_t value = ring.light ? 255 : 0;
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const double d = std::hypot(px + 0.5 - ring.x, py + 0.5 - ring.y);
            if (d <= outer && d >= inner)
                r.pixels[static_cast<std::size_t>(py) * r.width + px] = value;
        }
    }
}

void drawText(Raster& r, const TextRun& t)
{
    // Decode UTF-8 into code points; anything malformed shows as the replacement glyph.
    std::u32string chars;
    for (std::size_t i = 0; i < t.utf8.size();) {
        const auto b = static_cast<unsigned char>(t.utf8[i]);
        int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= t.utf8.size())) {
            chars += U'?';
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(t.utf8[i + k]) & 0x3F);
        chars += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    const double k = t.size / 8.0; // a glyph cell is 6 by 8 font pixels
    const double width = static_cast<double>(chars.size()) * 6 * k;
    double x = t.anchor == Anchor::Start ? t.x : t.anchor == Anchor::End ? t.x - width : t.x - width / 2;
    const double top = t.baseline - 7 * k;
    for (char32_t c : chars) {
        const std::uint8_t* g = glyph(c);
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 7; ++row)
                if ((g[col] >> row) & 1)
                    fill(r, x + col * k, top + row * k, k, k, 0);
        x += 6 * k;
    }
}

void put32(char* at, std::uint32_t v)
{
    at[0] = static_cast<char>(v >> 24);
    at[1] = static_cast<char>(v >> 16);
    at[2] = static_cast<char>(v >> 8);
    at[3] = static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const void* data, std::size_t size)
{
    char length[4];
    put32(length, static_cast<std::uint32_t>(size));
    out.append(length, 4);
    const std::size_t start = out.size();
    out.append(type, 4);
    if (size != 0)
        out.append(static_cast<const char*>(data), size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    char sum[4];
    put32(sum, static_cast<std::uint32_t>(crc));
    out.append(sum, 4);
}

// An uninitialised byte buffer that only grows.
struct ByteBuffer {
    std::unique_ptr<unsigned char[]> data;
    std::size_t capacity = 0;
    unsigned char* reserve(std::size_t size)
    {
        if (size > capacity) {
            data.reset(new unsigned char[size]);
            capacity = size;
        }
        return data.get();
    }
    // Gives back a buffer grown for a rare huge picture.
    void trim()
    {
        if (capacity > kKeptBytes) {
            data.reset();
            capacity = 0;
        }
    }
    static constexpr std::size_t kKeptBytes = 4u << 20;
};

// What each picture needs, kept per thread: the compressor keeps its tables between pictures
// (a reset gives the same output as a new one), and the buffers only grow. The C allocator
// would otherwise give these back to the system and every picture would fault them in again.
struct PngScratch {
    z_stream stream{};
    bool streamReady = false;
    ByteBuffer rows;
    ByteBuffer packed;
    PngScratch() = default;
    PngScratch(const PngScratch&) = delete;
    PngScratch& operator=(const PngScratch&) = delete;
    ~PngScratch()
    {
        if (streamReady)
            deflateEnd(&stream);
    }
};

PngScratch& pngScratch()
{
    thread_local PngScratch scratch;
    return scratch;
}

} // namespace

ERRCODE rasterise(const Layout& l, Raster& out)
{
    const double w = std::ceil(l.width - 1e-6), h = std::ceil(l.height - 1e-6);
    if (!(w >= 0) || !(h >= 0) || w > kMaxSideDots || h > kMaxSideDots)
        return BCERR_TOOLARGE;
    out.width = std::max(1, static_cast<int>(w));
    out.height = std::max(1, static_cast<int>(h));
    if (static_cast<std::int64_t>(out.width) * out.height > kMaxPixels)
        return BCERR_TOOLARGE;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    for (const Box& b : l.boxes)
        fill(out, b.x, b.y, b.w, b.h, b.light ? 255 : 0);
    for (const Hexagon& hx : l.hexagons)
        fillHexagon(out, hx);
    for (const Ring& ring : l.rings)
        fillRing(out, ring);
    for (const TextRun& t : l.texts)
        drawText(out, t);
    return BCERR_OK;
}

ERRCODE writePng(const Raster& r, int dpi, std::string& out)
{
    // The picture is black and white, so one bit per pixel; run-length deflate suits bars.
    PngScratch& scratch = pngScratch();
    const std::size_t rowBytes = (static_cast<std::size_t>(r.width) + 7) / 8 + 1;
    const std::size_t rowsSize = rowBytes * static_cast<std::size_t>(r.height);
    unsigned char* rows = scratch.rows.reserve(rowsSize);
    for (int y = 0; y < r.height; ++y) {
        const std::uint8_t* src = r.pixels.data() + static_cast<std::size_t>(y) * r.width;
        unsigned char* dst = rows + static_cast<std::size_t>(y) * rowBytes;
        *dst++ = 0;  // filter type: none
        // Every byte is written whole, so the buffer needs no clearing.
        int x = 0;
        for (; x + 8 <= r.width; x += 8, src += 8) {
            unsigned char bits = 0;
            for (int k = 0; k < 8; ++k)
                bits = static_cast<unsigned char>((bits << 1) | (src[k] >= 128 ? 1 : 0));
            *dst++ = bits;
        }
        if (x < r.width) {
            unsigned char bits = 0;
            for (int k = 0; x + k < r.width; ++k)
                bits = static_cast<unsigned char>(bits | ((src[k] >= 128 ? 0x80 : 0) >> k));
            *dst = bits;
        }
    }
    z_stream& zs = scratch.stream;
    if (!scratch.streamReady) {
        if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
            return BCERR_MEMORY;
        scratch.streamReady = true;
    } else if (deflateReset(&zs) != Z_OK) {
        return BCERR_MEMORY;
    }
    const std::size_t bound = deflateBound(&zs, static_cast<uLong>(rowsSize));
    unsigned char* packed = scratch.packed.reserve(bound);
    zs.next_in = rows;
    zs.avail_in = static_cast<uInt>(rowsSize);
    zs.next_out = packed;
    zs.avail_out = static_cast<uInt>(bound);
    const int done = deflate(&zs, Z_FINISH);
    if (done != Z_STREAM_END)
        return BCERR_MEMORY;
    const std::size_t packedSize = zs.total_out;
    scratch.rows.trim();

    // Signature, IHDR (13 bytes), pHYs (9 bytes), IDAT and IEND, each chunk with 12 bytes around it.
    out.clear();
    out.reserve(8 + 25 + 21 + 12 + packedSize + 12);
    out.append("\x89PNG\r\n\x1a\n", 8);
    char header[13];
    put32(header, static_cast<std::uint32_t>(r.width));
    put32(header + 4, static_cast<std::uint32_t>(r.height));
    std::memcpy(header + 8, "\x01\x00\x00\x00\x00", 5);
    chunk(out, "IHDR", header, sizeof header);
    char phys[9];
    const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    put32(phys, perMetre);
    put32(phys + 4, perMetre);
    phys[8] = '\x01';
    chunk(out, "pHYs", phys, sizeof phys);
    chunk(out, "IDAT", packed, packedSize);
    chunk(out, "IEND", nullptr, 0);
    scratch.packed.trim();
    return BCERR_OK;
}

} // namespace barcodekit
