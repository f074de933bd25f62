// The table of the library's kit calls and the stand-in slot for tests.
#include "core/label/BarcodeKitApi.h"

namespace {

// Binds the kit's functions into one table and keeps the pointer through which the creator reaches
// it. The entries are matched by position, so they must follow the member order of BarcodeKitApi;
// neighbours with the same signature could be swapped without a compile error.
const BarcodeKitApi kLibrary = {
    BCInitLibraryA,
    BCDeInitLibrary,
    BCAlloc,
    BCFree,
    BCSetBCType,
    BCSetTextW,
    BCSetRatioW,
    BCSetTextAlignment,
    BCSetFontHeight,
    BCSetFontNameW,
    BCSetPrintText,
    BCSetFormatA,
    BCSetTranslateEsc,
    BCSetDPI,
    BCSetBarWidthReduction,
    BCSetSizeMode,
    BCSet2DCompositeComponent,
    BCSet_DM_Size,
    BCSet_DM_Rectangular,
    BCSet_Maxi_Mode,
    BCSet_PDF417_ECLevel,
    BCSet_PDF417_EncodingMode,
    BCSet_QR_ECLevel,
    BCSet_QR_KanjiChineseCompaction,
    BCCheck,
    BCCalcCD,
    BCCreate,
    BCGetBarcodeSize,
    BCPostscriptToMemoryExt,
    BCBitmapToMemoryA,
    BCShapesToMemory,
};

const BarcodeKitApi* gKit = &kLibrary;

} // namespace

const BarcodeKitApi& barcodeKit()
{
    return *gKit;
}

void setBarcodeKit(const BarcodeKitApi* kit)
{
    // Only the pointer is kept, so the table must outlive its use.
    gKit = kit ? kit : &kLibrary;
}
