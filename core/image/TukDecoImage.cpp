// Decorative frame images: loading the parts and composing the border strips.
#include "core/image/TukDecoImage.h"

#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"
#include "core/image/TukBmpReader.h"
#include "core/image/TukDecoTables.h"
#include "core/image/TukGrayOps.h"
#include "core/image/TukImageProcessor.h"

#include <cstring>
#include <new>

// Named through an alias, never pulled in: a unity unit carries a using-directive on to the sources after it,
// while the same alias may stand in several of them.
namespace gray = TukGrayOps;

namespace {

// What a frame file may ask for: a few small part pictures (the shipped ones are a few dozen dots a side at
// 300 dots per inch). Anything larger is refused before its pixels are read, so no file can make drawing a
// frame slow or large.
constexpr std::uint32_t kMaxPartSide = 1024;
// Room for a 32-bit picture of the largest side plus 4096 bytes for headers, masks and colour
// table: 1024 * 1024 * 4 + 4096 = 4198400. It caps both the unpacked ZIP entry and the later read
// of each part.
constexpr std::size_t kMaxPartFileBytes = std::size_t{kMaxPartSide} * kMaxPartSide * 4 + 4096;
// The total is eight full-size entries, one per part picture; the count of sixteen leaves room for
// others, such as the hidden names setDecoFile() skips.
ZipLimits frameLimits()
{
    ZipLimits limits;
    limits.maxEntries = 16;
    limits.maxEntrySize = kMaxPartFileBytes;
    limits.maxTotalSize = 8 * std::uint64_t{kMaxPartFileBytes};
    return limits;
}

using Part = tagTUKGrayImageData;
using PartPtr = std::shared_ptr<tagTUKGrayImageData>;

// Positions in a parts vector, row by row. kPartFiles and tblNinePartsRect use the same order, so
// the three must change together.
enum { TL = 0, T = 1, TR = 2, L = 3, C = 4, R = 5, BL = 6, B = 7, BR = 8 };

// 64-bit, so that sums of widths and products such as part width times output width do not wrap at
// 32 bits. The part must not be null.
std::uint64_t w(PartPtr const& p)
{
    return p->width;
}

std::uint64_t h(PartPtr const& p)
{
    return p->height;
}

// Parts of a row share a height and parts of a column a width; every part but the centre has pixels.
bool partsFit(std::vector<PartPtr> const& p)
{
    if (p.size() != 9)
        return false;
    // This loop has to pass before w() and h() below dereference the parts. The centre is not
    // looked at, so it may lack pixels.
    for (int i = 0; i < 9; ++i)
        if (i != C && (!p[i] || !p[i]->pixels || p[i]->width == 0 || p[i]->height == 0))
            return false;
    return h(p[TL]) == h(p[T]) && h(p[T]) == h(p[TR]) && h(p[L]) == h(p[R]) && h(p[BL]) == h(p[B]) &&
           h(p[B]) == h(p[BR]) && w(p[TL]) == w(p[L]) && w(p[L]) == w(p[BL]) && w(p[T]) == w(p[B]) &&
           w(p[TR]) == w(p[R]) && w(p[R]) == w(p[BR]);
}

// Draw part into the cell (x, y, cw x ch) of a strip: unchanged when it fits, else tiled or stretched.
bool fillCell(Part& strip, Part const& part, std::uint64_t x, std::uint64_t y, std::uint64_t cw, std::uint64_t ch,
              bool tile, unsigned char fit)
{
    // An empty cell counts as done; allocGray() below would refuse its zero side and turn it into
    // a failure.
    if (cw == 0 || ch == 0)
        return true;
    // Cell coordinates count from the strip's own corner. strip.x and strip.y place the strip in
    // the finished frame and play no part here.
    tagTUKRect const stripFrame = gray::makeRect(0, 0, strip.width, strip.height);
    if (cw == part.width && ch == part.height)
        return gray::insertGrayToGary(strip.pixels.get(), stripFrame, part.pixels.get(),
                                      gray::makeRect(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                                     static_cast<std::int64_t>(cw), static_cast<std::int64_t>(ch))) ==
               TUK_OK;
    auto scratch = gray::allocGray(cw, ch);
    if (!scratch)
        return false;
    // These must start at zero: without fit, createTileImage() leaves a size alone when not even
    // one whole tile goes into that side, and zero then tells the code below that nothing was
    // drawn.
    unsigned int outW = 0;
    unsigned int outH = 0;
    if (tile) {
        if (gray::createTileImage(scratch.get(), outW, outH, static_cast<unsigned int>(cw),
                                  static_cast<unsigned int>(ch), part.pixels.get(), part.width, part.height,
                                  fit) != TUK_OK)
            return false;
    } else {
        outW = static_cast<unsigned int>(cw);
        outH = static_cast<unsigned int>(ch);
        if (TukImageProcessor::resizeImage(scratch.get(), gray::makeRect(0, 0, outW, outH), part.pixels.get(),
                                           gray::makeRect(0, 0, part.width, part.height),
                                           IMAGERESIZE_NEAREST) != TUK_OK)
            return false;
    }
    if (outW == 0 || outH == 0)
        return true;
    // Scratch rows are packed at outW, which is less than cw when only whole tiles were kept; the
    // rest of the cell keeps the strip's white.
    return gray::insertGrayToGary(strip.pixels.get(), stripFrame, scratch.get(),
                                  gray::makeRect(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), outW,
                                                 outH)) == TUK_OK;
}

