// Decorative frames: loading ".vqdc" packages, refusing bad ones, and the strip geometry and pixels.
#include "TestPaths.h"
#include "resources/generator/FrameSource.h"
#include "core/files/FilesTestSupport.h"
#include "core/files/WorkFolder.h"
#include "core/image/TukDecoImage.h"
#include "core/image/TukImageProcessor.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Strips = std::vector<std::shared_ptr<tagTUKGrayImageData>>;

// The frame sources of the installed resources, beside the tests folder.
std::string const kFrameSources =
    (std::filesystem::path(testpaths::dataDir()).parent_path().parent_path() / "resources" / "frames").string();

using coretest::rect;

// Source picture of a built-in type whose every part pixel holds its column within the part,
// plus 10 * (layout position + 1), so both the part and the column show in the output.
Bytes builtinSource(DECOFRAMETYPE type)
{
    // One row per built-in type. sizes is the whole source picture; the edge tables give where
    // each column and row of parts begins. Type 3 has columns of 32, 320 and 32 and rows of 32, 64
    // and 32, so its top tiles and side tiles differ in length.
    int const sizes[3][2] = {{24, 24}, {96, 96}, {384, 128}};
    int const colEdges[3][3] = {{0, 8, 16}, {0, 32, 64}, {0, 32, 352}};
    int const rowEdges[3][3] = {{0, 8, 16}, {0, 32, 64}, {0, 32, 96}};
    // The type values count from 1, the tables from 0.
    int const t = static_cast<int>(type) - 1;
    int const w = sizes[t][0];
    int const h = sizes[t][1];
    Bytes src(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int const col = x >= colEdges[t][2] ? 2 : x >= colEdges[t][1] ? 1 : 0;
            int const row = y >= rowEdges[t][2] ? 2 : y >= rowEdges[t][1] ? 1 : 0;
            // Example for type 1: x = 9, y = 0 lies in part 2 at its column 1 and gives 20 + 1 =
            // 21. The remainder by 10 keeps a wide part from running into the next part's tens, so
            // the largest value is 99.
            src[static_cast<std::size_t>(y * w + x)] =
                static_cast<unsigned char>(10 * (row * 3 + col + 1) + (x - colEdges[t][col]) % 10);
        }
    return src;
}

struct Placed {
    int x, y;
    unsigned w, h;
    friend bool operator==(Placed const&, Placed const&) = default;
};

// Lets a failed comparison print sizes and positions in place of raw bytes.
std::ostream& operator<<(std::ostream& os, Placed const& p)
{
    return os << p.w << "x" << p.h << " at " << p.x << "," << p.y;
}

std::vector<Placed> placement(Strips const& strips)
{
    std::vector<Placed> out;
    for (auto const& s : strips)
        out.push_back({s->x, s->y, s->width, s->height});
    return out;
}

// Copies count pixels of one line, starting at from. Lines follow each other without padding, and
// the caller must keep from + count within the width, as nothing is checked here.
Bytes row(tagTUKGrayImageData const& image, unsigned y, unsigned from, unsigned count)
{
    unsigned char const* p = image.pixels.get() + std::size_t{y} * image.width + from;
    return Bytes(p, p + count);
}

