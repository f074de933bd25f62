// One record of a database table: 22 owned cell strings, a checked flag and the record number.
#pragma once

#include <vector>

class TableRecord {
public:
    static constexpr unsigned int kFieldCount = 22;

    TableRecord();
    TableRecord(const TableRecord& other);
    TableRecord(TableRecord&& other) noexcept;
    TableRecord& operator=(const TableRecord& other);
    TableRecord& operator=(TableRecord&& other) noexcept;
    ~TableRecord();

    // The 22 cells; a null entry is an empty cell.
    const std::vector<char*>& getRecord() const { return mCells; }
    // Copies the given strings into cells 1, 2, ... (at most 22); later cells keep their text.
    void setRecord(const std::vector<char*>* cells);

    // Field index 1 to 22; null for an empty cell or an index outside 1 to 22.
    char* getCellAtFieldIndex(unsigned int const& fieldIndex) const;
    void setCellAtFieldIndex(const char* text, unsigned int const& fieldIndex);
    // Takes ownership of a string allocated with MemoryManager (readers avoid a second copy).
    void adoptCellAtFieldIndex(char* text, unsigned int fieldIndex);

    unsigned char getChecked() const { return mChecked; }
    void setChecked(unsigned char const& checked) { mChecked = checked; }
    int getIndex() const { return mIndex; }
    void setIndex(int const& index) { mIndex = index; }

private:
    void clear();

    std::vector<char*> mCells;
    unsigned char mChecked = 0;
    int mIndex = 0;
};
