// Streams the body form of a database file (UTF-16LE text lines and quoted rows) into a file.
#pragma once

#include "core/database/DatabaseTypes.h"
#include "core/database/DbFile.h"

class CsvBodyWriter {
public:
    CsvBodyWriter(DbFileWriter& out, DATABASEEXTTYPE dialect);

    // Version, CR LF, name, CR LF, connect type in decimal, CR LF.
    void textLines(const char* version, const char* name, DBCONNECTTYPE type);
    // Starts a row (CR LF before every row but the first).
    void beginRow();
    // One quoted cell; a null text is an empty cell.
    void cell(const char* text);

private:
    void text(const char* s, std::size_t n);

    DbFileWriter& mOut;
    char mSeparator;
    bool mFirstRow = true;
    bool mFirstCell = true;
};