TEST(TukDecoImageTest, StripGeometry)
{
    struct Case {
        DECOFRAMETYPE type;
        unsigned char tile;
        int width, height;
        unsigned char fit;
        std::vector<Placed> strips; // top, left, right, bottom
        char const* why;
    };
    // With fit 0 and tiling, 100 x 60 leaves 84 x 44 between the corners, which holds 10 and 5
    // whole tiles of 8. The strips are therefore 96 wide, the sides 40 high, and the bottom starts
    // at 48. Top and bottom include the corners; left and right cover only what lies between. For
    // type 3, 400 - 64 = 336 holds one 320 tile and 200 - 64 = 136 holds two of 64.
    Case const cases[] = {
        {DECOFRAMETYPE_BUILTIN_1, 1, 100, 60, 0, {{0, 0, 96, 8}, {0, 8, 8, 40}, {88, 8, 8, 40}, {0, 48, 96, 8}},
         "fit 0 tiles whole tiles: 80 of edge in 96, sides 40 high"},
        {DECOFRAMETYPE_BUILTIN_1, 1, 100, 60, 1, {{0, 0, 100, 8}, {0, 8, 8, 44}, {92, 8, 8, 44}, {0, 52, 100, 8}},
         "fit 1 fills the rectangle exactly"},
        {DECOFRAMETYPE_BUILTIN_1, 0, 100, 60, 0, {{0, 0, 100, 8}, {0, 8, 8, 44}, {92, 8, 8, 44}, {0, 52, 100, 8}},
         "stretching needs no whole tiles"},
        {DECOFRAMETYPE_BUILTIN_1, 1, 12, 12, 1, {{0, 0, 12, 4}, {0, 4, 4, 4}, {8, 4, 4, 4}, {0, 8, 12, 4}},
         "smaller than natural with fit 1: corners shrink to 4 x 4"},
        {DECOFRAMETYPE_BUILTIN_1, 1, 12, 12, 0, {{0, 0, 24, 8}, {0, 8, 8, 8}, {16, 8, 8, 8}, {0, 16, 24, 8}},
         "smaller than natural with fit 0 keeps 24 x 24"},
        {DECOFRAMETYPE_BUILTIN_3, 1, 400, 200, 0,
         {{0, 0, 384, 32}, {0, 32, 32, 128}, {352, 32, 32, 128}, {0, 160, 384, 32}},
         "unequal edges: 320-wide top tiles, 64-high side tiles"},
        {DECOFRAMETYPE_BUILTIN_2, 1, 96, 96, 0, {{0, 0, 96, 32}, {0, 32, 32, 32}, {64, 32, 32, 32}, {0, 64, 96, 32}},
         "natural size is the source picture"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes const src = builtinSource(c.type);
        TukDecoImage deco;
        ASSERT_EQ(deco.setDecoImage(src.data(), c.type, c.tile), 1);
        // The source and the rectangle both have to be set before strips can be made.
        ASSERT_EQ(deco.setOutRect(rect(0, 0, c.width, c.height)), 1);
        Strips strips;
        ASSERT_EQ(deco.getDecoAdjustedImage(strips, c.fit), 1);
        EXPECT_EQ(placement(strips), c.strips);
    }
}

TEST(TukDecoImageTest, StripPixels)
{
    // The tens digit names the part and the units digit the column within it: 10 and 30 are the
    // top corners, 20 the top edge, 60 the right edge and 80 the bottom edge.
    Bytes const src = builtinSource(DECOFRAMETYPE_BUILTIN_1);
    Strips strips;
    TukDecoImage tiled;
    ASSERT_EQ(tiled.setDecoImage(src.data(), DECOFRAMETYPE_BUILTIN_1, 1), 1);
    ASSERT_EQ(tiled.setOutRect(rect(0, 0, 100, 60)), 1);

    ASSERT_EQ(tiled.getDecoAdjustedImage(strips, 0), 1);
    EXPECT_EQ(row(*strips[0], 0, 0, 20), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 20, 21,
                                                22, 23}))
        << "corner, then whole top tiles";
    EXPECT_EQ(row(*strips[0], 0, 88, 8), (Bytes{30, 31, 32, 33, 34, 35, 36, 37})) << "top-right corner after 10 tiles";
    EXPECT_EQ(row(*strips[2], 39, 0, 8), (Bytes{60, 61, 62, 63, 64, 65, 66, 67})) << "right column";

    // fit 1: ten whole tiles (80) stretched to 84 by nearest neighbour.
    ASSERT_EQ(tiled.getDecoAdjustedImage(strips, 1), 1);
    // Source column of each output column, taken within its tile. Output j reads column j * 80 /
    // 84 rounded to nearest: 10 gives 9.52 and 11 gives 10.48, so both read column 10, which is
    // column 2 of the second tile. Widening by four repeats four columns, at 11, 32, 53 and 74.
    int const columns[84] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2,
                             3, 4, 5, 6, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 2, 3, 4,
                             5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    Bytes top;
    Bytes bottom;
    for (int v : columns) {
        // The top edge is part 2 and the bottom edge part 8, hence the bases 20 and 80. One column
        // pattern serves both, as they are equally wide.
        top.push_back(static_cast<unsigned char>(20 + v));
        bottom.push_back(static_cast<unsigned char>(80 + v));
    }
    EXPECT_EQ(row(*strips[0], 0, 8, 84), top);
    EXPECT_EQ(row(*strips[3], 7, 8, 84), bottom);

    // Stretch: the 8-wide top edge becomes 84 wide, each source column repeated.
    TukDecoImage stretched;
    ASSERT_EQ(stretched.setDecoImage(src.data(), DECOFRAMETYPE_BUILTIN_1, 0), 1);
    ASSERT_EQ(stretched.setOutRect(rect(0, 0, 100, 60)), 1);
    ASSERT_EQ(stretched.getDecoAdjustedImage(strips, 0), 1);
    // Output j reads j * 8 / 84 rounded: 5 gives 0.48 and stays at column 0, 6 gives 0.57 and
    // moves to column 1, and 16 gives 1.52 and moves to column 2. This makes runs of 6, 10 and
    // then the start of the next.
    EXPECT_EQ(row(*strips[0], 3, 8, 20),
              (Bytes{20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22}));

    // Shrunk corners: 8 x 8 to 4 x 4 takes every other column.
    ASSERT_EQ(tiled.setOutRect(rect(0, 0, 12, 12)), 1);
    ASSERT_EQ(tiled.getDecoAdjustedImage(strips, 1), 1);
    // The edge between the corners is also 12 - 4 - 4 = 4 wide, so it shrinks by the same factor
    // of two as they do.
    EXPECT_EQ(row(*strips[0], 0, 0, 12), (Bytes{10, 12, 14, 16, 20, 22, 24, 26, 30, 32, 34, 36}));
}

