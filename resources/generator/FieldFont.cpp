// FieldFont: parses the placeholder font source and writes it as a TrueType font.
//
// File layout written (all big-endian): the table directory (sfnt version 0x00010000, table count, search
// fields, then per table: tag, checksum, offset, length, sorted by tag), then the tables, each padded to 4
// bytes: OS/2 (version 4, 96 bytes), cmap (one format 4 subtable, platform 3 encoding 1), glyf (simple
// glyphs, 16-bit coordinates, no instructions), head (54 bytes, long loca offsets), hhea (36), hmtx (advance
// and left side bearing per glyph), loca (u32 per glyph plus one), maxp (version 1.0, 32), name (format 0,
// Windows Unicode names 1 to 6), post (version 3.0, 32). Glyph 0 is an empty .notdef.
#include "FieldFont.h"

#include "Output.h"

#include "core/files/FileManager.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace resgen {

namespace {

// Always returns false, so the parser can set the message and leave in one return statement.
bool fail(std::string& error, int line, std::string const& what)
{
    error = "ZEDudu.font line " + std::to_string(line) + ": " + what;
    return false;
}

// One outline point in font units, y upwards. Where `on` is false the point is the control point
// of a quadratic curve between its neighbours and the outline does not pass through it.
struct Point {
    int x;
    int y;
    bool on;
};
using Contour = std::vector<Point>;

// Clockwise (y up) with quadratic corners; reversed for a hole.
Contour roundedBox(int l, int b, int r, int t, int radius, bool hole)
{
    // Starts at the left end of the top edge. Each corner is an on-curve point, the corner itself
    // as control point, and another on-curve point. With the box 0, 0, 100, 100 and radius 20 the
    // upper right corner is (80,100), control (100,100), (100,80). The last control point closes
    // the upper left corner back to the first point.
    Contour c = {{l + radius, t, true}, {r - radius, t, true}, {r, t, false}, {r, t - radius, true},
        {r, b + radius, true}, {r, b, false}, {r - radius, b, true}, {l + radius, b, true}, {l, b, false},
        {l, b + radius, true}, {l, t - radius, true}, {l, t, false}};
    // TrueType fills by winding number: the outer box counts +1 and the reversed inner box -1, so
    // the inside sums to 0 and stays empty.
    if (hole)
        std::reverse(c.begin(), c.end());
    return c;
}

// Builds one glyph as a hollow frame with the marks of its text inside. The marks run clockwise
// like the outer box, so within the hole the winding is 1 - 1 + 1 = 1 and they are filled. Every
// character of the text needs a mark with at least one row, which parseFieldFontSource has
// checked.
std::vector<Contour> glyphContours(FieldFontSource const& f, std::string const& text)
{
    std::vector<Contour> contours;
    contours.push_back(roundedBox(f.boxLeft, f.boxBottom, f.boxRight, f.boxTop, f.boxRadius, false));
    const int s = f.boxStroke;
    // Reducing the radius by the stroke keeps the frame equally thick around the corners; a stroke
    // wider than the radius gives square inner corners.
    contours.push_back(roundedBox(f.boxLeft + s, f.boxBottom + s, f.boxRight - s, f.boxTop - s,
        std::max(f.boxRadius - s, 0), true));

    // The marks side by side, one pixel apart, centred in the box.
    int width = 0;
    int rows = 0;
    for (char ch : text) {
        auto const& m = f.marks.at(ch);
        // The gap is added before each mark except the first. Two marks of 5 columns at 50 units
        // per pixel give 250 + 50 + 250 = 550.
        width += static_cast<int>(m.front().size()) * f.pixel + (width > 0 ? f.pixel : 0);
        rows = std::max(rows, static_cast<int>(m.size()));
    }
    int x = (f.boxLeft + f.boxRight - width) / 2;
    // Half the free height is left above the tallest mark: in a box from 0 to 1000, 7 rows of 50
    // units start at (0 + 1000 + 350) / 2 = 675 and end at 325. Lower marks share this top line
    // and are not centred on their own.
    const int top = (f.boxBottom + f.boxTop + rows * f.pixel) / 2;
    for (char ch : text) {
        auto const& m = f.marks.at(ch);
        for (std::size_t row = 0; row < m.size(); ++row) {
            const int y1 = top - static_cast<int>(row) * f.pixel;
            // One unit of overlap into the row below keeps stacked cells seamless.
            const int y0 = y1 - f.pixel - (row + 1 < m.size() ? 1 : 0);
            // Neighbouring '#' cells of a row become one rectangle, which saves points and leaves
            // no seams between columns. In "##.#" the runs are columns 0 to 1 and column 3, so two
            // contours are added.
            for (std::size_t col = 0; col < m[row].size();) {
                if (m[row][col] != '#') {
                    ++col;
                    continue;
                }
                std::size_t end = col;
                while (end < m[row].size() && m[row][end] == '#')
                    ++end;
                const int x0 = x + static_cast<int>(col) * f.pixel;
                const int x1 = x + static_cast<int>(end) * f.pixel;
                contours.push_back({{x0, y1, true}, {x1, y1, true}, {x1, y0, true}, {x0, y0, true}});
                col = end;
            }
        }
        x += static_cast<int>(m.front().size()) * f.pixel + f.pixel;
    }
    return contours;
}

// An append-only buffer that writes numbers with the high byte first, as TrueType requires,
// whatever the byte order of the machine. data() hands out the buffer itself, so callers can also
// append finished blocks to it.
class Bytes {
public:
    void u8(unsigned v) { mData.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v >> 8);
        u8(v);
    }
    // Keeps the two's complement pattern of negative values: -100 is written as FF 9C. Values
    // outside the 16-bit range lose their upper bits.
    void i16(int v) { u16(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)))); }
    void u32(std::uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void tag(const char* t) { mData.append(t, 4); }
    void pad4()
    {
        while (mData.size() % 4 != 0)
            u8(0);
    }
    std::string& data() { return mData; }

private:
    std::string mData;
};

