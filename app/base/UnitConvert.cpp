// Conversions round in two ways: A keeps the sign of the computation (negatives truncate toward zero),
// B rounds the magnitude half up and gives it the sign of the input.
#include "app/base/UnitConvert.h"

#include <cmath>
#include <limits>

namespace {

// Integer part plus one for a fraction of 0.5 or more; saturates instead of overflowing on a bad resolution.
int roundA(double x)
{
    // Zero pixels at a resolution of 0 divide 0 by 0, which is NaN and has no int value.
    if (std::isnan(x))
        return 0;
    const double whole = std::trunc(x);
    // The fraction of a negative number is zero or negative and never reaches 0.5: -2.7 gives -2,
    // while 2.5 gives 3.
    double r = whole + ((x - whole) >= 0.5 ? 1.0 : 0.0);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

int withSign(int magnitude, int v)
{
    return v < 0 ? -magnitude : magnitude;
}

double magnitude(int v)
{
    // Taken as a double, since the magnitude of the smallest int does not fit in an int.
    return std::fabs(static_cast<double>(v));
}

} // namespace

int pixel2mm(int v, int dpi)
{
    // An inch is 254 tenths of a millimetre, so 300 pixels at 300 dpi give 254. A resolution of 0
    // makes 5 pixels infinite, which roundA turns into the largest int.
    return roundA(static_cast<double>(v) * 254.0 / dpi);
}

int pixel2inch(int v, int dpi)
{
    return roundA(static_cast<double>(v) / dpi * 100.0);
}

int mm2pixel(int v, int dpi)
{
    // The product is computed in double, so 127 at 300 dpi gives 150 without an integer division
    // losing the fraction.
    return roundA(static_cast<double>(v) / 254.0 * dpi);
}

int mm2inch(int v)
{
    // Tenths of a millimetre to hundredths of an inch: 254 gives 100, and -254 gives -100.
    return withSign(roundA(magnitude(v) * 10.0 / 25.4), v);
}

int inch2mm(int v)
{
    // Whole millimetres first, then tenths.
    return withSign(roundA(magnitude(v) / 100.0 * 25.4) * 10, v);
}

int inch2mm_tailRound(int v)
{
    // Rounds once, at the tenth: 150 hundredths are 38.1 mm and give 381, where inch2mm gives 380.
    return withSign(roundA(magnitude(v) / 100.0 * 25.4 * 10.0), v);
}

namespace {

template <typename Pixel>
void copyRows(const char* source, char* destination, unsigned sourceRowBytes, unsigned destinationRowBytes,
    unsigned width, unsigned short rows, Pixel pixel)
{
    if (source == nullptr || destination == nullptr)
        return;
    for (unsigned y = 0; y < rows; ++y) {
        // Rows start at their own stride, so padding at a row's end is skipped. The cast keeps the
        // offset from wrapping at 32 bits.
        const auto* s = reinterpret_cast<const unsigned char*>(source) + static_cast<std::size_t>(y) * sourceRowBytes;
        auto* d = reinterpret_cast<unsigned char*>(destination) + static_cast<std::size_t>(y) * destinationRowBytes;
        for (unsigned x = 0; x < width; ++x, s += 4, d += 3)
            pixel(s, d);
    }
}

} // namespace

void Conv32To24(const char* source, char* destination, unsigned sourceRowBytes, unsigned destinationRowBytes,
    unsigned width, unsigned short rows)
{
    copyRows(source, destination, sourceRowBytes, destinationRowBytes, width, rows,
        [](const unsigned char* s, unsigned char* d) {
            d[0] = s[1];
            d[1] = s[2];
            d[2] = s[3];
        });
}

void Conv32To24LastAlpha(const char* source, char* destination, unsigned sourceRowBytes,
    unsigned destinationRowBytes, unsigned width, unsigned short rows)
{
    copyRows(source, destination, sourceRowBytes, destinationRowBytes, width, rows,
        [](const unsigned char* s, unsigned char* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        });
}

void Conv32To24LastAlphaWithMask(const char* source, char* destination, unsigned sourceRowBytes,
    unsigned destinationRowBytes, unsigned width, unsigned short rows)
{
    copyRows(source, destination, sourceRowBytes, destinationRowBytes, width, rows,
        [](const unsigned char* s, unsigned char* d) {
            // Only an alpha of exactly 0 counts; a pixel with alpha 1 keeps its colour.
            const bool transparent = s[3] == 0;
            d[0] = transparent ? 255 : s[0];
            d[1] = transparent ? 0 : s[1];
            d[2] = transparent ? 255 : s[2];
        });
}
