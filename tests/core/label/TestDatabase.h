// Opens or closes the current database of the database manager for the length of a test.
#pragma once

#include "core/database/DatabaseManager.h"

class TestDatabase {
public:
    explicit TestDatabase(bool open) : mWas(DatabaseManager::openFlag()) { DatabaseManager::openFlag() = open; }
    ~TestDatabase() { DatabaseManager::openFlag() = mWas; }

private:
    bool mWas;
};