TEST(TukDecoImageTest, OutRectAndEmptiness)
{
    TukDecoImage deco;
    // Holds one null entry as a marker, so a refused call that cleared or filled the list would
    // show.
    Strips strips(1);
    EXPECT_TRUE(deco.isEmpty());
    EXPECT_EQ(deco.getDecoAdjustedImage(strips, 1), 0);
    EXPECT_EQ(strips.size(), 1u) << "out is left alone when there is nothing to build";

    Bytes const src = builtinSource(DECOFRAMETYPE_BUILTIN_1);
    ASSERT_EQ(deco.setDecoImage(src.data(), DECOFRAMETYPE_BUILTIN_1, 1), 1);
    EXPECT_TRUE(deco.isEmpty()) << "no rectangle yet";
    EXPECT_EQ(deco.setOutRect(rect(0, 0, 9, 50)), 0) << "narrower than 10";
    EXPECT_EQ(deco.setOutRect(rect(0, 0, 50, 9)), 0) << "lower than 10";
    EXPECT_TRUE(deco.isEmpty()) << "a refused rectangle changes nothing";
    EXPECT_EQ(deco.setOutRect(tagTUKRect{0, 50, INT32_MIN + 5, INT32_MAX}), 0) << "inverted, width overflows";
    // Ten by ten is the smallest rectangle accepted, after nine was refused on either side.
    EXPECT_EQ(deco.setOutRect(rect(5, 5, 10, 10)), 1);
    EXPECT_FALSE(deco.isEmpty());
    // The width is 2147483647 - (-2147483648) = 4294967295. In 32 bits it would wrap to -1 and be
    // refused as too narrow, so acceptance shows that the sum is done in a wider type.
    ASSERT_EQ(deco.setOutRect(tagTUKRect{0, 50, INT32_MAX, INT32_MIN}), 1) << "a width beyond 32 bits is stored";
    EXPECT_FALSE(deco.isEmpty());
    EXPECT_EQ(deco.getDecoAdjustedImage(strips, 1), 0) << "but its strips are too big to make";

    // Bad arguments give 0, whether the source is missing or the type is unknown.
    EXPECT_EQ(deco.setDecoImage(nullptr, DECOFRAMETYPE_BUILTIN_1, 1), 0);
    EXPECT_EQ(deco.setDecoImage(src.data(), static_cast<DECOFRAMETYPE>(4), 1), 0) << "not a built-in type";
}

