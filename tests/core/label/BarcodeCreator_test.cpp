// The creator's calls into the barcode kit, recorded by a stand-in kit: order, values, the
// two-dimensional settings, the Japanese postal format, the size query and freeing on every path.
#include "core/database/DatabaseTable.h"
#include "core/label/BarcodeCreator.h"
#include "core/label/BarcodeKitApi.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelResolution.h"
#include "core/label/TextLabelObject.h"

#include "LabelTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Log and canned answers behind the fake kit. The entries of kFake capture nothing, so they reach
// this state through gRec, and a test sets the answers before it calls the creator.
struct Recorder {
    std::vector<std::string> calls;
    // Looked up by the bare call name, without arguments. The three output calls discard this
    // status and answer with outputStatus instead, so an entry for them here changes nothing.
    std::map<std::string, ERRCODE> failures; // call name -> status it gives
    unsigned long outputLength = 1234;        // what the output calls report
    ERRCODE outputStatus = BCERR_OK;
    double width = 12.3456, height = 7.891;   // millimetres from the size call
    // Raised by a successful BCAlloc and lowered by each BCFree, so a missing free leaves it above
    // zero and a double free below.
    int allocated = 0;
    // Only a recognisable non-null handle: the fake calls ignore it and nothing here dereferences
    // it.
    t_BarCode* object = reinterpret_cast<t_BarCode*>(0x1000);

    // Logs the call before looking up its status, so a call that is told to fail still appears in
    // the log. The failure tests rely on that to see which call came last.
    ERRCODE record(const std::string& name, const std::string& args = {})
    {
        calls.push_back(name + "(" + args + ")");
        auto it = failures.find(name);
        return it == failures.end() ? BCERR_OK : it->second;
    }
};

// Points at the running test's recorder between SetUp and TearDown and is null otherwise, so the
// fake kit may only be called in between.
Recorder* gRec = nullptr;

// Narrows character by character, which is enough for the ASCII texts used here. A null pointer
// gives an empty string.
std::string str(const wchar_t* w)
{
    std::string out;
    for (; w && *w; ++w)
        out += static_cast<char>(*w);
    return out;
}

// The order is left, top, right, bottom. The tests carry the height in top and the length in
// right, so 0,7891,12345,0 is a symbol 12345 wide and 7891 high.
std::string rectText(const BCRect* r)
{
    return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," + std::to_string(r->bottom);
}

