// Geometry of a created barcode fitted into a rectangle, in dots at the kit's resolution: the
// bars after the wide-to-narrow ratio and the bar-width reduction, and the readable text.
#pragma once

#include "kit/barcode/KitBarcode.h"

#include <string>
#include <vector>

namespace barcodekit {

struct Box {
    double x, y, w, h;
    bool light;
};

struct Hexagon {
    double x, y, diameter;
    int rotation;
};

struct Ring {
    double x, y, diameter, width;
    bool light;
};

enum class Anchor { Start, Middle, End };

struct TextRun {
    std::string utf8;
    double x, baseline, size;
    Anchor anchor;
};

struct Layout {
    double width = 0;
    double height = 0;
    std::vector<Box> boxes;
    std::vector<Hexagon> hexagons;
    std::vector<Ring> rings;
    std::vector<TextRun> texts;
};

// Largest side, in dots, that the kit lays out.
constexpr double kMaxSideDots = 60000;

// sizeOnly fills in width and height and leaves the shapes out.
ERRCODE layout(const Settings& settings, const Encoded& encoded, const BCRect* rect, Layout& out,
    bool sizeOnly = false);

// The six corners of a hexagon, x then y.
void hexagonCorners(const Hexagon& hexagon, double corners[12]);

} // namespace barcodekit
