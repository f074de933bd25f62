// BMP decoding into packed grey; every offset and length is checked against the bytes held.
#include "core/image/TukBmpReader.h"

#include "core/files/RegularFile.h"
#include "core/image/TukGrayOps.h"
#include "core/image/TukImageTypes.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace TukBmpReader {

namespace {

// Turns an uncompressed BMP into one grey byte per pixel, top row first and without row padding.
// readFile loads a whole file into memory and passes it to decode, which also takes bytes already
// held. decode reads the headers, then the channel masks or the colour table, and proves that the
// pixel rows lie inside the buffer before it allocates and converts. The pixel loop therefore does
// no bounds checks of its own and relies on those made before it.
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

// Assembles little-endian bytes one by one, so neither host byte order nor alignment matters; the
// caller must have checked that the bytes exist.
std::uint16_t u16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(unsigned char const* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// The weights add up to 256, so the shift brings the sum back to 0..255: white gives 255, pure red
// 77 * 255 >> 8 = 76.
unsigned char bmpGrey(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((77u * r + 151u * g + 28u * b) >> 8);
}

// One colour channel taken out of a pixel by its mask and scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (m == 0)
            return;
        // A zero mask has returned already, since __builtin_ctz is undefined for 0. Mask 0x03E0
        // gives shift 5 and max 31.
        shift = static_cast<unsigned>(__builtin_ctz(m));
        max = m >> shift;
    }
    unsigned operator()(std::uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        std::uint64_t const v = (pixel & mask) >> shift;
        // Adding max / 2 rounds to nearest: with max 31, v = 16 gives (4080 + 15) / 31 = 132. The
        // 64-bit v keeps the product from overflowing under a wide mask.
        return static_cast<unsigned>((v * 255 + max / 2) / max);
    }
};

} // namespace