// The entries are matched to the members of BarcodeKitApi by position, so they must keep that
// struct's order. Many share one signature, and swapping two of those would still compile but log
// the wrong name. The bar width reduction is cut to four characters: 0.05f prints as 0.050000 and
// is logged as 0.05.
const BarcodeKitApi kFake = {
    [](const char* folder) { return gRec->record("BCInitLibraryA", folder); },
    []() { return gRec->record("BCDeInitLibrary"); },
    [](t_BarCode** out) {
        // The handle and the count change only on success, so a test that makes BCAlloc fail must
        // not see a BCFree, or the count would drop to -1.
        ERRCODE e = gRec->record("BCAlloc");
        if (e == BCERR_OK) {
            *out = gRec->object;
            ++gRec->allocated;
        }
        return e;
    },
    [](t_BarCode*) {
        // Counted as freed whatever status is set for BCFree.
        --gRec->allocated;
        return gRec->record("BCFree");
    },
    [](t_BarCode*, int t) { return gRec->record("BCSetBCType", std::to_string(t)); },
    [](t_BarCode*, const wchar_t* t, int n) { return gRec->record("BCSetTextW", str(t) + "," + std::to_string(n)); },
    [](t_BarCode*, const wchar_t* r) { return gRec->record("BCSetRatioW", str(r)); },
    [](t_BarCode*, int a) { return gRec->record("BCSetTextAlignment", std::to_string(a)); },
    [](t_BarCode*, int p) { return gRec->record("BCSetFontHeight", std::to_string(p)); },
    [](t_BarCode*, const wchar_t* n) { return gRec->record("BCSetFontNameW", str(n)); },
    [](t_BarCode*, int s, int a) { return gRec->record("BCSetPrintText", std::to_string(s) + "," + std::to_string(a)); },
    [](t_BarCode*, const char* f) { return gRec->record("BCSetFormatA", f); },
    [](t_BarCode*, int on) { return gRec->record("BCSetTranslateEsc", std::to_string(on)); },
    [](t_BarCode*, int x, int y) { return gRec->record("BCSetDPI", std::to_string(x) + "," + std::to_string(y)); },
    [](t_BarCode*, int u, double v) { return gRec->record("BCSetBarWidthReduction", std::to_string(u) + "," + std::to_string(v).substr(0, 4)); },
    [](t_BarCode*, int m) { return gRec->record("BCSetSizeMode", std::to_string(m)); },
    [](t_BarCode*, int c) { return gRec->record("BCSet2DCompositeComponent", std::to_string(c)); },
    [](t_BarCode*, int s) { return gRec->record("BCSet_DM_Size", std::to_string(s)); },
    [](t_BarCode*, int r) { return gRec->record("BCSet_DM_Rectangular", std::to_string(r)); },
    [](t_BarCode*, int m) { return gRec->record("BCSet_Maxi_Mode", std::to_string(m)); },
    [](t_BarCode*, int l) { return gRec->record("BCSet_PDF417_ECLevel", std::to_string(l)); },
    [](t_BarCode*, int m) { return gRec->record("BCSet_PDF417_EncodingMode", std::to_string(m)); },
    [](t_BarCode*, int l) { return gRec->record("BCSet_QR_ECLevel", std::to_string(l)); },
    [](t_BarCode*, int c) { return gRec->record("BCSet_QR_KanjiChineseCompaction", std::to_string(c)); },
    [](t_BarCode*) { return gRec->record("BCCheck"); },
    [](t_BarCode*) { return gRec->record("BCCalcCD"); },
    [](t_BarCode*) { return gRec->record("BCCreate"); },
    [](t_BarCode*, const BCRect* r, void*, int unit, double* w, double* h) {
        *w = gRec->width;
        *h = gRec->height;
        // Width and height are filled in even when a failure is set for this call, so a test of
        // that failure checks the status alone.
        return gRec->record("BCGetBarcodeSize", rectText(r) + "," + std::to_string(unit));
    },
    [](t_BarCode*, void*, unsigned long* size, const BCRect* r, int flags) {
        // The size is logged as it came in, before the next line replaces it with the reported
        // length. The log therefore shows the capacity the creator passed.
        gRec->record("BCPostscriptToMemoryExt", std::to_string(*size) + "," + rectText(r) + "," + std::to_string(flags));
        *size = gRec->outputLength;
        return gRec->outputStatus;
    },
    [](t_BarCode*, void*, const char* format, unsigned long* size, const BCRect* r) {
        // Logs the incoming size before overwriting it, as the PostScript writer does, with the
        // image format in front.
        gRec->record("BCBitmapToMemoryA", std::string(format) + "," + std::to_string(*size) + "," + rectText(r));
        *size = gRec->outputLength;
        return gRec->outputStatus;
    },
    [](t_BarCode*, void*, unsigned long* size, const BCRect* r) {
        // Same pattern as the other two writers, with neither a format nor flags to log.
        gRec->record("BCShapesToMemory", std::to_string(*size) + "," + rectText(r));
        *size = gRec->outputLength;
        return gRec->outputStatus;
    },
};

// Installs the fake kit around each test. GoogleTest builds a new fixture object per test, so the
// log, the failures and the measured sizes start from their defaults every time.
class BarcodeCreatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is in place before the kit is installed, so no kit call can meet a null
        // gRec.
        gRec = &rec;
        setBarcodeKit(&kFake);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the kit goes first, then the recorder it
        // writes to.
        setBarcodeKit(nullptr);
        gRec = nullptr;
        // Runs after every test of this fixture and of those derived from it, so each test also
        // checks that allocations and frees balance.
        EXPECT_EQ(rec.allocated, 0) << "the kit object is freed on every path";
    }

    // Only the calls whose names are listed (a name ending in "_" or "2D" is a prefix), in order.
    std::vector<std::string> only(std::initializer_list<const char*> names) const
    {
        // A plain name must be followed directly by the opening parenthesis, so BCSetText would
        // not pick up BCSetTextW, while BCSet2D takes in BCSet2DCompositeComponent. A call that
        // matches two listed names would be added twice, so the names given must not overlap.
        std::vector<std::string> out;
        // The outer loop runs over the log, so the result keeps the order of the calls and not the
        // order of the names passed in.
        for (const std::string& c : rec.calls)
            for (const std::string n : names)
                if (c.rfind(n, 0) == 0 && (c[n.size()] == '(' || n.back() == '_' || n.ends_with("2D")))
                    out.push_back(c);
        return out;
    }

    Recorder rec;
};

