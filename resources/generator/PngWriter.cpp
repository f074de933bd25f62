// PNG chunks: length, type, data, CRC-32 of type and data (all big-endian); IHDR, one IDAT, IEND.
#include "PngWriter.h"

#include <zlib.h>

namespace resgen {

namespace {

// Encodes an image as PNG bytes in memory. encodePng builds the header, lays the rows out with
// their filter bytes, compresses them in one go and appends the chunks behind the signature. chunk
// frames each part, using put32 for the length and checksum.
void put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void chunk(std::string& out, char const* type, std::string const& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<Bytef const*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

// Pixels outside the image are ignored, so shapes may run over its edge. Red is the top byte:
// 0xFF00FFFF stores FF, 00, FF, and the alpha byte is dropped with three channels.
void Image::set(int x, int y, std::uint32_t rgba)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * channels)];
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    if (channels == 4)
        p[3] = static_cast<std::uint8_t>(rgba);
}

std::string encodePng(Image const& image)
{
    std::string header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    // Bit depth 8, then colour type 6 with alpha or 2 without, then the default compression,
    // filter and interlace methods.
    header += std::string{8, static_cast<char>(image.channels == 4 ? 6 : 2), 0, 0, 0};

    std::string raw;
    std::size_t const stride = static_cast<std::size_t>(image.width * image.channels);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.append(reinterpret_cast<char const*>(&image.pixels[y * stride]), stride);
    }
    // compressBound gives the worst case; compress2 lowers packedSize to the length used, and the
    // buffer is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<Bytef const*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return std::string();
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1A\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", std::string());
    return png;
}

} // namespace resgen