// Returns null when a side is zero, the area is over allocGray()'s limit or memory runs out. Since
// allocGray() has checked the product, width * height in the memset cannot wrap.
PartPtr newStrip(std::uint64_t width, std::uint64_t height, std::int64_t x, std::int64_t y)
{
    auto pixels = gray::allocGray(width, height);
    if (!pixels)
        return nullptr;
    PartPtr strip(new (std::nothrow) Part);
    if (!strip)
        return nullptr;
    // White where no part reaches.
    std::memset(pixels.get(), 255, static_cast<std::size_t>(width * height));
    strip->pixels = std::move(pixels);
    strip->width = static_cast<std::uint32_t>(width);
    strip->height = static_cast<std::uint32_t>(height);
    strip->x = static_cast<std::int32_t>(x);
    strip->y = static_cast<std::int32_t>(y);
    return strip;
}

} // namespace

TukDecoImage::TukDecoImage() = default;

TukDecoImage::~TukDecoImage() = default;

TUKSTATUS TukDecoImage::getDecoFilePath(char const* folder, char const* name, std::string& path)
{
    // All checks come before path is touched, so a refused name leaves it as it was.
    if (!folder || !name || !*name || std::strchr(name, '/') || std::strcmp(name, ".") == 0 ||
        std::strcmp(name, "..") == 0)
        return TUK_ERR_BADARG;
    path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return TUK_OK;
}

unsigned char TukDecoImage::setDecoFile(char const* const& path)
{
    // The old parts go first, so each failure below leaves the object empty rather than showing
    // the previous frame.
    mParts.clear();
    if (!path || !FileManager::fileExists(path, true))
        return 0;
    // Stays set if a later step fails; isEmpty() still answers true then, because mParts was
    // cleared.
    mFrameType = DECOFRAMETYPE_FILE;
    std::size_t const length = std::strlen(path);
    // "p.vqdc" is the shortest name that has a mode letter; with fewer than six characters length
    // - 6 would wrap around.
    if (length < 6)
        return 0;
    // The character before ".vqdc" chooses the edges: "p" tiled, "i" stretched.
    char const mode = path[length - 6];
    if (mode == 'i')
        mTileMode = 0;
    else if (mode == 'p')
        mTileMode = 1;
    else
        return 0;

    WorkFolder work; // removed with its contents when this returns
    if (!work.ok() || ZipPackage::unpack(path, work.folder(), frameLimits()) != TUK_OK)
        return 0;
    // Unpacked into, listed and read from the folder held, wherever its path leads now.
    FileResult<std::vector<std::string>> listed = work.folder().list();
    if (!listed)
        return 0;
    // Names starting with a dot are ignored, and exactly one other entry must remain, since it is
    // taken as the folder of parts without looking at its name.
    std::vector<std::string> entries;
    for (std::string const& name : listed.value())
        if (name[0] != '.')
            entries.push_back(name);
    if (entries.size() != 1)
        return 0;
    FileResult<OpenFolder> const folder = work.folder().folder(entries.front());
    if (!folder || !loadPartsFolder(folder.value())) {
        mParts.clear();
        return 0;
    }
    return 1;
}