// Sets every property that a linear barcode uses and compares the complete log, so an added,
// missing or moved call fails the test.
TEST_F(BarcodeCreatorTest, BuildCallsTheKitInOrder)
{
    BarcodeCreator c;
    std::wstring data = L"ABC123", font = L"Helvetica", ratio = L"1:2.5:1:2.5";
    wchar_t* d = data.data();
    wchar_t* f = font.data();
    wchar_t* r = ratio.data();
    c.setText(d);
    c.setType(8);
    c.setFontName(f);
    c.setRatio(r);
    c.setAlign(3);
    c.setFontPoint(10);
    // This value reaches BCSetDPI as 300,300, although createBarcodeData is given 72 below. The
    // two resolutions are separate inputs.
    c.setBaseResolution(300);
    c.setReduction(0.05f);
    c.setPostScript(1);
    unsigned long size = 5000;
    // Input and output at once: top and right go to the size call as limits and come back holding
    // the measured height and length.
    tagTUKRect rect;
    rect.top = 20000;
    rect.right = 60000;
    char buffer[8];
    EXPECT_EQ(c.createBarcodeData(buffer, size, rect, 72), 0u);
    // The writer gets the measured rectangle, not the requested one. Millimetres become
    // micrometres by truncation: 12.3456 mm gives 12345, where rounding would give 12346, and
    // 7.891 mm gives 7891. The text call carries the character count, 6 for ABC123.
    const std::vector<std::string> expected = {
        "BCAlloc()", "BCSetTextW(ABC123,6)", "BCSetBCType(8)", "BCSetRatioW(1:2.5:1:2.5)", "BCSetTextAlignment(3)",
        "BCSetFontHeight(10)", "BCSetFontNameW(Helvetica)", "BCSetPrintText(1,0)", "BCSetTranslateEsc(1)", "BCCheck()",
        "BCCalcCD()", "BCSetDPI(300,300)", "BCSetBarWidthReduction(2,0.05)", "BCCreate()",
        "BCGetBarcodeSize(0,20000,60000,0,2)", "BCPostscriptToMemoryExt(5000,0,7891,12345,0,1)", "BCFree()"};
    EXPECT_EQ(rec.calls, expected);
    EXPECT_EQ(rect.top, 7891);
    EXPECT_EQ(rect.right, 12345);
    // The capacity of 5000 that went in is replaced by the length the writer reported.
    EXPECT_EQ(size, 1234u);
}

// The output form picks the kit's writer; the size query asks the same writer.
TEST_F(BarcodeCreatorTest, EachOutputFormCallsItsWriter)
{
    struct Case {
        int form;
        const char* writer;
    } const cases[] = {
        {0, "BCBitmapToMemoryA"},
        {1, "BCPostscriptToMemoryExt"},
        {BarcodeCreator::kShapesOutput, "BCShapesToMemory"},
    };
    for (const Case& c : cases) {
        // A null buffer makes the call a size query. Both rounds share one recorder, so the log is
        // cleared at the start of each.
        for (const bool query : {true, false}) {
            rec.calls.clear();
            BarcodeCreator creator;
            std::wstring data = L"ABC";
            wchar_t* d = data.data();
            creator.setText(d);
            creator.setType(8);
            creator.setPostScript(c.form);
            unsigned long size = 64;
            tagTUKRect rect;
            char buffer[64];
            EXPECT_EQ(creator.createBarcodeData(query ? nullptr : buffer, size, rect, 300), 0u);
            // Exactly one writer call is expected: a build does not ask for the length first, and
            // a query does not write afterwards.
            EXPECT_EQ(only({c.writer}).size(), 1u) << "form " << c.form << (query ? " size query" : " build");
            EXPECT_EQ(size, 1234u);
        }
    }
}

