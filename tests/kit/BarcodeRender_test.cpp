// Every symbology and postal kind, built through the creator at 72 and 300 dpi in both output
// forms, read back by ZXing; what ZXing cannot read is compared module by module with zint.
#include "KitTestSupport.h"

#include "core/label/BarcodeCreator.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <cmath>
#include <cstring>
#include <set>

using ZXing::BarcodeFormat;
using kittest::Image;

namespace {

struct Case {
    const char* name;
    int kitCode;
    const char* data;
    const char* ratio;      // or null
    // Handed to the creator only if getCheckModelSecurity accepts the type, so values in the other
    // rows have no effect.
    int mode, security;     // used where the symbology has them
    BarcodeFormat format;   // None: compare with zint's pattern instead
    const char* expected;   // what ZXing reads
    // The matrix rows pass a length of 0 and give the height alone. The width then comes from the
    // finished picture.
    double lengthMm, heightMm;
    bool matrix;
};

// gtest finds this overload through the argument's namespace and uses it in failure messages,
// where it would otherwise print the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Bars of linear symbols are generous so that 72 dpi still gives whole dots per module.
const Case kCases[] = {
    {"Codabar", 18, "40156", "1:2.5:1:2.5", 0, 0, BarcodeFormat::Codabar, "40156", 120, 20, false},
    {"Code39", 8, "VARNETTA-39", "1:3:1:3", 0, 0, BarcodeFormat::Code39, "VARNETTA-39", 200, 20, false},
    {"ITF", 3, "12345678", "1:2:1:2", 0, 0, BarcodeFormat::ITF, "12345678", 120, 20, false},
    {"Code128", 20, "Varnetta 128", nullptr, 0, 0, BarcodeFormat::Code128, "Varnetta 128", 120, 20, false},
    {"UPCA", 34, "01234567890", nullptr, 0, 0, BarcodeFormat::UPCA, "012345678905", 80, 25, false},
    {"UPCE", 37, "0123456", nullptr, 0, 0, BarcodeFormat::UPCE, "01234565", 60, 25, false},
    {"EAN8", 10, "9638507", nullptr, 0, 0, BarcodeFormat::EAN8, "96385074", 60, 25, false},
    {"EAN13", 13, "590123412345", nullptr, 0, 0, BarcodeFormat::EAN13, "5901234123457", 80, 25, false},
    {"EAN128", 16, "(01)09501101530003(10)ABC", nullptr, 0, 0, BarcodeFormat::Code128, "010950110153000310ABC", 150, 20, false},
    {"MaxiCode", 57, "Varnetta MaxiCode", nullptr, 4, 0, BarcodeFormat::MaxiCode, "Varnetta MaxiCode", 0, 40, true},
    {"PDF417", 55, "Varnetta PDF417\nsecond line", nullptr, 0, -1, BarcodeFormat::PDF417, "Varnetta PDF417\nsecond line", 0, 40, true},
    {"DataMatrix", 71, "Varnetta DataMatrix", nullptr, 0, 0, BarcodeFormat::DataMatrix, "Varnetta DataMatrix", 0, 30, true},
    {"DataMatrixRect", 71, "Varnetta DM", nullptr, 1, 3, BarcodeFormat::DataMatrix, "Varnetta DM", 0, 20, true},
    {"QRCode", 58, "Varnetta QR \xC3\xBC", nullptr, 0, 4, BarcodeFormat::QRCode, "Varnetta QR \xC3\xBC", 0, 40, true},
    {"DataBarOmni", 29, "0950110153000", nullptr, 0, 0, BarcodeFormat::DataBar, "09501101530003", 120, 25, false},
    {"DataBarTruncated", 78, "0950110153000", nullptr, 0, 0, BarcodeFormat::DataBar, "09501101530003", 120, 10, false},
    {"DataBarStacked", 79, "0950110153000", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 15, false},
    {"DataBarStackedOmni", 80, "0950110153000", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 80, false},
    {"DataBarLimited", 30, "0950110153000", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 15, false},
    {"DataBarExpanded", 31, "(01)09501101530003(10)ABC", nullptr, 0, 0, BarcodeFormat::DataBarExpanded, "(01)09501101530003(10)ABC", 200, 15, false},
    {"DataBarExpandedStacked", 81, "(01)09501101530003(10)ABC", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 80, false},
    {"DataBarComposite", 29, "0950110153000|(21)12345", nullptr, 1, 0, BarcodeFormat::None, nullptr, 120, 30, false},
    // Postal kinds.
    {"AusPost", 63, "56439111", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"AusCustomer2", 64, "56439111ABA 9", nullptr, 0, 0, BarcodeFormat::None, nullptr, 80, 6, false},
    {"AusCustomer3", 65, "5643911112345678", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 6, false},
    {"AusReply", 66, "12345678", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"AusRouting", 67, "34567890", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"AusRedirect", 68, "98765432", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"Germany", 96, "%000393206219912345678101040", nullptr, 0, 0, BarcodeFormat::Code128, "%000393206219912345678101040", 200, 20, false},
    {"Japan", 76, "15400233-16-4-205", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 6, false},
    {"Netherlands", 90, "2500GG30250", nullptr, 0, 0, BarcodeFormat::None, nullptr, 80, 6, false},
    {"UK", 70, "BX11LT1A", nullptr, 0, 0, BarcodeFormat::None, nullptr, 80, 6, false},
    {"IntelligentMail", 85, "0070012345600000000112345", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 6, false},
    {"Postnet5", 40, "12345", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"Postnet6", 41, "123455", nullptr, 0, 0, BarcodeFormat::None, nullptr, 60, 6, false},
    {"Postnet9", 42, "123456789", nullptr, 0, 0, BarcodeFormat::None, nullptr, 80, 6, false},
    {"Postnet10", 43, "1234567895", nullptr, 0, 0, BarcodeFormat::None, nullptr, 80, 6, false},
    {"Postnet11", 44, "12345678901", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 6, false},
    {"Postnet12", 45, "123456789014", nullptr, 0, 0, BarcodeFormat::None, nullptr, 100, 6, false},
};

// Decodes one-byte and two-byte sequences, so test data must stay below U+0800; a three-byte
// character would come out wrong. For the ü in the QR row, C3 BC gives (3 << 6) | 0x3C = 0xFC.
std::wstring wide(const char* utf8)
{
    std::wstring out;
    for (std::size_t i = 0; utf8[i];) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            i += 1;
        } else {
            out += static_cast<wchar_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        }
    }
    return out;
}

