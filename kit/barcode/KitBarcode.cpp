// Turns the kit's settings into a zint symbol: symbology codes zint lacks are mapped to the nearest
// zint symbology with the data adjusted, and the kit's input conventions are applied.
#include "kit/barcode/KitBarcode.h"

#include <zint.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace barcodekit {

namespace {

// One symbol is kept per thread for the next barcode: zint clears a symbol's output in place, where a new one is
// allocated and zeroed whole (30 KB) for every barcode of a print run.
struct SpareSymbol {
    // Owned by this thread while parked here, and null while the spare is in use.
    zint_symbol* symbol = nullptr;
    ~SpareSymbol();
};
thread_local SpareSymbol tSpare;
// Set once the thread's spare is gone: symbols released later in the thread's exit are deleted.
thread_local bool tSpareGone = false;

SpareSymbol::~SpareSymbol()
{
    // The flag is set first and outlives this object, since a plain bool has no destructor.
    // ZintDeleter reads it to avoid parking a symbol in a spare that is already destroyed.
    tSpareGone = true;
    if (symbol != nullptr)
        ZBarcode_Delete(symbol);
}

// The settings a new symbol starts with: every field before the first output field.
constexpr std::size_t kSettingsBytes = offsetof(zint_symbol, text);

const std::array<unsigned char, kSettingsBytes>& defaultSettings()
{
    // A freshly created symbol supplies zint's own defaults, so they need not be repeated here.
    // The static is initialised once for the process and then shared by the threads as read-only
    // data.
    static const std::array<unsigned char, kSettingsBytes> settings = [] {
        std::array<unsigned char, kSettingsBytes> bytes {};
        if (zint_symbol* made = ZBarcode_Create()) {
            std::memcpy(bytes.data(), made, kSettingsBytes);
            ZBarcode_Delete(made);
        }
        return bytes;
    }();
    return settings;
}

zint_symbol* newSymbol()
{
    // After the spare's destructor has run its pointer must not be used, so late callers in the
    // thread's exit get a new symbol.
    zint_symbol* z = tSpareGone ? nullptr : tSpare.symbol;
    if (z == nullptr)
        return ZBarcode_Create();
    // The slot is emptied before the symbol is handed out; a second symbol needed meanwhile on
    // this thread is then allocated instead of sharing this one.
    tSpare.symbol = nullptr;
    // The spare's output is cleared; its settings are still the last barcode's.
    std::memcpy(static_cast<void*>(z), defaultSettings().data(), kSettingsBytes);
    // Both fields are pointers into the symbol itself. The copied defaults hold the addresses of
    // the template symbol, which has been deleted, so they are aimed at this symbol's own colour
    // arrays again.
    z->fgcolor = z->fgcolour;
    z->bgcolor = z->bgcolour;
    return z;
}

} // namespace

void ZintDeleter::operator()(zint_symbol* symbol) const
{
    // The first symbol released on a thread is parked and further ones are deleted while the slot
    // is taken. ZBarcode_Clear frees the output but leaves the settings, which newSymbol() resets
    // on reuse.
    if (symbol != nullptr && !tSpareGone && tSpare.symbol == nullptr) {
        ZBarcode_Clear(symbol);
        tSpare.symbol = symbol;
        return;
    }
    ZBarcode_Delete(symbol);
}

namespace {

// Kit codes that differ from zint's or need data changes.
enum : int {
    kEan8 = 10,
    kDataBarTruncated = 78,
    // These six codes all become zint's single POSTNET symbology. They differ in the digit count
    // and in whether the last digit is a check digit supplied by the caller.
    kPostnet5 = 40,
    kPostnet6 = 41,
    kPostnet9 = 42,
    kPostnet10 = 43,
    kPostnet11 = 44,
    kPostnet12 = 45,
    kAusCustomer2 = 64,
    kAusCustomer3 = 65,
};

// encode() refuses a code missing from this list before plan() sees it, so a new mapping needs an
// entry here as well. A listed code without a case in plan() goes to zint under the same number.
constexpr int kKnown[] = {3,  8,  10, 13, 16, 18, 20, 29, 30, 31, 34, 37, 40, 41, 42, 43, 44, 45, 55, 57,
                          58, 63, 64, 65, 66, 67, 68, 70, 71, 76, 78, 79, 80, 81, 85, 90, 96};

// A refused character leaves the output untouched. For example U+20AC takes the three-byte branch:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
bool appendUtf8(std::string& out, char32_t c)
{
    // Surrogate halves are not characters of their own and have no valid UTF-8 form.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        return false;
    }
    return true;
}

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isDataBar(int code)
{
    return (code >= 29 && code <= 31) || (code >= 78 && code <= 81);
}

