// The barcode creator: the order of kit calls for one barcode, the two-dimensional settings per
// symbology and the code tables. Every way out after the allocation frees the kit's object.
#include "core/label/BarcodeCreator.h"

#include "core/label/BarcodeKitApi.h"

#include <cwchar>
#include <new>

namespace {

// Turns the settings stored in a BarcodeCreator into calls on the current kit table and delivers
// the finished image bytes. The static lookups translate program codes into kit codes, which a
// caller passes to the setters before createBarcodeData. That method allocates a kit object,
// applies the settings, has them checked, creates the barcode, measures it and writes it out,
// while setBCModeSecurity picks the helper for the symbology. Kit error codes are cast unchanged
// to TUKSTATUS.
TUKSTATUS status(ERRCODE code)
{
    return static_cast<TUKSTATUS>(code);
}

t_BarCode* kitObject(void* p)
{
    return static_cast<t_BarCode*>(p);
}

// Frees the kit's barcode object on every way out of a build.
struct KitObjectGuard {
    // Stays null until the allocation succeeds, so an early exit has nothing to free.
    t_BarCode* object = nullptr;
    ~KitObjectGuard()
    {
        if (object)
            barcodeKit().free(object);
    }
};

} // namespace

BarcodeCreator::~BarcodeCreator()
{
    delete[] mText;
    delete[] mFontName;
    delete[] mRatio;
}

// The old target is deleted first, so source must not point into it. A null source clears the
// target, and a failed allocation also leaves it null, which createBarcodeData treats as not set.
void BarcodeCreator::copyWideChar(wchar_t*& target, wchar_t*& source)
{
    delete[] target;
    target = nullptr;
    if (!source)
        return;
    const std::size_t length = std::wcslen(source);
    target = new (std::nothrow) wchar_t[length + 1];
    if (target)
        std::wmemcpy(target, source, length + 1);
}

// Program types 1 to 20 index the table and anything else gives 0. Types 10 to 13 become 57, 55,
// 71 and 58, the codes that have their own helpers in setBCModeSecurity; 14 to 20 land in the
// range handled by setBCModeGS1.
int BarcodeCreator::getBarType(int& type)
{
    static constexpr int kKitCodes[21] = {0,  18, 8,  3,  20, 34, 37, 10, 13, 16, 57,
                                          55, 71, 58, 29, 78, 79, 80, 30, 31, 81};
    return (type >= 1 && type <= 20) ? kKitCodes[type] : 0;
}

// Kinds 1 to 18 are valid and others give 0. Kinds 11 and 12 share kit code 85, so the mapping
// can't be reversed; kind 8 gives 76, which createBarcodeData formats differently.
int BarcodeCreator::getPostalBarType(int& kind)
{
    static constexpr int kKitCodes[19] = {0, 63, 64, 65, 66, 67, 68, 96, 76, 90, 70, 85, 85, 40, 41, 42, 43, 44, 45};
    return (kind >= 1 && kind <= 18) ? kKitCodes[kind] : 0;
}

// The order is not parallel: 102 gives 3 and 103 gives 2. Unknown placements fall back to 0.
int BarcodeCreator::getBarAlignment(int& placement)
{
    switch (placement) {
    case 101: return 1;
    case 102: return 3;
    case 103: return 2;
    default: return 0;
    }
}

// Expects the program type, not the kit code. Types 10 to 13 take their height from the object's
// size instead of a bar height setting.
int BarcodeCreator::getBarTypeSupportHeight(int& type)
{
    return (type >= 10 && type <= 13) ? 0 : 1;
}

int BarcodeCreator::getBarTypeSupportShowText(int& type)
{
    return ((type >= 10 && type <= 13) || type == 16 || type == 17 || type == 20) ? 0 : 1;
}

// Expects the kit code, unlike the two methods above. The codes listed are the ones
// setBCModeSecurity acts on, so the two lists must change together.
int BarcodeCreator::getCheckModelSecurity(int kitCode)
{
    return ((kitCode >= 29 && kitCode <= 31) || kitCode == 55 || kitCode == 57 || kitCode == 58 || kitCode == 71 ||
            (kitCode >= 78 && kitCode <= 81))
               ? 1
               : 0;
}

