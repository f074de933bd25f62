// The kit's C entry points. Each checks its object and arguments, keeps C++ failures inside,
// and forgets a created barcode whenever a setting that shapes the encoding changes.
#include "kit/barcode/BarcodeKit.h"
#include "kit/barcode/KitBarcode.h"
#include "kit/barcode/KitLayout.h"
#include "kit/barcode/KitWriters.h"

#include <cmath>
#include <cstring>
#include <new>

using barcodekit::Settings;

namespace {

constexpr int kMaxTextLength = 8192;
// Pixels of the bitmap kept between pictures at most (a 300 dpi label is well below).
constexpr std::size_t kKeptPixels = 16u << 20;
constexpr int kMaxDpi = 4800;

// Runs a change of the encoding settings; the created barcode no longer matches them.
template <typename F>
ERRCODE change(t_BarCode* bc, F&& f)
{
    if (!bc)
        return BCERR_ARGUMENT;
    try {
        ERRCODE status = f(bc->settings);
        // A rejected value leaves the object as it was: the setting, a created barcode and a
        // cached PNG stay valid. An accepted one withdraws everything derived from the old
        // settings, so the next output call returns BCERR_NOTCREATED until BCCreate runs again.
        if (status == BCERR_OK) {
            bc->created = false;
            bc->checked = false;
            bc->hasPng = false;
            // Releasing the symbol here, not at the next BCCreate, lets ZintDeleter park it as the
            // thread's spare, ready for the next encoding.
            bc->encoded.symbol.reset();
        }
        return status;
    } catch (const std::bad_alloc&) {
        return BCERR_MEMORY;
    } catch (...) {
        return BCERR_ENCODER;
    }
}

// A change that only affects how a created barcode is laid out.
template <typename F>
ERRCODE setLayout(t_BarCode* bc, F&& f)
{
    // There is no try block here, unlike in change(), so a setter whose callback may allocate has
    // to catch its own failures, as BCSetFontNameW does with guarded().
    if (!bc)
        return BCERR_ARGUMENT;
    const ERRCODE status = f(bc->settings);
    // The encoding stays valid because layoutOf() reads the settings afresh for each output; the
    // finished PNG is the one result that has the old layout baked in.
    if (status == BCERR_OK)
        bc->hasPng = false;
    return status;
}

ERRCODE wideString(const wchar_t* text, std::size_t limit, std::u32string& out)
{
    if (!text)
        return BCERR_ARGUMENT;
    // Scanning one character beyond the limit tells a string of exactly limit characters from a
    // longer one, without running through an unterminated buffer.
    const std::size_t n = wcsnlen(text, limit + 1);
    if (n > limit)
        return BCERR_LENGTH;
    out.assign(text, text + n);
    return BCERR_OK;
}

std::string narrow(const std::u32string& s)
{
    std::string out;
    // Each character outside printable ASCII becomes one '?', so the character count stays the
    // same.
    for (char32_t c : s)
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

// "narrow bar:wide bar:narrow space:wide space", each a positive number.
bool parseRatio(const std::u32string& text, barcodekit::Ratio& ratio)
{
    double parts[4];
    int count = 0;
    std::string number;
    // The loop runs one step past the last character so that the end of the text closes the fourth
    // number just as a colon closes the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U':') {
            // The count test must come before the store below, or a fifth number would be written
            // past parts[3]. An empty field, as in "1::1:3", is refused here too.
            if (count == 4 || number.empty() || number.size() > 16)
                return false;
            char* end = nullptr;
            const double v = std::strtod(number.c_str(), &end);
            // Digits and dots alone can still be malformed: "1.2.3" stops strtod at the second dot
            // and "." converts nothing, so in both cases end does not reach the terminator.
            // Refusing zero also keeps the divisions below defined.
            if (*end != '\0' || !std::isfinite(v) || v <= 0 || v > 100)
                return false;
            parts[count++] = v;
            number.clear();
        } else if ((text[i] >= U'0' && text[i] <= U'9') || text[i] == U'.') {
            number += static_cast<char>(text[i]);
        } else {
            return false;
        }
    }
    if (count != 4)
        return false;
    // Wide is divided by narrow, separately for bars and spaces: "2:5:2:6" gives bar 5 / 2 = 2.5
    // and space 6 / 2 = 3.
    ratio.bar = parts[1] / parts[0];
    ratio.space = parts[3] / parts[2];
    return true;
}

