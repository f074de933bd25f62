// Test helpers of the kit tests: PNG reading, SVG rasterising, ZXing decoding.
#include "KitTestSupport.h"

#include <ZXing/ReadBarcode.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace kittest {

namespace {

// Turns PNG and SVG output into one form, an Image of grey bytes, that tests can inspect by pixel
// or hand to ZXing. The PNG path walks the chunks, gathers the compressed data and unpacks it only
// after the last chunk. The SVG path paints shapes in document order over a white ground, so a
// later shape covers an earlier one. Both return false with a reason in why, and may have changed
// the output image by then. The margin and decode helpers work on a finished Image.
std::uint32_t be32(const std::string& s, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

double attribute(const std::string& element, const std::string& name, double fallback = 0)
{
    // The leading space makes the whole name match: without it, a search for x would also hit cx,
    // and one for d would hit id.
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos)
        return fallback;
    // strtod stops at the closing quote by itself, so the value needs no cutting out first.
    return std::strtod(element.c_str() + at + key.size(), nullptr);
}

std::string textAttribute(const std::string& element, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t end = element.find('"', at + key.size());
    return element.substr(at + key.size(), end - at - key.size());
}

void fillRect(Image& img, double x, double y, double w, double h, std::uint8_t v)
{
    // The edges are rounded, not the width, so rects that share an edge meet without gap or
    // overlap: x 1.4 and w 1.2 fill columns 1 and 2, and a neighbour starting at 2.6 begins at
    // column 3. The clamps cut off what lies outside the picture.
    const int x0 = std::max(0, static_cast<int>(std::lround(x))), x1 = std::min(img.width, static_cast<int>(std::lround(x + w)));
    const int y0 = std::max(0, static_cast<int>(std::lround(y))), y1 = std::min(img.height, static_cast<int>(std::lround(y + h)));
    for (int r = y0; r < y1; ++r)
        for (int c = x0; c < x1; ++c)
            img.pixels[static_cast<std::size_t>(r) * img.width + c] = v;
}

// Even-odd fill of a closed polygon, sampled at pixel centres.
void fillPolygon(Image& img, const std::vector<double>& pts)
{
    const std::size_t n = pts.size() / 2;
    for (int r = 0; r < img.height; ++r) {
        const double cy = r + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double y0 = pts[2 * i + 1], y1 = pts[2 * j + 1];
            // An end exactly on the sample line counts as above it, so a vertex shared by two
            // edges is not counted twice when the outline passes through it. A horizontal edge has
            // both ends on the same side and is skipped, which also keeps the division below from
            // dividing by zero.
            if ((y0 <= cy) != (y1 <= cy))
                xs.push_back(pts[2 * i] + (cy - y0) / (y1 - y0) * (pts[2 * j] - pts[2 * i]));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. The first column is the one whose centre is
        // at or right of the entry: crossings at 2.3 and 5.5 fill columns 2 to 5, with centres 2.5
        // to 5.5.
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int c = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5))); c < img.width && c + 0.5 <= xs[k + 1]; ++c)
                img.pixels[static_cast<std::size_t>(r) * img.width + c] = 0;
    }
}

} // namespace

bool readPng(const std::string& s, Image& out, std::string& why)
{
    if (s.size() < 8 || s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
        why = "no PNG signature";
        return false;
    }
    std::size_t at = 8;
    int depth = 0;
    std::string idat;
    bool header = false, end = false;
    // A chunk takes 12 bytes besides its data: length, type and CRC of 4 bytes each.
    while (at + 12 <= s.size() && !end) {
        const std::uint32_t length = be32(s, at);
        // The loop condition guarantees at + 12 <= s.size(), so this subtraction cannot wrap below
        // zero.
        if (length > s.size() - at - 12) {
            why = "chunk runs past the end";
            return false;
        }
        const std::string type = s.substr(at + 4, 4);
        uLong crc = crc32(0L, Z_NULL, 0);
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the 4 extra bytes.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(s.data() + at + 4), length + 4);
        if (crc != be32(s, at + 8 + length)) {
            why = "bad CRC in " + type;
            return false;
        }
        if (type == "IHDR") {
            out.width = static_cast<int>(be32(s, at + 8));
            out.height = static_cast<int>(be32(s, at + 12));
            depth = s[at + 16];
            // Counted from the chunk start, byte 16 is the bit depth, 17 the colour type (0 is
            // grey) and 20 the interlace method (0 is none).
            if ((depth != 8 && depth != 1) || s[at + 17] != 0 || s[at + 20] != 0) {
                why = "not 1- or 8-bit grey";
                return false;
            }
            header = true;
        } else if (type == "IDAT") {
            // The IDAT chunks together hold a single zlib stream that may be split at any byte, so
            // they are joined before unpacking.
            idat += s.substr(at + 8, length);
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    if (!header || !end || at != s.size()) {
        why = "missing IHDR or IEND, or bytes after IEND";
        return false;
    }
    // Each row starts with one filter byte, and 1-bit rows are padded to whole bytes: a width of
    // 21 takes 3 + 1 = 4 bytes at depth 1 and 22 at depth 8.
    const std::size_t rowBytes = (depth == 8 ? static_cast<std::size_t>(out.width) : (static_cast<std::size_t>(out.width) + 7) / 8) + 1;
    std::string raw(rowBytes * out.height, '\0');
    uLongf rawSize = raw.size();
    // The buffer has exactly the size the header implies. Longer data makes uncompress fail, and
    // shorter data shows as a smaller rawSize.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        rawSize != raw.size()) {
        why = "bad image data";
        return false;
    }
    out.pixels.clear();
    for (int y = 0; y < out.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * rowBytes;
        if (raw[row] != 0) {
            why = "unexpected filter";
            return false;
        }
        for (int x = 0; x < out.width; ++x) {
            const auto byte = static_cast<unsigned char>(raw[row + 1 + (depth == 8 ? x : x / 8)]);
            // In 1-bit rows the leftmost pixel is the highest bit: x = 10 is in byte 1, shifted
            // right by 5. The bit is widened to 0 or 255 so that both depths give the same grey
            // scale.
            out.pixels.push_back(depth == 8 ? byte : ((byte >> (7 - x % 8)) & 1) ? 255 : 0);
        }
    }
    return true;
}

