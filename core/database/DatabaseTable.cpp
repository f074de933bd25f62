// Table storage and the cell search.
#include "core/database/DatabaseTable.h"

#include "core/database/DbString.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// Turns an identifier into a field index. Field indices start at 1, so 0 is free to mean "no such
// field", and callers test for it instead of kNoField.
unsigned int fieldIndexOfID(const char* fieldID)
{
    // One default-built TableField serves every lookup, so the result does not depend on the field
    // set stored in a particular table.
    static const TableField ids;
    std::uint32_t i = ids.getFieldIndexAtFieldID(fieldID);
    return i == TableField::kNoField ? 0 : i;
}

// Folds ASCII letters only: 'a' (97) becomes 65. Bytes of multi-byte characters pass through
// unchanged.
unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

DatabaseTable::DatabaseTable(const char* name) { dbstring::copy(mName, name); }

// The field set and the name are owned through raw pointers, so each copy needs its own. setField
// deletes the previous pointer, so mField must start out null.
DatabaseTable::DatabaseTable(const DatabaseTable& other) : mRecords(other.mRecords)
{
    setField(other.mField);
    dbstring::copy(mName, other.mName);
}

DatabaseTable::DatabaseTable(DatabaseTable&& other) noexcept
    : mField(other.mField), mRecords(std::move(other.mRecords)), mName(other.mName)
{
    // Both pointers now belong to the new table; left in the source, they would be freed a second
    // time by its destructor.
    other.mField = nullptr;
    other.mName = nullptr;
    other.mRecords.clear();
}