TEST_F(BarcodeCreatorTest, JapanesePostalCodeTakesFormatJAndNoEscapes)
{
    // Type 85 is the contrast case. It takes the escape translation and no format, while 76 takes
    // format J and no escape call.
    for (int type : {76, 85}) {
        rec.calls.clear();
        BarcodeCreator c;
        c.setType(type);
        // Hiding the text does not drop the call: BCSetPrintText is still made, with 0 as its
        // first argument.
        c.setShowText(0);
        unsigned long size = 0;
        tagTUKRect rect;
        c.createBarcodeData(nullptr, size, rect, 72);
        // BCSetTextW is in the filter but in neither expected list, because a creator that was
        // given no text skips that call.
        const auto calls = only({"BCSetFormatA", "BCSetTranslateEsc", "BCSetTextW", "BCSetPrintText", "BCBitmapToMemoryA"});
        if (type == 76)
            EXPECT_EQ(calls, (std::vector<std::string>{"BCSetPrintText(0,0)", "BCSetFormatA(J)", "BCBitmapToMemoryA(PNG,1,0,7891,12345,0)"}));
        else
            EXPECT_EQ(calls, (std::vector<std::string>{"BCSetPrintText(0,0)", "BCSetTranslateEsc(1)", "BCBitmapToMemoryA(PNG,1,0,7891,12345,0)"}));
    }
}

// Runs the two-dimensional settings for each kind of code, including values past the end of their
// range.
TEST_F(BarcodeCreatorTest, ModeAndSecurityTable)
{
    // How mode and security become kit values. For QR both are shifted down by one, so mode 3
    // gives 2 and security 4 gives 3, while mode 0 gives -1. A rectangular DataMatrix size is
    // added to the 24 square ones, so 3 gives 27, and a size out of range gives 0. For PDF417,
    // mode 2 gives 0 and mode 4 gives 1, and the level passes unchanged.
    struct Row {
        int code;
        short mode, security;
        std::vector<std::string> calls;
        const char* why;
    } rows[] = {
        {55, 2, -1, {"BCSet_PDF417_EncodingMode(0)", "BCSet_PDF417_ECLevel(-1)"}, "PDF417 automatic mode, automatic level"},
        {55, 4, 8, {"BCSet_PDF417_EncodingMode(1)", "BCSet_PDF417_ECLevel(8)"}, "PDF417 mode 4"},
        {55, 5, 9, {}, "PDF417 out of range: neither call"},
        {71, 1, 3, {"BCSet_DM_Rectangular(1)", "BCSet_DM_Size(27)"}, "rectangular DataMatrix size 3"},
        {71, 0, 30, {"BCSet_DM_Rectangular(0)", "BCSet_DM_Size(0)"}, "square DataMatrix beyond 24 is automatic"},
        {71, 1, 7, {"BCSet_DM_Rectangular(1)", "BCSet_DM_Size(0)"}, "rectangular beyond 6 is automatic"},
        {71, 2, 3, {}, "DataMatrix mode 2: no call"},
        {58, 0, 2, {"BCSet_QR_KanjiChineseCompaction(-1)", "BCSet_QR_ECLevel(1)"}, "QR default"},
        {58, 2, 1, {"BCSet_QR_KanjiChineseCompaction(1)", "BCSet_QR_ECLevel(0)"}, "QR level L"},
        {58, 3, 4, {"BCSet_QR_KanjiChineseCompaction(2)", "BCSet_QR_ECLevel(3)"}, "QR level H"},
        {58, 1, 3, {"BCSet_QR_KanjiChineseCompaction(0)", "BCSet_QR_ECLevel(2)"}, "QR level Q"},
        {57, 4, 0, {"BCSet_Maxi_Mode(4)"}, "MaxiCode mode"},
        {29, 2, 0, {"BCSet2DCompositeComponent(2)"}, "DataBar composite"},
        {81, 5, 0, {"BCSet2DCompositeComponent(0)"}, "DataBar mode out of range: none"},
        {78, 0, 0, {"BCSet2DCompositeComponent(0)"}, "truncated DataBar"},
        {20, 3, 3, {}, "Code 128 has no 2D settings"},
    };
    for (const Row& r : rows) {
        rec.calls.clear();
        // A new creator for each row, so no mode or security is carried over from the row before.
        BarcodeCreator c;
        c.setType(r.code);
        c.setMode(r.mode);
        c.setSecurity(r.security);
        unsigned long size = 0;
        tagTUKRect rect;
        EXPECT_EQ(c.createBarcodeData(nullptr, size, rect, 72), 0u) << r.why;
        const auto calls = only({"BCSet_", "BCSet2D"});
        EXPECT_EQ(calls, r.calls) << r.why;
        // The settings come between the ratio and the alignment.
        const auto around = only({"BCSetBCType", "BCSet_", "BCSet2D", "BCSetTextAlignment"});
        // The filter keeps the call order, so a setting made before the type or after the
        // alignment would take the first or last place and fail one of these two checks.
        EXPECT_EQ(around.front(), "BCSetBCType(" + std::to_string(r.code) + ")");
        EXPECT_EQ(around.back(), "BCSetTextAlignment(0)");
    }
}

