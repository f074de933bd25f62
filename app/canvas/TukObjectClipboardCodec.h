// TukObjectClipboardCodec: the bytes of copied canvas objects on the clipboard, written and read with bounds.
// Plain C++ over bytes (no Qt), so the fuzz targets read clipboard bytes exactly as a paste does.
//
// Layout (little-endian), MIME type "application/x-varnetta-objects":
//   magic "VNOB" 4 bytes | version u16 (1) | count u16 (0 to 20) | count x { length u32 (1 to 64 MiB) | record }
// A record is one object as the core serializes it into memory. Nothing may follow the last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TukObjectClipboardCodec {
public:
    static constexpr const char* kMimeType = "application/x-varnetta-objects";
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kMaxRecords = 20;
    static constexpr std::size_t kMaxRecordBytes = 64u << 20;

    enum class Status { Ok, BadMagic, BadVersion, TooManyRecords, BadLength, Truncated, TrailingBytes };

    // False (out untouched) when there are more than kMaxRecords records or one is empty or too long.
    static bool encode(const std::vector<std::span<const std::uint8_t>>& records, std::vector<std::uint8_t>& out);
    // The records as views into data; records is emptied first and stays empty on any failure.
    static Status decode(const std::uint8_t* data, std::size_t size, std::vector<std::span<const std::uint8_t>>& records);
};