ERRCODE layoutOf(t_BarCode* bc, const BCRect* rect, barcodekit::Layout& layout, bool sizeOnly = false)
{
    // The created flag decides, not the presence of a symbol: after a successful BCCheck the
    // encoding is already stored, but output still needs BCCreate.
    if (!bc->created)
        return BCERR_NOTCREATED;
    return barcodekit::layout(bc->settings, bc->encoded, rect, layout, sizeOnly);
}

ERRCODE deliver(const std::string& bytes, void* buffer, unsigned long have, unsigned long* size)
{
    *size = static_cast<unsigned long>(bytes.size());
    // The needed length has been stored by now, so a null buffer works as a size query: the caller
    // gets BCERR_BUFFER with the length, allocates and calls again. A short buffer receives no
    // partial data.
    if (!buffer || have < bytes.size())
        return BCERR_BUFFER;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return BCERR_OK;
}

// Exceptions must not leave the extern "C" functions, whose callers expect a status code, so work
// that may throw runs inside this wrapper.
template <typename F>
ERRCODE guarded(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return BCERR_MEMORY;
    } catch (...) {
        return BCERR_ENCODER;
    }
}

// Lays the symbol out and hands over what the writer makes of it. A failure reports no length, so that a size
// query cannot mistake it for one.
using LayoutWriter = std::string (*)(const barcodekit::Layout&, const std::string&, int);

ERRCODE writeLayoutToMemory(t_BarCode* bc, void* buffer, unsigned long* size, const BCRect* rect, LayoutWriter write)
{
    if (!bc || !size)
        return BCERR_ARGUMENT;
    // The size argument carries the buffer's capacity in and the needed length out, so the
    // capacity has to be saved before the zero overwrites it.
    const unsigned long have = *size;
    *size = 0;
    return guarded([&]() -> ERRCODE {
        barcodekit::Layout layout;
        if (ERRCODE status = layoutOf(bc, rect, layout); status != BCERR_OK)
            return status;
        // The writer runs in full for a size query and again for the fetch that follows; unlike
        // the PNG, these texts are not cached.
        return deliver(write(layout, bc->settings.fontName, bc->settings.dpi), buffer, have, size);
    });
}

} // namespace

extern "C" {

ERRCODE BCInitLibraryA(const char*)
{
    return BCERR_OK;
}

ERRCODE BCDeInitLibrary(void)
{
    return BCERR_OK;
}

ERRCODE BCAlloc(t_BarCode** barcode)
{
    // Allocation uses the non-throwing new, so running out of memory shows up as a null *barcode
    // together with BCERR_MEMORY.
    if (!barcode)
        return BCERR_ARGUMENT;
    *barcode = new (std::nothrow) BCBarcode;
    return *barcode ? BCERR_OK : BCERR_MEMORY;
}

ERRCODE BCFree(t_BarCode* barcode)
{
    // A null object is accepted, since deleting a null pointer does nothing.
    delete barcode;
    return BCERR_OK;
}

ERRCODE BCSetBCType(t_BarCode* bc, int symbology)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        if (!barcodekit::isKnownSymbology(symbology))
            return BCERR_SYMBOLOGY;
        s.symbology = symbology;
        return BCERR_OK;
    });
}

ERRCODE BCSetTextW(t_BarCode* bc, const wchar_t* text, int length)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // Null text is allowed with length 0. It stores an empty text, which encode() later
        // reports as BCERR_NODATA.
        if (length < 0 || (!text && length > 0))
            return BCERR_ARGUMENT;
        if (length > kMaxTextLength)
            return BCERR_LENGTH;
        // The length is explicit and no terminator is needed. A zero character inside the range is
        // stored here and refused by encode() with BCERR_DATA.
        s.text.assign(text, text + length);
        s.hasText = true;
        return BCERR_OK;
    });
}

