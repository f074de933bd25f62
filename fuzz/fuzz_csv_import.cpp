// Fuzzes the CSV and text import: any bytes must import or fail with a status, never crash. The
// bytes read in small pieces, as UTF-8 and as UTF-16LE, must give the rows of the whole text and
// be refused exactly when the whole text is not text.
#include "FuzzInput.h"
#include "core/base/MemoryManager.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DbStream.h"
#include "core/database/DbText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Receives the splitter's calls: cells gather in row until endRow files them or dropRow discards
// them. Both ways of reading fill one of these, so their rows can be compared directly.
struct CollectSink {
    Rows rows;
    std::vector<std::string> row;
    // Built from pointer and length, so a zero byte inside a cell survives into the comparison.
    void cell(const char* s, std::size_t n) { row.emplace_back(s, n); }
    void endRow()
    {
        rows.push_back(row);
        row.clear();
    }
    void dropRow() { row.clear(); }
    void progress(std::uint64_t) {}
};

// The file at path must already hold these same bytes, since one side reads memory and the other
// reads the file.
void checkPieces(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    // Pieces of 1 to 13 bytes make characters, quotes and line ends fall across borders: a second
    // byte of 20 gives 1 + 20 % 13 = 8.
    const std::size_t piece = 1 + (size > 1 ? data[1] % 13 : 0);
    for (auto source : {dbstream::TextPieces::Source::UTF8, dbstream::TextPieces::Source::UTF16LE}) {
        std::string text;
        bool valid;
        if (source == dbstream::TextPieces::Source::UTF8) {
            // The byte order mark is dropped from the expected text, or it would stay in the first
            // cell; the UTF-16 branch drops it after decoding.
            const std::size_t skip = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
            text.assign(reinterpret_cast<const char*>(data) + skip, size - skip);
            valid = dbtext::isValidUTF8(text.data(), text.size());
        } else {
            valid = dbtext::decodeUTF16LE(data, size, text);
            if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
                text.erase(0, 3);
        }
        CollectSink whole;
        csvsplit::split(text.data(), text.size(), whole);

        dbfile::FileReader file;
        if (file.open(path.c_str()) != 0)
            std::abort();
        dbstream::TextPieces in(file, source, piece);
        CollectSink pieces;
        TUKSTATUS st = in.more();
        // The rows are split only once the first piece has been read; a refusal there already
        // stands as the result.
        if (st == 0)
            st = dbstream::splitRows(in, pieces);
        // Fails in both directions: valid text refused or invalid text accepted. A refusal must
        // also be reported as not being text, so another read error does not pass for it.
        if (valid != (st == 0) || (!valid && !in.notText()))
            std::abort();
        // Rows gathered before a refusal are not compared.
        if (valid && pieces.rows != whole.rows)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzinput::inputPath("in.csv");
    // A file that could not be written whole says nothing about the import, so the run ends
    // quietly.
    if (!fuzzinput::writeInput(path, data, size))
        return 0;

    // The first byte picks the interface language, so every code page gets exercised.
    const HUXLANGUAGEID language = static_cast<HUXLANGUAGEID>(size > 0 ? data[0] % 12 : 0);
    DatabaseManager* mgr = DatabaseManager::GetInstance();
    // Database and code are made anew for each dialect, so the first import cannot influence the
    // second.
    for (DATABASEEXTTYPE dialect : {DATABASEEXTTYPE_COMMA, DATABASEEXTTYPE_TAB}) {
        Database db;
        CHARCODE code = CHARCODE_DEFAULT;
        if (mgr->importDB(path.c_str(), dialect, &code, &db, language) == 0) {
            const DatabaseTable* t = db.getDatabaseTableAtIndex(0);
            if (t == nullptr)
                std::abort();
            // Each imported record must hold exactly 22 cells, however many its line in the file
            // had.
            for (unsigned int r = 0; r < t->recordCount(); ++r)
                if (t->getRecord(static_cast<int>(r))->getRecord().size() != 22)
                    std::abort();
        }
    }
    checkPieces(path, data, size);
    CsvParserWriter parser;
    CHARCODE code = CHARCODE_DEFAULT;
    std::vector<char*> texts;
    // On success the texts belong to the caller, who frees them one by one.
    if (parser.parseToText(path.c_str(), &code, &texts, language) == 0)
        for (char* t : texts)
            MemoryManager::free(t);
    return 0;
}
