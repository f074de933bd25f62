// Field header: identifiers are fixed texts, names owned copies, flags plain bytes.
#include "core/database/TableField.h"

#include "core/database/DbString.h"

#include <cstring>

namespace {

// Keeps a name and a display flag for each of the 22 fields, addressed by a 1-based index or a
// fixed identifier. The methods that take an identifier turn it into an index with
// getFieldIndexAtFieldID and call their index counterpart, which checks the range. An unknown
// identifier becomes kNoField, which fails that check, so a getter returns null or 0 and a setter
// does nothing. Names are private copies made and freed through dbstring.
const char* const kFieldIDs[TableField::kFieldCount] = {
    "FLD01", "FLD02", "FLD03", "FLD04", "FLD05", "FLD06", "FLD07", "FLD08", "FLD09", "FLD10", "FLD11",
    "FLD12", "FLD13", "FLD14", "FLD15", "FLD16", "FLD17", "FLD18", "FLD19", "FLD20", "FLD21", "FLD22",
};

// Rejects 0 as well, so that fieldIndex - 1 in the callers cannot wrap around.
bool validFieldIndex(unsigned int fieldIndex) { return fieldIndex >= 1 && fieldIndex <= TableField::kFieldCount; }

}  // namespace

TableField::TableField()
{
    for (unsigned char& f : mFlags)
        f = 1;
}

// The strings in names stay the caller's, as copies are kept. With 3 names and 1 flag, fields 4 to
// 22 have no name and fields 2 to 22 stay at flag 1.
TableField::TableField(std::vector<char*> names, std::vector<unsigned char> flags) : TableField()
{
    for (unsigned int i = 0; i < kFieldCount && i < names.size(); ++i)
        dbstring::copy(mNames[i], names[i]);
    for (unsigned int i = 0; i < kFieldCount && i < flags.size(); ++i)
        mFlags[i] = flags[i];
}

TableField::TableField(const char* n1, const char* n2, const char* n3, const char* n4, const char* n5,
                       const char* n6, const char* n7, const char* n8, const char* n9, const char* n10,
                       const char* n11, const char* n12, const char* n13, const char* n14, const char* n15,
                       const char* n16, const char* n17, const char* n18, const char* n19, const char* n20,
                       const char* n21, const char* n22)
    : TableField()
{
    const char* const names[kFieldCount] = {n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11,
                                            n12, n13, n14, n15, n16, n17, n18, n19, n20, n21, n22};
    for (unsigned int i = 0; i < kFieldCount; ++i)
        dbstring::copy(mNames[i], names[i]);
}

TableField::TableField(const TableField& other)
{
    for (unsigned int i = 0; i < kFieldCount; ++i) {
        // dbstring::copy frees what the target held, so mNames has to start as null, which its
        // initializer ensures.
        dbstring::copy(mNames[i], other.mNames[i]);
        mFlags[i] = other.mFlags[i];
    }
}

TableField& TableField::operator=(const TableField& other)
{
    if (this != &other) {
        for (unsigned int i = 0; i < kFieldCount; ++i) {
            dbstring::copy(mNames[i], other.mNames[i]);
            mFlags[i] = other.mFlags[i];
        }
    }
    return *this;
}

TableField::~TableField()
{
    for (char*& n : mNames)
        dbstring::release(n);
}

const char* TableField::getFieldIDAtIndex(unsigned int const& fieldIndex) const
{
    return validFieldIndex(fieldIndex) ? kFieldIDs[fieldIndex - 1] : nullptr;
}

// The comparison is exact and case-sensitive: "FLD03" is found at i = 2 and gives 3.
std::uint32_t TableField::getFieldIndexAtFieldID(const char* fieldID) const
{
    if (fieldID == nullptr)
        return kNoField;
    for (unsigned int i = 0; i < kFieldCount; ++i)
        if (std::strcmp(kFieldIDs[i], fieldID) == 0)
            return i + 1;
    return kNoField;
}

// The string still belongs to this object; the pointer is stale once the name is set again or the
// object is assigned to or destroyed.
char* TableField::getFieldNameAtFieldIndex(unsigned int const& fieldIndex) const
{
    return validFieldIndex(fieldIndex) ? mNames[fieldIndex - 1] : nullptr;
}

// A null name clears the field. The field's own current name may be passed, as the copy is made
// before the old string is freed.
void TableField::setFieldNameAtFieldIndex(const char* name, unsigned int const& fieldIndex)
{
    if (validFieldIndex(fieldIndex))
        dbstring::copy(mNames[fieldIndex - 1], name);
}

char* TableField::getFieldNameAtFieldID(const char* fieldID) const
{
    return getFieldNameAtFieldIndex(getFieldIndexAtFieldID(fieldID));
}

void TableField::setFieldNameAtFieldID(const char* name, const char* fieldID)
{
    setFieldNameAtFieldIndex(name, getFieldIndexAtFieldID(fieldID));
}

// A result of 0 means either a hidden field or an index out of range.
unsigned char TableField::getDisplayFlagAtFieldIndex(unsigned int const& fieldIndex) const
{
    return validFieldIndex(fieldIndex) ? mFlags[fieldIndex - 1] : 0;
}

void TableField::setDisplayFlagAtFieldIndex(unsigned char const& flag, unsigned int const& fieldIndex)
{
    if (validFieldIndex(fieldIndex))
        mFlags[fieldIndex - 1] = flag;
}

unsigned char TableField::getDisplayFlagAtFieldID(const char* fieldID) const
{
    return getDisplayFlagAtFieldIndex(getFieldIndexAtFieldID(fieldID));
}

void TableField::setDisplayFlagAtFieldID(unsigned char const& flag, const char* fieldID)
{
    setDisplayFlagAtFieldIndex(flag, getFieldIndexAtFieldID(fieldID));
}