struct Built {
    unsigned int status = 0;
    std::string bytes;
    // Goes in as the requested size and comes back as the size of the picture, in thousandths of a
    // millimetre. The tests use top for the height and right for the length.
    tagTUKRect rect;
};

// Sets up a creator from one table row and calls it twice: first without a buffer to learn the
// size, then with a buffer of that size. On an error from the first call it returns early with the
// status and no bytes.
Built build(const Case& c, int dpi, bool svg, float reduction = 0, bool showText = false)
{
    BarcodeCreator creator;
    creator.setPostScript(svg ? 1 : 0);
    creator.setType(c.kitCode);
    std::wstring data = wide(c.data);
    // The creator is given a pointer into this local string. The string stays in scope and
    // unchanged until both createBarcodeData calls are done.
    wchar_t* text = data.data();
    creator.setText(text);
    std::wstring ratio = c.ratio ? wide(c.ratio) : std::wstring();
    wchar_t* ratioText = c.ratio ? ratio.data() : nullptr;
    creator.setRatio(ratioText);
    creator.setShowText(showText ? 1 : 0);
    creator.setFontPoint(10);
    // Mode and security are set only for types that have them. The rectangular DataMatrix row, for
    // example, depends on its mode and security reaching the creator.
    if (creator.getCheckModelSecurity(c.kitCode)) {
        creator.setMode(c.mode);
        creator.setSecurity(c.security);
    }
    creator.setBaseResolution(dpi);
    creator.setReduction(reduction);

    Built out;
    // Millimetres become thousandths: a height of 20 is passed as 20000.
    out.rect.top = static_cast<std::int32_t>(c.heightMm * 1000);
    out.rect.right = static_cast<std::int32_t>(c.lengthMm * 1000);
    unsigned long size = 0;
    // The creator may write the resulting size into the rectangle. The size query works on a copy,
    // so the second call still starts from the requested size.
    tagTUKRect query = out.rect;
    out.status = creator.createBarcodeData(nullptr, size, query, dpi);
    if (out.status != 0)
        return out;
    out.bytes.assign(size, '\0');
    out.status = creator.createBarcodeData(out.bytes.data(), size, out.rect, dpi);
    // The size is passed in as the room available and may come back smaller, so the string is
    // trimmed to what was reported.
    out.bytes.resize(size);
    return out;
}

// ASSERT macros need a function that returns nothing, so a picture that cannot be read is recorded
// with EXPECT here, and the caller stops on the width.
Image picture(const Built& b, bool svg)
{
    Image img;
    std::string why;
    const bool ok = svg ? kittest::rasteriseSvg(b.bytes, img, why) : kittest::readPng(b.bytes, img, why);
    EXPECT_TRUE(ok) << why;
    return img;
}

// zint's own modules for the data as the kit hands it over.
struct ZintPattern {
    int rows = 0, width = 0;
    // Heights in zint's own units. Only their proportions matter, because they are scaled to the
    // picture's height before use.
    std::vector<float> rowHeights;
    std::vector<std::vector<bool>> modules;
};

