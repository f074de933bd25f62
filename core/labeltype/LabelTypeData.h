// The label data of a label type as "LabelData.bin" holds it: paper size, margins, rotation and the
// print-density table (records per printer kind, entries per label-made region, offsets per print speed).
#pragma once

#include <cstdint>
#include <vector>

// One entry of a density record: a region's density offsets for print speeds 0 (high), 1 (middle), 2 (low).
struct _TBL_DENSITY {
    _TBL_DENSITY() = default;
    _TBL_DENSITY(_TBL_DENSITY const& other);
    _TBL_DENSITY& operator=(_TBL_DENSITY const& other);
    _TBL_DENSITY(_TBL_DENSITY&& other) noexcept;
    _TBL_DENSITY& operator=(_TBL_DENSITY&& other) noexcept;
    ~_TBL_DENSITY();

    char* name = nullptr; // owned UTF-8; null when the stored name is empty
    std::int8_t offset[3] = {};
};

// One density record: the entries of one printer kind.
struct _DENSITY_OFFSET {
    _DENSITY_OFFSET() = default;
    _DENSITY_OFFSET(_DENSITY_OFFSET const& other);
    _DENSITY_OFFSET& operator=(_DENSITY_OFFSET const& other);
    _DENSITY_OFFSET(_DENSITY_OFFSET&& other) noexcept;
    _DENSITY_OFFSET& operator=(_DENSITY_OFFSET&& other) noexcept;
    ~_DENSITY_OFFSET();

    char* name = nullptr;        // owned UTF-8; null when the stored name is empty
    std::uint8_t count = 0;      // entry count, equal to entries.size()
    std::uint16_t value1 = 0;    // kept as read
    std::uint16_t value2 = 0;    // kept as read
    std::vector<_TBL_DENSITY> entries;
};

// Lengths in 1/300 inch.
struct _LABEL {
    std::uint8_t version = 0;
    std::uint8_t category = 0; // 0 other, 1 address, 2 shipping, 3 multi-purpose, 4 name badge
    std::uint16_t paperWidth = 0;
    std::uint16_t paperHeight = 0;
    std::uint8_t leftMargin = 0;
    std::uint8_t rightMargin = 0;
    std::uint8_t topMargin = 0;
    std::uint8_t bottomMargin = 0;
    std::uint8_t rotation = 0;
    std::uint8_t reserved[2] = {}; // kept as read
    std::uint8_t densityCount = 0; // equal to density.size()
    std::vector<_DENSITY_OFFSET> density;
};

// What a print job needs of the density table: this many records, each with this many entries.
inline constexpr unsigned LABEL_DENSITY_RECORDS = 4;
inline constexpr unsigned LABEL_DENSITY_ENTRIES = 2;