// Collects the parts in a local vector and moves them to mParts only once all eight are decoded
// and fit together, so a failure part way changes nothing in the object.
bool TukDecoImage::loadPartsFolder(OpenFolder const& folder)
{
    // The index is the layout position, which is why "5.bmp" lands on R. The null entry yields a
    // centre part without pixels, keeping the later positions in step.
    static char const* const kPartFiles[9] = {"1.bmp", "2.bmp", "3.bmp", "4.bmp", nullptr,
                                              "5.bmp", "6.bmp", "7.bmp", "8.bmp"};
    std::vector<PartPtr> parts;
    for (char const* file : kPartFiles) {
        PartPtr part(new (std::nothrow) Part);
        if (!part)
            return false;
        if (file) {
            std::string bytes;
            std::uint32_t width = 0;
            std::uint32_t height = 0;
            if (!folder.readWhole(file, kMaxPartFileBytes, bytes)
                || TukBmpReader::decode(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(),
                                        part->pixels, width, height, kMaxPartSide) != TUK_OK)
                return false;
            part->width = width;
            part->height = height;
        }
        parts.push_back(std::move(part));
    }
    if (!partsFit(parts))
        return false;
    mParts = std::move(parts);
    return true;
}

unsigned char TukDecoImage::setDecoImage(unsigned char const* src, DECOFRAMETYPE const& type,
                                         unsigned char const& tileMode)
{
    // A null source keeps the present parts, while a failed cut below drops them. Type and tile
    // mode are stored only after success.
    if (!src)
        return 0;
    mParts.clear();
    if (TukImageProcessor::getImageNineParts(mParts, src, type) != TUK_OK) {
        mParts.clear();
        return 0;
    }
    mFrameType = type;
    mTileMode = tileMode;
    return 1;
}

unsigned char TukDecoImage::setOutRect(tagTUKRect const& rect)
{
    // Widened to 64 bits so that far apart edges cannot overflow the subtraction; an inverted
    // rectangle gives a negative side and is refused.
    if (std::int64_t{rect.right} - rect.left < 10 || std::int64_t{rect.bottom} - rect.top < 10)
        return 0;
    mOutRect = rect;
    return 1;
}

bool TukDecoImage::isEmpty() const
{
    return mParts.empty() || mFrameType == DECOFRAMETYPE_NONE || std::int64_t{mOutRect.right} - mOutRect.left <= 0 ||
           std::int64_t{mOutRect.bottom} - mOutRect.top <= 0;
}