TEST_F(BarcodeCreatorTest, SizeQueryReportsTheKitLengthWhateverItsStatus)
{
    // A nonzero length turns any kit status into success, so BCERR_BUFFER with 1234 returns 0. In
    // the last row the writer reports length 0, yet the caller still holds 777, so the caller's
    // variable is written only once there is a length to report.
    struct Row {
        unsigned long length;
        ERRCODE status;
        TUKSTATUS expected;
        unsigned long size;
        const char* why;
    } rows[] = {
        {1234, BCERR_BUFFER, 0, 1234, "buffer too small: the length counts"},
        {99, BCERR_OK, 0, 99, "kit succeeded"},
        {0, BCERR_TOOLARGE, BCERR_TOOLARGE, 777, "no length: the kit's status, size untouched"},
    };
    for (const Row& r : rows) {
        rec.calls.clear();
        rec.outputLength = r.length;
        rec.outputStatus = r.status;
        BarcodeCreator c;
        unsigned long size = 777;
        tagTUKRect rect;
        EXPECT_EQ(c.createBarcodeData(nullptr, size, rect, 72), r.expected) << r.why;
        EXPECT_EQ(size, r.size) << r.why;
        // The writer is told a capacity of 1, not the caller's 777: a query does not pass on the
        // size it was given.
        EXPECT_EQ(only({"BCBitmapToMemoryA"}), std::vector<std::string>{"BCBitmapToMemoryA(PNG,1,0,7891,12345,0)"});
    }
}

// For each row one kit call fails. Its status must come back unchanged, and nothing but BCFree may
// follow it in the log.
TEST_F(BarcodeCreatorTest, FailingCallEndsTheBuildAndFreesTheObject)
{
    struct Row {
        const char* failing;
        // The type has to be one that makes the failing call at all: BCSetFormatA needs 76 and
        // BCSet_QR_ECLevel needs 58.
        int type;
        const char* lastBeforeFree;
    } rows[] = {
        {"BCSetBCType", 8, "BCSetBCType(8)"},
        {"BCSetTranslateEsc", 8, "BCSetTranslateEsc(1)"},
        {"BCSetFormatA", 76, "BCSetFormatA(J)"},
        {"BCCheck", 8, "BCCheck()"},
        {"BCCreate", 8, "BCCreate()"},
        {"BCGetBarcodeSize", 8, "BCGetBarcodeSize(0,0,0,0,2)"},
        {"BCSet_QR_ECLevel", 58, "BCSet_QR_ECLevel(1)"},
    };
    for (const Row& r : rows) {
        rec.calls.clear();
        // Replaces the whole map, so the failure of the previous row is gone.
        rec.failures = {{r.failing, 0x8006}};
        BarcodeCreator c;
        c.setType(r.type);
        unsigned long size = 0;
        tagTUKRect rect;
        EXPECT_EQ(c.createBarcodeData(nullptr, size, rect, 72), 0x8006u) << r.failing;
        // Stops the test here if the log is too short, since the index size() - 2 below would wrap
        // around.
        ASSERT_GE(rec.calls.size(), 2u);
        EXPECT_EQ(rec.calls[rec.calls.size() - 2], r.lastBeforeFree);
        EXPECT_EQ(rec.calls.back(), "BCFree()");
    }
    // A failing allocation returns at once: nothing to free.
    rec.calls.clear();
    // The fake kit counts only successful allocations, so the check in TearDown still finds zero.
    rec.failures = {{"BCAlloc", BCERR_MEMORY}};
    BarcodeCreator c;
    unsigned long size = 0;
    tagTUKRect rect;
    EXPECT_EQ(c.createBarcodeData(nullptr, size, rect, 72), static_cast<TUKSTATUS>(BCERR_MEMORY));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"BCAlloc()"});
}