ZintPattern zintPattern(int symbology, const char* data, const char* primary, int inputMode, int option1)
{
    ZintPattern p;
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->input_mode = inputMode;
    z->option_1 = option1;
    // The quiet zone is left out and the readable text is turned off, so the drawing's height
    // consists of rows alone and the row edges can be taken from it.
    z->output_options = BARCODE_NO_QUIET_ZONES;
    z->show_hrt = 0;
    // A composite symbol has two inputs: the linear part goes in the primary field and the
    // two-dimensional part is the data argument. Other symbols leave primary null.
    if (primary)
        std::snprintf(z->primary, sizeof z->primary, "%s", primary);
    // A length of 0 tells zint to measure the string itself. Results below ZINT_ERROR are
    // warnings, and the symbol is still usable after them.
    const int error = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data), 0);
    EXPECT_LT(error, ZINT_ERROR) << z->errtxt;
    if (error < ZINT_ERROR) {
        // Encoding alone gives the modules. The vector has to be built before its rectangles and
        // total height can be read below.
        ZBarcode_Buffer_Vector(z, 0);
        p.rows = z->rows;
        p.width = z->width;
        for (int r = 0; r < z->rows; ++r) {
            p.modules.emplace_back();
            // Modules are packed eight to a byte with the lowest bit first: module 10 is bit 2 of
            // byte 1.
            for (int c = 0; c < z->width; ++c)
                p.modules.back().push_back((z->encoded_data[r][c / 8] >> (c % 8)) & 1);
        }
        // Row heights as drawn: the edges of the vector's rectangles bound the rows.
        std::set<float> edges{0.0f, z->vector->height};
        // The top and bottom of each rectangle are added to the set, where repeated values merge.
        // Edges at 0, 5 and 8 would give two rows with heights 5 and 3.
        for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next) {
            edges.insert(r->y);
            edges.insert(r->y + r->height);
        }
        // There must be exactly one more edge than rows, because expectModules reads one height
        // for each row by index.
        EXPECT_EQ(edges.size(), static_cast<std::size_t>(z->rows) + 1) << "row edges of symbology " << symbology;
        for (auto it = edges.begin(); std::next(it) != edges.end(); ++it)
            p.rowHeights.push_back(*std::next(it) - *it);
    }
    // Everything needed has been copied into the result by now, since this releases the symbol
    // together with its vector.
    ZBarcode_Delete(z);
    return p;
}

struct ZintInput {
    int symbology;
    const char* data;
    const char* primary;
    int inputMode;
    int option1;
};

// What the kit is expected to hand zint for each case that ZXing cannot read.
ZintInput zintInputFor(const std::string& name)
{
    // Some inputs differ from the table's data because the creator is expected to rearrange them.
    // AusCustomer3 is padded with two spaces to 18 characters, the composite is split at the bar,
    // and IntelligentMail gets a hyphen after 20 digits. Postnet6, Postnet10 and Postnet12 lose
    // their final check digit: 1+2+3+4+5 is 15, and 5 more reaches the next multiple of ten.
    static const struct {
        const char* name;
        ZintInput input;
    } kInputs[] = {
        {"DataBarStacked", {BARCODE_DBAR_STK, "0950110153000", nullptr, UNICODE_MODE, -1}},
        {"DataBarStackedOmni", {BARCODE_DBAR_OMNSTK, "0950110153000", nullptr, UNICODE_MODE, -1}},
        {"DataBarLimited", {BARCODE_DBAR_LTD, "0950110153000", nullptr, UNICODE_MODE, -1}},
        {"DataBarExpandedStacked", {BARCODE_DBAR_EXPSTK, "(01)09501101530003(10)ABC", nullptr, GS1_MODE | GS1PARENS_MODE, -1}},
        {"DataBarComposite", {BARCODE_DBAR_OMN_CC, "(21)12345", "0950110153000", GS1_MODE | GS1PARENS_MODE, 0}},
        {"AusPost", {BARCODE_AUSPOST, "56439111", nullptr, UNICODE_MODE, -1}},
        {"AusCustomer2", {BARCODE_AUSPOST, "56439111ABA 9", nullptr, UNICODE_MODE, -1}},
        {"AusCustomer3", {BARCODE_AUSPOST, "5643911112345678  ", nullptr, UNICODE_MODE, -1}},
        {"AusReply", {BARCODE_AUSREPLY, "12345678", nullptr, UNICODE_MODE, -1}},
        {"AusRouting", {BARCODE_AUSROUTE, "34567890", nullptr, UNICODE_MODE, -1}},
        {"AusRedirect", {BARCODE_AUSREDIRECT, "98765432", nullptr, UNICODE_MODE, -1}},
        {"Japan", {BARCODE_JAPANPOST, "15400233-16-4-205", nullptr, UNICODE_MODE, -1}},
        {"Netherlands", {BARCODE_KIX, "2500GG30250", nullptr, UNICODE_MODE, -1}},
        {"UK", {BARCODE_RM4SCC, "BX11LT1A", nullptr, UNICODE_MODE, -1}},
        {"IntelligentMail", {BARCODE_USPS_IMAIL, "00700123456000000001-12345", nullptr, UNICODE_MODE, -1}},
        {"Postnet5", {BARCODE_POSTNET, "12345", nullptr, UNICODE_MODE, -1}},
        {"Postnet6", {BARCODE_POSTNET, "12345", nullptr, UNICODE_MODE, -1}},
        {"Postnet9", {BARCODE_POSTNET, "123456789", nullptr, UNICODE_MODE, -1}},
        {"Postnet10", {BARCODE_POSTNET, "123456789", nullptr, UNICODE_MODE, -1}},
        {"Postnet11", {BARCODE_POSTNET, "12345678901", nullptr, UNICODE_MODE, -1}},
        {"Postnet12", {BARCODE_POSTNET, "12345678901", nullptr, UNICODE_MODE, -1}},
    };
    for (const auto& entry : kInputs)
        if (name == entry.name)
            return entry.input;
    // A new table row that is compared with zint but has no entry here fails by name. The empty
    // input returned afterwards only satisfies the signature.
    ADD_FAILURE() << "no zint input for " << name;
    return {};
}