// plan() asks after the truncated code has been replaced by the omnidirectional one, so each
// DataBar code that reaches this point has a composite partner.
int compositeOf(int zintLinear)
{
    switch (zintLinear) {
    case BARCODE_DBAR_OMN: return BARCODE_DBAR_OMN_CC;
    case BARCODE_DBAR_LTD: return BARCODE_DBAR_LTD_CC;
    case BARCODE_DBAR_EXP: return BARCODE_DBAR_EXP_CC;
    case BARCODE_DBAR_STK: return BARCODE_DBAR_STK_CC;
    case BARCODE_DBAR_OMNSTK: return BARCODE_DBAR_OMNSTK_CC;
    case BARCODE_DBAR_EXPSTK: return BARCODE_DBAR_EXPSTK_CC;
    default: return 0;
    }
}

ERRCODE fromZint(int error)
{
    switch (error) {
    case ZINT_ERROR_TOO_LONG: return BCERR_LENGTH;
    case ZINT_ERROR_INVALID_DATA: return BCERR_DATA;
    case ZINT_ERROR_INVALID_CHECK: return BCERR_CHECKDIGIT;
    case ZINT_ERROR_INVALID_OPTION: return BCERR_OPTION;
    case ZINT_ERROR_MEMORY: return BCERR_MEMORY;
    // Also reached with an error of 0, when encode() finds that zint reported success but produced
    // no vector picture.
    default: return BCERR_ENCODER;
    }
}

// What zint gets: symbology, data, primary message and options.
struct Plan {
    int zint = 0;
    std::string data;
    std::string primary;
    int inputMode = UNICODE_MODE;
    // -1 and the zeros below leave the choice to zint, and a height of 0 makes runZint() keep the
    // symbol's default.
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
    float height = 0;
    bool dmRectangularSearch = false;
};

ERRCODE postnet(const std::string& data, std::size_t digits, bool checkGiven, Plan& plan, std::string& message)
{
    if (!allDigits(data)) {
        message = "POSTNET takes digits only";
        return BCERR_DATA;
    }
    const std::size_t wanted = digits + (checkGiven ? 1 : 0);
    if (data.size() != wanted) {
        message = "POSTNET data has the wrong length";
        return BCERR_LENGTH;
    }
    plan.zint = BARCODE_POSTNET;
    // A given check digit is cut off because zint appends its own; it is compared below instead of
    // being encoded twice.
    plan.data = data.substr(0, digits);
    if (checkGiven) {
        int sum = 0;
        for (char c : plan.data)
            sum += c - '0';
        // The check digit brings the digit sum to a multiple of ten: "12345" sums to 15, so (10 -
        // 5) % 10 = 5 and "123455" is accepted. The outer remainder turns the 10 of a sum such as
        // 20 into 0.
        if ((10 - sum % 10) % 10 != data.back() - '0') {
            message = "POSTNET check digit is wrong";
            return BCERR_CHECKDIGIT;
        }
    }
    return BCERR_OK;
}

// EAN and UPC: the data without its check digit, or with it (then zint verifies it).
ERRCODE eanUpc(const std::string& data, std::size_t digits, std::size_t alsoWithout, int plain, int withCheck,
               Plan& plan, std::string& message)
{
    if (!allDigits(data)) {
        message = "EAN and UPC take digits only";
        return BCERR_DATA;
    }
    // An alsoWithout of 0 means there is no second length. UPC-E uses it to take 6 digits as well
    // as 7 without a check digit; 8 digits then include one.
    if (data.size() == digits || (alsoWithout && data.size() == alsoWithout)) {
        plan.zint = plain;
    } else if (data.size() == digits + 1) {
        plan.zint = withCheck;
    } else {
        message = "EAN or UPC data has the wrong length";
        return BCERR_LENGTH;
    }
    plan.data = data;
    return BCERR_OK;
}