TUKSTATUS BarcodeCreator::setBCModeSecurity(void* kitBarcode, int kitCode, short mode, short security)
{
    if ((kitCode >= 29 && kitCode <= 31) || (kitCode >= 78 && kitCode <= 81))
        return setBCModeGS1(kitBarcode, mode);
    switch (kitCode) {
    case 55: return setBCModeSecurityPDF417(kitBarcode, mode, security);
    case 57: return setBCModeMaxiCode(kitBarcode, mode);
    case 58: return setBCModeSecurityQRCode(kitBarcode, mode, security);
    case 71: return setBCModeSecurityDataMatrix(kitBarcode, mode, security);
    default: return TUK_OK;
    }
}

// Modes 1 to 4 pass through as the component number; any other mode selects 0.
TUKSTATUS BarcodeCreator::setBCModeGS1(void* kitBarcode, short mode)
{
    const int component = (mode >= 1 && mode <= 4) ? mode : 0;
    return status(barcodeKit().set2DCompositeComponent(kitObject(kitBarcode), component));
}

// Modes 0 to 3 select encoding mode 0 and mode 4 selects 1; other modes leave the kit's setting
// alone. Security is passed on unchanged, but only from -1 to 8.
TUKSTATUS BarcodeCreator::setBCModeSecurityPDF417(void* kitBarcode, short mode, short security)
{
    TUKSTATUS result = TUK_OK;
    if (mode >= 0 && mode <= 3)
        result = status(barcodeKit().setPDF417EncodingMode(kitObject(kitBarcode), 0));
    else if (mode == 4)
        result = status(barcodeKit().setPDF417EncodingMode(kitObject(kitBarcode), 1));
    if (security >= -1 && security <= 8)
        result = status(barcodeKit().setPDF417ECLevel(kitObject(kitBarcode), security));
    return result;
}

TUKSTATUS BarcodeCreator::setBCModeMaxiCode(void* kitBarcode, short mode)
{
    return status(barcodeKit().setMaxiMode(kitObject(kitBarcode), mode));
}

TUKSTATUS BarcodeCreator::setBCModeSecurityQRCode(void* kitBarcode, short mode, short security)
{
    // Modes 1 to 3 become 0 to 2, and any other mode becomes -1.
    const int compaction = (mode >= 1 && mode <= 3) ? mode - 1 : -1;
    barcodeKit().setQRKanjiChineseCompaction(kitObject(kitBarcode), compaction);
    // Security 1 to 4 maps to levels 0 to 3. Level 1 is also the fallback for values out of range,
    // which is why 2 needs no case of its own.
    int level = 1;
    switch (security) {
    case 1: level = 0; break;
    case 3: level = 2; break;
    case 4: level = 3; break;
    default: break;
    }
    return status(barcodeKit().setQRECLevel(kitObject(kitBarcode), level));
}

TUKSTATUS BarcodeCreator::setBCModeSecurityDataMatrix(void* kitBarcode, short mode, short security)
{
    // Square and rectangular sizes share one numbering in the kit: mode 0 uses 1 to 24 and mode 1
    // continues at 25. With mode 1 and security 3 the size is 24 + 3 = 27. A security value out of
    // range gives size 0, and other modes change nothing.
    int size = 0;
    if (mode == 0)
        size = (security >= 1 && security <= 24) ? security : 0;
    else if (mode == 1)
        size = (security >= 1 && security <= 6) ? 24 + security : 0;
    else
        return TUK_OK;
    if (ERRCODE e = barcodeKit().setDMRectangular(kitObject(kitBarcode), mode); e != BCERR_OK)
        return status(e);
    return status(barcodeKit().setDMSize(kitObject(kitBarcode), size));
}

int BarcodeCreator::checkOverMinimumSize(void* kitBarcode, int width, int height, int unit)
{
    t_BarCode* object = kitObject(kitBarcode);
    barcodeKit().setSizeMode(object, BCSIZE_MINIMAL);
    const BCRect rect{0, height, width, 0};
    double needWidth = 0, needHeight = 0;
    const ERRCODE e = barcodeKit().getBarcodeSize(object, &rect, nullptr, unit, &needWidth, &needHeight);
    // The size mode is put back before the error is tested, so a failed measurement doesn't leave
    // the object in minimal mode.
    barcodeKit().setSizeMode(object, BCSIZE_DEFAULT);
    if (e != BCERR_OK)
        return 0;
    if (unit == BCUNIT_MM)
        needWidth *= 1000;
    return needWidth <= width ? 1 : 0;
}