bool rasteriseSvg(const std::string& svg, Image& out, std::string& why)
{
    const std::size_t box = svg.find("viewBox=\"0 0 ");
    if (box == std::string::npos) {
        why = "no viewBox";
        return false;
    }
    char* next = nullptr;
    // 13 is the length of the searched text, so parsing starts at the width. It leaves next just
    // behind that number, where the height follows.
    const double w = std::strtod(svg.c_str() + box + 13, &next);
    const double h = std::strtod(next, nullptr);
    // A fractional size is rounded up so the last part-unit gets a pixel, while the small
    // tolerance absorbs rounding noise: 30.2 gives 31, but 30.0000001 gives 30.
    out.width = static_cast<int>(std::ceil(w - 1e-6));
    out.height = static_cast<int>(std::ceil(h - 1e-6));
    if (out.width <= 0 || out.height <= 0) {
        why = "empty viewBox";
        return false;
    }
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    static const std::regex element(R"(<(rect|path|circle)[^>]*>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string e = it->str();
        const bool light = e.find("#FFFFFF") != std::string::npos;
        if ((*it)[1] == "rect") {
            fillRect(out, attribute(e, "x"), attribute(e, "y"), attribute(e, "width"), attribute(e, "height"), light ? 255 : 0);
        } else if ((*it)[1] == "path") {
            std::string d = textAttribute(e, "d");
            // With the command letters blanked, the path is a plain list of x y pairs for strtod.
            // The loop below ends when strtod consumes nothing, so any other command letter or a
            // comma would end the list there.
            for (char& c : d)
                if (c == 'M' || c == 'L' || c == 'Z')
                    c = ' ';
            std::vector<double> pts;
            const char* p = d.c_str();
            char* q = nullptr;
            for (double v = std::strtod(p, &q); q != p; v = std::strtod(p, &q)) {
                pts.push_back(v);
                p = q;
            }
            fillPolygon(out, pts);
        } else {
            const double cx = attribute(e, "cx"), cy = attribute(e, "cy"), r = attribute(e, "r"), sw = attribute(e, "stroke-width");
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    // A positive stroke width draws only the ring: radius 10 and stroke 2 colour
                    // the pixels whose centres are 9 to 11 from the middle. Otherwise the whole
                    // disc is filled.
                    if (sw > 0 ? std::fabs(d - r) <= sw / 2 : d <= r)
                        out.pixels[static_cast<std::size_t>(y) * out.width + x] = light ? 255 : 0;
                }
        }
    }
    return true;
}

Image withMargin(const Image& image, int margin)
{
    Image out;
    out.width = image.width + 2 * margin;
    out.height = image.height + 2 * margin;
    // The border is white, giving a barcode the quiet zone that readers look for. Rows are then
    // copied one at a time because the two pictures differ in row length; margin must not be
    // negative.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y + margin) * out.width + margin,
                    image.pixels.data() + static_cast<std::size_t>(y) * image.width, static_cast<std::size_t>(image.width));
    return out;
}

std::optional<std::string> decode(const Image& image, ZXing::BarcodeFormat format, bool pure)
{
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setIsPure(pure);
    // The view only points at the pixels, so image has to stay alive and unchanged until
    // ReadBarcode returns.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

} // namespace kittest
