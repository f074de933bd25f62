// BMP reading: each supported pixel form against its grey values, and hostile files refused by status.
#include "core/image/TukBmpReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Builds small BMP files in memory and checks the grey pixels, or the status, that
// TukBmpReader::decode gives for them. BmpSpec::build turns a description into bytes through put16
// and put32, which store numbers lowest byte first into a buffer that must already be long enough.
// The local decode helper then copies the result into a vector for comparison. Good pictures come
// straight from a spec, while most bad ones are a good file with one field changed or its end cut
// off.
void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Signed values pass through as two's complement: a height of -2 arrives as 0xFFFFFFFE and is
// stored as FE FF FF FF.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP file built field by field; rows are given as stored (first = first in the file), unpadded.
struct BmpSpec {
    // Selects the header form: 12 gives the short header with 16-bit sides, other values the
    // longer layout whose first 40 bytes are shared.
    std::uint32_t infoSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bpp = 8;
    std::uint32_t compression = 0;
    // Written as given and not taken from the palette's size. Zero means a full table, 256 colours
    // at 8 bits.
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks;   // written after a 40-byte header or inside a longer one
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<Bytes> rows;
    bool padLastRow = true;

    // Lays out the file header (14 bytes), info header, masks, colour table and rows in that
    // order. An 8-bit picture with 256 colours has its pixels at 14 + 40 + 1024 = 1078. Fields not
    // set here stay zero.
    Bytes build() const
    {
        bool const core = infoSize == 12;
        // Masks need space of their own only after a 40-byte header. They start at 14 + 40 = 54 in
        // either case, so the one loop below serves longer headers too, where that position lies
        // inside the header.
        std::size_t const maskBytes = infoSize == 40 ? masks.size() * 4 : 0;
        std::size_t const entryBytes = core ? 3 : 4;
        std::size_t const offset = 14 + infoSize + maskBytes + palette.size() * entryBytes;
        Bytes b(offset, 0);
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 10, static_cast<std::uint32_t>(offset));
        put32(b, 14, infoSize);
        if (core) {
            put16(b, 18, static_cast<std::uint32_t>(width));
            put16(b, 20, static_cast<std::uint32_t>(height));
            put16(b, 22, 1);
            put16(b, 24, bpp);
        } else {
            put32(b, 18, static_cast<std::uint32_t>(width));
            put32(b, 22, static_cast<std::uint32_t>(height));
            put16(b, 26, 1);
            put16(b, 28, bpp);
            put32(b, 30, compression);
            put32(b, 46, coloursUsed);
            for (std::size_t i = 0; i < masks.size(); ++i)
                put32(b, 54 + 4 * i, masks[i]);
        }
        std::size_t at = 14 + infoSize + maskBytes;
        for (std::uint32_t c : palette) {
            // A colour 0x00RRGGBB is stored blue, green, red. In a four-byte entry the last byte
            // keeps its zero; the step of entryBytes skips it.
            b[at] = static_cast<unsigned char>(c);
            b[at + 1] = static_cast<unsigned char>(c >> 8);
            b[at + 2] = static_cast<unsigned char>(c >> 16);
            at += entryBytes;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            b.insert(b.end(), rows[r].begin(), rows[r].end());
            // Rows are filled up to a multiple of four, counted from the start of the pixels.
            // Counting from the start of the file would go wrong, as an offset such as 1078 is
            // itself no multiple of four.
            if (padLastRow || r + 1 < rows.size())
                while ((b.size() - offset) % 4 != 0)
                    b.push_back(0);
        }
        // The total is known only once the rows are in place.
        put32(b, 2, static_cast<std::uint32_t>(b.size()));
        return b;
    }
};

// Spreads n greys evenly from 0 to 255; n must be at least 2, or the division is by zero. With 256
// entries each index equals its grey, and with 16 the step is 17, so index 7 gives 119.
std::vector<std::uint32_t> greyRamp(int n)
{
    std::vector<std::uint32_t> p;
    for (int i = 0; i < n; ++i) {
        std::uint32_t const v = static_cast<std::uint32_t>(i * 255 / (n - 1));
        p.push_back(v << 16 | v << 8 | v);
    }
    return p;
}

TUKSTATUS decode(Bytes const& b, Bytes& grey, std::uint32_t& w, std::uint32_t& h)
{
    std::unique_ptr<unsigned char[]> px;
    TUKSTATUS const s = TukBmpReader::decode(b.data(), b.size(), px, w, h);
    // On failure grey keeps what it held, and the pixel pointer is not touched.
    if (s == TUK_OK)
        grey.assign(px.get(), px.get() + std::size_t{w} * h);
    return s;
}

