// The 16-byte header that opens every core file, in its two layouts.
//
//   offset  "HUX0" layout (settings, Label.bin)   "TUK0" layout (databases, database templates)
//   0       "HUX0" (4 ASCII bytes)                "TUK0" (4 ASCII bytes)
//   4       version bytes 1, 0, 0, 0              u32 file type (little-endian)
//   8       u32 file type (little-endian)         four version bytes (major, minor, third, fourth)
//   12      u32 0                                 u32 0
#pragma once

#include "core/base/Serializer.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"

#include <cstdint>

inline constexpr unsigned int CORE_FILE_HEADER_SIZE = 16;

// Writes the "HUX0" header; stops at the first failing step and returns its status.
TUKSTATUS writeHuxFileHeader(Serializer& writer, HUXFILETYPE type);

// Reads the 16 header bytes without testing any of them. type, when given, receives the stored file type.
TUKSTATUS readHuxFileHeader(Serializer& reader, std::uint32_t* type = nullptr);

// The "TUK0" header as 16 bytes.
void makeTukFileHeader(std::uint32_t type, std::uint8_t const (&version)[4], std::uint8_t (&header)[16]);

// Splits a "TUK0" header; false, with nothing set, when the magic word is not "TUK0".
bool parseTukFileHeader(std::uint8_t const (&header)[16], std::uint32_t& type, std::uint8_t (&version)[4]);