TEST(TukDecoImageTest, AdjustPrintImageRescalesParts)
{
    Bytes const src = builtinSource(DECOFRAMETYPE_BUILTIN_1);
    TukDecoImage deco;
    ASSERT_EQ(deco.setDecoImage(src.data(), DECOFRAMETYPE_BUILTIN_1, 1), 1);
    // The parts are taken as drawn for 300 dots per inch, so 600 doubles 8 to 16.
    ASSERT_EQ(deco.adjustPrintImage(600), 1);
    for (auto const& part : deco.parts()) {
        EXPECT_EQ(part->width, 16u);
        EXPECT_EQ(part->height, 16u);
    }
    EXPECT_EQ(row(*deco.parts()[1], 0, 0, 4), (Bytes{20, 21, 21, 22})) << "nearest rounds j / 2 half up";
    // Works on the parts as the previous call left them, not on the originals: 16 * 203 / 300
    // gives 10, where the first size of 8 would have given 5.
    ASSERT_EQ(deco.adjustPrintImage(203), 1);
    EXPECT_EQ(deco.parts()[0]->width, 10u) << "16 * 203 / 300 in integers";
    EXPECT_EQ(deco.adjustPrintImage(0), 0) << "a zero size cannot be made";
    EXPECT_EQ(deco.adjustPrintImage(UINT_MAX), 0) << "beyond the picture size cap";
}

TEST(TukDecoImageTest, BuiltinOnePictureFrames)
{
    Bytes const src = builtinSource(DECOFRAMETYPE_BUILTIN_1);
    unsigned int outW = 0;
    unsigned int outH = 0;
    // Sized for the requested picture. The pattern form may return a smaller one, as the height
    // below shows, and reports its real sides in outW and outH.
    Bytes dst(40 * 30, 0);
    DECOFRAMETYPE const type1 = DECOFRAMETYPE_BUILTIN_1;
    ASSERT_EQ(TukImageProcessor::createDecoFramePatern(dst.data(), outW, outH, 40, 30, src.data(), type1), TUK_OK);
    EXPECT_EQ(outW, 40u);
    EXPECT_EQ(outH, 24u) << "30 - (30 - 24) mod 8";
    // The stride is a parameter because the pattern's lines are outW apart, whereas the second
    // picture always uses the requested width.
    auto at = [&](unsigned x, unsigned y, unsigned stride) { return dst[y * stride + x]; };
    EXPECT_EQ(at(0, 0, outW), 10);
    EXPECT_EQ(at(8, 0, outW), 20) << "first top tile";
    EXPECT_EQ(at(32, 0, outW), 30) << "top-right corner after 3 tiles";
    EXPECT_EQ(at(0, 8, outW), 40);
    EXPECT_EQ(at(32, 8, outW), 60);
    EXPECT_EQ(at(8, 16, outW), 80);
    // The source's own centre part holds values from 50 up, so 255 shows that it is not copied.
    EXPECT_EQ(at(16, 12, outW), 255) << "the centre is white";

    // Cleared so that pixels of the first picture cannot satisfy the checks on the second. This
    // form fills 40 x 30 exactly by stretching the edges, so its corners sit at the far ends.
    std::fill(dst.begin(), dst.end(), 0);
    ASSERT_EQ(TukImageProcessor::createDecoFrameIllust(dst.data(), 40, 30, src.data(), type1), TUK_OK);
    EXPECT_EQ(at(39, 0, 40), 37) << "top-right corner at its own size";
    EXPECT_EQ(at(0, 29, 40), 70);
    EXPECT_EQ(at(39, 29, 40), 97);
    EXPECT_EQ(at(8, 0, 40), 20);
    EXPECT_EQ(at(31, 0, 40), 27) << "top edge stretched over 24 columns";
    EXPECT_EQ(at(20, 15, 40), 255);

    // This type's top tile is 320 wide and its side tile 64 high. The pattern form refuses such a
    // frame, while the stretching form takes it.
    DECOFRAMETYPE const type3 = DECOFRAMETYPE_BUILTIN_3;
    Bytes const src3 = builtinSource(type3);
    Bytes big(400 * 200);
    EXPECT_EQ(TukImageProcessor::createDecoFramePatern(big.data(), outW, outH, 400, 200, src3.data(), type3),
              TUK_ERR_BADARG)
        << "whole tiles need one edge size";
    EXPECT_EQ(TukImageProcessor::createDecoFrameIllust(big.data(), 400, 200, src3.data(), type3), TUK_OK);
    EXPECT_EQ(TukImageProcessor::createDecoFrameIllust(dst.data(), 20, 30, src.data(), type1), TUK_ERR_BADARG)
        << "narrower than the natural size";
}

