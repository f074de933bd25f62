// Picture processing: grey conversion, levels, dithering and resizing against golden values.
#include "TestPaths.h"
#include "core/image/TukGrayOps.h"
#include "core/image/TukImageProcessor.h"
#include "support/TestEnvironment.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using coretest::rect;

// Adjust a packed grey picture with the given levels and dithering.
Bytes adjust(Bytes src, int width, int height, short brightness, short contrast, DITHERTYPE dither)
{
    // A grey picture is packed one byte per pixel with no row padding, so src.size() must equal
    // width * height. The frame on the next line is built from that assumption, and a mismatched
    // pair would let the call run past both buffers.
    Bytes dst(src.size());
    tagTUKRect const frame = rect(0, 0, width, height);
    // The null region selects the whole frame. EXPECT_EQ is needed here because ASSERT_EQ expands
    // to a plain return, which does not compile in a function that returns a value; a failing
    // status is recorded and the caller still compares the bytes.
    EXPECT_EQ(TukImageProcessor::adjustColor(dst.data(), nullptr, src.data(), frame, PICTURECOLOR_GRAY, brightness,
                                             contrast, dither),
              TUK_OK);
    return dst;
}

// Scales a packed grey picture from sw x sh to dw x dh and returns the new pixels. Both rectangles
// start at 0, so only the scaling is exercised, not any offset.
Bytes resize(Bytes const& src, int sw, int sh, int dw, int dh, IMAGERESIZEMETHOD method)
{
    // The 0xAA fill makes a pixel the resizer never wrote read as 170 instead of 0, which many of
    // the expected pictures contain legitimately.
    Bytes dst(static_cast<std::size_t>(dw * dh), 0xAA);
    EXPECT_EQ(TukImageProcessor::resizeImage(dst.data(), rect(0, 0, dw, dh), src.data(), rect(0, 0, sw, sh), method),
              TUK_OK);
    return dst;
}