TUKSTATUS BarcodeCreator::createBarcodeData(void* buffer, unsigned long& size, tagTUKRect& rectangle, int)
{
    const BarcodeKitApi& kit = barcodeKit();
    KitObjectGuard guard;
    if (ERRCODE e = kit.alloc(&guard.object); e != BCERR_OK) {
        // Whatever a failed allocation left in the pointer must not reach the guard's destructor.
        guard.object = nullptr;
        return status(e);
    }
    t_BarCode* object = guard.object;

    if (mText)
        kit.setTextW(object, mText, static_cast<int>(std::wcslen(mText)));
    if (ERRCODE e = kit.setBCType(object, mType); e != BCERR_OK)
        return status(e);
    if (mRatio)
        if (ERRCODE e = kit.setRatioW(object, mRatio); e != BCERR_OK)
            return status(e);
    // The kit type has to be set already, since the helpers chosen here adjust options of that
    // symbology.
    if (TUKSTATUS s = setBCModeSecurity(object, mType, static_cast<short>(mMode), static_cast<short>(mSecurity));
        s != TUK_OK)
        return s;
    if (ERRCODE e = kit.setTextAlignment(object, mAlign); e != BCERR_OK)
        return status(e);
    if (ERRCODE e = kit.setFontHeight(object, mFontPoint); e != BCERR_OK)
        return status(e);
    if (mFontName)
        if (ERRCODE e = kit.setFontNameW(object, mFontName); e != BCERR_OK)
            return status(e);
    if (ERRCODE e = kit.setPrintText(object, mShowText, 0); e != BCERR_OK)
        return status(e);
    // The Japanese postal code takes its own format and no escape sequences.
    const ERRCODE formatStatus = mType == 76 ? kit.setFormatA(object, "J") : kit.setTranslateEsc(object, 1);
    if (formatStatus != BCERR_OK)
        return status(formatStatus);
    // From here on the text and its format are complete; a setting the kit refuses ends the build
    // before anything is created.
    if (ERRCODE e = kit.check(object); e != BCERR_OK)
        return status(e);
    if (ERRCODE e = kit.calcCD(object); e != BCERR_OK)
        return status(e);
    kit.setDPI(object, mResolution, mResolution);
    if (mReduction > 0)
        kit.setBarWidthReduction(object, BCUNIT_MM, mReduction);
    if (ERRCODE e = kit.create(object); e != BCERR_OK)
        return status(e);

    BCRect kitRect{rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
    double width = 0, height = 0;
    if (ERRCODE e = kit.getBarcodeSize(object, &kitRect, nullptr, BCUNIT_MM, &width, &height); e != BCERR_OK)
        return status(e);
    // The kit answers in millimetres and the rectangle holds micrometres, so a height of 12.7
    // becomes 12700. Storing height in top and width in right relies on bottom and left being 0,
    // as the image methods pass them.
    kitRect.top = static_cast<std::int64_t>(height * 1000);
    kitRect.right = static_cast<std::int64_t>(width * 1000);

    // 0 a PNG, 1 SVG text, 2 the kit's plain shapes (for drawing in this process).
    const auto output = [&](void* into, unsigned long* length) {
        // A kit table with no shapes function falls through to the SVG call, because the mode is
        // still nonzero.
        if (mPostScript == kShapesOutput && kit.shapesToMemory != nullptr)
            return kit.shapesToMemory(object, into, length, &kitRect);
        return mPostScript ? kit.postscriptToMemoryExt(object, into, length, &kitRect, 1)
                           : kit.bitmapToMemoryA(object, into, "PNG", length, &kitRect);
    };
    ERRCODE e = BCERR_OK;
    if (buffer) {
        e = output(buffer, &size);
    } else {
        // A size query still runs the output call, with one scratch byte as its target. The length
        // the kit reports becomes size, and the status that came with it is replaced by BCERR_OK.
        unsigned char scratch[1] = {0};
        unsigned long length = 1;
        e = output(scratch, &length);
        if (length > 0) {
            size = length;
            e = BCERR_OK;
        }
    }
    // Both the size query and the real write hand back the measured size; the earlier returns
    // leave the caller's rectangle untouched.
    rectangle.top = static_cast<std::int32_t>(kitRect.top);
    rectangle.right = static_cast<std::int32_t>(kitRect.right);
    return status(e);
}

TUKSTATUS BarcodeCreator::initLibrary()
{
    return status(barcodeKit().initLibrary("/usr/local/share/tbarcode10"));
}

TUKSTATUS BarcodeCreator::deInitLibrary()
{
    return status(barcodeKit().deInitLibrary());
}
