// Database: a list of tables plus its name, path, version text and connect type.
#include "core/database/Database.h"

#include "core/database/DbString.h"

#include <cstring>
#include <utility>

// Holds a list of tables plus a connect type and three C strings that the object owns through raw
// pointers. Those strings are set with dbstring::copy and given back with dbstring::release in the
// destructor, so copying needs its own code. Tables are reached by index or by name, as pointers
// into the vector.
Database::Database(const char* name) { dbstring::copy(mName, name); }

Database::Database(const Database& other) : mTables(other.mTables), mType(other.mType)
{
    // The string members start as null from their initialisers, so dbstring::copy never meets an
    // unset pointer here.
    dbstring::copy(mName, other.mName);
    dbstring::copy(mPath, other.mPath);
    dbstring::copy(mVersion, other.mVersion);
}

Database& Database::operator=(const Database& other)
{
    // On self-assignment the source and the destination of dbstring::copy would be the same
    // pointer.
    if (this != &other) {
        mTables = other.mTables;
        dbstring::copy(mName, other.mName);
        dbstring::copy(mPath, other.mPath);
        dbstring::copy(mVersion, other.mVersion);
        mType = other.mType;
    }
    return *this;
}

Database::~Database()
{
    dbstring::release(mName);
    dbstring::release(mPath);
    dbstring::release(mVersion);
}

void Database::setDbName(const char* name) { dbstring::copy(mName, name); }
void Database::setDatabasePath(const char* path) { dbstring::copy(mPath, path); }
void Database::setVersion(const char* version) { dbstring::copy(mVersion, version); }

DatabaseTable* Database::getDatabaseTableAtIndex(unsigned int const& index)
{
    // The pointer leads into the vector, so erasing or adding a table can make it stale.
    return index < mTables.size() ? &mTables[index] : nullptr;
}

const DatabaseTable* Database::getDatabaseTableAtIndex(unsigned int const& index) const
{
    return index < mTables.size() ? &mTables[index] : nullptr;
}

DatabaseTable* Database::getDatabaseTableAtTableName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (DatabaseTable& t : mTables)
        if (t.getTableName() != nullptr && std::strcmp(t.getTableName(), name) == 0)
            return &t;
    return nullptr;
}

void Database::insertTableAtIndex(DatabaseTable const& table, unsigned int const& index)
{
    insertTableAtIndex(DatabaseTable(table), index);
}

void Database::insertTableAtIndex(DatabaseTable&& table, unsigned int const& index)
{
    // With one table, index 0 replaces it and index 5 is ignored without notice.
    if (mTables.empty())
        mTables.push_back(std::move(table));
    else if (index < mTables.size())
        mTables[index] = std::move(table);
}

void Database::deleteTableAtIndex(unsigned int const& index)
{
    if (index < mTables.size())
        mTables.erase(mTables.begin() + index);
}
