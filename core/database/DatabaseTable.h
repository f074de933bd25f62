// One table of a record database: its field header, its records in the user's order and its name;
// also the cell search of the database pane and the search dialog.
#pragma once

#include "core/database/DatabaseTypes.h"
#include "core/database/TableField.h"
#include "core/database/TableRecord.h"

#include <vector>

class DatabaseTable {
public:
    explicit DatabaseTable(const char* name = nullptr);
    DatabaseTable(const DatabaseTable& other);
    DatabaseTable(DatabaseTable&& other) noexcept;
    DatabaseTable& operator=(const DatabaseTable& other);
    DatabaseTable& operator=(DatabaseTable&& other) noexcept;
    ~DatabaseTable();

    // Null before setField. setField keeps a copy; null leaves the table without a header.
    TableField* getField() const { return mField; }
    void setField(const TableField* field);

    char* getTableName() const { return mName; }
    void setTableName(const char* name);

    unsigned int recordCount() const { return static_cast<unsigned int>(mRecords.size()); }
    // Null for a position outside the table. Valid until records are inserted, replaced or removed.
    TableRecord* getRecord(int const& position);
    const TableRecord* getRecord(int const& position) const;
    std::vector<TableRecord> getRecords() const { return mRecords; }
    void setRecords(const std::vector<TableRecord>& records);
    int appendRecord(const TableRecord& record);
    int appendRecord(TableRecord&& record);
    // Inserts before the record at the position; the record count as position appends.
    int insertRecord(const TableRecord& record, int const& position);
    int setRecord(TableRecord record, int const& position);
    // Record numbers of the remaining records are left as they are.
    int removeRecordAtIndex(int const& position);
    // Numbers the records 1 to n in list order.
    void renumberRecords();
    void reserveRecords(unsigned int count) { mRecords.reserve(count); }

    // Null for an empty cell, a table without records, or a position or field outside the table.
    char* getCell(int const& position, unsigned int const& fieldIndex) const;
    char* getCell(int const& position, const char* fieldID) const;
    int setCellAtFieldIndex(const char* text, int const& position, unsigned int const& fieldIndex);
    int setCellAtFieldID(const char* text, int const& position, const char* fieldID);

    // The single-cell test of the search type; a null cell never matches.
    static unsigned char serchCell(const char* cell, const char* searchText, SEARCHTYPE type);
    // Scoped search from (position, field): scope 0 the rest of the table, 1 the rest of the record,
    // 2 the field down the table. On a hit writes the position and 1-based field and returns 1.
    unsigned char serchCell(int const& position, unsigned int const& fieldIndex, const char* searchText,
                            SEARCHTYPE type, int scope, int* foundPosition, unsigned int* foundField) const;

private:
    bool validPosition(int position) const
    {
        return position >= 0 && static_cast<std::size_t>(position) < mRecords.size();
    }

    TableField* mField = nullptr;
    std::vector<TableRecord> mRecords;
    char* mName = nullptr;
};

// The search tests; the cell must not be null.
unsigned char serchStringUlignore(const char* cell, const char* searchText);
unsigned char serchStringContain(const char* cell, const char* searchText);
unsigned char serchStringUlidentifi(const char* cell, const char* searchText);
unsigned char serchStringForwordmatch(const char* cell, const char* searchText);
unsigned char serchStringBackwordmatch(const char* cell, const char* searchText);
unsigned char serchStringExactmatch(const char* cell, const char* searchText);