// Pins the weighted sum 77 r + 151 g + 28 b, divided by 256 and truncated: red gives 255 * 77 /
// 256 = 76.7, so 76. The division has to come after the sum, since truncating each channel first
// would turn white into 76 + 150 + 27 = 253.
TEST(TukImageProcessorTest, GreyConversionOfEachLayout)
{
    struct Case {
        unsigned char r, g, b;
        unsigned char grey;
        char const* why;
    };
    Case const cases[] = {
        {255, 255, 255, 255, "white stays white: the weights sum to 256"},
        {255, 0, 0, 76, "red weight 77"},
        {0, 255, 0, 150, "green weight 151"},
        {0, 0, 255, 27, "blue weight 28"},
        {128, 128, 128, 128, "neutral grey is kept"},
        {0, 0, 0, 0, "black"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        unsigned char out = 0;
        // The alpha byte is deliberately neither 0 nor 255, so blending or premultiplying by it
        // would change the grey. The opaque call below must give the same result.
        unsigned char const rgba[] = {c.r, c.g, c.b, 0x5A};
        PICTURECOLOR layout = PICTURECOLOR_RGBA;
        ASSERT_EQ(TukImageProcessor::convertTo8BitGray(&out, rgba, 1, 1, layout), TUK_OK);
        EXPECT_EQ(out, c.grey) << "RGBA";
        unsigned char const rgbaOpaque[] = {c.r, c.g, c.b, 0xFF};
        ASSERT_EQ(TukImageProcessor::convertTo8BitGray(&out, rgbaOpaque, 1, 1, layout), TUK_OK);
        EXPECT_EQ(out, c.grey) << "alpha is ignored";
        unsigned char const rgb[] = {c.r, c.g, c.b};
        layout = PICTURECOLOR_RGB;
        ASSERT_EQ(TukImageProcessor::convertTo8BitGray(&out, rgb, 1, 1, layout), TUK_OK);
        EXPECT_EQ(out, c.grey) << "RGB";
        // The same colour with its bytes reversed. If the layout were ignored, pure red would be
        // weighted as blue and come out as 27 instead of 76.
        unsigned char const bgr[] = {c.b, c.g, c.r};
        layout = PICTURECOLOR_BGR;
        ASSERT_EQ(TukImageProcessor::convertTo8BitGray(&out, bgr, 1, 1, layout), TUK_OK);
        EXPECT_EQ(out, c.grey) << "BGR";
    }
}

TEST(TukImageProcessorTest, RegionOffsetsCountBytesPerPixel)
{
    // A 5 x 2 RGB frame whose pixel (x, y) is grey 10 * (y * 5 + x); region columns 3-4 of row 1.
    Bytes src;
    // Three equal bytes make a pixel whose grey is that same value, because the weights sum to
    // 256. The expected numbers therefore identify the source pixel directly.
    for (int i = 0; i < 10; ++i)
        src.insert(src.end(), 3, static_cast<unsigned char>(10 * i));
    // The first pixel lies (1 * 5 + 3) * 3 = 24 bytes in and holds 80. An offset counted in pixels
    // would start at byte 8, inside pixel 2. The output is packed to the region, so two bytes are
    // enough for dst.
    tagTUKRect const region = rect(3, 1, 2, 1);
    Bytes dst(2);
    ASSERT_EQ(TukImageProcessor::adjustColor(dst.data(), &region, src.data(), rect(0, 0, 5, 2), PICTURECOLOR_RGB, 0,
                                             0, DITHERTYPE_NONE),
              TUK_OK);
    EXPECT_EQ(dst, (Bytes{80, 90}));

    // The frame need not start at 0: offsets are relative to it.
    tagTUKRect const shifted = rect(103, 51, 2, 1);
    // Subtracting the frame origin gives 103 - 100 = 3 and 51 - 50 = 1, the same pixels as before.
    // Using the region's absolute coordinates would read far outside the ten pixels of src.
    ASSERT_EQ(TukImageProcessor::adjustColor(dst.data(), &shifted, src.data(), rect(100, 50, 5, 2),
                                             PICTURECOLOR_RGB, 0, 0, DITHERTYPE_NONE),
              TUK_OK);
    EXPECT_EQ(dst, (Bytes{80, 90}));
}

// Each level is worth 20. The positive contrast rows follow (v - c) * 255 / (255 - 2c), clamped to
// 0..255: with c = 40, 50 becomes 10 * 255 / 175 = 14.6, so 14. The negative rows follow a + v *
// (255 - 2a) / 255: with a = 40, 50 becomes 40 + 34.3, so 74.
TEST(TukImageProcessorTest, BrightnessAndContrastLevels)
{
    // The neighbouring pairs sit on the clamping edges: 155 + 100 is exactly 255 while 156 + 100
    // must clamp, and 100 - 100 is exactly 0 while 99 - 100 must clamp.
    Bytes const in = {0, 50, 99, 100, 128, 155, 156, 200, 255};
    struct Case {
        short brightness, contrast;
        Bytes out;
        char const* why;
    };
    // The last row fixes the order of the two steps: 99 + 40 = 139, then 39 * 255 / 55 = 180. With
    // contrast first, 99 would fall to 0 and end as 40.
    Case const cases[] = {
        {5, 0, {100, 150, 199, 200, 228, 255, 255, 255, 255}, "+100 clamps at white"},
        {-5, 0, {0, 0, 0, 0, 28, 55, 56, 100, 155}, "-100 clamps at black"},
        {9, 0, {100, 150, 199, 200, 228, 255, 255, 255, 255}, "levels beyond 5 act as 5"},
        {-30000, 0, {0, 0, 0, 0, 28, 55, 56, 100, 155}, "levels below -5 act as -5"},
        {1, 0, {20, 70, 119, 120, 148, 175, 176, 220, 255}, "one level is 20"},
        {0, 5, {0, 0, 0, 0, 129, 255, 255, 255, 255}, "c = 100: 99 -> 0, 128 -> 129, 156 -> 255"},
        {0, -5, {100, 110, 121, 121, 127, 133, 133, 143, 155}, "a = 100 squeezes into 100..155"},
        {0, 2, {0, 14, 85, 87, 128, 167, 169, 233, 255}, "c = 40, truncated toward zero"},
        {0, -2, {40, 74, 107, 108, 127, 146, 147, 177, 215}, "a = 40"},
        {0, 1, {0, 35, 93, 94, 128, 160, 161, 213, 255}, "c = 20"},
        {2, 5, {0, 0, 180, 185, 255, 255, 255, 255, 255}, "brightness runs before contrast"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(adjust(in, 9, 1, c.brightness, c.contrast, DITHERTYPE_NONE), c.out);
    }
}

// Unlike the levels of adjustColor, the amount is added unscaled and only the result is clamped:
// 200 + 30 = 230, while 250 + 30 stops at 255.
TEST(TukImageProcessorTest, AdjustBrightnessAddsTheValueItself)
{
    Bytes const src = {0, 10, 200, 250};
    Bytes dst(4);
    short const up = 30;
    ASSERT_EQ(TukImageProcessor::adjustBrightness(dst.data(), nullptr, src.data(), rect(0, 0, 4, 1),
                                                  PICTURECOLOR_GRAY, up),
              TUK_OK);
    EXPECT_EQ(dst, (Bytes{30, 40, 230, 255}));
    // A value limited to -100, the lowest level's effect, would leave 200 at 100. All zeros show
    // that the full -300 is applied.
    short const down = -300;
    ASSERT_EQ(TukImageProcessor::adjustBrightness(dst.data(), nullptr, src.data(), rect(0, 0, 4, 1),
                                                  PICTURECOLOR_GRAY, down),
              TUK_OK);
    EXPECT_EQ(dst, (Bytes{0, 0, 0, 0})) << "not limited to the level range";
}

TEST(TukImageProcessorTest, Dithering)
{
    struct Case {
        DITHERTYPE dither;
        Bytes in;
        int width;
        Bytes out;
        char const* why;
    };
    // In the two-pixel Floyd-Steinberg row, 128 turns white with error 128 - 255 = -127. Its
    // right-hand share is -127 * 7 / 16 = -55 after truncation, so the second pixel becomes 128 -
    // 55 = 73 and falls below the threshold.
    Case const cases[] = {
        {DITHERTYPE_THRESHOLD, {0, 127, 128, 255}, 4, {0, 0, 255, 255}, "128 is the first white"},
        {DITHERTYPE_NONE, {0, 127, 128, 255}, 4, {0, 127, 128, 255}, "none stays grey"},
        {static_cast<DITHERTYPE>(7), {0, 127, 128, 255}, 4, {0, 127, 128, 255}, "unknown type stays grey"},
        {DITHERTYPE_FLOYD_STEINBERG, {128, 128}, 2, {255, 0}, "error -127 leaves 73 for the second pixel"},
        // Found by search: these rows dither differently when the shares are floored, not truncated.
        {DITHERTYPE_FLOYD_STEINBERG,
         {255, 160, 0, 60, 200, 200, 160, 0, 160, 160, 128, 0},
         4,
         {255, 255, 0, 0, 255, 255, 0, 0, 0, 255, 255, 0},
         "shares truncate toward zero"},
        {DITHERTYPE_BURKES,
         {160, 255, 200, 60, 0, 160, 160, 200, 60, 96, 0, 160},
         4,
         {255, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 255},
         "shares truncate toward zero"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        // The height is derived from the data, so a new case must hold a whole number of rows: 12
        // values at width 4 make 3 rows.
        int const height = static_cast<int>(c.in.size()) / c.width;
        EXPECT_EQ(adjust(c.in, c.width, height, 0, 0, c.dither), c.out);
    }
}

// Calls the grey routine directly, because the errors left for the row below the picture are not
// visible in the pixels. A change in rounding can show here even when the black and white output
// stays the same.
TEST(TukImageProcessorTest, ErrorDiffusionLeavesTruncatedErrorRow)
{
    // 128, 128: e = -127 gives shares -23, -39, -7 below (floor would give -24, -40, -8), then e = 73.
    Bytes fs = {128, 128};
    // The row has width + 4 entries in both calls of this test, leaving room for shares that fall
    // outside the picture's left and right edges. It must start zeroed, since its contents would
    // otherwise count as error.
    std::int16_t row[6] = {};
    TukGrayOps::colorAdjustGary(fs.data(), 2, 1, 0, 0, DITHERTYPE_FLOYD_STEINBERG, row, 6);
    EXPECT_EQ(fs, (Bytes{255, 0}));
    // Floyd-Steinberg keeps column x at index x + 1. The second pixel's error of 73 adds 13, 22
    // and 4 to indices 1, 2 and 3, giving -39 + 13 = -26 and -7 + 22 = 15 beside the untouched
    // -23.
    EXPECT_EQ(std::vector<std::int16_t>(row, row + 4), (std::vector<std::int16_t>{-23, -26, 15, 4}));

    Bytes bk = {160, 255, 200, 60, 0, 160, 160, 200, 60, 96, 0, 160};
    std::int16_t bkRow[8] = {};
    TukGrayOps::colorAdjustGary(bk.data(), 4, 3, 0, 0, DITHERTYPE_BURKES, bkRow, 8);
    // Burkes spreads two columns to each side, so column x sits at index x + 2 and all eight
    // entries are used. The outermost ones receive a single share each, from the first and the
    // last pixel of the bottom row.
    EXPECT_EQ(std::vector<std::int16_t>(bkRow, bkRow + 8),
              (std::vector<std::int16_t>{2, 10, 22, 24, 9, -12, -9, -5}));
}

TEST(TukImageProcessorTest, BayerMatrixThresholds)
{
    // A pixel turns white once its top six bits exceed the matrix entry, so the smallest white value
    // of every cell reveals the matrix: 4 * (entry + 1).
    unsigned char const expected[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
    };
    int firstWhite[16][16];
    // -1 marks a cell that has not turned white. It also serves as the expected result for a cell
    // that never does.
    for (auto& row : firstWhite)
        for (int& v : row)
            v = -1;
    // Feeds a uniform picture of every grey in ascending order, so the first white seen in a cell
    // is its smallest. The 16 x 16 size covers the 8 x 8 matrix twice in each direction and so
    // checks that it repeats.
    for (int v = 0; v < 256; ++v) {
        Bytes const out = adjust(Bytes(256, static_cast<unsigned char>(v)), 16, 16, 0, 0, DITHERTYPE_BAYER);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (out[static_cast<std::size_t>(y * 16 + x)] == 255 && firstWhite[y][x] < 0)
                    firstWhite[y][x] = v;
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The row comes from y and the column from x. Swapping them would be noticed, as the
            // entry right of the corner is 32 (first white 132) and the one below it is 48 (first
            // white 196).
            int const entry = expected[y % 8][x % 8];
            // 255 >> 2 is 63, never above the entry 63: that cell stays black even for white.
            EXPECT_EQ(firstWhite[y][x], entry == 63 ? -1 : 4 * (entry + 1)) << "cell " << x << "," << y;
        }
}

// Both methods map a target index back with j / scale, where scale is target size over source
// size. For 4 to 3 columns that is 0, 1.33 and 2.67: nearest adds 0.5 and picks columns 0, 1 and
// 3, while bilinear blends neighbours into 0, 21 and 42.
TEST(TukImageProcessorTest, ResizeGoldens)
{
    Bytes const three = {0, 100, 200, 50, 150, 250, 10, 20, 30};
    Bytes sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[static_cast<std::size_t>(i)] = static_cast<unsigned char>(16 * i);
    struct Case {
        IMAGERESIZEMETHOD method;
        Bytes src;
        int sw, sh, dw, dh;
        Bytes out;
        char const* why;
    };
    // The expected values depend on float arithmetic. In the 2 x 2 to 3 x 3 case the exact result
    // for two cells is 255 / 3 = 85, but single precision lands just below and truncation gives
    // 84, so switching to double or to rounding would break this row.
    Case const cases[] = {
        {IMAGERESIZE_NEAREST, {1, 2}, 2, 1, 4, 1, {1, 2, 2, 2}, "j / sx + 0.5 rounds 0.5 up and clamps"},
        {IMAGERESIZE_NEAREST, {1, 2}, 2, 1, 1, 1, {1}, "shrinking to one takes the first"},
        {IMAGERESIZE_NEAREST, three, 3, 3, 5, 4,
         {0, 100, 100, 200, 200, 50, 150, 150, 250, 250, 10, 20, 20, 30, 30, 10, 20, 20, 30, 30}, "upscale"},
        {IMAGERESIZE_NEAREST, sixteen, 4, 4, 3, 2, {0, 16, 48, 128, 144, 176}, "downscale"},
        {IMAGERESIZE_BILINEAR, three, 3, 3, 5, 4,
         {0, 60, 120, 180, 200, 37, 97, 157, 217, 237, 30, 63, 96, 129, 140, 10, 16, 22, 28, 30},
         "last row and column clamp to the edge pair"},
        {IMAGERESIZE_BILINEAR, {0, 255, 255, 0}, 2, 2, 3, 3, {0, 170, 255, 170, 113, 84, 255, 84, 0},
         "single precision, truncated"},
        {IMAGERESIZE_BILINEAR, sixteen, 4, 4, 3, 2, {0, 21, 42, 128, 149, 170}, "downscale"},
        {IMAGERESIZE_BILINEAR, {1, 2}, 2, 1, 4, 1, {1, 2, 2, 2}, "a single row falls back to nearest"},
        {IMAGERESIZE_BILINEAR, {7}, 1, 1, 2, 2, {7, 7, 7, 7}, "a single pixel falls back to nearest"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(resize(c.src, c.sw, c.sh, c.dw, c.dh, c.method), c.out);
    }
}

TEST(TukImageProcessorTest, NearestStretchRepeatsColumns)
{
    // An 8-wide edge stretched to 84 repeats its columns (the frame edge case).
    Bytes edge(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            edge[static_cast<std::size_t>(y * 8 + x)] = static_cast<unsigned char>(x + 1);
    // The scale is 84 / 8 = 10.5, so column 2 starts once j / 10.5 + 0.5 reaches 1, at j = 6, and
    // column 3 at j = 16. Hence the first run has six pixels and the next one ten.
    Bytes const out = resize(edge, 8, 8, 84, 8, IMAGERESIZE_NEAREST);
    Bytes const firstRow(out.begin(), out.begin() + 20);
    EXPECT_EQ(firstRow, (Bytes{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3}));
    // All source rows are equal and the height is unchanged, so each output row must repeat row 0.
    for (int y = 1; y < 8; ++y)
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 84, out.begin() + y * 84));
}

TEST(TukImageProcessorTest, BadArgumentsWriteNothing)
{
    Bytes src(64, 1);
    // The 9s differ from the 1s in src, so a call that copies or converts anything before
    // rejecting its arguments leaves a trace for the final comparison.
    Bytes dst(64, 9);
    tagTUKRect const frame = rect(0, 0, 4, 4);
    short const zero = 0;
    DITHERTYPE const none = DITHERTYPE_NONE;
    struct Case {
        TUKSTATUS status;
        char const* why;
    };
    // Starts inside the 4 x 4 frame but reaches 2 + 3 = 5, one past its edge in both directions.
    tagTUKRect const outside = rect(2, 2, 3, 3);
    tagTUKRect const inverted = tagTUKRect{0, 4, 0, 4};
    // INT32_MAX - INT32_MIN is 4294967295, which does not fit a signed 32-bit integer, so a side
    // must be computed in a wider type before it can be judged.
    tagTUKRect const huge = tagTUKRect{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    // The calls run while this array is being initialised, in the order written, and all share
    // dst. For the overflow case, UINT_MAX * UINT_MAX * 4 exceeds even 64 bits, so a wrapped
    // product must not pass as a small size.
    Case const cases[] = {
        {TukImageProcessor::convertTo8BitGray(nullptr, src.data(), 4, 4, PICTURECOLOR_GRAY), "null dst"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), nullptr, 4, 4, PICTURECOLOR_GRAY), "null src"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), 0, 4, PICTURECOLOR_GRAY), "zero width"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), 4, 0, PICTURECOLOR_GRAY), "zero height"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), 4, 4, static_cast<PICTURECOLOR>(0)),
         "layout 0"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), 4, 4, static_cast<PICTURECOLOR>(5)),
         "layout 5"},
        {TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), UINT_MAX, UINT_MAX, PICTURECOLOR_RGBA),
         "byte count overflows"},
        {TukImageProcessor::adjustColor(dst.data(), &outside, src.data(), frame, PICTURECOLOR_GRAY, zero, zero,
                                        none),
         "region leaves the frame"},
        {TukImageProcessor::adjustColor(dst.data(), &inverted, src.data(), inverted, PICTURECOLOR_GRAY, zero, zero,
                                        none),
         "inverted frame"},
        {TukImageProcessor::adjustColor(dst.data(), nullptr, src.data(), huge, PICTURECOLOR_RGBA, zero, zero, none),
         "frame whose byte count overflows"},
        {TukImageProcessor::adjustBrightness(dst.data(), nullptr, src.data(), frame, static_cast<PICTURECOLOR>(9),
                                             zero),
         "bad layout"},
        {TukImageProcessor::resizeImage(dst.data(), frame, src.data(), frame, static_cast<IMAGERESIZEMETHOD>(3)),
         "method 3"},
        {TukImageProcessor::resizeImage(dst.data(), frame, src.data(), rect(0, 0, 0, 4), IMAGERESIZE_NEAREST),
         "empty source"},
        {TukImageProcessor::resizeImage(dst.data(), frame, nullptr, frame, IMAGERESIZE_BILINEAR), "null source"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.status, TUK_ERR_BADARG) << c.why;
    // One comparison covers every call above, since nothing resets dst between them.
    EXPECT_EQ(dst, Bytes(64, 9));
}

