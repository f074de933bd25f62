// Decorative frame sources: parsing the text form and packing the part pictures.
#include "resources/generator/FrameSource.h"

#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Returns -1 for a character that is no shade, which the parser turns into an error before the
// value is narrowed to a byte.
int shadeOf(char c)
{
    switch (c) {
    case '#':
        return 0;
    case '%':
        return 64;
    case '+':
        return 128;
    case ':':
        return 192;
    case '.':
        return 255;
    default:
        return -1;
    }
}

// BMP stores the low byte first: 0x0102 is written as 02 01.
void bmpPut16(std::vector<unsigned char>& b, std::uint32_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void bmpPut32(std::vector<unsigned char>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A full disk may show only when the buffer is flushed on closing, so the result of fclose counts
// too. It stands first in the condition so that the file is closed even after a short write.
bool writeWhole(std::string const& path, std::vector<unsigned char> const& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Cuts at the last slash and then at the last dot: "frames/Name_p.frame" gives "Name_p".
std::string stem(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t const dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

// Collects everything in a local frame and moves it to `out` only at the end, so a failed parse
// leaves `out` unchanged. The folder name already in `out` serves as the default when the text has
// no "folder" line.
bool parseFrameSource(std::string_view text, FrameSource& out, std::string& error)
{
    FrameSource frame;
    frame.folder = out.folder;
    int current = -1;
    bool seen[8] = {};
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    auto fail = [&](std::string const& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.rfind("folder ", 0) == 0) {
            frame.folder = line.substr(7);
            continue;
        }
        if (line.rfind("part ", 0) == 0) {
            // atoi gives 0 for text that is not a number, which the range check refuses.
            int const n = std::atoi(line.c_str() + 5);
            if (n < 1 || n > 8 || seen[n - 1])
                return fail("part number must be 1 to 8, each once");
            current = n - 1;
            seen[current] = true;
            continue;
        }
        if (current < 0)
            return fail("pixels before the first part");
        FramePart& part = frame.parts[current];
        // The first row of a part fixes its width; each later row must match it. This keeps
        // pixels.size() equal to width times height, on which encodeGrayBmp depends.
        if (part.height > 0 && line.size() != part.width)
            return fail("rows of a part must be equally long");
        part.width = static_cast<std::uint32_t>(line.size());
        for (char c : line) {
            int const v = shadeOf(c);
            if (v < 0)
                return fail(std::string("unknown shade '") + c + "'");
            part.pixels.push_back(static_cast<unsigned char>(v));
        }
        ++part.height;
    }
    // The parts may come in any order, so completeness can only be judged after the last line.
    for (int i = 0; i < 8; ++i)
        if (!seen[i] || frame.parts[i].height == 0)
            return fail("part " + std::to_string(i + 1) + " is missing or empty");
    auto w = [&](int n) { return frame.parts[n - 1].width; };
    auto h = [&](int n) { return frame.parts[n - 1].height; };
    // The parts lie around an open centre: 1 2 3 on top, 4 and 5 at the sides, 6 7 8 at the
    // bottom. Parts in one row must share their height and parts in one column their width, or the
    // edges would not meet.
    if (h(1) != h(2) || h(2) != h(3) || h(4) != h(5) || h(6) != h(7) || h(7) != h(8))
        return fail("parts of a row must be equally high");
    if (w(1) != w(4) || w(4) != w(6) || w(2) != w(7) || w(3) != w(5) || w(5) != w(8))
        return fail("parts of a column must be equally wide");
    // The name is appended to the work folder's path. A slash or a leading dot, as in "..", could
    // lead out of that folder, and an empty name would mean the work folder itself.
    if (frame.folder.empty() || frame.folder.find('/') != std::string::npos || frame.folder[0] == '.')
        return fail("the folder must be a plain, visible name");
    out = std::move(frame);
    return true;
}

std::vector<unsigned char> encodeGrayBmp(FramePart const& part)
{
    // BMP rows are filled up to a multiple of 4 bytes: a width of 5 gives 8.
    std::uint32_t const stride = (part.width + 3) / 4 * 4;
    // File header, info header and colour table: 14 + 40 + 1024 = 1078 bytes before the first
    // pixel. A part of 5 by 3 pixels makes a file of 1078 + 3 * 8 = 1102 bytes.
    std::uint32_t const offset = 14 + 40 + 256 * 4;
    std::vector<unsigned char> b;
    b.push_back('B');
    b.push_back('M');
    bmpPut32(b, offset + stride * part.height);
    bmpPut32(b, 0);
    bmpPut32(b, offset);
    bmpPut32(b, 40);
    bmpPut32(b, part.width);
    bmpPut32(b, part.height);
    bmpPut16(b, 1);
    bmpPut16(b, 8);
    bmpPut32(b, 0);
    bmpPut32(b, stride * part.height);
    bmpPut32(b, 11811); // 300 dots per inch in dots per metre
    bmpPut32(b, 11811);
    bmpPut32(b, 256);
    bmpPut32(b, 0);
    // Entry v has blue, green and red all equal to v and a zero fourth byte, so a pixel value is
    // directly its grey level.
    for (std::uint32_t v = 0; v < 256; ++v)
        bmpPut32(b, v << 16 | v << 8 | v);
    // A positive height means that the bottom row comes first. The test reads y before lowering
    // it, so the unsigned counter ends after row 0 without wrapping into the loop.
    for (std::uint32_t y = part.height; y-- > 0;) {
        auto const row = part.pixels.begin() + static_cast<std::ptrdiff_t>(y * part.width);
        b.insert(b.end(), row, row + part.width);
        b.resize(b.size() + (stride - part.width), 0);
    }
    return b;
}

TUKSTATUS writeFramePackage(FrameSource const& frame, char const* vqdcPath)
{
    WorkFolder work;
    if (!work.ok())
        return work.status();
    std::string const folder = work.path() + "/" + frame.folder;
    if (!FileManager::makeFolder(folder.c_str(), false))
        return TUK_ERR_WRITE;
    // The file names count from 1 while the array counts from 0; part 1 of the text becomes
    // "1.bmp".
    for (int i = 0; i < 8; ++i)
        if (!writeWhole(folder + "/" + std::to_string(i + 1) + ".bmp", encodeGrayBmp(frame.parts[i])))
            return TUK_ERR_WRITE;
    return FileManager::zip(folder.c_str(), vqdcPath, "") ? TUK_OK : TUK_ERR_WRITE;
}

TUKSTATUS buildFramePackage(char const* sourcePath, char const* outputFolder, std::string& error)
{
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        error = std::string("cannot read ") + sourcePath;
        return TUK_ERR_FILEOPEN;
    }
    std::ostringstream text;
    text << in.rdbuf();
    FrameSource frame;
    std::string const name = stem(sourcePath);
    frame.folder = name;
    if (!parseFrameSource(text.str(), frame, error)) {
        error = std::string(sourcePath) + ", " + error;
        return TUK_ERR_READ;
    }
    std::string const target = std::string(outputFolder) + "/" + name + ".vqdc";
    TUKSTATUS const status = writeFramePackage(frame, target.c_str());
    if (status != TUK_OK)
        error = "cannot write " + target;
    return status;
}
