// Fuzzes the CSV and text import: any bytes must import or fail with a status, never crash.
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
    const std::string& path = fuzzinput::inputPath("in.csv");
    if (!fuzzinput::writeInput(path, data, size))
        return 0;

    // The first byte picks the interface language, so every code page gets exercised.
    const HUXLANGUAGEID language = static_cast<HUXLANGUAGEID>(size > 0 ? data[0] % 12 : 0);
    DatabaseManager* mgr = DatabaseManager::GetInstance();
    for (DATABASEEXTTYPE dialect : {DATABASEEXTTYPE_COMMA, DATABASEEXTTYPE_TAB}) {
        Database db;
        CHARCODE code = CHARCODE_DEFAULT;
        if (mgr->importDB(path.c_str(), dialect, &code, &db, language) == 0) {
            const DatabaseTable* t = db.getDatabaseTableAtIndex(0);
            if (t == nullptr)
                std::abort();
            for (unsigned int r = 0; r < t->recordCount(); ++r)
                if (t->getRecord(static_cast<int>(r))->getRecord().size() != 22)
                    std::abort();
        }
    }
    CsvParserWriter parser;
    CHARCODE code = CHARCODE_DEFAULT;
    std::vector<char*> texts;
    if (parser.parseToText(path.c_str(), &code, &texts, language) == 0)
        for (char* t : texts)
            MemoryManager::free(t);
    return 0;
}