// The band form is called on an object, which keeps the error row between calls, whereas the
// whole-image form is static. Comparing the two shows that this stored state does not alter the
// pixels.
TEST(TukImageProcessorTest, BandFormMatchesWholeImageAndKeepsErrorRow)
{
    Bytes const src = {255, 160, 0, 60, 200, 200, 160, 0, 160, 160, 128, 0};
    TukImageProcessor processor;
    Bytes dst(src.size());
    short const zero = 0;
    DITHERTYPE const fs = DITHERTYPE_FLOYD_STEINBERG;
    // Called once before the first band and not repeated for the second, so the later band has to
    // cope with whatever row the earlier one left behind.
    processor.startErrorDiffusion();
    ASSERT_EQ(processor.adjustColorBand(dst.data(), src.data(), rect(0, 0, 4, 3), PICTURECOLOR_GRAY, zero, zero, fs),
              TUK_OK);
    EXPECT_EQ(dst, adjust(src, 4, 3, 0, 0, fs));

    // A later, wider band must not overrun the row saved for the first band.
    Bytes wide(40 * 2, 128);
    Bytes wideOut(wide.size());
    // Ten times as wide as the first band and using another dither type. Matching a fresh
    // whole-image run shows that neither the old row's length nor its errors carry over.
    ASSERT_EQ(processor.adjustColorBand(wideOut.data(), wide.data(), rect(0, 0, 40, 2), PICTURECOLOR_GRAY, zero,
                                        zero, DITHERTYPE_BURKES),
              TUK_OK);
    EXPECT_EQ(wideOut, adjust(wide, 40, 2, 0, 0, DITHERTYPE_BURKES)) << "each band starts from zero error";
}

