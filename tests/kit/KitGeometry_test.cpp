// What the kit adds to zint: wide-to-narrow ratios, bar-width reduction, readable text, fitting,
// and the status of bad input.
#include "KitTestSupport.h"

#include "KitBarcode.h"
#include "kit/barcode/BarcodeKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <utility>
#include <vector>

namespace {

// Follows the two-call protocol: a null buffer asks for the size, and BCERR_BUFFER is the answer
// that lets the write go ahead. Whatever else the query returns goes to status, and the caller
// gets an empty string, so a test for bad input can look at both.
std::string output(t_BarCode* bc, bool svg, const BCRect& rect, ERRCODE* status = nullptr)
{
    unsigned long size = 0;
    ERRCODE e = svg ? BCPostscriptToMemoryExt(bc, nullptr, &size, &rect, 1) : BCBitmapToMemoryA(bc, nullptr, "PNG", &size, &rect);
    if (e != BCERR_BUFFER) {
        if (status)
            *status = e;
        return {};
    }
    // The buffer is exactly as long as the query announced, so the size check below fails if the
    // write reports a different length from the query.
    std::string bytes(size, '\0');
    e = svg ? BCPostscriptToMemoryExt(bc, bytes.data(), &size, &rect, 1) : BCBitmapToMemoryA(bc, bytes.data(), "PNG", &size, &rect);
    if (status)
        *status = e;
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

// Widths of the dark rectangles of an SVG output, left to right.
std::vector<double> barWidths(const std::string& svg)
{
    std::vector<double> widths;
    // Matches just rectangles whose attributes are x, y, width and height in that order with
    // nothing after the height. A rectangle that also carries, say, a fill is passed over and does
    // not count as a bar. Being static, the pattern is compiled once for all calls.
    static const std::regex rect(R"re(<rect x="[^"]*" y="[^"]*" width="([^"]*)" height="[^"]*"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        widths.push_back(std::stod((*it)[1]));
    return widths;
}

// An ASSERT that fails here ends this helper but not the test that called it, which goes on with a
// half-configured object. Readable text is switched off, so height and width belong to the bars
// alone; a test that wants text turns it on afterwards.
void setup(t_BarCode* bc, int code, const wchar_t* data, int dpi)
{
    ASSERT_EQ(BCSetBCType(bc, code), 0);
    ASSERT_EQ(BCSetTextW(bc, data, static_cast<int>(wcslen(data))), 0);
    ASSERT_EQ(BCSetDPI(bc, dpi, dpi), 0);
    ASSERT_EQ(BCSetPrintText(bc, 0, 0), 0);
}

// Asks for the symbol's natural width, makes a rectangle four times as wide, and reads the bar
// widths back from the SVG. Adding the trimmed amount to each bar should leave exactly two widths,
// 4 dots and 4 dots times the ratio.
TEST(KitRatio, WideBarsTakeTheRatioAndReductionTrimsEveryEdge)
{
    // Code 39 "A": narrow 4 dots at 300 dpi once the symbol is fitted to its own module count.
    struct Row {
        int code;
        const wchar_t* ratio;
        double reductionMm;
        double wide;   // in narrow modules
        const char* why;
    } rows[] = {
        {8, L"1:2:1:2", 0, 2, "Code 39 at 2"},
        {8, L"1:2.2:1:2.2", 0, 2.2, "Code 39 at 2.2"},
        {18, L"1:2.5:1:2.5", 0, 2.5, "Codabar at 2.5"},
        {3, L"1:3:1:3", 0, 3, "Interleaved 2 of 5 at 3"},
        {3, L"1:2:1:2", 0.1, 2, "zint's 3:1 brought to 2:1, then trimmed"},
        {8, L"1:2.5:1:2.5", 0.1, 2.5, "trimmed by 0.1 mm per edge"},
    };
    for (const Row& r : rows) {
        KitBarcode k;
        setup(k.bc, r.code, r.code == 3 ? L"1234" : r.code == 18 ? L"12" : L"A1", 300);
        ASSERT_EQ(BCSetRatioW(k.bc, r.ratio), 0);
        ASSERT_EQ(BCSetBarWidthReduction(k.bc, BCUNIT_MM, r.reductionMm), 0);
        ASSERT_EQ(BCCreate(k.bc), 0);
        // The natural (minimal) width gives 1 dot per narrow module; four times that fits 4 dots.
        ASSERT_EQ(BCSetSizeMode(k.bc, BCSIZE_MINIMAL), 0);
        double w = 0, h = 0;
        ASSERT_EQ(BCGetBarcodeSize(k.bc, nullptr, nullptr, BCUNIT_DOTS, &w, &h), 0);
        ASSERT_EQ(BCSetSizeMode(k.bc, BCSIZE_DEFAULT), 0);
        // Rectangles are in thousandths of a millimetre, so dots are multiplied by 25400 and
        // divided by 300. Rounding up matters: a natural width of 100 dots needs 33866.67 for 4
        // dots per module, and cutting that to 33866 would leave slightly less than 400 dots,
        // which no longer fits 4.
        const BCRect rect{0, 10000, static_cast<int64_t>(std::ceil(4 * w * 25400 / 300)), 0};
        const std::string svg = output(k.bc, true, rect);
        // The reduction applies to each edge, so a bar loses twice this. With 0.1 mm at 300 dpi
        // the cut is 1.181 dots: a narrow bar of 4 dots is drawn about 1.638 wide, and adding
        // 2.362 brings it back to 4.
        const double cut = r.reductionMm * 300 / 25.4;
        // Keys are thousandths of a dot, which absorbs the rounding of printed decimals while
        // still telling 8.8 dots from 8. The map is sorted, so its first key is the narrow bar and
        // its last the wide one, 8800 for a ratio of 2.2.
        std::map<long, int> seen;
        for (double bar : barWidths(svg))
            seen[std::lround((bar + 2 * cut) * 1000)]++;
        // A third width would mean that some bars were scaled or trimmed differently from others;
        // a single one would mean the ratio had no effect.
        ASSERT_EQ(seen.size(), 2u) << r.why;
        EXPECT_EQ(seen.begin()->first, 4000) << r.why;
        EXPECT_EQ(seen.rbegin()->first, std::lround(4000 * r.wide)) << r.why;
    }
}

// The dark boxes of the kit's shapes output: x and width in dots.
std::vector<std::pair<double, double>> shapeBars(t_BarCode* bc, const BCRect& rect)
{
    // Uses the same size query and write as the other outputs. Any failure gives an empty list, so
    // a caller has to check that bars came back before looping over them, or its checks would pass
    // without testing anything.
    unsigned long size = 0;
    if (BCShapesToMemory(bc, nullptr, &size, &rect) != BCERR_BUFFER)
        return {};
    std::string bytes(size, '\0');
    if (BCShapesToMemory(bc, bytes.data(), &size, &rect) != BCERR_OK)
        return {};
    // The type of the second argument decides how many bytes are read: 4 for a std::uint32_t, 1
    // for a std::uint8_t, 8 for 0.0. Copying with memcpy is needed because the doubles need not
    // lie on an 8-byte boundary in this packed layout.
    const auto take = [&](std::size_t at, auto value) {
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    // Skips 4 bytes and four doubles, which puts the box count at offset 36. It is the first of
    // four 32-bit values, so the next field starts at 52.
    std::size_t at = 4 + 4 * sizeof(double);
    const auto boxes = take(at, std::uint32_t{});
    at += 4 * sizeof(std::uint32_t);
    // A 32-bit length stands here, followed by that many bytes. Both are skipped: with a length of
    // 10, the boxes begin at 52 + 4 + 10 = 66.
    at += sizeof(std::uint32_t) + take(at, std::uint32_t{});
    // Every box's x, y, w and h, then every box's light flag.
    const std::size_t lights = at + std::size_t {boxes} * 32;
    std::vector<std::pair<double, double>> bars;
    // The flags come after all the boxes, so as long as flag i lies inside the buffer, box i does
    // too. Each box takes 32 bytes, four doubles, with x at offset 0 and the width at 16. The
    // offset advances for light boxes as well, though they are not returned.
    for (std::uint32_t i = 0; i < boxes && lights + i < bytes.size(); ++i, at += 32)
        if (take(lights + i, std::uint8_t{}) == 0)
            bars.emplace_back(take(at, 0.0), take(at + 16, 0.0));
    return bars;
}

// A reduction of a whole or half dot, set in millimetres as a label stores it (a float), leaves every bar edge on
// the half-dot grid: nothing of the millimetres' rounding reaches the page.
TEST(KitRatio, AReductionOfWholeOrHalfDotsKeepsBarEdgesOnTheDotGrid)
{
    for (const double dots : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << dots << " dots");
        KitBarcode k;
        setup(k.bc, 20, L"VN128", 300);
        // Half a dot at 300 dpi is 0.042333 mm, which a float cannot hold exactly. Passing the
        // value through float brings in the rounding error that the kit must keep away from the
        // bar edges.
        ASSERT_EQ(BCSetBarWidthReduction(k.bc, BCUNIT_MM, static_cast<float>(dots * 25.4 / 300)), 0);
        ASSERT_EQ(BCCreate(k.bc), 0);
        const auto bars = shapeBars(k.bc, BCRect{0, 10000, 60000, 0});
        // Without this, an empty list from a failed output would let the loop below pass with
        // nothing checked.
        ASSERT_GT(bars.size(), 10u);
        for (const auto& [x, w] : bars) {
            // Doubling turns the half-dot grid into whole numbers, so an edge at 12.5 gives 25 and
            // passes, while 12.50001 gives 25.00002 and fails. The comparison is exact on purpose,
            // since a tolerance would hide the very error being looked for.
            EXPECT_EQ(x * 2, std::round(x * 2)) << "bar at " << x;
            EXPECT_EQ((x + w) * 2, std::round((x + w) * 2)) << "bar at " << x << " of " << w;
        }
    }
}

// Sends ratio and reduction together through a real decoder, in both output formats. The reduction
// of 0.05 mm is about 0.59 dot per edge at 300 dpi, so edges fall between dots and the bitmap has
// to settle them without making the symbol unreadable.
TEST(KitRatio, ReducedRatioBarcodesStillRead)
{
    struct Row {
        int code;
        const wchar_t* data;
        const wchar_t* ratio;
        ZXing::BarcodeFormat format;
        const char* expected;
    } rows[] = {
        {8, L"VARNETTA", L"1:2.2:1:2.2", ZXing::BarcodeFormat::Code39, "VARNETTA"},
        {18, L"A31117013206375B", L"1:3:1:3", ZXing::BarcodeFormat::Codabar, "31117013206375"},
        {3, L"0123456789", L"1:2.5:1:2.5", ZXing::BarcodeFormat::ITF, "0123456789"},
    };
    for (const Row& r : rows) {
        for (bool svg : {false, true}) {
            KitBarcode k;
            setup(k.bc, r.code, r.data, 300);
            ASSERT_EQ(BCSetRatioW(k.bc, r.ratio), 0);
            ASSERT_EQ(BCSetBarWidthReduction(k.bc, BCUNIT_MM, 0.05), 0);
            ASSERT_EQ(BCCreate(k.bc), 0);
            const std::string bytes = output(k.bc, svg, BCRect{0, 15000, 150000, 0});
            kittest::Image img;
            std::string why;
            ASSERT_TRUE(svg ? kittest::rasteriseSvg(bytes, img, why) : kittest::readPng(bytes, img, why)) << why;
            // The picture is given a margin before decoding because a reader needs light space
            // beside the bars to find where the symbol starts and ends.
            const auto text = kittest::decode(kittest::withMargin(img, 40), r.format);
            ASSERT_TRUE(text.has_value()) << r.expected;
            EXPECT_EQ(*text, r.expected);
        }
    }
}

// Checks the text settings in the SVG, where font and anchor can be read as attributes, and then
// checks the bitmap, where text can only be seen as dark pixels. The default alignment has to
// behave like the centred one.
TEST(KitText, ReadableTextTakesFontSizeAlignmentAndPartOfTheHeight)
{
    struct Row {
        int alignment;
        const char* anchor;
        const char* x;
    } rows[] = {
        {BCALIGN_LEFT, "start", "0"},
        {BCALIGN_RIGHT, "end", "WIDTH"},
        {BCALIGN_CENTER, "middle", "HALF"},
        {BCALIGN_DEFAULT, "middle", "HALF"},
    };
    for (const Row& r : rows) {
        KitBarcode k;
        setup(k.bc, 20, L"Label 7", 300);
        ASSERT_EQ(BCSetPrintText(k.bc, 1, 0), 0);
        ASSERT_EQ(BCSetFontHeight(k.bc, 12), 0);
        // The angle brackets in the name are there to test escaping: written raw into the
        // font-family attribute, they would break the SVG's XML.
        ASSERT_EQ(BCSetFontNameW(k.bc, L"DejaVu <Sans>"), 0);
        ASSERT_EQ(BCSetTextAlignment(k.bc, r.alignment), 0);
        ASSERT_EQ(BCCreate(k.bc), 0);
        const BCRect rect{0, 20000, 80000, 0};
        double w = 0, h = 0;
        ASSERT_EQ(BCGetBarcodeSize(k.bc, &rect, nullptr, BCUNIT_MM, &w, &h), 0);
        EXPECT_NEAR(h, 20.0, 1e-6) << "the height includes the text";
        const std::string svg = output(k.bc, true, rect);
        EXPECT_NE(svg.find("font-family=\"DejaVu &lt;Sans&gt;\""), std::string::npos);
        // A point is 1/72 inch, so 12 pt at 300 dpi is 12 / 72 * 300 = 50 dots.
        EXPECT_NE(svg.find("font-size=\"50\""), std::string::npos) << "12 pt at 300 dpi";
        EXPECT_NE(svg.find(std::string("text-anchor=\"") + r.anchor + "\""), std::string::npos);
        EXPECT_NE(svg.find(">Label 7</text>"), std::string::npos);

        // The bars stop above the text; the bitmap shows text pixels below them.
        kittest::Image img;
        std::string why;
        ASSERT_TRUE(kittest::readPng(output(k.bc, false, rect), img, why)) << why;
        int textRows = 0;
        // The last 60 rows cover the 50-dot text with a little to spare. A row counts as text if
        // it has some dark pixels but fewer than a third of the width; blank rows have none, and
        // rows crossing the bars should be darker than that.
        for (int y = img.height - 60; y < img.height; ++y) {
            int dark = 0;
            for (int x = 0; x < img.width; ++x)
                dark += img.dark(x, y);
            textRows += dark > 0 && dark < img.width / 3;
        }
        EXPECT_GT(textRows, 20);
        const auto text = kittest::decode(kittest::withMargin(img, 40), ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, "Label 7");
    }
}

TEST(KitFit, LinearFillsLengthAndHeightMatrixFillsHeight)
{
    {
        KitBarcode k;
        setup(k.bc, 20, L"FIT", 300);
        ASSERT_EQ(BCCreate(k.bc), 0);
        double w = 0, h = 0;
        ASSERT_EQ(BCGetBarcodeSize(k.bc, nullptr, nullptr, BCUNIT_DOTS, &w, &h), 0);
        const double modules = w; // minimal: one dot per module
        const BCRect rect{0, 12000, 50000, 0};
        ASSERT_EQ(BCGetBarcodeSize(k.bc, &rect, nullptr, BCUNIT_DOTS, &w, &h), 0);
        // Worked with 68 modules: 50 mm is 590.55 dots, 590.55 / 68 is 8.68, and rounding down
        // gives 8 dots per module and a width of 544. A fraction of a dot would make equal modules
        // print unequal, so the symbol stays shorter than the rectangle.
        EXPECT_EQ(w, std::floor(50.0 / 25.4 * 300 / modules) * modules) << "whole dots per module, within the length";
        // The height is not rounded to whole dots: 12 mm stays 141.73.
        EXPECT_NEAR(h, 12.0 / 25.4 * 300, 1e-6);
    }
    {
        KitBarcode k;
        setup(k.bc, 58, L"FIT", 300);
        ASSERT_EQ(BCCreate(k.bc), 0);
        // The length of 5 mm is about 59 dots, room for just 2 dots per module of a 21-module
        // symbol. Getting 11 therefore proves that the height alone decides: 248 / 21 is 11.8,
        // rounded down to 11, which makes 231 dots.
        const BCRect rect{0, 21000, 5000, 0}; // 248 dots high, length ignored
        double w = 0, h = 0;
        ASSERT_EQ(BCGetBarcodeSize(k.bc, &rect, nullptr, BCUNIT_DOTS, &w, &h), 0);
        EXPECT_EQ(h, 21.0 * 11) << "21 modules of 11 dots";
        EXPECT_EQ(w, h);
    }
}

// Each bad input must give the same specific status from the check and from the create. The wrong
// check digits are near misses: 590123412345 needs 7 and is given 8, 9638507 needs 4 and is given
// 5, and 12345 needs 5 and is given 4.
TEST(KitStatus, BadInputGivesNonZeroStatus)
{
    struct Row {
        int code;
        const wchar_t* data; // null: no data set
        ERRCODE expected;
        const char* why;
    } rows[] = {
        {20, nullptr, BCERR_NODATA, "no data at all"},
        {20, L"", BCERR_NODATA, "empty data"},
        {13, L"12345", BCERR_LENGTH, "EAN-13 needs 12 or 13 digits"},
        {13, L"5901234123458", BCERR_CHECKDIGIT, "EAN-13 with a wrong check digit"},
        {10, L"96385075", BCERR_CHECKDIGIT, "EAN-8 with a wrong check digit"},
        {10, L"963850", BCERR_LENGTH, "EAN-8 too short"},
        {34, L"0123456789A", BCERR_DATA, "UPC-A with a letter"},
        {41, L"123454", BCERR_CHECKDIGIT, "POSTNET with a wrong given check digit"},
        {42, L"12345", BCERR_LENGTH, "nine-digit POSTNET given five"},
        {8, L"lower\x01", BCERR_DATA, "Code 39 cannot encode a control character"},
        {3, L"12A4", BCERR_DATA, "Interleaved 2 of 5 takes digits"},
        {16, L"0109501101530003", BCERR_DATA, "GS1-128 needs application identifiers"},
        {29, L"12345678901234567", BCERR_LENGTH, "DataBar too long"},
        {64, L"1234567", BCERR_LENGTH, "Australia Post customer code too short"},
        {85, L"123", BCERR_DATA, "Intelligent Mail too short"},
        {20, L"bad\\q escape", BCERR_DATA, "unknown escape sequence"},
        {20, L"\xD800", BCERR_DATA, "a lone surrogate is not text"},
        {57, L"x", BCERR_OK, "MaxiCode mode 4 takes anything short"},
    };
    for (const Row& r : rows) {
        KitBarcode k;
        ASSERT_EQ(BCSetBCType(k.bc, r.code), 0) << r.why;
        // Leaving the setter out keeps the object as it was allocated, a different state from
        // setting an empty text, though both must report BCERR_NODATA.
        if (r.data) {
            ASSERT_EQ(BCSetTextW(k.bc, r.data, static_cast<int>(wcslen(r.data))), 0);
        }
        // Escape translation has to be on for the row with the unknown escape, because the
        // backslash is ordinary data otherwise.
        ASSERT_EQ(BCSetTranslateEsc(k.bc, 1), 0);
        EXPECT_EQ(BCCheck(k.bc), r.expected) << r.why << ": " << BCGetLastErrorA(k.bc);
        EXPECT_EQ(BCCreate(k.bc), r.expected) << r.why;
        // After a failed create the output must refuse with BCERR_NOTCREATED, not repeat the data
        // error. The status starts at 0, so a value that was never set would fail the comparison
        // too.
        if (r.expected != BCERR_OK) {
            const BCRect rect{0, 10000, 10000, 0};
            ERRCODE status = 0;
            EXPECT_TRUE(output(k.bc, false, rect, &status).empty());
            EXPECT_EQ(status, BCERR_NOTCREATED) << r.why;
        }
    }
}

TEST(KitStatus, SettersRefuseValuesOutOfRange)
{
    KitBarcode k;
    EXPECT_EQ(BCSetBCType(k.bc, 1), BCERR_SYMBOLOGY) << "Code 11 is not offered";
    EXPECT_EQ(BCSetBCType(k.bc, 999), BCERR_SYMBOLOGY);
    EXPECT_EQ(BCSetRatioW(k.bc, L"1:x:1:2"), BCERR_ARGUMENT);
    EXPECT_EQ(BCSetRatioW(k.bc, L"1:2:1"), BCERR_ARGUMENT);
    EXPECT_EQ(BCSetRatioW(k.bc, L"0:2:1:2"), BCERR_ARGUMENT);
    EXPECT_EQ(BCSetDPI(k.bc, 0, 0), BCERR_ARGUMENT);
    // NaN compares false with everything, so a plain test for too small or too large lets it
    // through; it has to be refused explicitly.
    EXPECT_EQ(BCSetBarWidthReduction(k.bc, BCUNIT_MM, std::nan("")), BCERR_ARGUMENT);
    EXPECT_EQ(BCSet_DM_Size(k.bc, 31), BCERR_ARGUMENT);
    EXPECT_EQ(BCSet_QR_ECLevel(k.bc, 4), BCERR_ARGUMENT);
    EXPECT_EQ(BCSetTextW(k.bc, nullptr, 3), BCERR_ARGUMENT);
    EXPECT_EQ(BCSetTextW(nullptr, L"x", 1), BCERR_ARGUMENT);
    EXPECT_EQ(BCCreate(nullptr), BCERR_ARGUMENT);
    // Freeing null succeeds, unlike the other calls on a null object. The destructor of KitBarcode
    // counts on it, since its pointer stays null when the allocation fails.
    EXPECT_EQ(BCFree(nullptr), BCERR_OK);
}

TEST(KitStatus, OptionsTheDataDoesNotFitFail)
{
    KitBarcode k;
    setup(k.bc, 71, L"This text does not fit a ten by ten DataMatrix", 300);
    // A 10 by 10 DataMatrix holds just a few characters, so the sentence set above cannot fit. The
    // forced size must make the create fail instead of quietly giving way to a larger symbol.
    ASSERT_EQ(BCSet_DM_Size(k.bc, 1), 0);
    EXPECT_NE(BCCreate(k.bc), 0);

    // A huge rectangle is refused rather than drawn.
    KitBarcode big;
    setup(big.bc, 20, L"BIG", 4800);
    ASSERT_EQ(BCCreate(big.bc), 0);
    // The rectangle is 10 m each way, about 1.89 million dots a side at 4800 dpi, or some 446 GB
    // at one bit per dot. The create succeeds because it does not depend on the rectangle; the
    // refusal comes from the output call.
    const BCRect rect{0, 10000000, 10000000, 0};
    ERRCODE status = 0;
    output(big.bc, false, rect, &status);
    EXPECT_EQ(status, BCERR_TOOLARGE);
}

} // namespace
