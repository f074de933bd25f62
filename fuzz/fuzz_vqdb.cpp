// Fuzzes the database file reader: any bytes must load or fail with a status, never crash.
#include "FuzzInput.h"
#include "core/base/MemoryManager.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/DatabaseManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzinput::inputPath("in.vqdb");
    if (!fuzzinput::writeInput(path, data, size))
        return 0;

    Database db("fuzz");
    if (DatabaseManager::GetInstance()->load(path.c_str(), &db) == 0) {
        DatabaseTable* t = db.getDatabaseTableAtIndex(0);
        if (t == nullptr || t->getField() == nullptr)
            std::abort();
        for (unsigned int r = 0; r < t->recordCount(); ++r)
            (void)t->getCell(static_cast<int>(r), "FLD22");
    }
    CsvParserWriter parser;
    CsvRowList rows;
    tagTUKFileHeader header;
    char* version = nullptr;
    char* name = nullptr;
    DBCONNECTTYPE type{};
    parser.parse(path.c_str(), rows, &header, &version, &name, &type);
    MemoryManager::free(version);
    MemoryManager::free(name);
    // The headerless form reads the same bytes as body rows.
    DatabaseManager::GetInstance()->importDB(path.c_str(), DATABASEEXTTYPE_COMMA, &db);
    return 0;
}
