// Codes and small records of the record database: connect type, search type, text dialect,
// the 16-byte database file header and the four version bytes.
#pragma once

#include "core/database/TableField.h"

#include <cstddef>
#include <cstdint>

// Stored as the third text line of a database file; every database the program makes has 1.
enum DBCONNECTTYPE : std::uint32_t {
    DBCONNECTTYPE_DEFAULT = 1,
};

// The test a cell search applies to each cell.
enum SEARCHTYPE : std::uint32_t {
    SEARCHTYPE_ULIGNORE = 0,       // equal, ASCII letter case ignored
    SEARCHTYPE_CONTAIN = 1,        // the cell contains the text
    SEARCHTYPE_ULIDENTIFI = 2,     // equal byte for byte
    SEARCHTYPE_FORWORDMATCH = 3,   // the cell begins with the text
    SEARCHTYPE_BACKWORDMATCH = 4,  // the cell ends with the text
    SEARCHTYPE_EXACTMATCH = 16,    // equal byte for byte
};

// The separator a writer puts between cells; readers know the comma only.
enum DATABASEEXTTYPE : std::uint32_t {
    DATABASEEXTTYPE_COMMA = 1,
    DATABASEEXTTYPE_TAB = 2,
};

// Major, minor, third and fourth version number.
struct tagTUKVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t third = 0;
    std::uint8_t fourth = 0;
};

// The 16 bytes that open a database file: "TUK0", u32 file type (LE), four version bytes, u32 0.
struct tagTUKFileHeader {
    std::uint8_t bytes[16] = {};
};

// The limits every road into a database keeps (editing, import, opening a file): records, UTF-16 units per
// value and per field name, and the size of a database file (UTF-16, so twice the import's 64 MB of text).
namespace dblimits {
constexpr unsigned int kMaxRecords = 9999;
constexpr std::size_t kMaxValueUnits = 80;
constexpr std::size_t kMaxFieldNameUnits = 32;
constexpr std::uint64_t kMaxFileBytes = 128ull << 20;
// Fields of every record, as a signed count for the interface's columns and rows.
constexpr int kFieldsPerRecord = static_cast<int>(TableField::kFieldCount);
}  // namespace dblimits

// What a database read found beside its status: why a file was refused, and whether texts were cut to the
// limits.
struct DatabaseReadNote {
    // NotDatabase: a file that does not begin as a database. Damaged: one that does, cut short or spoilt after its
    // beginning. An empty file is told by openError, as its open found it.
    enum class Refusal { None, TooLarge, TooManyRecords, Damaged, NotDatabase };
    Refusal refusal = Refusal::None;
    bool cut = false;
    // Why the file did not open: the system's errno, or FileReason::kEmptyFile; 0 when it opened.
    int openError = 0;
};
