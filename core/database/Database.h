// A record database: its tables (the program uses table 0 only), name, file path, version text
// and connect type.
#pragma once

#include "core/database/DatabaseTable.h"
#include "core/database/DatabaseTypes.h"

#include <vector>

class Database {
public:
    explicit Database(const char* name = nullptr);
    Database(const Database& other);
    Database& operator=(const Database& other);
    ~Database();

    char* getDbName() const { return mName; }
    void setDbName(const char* name);
    char* getDatabasePath() const { return mPath; }
    void setDatabasePath(const char* path);
    char* getVersion() const { return mVersion; }
    void setVersion(const char* version);
    DBCONNECTTYPE getType() const { return mType; }
    void setType(DBCONNECTTYPE const& type) { mType = type; }

    std::vector<DatabaseTable>& getTables() { return mTables; }
    const std::vector<DatabaseTable>& getTables() const { return mTables; }
    unsigned int getTableCount() const { return static_cast<unsigned int>(mTables.size()); }
    // Null when the index is not below the table count.
    DatabaseTable* getDatabaseTableAtIndex(unsigned int const& index);
    const DatabaseTable* getDatabaseTableAtIndex(unsigned int const& index) const;
    // The first table whose name equals the argument; unnamed tables never match.
    DatabaseTable* getDatabaseTableAtTableName(const char* name);
    // With no table yet appends a copy whatever the index; otherwise replaces the table at the index.
    void insertTableAtIndex(DatabaseTable const& table, unsigned int const& index);
    void insertTableAtIndex(DatabaseTable&& table, unsigned int const& index);
    void deleteTableAtIndex(unsigned int const& index);

private:
    std::vector<DatabaseTable> mTables;
    char* mName = nullptr;
    char* mPath = nullptr;
    char* mVersion = nullptr;
    DBCONNECTTYPE mType = DBCONNECTTYPE_DEFAULT;
};