DatabaseTable& DatabaseTable::operator=(const DatabaseTable& other)
{
    if (this != &other) {
        // The full copy is made before anything here is released, so an exception while copying
        // leaves this table as it was.
        DatabaseTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DatabaseTable& DatabaseTable::operator=(DatabaseTable&& other) noexcept
{
    // Without this test a self-move would delete the field set and name and then take the dangling
    // pointers back.
    if (this != &other) {
        delete mField;
        dbstring::release(mName);
        mField = other.mField;
        mName = other.mName;
        mRecords = std::move(other.mRecords);
        other.mField = nullptr;
        other.mName = nullptr;
        other.mRecords.clear();
    }
    return *this;
}

DatabaseTable::~DatabaseTable()
{
    delete mField;
    dbstring::release(mName);
}

void DatabaseTable::setField(const TableField* field)
{
    // The copy is made before the old set is deleted, so passing this table's own field set works.
    // A null argument or a failed allocation leaves the table without one.
    TableField* fresh = field != nullptr ? new (std::nothrow) TableField(*field) : nullptr;
    delete mField;
    mField = fresh;
}

void DatabaseTable::setTableName(const char* name) { dbstring::copy(mName, name); }

// The pointer leads into the vector, so adding, inserting or removing records can make it invalid.
// Fetch it again after such a change.
TableRecord* DatabaseTable::getRecord(int const& position)
{
    return validPosition(position) ? &mRecords[static_cast<std::size_t>(position)] : nullptr;
}

const TableRecord* DatabaseTable::getRecord(int const& position) const
{
    return validPosition(position) ? &mRecords[static_cast<std::size_t>(position)] : nullptr;
}

void DatabaseTable::setRecords(const std::vector<TableRecord>& records) { mRecords = records; }

int DatabaseTable::appendRecord(const TableRecord& record)
{
    mRecords.push_back(record);
    return 1;
}

int DatabaseTable::appendRecord(TableRecord&& record)
{
    mRecords.push_back(std::move(record));
    return 1;
}

int DatabaseTable::insertRecord(const TableRecord& record, int const& position)
{
    // A position equal to the record count is allowed and appends: with 3 records, 0 to 3 are
    // accepted. Other positions change nothing, and the result is 1 either way.
    if (position >= 0 && static_cast<std::size_t>(position) <= mRecords.size())
        mRecords.insert(mRecords.begin() + position, record);
    return 1;
}

int DatabaseTable::setRecord(TableRecord record, int const& position)
{
    if (validPosition(position))
        mRecords[static_cast<std::size_t>(position)] = std::move(record);
    return 1;
}

// Later records move down one position, but the numbers given by renumberRecords are not refreshed
// here.
int DatabaseTable::removeRecordAtIndex(int const& position)
{
    if (validPosition(position))
        mRecords.erase(mRecords.begin() + position);
    return 1;
}

void DatabaseTable::renumberRecords()
{
    int n = 0;
    // Counting up before the call makes numbers start at 1, so the record at position 0 gets 1.
    for (TableRecord& r : mRecords)
        r.setIndex(++n);
}

char* DatabaseTable::getCell(int const& position, unsigned int const& fieldIndex) const
{
    if (!validPosition(position))
        return nullptr;
    return mRecords[static_cast<std::size_t>(position)].getCellAtFieldIndex(fieldIndex);
}

char* DatabaseTable::getCell(int const& position, const char* fieldID) const
{
    unsigned int fieldIndex = fieldIndexOfID(fieldID);
    // An unknown identifier gives null, the same answer as a position out of range.
    return fieldIndex == 0 ? nullptr : getCell(position, fieldIndex);
}

int DatabaseTable::setCellAtFieldIndex(const char* text, int const& position, unsigned int const& fieldIndex)
{
    if (validPosition(position))
        mRecords[static_cast<std::size_t>(position)].setCellAtFieldIndex(text, fieldIndex);
    return 1;
}

int DatabaseTable::setCellAtFieldID(const char* text, int const& position, const char* fieldID)
{
    unsigned int fieldIndex = fieldIndexOfID(fieldID);
    if (fieldIndex != 0)
        setCellAtFieldIndex(text, position, fieldIndex);
    return 1;
}

unsigned char DatabaseTable::serchCell(const char* cell, const char* searchText, SEARCHTYPE type)
{
    // The compare functions below read both strings without a null check, so this test has to come
    // first. A null cell never matches, not even an empty search text.
    if (cell == nullptr || searchText == nullptr)
        return 0;
    switch (type) {
    case SEARCHTYPE_ULIGNORE: return serchStringUlignore(cell, searchText);
    case SEARCHTYPE_CONTAIN: return serchStringContain(cell, searchText);
    case SEARCHTYPE_ULIDENTIFI: return serchStringUlidentifi(cell, searchText);
    case SEARCHTYPE_FORWORDMATCH: return serchStringForwordmatch(cell, searchText);
    case SEARCHTYPE_BACKWORDMATCH: return serchStringBackwordmatch(cell, searchText);
    case SEARCHTYPE_EXACTMATCH: return serchStringExactmatch(cell, searchText);
    }
    return 0;
}

unsigned char DatabaseTable::serchCell(int const& position, unsigned int const& fieldIndex, const char* searchText,
                                       SEARCHTYPE type, int scope, int* foundPosition,
                                       unsigned int* foundField) const
{
    if (!validPosition(position) || fieldIndex < 1 || fieldIndex > TableRecord::kFieldCount)
        return 0;
    // Tests one cell and writes the out parameters only on a match, so after a search without a
    // result they keep the caller's values.
    auto hit = [&](std::size_t p, unsigned int f) {
        if (serchCell(mRecords[p].getCellAtFieldIndex(f), searchText, type) == 0)
            return false;
        if (foundPosition != nullptr)
            *foundPosition = static_cast<int>(p);
        if (foundField != nullptr)
            *foundField = f;
        return true;
    };
    const std::size_t start = static_cast<std::size_t>(position);
    switch (scope) {
    case 0:
        // Scope 0 reads on through the table, from the given field in the first record and from
        // field 1 in later ones. From position 2, field 5, it tests the rest of record 2, then
        // record 3 from field 1. The starting cell is included, so a "find next" must pass the
        // cell after the last hit.
        for (std::size_t p = start; p < mRecords.size(); ++p)
            for (unsigned int f = (p == start ? fieldIndex : 1); f <= TableRecord::kFieldCount; ++f)
                if (hit(p, f))
                    return 1;
        return 0;
    case 1:
        // Scope 1 stays in the starting record and runs to its last field.
        for (unsigned int f = fieldIndex; f <= TableRecord::kFieldCount; ++f)
            if (hit(start, f))
                return 1;
        return 0;
    case 2:
        // Scope 2 keeps the field and goes down through the records.
        for (std::size_t p = start; p < mRecords.size(); ++p)
            if (hit(p, fieldIndex))
                return 1;
        return 0;
    default:
        return 0;
    }
}

unsigned char serchStringUlignore(const char* cell, const char* searchText)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(cell);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(searchText);
    for (;; ++a, ++b) {
        // Different lengths fail here too: for "ab" and "abc" the third step compares the
        // terminator with 'C'. Reaching a terminator below therefore means both strings ended
        // together.
        if (upper(*a) != upper(*b))
            return 0;
        if (*a == 0)
            return 1;
    }
}

unsigned char serchStringContain(const char* cell, const char* searchText)
{
    // Compares bytes, so case matters. An empty search text is found in every cell.
    return std::strstr(cell, searchText) != nullptr ? 1 : 0;
}

unsigned char serchStringUlidentifi(const char* cell, const char* searchText)
{
    return std::strcmp(cell, searchText) == 0 ? 1 : 0;
}

unsigned char serchStringForwordmatch(const char* cell, const char* searchText)
{
    // Only the length of the search text is compared, and a shorter cell fails at its terminator.
    // An empty search text matches.
    return std::strncmp(cell, searchText, std::strlen(searchText)) == 0 ? 1 : 0;
}

unsigned char serchStringBackwordmatch(const char* cell, const char* searchText)
{
    std::size_t c = std::strlen(cell);
    std::size_t s = std::strlen(searchText);
    // The lengths are unsigned, so c - s would wrap to a huge offset for a cell shorter than the
    // search text.
    if (c < s)
        return 0;
    // Compares the tail only: cell "AB-12" (5) and text "12" (2) are compared from offset 3.
    return std::memcmp(cell + (c - s), searchText, s) == 0 ? 1 : 0;
}

unsigned char serchStringExactmatch(const char* cell, const char* searchText)
{
    return std::strcmp(cell, searchText) == 0 ? 1 : 0;
}