// The output arguments are set only on success. maxSide can lower kMaxSide but not raise it.
TUKSTATUS decode(unsigned char const* data, std::size_t size, std::unique_ptr<unsigned char[]>& pixels,
                 std::uint32_t& width, std::uint32_t& height, std::uint32_t maxSide)
{
    if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return TUK_ERR_FILEOPEN;
    std::uint64_t const pixelOffset = u32(data + 10);
    unsigned char const* info = data + 14;
    std::uint32_t const infoSize = u32(info);
    bool const core = infoSize == 12;
    if (!core && infoSize < 40)
        return TUK_ERR_FILEOPEN;
    // Added in 64 bits, so a huge declared header size cannot wrap round and pass.
    if (std::uint64_t{14} + infoSize > size)
        return TUK_ERR_FILEOPEN;

    std::int64_t w;
    std::int64_t h;
    unsigned bpp;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t coloursUsed = 0;
    if (core) {
        w = u16(info + 4);
        h = u16(info + 6);
        bpp = u16(info + 10);
    } else {
        // Read as signed 32-bit but kept in 64 bits, so that negating the lowest height below does
        // not overflow.
        w = static_cast<std::int32_t>(u32(info + 4));
        h = static_cast<std::int32_t>(u32(info + 8));
        bpp = u16(info + 14);
        compression = u32(info + 16);
        coloursUsed = u32(info + 32);
    }
    bool const topDown = h < 0;
    if (topDown)
        h = -h;
    if (w <= 0 || h <= 0 || w > std::min(maxSide, kMaxSide) || h > std::min(maxSide, kMaxSide))
        return TUK_ERR_FILEOPEN;

    // Bit masks: inside a header of 52 bytes or more, else just after the 40-byte header.
    std::uint64_t tableOffset = std::uint64_t{14} + infoSize;
    std::uint32_t masks[3] = {0, 0, 0};
    bool const bitFields = compression == kCompressionBitFields || compression == kCompressionAlphaBitFields;
    if (bitFields) {
        if (core || (bpp != 16 && bpp != 32))
            return TUK_ERR_FILEOPEN;
        std::uint64_t const maskOffset = 14 + 40;
        // The masks start at byte 54 in both layouts. After a 40-byte header they push the colour
        // table back by 12 or 16 bytes and need their own size check; a header of 52 bytes or more
        // contains them and was checked above.
        if (infoSize == 40) {
            tableOffset += compression == kCompressionAlphaBitFields ? 16 : 12;
            if (tableOffset > size)
                return TUK_ERR_FILEOPEN;
        } else if (infoSize < 52) {
            return TUK_ERR_FILEOPEN;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = u32(data + maskOffset + 4 * i);
    } else if (compression != kCompressionNone) {
        return TUK_ERR_FILEOPEN;
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    // Must come before the shift by bpp below: it leaves only 1, 4 and 8 there, so full is at most
    // 256, the size of palette.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return TUK_ERR_FILEOPEN;

    // Colour table as grey values; indices past the table read black.
    unsigned char palette[256] = {};
    if (bpp <= 8) {
        std::uint32_t const full = 1u << bpp;
        std::uint32_t entries = coloursUsed == 0 ? full : coloursUsed;
        if (entries > full)
            entries = full;
        std::uint64_t const entryBytes = core ? 3 : 4;
        if (tableOffset + entries * entryBytes > size)
            return TUK_ERR_FILEOPEN;
        for (std::uint32_t i = 0; i < entries; ++i) {
            unsigned char const* e = data + tableOffset + i * entryBytes;
            // Table entries are stored blue, green, red.
            palette[i] = bmpGrey(e[2], e[1], e[0]);
        }
    }

    // The rows must all be there; the last row may lack its padding.
    std::uint64_t const uw = static_cast<std::uint64_t>(w);
    std::uint64_t const uh = static_cast<std::uint64_t>(h);
    std::uint64_t const rowBits = uw * bpp;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, so the stride is 32 while the
    // last row needs only 30. Two such rows need 62 bytes.
    std::uint64_t const stride = (rowBits + 31) / 32 * 4;
    std::uint64_t const needed = stride * (uh - 1) + (rowBits + 7) / 8;
    // The offset is compared first so that the subtraction cannot wrap below zero.
    if (pixelOffset > size || needed > size - pixelOffset)
        return TUK_ERR_FILEOPEN;

    auto out = TukGrayOps::allocGray(uw, uh);
    if (!out)
        return TUK_ERR_MEMORY;
    Channel const red(masks[0]);
    Channel const green(masks[1]);
    Channel const blue(masks[2]);
    for (std::uint64_t y = 0; y < uh; ++y) {
        // A positive height means the bottom row is stored first: with 3 rows, output row 0 comes
        // from file row 2.
        std::uint64_t const fileRow = topDown ? y : uh - 1 - y;
        unsigned char const* row = data + pixelOffset + fileRow * stride;
        unsigned char* dst = out.get() + y * uw;
        for (std::uint64_t x = 0; x < uw; ++x) {
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // An even x takes the high half of the byte, an odd x the low half.
                dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                dst[x] = palette[row[x]];
                break;
            case 16: {
                std::uint32_t const px = u16(row + 2 * x);
                dst[x] = bmpGrey(red(px), green(px), blue(px));
                break;
            }
            case 24:
                dst[x] = bmpGrey(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            // Only 32 bits per pixel gets here, as other depths were refused above.
            default: {
                std::uint32_t const px = u32(row + 4 * x);
                dst[x] = bmpGrey(red(px), green(px), blue(px));
                break;
            }
            }
        }
    }
    pixels = std::move(out);
    width = static_cast<std::uint32_t>(uw);
    height = static_cast<std::uint32_t>(uh);
    return TUK_OK;
}

TUKSTATUS readFile(char const* path, std::unique_ptr<unsigned char[]>& pixels, std::uint32_t& width,
                   std::uint32_t& height, std::size_t maxBytes, std::uint32_t maxSide, FileReason* why)
{
    if (!path)
        return TUK_ERR_BADARG;
    struct stat st {};
    int const fd = RegularFile::openForReading(path, &st, RegularFile::Links::Follow, why);
    if (fd < 0)
        return TUK_ERR_FILEOPEN;
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    // The size is tested before anything is allocated, and maxBytes can only tighten
    // kMaxFileBytes.
    bool ok = st.st_size > 0 &&
              static_cast<std::uint64_t>(st.st_size) <= std::min(maxBytes, kMaxFileBytes);
    if (ok) {
        size = static_cast<std::size_t>(st.st_size);
        bytes.reset(new (std::nothrow) unsigned char[size]);
        ok = bytes != nullptr;
    }
    // read may return fewer bytes than asked, so it repeats until the size taken at opening is
    // reached; bytes added to the file later are ignored.
    for (std::size_t done = 0; ok && done < size;) {
        ssize_t const n = ::read(fd, bytes.get() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false; // shrank while being read, or failed
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // size stays 0 when the size test refused the file, so a null buffer with a non-zero size can
    // only mean that the allocation failed.
    if (!ok)
        return bytes || size == 0 ? TUK_ERR_FILEOPEN : TUK_ERR_MEMORY;
    return decode(bytes.get(), size, pixels, width, height, maxSide);
}

} // namespace TukBmpReader
