// What one picture keeps for the next: the compressor and buffers kept between PNGs, the PNG kept
// between a size query and the write, the encoding a check hands to create, and the encoder's symbol a
// thread keeps for its next barcode. Each must give the bytes a fresh start gives.
#include "KitBarcode.h"
#include "kit/barcode/BarcodeKit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

namespace {

// Holds all that is needed to draw the same picture again from nothing, so a test can change one
// field, apply the same change to a living object, and compare the two results.
struct Picture {
    int code;
    const wchar_t* data;
    int dpi;
    BCRect rect;
};

void setUp(t_BarCode* bc, const Picture& p)
{
    ASSERT_EQ(BCSetBCType(bc, p.code), 0);
    ASSERT_EQ(BCSetTextW(bc, p.data, static_cast<int>(std::wcslen(p.data))), 0);
    ASSERT_EQ(BCSetDPI(bc, p.dpi, p.dpi), 0);
}

// A PNG written at once into a buffer large enough, by an object that never wrote before.
std::string freshPng(const Picture& p)
{
    // The reference that the other tests compare with. There is no size query before the write, so
    // a picture kept from a query cannot take part. The size goes in as the buffer's capacity, 4
    // MiB, and comes back as the length written.
    KitBarcode k;
    setUp(k.bc, p);
    EXPECT_EQ(BCCreate(k.bc), 0);
    std::string bytes(1 << 22, '\0');
    unsigned long size = static_cast<unsigned long>(bytes.size());
    EXPECT_EQ(BCBitmapToMemoryA(k.bc, bytes.data(), "PNG", &size, &p.rect), 0);
    bytes.resize(size);
    return bytes;
}

// The two-call form: the size first, then the write.
std::string queriedPng(t_BarCode* bc, const BCRect& rect)
{
    // Works on the caller's object, so whatever that object kept from earlier calls is in play.
    // The write must fill exactly the size that the query announced.
    unsigned long size = 0;
    EXPECT_EQ(BCBitmapToMemoryA(bc, nullptr, "PNG", &size, &rect), BCERR_BUFFER);
    std::string bytes(size, '\0');
    EXPECT_EQ(BCBitmapToMemoryA(bc, bytes.data(), "PNG", &size, &rect), 0);
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

// PNG stores its integers with the high byte first, so 00 00 01 2C is 300. The casts to unsigned
// char matter where char is signed: a byte of 0x80 or more would otherwise be sign-extended and
// set all the higher bits.
std::uint32_t be32(const std::string& s, std::size_t at)
{
    return (std::uint32_t(static_cast<unsigned char>(s[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8) | std::uint32_t(static_cast<unsigned char>(s[at + 3]));
}

std::string chunkData(const std::string& png, const char* type)
{
    // Starts after the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum, hence the step of 12 plus the length. The first chunk of the type is
    // returned, so image data split over several chunks would come back incomplete and fail the
    // caller's size check.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        if (png.compare(at + 4, 4, type) == 0)
            return png.substr(at + 8, length);
        at += 12 + length;
    }
    return {};
}

std::string inflateAll(const std::string& packed, std::size_t expected)
{
    // The expected size is also the limit. Data that unpacks to more makes uncompress fail and
    // gives an empty string, and data that unpacks to less is cut to its real length, so one size
    // comparison in the caller catches both.
    std::string out(expected, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

std::string freshDeflate(const std::string& rows)
{
    z_stream zs{};
    // Level, window, memory level and strategy all shape the compressed bytes. They have to agree
    // with the settings the kit compresses with, or the comparison fails even though both streams
    // unpack to the same rows.
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    // deflateBound gives the largest size the output can take for these settings, so it must
    // follow deflateInit2. With that much room a single deflate call with Z_FINISH reaches the end
    // of the stream.
    std::string out(deflateBound(&zs, static_cast<uLong>(rows.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.data()));
    zs.avail_in = static_cast<uInt>(rows.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(KitReuse, PicturesInSequenceCompressAsIfEachWereTheFirst)
{
    // Large, small and odd widths in turn, so that kept buffers hold an earlier picture's bytes.
    const Picture pictures[] = {
        {58, L"https://example.org/a/rather/long/address/for/a/larger/symbol", 600, {0, 40000, 0, 0}},
        {20, L"Varnetta 128", 300, {0, 15000, 60000, 0}},
        {58, L"x", 300, {0, 5000, 0, 0}},
        {20, L"Varnetta 128 with more text", 600, {0, 20000, 90000, 0}},
        {71, L"DM", 300, {0, 3000, 0, 0}},
    };
    // Every picture is drawn by a new KitBarcode, so what is tested here is state that outlives
    // the object. The rows are unpacked and compressed again with a new zlib stream, which must
    // give the same bytes.
    for (const Picture& p : pictures) {
        const std::string png = freshPng(p);
        const std::string header = chunkData(png, "IHDR");
        ASSERT_EQ(header.size(), 13u);
        const std::uint32_t width = be32(header, 0), height = be32(header, 4);
        // One bit per pixel rounded up to whole bytes, plus the filter byte that begins each PNG
        // row: a width of 300 takes 38 + 1 = 39 bytes.
        const std::size_t rowBytes = (width + 7) / 8 + 1;
        const std::string idat = chunkData(png, "IDAT");
        const std::string rows = inflateAll(idat, rowBytes * height);
        ASSERT_EQ(rows.size(), rowBytes * height) << width << "x" << height;
        EXPECT_EQ(idat, freshDeflate(rows)) << "a reset compressor gives a new one's bytes, " << width << "x" << height;
        // Masks the padding bits in the last byte of a row. A width of 13 uses 5 bits there, and
        // 0xFF >> 5 leaves the low three. A multiple of 8 has no padding, so the shift is 8 and
        // the mask 0; shifting by the remainder 0 would mark all eight picture bits as padding.
        const unsigned char unused = static_cast<unsigned char>(0xFF >> (width % 8 == 0 ? 8 : width % 8));
        for (std::uint32_t y = 0; y < height; ++y) {
            ASSERT_EQ(rows[y * rowBytes], 0) << "filter byte of row " << y;
            ASSERT_EQ(static_cast<unsigned char>(rows[y * rowBytes + rowBytes - 1]) & unused, 0)
                << "bits right of the picture are zero in row " << y << " of " << width << "x" << height;
        }
    }
}

// Changes one thing at a time on a single object and compares each result with a fresh one. The
// changes add up in p, so the order of the steps matters.
TEST(KitReuse, SizeQueryAndWriteFollowEveryChange)
{
    const Picture first{20, L"Varnetta 128", 300, {0, 15000, 60000, 0}};
    KitBarcode k;
    setUp(k.bc, first);
    ASSERT_EQ(BCCreate(k.bc), 0);
    EXPECT_EQ(queriedPng(k.bc, first.rect), freshPng(first)) << "query then write";
    EXPECT_EQ(queriedPng(k.bc, first.rect), freshPng(first)) << "the same again";

    Picture p = first;
    p.rect = {0, 10000, 40000, 0};
    EXPECT_EQ(queriedPng(k.bc, p.rect), freshPng(p)) << "another rectangle";

    p.dpi = 600;
    // The rectangle and the resolution affect drawing but not the encoding, so the output must
    // follow them without another create.
    ASSERT_EQ(BCSetDPI(k.bc, 600, 600), 0);
    EXPECT_EQ(queriedPng(k.bc, p.rect), freshPng(p)) << "another resolution";

    p.data = L"Other text";
    ASSERT_EQ(BCSetTextW(k.bc, p.data, static_cast<int>(std::wcslen(p.data))), 0);
    unsigned long size = 0;
    // New data makes the earlier encoding invalid at once. The query must refuse, even though the
    // object still had a picture for this same rectangle and resolution.
    EXPECT_EQ(BCBitmapToMemoryA(k.bc, nullptr, "PNG", &size, &p.rect), BCERR_NOTCREATED) << "new data needs a create";
    ASSERT_EQ(BCCreate(k.bc), 0);
    EXPECT_EQ(queriedPng(k.bc, p.rect), freshPng(p)) << "new data";

    ASSERT_EQ(BCSetPrintText(k.bc, 0, 0), 0);
    const std::string withoutText = queriedPng(k.bc, p.rect);
    ASSERT_EQ(BCSetPrintText(k.bc, 1, 0), 0);
    // Rectangle, resolution and data are the same in both queries, so the text setting is the only
    // thing that can tell the kept picture from the one now wanted.
    EXPECT_NE(withoutText, queriedPng(k.bc, p.rect)) << "a layout setting is not answered from the kept picture";
}

TEST(KitReuse, CreateTakesTheCheckedEncodingOnlyWhileNothingChanged)
{
    const Picture qr{58, L"first", 300, {0, 20000, 0, 0}};
    const Picture other{58, L"second", 300, {0, 20000, 0, 0}};
    const Picture ean{13, L"590123412345", 300, {0, 20000, 40000, 0}};
    struct {
        const wchar_t* checkedData;
        int checkedCode;
        const Picture& created;
        const char* why;
    } cases[] = {
        {L"first", 58, qr, "nothing changed after the check"},
        {L"first", 58, other, "the data changed after the check"},
        {L"590123412345", 58, ean, "the symbology changed after the check"},
        {L"5901234123458", 13, ean, "a failed check hands nothing on"},
    };
    for (const auto& c : cases) {
        KitBarcode k;
        ASSERT_EQ(BCSetBCType(k.bc, c.checkedCode), 0);
        ASSERT_EQ(BCSetTextW(k.bc, c.checkedData, static_cast<int>(std::wcslen(c.checkedData))), 0);
        // The status is left unread because the last case fails here on purpose.
        BCCheck(k.bc);
        setUp(k.bc, c.created);
        ASSERT_EQ(BCCreate(k.bc), 0) << c.why;
        EXPECT_EQ(queriedPng(k.bc, c.created.rect), freshPng(c.created)) << c.why;
    }
}

// Every barcode leaves the thread's kept symbol its own options, output or failure: the next one, whatever its
// symbology and options, is drawn as in a thread that never encoded before.
TEST(KitReuse, SymbolsInSequenceEncodeAsIfEachWereTheFirst)
{
    // The order is chosen so that options could leak: a high QR level comes before a QR at level
    // 1, and an EAN-13 that fails on its check digit stands right before a rectangular DataMatrix.
    // A pdfLevel of -1 means that the setter is not called.
    struct Symbol {
        Picture picture;
        int qrLevel;
        int pdfLevel;
        bool dmRectangular;
        bool made;
    } const symbols[] = {
        {{58, L"https://example.org/high/correction", 300, {0, 30000, 0, 0}}, 3, -1, false, true},
        {{55, L"PDF417 at level five", 300, {0, 20000, 60000, 0}}, 1, 5, false, true},
        {{13, L"5901234123458", 300, {0, 20000, 40000, 0}}, 1, -1, false, false},
        {{71, L"Rectangular DM", 300, {0, 6000, 20000, 0}}, 1, -1, true, true},
        {{20, L"Varnetta 128", 300, {0, 15000, 60000, 0}}, 1, -1, false, true},
        {{58, L"x", 300, {0, 5000, 0, 0}}, 1, -1, false, true},
    };
    // Runs the same steps on whichever thread calls it, so the thread is the only difference
    // between the two results. A failed create gives an empty string, and two failures would
    // compare equal, which is why success is reported separately.
    const auto made = [](const Symbol& s, bool& ok) {
        KitBarcode k;
        setUp(k.bc, s.picture);
        EXPECT_EQ(BCSet_QR_ECLevel(k.bc, s.qrLevel), 0);
        if (s.pdfLevel >= 0) {
            EXPECT_EQ(BCSet_PDF417_ECLevel(k.bc, s.pdfLevel), 0);
        }
        EXPECT_EQ(BCSet_DM_Rectangular(k.bc, s.dmRectangular ? 1 : 0), 0);
        ok = BCCreate(k.bc) == 0;
        if (!ok)
            return std::string();
        std::string bytes(1 << 22, '\0');
        unsigned long size = static_cast<unsigned long>(bytes.size());
        EXPECT_EQ(BCBitmapToMemoryA(k.bc, bytes.data(), "PNG", &size, &s.picture.rect), 0);
        bytes.resize(size);
        return bytes;
    };
    // In the second round the first symbol follows the last one of the list, so it too is encoded
    // after a different symbology with other options.
    for (int round = 0; round < 2; ++round) {
        for (const Symbol& s : symbols) {
            bool okHere = false;
            const std::string here = made(s, okHere);
            bool okFresh = false;
            std::string fresh;
            // A new thread starts with its own thread-local state, which gives the clean
            // reference. Joining at once ensures that fresh and okFresh are written before they
            // are read.
            std::thread([&] { fresh = made(s, okFresh); }).join();
            EXPECT_EQ(okHere, s.made) << s.picture.code;
            EXPECT_EQ(okFresh, s.made) << s.picture.code;
            // Comparing inside EXPECT_TRUE means that a mismatch prints the symbology and the
            // round, not the bytes of two PNGs.
            EXPECT_TRUE(here == fresh) << "symbology " << s.picture.code << ", round " << round;
        }
    }
}

} // namespace