ERRCODE BCSetRatioW(t_BarCode* bc, const wchar_t* ratio)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        std::u32string text;
        if (ERRCODE status = wideString(ratio, 64, text); status != BCERR_OK)
            return status;
        // Parsing goes into a local value so that a malformed string leaves the earlier ratio in
        // force.
        barcodekit::Ratio parsed;
        if (!parseRatio(text, parsed))
            return BCERR_ARGUMENT;
        s.ratio = parsed;
        return BCERR_OK;
    });
}

ERRCODE BCSetTextAlignment(t_BarCode* bc, int alignment)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        if (alignment < BCALIGN_DEFAULT || alignment > BCALIGN_CENTER)
            return BCERR_ARGUMENT;
        s.alignment = alignment;
        return BCERR_OK;
    });
}

ERRCODE BCSetFontHeight(t_BarCode* bc, int points)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        if (points < 0 || points > 1000)
            return BCERR_ARGUMENT;
        s.fontPoints = points;
        return BCERR_OK;
    });
}

ERRCODE BCSetFontNameW(t_BarCode* bc, const wchar_t* name)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        // The inner guard turns a failed allocation into a status, which setLayout() then treats
        // like any other refusal: the cached PNG is kept.
        return guarded([&]() -> ERRCODE {
            std::u32string text;
            if (ERRCODE status = wideString(name, 256, text); status != BCERR_OK)
                return status;
            s.fontName = narrow(text);
            return BCERR_OK;
        });
    });
}

ERRCODE BCSetPrintText(t_BarCode* bc, int show, int above)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        s.showText = show != 0;
        s.textAbove = above != 0;
        return BCERR_OK;
    });
}

ERRCODE BCSetFormatA(t_BarCode* bc, const char* format)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        if (!format)
            return BCERR_ARGUMENT;
        // Looking at 65 characters at most is enough to tell an accepted format of 64 from one
        // that is too long.
        const std::size_t n = strnlen(format, 65);
        if (n > 64)
            return BCERR_LENGTH;
        s.format.assign(format, n);
        return BCERR_OK;
    });
}

ERRCODE BCSetTranslateEsc(t_BarCode* bc, int on)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        s.translateEscapes = on != 0;
        return BCERR_OK;
    });
}

ERRCODE BCSetDPI(t_BarCode* bc, int x, int y)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        // One resolution serves both directions; the kit draws square dots.
        if (x <= 0 || x > kMaxDpi || y != x)
            return BCERR_ARGUMENT;
        s.dpi = x;
        return BCERR_OK;
    });
}

ERRCODE BCSetBarWidthReduction(t_BarCode* bc, int unit, double value)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        if (!std::isfinite(value) || value < 0)
            return BCERR_ARGUMENT;
        // The reduction is kept in millimetres whatever the unit. Dots are converted with the
        // resolution in force at this moment: 2 dots at 300 dpi become 2 * 25.4 / 300, about 0.169
        // mm. A later BCSetDPI does not convert them again, so set the resolution first.
        switch (unit) {
        case BCUNIT_MM: s.reductionMm = value; break;
        case BCUNIT_INCH: s.reductionMm = value * 25.4; break;
        case BCUNIT_DOTS: s.reductionMm = value * 25.4 / s.dpi; break;
        default: return BCERR_ARGUMENT;
        }
        // Too large a reduction is capped at 10 mm and reported as success, whereas a negative or
        // non-finite one is refused.
        if (s.reductionMm > 10)
            s.reductionMm = 10;
        return BCERR_OK;
    });
}

ERRCODE BCSetSizeMode(t_BarCode* bc, int mode)
{
    return setLayout(bc, [&](Settings& s) -> ERRCODE {
        if (mode != BCSIZE_DEFAULT && mode != BCSIZE_MINIMAL)
            return BCERR_ARGUMENT;
        s.sizeMode = mode;
        return BCERR_OK;
    });
}

ERRCODE BCSet2DCompositeComponent(t_BarCode* bc, int component)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // With 0 the data is taken as purely linear. Values 1 to 4 let plan() split DataBar data
        // at '|' into a linear part and a 2D component.
        if (component < 0 || component > 4)
            return BCERR_ARGUMENT;
        s.composite = component;
        return BCERR_OK;
    });
}