// Sums the bytes as big-endian 32-bit words, wrapping on overflow. Missing bytes at the end count
// as zero, so a table has the same checksum with and without its padding; the bytes 01 02 count as
// 0x01020000.
std::uint32_t checksum(std::string const& bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

struct Bounds {
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Writes one simple glyph and returns its bounds and point count for the font-wide tables. Needs
// at least one contour with a point, since the bounds start from the first point; starting from 0
// would wrongly pull the origin into the box.
std::string encodeGlyph(std::vector<Contour> const& contours, Bounds& bounds, int& points)
{
    Bytes g;
    bounds = {contours[0][0].x, contours[0][0].y, contours[0][0].x, contours[0][0].y};
    points = 0;
    for (auto const& c : contours)
        for (auto const& p : c) {
            bounds.xMin = std::min(bounds.xMin, p.x);
            bounds.yMin = std::min(bounds.yMin, p.y);
            bounds.xMax = std::max(bounds.xMax, p.x);
            bounds.yMax = std::max(bounds.yMax, p.y);
            ++points;
        }
    g.i16(static_cast<int>(contours.size()));
    g.i16(bounds.xMin);
    g.i16(bounds.yMin);
    g.i16(bounds.xMax);
    g.i16(bounds.yMax);
    // The format stores the index of each contour's last point, not its length: contours of 12, 12
    // and 4 points give 11, 23 and 27.
    int last = -1;
    for (auto const& c : contours) {
        last += static_cast<int>(c.size());
        g.u16(static_cast<unsigned>(last));
    }
    g.u16(0); // no instructions
    // Apart from the on-curve bit all flag bits stay clear. This means that every delta takes two
    // bytes, even a zero one, and that no flag is repeated, so flags and coordinates match one to
    // one.
    for (auto const& c : contours)
        for (auto const& p : c)
            g.u8(p.on ? 1 : 0); // 16-bit deltas for x and y
    // The previous position carries over from one contour to the next; only the very first point
    // is relative to 0. All x deltas come before the first y delta.
    int px = 0;
    for (auto const& c : contours)
        for (auto const& p : c) {
            g.i16(p.x - px);
            px = p.x;
        }
    int py = 0;
    for (auto const& c : contours)
        for (auto const& p : c) {
            g.i16(p.y - py);
            py = p.y;
        }
    // Makes each glyph's length a multiple of 4, so the next one starts aligned when the glyphs
    // are joined.
    g.pad4();
    return g.data();
}

// Collects the records in one buffer and the strings in another, then joins them. For "ZEDudu"
// name 1 has offset 0 and 12 bytes, name 2 "Regular" has offset 12 and 14 bytes, and name 3 starts
// at 26.
std::string nameTable(std::string const& family)
{
    const std::pair<int, std::string> names[] = {
        {1, family}, {2, "Regular"}, {3, family + " 1.0"}, {4, family}, {5, "Version 1.0"}, {6, family}};
    Bytes strings;
    Bytes t;
    t.u16(0);
    t.u16(static_cast<unsigned>(std::size(names)));
    // Start of the string storage: 6 header bytes and 12 for each of the six records, 78 in all.
    // The offsets in the records count from there.
    t.u16(static_cast<unsigned>(6 + 12 * std::size(names)));
    for (auto const& [id, text] : names) {
        const std::size_t offset = strings.data().size();
        // Each byte becomes one 16-bit unit, which is correct for ASCII names; the bytes of a
        // UTF-8 sequence would each turn into a character of their own.
        for (char ch : text)
            strings.u16(static_cast<unsigned char>(ch));
        t.u16(3);
        t.u16(1);
        t.u16(0x409);
        t.u16(static_cast<unsigned>(id));
        t.u16(static_cast<unsigned>(text.size() * 2));
        t.u16(static_cast<unsigned>(offset));
    }
    t.data() += strings.data();
    return t.data();
}

} // namespace

// Reads line by line with one piece of state: markChar, the mark whose rows are being collected,
// or 0. Order matters only there, as rows must directly follow their "mark" line. The checks at
// the end establish what encodeFieldFont relies on: at least one glyph, codes without gaps, and
// rows for every character shown.
bool parseFieldFontSource(std::string_view text, FieldFontSource& out, std::string& error)
{
    out = FieldFontSource();
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    char markChar = 0;
    bool haveBox = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A blank line or a note also closes the open mark, so rows after it are no longer
        // accepted.
        if (line.empty() || line[0] == ';') {
            markChar = 0;
            continue;
        }
        // While a mark is open, a line made only of '#' and '.' is a pixel row. Any other line
        // closes the mark and is read as a keyword line.
        if (markChar != 0 && line.find_first_not_of("#.") == std::string::npos) {
            auto& rows = out.marks[markChar];
            if (!rows.empty() && rows.front().size() != line.size())
                return fail(error, number, "rows of a mark must be equally wide");
            rows.push_back(line);
            continue;
        }
        markChar = 0;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "name") {
            words >> out.name;
        } else if (key == "metrics") {
            words >> out.ascent >> out.descent >> out.advance;
        } else if (key == "box") {
            words >> out.boxLeft >> out.boxBottom >> out.boxRight >> out.boxTop >> out.boxRadius >> out.boxStroke;
            haveBox = true;
        } else if (key == "pixel") {
            words >> out.pixel;
        } else if (key == "mark") {
            std::string ch;
            words >> ch;
            if (ch.size() != 1)
                return fail(error, number, "a mark is one character");
            markChar = ch[0];
            // A second definition of the same mark replaces the rows of the first.
            out.marks[markChar].clear();
            continue;
        } else if (key == "glyph") {
            std::string code;
            std::string shown;
            words >> code >> shown;
            unsigned value = 0;
            try {
                value = static_cast<unsigned>(std::stoul(code, nullptr, 16));
            } catch (...) {
                return fail(error, number, "bad character code");
            }
            // FFFF is excluded because it closes the cmap. The text is read as one word, so it
            // cannot contain spaces.
            if (value == 0 || value > 0xFFFE || shown.empty())
                return fail(error, number, "a glyph needs a code below FFFF and a text");
            out.glyphs.emplace_back(value, shown);
        } else {
            return fail(error, number, "unknown line \"" + key + "\"");
        }
        // Catches a missing or non-numeric value on the keyword lines; surplus words at the end of
        // a line are ignored.
        if (words.fail())
            return fail(error, number, "missing values");
    }
    // Errors from here on carry the number of the last line read, because they concern the source
    // as a whole. A missing "metrics" or "pixel" line is allowed and leaves the defaults of
    // FieldFontSource.
    if (out.name.empty() || !haveBox || out.glyphs.empty() || out.pixel <= 0)
        return fail(error, number, "name, box, pixel and glyphs are required");
    std::sort(out.glyphs.begin(), out.glyphs.end());
    for (std::size_t i = 0; i < out.glyphs.size(); ++i) {
        // The cmap maps all glyphs with a single segment, which only works for consecutive codes.
        // After sorting, this test also finds a code given twice.
        if (i > 0 && out.glyphs[i].first != out.glyphs[i - 1].first + 1)
            return fail(error, number, "glyph codes must follow each other without a gap");
        for (char ch : out.glyphs[i].second)
            if (out.marks.count(ch) == 0 || out.marks[ch].empty())
                return fail(error, number, std::string("no mark for '") + ch + "'");
    }
    return true;
}