ERRCODE plan(const Settings& s, const std::string& data, Plan& p, std::string& message)
{
    const int code = s.symbology;
    p.zint = code;
    p.data = data;
    switch (code) {
    case 18: {
        // Codabar without start and stop characters gets "A" at both ends.
        auto isStartStop = [](char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); };
        // Reading the first character relies on encode() having refused empty text. "123" becomes
        // "A123A".
        if (!isStartStop(data.front()))
            p.data = "A" + data + "A";
        break;
    }
    case kEan8: return eanUpc(data, 7, 0, BARCODE_EANX, BARCODE_EANX_CHK, p, message);
    case 13: return eanUpc(data, 12, 0, BARCODE_EANX, BARCODE_EANX_CHK, p, message);
    case 34: return eanUpc(data, 11, 0, BARCODE_UPCA, BARCODE_UPCA_CHK, p, message);
    case 37: return eanUpc(data, 7, 6, BARCODE_UPCE, BARCODE_UPCE_CHK, p, message);
    case 16:
        // Application identifiers are written in round brackets, as in "(01)", which zint expects
        // in square brackets unless told otherwise.
        p.inputMode = GS1_MODE | GS1PARENS_MODE;
        break;
    case kPostnet5: return postnet(data, 5, false, p, message);
    case kPostnet6: return postnet(data, 5, true, p, message);
    case kPostnet9: return postnet(data, 9, false, p, message);
    case kPostnet10: return postnet(data, 9, true, p, message);
    case kPostnet11: return postnet(data, 11, false, p, message);
    case kPostnet12: return postnet(data, 11, true, p, message);
    case 63:
        p.zint = BARCODE_AUSPOST;
        break;
    case kAusCustomer2:
    case kAusCustomer3: {
        // Customer 2 and 3 are the standard customer code with a customer information field; an
        // unused part of the field is filled with blanks, which zint encodes in the C table.
        const std::size_t alpha = code == kAusCustomer2 ? 13 : 18;
        const std::size_t numeric = code == kAusCustomer2 ? 16 : 23;
        p.zint = BARCODE_AUSPOST;
        if (data.size() < 8 || data.size() > numeric || (data.size() > alpha && !allDigits(data))) {
            message = "Australia Post customer data has the wrong length";
            return BCERR_LENGTH;
        }
        // Padding brings the data to a length that zint recognises. For customer 2, 10 characters
        // get 3 blanks to reach 13, while 14 digits no longer fit there and get 2 zeros to reach
        // 16.
        if (data.size() <= alpha)
            p.data.append(alpha - data.size(), ' ');
        else
            p.data.insert(p.data.size(), numeric - data.size(), '0');
        break;
    }
    case 85:
        // Intelligent Mail: zint wants "-" between the 20-digit tracking code and the routing code.
        if (data.find('-') == std::string::npos && data.size() > 20)
            p.data.insert(20, "-");
        break;
    case 55:
        p.option1 = s.pdfLevel;
        break;
    case 57: {
        p.option1 = s.maxiMode;
        if (s.maxiMode == 2 || s.maxiMode == 3) {
            std::size_t bar = data.find('|');
            // Without a '|' the primary message is cut by length: postcode (9 characters in mode
            // 2, 6 in mode 3), 3 digits of country and 3 of service class. In mode 2
            // "999999999840012HELLO" gives the primary "999999999840012" and the data "HELLO".
            const std::size_t fixed = s.maxiMode == 2 ? 15 : 12;
            if (bar == std::string::npos) {
                if (data.size() < fixed) {
                    message = "MaxiCode primary message is too short";
                    return BCERR_LENGTH;
                }
                bar = fixed;
                p.primary = data.substr(0, fixed);
                p.data = data.substr(fixed);
            } else {
                p.primary = data.substr(0, bar);
                p.data = data.substr(bar + 1);
            }
            // A primary message alone is allowed; the blank keeps the empty-data test at the end
            // from refusing it.
            if (p.data.empty())
                p.data = " ";
        }
        break;
    }
    case 58:
        p.option1 = s.qrLevel + 1;
        break;
    case 71:
        p.inputMode = UNICODE_MODE;
        p.option2 = s.dmSize;
        // DM_SQUARE keeps zint's automatic choice from picking a rectangle. With rectangles wanted
        // and no size given, encode() has to search; an explicit size is used as it is.
        if (!s.dmRectangular)
            p.option3 = DM_SQUARE;
        else if (s.dmSize == 0)
            p.dmRectangularSearch = true;
        break;
    default: break;
    }

    if (isDataBar(code)) {
        p.zint = code == kDataBarTruncated ? BARCODE_DBAR_OMN : code;
        if (code == kDataBarTruncated)
            p.height = 13; // a truncated symbol is the omnidirectional one at 13 modules' height
        std::string linear = data;
        std::string component;
        const std::size_t bar = data.find('|');
        // Without a composite setting a '|' is not a separator and stays in the linear data.
        if (s.composite >= 1 && s.composite <= 4 && bar != std::string::npos) {
            linear = data.substr(0, bar);
            component = data.substr(bar + 1);
        }
        const bool expanded = code == 31 || code == 81;
        // The fixed-length DataBar types take the bare item number, with the (01) identifier
        // implied. The expanded types carry several identifiers and keep theirs.
        if (!expanded && linear.rfind("(01)", 0) == 0)
            linear.erase(0, 4);
        if (expanded)
            p.inputMode = GS1_MODE | GS1PARENS_MODE;
        // An empty component, as in data ending with '|', falls back to the plain linear symbol.
        if (component.empty()) {
            p.data = linear;
        } else {
            if (linear.size() >= sizeof(zint_symbol::primary)) {
                message = "composite linear data is too long";
                return BCERR_LENGTH;
            }
            // For a composite zint expects the linear part in the primary field and the 2D
            // component as the data, so the two trade places here.
            p.zint = compositeOf(p.zint);
            p.primary = linear;
            p.data = component;
            p.inputMode = GS1_MODE | GS1PARENS_MODE;
            p.option1 = s.composite == 1 ? 0 : s.composite - 1; // 1 automatic, 2..4 CC-A..CC-C
        }
    }
    // runZint() copies the primary with its terminator into a fixed array, so the text must be
    // shorter than that array. MaxiCode primaries split at '|' can have any length before this
    // test.
    if (p.primary.size() >= sizeof(zint_symbol::primary)) {
        message = "primary message is too long";
        return BCERR_LENGTH;
    }
    if (p.data.empty()) {
        message = "no data";
        return BCERR_NODATA;
    }
    return BCERR_OK;
}