ERRCODE BCSet_DM_Size(t_BarCode* bc, int size)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // 0 leaves the size to the encoder, and 25 to 30 are the rectangular sizes that encode()
        // tries in turn when a rectangle of any size is wanted.
        if (size < 0 || size > 30)
            return BCERR_ARGUMENT;
        s.dmSize = size;
        return BCERR_OK;
    });
}

ERRCODE BCSet_DM_Rectangular(t_BarCode* bc, int rectangular)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        s.dmRectangular = rectangular != 0;
        return BCERR_OK;
    });
}

ERRCODE BCSet_Maxi_Mode(t_BarCode* bc, int mode)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // Modes 2 and 3 carry a separate primary message, which plan() cuts from the front of the
        // data; the other modes send the data whole.
        if (mode < 2 || mode > 6)
            return BCERR_ARGUMENT;
        s.maxiMode = mode;
        return BCERR_OK;
    });
}

ERRCODE BCSet_PDF417_ECLevel(t_BarCode* bc, int level)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // -1 leaves the error correction level to zint; plan() passes the value on unchanged.
        if (level < -1 || level > 8)
            return BCERR_ARGUMENT;
        s.pdfLevel = level;
        return BCERR_OK;
    });
}

ERRCODE BCSet_PDF417_EncodingMode(t_BarCode* bc, int mode)
{
    // zint always chooses the PDF417 compaction itself; the mode is kept and not applied.
    return change(bc, [&](Settings& s) -> ERRCODE {
        if (mode < 0 || mode > 3)
            return BCERR_ARGUMENT;
        s.pdfMode = mode;
        return BCERR_OK;
    });
}

ERRCODE BCSet_QR_ECLevel(t_BarCode* bc, int level)
{
    return change(bc, [&](Settings& s) -> ERRCODE {
        // The kit counts levels from 0 and zint from 1; plan() adds the difference.
        if (level < 0 || level > 3)
            return BCERR_ARGUMENT;
        s.qrLevel = level;
        return BCERR_OK;
    });
}

ERRCODE BCSet_QR_KanjiChineseCompaction(t_BarCode* bc, int compaction)
{
    // zint picks Kanji compaction by itself and has no Chinese compaction: kept, not applied.
    return change(bc, [&](Settings& s) -> ERRCODE {
        if (compaction < -1 || compaction > 2)
            return BCERR_ARGUMENT;
        s.qrCompaction = compaction;
        return BCERR_OK;
    });
}

ERRCODE BCCheck(t_BarCode* bc)
{
    if (!bc)
        return BCERR_ARGUMENT;
    return guarded([&]() -> ERRCODE {
        // Encoding into a local object keeps an existing created barcode intact when the check
        // fails or merely repeats it. The message is replaced either way.
        barcodekit::Encoded trial;
        const ERRCODE status = barcodekit::encode(bc->settings, trial, bc->message);
        // A created barcode already holds the same encoding; otherwise create takes this one.
        if (status == BCERR_OK && !bc->created) {
            bc->encoded = std::move(trial);
            bc->checked = true;
        }
        return status;
    });
}

ERRCODE BCCalcCD(t_BarCode* bc)
{
    // zint adds every check digit while encoding; a given one is verified there.
    return bc ? BCERR_OK : BCERR_ARGUMENT;
}

ERRCODE BCCreate(t_BarCode* bc)
{
    if (!bc)
        return BCERR_ARGUMENT;
    // The old result is withdrawn before any work, so a failed encoding or an exception cannot
    // leave the previous barcode marked as created.
    bc->created = false;
    bc->hasPng = false;
    // change() clears the checked flag with every accepted encoding setting, so a set flag means
    // the stored symbol still fits. A BCCheck followed by BCCreate therefore encodes once.
    if (bc->checked && bc->encoded.symbol) {
        // The settings are those of the successful check: its encoding is this one.
        bc->checked = false;
        bc->created = true;
        return BCERR_OK;
    }
    bc->checked = false;
    return guarded([&]() -> ERRCODE {
        ERRCODE status = barcodekit::encode(bc->settings, bc->encoded, bc->message);
        // If encode() throws, this assignment is skipped and the false set at the top remains.
        bc->created = status == BCERR_OK;
        return status;
    });
}

