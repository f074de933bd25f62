// Geometry of the built-in decorative frame types 1 to 3: source picture size and the nine part
// rectangles (3 x 3 grid, layout order: top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right).
#pragma once

#include "core/base/TukTypes.h"
#include "core/image/TukImageTypes.h"

#include <cstdint>

struct TukDecoSize {
    std::uint32_t width;
    std::uint32_t height;
};

// Indexed by type - 1.
inline constexpr TukDecoSize tblDecoSize[3] = {{24, 24}, {96, 96}, {384, 128}};

// A grid cell from its column x and width, row y and height.
constexpr tagTUKRect tukDecoCell(std::int32_t x, std::int32_t w, std::int32_t y, std::int32_t h)
{
    return tagTUKRect{y, y + h, x + w, x};
}

// Indexed by type - 1, then layout position.
inline constexpr tagTUKRect tblNinePartsRect[3][9] = {
    {tukDecoCell(0, 8, 0, 8), tukDecoCell(8, 8, 0, 8), tukDecoCell(16, 8, 0, 8),
     tukDecoCell(0, 8, 8, 8), tukDecoCell(8, 8, 8, 8), tukDecoCell(16, 8, 8, 8),
     tukDecoCell(0, 8, 16, 8), tukDecoCell(8, 8, 16, 8), tukDecoCell(16, 8, 16, 8)},
    {tukDecoCell(0, 32, 0, 32), tukDecoCell(32, 32, 0, 32), tukDecoCell(64, 32, 0, 32),
     tukDecoCell(0, 32, 32, 32), tukDecoCell(32, 32, 32, 32), tukDecoCell(64, 32, 32, 32),
     tukDecoCell(0, 32, 64, 32), tukDecoCell(32, 32, 64, 32), tukDecoCell(64, 32, 64, 32)},
    {tukDecoCell(0, 32, 0, 32), tukDecoCell(32, 320, 0, 32), tukDecoCell(352, 32, 0, 32),
     tukDecoCell(0, 32, 32, 64), tukDecoCell(32, 320, 32, 64), tukDecoCell(352, 32, 32, 64),
     tukDecoCell(0, 32, 96, 32), tukDecoCell(32, 320, 96, 32), tukDecoCell(352, 32, 96, 32)},
};

inline bool isBuiltinDecoType(DECOFRAMETYPE type)
{
    return type >= DECOFRAMETYPE_BUILTIN_1 && type <= DECOFRAMETYPE_BUILTIN_3;
}