TEST(TukDecoImageTest, FilePathsArePlainNames)
{
    struct Case {
        char const* name;
        TUKSTATUS status;
    };
    // Only a single plain component may be joined to the folder. Anything holding a slash is
    // refused, and so are the two dot names, the empty name and null.
    Case const cases[] = {
        {"Dots_p.vqdc", TUK_OK},   {"../Dots_p.vqdc", TUK_ERR_BADARG}, {"a/b_p.vqdc", TUK_ERR_BADARG},
        {"/etc/x_p.vqdc", TUK_ERR_BADARG}, {"..", TUK_ERR_BADARG}, {".", TUK_ERR_BADARG},
        {"", TUK_ERR_BADARG},      {nullptr, TUK_ERR_BADARG},
    };
    for (Case const& c : cases) {
        std::string path;
        // The null case needs its own text, since streaming a null character pointer is not
        // allowed.
        EXPECT_EQ(TukDecoImage::getDecoFilePath("/frames", c.name, path), c.status) << (c.name ? c.name : "null");
        if (c.status == TUK_OK) {
            EXPECT_EQ(path, std::string("/frames/") + c.name);
        }
    }
}

// Works with real package files in a temporary folder. squareFrame and partFiles give a valid
// frame and its eight pictures, and packFolder zips a list of entries as it stands, so a test can
// spoil just one of them. workRootEmpty tells whether a load has cleared away its working files.
class TukDecoFileTest : public filestest::TempDirTest {
protected:
    // A frame of 8 x 8 parts, part n uniformly 10 * n.
    FrameSource squareFrame(std::string folder = "Parts")
    {
        FrameSource frame;
        frame.folder = std::move(folder);
        for (int i = 0; i < 8; ++i) {
            frame.parts[i].width = 8;
            frame.parts[i].height = 8;
            // A part of 8 x 8 has 64 pixels, and the pixel count must be kept in step with width
            // and height by hand.
            frame.parts[i].pixels.assign(64, static_cast<unsigned char>(10 * (i + 1)));
        }
        return frame;
    }

    // Writes the parts folder as given into a fresh folder and packs it.
    std::string packFolder(std::string const& zipName, std::vector<std::pair<std::string, Bytes>> const& files)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        // Building the string from iterators keeps zero bytes, which BMP headers contain.
        for (auto const& [name, bytes] : files)
            entries.emplace_back(name, std::string(bytes.begin(), bytes.end()));
        std::string const zip = path(zipName);
        filestest::makeZip(zip, entries);
        return zip;
    }

    std::vector<std::pair<std::string, Bytes>> partFiles(std::string const& folder, FrameSource const& frame)
    {
        std::vector<std::pair<std::string, Bytes>> files;
        // Files are numbered from 1 while the array counts from 0, so parts[6] is 7.bmp.
        for (int i = 0; i < 8; ++i)
            files.emplace_back(folder + "/" + std::to_string(i + 1) + ".bmp", encodeGrayBmp(frame.parts[i]));
        return files;
    }

    bool workRootEmpty()
    {
        // A root path that cannot be found counts as not empty, so the check fails and does not
        // pass unnoticed.
        std::string root;
        if (WorkFolder::rootPath(root) != TUK_OK)
            return false;
        // The root's owner lock file stays for the life of the process.
        for (const auto& entry : std::filesystem::directory_iterator(root))
            if (entry.path().filename() != ".owner")
                return false;
        return true;
    }
};