int runZint(const Plan& p, bool escapes, ZintSymbol& symbol)
{
    // The old symbol is released before a new one is requested, so that newSymbol() finds it
    // parked as the spare. With the second reset alone, newSymbol() would run first and have to
    // allocate.
    symbol.reset();
    symbol.reset(newSymbol());
    if (!symbol)
        return ZINT_ERROR_MEMORY;
    zint_symbol* z = symbol.get();
    z->symbology = p.zint;
    z->input_mode = p.inputMode | (escapes ? ESCAPE_MODE : 0);
    z->option_1 = p.option1;
    z->option_2 = p.option2;
    z->option_3 = p.option3;
    if (p.height > 0)
        z->height = p.height;
    z->show_hrt = 0;
    // The vector picture then begins at the symbol itself, with no blank margin around it.
    z->output_options = BARCODE_NO_QUIET_ZONES;
    std::memcpy(z->primary, p.primary.c_str(), p.primary.size() + 1);
    return ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(p.data.data()), static_cast<int>(p.data.size()));
}

} // namespace

bool isKnownSymbology(int symbology)
{
    for (int code : kKnown)
        if (code == symbology)
            return true;
    return false;
}

ERRCODE encode(const Settings& s, Encoded& out, std::string& message)
{
    // Cleared at the start so that a refusal on any path leaves no symbol of earlier settings
    // behind.
    out.symbol.reset();
    message.clear();
    if (!isKnownSymbology(s.symbology)) {
        message = "symbology not offered";
        return BCERR_SYMBOLOGY;
    }
    if (!s.hasText || s.text.empty()) {
        message = "no data";
        return BCERR_NODATA;
    }
    std::string data;
    for (char32_t c : s.text) {
        if (c == 0 || !appendUtf8(data, c)) {
            message = "data holds a character that is not text";
            return BCERR_DATA;
        }
    }
    // The limit applies to UTF-8 bytes, so text beyond ASCII reaches it with fewer characters.
    if (data.size() > ZINT_MAX_DATA_LEN) {
        message = "data is too long";
        return BCERR_LENGTH;
    }

    Plan p;
    if (ERRCODE status = plan(s, data, p, message); status != BCERR_OK)
        return status;

    int error = 0;
    if (p.dmRectangularSearch) {
        // zint has no "any rectangular size": take the smallest rectangular one that holds the data.
        for (int size = 25; size <= 30; ++size) {
            p.option2 = size;
            error = runZint(p, s.translateEscapes, out.symbol);
            // Sizes are tried in ascending order and a mere warning counts as a fit. If none holds
            // the data, the error from size 30 is the one reported.
            if (error < ZINT_ERROR)
                break;
        }
    } else {
        error = runZint(p, s.translateEscapes, out.symbol);
    }
    if (error >= ZINT_ERROR) {
        // The message must be taken before the reset, which may clear the symbol or delete it. A
        // missing symbol means that allocation failed.
        message = out.symbol ? out.symbol->errtxt : "out of memory";
        out.symbol.reset();
        return fromZint(error);
    }
    error = ZBarcode_Buffer_Vector(out.symbol.get(), 0);
    if (error >= ZINT_ERROR || !out.symbol->vector) {
        message = out.symbol->errtxt;
        out.symbol.reset();
        return fromZint(error);
    }

    const int code = s.symbology;
    out.shape = (code == 55 || code == 57 || code == 58 || code == 71) ? Shape::Matrix : Shape::Linear;
    // These symbologies are built from narrow and wide elements, so the ratio set by the caller
    // has a meaning for them.
    out.remapRatio = code == 3 || code == 8 || code == 18;
    out.readable = reinterpret_cast<const char*>(out.symbol->text);
    return BCERR_OK;
}

} // namespace barcodekit