// Failures of the text, resolution, bar width reduction and Kanji compaction calls do not end the
// build, unlike those in the test above. The second half covers the minimum size check.
TEST_F(BarcodeCreatorTest, IgnoredStatusesAndMinimumSize)
{
    rec.failures = {{"BCSetTextW", 1}, {"BCSetDPI", 2}, {"BCSetBarWidthReduction", 3}, {"BCSet_QR_KanjiChineseCompaction", 4}};
    BarcodeCreator c;
    std::wstring data = L"x";
    wchar_t* d = data.data();
    // Without a text BCSetTextW would not be called, and its failure would go untested. Type 58
    // below is chosen likewise, to reach the compaction call.
    c.setText(d);
    c.setType(58);
    c.setReduction(0.1f);
    unsigned long size = 0;
    tagTUKRect rect;
    EXPECT_EQ(c.createBarcodeData(nullptr, size, rect, 72), 0u);

    rec.calls.clear();
    rec.failures.clear();
    rec.width = 12.0; // mm
    // The limit is inclusive: 12.0 mm is 12000 micrometres, which fits 12000 but not 11999. The
    // measured height of 7891 exceeds the 5000 given and the answer is still 1, so the width
    // decides. The check works on the object it is handed and allocates none.
    EXPECT_EQ(c.checkOverMinimumSize(rec.object, 12000, 5000, 2), 1);
    EXPECT_EQ(c.checkOverMinimumSize(rec.object, 11999, 5000, 2), 0);
    // The first three log entries belong to the first check. The size mode is changed for the
    // measurement and set back to -1 afterwards.
    EXPECT_EQ(rec.calls[0], "BCSetSizeMode(2)");
    EXPECT_EQ(rec.calls[1], "BCGetBarcodeSize(0,5000,12000,0,2)");
    EXPECT_EQ(rec.calls[2], "BCSetSizeMode(-1)");
}

// Needs no fixture, since lookups, defaults and setters are tested without building a barcode. A
// code that is not in a table, here 99, gives 0.
TEST(BarcodeCreatorTables, CodesMapAsTheProgramUsesThem)
{
    int t = 7, k = 12, p = 101, none = 99;
    EXPECT_EQ(BarcodeCreator::getBarType(t), 10);
    EXPECT_EQ(BarcodeCreator::getBarType(none), 0);
    EXPECT_EQ(BarcodeCreator::getPostalBarType(k), 85);
    EXPECT_EQ(BarcodeCreator::getPostalBarType(none), 0);
    EXPECT_EQ(BarcodeCreator::getBarAlignment(p), 1);
    EXPECT_EQ(BarcodeCreator::getBarAlignment(none), 0);
    BarcodeCreator c;
    EXPECT_EQ(c.getPostScript(), 0);
    EXPECT_EQ(c.getType(), 8);
    EXPECT_EQ(c.getFontPoint(), 24);
    EXPECT_EQ(c.getShowText(), 1);
    EXPECT_EQ(c.getText(), nullptr);
    c.setPostScript(0x100);
    EXPECT_EQ(c.getPostScript(), 0) << "keeps the low 8 bits";
    // The three arrays are read in parallel: types 10 and 13 support neither height nor text, 16,
    // 17 and 20 the height only, and 1 both.
    int types[] = {10, 13, 16, 17, 20, 1};
    int height[] = {0, 0, 1, 1, 1, 1};
    int text[] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.getBarTypeSupportHeight(types[i]), height[i]) << types[i];
        EXPECT_EQ(c.getBarTypeSupportShowText(types[i]), text[i]) << types[i];
    }
    // Agrees with the mode and security table: 78 makes a composite call there, and 20 makes none.
    EXPECT_EQ(c.getCheckModelSecurity(78), 1);
    EXPECT_EQ(c.getCheckModelSecurity(20), 0);
    // Strings are copies; null clears.
    std::wstring s = L"abc";
    wchar_t* p1 = s.data();
    c.setText(p1);
    // Changes the source after the setter has run. Had the creator kept the pointer, getText would
    // now give Xbc.
    s[0] = L'X';
    EXPECT_EQ(std::wstring(c.getText()), L"abc");
    wchar_t* nul = nullptr;
    c.setText(nul);
    EXPECT_EQ(c.getText(), nullptr);
}

// Barcode images of objects: what the objects hand the creator, seen at the stand-in kit.
int gLabelResolution = 0;

