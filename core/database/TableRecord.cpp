// Record cells are owned copies; a moved-from record holds no cells.
#include "core/database/TableRecord.h"

#include "core/database/DbString.h"

#include "core/base/MemoryManager.h"

#include <utility>

TableRecord::TableRecord() : mCells(kFieldCount, nullptr) {}

TableRecord::TableRecord(const TableRecord& other)
    : mCells(kFieldCount, nullptr), mChecked(other.mChecked), mIndex(other.mIndex)
{
    for (unsigned int i = 0; i < kFieldCount && i < other.mCells.size(); ++i)
        dbstring::copy(mCells[i], other.mCells[i]);
}

TableRecord::TableRecord(TableRecord&& other) noexcept
    : mCells(std::move(other.mCells)), mChecked(other.mChecked), mIndex(other.mIndex)
{
    other.mCells.clear();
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
        mCells = std::move(other.mCells);
        other.mCells.clear();
        mChecked = other.mChecked;
        mIndex = other.mIndex;
    }
    return *this;
}

TableRecord::~TableRecord() { clear(); }

void TableRecord::clear()
{
    for (char*& c : mCells)
        dbstring::release(c);
    mCells.clear();
}

void TableRecord::setRecord(const std::vector<char*>* cells)
{
    if (cells == nullptr)
        return;
    if (mCells.size() != kFieldCount)
        mCells.assign(kFieldCount, nullptr);
    for (unsigned int i = 0; i < kFieldCount && i < cells->size(); ++i)
        dbstring::copy(mCells[i], (*cells)[i]);
}

char* TableRecord::getCellAtFieldIndex(unsigned int const& fieldIndex) const
{
    if (fieldIndex < 1 || fieldIndex > mCells.size())
        return nullptr;
    return mCells[fieldIndex - 1];
}

void TableRecord::setCellAtFieldIndex(const char* text, unsigned int const& fieldIndex)
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount)
        return;
    if (mCells.size() != kFieldCount)
        mCells.assign(kFieldCount, nullptr);
    dbstring::copy(mCells[fieldIndex - 1], text);
}

void TableRecord::adoptCellAtFieldIndex(char* text, unsigned int fieldIndex)
{
    if (fieldIndex < 1 || fieldIndex > kFieldCount) {
        MemoryManager::free(text);
        return;
    }
    if (mCells.size() != kFieldCount)
        mCells.assign(kFieldCount, nullptr);
    MemoryManager::free(mCells[fieldIndex - 1]);
    mCells[fieldIndex - 1] = text;
}
