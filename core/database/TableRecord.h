// One record of a database table: 22 cell strings, a checked flag and the record number. A cell
// is either owned (allocated with MemoryManager) or borrowed from the cell arena of the import or
// load that made it, which the record then keeps alive.
#pragma once

#include "core/database/CellArena.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TableRecord {
public:
    static constexpr unsigned int kFieldCount = 22;

    TableRecord() = default;
    // Copies own their cells.
    TableRecord(const TableRecord& other);
    TableRecord(TableRecord&& other) noexcept;
    TableRecord& operator=(const TableRecord& other);
    TableRecord& operator=(TableRecord&& other) noexcept;
    ~TableRecord();

    // The 22 cells; a null entry is an empty cell.
    std::span<char* const> getRecord() const { return mCells; }
    // Copies the given strings into cells 1, 2, ... (at most 22); later cells keep their text.
    void setRecord(const std::vector<char*>* cells);

    // Field index 1 to 22; null for an empty cell or an index outside 1 to 22.
    char* getCellAtFieldIndex(unsigned int const& fieldIndex) const;
    void setCellAtFieldIndex(const char* text, unsigned int const& fieldIndex);
    // Takes ownership of a string allocated with MemoryManager (readers avoid a second copy).
    void adoptCellAtFieldIndex(char* text, unsigned int fieldIndex);
    // Uses text that lives in the arena; the record holds the arena until the cell is replaced or
    // the record dies. An index outside 1 to 22 is ignored.
    void borrowCellAtFieldIndex(char* text, unsigned int fieldIndex, const std::shared_ptr<CellArena>& arena);

    unsigned char getChecked() const { return mChecked; }
    void setChecked(unsigned char const& checked) { mChecked = checked; }
    int getIndex() const { return mIndex; }
    void setIndex(int const& index) { mIndex = index; }

private:
    void clear();
    // Puts a cell in place of the old one, freeing the old one when it was owned.
    void replace(unsigned int i, char* text);

    char* mCells[kFieldCount] = {};
    std::shared_ptr<CellArena> mArena;
    std::uint32_t mBorrowed = 0;  // bit i: cell i lives in mArena
    unsigned char mChecked = 0;
    int mIndex = 0;
};
