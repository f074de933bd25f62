// The import dialog's staging: a CSV or text file read into a database of its own with the dialog's row cap
// (one record past what it shows, to tell a file that holds too many), then walked cell by cell as the dialog
// fills its table. The first byte picks the dialect and the character code offered by the dialog.
#include "FuzzInput.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned int kShownRows = 10000;
constexpr unsigned int kFields = 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool text = (data[0] & 1) != 0;
    const std::string& path = fuzzinput::inputPath(text ? "staged.txt" : "staged.csv");
    if (!fuzzinput::writeInput(path, data + 1, size - 1))
        return 0;
    DatabaseManager* manager = DatabaseManager::GetInstance();
    Database* made = nullptr;
    if (manager->create(nullptr, &made) != TUK_OK || made == nullptr)
        std::abort();
    std::unique_ptr<Database> staged(made);
    CHARCODE code = (data[0] & 2) != 0 ? CHARCODE_UTF8 : CHARCODE_DEFAULT;
    if (manager->importDB(path.c_str(), text ? DATABASEEXTTYPE_TAB : DATABASEEXTTYPE_COMMA, &code, staged.get(),
            dbencoding::defaultLanguage(), kShownRows + 1)
        != TUK_OK)
        return 0;
    const DatabaseTable* table = staged->getDatabaseTableAtIndex(0);
    if (table == nullptr || table->recordCount() > kShownRows + 1)
        std::abort();
    std::size_t seen = 0;
    for (unsigned int r = 0; r < table->recordCount(); ++r) {
        const TableRecord* record = table->getRecord(static_cast<int>(r));
        if (record == nullptr)
            std::abort();
        for (unsigned int field = 1; field <= kFields; ++field)
            if (const char* cell = record->getCellAtFieldIndex(field))
                seen += std::strlen(cell);
        if (record->getCellAtFieldIndex(0) != nullptr || record->getCellAtFieldIndex(kFields + 1) != nullptr)
            std::abort();
    }
    // Cells are text of the file: together never more than the file's bytes decoded, at most three per byte.
    if (seen > 3 * size)
        std::abort();
    return 0;
}