TEST(TukImageProcessorTest, GetImageBMPStatuses)
{
    auto image = std::make_shared<tagTUKGrayImageData>();
    // A marker value: the same record goes through all four failing calls, so the checks at the
    // end catch any of them that fills it in early.
    image->width = 77;
    char const* nullPath = nullptr;
    EXPECT_EQ(TukImageProcessor::getImageBMP(nullPath, image), TUK_ERR_BADARG);
    // This path exists but is a directory, so a test for mere existence would not be enough to
    // return the expected status.
    std::string const folder = std::string(testpaths::dataDir()) + "/..";
    EXPECT_EQ(TukImageProcessor::getImageBMP(folder.c_str(), image), TUK_ERR_NOTFOUND) << "a folder is not a file";
    std::string const missing = std::string(testpaths::dataDir()) + "/no-such-picture.bmp";
    EXPECT_EQ(TukImageProcessor::getImageBMP(missing.c_str(), image), TUK_ERR_NOTFOUND);
    // A file of our own: __FILE__ may be relative to the build folder, not to where the tests run.
    std::string const folder2 = testenv::makeTempFolder("notbmp");
    ASSERT_FALSE(folder2.empty());
    // The name ends in .bmp although the content does not begin with the BM signature, so the
    // rejection has to come from reading the file. Its status differs from the one for a missing
    // path.
    std::string const notBmp = folder2 + "/text.bmp";
    std::FILE* text = std::fopen(notBmp.c_str(), "wb");
    ASSERT_NE(text, nullptr);
    std::fputs("plain text, not a picture\n", text);
    // Closing flushes the buffered text to disk. It has to happen before getImageBMP, which would
    // otherwise find an empty file.
    std::fclose(text);
    EXPECT_EQ(TukImageProcessor::getImageBMP(notBmp.c_str(), image), TUK_ERR_FILEOPEN);
    // The file goes first because rmdir removes only empty directories.
    std::remove(notBmp.c_str());
    ::rmdir(folder2.c_str());
    EXPECT_EQ(image->width, 77u) << "failures leave the record alone";
    EXPECT_EQ(image->pixels, nullptr);
}

} // namespace
