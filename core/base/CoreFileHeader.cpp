// The 16-byte core file header: "HUX0" through a Serializer, "TUK0" as a plain 16-byte block.
#include "core/base/CoreFileHeader.h"

#include <cstring>

namespace {

// Converts both header layouts: the HUX0 pair moves its fields through a Serializer and passes its
// status on, while the TUK0 pair only fills or splits a caller's 16-byte array.
constexpr unsigned char kHuxMagic[4] = {'H', 'U', 'X', '0'};
constexpr unsigned char kTukMagic[4] = {'T', 'U', 'K', '0'};
constexpr unsigned char kHuxVersion[4] = {1, 0, 0, 0};

void putU32(std::uint8_t* p, std::uint32_t v)
{
    // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(std::uint8_t const* p)
{
    // Each byte is widened before its shift; as a promoted int, a p[3] of 0x80 or more would not
    // fit after << 24.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

TUKSTATUS writeHuxFileHeader(Serializer& writer, HUXFILETYPE type)
{
    void* magic = const_cast<unsigned char*>(kHuxMagic);
    void* version = const_cast<unsigned char*>(kHuxVersion);
    TUKSTATUS status = writer.write(magic, 4, 0);
    if (status == TUK_OK)
        status = writer.write(version, 4, 0);
    if (status == TUK_OK)
        status = writer.write(static_cast<unsigned int>(type));
    if (status == TUK_OK)
        status = writer.write(static_cast<unsigned int>(0));
    return status;
}

TUKSTATUS readHuxFileHeader(Serializer& reader, std::uint32_t* type)
{
    unsigned char header[CORE_FILE_HEADER_SIZE];
    void* destination = header;
    TUKSTATUS status = reader.read(destination, CORE_FILE_HEADER_SIZE);
    // After a failed read the buffer may be unfilled, so *type keeps its old value.
    if (status == TUK_OK && type != nullptr)
        *type = getU32(header + 8);
    return status;
}

void makeTukFileHeader(std::uint32_t type, std::uint8_t const (&version)[4], std::uint8_t (&header)[16])
{
    std::memcpy(header, kTukMagic, 4);
    putU32(header + 4, type);
    std::memcpy(header + 8, version, 4);
    putU32(header + 12, 0);
}

bool parseTukFileHeader(std::uint8_t const (&header)[16], std::uint32_t& type, std::uint8_t (&version)[4])
{
    if (std::memcmp(header, kTukMagic, 4) != 0)
        return false;
    // The magic alone decides the result; the word at offset 12 is ignored.
    type = getU32(header + 4);
    std::memcpy(version, header + 8, 4);
    return true;
}