// Installed through setLabelResolutionSource, which takes only the function, so the value has to
// come from a global that each test sets first.
bool labelResolution(int& r)
{
    r = gLabelResolution;
    return true;
}

// Adds label objects to the kit fixture, so that the values an object passes to its creator can be
// read from the same log.
class ObjectImageTest : public BarcodeCreatorTest {
protected:
    void TearDown() override
    {
        // The source is global state and would otherwise stay set for the next test. The base
        // TearDown has to be called by hand, because this override replaces it.
        setLabelResolutionSource(nullptr);
        BarcodeCreatorTest::TearDown();
    }
    // The cast is unchecked, so K must be the class that objectCreate makes for the given type.
    // The caller releases the result with objectDelete.
    template <class K> K* make(OBJECTTYPE type, float w, float h)
    {
        auto* o = static_cast<K*>(LabelObjectCreator::objectCreate({}, {w, h}, nullptr, nullptr, type));
        o->setSize({w, h}, 1);
        return o;
    }
    PrivateHome home;
};

// Follows an object's properties through to the kit. The scale of 2 doubles the font height from
// 10 to 20 and the 100 by 50 object to 200 by 100 dots. Dots become micrometres as dots * 25400 /
// resolution, truncated: 200 at 72 gives 70555.
TEST_F(ObjectImageTest, BarcodeObjectSettingsAndRectangle)
{
    struct Row {
        BARCODETYPE type;
        int resolution; // 0: no label manager
        OBJECTROTATE rotation;
        unsigned char readable;
        std::vector<std::string> calls;
        const char* why;
    } rows[] = {
        {BARCODETYPE_CODE128, 300, OBJECTROTATE_0, 1,
         {"BCSetTextW(AB7,3)", "BCSetBCType(20)", "BCSetRatioW(1:2:1:2)", "BCSetTextAlignment(2)", "BCSetFontHeight(20)",
          "BCSetPrintText(1,0)", "BCSetDPI(300,300)", "BCSetBarWidthReduction(2,0.10)",
          // H = 40*2 + 20 = 100, B = 100*300/72 = 416 dots: 35221 um; L = 200 dots: 16933 um.
          "BCGetBarcodeSize(0,35221,16933,0,2)"},
         "linear: bar height plus text at the label's resolution"},
        {BARCODETYPE_MAXICODE, 96, OBJECTROTATE_0, 1,
         {"BCSetTextW(AB7,3)", "BCSetBCType(57)", "BCSetRatioW(1:2:1:2)", "BCSet_Maxi_Mode(4)", "BCSetTextAlignment(2)",
          "BCSetFontHeight(20)", "BCSetPrintText(0,0)", "BCSetDPI(300,300)", "BCSetBarWidthReduction(2,0.10)",
          // H = object height 100, B = 100*96/72 = 133 dots: 35189 um; L = 200 at 96: 52916 um.
          "BCGetBarcodeSize(0,35189,52916,0,2)"},
         "MaxiCode drawn at 300 dpi, rectangle still at the label's resolution"},
        {BARCODETYPE_QRCODE, 72, OBJECTROTATE_90, 1,
         {"BCSetTextW(AB7,3)", "BCSetBCType(58)", "BCSetRatioW(1:2:1:2)", "BCSet_QR_KanjiChineseCompaction(-1)",
          "BCSet_QR_ECLevel(1)", "BCSetTextAlignment(2)", "BCSetFontHeight(20)", "BCSetPrintText(0,0)", "BCSetDPI(72,72)",
          "BCSetBarWidthReduction(2,0.10)",
          // Rotated: height from the width (200), length from the height (100).
          "BCGetBarcodeSize(0,70555,35277,0,2)"},
         "a QR Code rotated by 90 takes its height from the width"},
        {BARCODETYPE_DATABAR_STACKED, 0, OBJECTROTATE_0, 1,
         {"BCSetTextW(AB7,3)", "BCSetBCType(79)", "BCSetRatioW(1:2:1:2)", "BCSet2DCompositeComponent(4)",
          "BCSetTextAlignment(2)", "BCSetFontHeight(20)", "BCSetPrintText(0,0)", "BCSetDPI(0,0)",
          "BCSetBarWidthReduction(2,0.10)", "BCGetBarcodeSize(0,35277,70555,0,2)"},
         "no label manager: 72 and the creator's resolution untouched; stacked DataBar shows no text"},
    };
    for (const Row& r : rows) {
        rec.calls.clear();
        if (r.resolution) {
            gLabelResolution = r.resolution;
            setLabelResolutionSource(labelResolution);
        } else {
            // Removes the source that an earlier row installed, so the last row really runs
            // without one.
            setLabelResolutionSource(nullptr);
        }
        auto* o = make<BarcodeLabelObject>(OBJECTTYPE_BARCODE, 100, 50);
        BarcodeProperty* p = o->getProperty();
        p->setBarcodeType(r.type);
        p->setText(const_cast<char*>("AB7"));
        p->setBarHeight(40);
        p->setBarWidthRatio(BARCODERATIO_2);
        // Readable text is asked for in every row, yet only the Code 128 row gets
        // BCSetPrintText(1,0). The other kinds override the property.
        p->setReadableText(r.readable);
        p->setFontSize(10);
        p->setPlacementH(FONTPLACE_H_RIGHT);
        p->setFullFontName(nullptr);
        p->setObjectRotate(r.rotation);
        // Mode 4 is valid for MaxiCode and the stacked DataBar and is passed on as 4. For the QR
        // Code, mode 4 and security 0 lie outside the range, which gives the defaults -1 and 1.
        p->setBarcodeMode(4);
        p->setBarcodeSecurity(0);
        unsigned long size = 0;
        // The null buffer makes this a size query, 2.0 is the scale and 0.1 the bar width
        // reduction.
        EXPECT_EQ(o->image(0, nullptr, size, 2.0f, 0.1f), 0u) << r.why;
        EXPECT_EQ(size, 1234u);
        EXPECT_EQ(only({"BCSetTextW", "BCSetBCType", "BCSetRatioW", "BCSet_", "BCSet2D", "BCSetTextAlignment",
                        "BCSetFontHeight", "BCSetPrintText", "BCSetDPI", "BCSetBarWidthReduction", "BCGetBarcodeSize"}),
                  r.calls)
            << r.why;
        LabelObjectCreator::objectDelete(o);
    }
}