// Encodes the glyphs first, because the other tables need their bounds, offsets and largest
// counts. Then each table is built on its own, and last the directory, the padded tables and the
// overall checksum are put together. The source must have passed parseFieldFontSource.
std::string encodeFieldFont(FieldFontSource const& f)
{
    const int glyphCount = static_cast<int>(f.glyphs.size()) + 1;
    std::string glyf;
    // Each glyph lies between two neighbouring entries, so glyph 0 from 0 to 0 has no outline. The
    // loop adds the end of each further glyph, giving one entry more than there are glyphs.
    std::vector<std::uint32_t> loca{0, 0}; // .notdef is empty
    Bounds all{0, 0, 0, 0};
    int maxPoints = 0;
    int maxContours = 0;
    std::vector<int> lsb{0};
    for (auto const& [code, shown] : f.glyphs) {
        const auto contours = glyphContours(f, shown);
        Bounds b;
        int points = 0;
        glyf += encodeGlyph(contours, b, points);
        loca.push_back(static_cast<std::uint32_t>(glyf.size()));
        all.xMin = std::min(all.xMin, b.xMin);
        all.yMin = std::min(all.yMin, b.yMin);
        all.xMax = std::max(all.xMax, b.xMax);
        all.yMax = std::max(all.yMax, b.yMax);
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, static_cast<int>(contours.size()));
        lsb.push_back(b.xMin);
    }
    const unsigned first = f.glyphs.front().first;
    const unsigned last = f.glyphs.back().first;

    std::map<std::string, std::string> tables;
    {
        Bytes t;
        t.u32(0x00010000);
        t.u32(0x00010000);
        t.u32(0); // checksum adjustment, set last
        t.u32(0x5F0F3CF5);
        t.u16(0x000B);
        // Units per em: every coordinate in the source is a thousandth of the font size.
        t.u16(1000);
        // Created and modified: a fixed date (2026-01-01, seconds since 1904), so every build gives the same bytes.
        for (int i = 0; i < 2; ++i) {
            t.u32(0);
            t.u32(3850070400u);
        }
        t.i16(all.xMin);
        t.i16(all.yMin);
        t.i16(all.xMax);
        t.i16(all.yMax);
        t.u16(0);
        t.u16(8);
        t.i16(2);
        t.i16(1); // long loca offsets
        t.i16(0);
        tables["head"] = t.data();
    }
    {
        Bytes t;
        t.u32(0x00010000);
        t.i16(f.ascent);
        // The source gives the descent as a positive number, while this table wants it below the
        // baseline: 200 becomes -200.
        t.i16(-f.descent);
        t.i16(0);
        t.u16(static_cast<unsigned>(f.advance));
        t.i16(all.xMin);
        // Smallest right side bearing. All glyphs have the same advance, so the one reaching
        // furthest right decides: 1000 - 950 = 50.
        t.i16(f.advance - all.xMax);
        t.i16(all.xMax);
        t.i16(1);
        t.i16(0);
        t.i16(0);
        for (int i = 0; i < 4; ++i)
            t.i16(0);
        t.i16(0);
        // Number of advance and bearing pairs in hmtx. As it equals the glyph count, hmtx must
        // hold a full pair for every glyph, as the loop there writes.
        t.u16(static_cast<unsigned>(glyphCount));
        tables["hhea"] = t.data();
    }
    {
        Bytes t;
        t.u32(0x00010000);
        t.u16(static_cast<unsigned>(glyphCount));
        t.u16(static_cast<unsigned>(maxPoints));
        t.u16(static_cast<unsigned>(maxContours));
        t.u16(0);
        t.u16(0);
        t.u16(2);
        for (int i = 0; i < 8; ++i) // maxTwilightPoints to maxComponentDepth
            t.u16(0);
        tables["maxp"] = t.data();
    }
    {
        Bytes t;
        for (int g = 0; g < glyphCount; ++g) {
            t.u16(static_cast<unsigned>(g == 0 ? 0 : f.advance));
            t.i16(lsb[static_cast<std::size_t>(g)]);
        }
        tables["hmtx"] = t.data();
    }
    {
        Bytes t;
        for (std::uint32_t offset : loca)
            t.u32(offset);
        tables["loca"] = t.data();
    }
    tables["glyf"] = glyf;
    {
        // One segment for the glyphs (glyph id = code - first + 1) and the closing 0xFFFF segment.
        Bytes sub;
        sub.u16(4);
        // Length of the subtable in bytes: 14 for the header, 2 for the pad word and 2 for each of
        // the four values of both segments, 32 in all. It has to change with the number of
        // segments.
        sub.u16(16 + 2 * 8);
        sub.u16(0);
        sub.u16(4); // segCountX2
        sub.u16(4); // searchRange
        sub.u16(1); // entrySelector
        sub.u16(0); // rangeShift
        sub.u16(last);
        sub.u16(0xFFFF);
        sub.u16(0);
        sub.u16(first);
        sub.u16(0xFFFF);
        // The delta is added to the code modulo 65536. With first = 0xE000 it is 0x2001, and
        // 0xE000 + 0x2001 = 0x10001 leaves glyph 1.
        sub.u16((1u - first) & 0xFFFF);
        // For the closing segment 0xFFFF + 1 wraps to 0, the .notdef glyph.
        sub.u16(1);
        sub.u16(0);
        sub.u16(0);
        Bytes t;
        t.u16(0);
        t.u16(1);
        t.u16(3);
        t.u16(1);
        // Offset of the subtable: 4 bytes of table header and one encoding record of 8.
        t.u32(12);
        t.data() += sub.data();
        tables["cmap"] = t.data();
    }
    {
        Bytes t;
        t.u16(4);
        t.i16(f.advance);
        t.u16(400);
        t.u16(5);
        t.u16(0);
        for (int v : {650, 600, 0, 75, 650, 600, 0, 350, 50, 250})
            t.i16(v);
        t.i16(0);
        for (int i = 0; i < 10; ++i)
            t.u8(0);
        t.u32(0);
        t.u32(1u << 28); // private use area
        t.u32(0);
        t.u32(0);
        t.tag("NONE");
        t.u16(0x40); // regular
        t.u16(first);
        t.u16(last);
        t.i16(f.ascent);
        t.i16(-f.descent);
        t.i16(0);
        // Windows may cut off what lies outside these two limits, so they grow with the outlines:
        // ascent 800 and a top at 850 give 850. The lower limit is a positive distance, hence the
        // negated yMin.
        t.u16(static_cast<unsigned>(std::max(f.ascent, all.yMax)));
        t.u16(static_cast<unsigned>(std::max(f.descent, -all.yMin)));
        t.u32(1);
        t.u32(0);
        t.i16(500);
        t.i16(700);
        t.u16(0);
        t.u16(0x20);
        t.u16(0);
        tables["OS/2"] = t.data();
    }
    tables["name"] = nameTable(f.name);
    {
        Bytes t;
        t.u32(0x00030000);
        t.u32(0);
        t.i16(-100);
        t.i16(50);
        for (int i = 0; i < 5; ++i)
            t.u32(0);
        tables["post"] = t.data();
    }

    // std::map orders the tags as the directory needs ("OS/2" sorts first by byte value).
    const unsigned count = static_cast<unsigned>(tables.size());
    unsigned power = 1;
    unsigned selector = 0;
    // Finds the largest power of two not above the table count for the search fields. Ten tables
    // give power 8 and selector 3, so a search range of 128 and a range shift of 160 - 128 = 32.
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    Bytes out;
    out.u32(0x00010000);
    out.u16(count);
    out.u16(power * 16);
    out.u16(selector);
    out.u16(count * 16 - power * 16);
    // The first table follows the 12-byte header and the 16-byte directory entries; with ten
    // tables that is byte 172.
    std::uint32_t offset = 12 + 16 * count;
    std::string body;
    std::size_t headOffset = 0;
    for (auto const& [tag, bytes] : tables) {
        out.tag(tag.c_str());
        out.u32(checksum(bytes));
        out.u32(offset);
        // The directory records the length without padding, while the running offset below
        // advances by the padded length.
        out.u32(static_cast<std::uint32_t>(bytes.size()));
        if (tag == "head")
            headOffset = 12 + 16 * count + body.size();
        std::string padded = bytes;
        while (padded.size() % 4 != 0)
            padded.push_back('\0');
        body += padded;
        offset += static_cast<std::uint32_t>(padded.size());
    }
    std::string font = out.data() + body;
    // Taken while the adjustment field is still 0, so that the checksum of the finished file comes
    // to 0xB1B0AFBA. The field lies 8 bytes into "head", after the two version numbers. The entry
    // for "head" keeps the checksum made with the zero field, as the format demands.
    const std::uint32_t adjustment = 0xB1B0AFBAu - checksum(font);
    for (int k = 0; k < 4; ++k)
        font[headOffset + 8 + static_cast<std::size_t>(k)] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    return font;
}

// An empty source is reported like an unreadable one. The file name comes from the "name" line of
// the source, not from the source's own file name.
bool writeFieldFont(std::string const& sourceDir, std::string const& fontsDir, std::string& error)
{
    const std::string sourcePath = sourceDir + "/fonts/ZEDudu.font";
    const std::string text = readWhole(sourcePath);
    if (text.empty()) {
        error = sourcePath + ": cannot be read";
        return false;
    }
    FieldFontSource font;
    if (!parseFieldFontSource(text, font, error))
        return false;
    if (const FileStatus made = FileManager::makeFolder(fontsDir.c_str(), true); !made) {
        error = fontsDir + ": cannot be made: " + failureOf(made);
        return false;
    }
    return writeIfChanged(fontsDir + "/" + font.name + ".ttf", encodeFieldFont(font), error);
}

} // namespace resgen
