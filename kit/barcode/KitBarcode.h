// The kit barcode object behind t_BarCode: its settings and the zint encoding made from them.
#pragma once

#include "kit/barcode/BarcodeKit.h"

#include <memory>
#include <string>

struct zint_symbol;

namespace barcodekit {

struct ZintDeleter {
    void operator()(zint_symbol* symbol) const;
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

// How a symbology is laid out when fitted into a rectangle.
enum class Shape { Linear, Matrix };

// Wide-to-narrow ratio of bars and of spaces; 0 keeps the encoder's own.
struct Ratio {
    double bar = 0;
    double space = 0;
};

struct Settings {
    int symbology = 0;
    bool hasText = false;
    std::u32string text;
    Ratio ratio;
    int alignment = BCALIGN_DEFAULT;
    int fontPoints = 8;
    std::string fontName;
    bool showText = true;
    bool textAbove = false;
    std::string format;
    bool translateEscapes = false;
    int dpi = 300;
    double reductionMm = 0;
    int sizeMode = BCSIZE_DEFAULT;
    int composite = 0;
    int dmSize = 0;
    bool dmRectangular = false;
    int maxiMode = 4;
    int pdfLevel = -1;
    int pdfMode = 0;
    int qrLevel = 1;
    int qrCompaction = -1;
};

// Encodes the settings with zint. On failure the status is non-zero and message says why.
struct Encoded {
    ZintSymbol symbol;
    Shape shape = Shape::Linear;
    bool remapRatio = false; // Code 39, Codabar, Interleaved 2 of 5
    std::string readable;    // readable text of a linear symbol, UTF-8
};

ERRCODE encode(const Settings& settings, Encoded& out, std::string& message);

// Whether the kit offers this symbology code.
bool isKnownSymbology(int symbology);

} // namespace barcodekit

struct BCBarcode {
    barcodekit::Settings settings;
    barcodekit::Encoded encoded;
    bool created = false;
    // encoded holds what a successful check made; create takes it while no setting changed since.
    bool checked = false;
    std::string message;
    // The last PNG and the rectangle it was drawn for: a size query and the write after it draw once.
    std::string png;
    bool hasPng = false;
    bool pngHasRect = false;
    BCRect pngRect{};
};
