// Random symbology, options and data into the kit: check, create, measure and both outputs must
// never crash, and every failure is a status.
#include "kit/barcode/BarcodeKit.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The first input byte picks an entry modulo the 37 listed: byte 40 gives index 3, code 13. Adding
// or removing entries changes what stored inputs select.
constexpr int kCodes[] = {3,  8,  10, 13, 16, 18, 20, 29, 30, 31, 34, 37, 40, 41, 42, 43, 44, 45, 55,
                          57, 58, 63, 64, 65, 66, 67, 68, 70, 71, 76, 78, 79, 80, 81, 85, 90, 96};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const int code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    // Signed, so that negative values reach the setters that do not mask them.
    const int mode = static_cast<std::int8_t>(data[1]);
    const int security = static_cast<std::int8_t>(data[2]);
    // Gives 72, 148, 224 or 300.
    const int dpi = 72 + data[3] % 4 * 76;
    const int flags = data[4];
    const std::int64_t height = (data[5] % 64) * 1000;
    const std::int64_t length = (data[6] % 128) * 1000;
    const int ratio = data[7] % 5;
    std::wstring text;
    // High bytes spread over 0x1300 to 0x255B, below the surrogates. Zero bytes stay in the text,
    // which is why its length is passed along.
    for (std::size_t i = 8; i < size; ++i)
        text += static_cast<wchar_t>(data[i] < 0x80 ? data[i] : 0x80 + data[i] * 37);

    t_BarCode* bc = nullptr;
    if (BCAlloc(&bc) != 0)
        return 0;
    BCSetBCType(bc, code);
    BCSetTextW(bc, text.c_str(), static_cast<int>(text.size()));
    // The last entry is malformed on purpose, to reach the handling of a bad ratio.
    static const wchar_t* kRatios[] = {L"1:2:1:2", L"1:2.2:1:2.2", L"1:2.5:1:2.5", L"1:3:1:3", L"2:1:x"};
    BCSetRatioW(bc, kRatios[ratio]);
    BCSet2DCompositeComponent(bc, mode & 7);
    BCSet_DM_Rectangular(bc, mode & 1);
    BCSet_DM_Size(bc, security & 31);
    BCSet_Maxi_Mode(bc, 2 + (mode & 3));
    // The remainder keeps its sign, so the level runs from -10 to 8: security -9 gives -10, and
    // 127 gives 6.
    BCSet_PDF417_ECLevel(bc, security % 10 - 1);
    BCSet_QR_ECLevel(bc, security & 3);
    BCSetTranslateEsc(bc, flags & 1);
    BCSetPrintText(bc, flags & 2, flags & 4);
    BCSetTextAlignment(bc, (flags >> 3) & 3);
    BCSetFontHeight(bc, (flags >> 5) * 4);
    BCSetDPI(bc, dpi, dpi);
    BCSetBarWidthReduction(bc, BCUNIT_MM, (flags & 0x80) ? 0.05 : 0);
    // The result is ignored so that creation is also tried on data the check refuses.
    BCCheck(bc);
    BCCalcCD(bc);
    if (BCCreate(bc) == 0) {
        const BCRect rect{0, height, length, 0};
        double w = 0, h = 0;
        BCGetBarcodeSize(bc, &rect, nullptr, BCUNIT_MM, &w, &h);
        std::string out(1, '\0');
        for (int form = 0; form < 2; ++form) {
            // One byte of room provokes BCERR_BUFFER; n is then taken as the size needed and the
            // call repeated. The pointer is fetched again because resize may move the buffer.
            unsigned long n = 1;
            ERRCODE e = form ? BCPostscriptToMemoryExt(bc, out.data(), &n, &rect, 1) : BCBitmapToMemoryA(bc, out.data(), "PNG", &n, &rect);
            if (e == BCERR_BUFFER && n > 0) {
                out.resize(n);
                if (form)
                    BCPostscriptToMemoryExt(bc, out.data(), &n, &rect, 1);
                else
                    BCBitmapToMemoryA(bc, out.data(), "PNG", &n, &rect);
            }
        }
    }
    // Reached whether or not creation succeeded, so no run leaves its object behind.
    BCFree(bc);
    return 0;
}