// Samples the picture at every module's centre: whole dots per module make this exact.
void expectModules(const Image& img, const ZintPattern& p, const std::string& what)
{
    ASSERT_GT(p.width, 0);
    // Picture dots for one module, taken from the real width and not from the requested length.
    const double module = static_cast<double>(img.width) / p.width;
    float total = 0;
    for (float h : p.rowHeights)
        total += h;
    double top = 0;
    int mismatches = 0;
    for (int r = 0; r < p.rows; ++r) {
        // Row edges are scaled from zint's units to dots. With heights 5 and 3 in a picture 80
        // dots high, the rows cover 0 to 50 and 50 to 80, and are sampled at 25 and 65.
        const double rowTop = top / total * img.height;
        const double rowBottom = (top + p.rowHeights[r]) / total * img.height;
        top += p.rowHeights[r];
        const int y = static_cast<int>((rowTop + rowBottom) / 2);
        for (int c = 0; c < p.width; ++c) {
            // Half a module is added to reach the centre: with 3 dots per module, column 2 covers
            // dots 6 to 8 and is sampled at 7. Sampling at an edge could hit the neighbouring
            // module.
            const int x = static_cast<int>((c + 0.5) * module);
            // Differences are counted and reported once for the picture, so a wrong symbol gives
            // one message and not thousands.
            if (img.dark(x, y) != p.modules[r][c])
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << what;
}

class RenderTest : public ::testing::TestWithParam<Case> {};

TEST_P(RenderTest, DecodesAtBothResolutionsInBothForms)
{
    const Case& c = GetParam();
    // Each row is built four times. The first ASSERT that fails ends the test for that row, so
    // later combinations are then not tried.
    for (int dpi : {72, 300}) {
        for (bool svg : {false, true}) {
            const std::string what = std::string(c.name) + (svg ? " svg " : " png ") + std::to_string(dpi) + " dpi";
            const Built b = build(c, dpi, svg);
            ASSERT_EQ(b.status, 0u) << what;
            const Image img = picture(b, svg);
            ASSERT_GT(img.width, 0) << what;
            // The reported size is the picture's size.
            EXPECT_NEAR(b.rect.right / 25400.0 * dpi, img.width, 1.0) << what;
            // One inch is 25400 thousandths of a millimetre, so a height of 20000 at 300 dpi is
            // about 236 dots. One dot of tolerance covers the rounding.
            EXPECT_NEAR(b.rect.top / 25400.0 * dpi, img.height, 1.0) << what;
            if (c.format != BarcodeFormat::None) {
                // MaxiCode is decoded as a pure picture without an added margin. The other formats
                // get 40 dots of margin around them, because the picture itself may end at the
                // outermost bars and readers look for a quiet zone.
                const bool pure = c.format == BarcodeFormat::MaxiCode;
                const auto text = kittest::decode(pure ? img : kittest::withMargin(img, 40), c.format, pure);
                ASSERT_TRUE(text.has_value()) << what;
                EXPECT_EQ(*text, c.expected) << what;
            } else {
                // The same data is encoded by zint directly and its modules are compared with the
                // picture, which also checks how the creator prepared the data.
                const ZintInput in = zintInputFor(c.name);
                expectModules(img, zintPattern(in.symbology, in.data, in.primary, in.inputMode, in.option1), what);
            }
        }
    }
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, RenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

} // namespace
