// Reader of Windows BMP pictures into packed 8-bit grey (frame part pictures and other BMP files).
//
// Layout, little-endian:
//   file header (14): "BM", u32 file size (not trusted), u32 reserved, u32 offset of the pixel rows
//   info header: u32 size, then for size 12: u16 width, u16 height, u16 planes, u16 bits per pixel;
//     for size >= 40: i32 width, i32 height (negative: rows top-down), u16 planes, u16 bits per pixel,
//     u32 compression (0 plain, 3 or 6 bit masks), u32 image size, 2 x i32 resolution, u32 colours used,
//     u32 important colours; the red, green, blue masks follow at offset 40 (after a 40-byte header
//     they follow the header, as do the alpha mask for compression 6)
//   colour table: after the header and masks, 4 bytes per entry (blue, green, red, 0), 3 bytes for size 12
//   pixel rows: bottom-up unless the height is negative, each padded to 4 bytes
// Read: 1, 4 and 8 bits with a colour table; 16 and 32 bits plain or with masks; 24 bits. Compressed
// (run-length, JPEG, PNG) files are refused. Colours become grey as (77 R + 151 G + 28 B) >> 8.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TukBmpReader {

// Largest file read (anything longer is not taken as a picture) and largest side in pixels.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
inline constexpr std::uint32_t kMaxSide = 65535;

// 0x1002 when the bytes are not a readable BMP or promise more than they hold, 0x1001 out of memory.
// maxSide: the largest side taken, checked before any pixel is allocated.
TUKSTATUS decode(unsigned char const* data, std::size_t size, std::unique_ptr<unsigned char[]>& pixels,
                 std::uint32_t& width, std::uint32_t& height, std::uint32_t maxSide = kMaxSide);

// decode() on a whole file; 0x1002 also when the file cannot be read (why, when given, gets the open's reason) or
// is over maxBytes.
TUKSTATUS readFile(char const* path, std::unique_ptr<unsigned char[]>& pixels, std::uint32_t& width,
                   std::uint32_t& height, std::size_t maxBytes = kMaxFileBytes, std::uint32_t maxSide = kMaxSide,
                   FileReason* why = nullptr);

} // namespace TukBmpReader
