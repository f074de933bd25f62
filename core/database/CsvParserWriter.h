// Reader and writer of every text form of record data: the database file body, CSV and text
// import, the text split for printing, and the UTF-8 CSV export. Stateless.
//
// Database file body (behind the 16-byte header, UTF-16LE, no byte-order mark): the version text,
// CR LF, the name, CR LF, the connect type in decimal, CR LF, then the rows separated by CR LF
// (none after the last). Each cell is quoted with inner quotation marks doubled; cells are
// separated by a comma (dialect 1) or a tab (dialect 2).
#pragma once

#include "core/base/TukStatus.h"
#include "core/database/DatabaseTypes.h"
#include "core/database/DbEncoding.h"
#include "core/files/FileReason.h"

#include <list>
#include <string>
#include <string_view>
#include <vector>

class Database;

using CsvRow = std::list<std::string>;
using CsvRowList = std::list<CsvRow>;

// The decoded database file: header, the three text lines and where the rows begin in text.
struct DatabaseFileText {
    tagTUKFileHeader header;
    std::string text;  // UTF-8, whole body
    std::string version;
    std::string name;
    DBCONNECTTYPE type = static_cast<DBCONNECTTYPE>(0);
    std::size_t rowsStart = 0;
};

// The records of a text file as parts of its text, which is kept once: the file's bytes when they are UTF-8
// already, else their conversion.
struct TextRecords {
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    dbfile::FileBytes bytes;
    dbencoding::Decoded decoded;
    std::vector<Span> spans;

    std::size_t count() const { return spans.size(); }
    // Record k, UTF-8; valid while this object lives and is not moved.
    std::string_view record(std::size_t k) const
    {
        const char* text = decoded.inPlace ? bytes.data.get() + decoded.markLength : decoded.converted.data();
        return {text + spans[k].start, spans[k].length};
    }
};

class CsvParserWriter {
public:
    // Writes header (when given), the three text lines (when version and name are given) and the
    // rows. 0x1002 when the file cannot be created, 0x1004 when it was not written whole (the
    // old file then stays as it was).
    TUKSTATUS writeCsv(DATABASEEXTTYPE dialect, const char* path, const CsvRowList& rows,
                       const tagTUKFileHeader* header, const char* version, const char* name,
                       DBCONNECTTYPE type);

    // Database form. With a header buffer: the file must begin with "TUK0" (else 0x1200); the
    // version and name are handed out as strings allocated with MemoryManager. Without one, the whole file is
    // headerless UTF-16LE rows. 0x1006, 0x1002, 0x1001 (memory or bad UTF-16LE), 0x1200.
    TUKSTATUS parse(const char* path, CsvRowList& rows, tagTUKFileHeader* header, char** version,
                    char** name, DBCONNECTTYPE* type);
    // CSV import; *code in and out as for the import decoding. 0x1006, 0x1002, 0x1001.
    TUKSTATUS parse(const char* path, CHARCODE* code, CsvRowList& rows,
                    HUXLANGUAGEID language = dbencoding::defaultLanguage());
    // Splits UTF-8 text into rows (cleared first). Returns 0.
    unsigned int dataParse(const char* text, unsigned int const& length, CsvRowList& rows);
    // Text import: one cell per line, records split by blank lines or "[break=N]"/"[fixed=N]".
    // Each cell is allocated with MemoryManager; the caller frees them. maxRecords and maxCells, when
    // not 0, keep only the first records and the first cells of each.
    TUKSTATUS parseToCell(const char* path, CHARCODE* code, std::vector<std::vector<char*>>* cells,
                          HUXLANGUAGEID language = dbencoding::defaultLanguage(), unsigned int maxRecords = 0,
                          unsigned int maxCells = 0);
    // The same records, each handed out as one text allocated with MemoryManager with the line breaks
    // between its lines (none behind the last). maxRecords, when not 0, keeps only the first records and
    // stops reading behind them; maxBytes, when not 0, refuses a larger file (0x1002) before reading it.
    // progress hears how far reading and decoding have come; when it answers false nothing is handed out
    // and the result is 0x1003.
    TUKSTATUS parseToText(const char* path, CHARCODE* code, std::vector<char*>* texts,
                          HUXLANGUAGEID language = dbencoding::defaultLanguage(), unsigned int maxRecords = 0,
                          std::uint64_t maxBytes = 0, const dbfile::ReadProgress& progress = {});
    // The records of parseToText, each as it would hand it out, without a copy of each.
    TUKSTATUS parseToRecords(const char* path, CHARCODE* code, TextRecords& records,
                             HUXLANGUAGEID language = dbencoding::defaultLanguage(), unsigned int maxRecords = 0,
                             std::uint64_t maxBytes = 0, const dbfile::ReadProgress& progress = {});
    // The checked records of table 0 as UTF-8 CSV with a byte-order mark; titleFlag 1 writes the
    // field names first. 0x1002, 0x1001, 0x1004; why, when given, gets the reason of a file that took no bytes.
    TUKSTATUS exportDBforUTF8(const char* path, const Database* database, unsigned short const& titleFlag,
                              FileReason* why = nullptr);

    // Reads and decodes a database file (with header) or a headerless body. Used by the loader.
    static TUKSTATUS readDatabaseFile(const char* path, bool withHeader, DatabaseFileText& out);
    // Reads and decodes a file to be imported (*code in and out, as for parse); progress as for parseToText.
    static TUKSTATUS readImportText(const char* path, CHARCODE* code, HUXLANGUAGEID language, std::string& text,
                                    const dbfile::ReadProgress& progress = {});
};

// 1 with N in *count for a "[break=N" line; else 0 with *count = 1.
unsigned char isBreak(const char* line, unsigned int* count);
// 1 with N in *count for a "[fixed=N" line; else 0 with *count = 0.
unsigned char isFixed(const char* line, unsigned int* count);
