// The field header of a table: the fixed identifiers "FLD01".."FLD22", owned field names and
// the display flags (1 shown, 0 hidden).
#pragma once

#include <cstdint>
#include <vector>

class TableField {
public:
    static constexpr unsigned int kFieldCount = 22;
    static constexpr std::uint32_t kNoField = 0xFFFFFFFFu;

    TableField();
    // Names and flags go to fields 1, 2, ... in order; at most 22 of each are taken.
    TableField(std::vector<char*> names, std::vector<unsigned char> flags);
    TableField(const char* n1, const char* n2, const char* n3, const char* n4, const char* n5,
               const char* n6, const char* n7, const char* n8, const char* n9, const char* n10,
               const char* n11, const char* n12, const char* n13, const char* n14, const char* n15,
               const char* n16, const char* n17, const char* n18, const char* n19, const char* n20,
               const char* n21, const char* n22);
    TableField(const TableField& other);
    TableField& operator=(const TableField& other);
    ~TableField();

    // Field index 1 to 22; null outside.
    const char* getFieldIDAtIndex(unsigned int const& fieldIndex) const;
    // 1-based index of the field with this identifier; kNoField when none has it.
    std::uint32_t getFieldIndexAtFieldID(const char* fieldID) const;

    char* getFieldNameAtFieldIndex(unsigned int const& fieldIndex) const;
    void setFieldNameAtFieldIndex(const char* name, unsigned int const& fieldIndex);
    char* getFieldNameAtFieldID(const char* fieldID) const;
    void setFieldNameAtFieldID(const char* name, const char* fieldID);

    unsigned char getDisplayFlagAtFieldIndex(unsigned int const& fieldIndex) const;
    void setDisplayFlagAtFieldIndex(unsigned char const& flag, unsigned int const& fieldIndex);
    unsigned char getDisplayFlagAtFieldID(const char* fieldID) const;
    void setDisplayFlagAtFieldID(unsigned char const& flag, const char* fieldID);

private:
    char* mNames[kFieldCount] = {};
    unsigned char mFlags[kFieldCount];
};
