// Record cells are owned copies or borrowed arena texts; a moved-from record holds no cells.
#include "core/database/TableRecord.h"

#include "core/database/DbString.h"

#include "core/base/MemoryManager.h"

#include <bit>
#include <cstring>
#include <utility>

// Holds the cell texts of one record, each either an owned string or a text borrowed from a shared
// arena. Bit i of mBorrowed tells that mCells[i] lies in mArena; replace() and clear() go by it
// when freeing, and mArena keeps the borrowed texts alive. Setters pass through replace(), which
// clears the bit, and borrowCellAtFieldIndex sets it again afterwards. Copying duplicates the
// texts, borrowed ones included, while moving hands over pointers, mask and arena together.
TableRecord::TableRecord(const TableRecord& other) : mChecked(other.mChecked), mIndex(other.mIndex)
{
    for (unsigned int i = 0; i < kFieldCount; ++i)
        dbstring::copy(mCells[i], other.mCells[i]);
}

TableRecord::TableRecord(TableRecord&& other) noexcept
    : mArena(std::move(other.mArena)), mBorrowed(other.mBorrowed), mChecked(other.mChecked), mIndex(other.mIndex)
{
    std::memcpy(mCells, other.mCells, sizeof mCells);
    // Without this both records would free the same strings.
    std::memset(other.mCells, 0, sizeof other.mCells);
    other.mBorrowed = 0;
}

TableRecord& TableRecord::operator=(const TableRecord& other)
{
    if (this != &other) {
        TableRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TableRecord& TableRecord::operator=(TableRecord&& other) noexcept
{
    if (this != &other) {
        clear();
        std::memcpy(mCells, other.mCells, sizeof mCells);
        std::memset(other.mCells, 0, sizeof other.mCells);
        mArena = std::move(other.mArena);
        mBorrowed = other.mBorrowed;
        other.mBorrowed = 0;
        mChecked = other.mChecked;
        mIndex = other.mIndex;
    }
    return *this;
}

TableRecord::~TableRecord() { clear(); }

void TableRecord::clear()
{
    // Visits the owned cells alone: for owned = 0b1010, countr_zero gives 1, dropping the lowest
    // bit leaves 0b1000, and 3 comes next.
    for (std::uint32_t owned = ~mBorrowed & ((1u << kFieldCount) - 1); owned != 0; owned &= owned - 1) {
        char*& cell = mCells[std::countr_zero(owned)];
        if (cell != nullptr)
            MemoryManager::free(cell);
    }
    std::memset(mCells, 0, sizeof mCells);
    mBorrowed = 0;
    mArena.reset();
}

// i counts from 0. The record owns text from here on unless the caller sets the borrowed bit
// afterwards.
void TableRecord::replace(unsigned int i, char* text)
{
    if ((mBorrowed & (1u << i)) == 0)
        MemoryManager::free(mCells[i]);
    mBorrowed &= ~(1u << i);
    mCells[i] = text;
}

// Cells beyond the end of a shorter list keep their text; a null entry empties its cell.
void TableRecord::setRecord(const std::vector<char*>* cells)
{
    if (cells == nullptr)
        return;
    for (unsigned int i = 0; i < kFieldCount && i < cells->size(); ++i) {
        // Copy first so that the source may be this record's own cell.
        const char* src = (*cells)[i];
        replace(i, src != nullptr ? dbstring::dup(src, std::strlen(src)) : nullptr);
    }
}

char* TableRecord::getCellAtFieldIndex(unsigned int const& fieldIndex) const
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount)
        return nullptr;
    return mCells[fieldIndex - 1];
}

void TableRecord::setCellAtFieldIndex(const char* text, unsigned int const& fieldIndex)
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount)
        return;
    replace(fieldIndex - 1, text != nullptr ? dbstring::dup(text, std::strlen(text)) : nullptr);
}

// text must come from MemoryManager, which frees it later. Ownership passes even with a bad index,
// hence the free there.
void TableRecord::adoptCellAtFieldIndex(char* text, unsigned int fieldIndex)
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount) {
        MemoryManager::free(text);
        return;
    }
    replace(fieldIndex - 1, text);
}

void TableRecord::borrowCellAtFieldIndex(char* text, unsigned int fieldIndex, const std::shared_ptr<CellArena>& arena)
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount)
        return;
    // Comes before the arena switch: it clears this cell's bit, so the loop below leaves the new
    // text alone.
    replace(fieldIndex - 1, text);
    if (text == nullptr)
        return;
    if (mArena != arena) {
        // A record borrows from one arena at a time: cells of an earlier one become owned copies.
        for (unsigned int i = 0; mArena != nullptr && i < kFieldCount; ++i)
            if ((mBorrowed & (1u << i)) != 0) {
                mCells[i] = dbstring::dup(mCells[i], std::strlen(mCells[i]));
                mBorrowed &= ~(1u << i);
            }
        // Set after the loop, since dropping the last reference to the old arena could free texts
        // still to be copied.
        mArena = arena;
    }
    mBorrowed |= 1u << (fieldIndex - 1);
}