ERRCODE BCGetBarcodeSize(t_BarCode* bc, const BCRect* rect, void*, int unit, double* width, double* height)
{
    if (!bc || !width || !height)
        return BCERR_ARGUMENT;
    return guarded([&]() -> ERRCODE {
        barcodekit::Layout layout;
        if (ERRCODE status = layoutOf(bc, rect, layout, true); status != BCERR_OK)
            return status;
        // Holding the resolution as a double keeps the divisions below fractional: 450 dots at 300
        // dpi give 1.5 inches or 38.1 mm.
        const double dpi = bc->settings.dpi;
        switch (unit) {
        case BCUNIT_DOTS:
            *width = layout.width;
            *height = layout.height;
            break;
        case BCUNIT_INCH:
            *width = layout.width / dpi;
            *height = layout.height / dpi;
            break;
        case BCUNIT_MM:
            *width = layout.width * 25.4 / dpi;
            *height = layout.height * 25.4 / dpi;
            break;
        default: return BCERR_ARGUMENT;
        }
        return BCERR_OK;
    });
}

ERRCODE BCPostscriptToMemoryExt(t_BarCode* bc, void* buffer, unsigned long* size, const BCRect* rect, int)
{
    return writeLayoutToMemory(bc, buffer, size, rect, barcodekit::writeSvg);
}

ERRCODE BCShapesToMemory(t_BarCode* bc, void* buffer, unsigned long* size, const BCRect* rect)
{
    return writeLayoutToMemory(bc, buffer, size, rect, barcodekit::writeShapes);
}

ERRCODE BCBitmapToMemoryA(t_BarCode* bc, void* buffer, const char* format, unsigned long* size, const BCRect* rect)
{
    if (!bc || !size || !format)
        return BCERR_ARGUMENT;
    const unsigned long have = *size;
    *size = 0;
    if (std::strcmp(format, "PNG") != 0)
        return BCERR_FORMAT;
    return guarded([&]() -> ERRCODE {
        // A size query and the fetch after it usually come with the same rectangle, so the second
        // call reuses the finished PNG. The bytewise comparison is exact because BCRect is four
        // 64-bit integers without padding.
        const bool same = bc->hasPng && bc->created && bc->pngHasRect == (rect != nullptr) &&
                          (!rect || std::memcmp(&bc->pngRect, rect, sizeof *rect) == 0);
        if (!same) {
            // Cleared before bc->png is touched, so a failure halfway through cannot leave a
            // partial picture marked as valid.
            bc->hasPng = false;
            barcodekit::Layout layout;
            if (ERRCODE status = layoutOf(bc, rect, layout); status != BCERR_OK)
                return status;
            // Kept per thread: the pixels of one picture after another take no fresh memory.
            thread_local barcodekit::Raster raster;
            if (ERRCODE status = barcodekit::rasterise(layout, raster); status != BCERR_OK)
                return status;
            const ERRCODE status = barcodekit::writePng(raster, bc->settings.dpi, bc->png);
            // Swapping with an empty vector gives the memory back, whereas clear() would keep the
            // capacity. The PNG is already written, so the pixels are no longer needed.
            if (raster.pixels.capacity() > kKeptPixels)
                std::vector<std::uint8_t>().swap(raster.pixels);  // a rare huge picture is not kept
            if (status != BCERR_OK)
                return status;
            bc->hasPng = true;
            bc->pngHasRect = rect != nullptr;
            // The rectangle is copied because the caller's may be gone by the next call. The
            // separate pngHasRect flag tells a missing rectangle from one of all zeros.
            bc->pngRect = rect ? *rect : BCRect{};
        }
        return deliver(bc->png, buffer, have, size);
    });
}

const char* BCGetLastErrorA(t_BarCode* bc)
{
    // The pointer refers to the object's own string, so it holds until the next check or create on
    // this object, or until BCFree. Copy the text to keep it longer.
    return bc ? bc->message.c_str() : "";
}

} // extern "C"
