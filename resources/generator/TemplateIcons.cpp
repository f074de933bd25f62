// Each icon is a small label sheet in its colour with a motif on it, on pure magenta so the program draws the
// ground transparent.
#include "TemplateIcons.h"

#include "Output.h"
#include "PngWriter.h"
#include "Table.h"

#include <cstdio>
#include <vector>

namespace resgen {

namespace {

// Draws the template icons from a table of motifs and colours, one icon for each pairing.
// writeTemplateIcons reads the whole table first, then paints each icon in layers that cover one
// another: magenta ground, sheet, motif. The finished image is encoded and written only if it
// changed. Coordinates in sheet and motif are fixed pixels for this canvas, so a new size means
// reworking them.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
// Numbers run from 2 to 66, since kCount icons follow on from here.
constexpr int kFirst = 2;
constexpr int kCount = 65;
constexpr std::uint32_t kMagenta = 0xFF00FFFFu; // RGBA
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGrey = 0x606060FFu;
constexpr std::uint32_t kBlack = 0x202020FFu;

// Packs the bytes in the order Image::set unpacks them, with full alpha, so that rgb(255, 0, 255)
// equals kMagenta. Each part must already be within 0 to 255.
std::uint32_t rgb(long r, long g, long b)
{
    return (static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
           (static_cast<std::uint32_t>(b) << 8) | 0xFFu;
}

// Right and bottom are exclusive: 14, 16, 60, 22 paints 46 by 6 pixels.
void fill(Image& image, int left, int top, int right, int bottom, std::uint32_t colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.set(x, y, colour);
}

bool insideRoundedArea(int left, int top, int right, int bottom, int radius, int x, int y)
{
    if (x < left || x >= right || y < top || y >= bottom)
        return false;
    // Near a corner the distance is measured to the centre of its rounding; elsewhere the centre
    // follows the point and the distance is 0 on that axis. With left 4, top 6 and radius 8 the
    // centre is (12, 14): (4, 14) is inside at 64, (4, 6) is outside at 128.
    const int cx = x < left + radius ? left + radius : (x >= right - radius ? right - 1 - radius : x);
    const int cy = y < top + radius ? top + radius : (y >= bottom - radius ? bottom - 1 - radius : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The sheet: a white rounded label with a two-pixel edge in the colour.
void sheet(Image& image, std::uint32_t colour)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!insideRoundedArea(4, 6, kWidth - 4, kHeight - 6, 8, x, y))
                continue;
            // The inner area is inset by 2 with a radius smaller by 2, so both roundings share a
            // centre and the edge keeps its width round the corners.
            image.set(x, y, insideRoundedArea(6, 8, kWidth - 6, kHeight - 8, 6, x, y) ? kWhite : colour);
        }
}

void motif(Image& image, std::string const& kind, std::uint32_t colour)
{
    if (kind == "address") {
        fill(image, 14, 16, 60, 22, colour);
        for (int line = 0; line < 3; ++line)
            fill(image, 14, 28 + line * 8, 82 - line * 12, 32 + line * 8, kGrey);
    } else if (kind == "barcode") {
        static const int widths[] = {2, 1, 3, 1, 1, 2, 3, 1, 2, 1, 1, 3, 2, 1, 2, 1, 3, 1, 1, 2, 1, 2};
        int x = 16;
        // Even entries are bars and odd ones gaps, each drawn at double width: the first bar
        // covers 16 to 20, then a gap to 22. The first 19 entries add up to 32, so the bars end at
        // 80, level with the band below.
        for (std::size_t i = 0; i < sizeof widths / sizeof widths[0] && x < 80; ++i) {
            if (i % 2 == 0)
                fill(image, x, 15, x + widths[i] * 2, 42, kBlack);
            x += widths[i] * 2;
        }
        fill(image, 16, 46, 80, 50, colour);
    } else if (kind == "tag") {
        fill(image, 34, 16, 82, 48, colour);
        // The pointed left end: rows 30 to 34 start at column 20, and each row further out starts
        // one column later, until row 16 has none.
        for (int y = 16; y < 48; ++y)
            for (int x = 20; x < 34; ++x)
                if (x - 20 >= (y < 32 ? 32 - y : y - 32) - 2)
                    image.set(x, y, colour);
        for (int y = 29; y < 35; ++y)
            for (int x = 27; x < 33; ++x)
                image.set(x, y, kWhite);
    } else if (kind == "round") {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int dx = x - kWidth / 2;
                const int dy = y - kHeight / 2;
                const int d = dx * dx + dy * dy;
                // Squared distances avoid a root: a ring from radius 15 to 18, a filled dot up to
                // 6, and white between them.
                if (d <= 18 * 18)
                    image.set(x, y, d >= 15 * 15 ? colour : (d <= 6 * 6 ? colour : kWhite));
            }
    } else { // frame
        fill(image, 12, 14, 84, 17, colour);
        fill(image, 12, 47, 84, 50, colour);
        fill(image, 12, 14, 15, 50, colour);
        fill(image, 81, 14, 84, 50, colour);
        fill(image, 18, 20, 78, 21, colour);
        fill(image, 18, 43, 78, 44, colour);
        fill(image, 18, 20, 19, 44, colour);
        fill(image, 77, 20, 78, 44, colour);
        fill(image, 30, 30, 66, 34, kGrey);
    }
}

} // namespace

bool writeTemplateIcons(std::string const& source, std::string const& folder, std::string& error)
{
    std::vector<TableRow> rows;
    if (!readTable(source + "/templateicons/TemplateIcons.txt", rows, error))
        return false;
    std::vector<std::string> motifs;
    std::vector<std::uint32_t> colours;
    for (TableRow const& row : rows) {
        if (row.fields.size() == 2 && row.fields[0] == "motif") {
            motifs.push_back(row.fields[1]);
            continue;
        }
        // The second field is split only when it exists; the test below then refuses the row by
        // its field count.
        const std::vector<std::string> parts = row.fields.size() == 2 ? splitTrimmed(row.fields[1], ',')
                                                                       : std::vector<std::string>();
        long r = 0, g = 0, b = 0;
        if (row.fields.size() != 2 || row.fields[0] != "colour" || parts.size() != 3 ||
            !parseNumber(parts[0], 0, 255, r) || !parseNumber(parts[1], 0, 255, g) || !parseNumber(parts[2], 0, 255, b)) {
            error = "TemplateIcons.txt line " + std::to_string(row.line) + ": expected motif or colour";
            return false;
        }
        // Pure magenta is the transparent ground and cannot be a colour.
        colours.push_back(rgb(r, g, b) == kMagenta ? rgb(r, g, 254) : rgb(r, g, b));
    }
    // Motif and colour rows may be mixed, as only their totals matter here: 5 motifs need 13
    // colours.
    if (motifs.size() * colours.size() != static_cast<std::size_t>(kCount)) {
        error = "TemplateIcons.txt must give 65 icons (motifs times colours)";
        return false;
    }
    int number = kFirst;
    // Colours vary fastest: with 13 of them the first motif fills temp002 to temp014. Reordering
    // table rows therefore changes which picture a number shows.
    for (std::string const& kind : motifs)
        for (std::uint32_t colour : colours) {
            Image image(kWidth, kHeight, 3);
            fill(image, 0, 0, kWidth, kHeight, kMagenta);
            sheet(image, colour);
            motif(image, kind, colour);
            char name[32];
            std::snprintf(name, sizeof name, "/temp%03d.png", number++);
            if (!writeIfChanged(folder + name, encodePng(image), error))
                return false;
        }
    return true;
}

} // namespace resgen
