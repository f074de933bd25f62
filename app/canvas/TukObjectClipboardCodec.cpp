// Writer and bounded reader of the clipboard framing of copied objects.
#include "app/canvas/TukObjectClipboardCodec.h"

#include <cstring>

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'N', 'O', 'B'};
constexpr std::size_t kHeaderBytes = 8;

// Low byte first whatever the host's byte order: 0x0114 goes out as 14 01.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

std::uint16_t getU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t getU32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, as a top byte of 0x80 or more moved up by 24 would
    // not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

bool TukObjectClipboardCodec::encode(const std::vector<std::span<const std::uint8_t>>& records,
    std::vector<std::uint8_t>& out)
{
    if (records.size() > kMaxRecords)
        return false;
    // Counted with each record's 4-byte length: records of 10 and 3 bytes make 8 + 14 + 7 = 29.
    // The same loop rejects bad records before a byte is built.
    std::size_t total = kHeaderBytes;
    for (const auto& record : records) {
        if (record.empty() || record.size() > kMaxRecordBytes)
            return false;
        total += 4 + record.size();
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(total);
    bytes.insert(bytes.end(), kMagic, kMagic + 4);
    putU16(bytes, kVersion);
    putU16(bytes, static_cast<std::uint16_t>(records.size()));
    for (const auto& record : records) {
        putU32(bytes, static_cast<std::uint32_t>(record.size()));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    out = std::move(bytes);
    return true;
}

// The views point into data, so the caller has to keep those bytes alive and unchanged while it
// uses records.
TukObjectClipboardCodec::Status TukObjectClipboardCodec::decode(const std::uint8_t* data, std::size_t size,
    std::vector<std::span<const std::uint8_t>>& records)
{
    records.clear();
    if (data == nullptr || size < kHeaderBytes)
        return Status::Truncated;
    if (std::memcmp(data, kMagic, 4) != 0)
        return Status::BadMagic;
    if (getU16(data + 4) != kVersion)
        return Status::BadVersion;
    const std::size_t count = getU16(data + 6);
    if (count > kMaxRecords)
        return Status::TooManyRecords;
    std::vector<std::span<const std::uint8_t>> found;
    std::size_t at = kHeaderBytes;
    for (std::size_t i = 0; i < count; ++i) {
        // at never passes size, so the subtraction cannot wrap round.
        if (size - at < 4)
            return Status::Truncated;
        const std::size_t length = getU32(data + at);
        at += 4;
        // Checked before the bytes left, so a length beyond the limit gives BadLength even when
        // the data is short as well.
        if (length == 0 || length > kMaxRecordBytes)
            return Status::BadLength;
        if (size - at < length)
            return Status::Truncated;
        found.emplace_back(data + at, length);
        at += length;
    }
    if (at != size)
        return Status::TrailingBytes;
    // Handed over only after the last check, so a failure halfway leaves no partial list behind.
    records = std::move(found);
    return Status::Ok;
}
