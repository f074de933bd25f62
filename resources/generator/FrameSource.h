// Decorative frame sources: the readable text form of a frame (resources/frames/*.frame) and
// its build into a ".vqdc" package of eight 8-bit grey BMP part pictures.
//
// Text form, line by line: ';' starts a note; "folder NAME" names the package's folder (default:
// the file name without ".frame"); "part N" (1..8) starts a part, followed by its rows, one
// character per pixel: '#' 0, '%' 64, '+' 128, ':' 192, '.' 255. Blank lines end nothing.
#pragma once

#include "core/base/TukStatus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FramePart {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> pixels; // rows top to bottom
};

struct FrameSource {
    std::string folder;
    FramePart parts[8]; // "1.bmp" .. "8.bmp"
};

// False with a message naming the line when the text is not a complete, consistent frame.
bool parseFrameSource(std::string_view text, FrameSource& out, std::string& error);

// An uncompressed 8-bit BMP with a 256-entry grey colour table, rows bottom-up.
std::vector<unsigned char> encodeGrayBmp(FramePart const& part);

// Writes the parts into a work folder and packs it as vqdcPath (replaced only when complete).
TUKSTATUS writeFramePackage(FrameSource const& frame, char const* vqdcPath);

// Reads sourcePath ("Name_p.frame"), writes outputFolder/"Name_p.vqdc"; the generator's entry point.
TUKSTATUS buildFramePackage(char const* sourcePath, char const* outputFolder, std::string& error);