TEST_F(TukDecoFileTest, OurFramesBuildAndLoad)
{
    std::vector<std::string> sources;
    for (auto const& e : std::filesystem::directory_iterator(kFrameSources))
        if (e.path().extension() == ".frame")
            sources.push_back(e.path().string());
    // Without this an empty source folder would let the loop below pass with nothing tested.
    ASSERT_GE(sources.size(), 2u);
    int tiled = 0;
    int stretched = 0;
    for (std::string const& source : sources) {
        SCOPED_TRACE(source);
        std::string error;
        ASSERT_EQ(buildFramePackage(source.c_str(), dir_.c_str(), error), TUK_OK) << error;
        std::string const stem = std::filesystem::path(source).stem().string();
        std::string const package = path(stem + ".vqdc");

        // The source is parsed a second time here, apart from the build, to have pixels to compare
        // with what comes back out of the package.
        FrameSource frame;
        std::ifstream in(source);
        std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(parseFrameSource(text, frame, error)) << error;

        TukDecoImage deco;
        char const* p = package.c_str();
        ASSERT_EQ(deco.setDecoFile(p), 1);
        // The last letter before the extension sets the mode: p tiles, and the other frames here
        // stretch.
        EXPECT_EQ(deco.tileMode(), stem.back() == 'p' ? 1 : 0);
        (stem.back() == 'p' ? tiled : stretched)++;
        ASSERT_EQ(deco.parts().size(), 9u);
        EXPECT_EQ(deco.parts()[4]->width, 0u) << "empty centre";
        // A frame has eight parts, but the image keeps nine places, three by three. Index 4 is the
        // empty centre, so part 5 goes to place 5 and part 4 to place 3.
        int const layout[8] = {0, 1, 2, 3, 5, 6, 7, 8};
        for (int i = 0; i < 8; ++i) {
            auto const& part = *deco.parts()[static_cast<std::size_t>(layout[i])];
            // The sizes are settled first because the pixel comparison below reads width * height
            // bytes from the part.
            ASSERT_EQ(part.width, frame.parts[i].width);
            ASSERT_EQ(part.height, frame.parts[i].height);
            EXPECT_EQ(Bytes(part.pixels.get(), part.pixels.get() + part.width * part.height), frame.parts[i].pixels);
        }
        ASSERT_EQ(deco.setOutRect(rect(0, 0, 210, 96)), 1) << "thumbnail size of the frame pickers";
        Strips strips;
        ASSERT_EQ(deco.getDecoAdjustedImage(strips, 1), 1);
        // With fit 1 the top strip spans the whole width, and the bottom strip ends exactly at the
        // rectangle's lower side.
        EXPECT_EQ(strips[0]->width, 210u);
        EXPECT_EQ(strips[3]->y + static_cast<int>(strips[3]->height), 96);
        EXPECT_TRUE(workRootEmpty()) << "no work folder is left behind";
    }
    EXPECT_GE(tiled, 1);
    EXPECT_GE(stretched, 1);
}

