// Clip art: each shape is an inside test over the unit square, sampled 4 x 4 per pixel for smooth edges,
// filled in its colour on white, then JPEG-encoded in memory.
#include "Clipart.h"

#include "Output.h"
#include "Table.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <numbers>
#include <vector>

namespace resgen {

namespace {

// Turns each row of a text table into a small JPEG picture. writeClipart checks the row, finds the
// shape function by name and passes it with the colour to draw; the RGB bytes go on to encodeJpeg
// and the result to writeIfChanged. A shape function maps a point to a shade number and knows
// nothing of pixels, so a new shape needs only a function and an entry in the list of names. The
// first bad row ends the run with an error, and files of earlier rows stay.
constexpr int kSize = 256;
constexpr int kSamples = 4;
constexpr int kQuality = 90;

// Shades of a shape: 0 background, 1 the colour, 2 a darker line.
using Shape = std::function<int(double x, double y)>; // x right, y up, both in [-1, 1]

// Even-odd rule: each edge crossed by a ray running right from the point flips the answer. j
// trails i and starts at the last corner, which closes the outline.
bool insidePolygon(double x, double y, std::vector<std::pair<double, double>> const& points)
{
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        auto const [xi, yi] = points[i];
        auto const [xj, yj] = points[j];
        // Comparing both ends with the same > counts a corner lying exactly at y consistently, and
        // a horizontal edge fails this test, so the division never sees yj equal to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

int star(double x, double y)
{
    // Ten corners 36 degrees apart, starting at the top and alternating between the outer and
    // inner radius; the list is built once. The first corner is at (0, 0.86) after the shift down
    // by 0.06.
    static std::vector<std::pair<double, double>> const points = [] {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < 10; ++i) {
            double const angle = std::numbers::pi / 2 + i * std::numbers::pi / 5;
            double const radius = i % 2 == 0 ? 0.92 : 0.38;
            p.emplace_back(radius * std::cos(angle), radius * std::sin(angle) - 0.06);
        }
        return p;
    }();
    return insidePolygon(x, y, points) ? 1 : 0;
}

int heart(double x, double y)
{
    double const u = x * 1.4;
    double const v = y * 1.4 + 0.15;
    // The curve (u² + v² - 1)³ = u²v³, negative or zero inside. On the middle line it runs from v
    // = -1 to 1, which the scaling above maps to y from about -0.82 to 0.61.
    double const a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0 ? 1 : 0;
}

int sun(double x, double y)
{
    double const r = std::hypot(x, y);
    if (r <= 0.45)
        return 1;
    // The empty band from 0.45 to 0.55 separates the disc from its rays.
    if (r < 0.55 || r > 0.92)
        return 0;
    double const step = std::numbers::pi / 6;
    double angle = std::atan2(y, x);
    double const nearest = std::round(angle / step) * step;
    // Twelve rays, one every 30 degrees: a point at 40 degrees is 10 degrees off the nearest.
    // Multiplying by r turns that angle into a distance along the arc.
    double const off = std::abs(angle - nearest) * r;
    // Half the ray's width shrinks from 0.07 at radius 0.55 to 0 at 0.92.
    return off < 0.07 * (0.92 - r) / 0.37 ? 1 : 0;
}

int envelope(double x, double y)
{
    if (std::abs(x) > 0.85 || std::abs(y) > 0.55)
        return 0;
    // The flap: two lines from the top corners to the middle.
    double const flapY = 0.55 - (0.85 - std::abs(x)) * 0.6;
    // The flap line starts at y = 0.55 in the corners and drops to 0.04 at the middle.
    if (std::abs(y - flapY) < 0.035)
        return 2;
    if (std::abs(x) > 0.81 || std::abs(y) > 0.51)
        return 2;
    return 1;
}

int house(double x, double y)
{
    // Tested before the wall, which covers the same area and would fill the door.
    if (x > -0.18 && x < 0.18 && y > -0.75 && y < -0.25)
        return 0; // the door
    if (std::abs(x) <= 0.6 && y >= -0.75 && y <= 0.15)
        return 1;
    // The roof's half width falls from 0.8 at its base to 0 at the top; at y = 0.5 it is 0.4.
    if (y > 0.15 && y <= 0.85 && std::abs(x) <= 0.8 * (0.85 - y) / 0.7)
        return 2;
    return 0;
}

// The manager must stay the first member: onJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default one ends the process; the jump
// leads back into encodeJpeg.
void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Baseline JPEG of RGB rows; empty when libjpeg fails.
std::string encodeJpeg(std::vector<unsigned char> const& rgb, int width, int height)
{
    jpeg_compress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Must come before the first libjpeg call that can fail. It yields 0 when set and 1 when
    // onJpegError jumps back.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::string();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and reset the quality tables, so the
    // quality call has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg advances next_scanline itself; rgb must hold width * height * 3 bytes.
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + static_cast<std::size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes the last bytes and settles buffer and size, so neither is read earlier.
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char const*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::vector<unsigned char> draw(Shape const& shape, int const (&colour)[3])
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kSize) * kSize * 3);
    int const dark[3] = {colour[0] * 3 / 5, colour[1] * 3 / 5, colour[2] * 3 / 5};
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            double sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid within the pixel. y is flipped
                    // because row 0 is the top of the picture.
                    double const x = ((px + (sx + 0.5) / kSamples) / kSize) * 2 - 1;
                    double const y = 1 - ((py + (sy + 0.5) / kSamples) / kSize) * 2;
                    int const shade = shape(x, y);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += shade == 1 ? colour[c] : shade == 2 ? dark[c] : 255;
                }
            }
            // The mean of 16 samples: with 4 in a channel value of 0 and 12 on white it is 191.25,
            // stored as 191.
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(py) * kSize + px) * 3 + c] =
                    static_cast<unsigned char>(std::lround(sum[c] / (kSamples * kSamples)));
        }
    }
    return rgb;
}

} // namespace