unsigned char TukDecoImage::getDecoAdjustedImage(std::vector<std::shared_ptr<tagTUKGrayImageData>>& out,
                                                 unsigned char const& fit)
{
    // Parts and a rectangle from setOutRect() must both be in place. partsFit() also ensures that
    // the edge sizes used as divisors below are not zero. A refusal here leaves out untouched;
    // later failures leave it empty.
    if (isEmpty() || !partsFit(mParts))
        return 0;
    out.clear();
    std::vector<PartPtr> const& p = mParts;
    std::uint64_t const W = static_cast<std::uint64_t>(std::int64_t{mOutRect.right} - mOutRect.left);
    std::uint64_t const H = static_cast<std::uint64_t>(std::int64_t{mOutRect.bottom} - mOutRect.top);
    // The natural size, below which the frame has to shrink or overhang. For built-in types it
    // comes from the table, e.g. 384 x 128 for type 3, whose columns are 32 + 320 + 32.
    std::uint64_t NW = w(p[TL]) + w(p[T]) + w(p[TR]);
    std::uint64_t NH = h(p[TL]) + h(p[L]) + h(p[BL]);
    if (isBuiltinDecoType(mFrameType)) {
        NW = tblDecoSize[mFrameType - 1].width;
        NH = tblDecoSize[mFrameType - 1].height;
    }
    bool const tile = mTileMode == 1;

    std::uint64_t lw, mw, rw, TW;
    // Too narrow, with fit: corners shrink in proportion and the middle takes the rounding rest,
    // so the sum is exactly W. Type 1 at W = 20: lw = rw = 8 * 20 / 24 = 6, mw = 8.
    if (W < NW && fit == 1) {
        lw = w(p[TL]) * W / NW;
        rw = w(p[TR]) * W / NW;
        mw = W - lw - rw;
        TW = W;
    } else if (W < NW) {
        // Too narrow, without fit: the parts keep their natural size and the strips come out wider
        // than the rectangle.
        lw = w(p[TL]);
        mw = w(p[T]);
        rw = w(p[TR]);
        TW = NW;
    } else {
        lw = w(p[TL]);
        rw = w(p[TR]);
        mw = W - lw - rw;
        TW = W;
        // Cut the middle to whole tiles, and the total with it. Type 1 at W = 45: mw = 45 - 16 =
        // 29, r = 29 % 8 = 5, leaving mw = 24 and TW = 40.
        if (fit == 0 && tile) {
            std::uint64_t const r = mw % w(p[T]);
            mw -= r;
            TW -= r;
        }
    }
    // The same three cases vertically. No total is kept, because the bottom strip is placed at th
    // + mh.
    std::uint64_t th, mh, bh;
    if (H < NH && fit == 1) {
        th = h(p[TL]) * H / NH;
        bh = h(p[BL]) * H / NH;
        mh = H - th - bh;
    } else if (H < NH) {
        th = h(p[TL]);
        mh = h(p[L]);
        bh = h(p[BL]);
    } else {
        th = h(p[TL]);
        bh = h(p[BL]);
        mh = H - th - bh;
        if (fit == 0 && tile)
            mh -= mh % h(p[L]);
    }

    // Top and bottom span the full width with their corners, while left and right fill only the
    // height between them, so no strips overlap. Positions count from the rectangle's corner, not
    // from mOutRect.left and top.
    PartPtr const top = newStrip(TW, th, 0, 0);
    PartPtr const left = newStrip(lw, mh, 0, static_cast<std::int64_t>(th));
    PartPtr const right = newStrip(rw, mh, static_cast<std::int64_t>(lw + mw), static_cast<std::int64_t>(th));
    PartPtr const bottom = newStrip(TW, bh, 0, static_cast<std::int64_t>(th + mh));
    // A side that shrank to zero ends here too: a part 1 wide at half size gives 1 * W / NW = 0,
    // and newStrip() refuses it.
    if (!top || !left || !right || !bottom)
        return 0;
    // Cells use strip coordinates, hence the zero offsets in left and right. Corners at their
    // natural size are plain copies whatever the tile mode.
    bool const ok = fillCell(*top, *p[TL], 0, 0, lw, th, tile, fit) &&
                    fillCell(*top, *p[T], lw, 0, mw, th, tile, fit) &&
                    fillCell(*top, *p[TR], lw + mw, 0, rw, th, tile, fit) &&
                    fillCell(*left, *p[L], 0, 0, lw, mh, tile, fit) &&
                    fillCell(*right, *p[R], 0, 0, rw, mh, tile, fit) &&
                    fillCell(*bottom, *p[BL], 0, 0, lw, bh, tile, fit) &&
                    fillCell(*bottom, *p[B], lw, 0, mw, bh, tile, fit) &&
                    fillCell(*bottom, *p[BR], lw + mw, 0, rw, bh, tile, fit);
    if (!ok)
        return 0;
    out = {top, left, right, bottom};
    return 1;
}

// Scales the present pixels in place, so a second call scales the result of the first; call it
// once after loading and before composing.
unsigned char TukDecoImage::adjustPrintImage(unsigned int dpi)
{
    for (PartPtr const& part : mParts) {
        if (!part || !part->pixels)
            continue; // the empty centre
        // Rounds down: 32 dots at 200 dpi become 32 * 200 / 300 = 21. Parts of equal size stay
        // equal, so partsFit() still holds. A side that reaches 0 makes allocGray() fail.
        std::uint64_t const nw = std::uint64_t{part->width} * dpi / 300;
        std::uint64_t const nh = std::uint64_t{part->height} * dpi / 300;
        auto pixels = gray::allocGray(nw, nh);
        if (!pixels)
            return 0;
        tagTUKRect const dstFrame =
            gray::makeRect(0, 0, static_cast<std::int64_t>(nw), static_cast<std::int64_t>(nh));
        if (TukImageProcessor::resizeImage(pixels.get(), dstFrame, part->pixels.get(),
                                           gray::makeRect(0, 0, part->width, part->height),
                                           IMAGERESIZE_NEAREST) != TUK_OK)
            return 0;
        // Replaced only after the resize, which reads the old pixels at the old size.
        part->pixels = std::move(pixels);
        part->width = static_cast<std::uint32_t>(nw);
        part->height = static_cast<std::uint32_t>(nh);
    }
    return 1;
}
