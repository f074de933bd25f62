// Fuzzes the CSV and text import: any bytes must import or fail with a status, never crash.
#include "core/base/MemoryManager.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/DatabaseManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& inputPath()
{
    static std::string path = [] {
        std::string t = (std::filesystem::temp_directory_path() / "fuzzcsv.XXXXXX").string();
        char* made = ::mkdtemp(t.data());
        return std::string(made != nullptr ? made : ".") + "/in.csv";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = inputPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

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