bool writeClipart(std::string const& sourceDir, std::string const& clipartDir, std::string& error)
{
    std::string const table = sourceDir + "/clipart/Clipart.txt";
    std::vector<TableRow> rows;
    if (!readTable(table, rows, error))
        return false;
    std::pair<char const*, Shape> const shapes[] = {
        {"star", star}, {"heart", heart}, {"sun", sun}, {"envelope", envelope}, {"house", house}};
    for (TableRow const& row : rows) {
        std::string const where = table + ":" + std::to_string(row.line) + ": ";
        // A slash would place the file in another folder than clipartDir.
        if (row.fields.size() != 3 || row.fields[0].find('/') != std::string::npos) {
            error = where + "expected a file name, a shape and a colour";
            return false;
        }
        Shape shape;
        for (auto const& [name, drawn] : shapes)
            if (row.fields[1] == name)
                shape = drawn;
        std::vector<std::string> const parts = splitTrimmed(row.fields[2], ',');
        int colour[3] = {};
        long value = 0;
        // An unknown name leaves shape empty, which fails here; the count is checked before the
        // loop indexes parts.
        bool ok = shape && parts.size() == 3;
        for (int c = 0; ok && c < 3; ++c) {
            ok = parseNumber(parts[static_cast<std::size_t>(c)], 0, 255, value);
            colour[c] = static_cast<int>(value);
        }
        if (!ok) {
            error = where + "unknown shape or a colour that is not three numbers from 0 to 255";
            return false;
        }
        std::string const jpeg = encodeJpeg(draw(shape, colour), kSize, kSize);
        if (jpeg.empty()) {
            error = where + "the picture could not be encoded";
            return false;
        }
        if (!writeIfChanged(clipartDir + "/" + row.fields[0], jpeg, error))
            return false;
    }
    return true;
}

} // namespace resgen
