// Label pictures drawn pixel by pixel: rounded rectangles, outlines and bands, no anti-aliasing.
#include "LabelPictures.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

// Moves the point to the nearest place in the rectangle spanned by the corner centres and compares
// the distance with the radius. In a 20 by 20 box with radius 5, pixel (0,0) is 5 and 5 away from
// centre (5,5), and 50 > 25 puts it outside; (0,10) gives 25 and is inside. The box must be at
// least 2 * radius + 1 pixels wide and high, otherwise the clamp limits cross.
bool insideRounded(Box const& b, int radius, int x, int y)
{
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return false;
    int const cx = std::clamp(x, b.left + radius, b.right - 1 - radius);
    int const cy = std::clamp(y, b.top + radius, b.bottom - 1 - radius);
    int const dx = x - cx;
    int const dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Fills a rounded box; an edge of `edge` pixels in the edge colour.
void fillRounded(Image& image, Box const& b, int radius, std::uint32_t fill, std::uint32_t edgeColour, int edge)
{
    // Pixels in the outer shape but not in this smaller one form the edge. Its radius shrinks by
    // the same amount, which keeps the edge even around the corners.
    Box const inner{b.left + edge, b.top + edge, b.right - edge, b.bottom - edge};
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (insideRounded(b, radius, x, y))
                image.set(x, y, insideRounded(inner, std::max(0, radius - edge), x, y) ? fill : edgeColour);
}

// A dashed one-pixel outline of a box.
void dashedOutline(Image& image, Box const& b, std::uint32_t colour)
{
    // Four pixels on, four off, counted from the picture's origin and not from the box: a box
    // starting at 2 draws 2 and 3, skips 4 to 7 and goes on at 8.
    for (int x = b.left; x < b.right; ++x)
        if ((x / 4) % 2 == 0) {
            image.set(x, b.top, colour);
            image.set(x, b.bottom - 1, colour);
        }
    for (int y = b.top; y < b.bottom; ++y)
        if ((y / 4) % 2 == 0) {
            image.set(b.left, y, colour);
            image.set(b.right - 1, y, colour);
        }
}

// The label's size in pixels with its longer side `longSide`.
void fit(unsigned widthDots, unsigned heightDots, int longSide, int& w, int& h)
{
    // The inner maximum avoids a division by zero for a label without size. 600 by 300 dots with a
    // long side of 240 give the scale 0.4 and 240 by 120 pixels; a very narrow label still gets 8
    // pixels, at the cost of its proportions.
    double const scale = static_cast<double>(longSide) / std::max(1u, std::max(widthDots, heightDots));
    w = std::max(8, static_cast<int>(std::lround(widthDots * scale)));
    h = std::max(8, static_cast<int>(std::lround(heightDots * scale)));
}

} // namespace

Image drawLabelImage(unsigned widthDots, unsigned heightDots, unsigned margins[4])
{
    int w = 0, h = 0;
    fit(widthDots, heightDots, 240, w, h);
    Image image(w, h, 4); // all transparent
    // A twelfth of the shorter side: 240 by 120 pixels give a radius of 10.
    int const radius = std::max(2, std::min(w, h) / 12);
    fillRounded(image, Box{0, 0, w, h}, radius, 0xFFFFFFFF, 0x8C96A0FF, 2);
    double const scale = static_cast<double>(w) / std::max(1u, widthDots);
    auto px = [scale](unsigned dots) { return static_cast<int>(std::lround(dots * scale)); };
    // margins: left, right, top, bottom
    Box const printable{px(margins[0]) + 2, px(margins[2]) + 2, w - px(margins[1]) - 2, h - px(margins[3]) - 2};
    // Large margins can leave a tiny or even negative area; then the outline is left out.
    if (printable.right - printable.left > 4 && printable.bottom - printable.top > 4)
        dashedOutline(image, printable, 0xB4C8DCFF);
    return image;
}

// Draws the label centred on a plain square with a coloured band for its category along the top. A
// category above 4 gets the band of category 0.
Image drawLabelThumbnail(unsigned widthDots, unsigned heightDots, unsigned category)
{
    static std::uint32_t const bands[5] = {
        0x8C8C8CFF, // other: grey
        0x2F6FD0FF, // address: blue
        0xE08A1EFF, // shipping: orange
        0x3A9E4AFF, // multi-purpose: green
        0xC8373CFF, // name badge: red
    };
    int const size = 64;
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.set(x, y, 0xEEF1F4FF);
    int w = 0, h = 0;
    fit(widthDots, heightDots, 56, w, h);
    // Right and bottom are derived from left and top, so the size stays exact when the halved
    // margin is rounded. A label of 56 by 28 lies from 4 to 60 and from 18 to 46.
    Box const label{(size - w) / 2, (size - h) / 2, (size - w) / 2 + w, (size - h) / 2 + h};
    fillRounded(image, label, 3, 0xFFFFFFFF, 0x6E7882FF, 1);
    // A fifth of the label's height, so 5 pixels for a height of 28. The band starts one pixel
    // inside the label to leave its edge visible.
    int const band = std::max(3, (label.bottom - label.top) / 5);
    Box const top{label.left + 1, label.top + 1, label.right - 1, label.top + 1 + band};
    // The test uses the same inner shape as fillRounded, radius 3 less the edge of 1, so the band
    // follows the rounded corners.
    for (int y = top.top; y < top.bottom; ++y)
        for (int x = top.left; x < top.right; ++x)
            if (insideRounded(Box{label.left + 1, label.top + 1, label.right - 1, label.bottom - 1}, 2, x, y))
                image.set(x, y, bands[category < 5 ? category : 0]);
    return image;
}

} // namespace resgen