TEST(TukBmpReaderTest, PixelForms)
{
    struct Case {
        BmpSpec spec;
        std::uint32_t width, height;
        Bytes grey; // top row first
        char const* why;
    };
    BmpSpec bottomUp;
    bottomUp.palette = greyRamp(256);
    bottomUp.rows = {{30, 40}, {10, 20}};
    BmpSpec topDown = bottomUp;
    topDown.height = -2;
    topDown.rows = {{10, 20}, {30, 40}};
    // Ten pixels take two bytes: the first gives 1,0,1,1,0,0,0,0 and the top two bits of the
    // second give 0,1. The remaining six bits are filler.
    BmpSpec mono;
    mono.bpp = 1;
    mono.width = 10;
    mono.height = 1;
    mono.palette = {0x000000, 0xFFFFFF};
    mono.rows = {{0b10110000, 0b01000000}};
    BmpSpec nibbles;
    nibbles.bpp = 4;
    nibbles.width = 3;
    nibbles.height = 1;
    nibbles.palette = greyRamp(16);
    nibbles.rows = {{0x0F, 0x70}};
    BmpSpec rgb;
    rgb.bpp = 24;
    rgb.width = 3;
    rgb.height = 1;
    rgb.rows = {{0, 0, 255, 0, 255, 0, 255, 0, 0}}; // blue, green, red bytes
    BmpSpec bgrx;
    bgrx.bpp = 32;
    bgrx.width = 2;
    bgrx.height = 1;
    bgrx.rows = {{0, 0, 255, 0x11, 128, 128, 128, 0xFF}};
    // Stored low byte first, the pixels are 0x7C00, with the five red bits set, and 0x7FFF. Full
    // five-bit channels have to widen to a grey of 255, not 248.
    BmpSpec five55;
    five55.bpp = 16;
    five55.width = 2;
    five55.height = 1;
    five55.rows = {{0x00, 0x7C, 0xFF, 0x7F}}; // pure red, white
    BmpSpec masks565;
    masks565.bpp = 16;
    masks565.compression = 3;
    masks565.masks = {0xF800, 0x07E0, 0x001F};
    masks565.width = 2;
    masks565.height = 1;
    masks565.rows = {{0xE0, 0x07, 0x1F, 0x00}}; // pure green, pure blue
    // Same masks and pixels, but the rows move from 14 + 40 + 12 = 66 to 14 + 124 = 138, while the
    // masks stay at 54.
    BmpSpec v5 = masks565;
    v5.infoSize = 124;
    BmpSpec coreHeader;
    coreHeader.infoSize = 12;
    coreHeader.palette = greyRamp(256);
    coreHeader.rows = {{1, 2}, {3, 4}};
    // The table holds blue and white only. The bottom row 0,1 gives 27,255 and the top row 1,5
    // gives 255,0, because index 5 has no entry.
    BmpSpec shortPalette = bottomUp;
    shortPalette.coloursUsed = 2;
    shortPalette.palette = {0x0000FF, 0xFFFFFF};
    shortPalette.rows = {{0, 1}, {1, 5}};
    BmpSpec unpaddedEnd = rgb;
    unpaddedEnd.padLastRow = false;

    Case const cases[] = {
        {bottomUp, 2, 2, {10, 20, 30, 40}, "rows are stored bottom-up"},
        {topDown, 2, 2, {10, 20, 30, 40}, "negative height stores top-down"},
        {mono, 10, 1, {255, 0, 255, 255, 0, 0, 0, 0, 0, 255}, "1 bit, most significant first"},
        {nibbles, 3, 1, {0, 255, 119}, "4 bits, high nibble first"},
        {rgb, 3, 1, {76, 150, 27}, "24 bits blue-green-red, same weights as the picture grey"},
        {bgrx, 2, 1, {76, 128}, "32 bits ignore the fourth byte"},
        {five55, 2, 1, {76, 255}, "16 bits default to 5-5-5"},
        {masks565, 2, 1, {150, 27}, "bit masks after a 40-byte header"},
        {v5, 2, 1, {150, 27}, "bit masks inside a version 5 header"},
        {coreHeader, 2, 2, {3, 4, 1, 2}, "12-byte header with 3-byte colour entries"},
        {shortPalette, 2, 2, {255, 0, 27, 255}, "indices past a short colour table read black"},
        {unpaddedEnd, 3, 1, {76, 150, 27}, "a last row without padding is accepted"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes grey;
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        ASSERT_EQ(decode(c.spec.build(), grey, w, h), TUK_OK);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(grey, c.grey);
    }
}

TEST(TukBmpReaderTest, HostileFilesGiveStatus)
{
    BmpSpec good;
    good.palette = greyRamp(256);
    good.rows = {{1, 2}, {3, 4}};
    Bytes const base = good.build();

    // Applies one change to a fresh copy of the good file, so a refusal can be traced to that
    // change.
    auto with = [&](auto change) {
        Bytes b = base;
        change(b);
        return b;
    };
    struct Case {
        Bytes file;
        TUKSTATUS status;
        char const* why;
    };
    BmpSpec rle = good;
    rle.compression = 1;
    BmpSpec twoBit = good;
    twoBit.bpp = 2;
    // A 48-byte header ends at 14 + 48 = 62, but the third mask would take bytes 62 to 65.
    BmpSpec shortMaskHeader;
    shortMaskHeader.infoSize = 48;
    shortMaskHeader.bpp = 16;
    shortMaskHeader.compression = 3;
    shortMaskHeader.rows = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    BmpSpec maskedPalette = good;
    maskedPalette.compression = 3;
    // Cutting 3 bytes removes the last row's two padding bytes and one real pixel; losing padding
    // alone is accepted in the test above. A width of 0xFFFFFFFE is -2, and a height of 0x80000000
    // has no positive counterpart in 32 bits. The values near 0xFFFFFFFF would wrap if a 32-bit
    // sum were used for the bounds check.
    Case const cases[] = {
        {Bytes{}, TUK_ERR_FILEOPEN, "empty"},
        {Bytes(base.begin(), base.begin() + 20), TUK_ERR_FILEOPEN, "cut inside the header"},
        {with([](Bytes& b) { b[0] = 'P'; }), TUK_ERR_FILEOPEN, "no BM magic"},
        {Bytes(base.begin(), base.end() - 3), TUK_ERR_FILEOPEN, "last row short of its pixels"},
        {with([](Bytes& b) { put32(b, 22, 3); }), TUK_ERR_FILEOPEN, "height promises a row that is not there"},
        {with([](Bytes& b) { put32(b, 18, 0x7FFFFFFF); }), TUK_ERR_FILEOPEN, "width far beyond the data"},
        {with([](Bytes& b) { put32(b, 18, 60000); put32(b, 22, 60000); }), TUK_ERR_FILEOPEN,
         "width x height beyond the data"},
        {with([](Bytes& b) { put32(b, 18, 0xFFFFFFFE); }), TUK_ERR_FILEOPEN, "negative width"},
        {with([](Bytes& b) { put32(b, 22, 0x80000000); }), TUK_ERR_FILEOPEN, "height that cannot be negated"},
        {with([](Bytes& b) { put32(b, 18, 0); }), TUK_ERR_FILEOPEN, "zero width"},
        {with([](Bytes& b) { put32(b, 10, 0xFFFFFFF0); }), TUK_ERR_FILEOPEN, "pixel offset past the end"},
        {with([](Bytes& b) { put32(b, 14, 0xFFFFFFF0); }), TUK_ERR_FILEOPEN, "header size past the end"},
        {with([](Bytes& b) { put32(b, 14, 20); }), TUK_ERR_FILEOPEN, "unknown header size"},
        {with([](Bytes& b) { put32(b, 2, 0x7FFFFFFF); }), TUK_OK, "the stated file size is not used"},
        {Bytes(base.begin(), base.begin() + 14 + 40 + 100), TUK_ERR_FILEOPEN, "colour table cut short"},
        {rle.build(), TUK_ERR_FILEOPEN, "run-length compression is not read"},
        {twoBit.build(), TUK_ERR_FILEOPEN, "2 bits per pixel does not exist"},
        {shortMaskHeader.build(), TUK_ERR_FILEOPEN, "masks claimed inside a header too short to hold them"},
        {maskedPalette.build(), TUK_ERR_FILEOPEN, "masks on an 8-bit picture"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes grey;
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        EXPECT_EQ(decode(c.file, grey, w, h), c.status);
    }
}

TEST(TukBmpReaderTest, SidesAreBounded)
{
    BmpSpec big;
    big.bpp = 1;
    big.width = 65535;
    big.height = 1;
    big.palette = {0, 0xFFFFFF};
    // 65535 / 8 + 1 and 65536 / 8 are both 8192, so the two files hold equally many pixel bytes.
    // The wider one can be refused only for its width, not for missing data.
    big.rows = {Bytes(65535 / 8 + 1, 0xFF)};
    Bytes grey;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    EXPECT_EQ(decode(big.build(), grey, w, h), TUK_OK);
    EXPECT_EQ(w, 65535u);
    EXPECT_EQ(grey.front(), 255);
    big.width = 65536;
    big.rows = {Bytes(65536 / 8, 0xFF)};
    EXPECT_EQ(decode(big.build(), grey, w, h), TUK_ERR_FILEOPEN) << "sides are bounded";
}

} // namespace