// A text object can also be drawn as a postal barcode. The hyphen is dropped from the data, the
// font height is 12 * 1.5 = 18, and the first argument 1 of image selects the PostScript writer.
TEST_F(ObjectImageTest, PostalBarcodeOfAText)
{
    gLabelResolution = 72;
    setLabelResolutionSource(labelResolution);
    auto* t = make<TextLabelObject>(OBJECTTYPE_TEXT, 150, 20);
    TextProperty* p = t->getProperty();
    p->setBarcodeCountry(BARCODECOUNTRY_US_POSTNET9);
    p->setFontSize(12);
    unsigned long size = 0;
    EXPECT_EQ(t->image(1, const_cast<char*>("12345-6789"), nullptr, size, 1.5f, 0.0f), 0u);
    // B = trunc(28 * 1.5) = 42 dots: 14816 um; L = 225 dots: 79375 um.
    EXPECT_EQ(only({"BCSetTextW", "BCSetBCType", "BCSetFontHeight", "BCSetPrintText", "BCSetFormatA",
                    "BCSetTranslateEsc", "BCGetBarcodeSize", "BCPostscriptToMemoryExt"}),
              (std::vector<std::string>{"BCSetTextW(123456789,9)", "BCSetBCType(42)", "BCSetFontHeight(18)",
                                        "BCSetPrintText(0,0)", "BCSetTranslateEsc(1)",
                                        "BCGetBarcodeSize(0,14816,79375,0,2)",
                                        "BCPostscriptToMemoryExt(1,0,7891,12345,0,1)"}));

    // With a table: no postal-code value for the record gives -1 and no kit call.
    rec.calls.clear();
    // From here on the postal code comes from the table's field FLD03 instead of an argument. The
    // table has no records, so there is nothing to look up for record 0.
    p->setPostalCodeFieldID(const_cast<char*>("FLD03"));
    DatabaseTable table;
    DatabaseTable* tp = &table;
    unsigned int record = 0;
    EXPECT_EQ(t->image(0, tp, record, nullptr, size, 1.0f, 0.0f), static_cast<TUKSTATUS>(-1));
    // Not even BCAlloc is logged, so the data is fetched before any kit object exists.
    EXPECT_TRUE(rec.calls.empty());
    LabelObjectCreator::objectDelete(t);
}

} // namespace