// A work folder renamed away, and another folder or a link to one put at its path, between its making and the
// unpacking: the frame is unpacked into, and its parts read from, the folder held; nothing lands in what took the
// path.
TEST_F(TukDecoFileTest, AWorkFolderSwappedAwayIsStillTheOneUnpackedInto)
{
    namespace fs = std::filesystem;
    // Folder listings come in no fixed order, so the alphabetically first source is chosen to keep
    // the test the same from run to run.
    std::string source;
    for (auto const& e : fs::directory_iterator(kFrameSources))
        if (e.path().extension() == ".frame" && (source.empty() || e.path().string() < source))
            source = e.path().string();
    ASSERT_FALSE(source.empty());
    std::string error;
    ASSERT_EQ(buildFramePackage(source.c_str(), dir_.c_str(), error), TUK_OK) << error;
    std::string const package = path(fs::path(source).stem().string() + ".vqdc");
    FrameSource frame;
    std::ifstream in(source);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(parseFrameSource(text, frame, error)) << error;

    for (bool const link : {false, true}) {
        SCOPED_TRACE(link ? "a link to another folder put at its path" : "another folder put at its path");
        std::string const other = path(link ? "other-linked" : "other-folder");
        fs::create_directories(other);
        std::string taken;
        std::string aside;
        {
            // The hook runs during setDecoFile, once the work folder is made. It moves that folder
            // aside and puts a link or a new folder at the old path. The inner block ends its life
            // before the checks and the next round.
            WorkFolder::AfterMakeForTests swapAway([&](WorkFolder const& work) {
                aside = work.path() + "-aside";
                EXPECT_EQ(::rename(work.path().c_str(), aside.c_str()), 0);
                std::error_code ec;
                if (link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::create_directory(work.path(), ec);
                EXPECT_FALSE(ec) << ec.message();
                taken = work.path();
            });
            TukDecoImage deco;
            char const* p = package.c_str();
            ASSERT_EQ(deco.setDecoFile(p), 1);
            ASSERT_EQ(deco.parts().size(), 9u);
            EXPECT_EQ(deco.parts()[0]->width, frame.parts[0].width);
        }
        // Proves that the hook ran; otherwise the checks below would say nothing about a swap.
        ASSERT_FALSE(taken.empty());
        EXPECT_TRUE(fs::is_empty(link ? other : taken)) << "nothing landed in what took the path";
        EXPECT_TRUE(fs::is_directory(aside) && fs::is_empty(aside)) << "the folder held is emptied where it went";
        std::error_code ec;
        // Both sit beside the work folders and not in the test's own directory, so they are
        // removed here, or later checks for an empty work root would find them. For a link, only
        // the link goes.
        fs::remove_all(taken, ec);
        fs::remove_all(aside, ec);
    }
}

TEST_F(TukDecoFileTest, ModeLetterBeforeTheExtension)
{
    FrameSource const frame = squareFrame();
    struct Case {
        char const* name;
        unsigned char loaded;
        unsigned char tile;
    };
    // The packages have the same contents, so the name alone decides. An unknown letter after the
    // underscore is refused, and so is a capital P without an underscore. The tile value matters
    // only where loaded is 1.
    Case const cases[] = {{"Frame_p.vqdc", 1, 1}, {"Frame_i.vqdc", 1, 0}, {"Frame_x.vqdc", 0, 1}, {"FrameP.vqdc", 0, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const package = path(c.name);
        ASSERT_EQ(writeFramePackage(frame, package.c_str()), TUK_OK);
        TukDecoImage deco;
        char const* p = package.c_str();
        EXPECT_EQ(deco.setDecoFile(p), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(deco.tileMode(), c.tile);
            EXPECT_EQ(deco.parts().size(), 9u);
        } else {
            EXPECT_TRUE(deco.parts().empty());
        }
    }
}

TEST_F(TukDecoFileTest, BadPackagesAreRefused)
{
    FrameSource const frame = squareFrame();
    auto files = partFiles("Parts", frame);
    // Both helpers work on a copy of the good files, so each bad package differs from a valid one
    // in a single entry.
    auto without = [&](std::string const& name) {
        auto f = files;
        std::erase_if(f, [&](auto const& e) { return e.first == name; });
        return f;
    };
    auto replaced = [&](std::string const& name, Bytes bytes) {
        auto f = files;
        for (auto& e : f)
            if (e.first == name)
                e.second = std::move(bytes);
        return f;
    };
    // Still a proper picture, 8 x 9 = 72 pixels, so only the mismatch with the 8-high corners can
    // cause the refusal. The narrow part below does the same for the width, with 7 x 8 = 56.
    FramePart tall = frame.parts[1];
    tall.height = 9;
    tall.pixels.resize(72, 20);
    FramePart narrow = frame.parts[6];
    narrow.width = 7;
    narrow.pixels.resize(56);
    auto twoFolders = files;
    for (auto const& f : partFiles("Other", frame))
        twoFolders.push_back(f);
    std::vector<std::pair<std::string, Bytes>> flat;
    // Drops the six characters of "Parts/".
    for (auto const& f : files)
        flat.emplace_back(f.first.substr(6), f.second);
    Bytes hostileBmp = encodeGrayBmp(frame.parts[0]);
    hostileBmp[22] = 0xFF; // height far beyond the rows held
    hostileBmp[23] = 0x7F;

    struct Case {
        std::vector<std::pair<std::string, Bytes>> entries;
        char const* why;
    };
    Case const cases[] = {
        {twoFolders, "two top-level folders"},
        {without("Parts/7.bmp"), "missing 7.bmp"},
        {replaced("Parts/2.bmp", encodeGrayBmp(tall)), "top edge higher than the corners"},
        {replaced("Parts/7.bmp", encodeGrayBmp(narrow)), "bottom edge narrower than the top edge"},
        {replaced("Parts/3.bmp", Bytes{'n', 'o', 't'}), "a part that is no picture"},
        {replaced("Parts/1.bmp", hostileBmp), "a part whose header lies about its size"},
        {flat, "the parts at the top level, no folder"},
        {{{"../Parts/1.bmp", encodeGrayBmp(frame.parts[0])}}, "an entry leaving the folder"},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        // The name ends in _p so that the mode letter is valid and the refusal has to come from
        // the contents. The counter gives each case a file of its own.
        std::string const package = packFolder("bad" + std::to_string(n++) + "_p.vqdc", c.entries);
        TukDecoImage deco;
        char const* p = package.c_str();
        EXPECT_EQ(deco.setDecoFile(p), 0);
        EXPECT_TRUE(deco.parts().empty());
        EXPECT_TRUE(deco.isEmpty());
        // Failed loads have to remove their work folder just as good ones do.
        EXPECT_TRUE(workRootEmpty());
    }

    std::string const notZip = path("text_p.vqdc");
    // Here the name is right and the contents are no archive at all; the cases after it are a
    // folder, a null path and a missing file.
    filestest::writeText(notZip, "not a zip at all");
    TukDecoImage deco;
    char const* p = notZip.c_str();
    EXPECT_EQ(deco.setDecoFile(p), 0);
    char const* folder = dir_.c_str();
    EXPECT_EQ(deco.setDecoFile(folder), 0) << "a folder";
    char const* nullPath = nullptr;
    EXPECT_EQ(deco.setDecoFile(nullPath), 0);
    std::string const missing = path("missing_p.vqdc");
    char const* m = missing.c_str();
    EXPECT_EQ(deco.setDecoFile(m), 0);

    // A good load followed by a failed one leaves nothing behind.
    std::string const good = path("good_p.vqdc");
    ASSERT_EQ(writeFramePackage(frame, good.c_str()), TUK_OK);
    char const* g = good.c_str();
    ASSERT_EQ(deco.setDecoFile(g), 1);
    // The same object is reused: a failed load must also drop the frame that the earlier one had
    // put in.
    EXPECT_EQ(deco.setDecoFile(p), 0);
    EXPECT_TRUE(deco.parts().empty());
}

TEST(FrameSourceTest, ParseErrors)
{
    struct Case {
        char const* text;
        char const* error;
    };
    // The smallest complete source: eight parts of one pixel each.
    std::string const oneRow = "part 1\n#\npart 2\n#\npart 3\n#\npart 4\n#\npart 5\n#\npart 6\n#\npart 7\n#\npart 8\n#\n";
    // Each text breaks one rule, and the second column is a piece of the expected message. In the
    // last one, part 2 is two rows high while parts 1 and 3 have one.
    Case const cases[] = {
        {"part 9\n#\n", "part number"},
        {"part 1\n#\npart 1\n#\n", "part number"},
        {"#\n", "before the first part"},
        {"part 1\n##\n#\n", "equally long"},
        {"part 1\nX\n", "unknown shade"},
        {"part 1\n#\n", "part 2 is missing"},
        {"part 1\n#\npart 2\n#\n#\npart 3\n#\npart 4\n#\npart 5\n#\npart 6\n#\npart 7\n#\npart 8\n#\n", "equally high"},
    };
    for (Case const& c : cases) {
        FrameSource frame;
        // The texts have no folder line, so the name is set beforehand. A folder line in the
        // source is checked as well, as the last call shows with "../x".
        frame.folder = "F";
        std::string error;
        EXPECT_FALSE(parseFrameSource(c.text, frame, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    FrameSource frame;
    frame.folder = "F";
    std::string error;
    // Shows that the short form is valid in itself, so the failure below comes from the added
    // folder line.
    EXPECT_TRUE(parseFrameSource(oneRow, frame, error)) << error;
    EXPECT_FALSE(parseFrameSource("folder ../x\n" + oneRow, frame, error)) << "the folder must be a plain name";
}

} // namespace
