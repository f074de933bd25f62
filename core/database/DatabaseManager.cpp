// Current database, database files, imports and exports.
#include "core/database/DatabaseManager.h"

#include "core/base/MemoryManager.h"
#include "core/base/ObjectID.h"

#include "core/database/CellArena.h"
#include "core/database/CsvBodyWriter.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/DbFile.h"
#include "core/database/DbStream.h"
#include "core/database/DbString.h"
#include "core/files/FileManager.h"
#include "core/label/TUKTemplateList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

// Keeps the current database and moves record databases between memory and files. Reading streams
// pieces of text through a splitter into a sink that fills a new table, and writing in database
// form goes through one function that emits the header, three text lines, three header rows and
// then records. Loads and imports build their result apart and touch the current database or the
// target only after success. Reasons for a failed read go into a DatabaseReadNote, those for a
// failed write into mWriteFailure, which is reset before a save or export starts writing.
DatabaseManager* DatabaseManager::sInstance = nullptr;

namespace {

// atoi of a cell, wrapping instead of overflowing; the caller keeps the low byte.
unsigned int cellNumber(const char* s, std::size_t n)
{
    // Skips the white space atoi skips: the space and the characters from tab to carriage return.
    std::size_t i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // Unsigned arithmetic makes overflow well defined. "300" gives 300, whose low byte is 44; "-1"
    // gives the largest unsigned value, whose low byte is 255; an empty cell or one without
    // leading digits gives 0.
    unsigned int v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10u + static_cast<unsigned int>(s[i] - '0');
    return negative ? 0u - v : v;
}

// Records beyond which the record list is not sized ahead (a guess that large is not trusted).
constexpr double kReserveLimit = 1 << 20;

// Bytes of the longest start of a UTF-8 text that holds at most units UTF-16 units.
std::size_t unitsPrefix(const char* s, std::size_t n, std::size_t units)
{
    // A cut can fall only on the first byte of a character, so a sequence is never split. With
    // units 2, the letter a followed by a four-byte character yields 1: the letter uses one unit
    // and the next character would need two more.
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80)
            continue;  // inside a sequence
        // First bytes from 0xF0 start four-byte sequences, which take a surrogate pair in UTF-16;
        // shorter sequences take one unit.
        const std::size_t width = c >= 0xF0 ? 2 : 1;
        if (used + width > units)
            return i;
        used += width;
    }
    return n;
}

// Builds a record per row; rows are cut to 22 cells or padded with empty cells. The cell texts go
// into one arena shared by the records.
struct RecordSink {
    DatabaseTable& table;
    std::shared_ptr<CellArena> arena;
    std::uint64_t fileSize = 0;  // sizes the record list once the first rows show their length
    // The row being built; endRow moves it into the table, so a row that is dropped never reaches
    // the table.
    TableRecord record{};
    // Cells of the current row seen so far, counted on past the last field; 0 means that no cell
    // of the row was taken.
    unsigned int column = 0;
    bool failed = false;
    bool sized = false;
    // Arena position before the first cell of the current row, where dropRow goes back to.
    CellArena::Mark rowMark{};
    unsigned int limit = 0;  // records kept at most; 0 keeps every record
    std::size_t maxUnits = 0;  // UTF-16 units kept of each value; 0 keeps every value whole
    bool cut = false;          // a value was longer
    // Rows behind the limit are not kept, so a huge file cannot exhaust memory.
    bool full() const { return limit != 0 && table.recordCount() >= limit; }
    void cell(const char* s, std::size_t n)
    {
        // The record count changes only in endRow, so a row is taken or skipped as a whole. A
        // skipped row leaves column at 0, and dropRow then has nothing to rewind.
        if (full())
            return;
        if (column == 0)
            rowMark = arena->mark();
        // Field indexes start at 1, so the count is raised before it is used. Cells behind the
        // last field are counted but not stored.
        if (++column > TableRecord::kFieldCount)
            return;
        // A UTF-8 text never has more UTF-16 units than bytes, so a value of at most maxUnits
        // bytes fits without being scanned. A longer one may still fit whole, hence cut is set
        // only when bytes are really lost.
        if (maxUnits != 0 && n > maxUnits) {
            const std::size_t kept = unitsPrefix(s, n, maxUnits);
            cut = cut || kept < n;
            n = kept;
        }
        // The splitter's callbacks return nothing, so a failed allocation is only noted here.
        // Whoever runs the splitter must look at failed afterwards, before using the table.
        char* c = arena->dup(s, n);
        if (c == nullptr)
            failed = true;
        record.borrowCellAtFieldIndex(c, column, arena);
    }
    void endRow()
    {
        // A blank line also arrives here, without any cell, and becomes a record of empty cells.
        if (!full())
            table.appendRecord(std::move(record));
        // The old record has been moved from; a fresh one keeps values of this row out of the
        // next, which may have fewer cells.
        record = TableRecord();
        column = 0;
    }
    void dropRow()
    {
        // The record goes first, so that nothing refers to the arena text given back below.
        record = TableRecord();
        // With no cell taken, rowMark still belongs to an earlier row, and rewinding to it would
        // give up the text of records already in the table.
        if (column != 0)
            arena->rewind(rowMark);
        column = 0;
    }
    void progress(std::uint64_t bytesRead)
    {
        // The estimate waits for 32 records so that the rate means something, and needs a byte
        // count above 0 to divide by.
        if (sized || table.recordCount() < 32 || bytesRead == 0)
            return;
        // Set before the estimate, so it is made once whatever comes of it. Example: 40 records in
        // the first 100000 of 1000000 bytes give 10 * 40 * 1.05 + 16 = 436 records to reserve.
        sized = true;
        // 5% over the rate so far; a short guess only costs one regrowth.
        double expected = static_cast<double>(fileSize) / static_cast<double>(bytesRead) *
                              static_cast<double>(table.recordCount()) * 1.05 + 16;
        if (limit != 0)
            expected = std::min(expected, static_cast<double>(limit));  // no room for rows that are not kept
        if (expected >= kReserveLimit)
            return;
        try {
            table.reserveRecords(static_cast<unsigned int>(expected));
        } catch (const std::bad_alloc&) {
            // Only a guess: the list grows as records come.
        }
    }
};

// Database body rows: display flags, identifiers (ignored), names, then records.
struct BodySink {
    TableField field{};
    RecordSink records;
    // Counts finished rows only: 0 to 2 are the header rows, and record rows begin at 3. A dropped
    // row was never counted, so dropRow leaves this alone.
    unsigned int row = 0;
    unsigned int column = 0;
    unsigned int cells = 0;          // of the row being split
    unsigned int lastRowCells = 0;   // of the last whole row
    unsigned int prevRowCells = 0;   // of the row before it
    void cell(const char* s, std::size_t n)
    {
        // Counts cells that are not stored too, because the check for a file cut short compares
        // the rows as they stand in the file.
        ++cells;
        if (row >= 3) {
            records.cell(s, n);
            return;
        }
        // This column serves the header rows only; record rows are counted by the record sink.
        // Cells behind the last field are ignored.
        if (++column > TableField::kFieldCount)
            return;
        if (row == 0)
            field.setDisplayFlagAtFieldIndex(static_cast<unsigned char>(cellNumber(s, n) & 0xFF), column);
        else if (row == 2) {
            const std::size_t kept = unitsPrefix(s, n, dblimits::kMaxFieldNameUnits);
            records.cut = records.cut || kept < n;
            // The cell comes as a pointer and a length, so a copy is needed to end the shortened
            // name with a zero.
            field.setFieldNameAtFieldIndex(std::string(s, kept).c_str(), column);
        }
    }
    void endRow()
    {
        // Tested before row is raised, so it judges the row that has just ended: the third header
        // row ends with row at 2 and adds no record.
        if (row >= 3)
            records.endRow();
        ++row;
        column = 0;
        // The older count must be passed on before it is overwritten. After rows of 22, 22 and 5
        // cells, prevRowCells is 22 and lastRowCells is 5.
        prevRowCells = lastRowCells;
        lastRowCells = cells;
        cells = 0;
    }
    // A header row split again sets the same values again.
    void dropRow()
    {
        if (row >= 3)
            records.dropRow();
        // The cells of this row will come again, so both counters restart; the counts of the last
        // two whole rows stay valid.
        column = 0;
        cells = 0;
    }
    bool full() const { return records.full(); }
    void progress(std::uint64_t bytesRead) { records.progress(bytesRead); }
};

std::uint32_t fileTypeOf(const tagTUKFileHeader& h)
{
    // Bytes 4 to 7 hold the file type, lowest byte first, as writeDatabase stores it. Each byte is
    // widened before the shift, since shifting a promoted int by 24 could reach its sign bit.
    return static_cast<std::uint32_t>(h.bytes[4]) | (static_cast<std::uint32_t>(h.bytes[5]) << 8) |
           (static_cast<std::uint32_t>(h.bytes[6]) << 16) | (static_cast<std::uint32_t>(h.bytes[7]) << 24);
}

// The 16-byte header; 0x1006 for a file emptied since it was opened, 0x1200 for one too short or
// without "TUK0".
TUKSTATUS readHeader(dbfile::FileReader& file, tagTUKFileHeader& header)
{
    const long got = file.read(reinterpret_cast<char*>(header.bytes), sizeof header.bytes);
    if (got < 0)
        return TUK_ERR_READ;
    if (got == 0)
        return TUK_ERR_NOTFOUND;
    // The length is tested first, so the comparison looks only at bytes that were really read.
    if (static_cast<std::size_t>(got) < sizeof header.bytes || std::memcmp(header.bytes, "TUK0", 4) != 0)
        return TUK_ERR_NODATABASE;
    return TUK_OK;
}

// Reads a database file into a fresh database; the caller decides what to keep. The file is read
// and decoded piece by piece.
TUKSTATUS readDatabase(const std::function<TUKSTATUS(dbfile::FileReader&)>& opener, std::unique_ptr<Database>& out,
                       std::uint32_t& fileType, DatabaseReadNote& note)
{
    // Clears what an earlier call left, so the note speaks of this file alone.
    note = DatabaseReadNote();
    dbfile::FileReader file;
    TUKSTATUS st = opener(file);
    if (st != TUK_OK) {
        note.openError = file.openError();
        return st;
    }
    // Refused by size before any content is read; the note tells this case from a file that could
    // not be opened.
    if (file.size() > dblimits::kMaxFileBytes) {
        note.refusal = DatabaseReadNote::Refusal::TooLarge;
        return TUK_ERR_FILEOPEN;
    }
    try {
        tagTUKFileHeader header;
        if ((st = readHeader(file, header)) != TUK_OK) {
            // A file under 4 bytes, or one that has the mark but ends within the header, counts as
            // damaged; other content is no database. Ten bytes starting with "TUK0" are damaged,
            // ten bytes of ordinary text are not a database. The size test comes first because the
            // mark is not read whole from a shorter file.
            if (st == TUK_ERR_NODATABASE)
                note.refusal = file.size() < 4 || std::memcmp(header.bytes, "TUK0", 4) == 0
                    ? DatabaseReadNote::Refusal::Damaged
                    : DatabaseReadNote::Refusal::NotDatabase;
            return st;
        }
        // The header has already been taken from the reader, so the text pieces begin with the
        // version line.
        dbstream::TextPieces in(file, dbstream::TextPieces::Source::UTF16LE);
        DatabaseFileText lines;
        std::size_t used = 0;
        for (;;) {
            // A piece may end within the three text lines, so more text is fetched and the lines
            // are tried again until they are complete.
            if ((st = in.more()) != TUK_OK)
                return st;
            const dbstream::TextLines got = dbstream::readTextLines(in.text(), in.size(), in.final(), lines, used);
            if (got == dbstream::TextLines::NotDatabase) {
                // Fewer than three text lines after a database's header: cut short.
                note.refusal = DatabaseReadNote::Refusal::Damaged;
                return TUK_ERR_NODATABASE;
            }
            if (got == dbstream::TextLines::Done)
                break;
        }
        // The database name may hold a quotation mark of its own, as in 5" label. Marks in the
        // text lines are counted here so they can be left out of the balance of the cells, and
        // this must happen before consume gives the text up.
        const std::uint64_t lineQuotes =
            static_cast<std::uint64_t>(std::count(in.text(), in.text() + used, '"'));
        in.consume(used);
        auto db = std::make_unique<Database>(lines.name.c_str());
        db->setVersion(lines.version.c_str());
        db->setType(lines.type);
        // Built apart from the database and moved in at the end, once the rows have passed the
        // checks.
        DatabaseTable table(lines.name.c_str());
        // UTF-16 takes about twice the bytes of the cell text.
        BodySink sink{TableField(), RecordSink{table, std::make_shared<CellArena>(file.size() / 2), file.size()}};
        // One record more than allowed tells a file that holds too many, and reading stops there.
        sink.records.limit = dblimits::kMaxRecords + 1;
        // Values that are too long are shortened rather than refused; note.cut passes this on to
        // the caller.
        sink.records.maxUnits = dblimits::kMaxValueUnits;
        if ((st = dbstream::splitRows(in, sink)) != TUK_OK)
            return st;
        // Running out of memory in the arena does not show in the result of splitRows, so the flag
        // is asked separately.
        if (sink.records.failed)
            return TUK_ERR_MEMORY;
        // Must come before the check for damage: once reading has stopped at the limit, the last
        // byte and the quotation marks seen so far say nothing about the end of the file.
        if (table.recordCount() > dblimits::kMaxRecords) {
            note.refusal = DatabaseReadNote::Refusal::TooManyRecords;
            return TUK_ERR_FILEOPEN;
        }
        // Every cell the program writes is quoted and its rows are equally long: a file cut short ends inside a
        // cell (an odd number of marks, or text behind the last one), or with a last row shorter than the one
        // before it.
        const char last = in.lastByte();
        // Marks inside a cell are doubled and each cell has one at either end, so whole cells give
        // an even count. A file ending in "a","b has three marks and so an open cell.
        const bool openCell = (in.quotes() - lineQuotes) % 2 != 0;
        // A body without rows is accepted as an empty one. Comparing lengths needs two whole rows:
        // a last row of 7 cells behind one of 22 shows a cut even where it falls exactly behind a
        // closing mark.
        if (sink.row >= 1 && (openCell || (last != '"' && !csvsplit::isLineEnd(last)) ||
                                 (sink.row >= 2 && sink.lastRowCells < sink.prevRowCells))) {
            note.refusal = DatabaseReadNote::Refusal::Damaged;
            return TUK_ERR_NODATABASE;
        }
        note.cut = sink.records.cut;
        table.setField(&sink.field);
        table.renumberRecords();
        db->insertTableAtIndex(std::move(table), 0);
        // The results are handed out only at this point, so a caller's database and file type stay
        // untouched on failure.
        fileType = fileTypeOf(header);
        out = std::move(db);
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    return TUK_OK;
}

// Reads a file of headerless UTF-16LE body rows into a new table with a default header.
TUKSTATUS readRowsTable(const char* path, DatabaseTable& table)
{
    dbfile::FileReader file;
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    // These files have no header rows to take flags or names from.
    TableField field;
    table.setField(&field);
    dbstream::TextPieces in(file, dbstream::TextPieces::Source::UTF16LE);
    // The first piece is fetched ahead of the splitting so that an empty file can be told from one
    // with rows.
    if ((st = in.more()) != TUK_OK)
        return st;
    if (in.bytesRead() == 0)
        return TUK_ERR_NOTFOUND;  // emptied since it was opened
    // The record sink is used directly, because the first row is already a record. No limit is
    // set, so the whole file is kept; half the file size is the same estimate as for a database
    // file.
    RecordSink sink{table, std::make_shared<CellArena>(file.size() / 2), file.size()};
    if ((st = dbstream::splitRows(in, sink)) != TUK_OK)
        return st;
    if (sink.failed)
        return TUK_ERR_MEMORY;
    table.renumberRecords();
    return TUK_OK;
}

// Streams a UTF-8 import file into the table. notUTF8 tells a file that is not UTF-8 (the table
// then holds part of it) from other failures.
TUKSTATUS importUTF8Rows(const char* path, DatabaseTable& table, unsigned int maxRecords, bool& notUTF8)
{
    notUTF8 = false;
    dbfile::FileReader file;
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    dbstream::TextPieces in(file, dbstream::TextPieces::Source::UTF8);
    st = in.more();
    if (st == TUK_OK && in.bytesRead() == 0)
        return TUK_ERR_NOTFOUND;  // emptied since it was opened
    // UTF-8 cell text cannot be longer than the file, so the file size is enough for the arena.
    RecordSink sink{table, std::make_shared<CellArena>(file.size()), file.size()};
    sink.limit = maxRecords;
    if (st == TUK_OK)
        st = dbstream::splitRows(in, sink);
    // Asked on success and failure alike: bytes that are not UTF-8 may turn up only in a late
    // piece, when rows are already in the table.
    notUTF8 = in.notText();
    // An earlier error is kept, so lack of memory does not hide that the file was not UTF-8.
    if (st == TUK_OK && sink.failed)
        st = TUK_ERR_MEMORY;
    return st;
}

// Writes the flags, identifiers and names in the order BodySink expects them. Each row has a cell
// for each field, even an empty one, so it is as long as a record row; readDatabase takes a
// shorter last row as a sign of damage. Without a field header the default one is written.
void writeHeaderRows(CsvBodyWriter& body, const TableField* field)
{
    static const TableField kDefault;
    if (field == nullptr)
        field = &kDefault;
    char digits[8];
    body.beginRow();
    for (unsigned int f = 1; f <= TableField::kFieldCount; ++f) {
        std::snprintf(digits, sizeof digits, "%d", field->getDisplayFlagAtFieldIndex(f));
        body.cell(digits);
    }
    body.beginRow();
    for (unsigned int f = 1; f <= TableField::kFieldCount; ++f)
        body.cell(field->getFieldIDAtIndex(f));
    body.beginRow();
    for (unsigned int f = 1; f <= TableField::kFieldCount; ++f)
        body.cell(field->getFieldNameAtFieldIndex(f));
}

// Writes a cell for each field, empty or not, which keeps the rows equally long. Shared by the
// database files and the plain export.
void writeRecordRow(CsvBodyWriter& body, const TableRecord& record)
{
    body.beginRow();
    for (unsigned int f = 1; f <= TableRecord::kFieldCount; ++f)
        body.cell(record.getCellAtFieldIndex(f));
}

// Writes table 0 of the database. first/last select the records written ([first, last)).
TUKSTATUS writeDatabase(const std::function<TUKSTATUS(DbFileWriter&)>& opener, const char* version,
                        DATABASEEXTTYPE dialect, std::uint32_t fileType, const Database* database, long first,
                        long last, FileReason* why)
{
    const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
    if (table == nullptr)
        return TUK_ERR_NODATABASE;
    tagTUKVersion v;
    // A version without any number leaves the four header bytes at 0; the text line further down
    // still carries the version as given.
    convertTUKVersion(version != nullptr ? version : "", v);
    tagTUKFileHeader header;
    std::memcpy(header.bytes, "TUK0", 4);
    // Lowest byte first, the order fileTypeOf reads: type 0x0102 becomes the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        header.bytes[4 + i] = static_cast<std::uint8_t>(fileType >> (8 * i));
    header.bytes[8] = v.major;
    header.bytes[9] = v.minor;
    header.bytes[10] = v.third;
    header.bytes[11] = v.fourth;

    DbFileWriter file(why);
    // The target is opened only after the table has been found, so a call without a table does not
    // touch the file.
    TUKSTATUS st = opener(file);
    if (st != TUK_OK)
        return st;
    file.write(header.bytes, sizeof header.bytes);
    CsvBodyWriter body(file, dialect);
    const char* name = database->getDbName();
    // The text lines, the header rows and the records must follow in this order, since the reader
    // tells them apart by position alone.
    body.textLines(version != nullptr ? version : "", name != nullptr ? name : "", database->getType());
    writeHeaderRows(body, table->getField());
    // The range must lie within the record count, because each record is dereferenced at once. The
    // callers take it from recordCount.
    for (long r = first; r < last; ++r)
        writeRecordRow(body, *table->getRecord(static_cast<int>(r)));
    return file.commit();
}

std::function<TUKSTATUS(dbfile::FileReader&)> byPath(const char* path)
{
    // Only the pointer is captured, so the path must live until the returned function has run.
    return [path](dbfile::FileReader& file) { return file.open(path); };
}

std::function<TUKSTATUS(DbFileWriter&)> writerAt(const char* path)
{
    // As with byPath, the path is not copied and must outlive the returned function.
    return [path](DbFileWriter& file) { return file.open(path); };
}

}  // namespace

// Splits the text at dots and keeps the low byte of the first four numbers; pieces beyond the
// fourth are passed over. "1.2.300" gives 1, 2, 44, 0. The version is filled in any case, and the
// result is false only when the text holds nothing but dots or is empty.
bool convertTUKVersion(std::string const& text, tagTUKVersion& version)
{
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    int pieces = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of dots count as one, so "1..2" gives 1, 2, 0, 0 rather than a zero in the middle.
        while (i < text.size() && text[i] == '.')
            ++i;
        if (i >= text.size())
            break;
        std::size_t end = text.find('.', i);
        if (end == std::string::npos)
            end = text.size();
        if (pieces < 4)
            bytes[pieces] = static_cast<std::uint8_t>(cellNumber(text.data() + i, end - i) & 0xFF);
        ++pieces;
        i = end;
    }
    version.major = bytes[0];
    version.minor = bytes[1];
    version.third = bytes[2];
    version.fourth = bytes[3];
    return pieces > 0;
}

DatabaseManager* DatabaseManager::GetInstance()
{
    // Created on first use; the result is null when there is no memory for it.
    if (sInstance == nullptr)
        sInstance = new (std::nothrow) DatabaseManager();
    return sInstance;
}

void DatabaseManager::DeleteInstance()
{
    delete sInstance;
    // Lets the next GetInstance start anew. The current database goes with the instance, so
    // pointers to either must not be kept past this call.
    sInstance = nullptr;
}

DatabaseManager::~DatabaseManager() { delete mDatabase; }

Database* DatabaseManager::getDatabase()
{
    // Makes an empty database without tables on first use. getTableAtIndex and getTableCount do
    // not do so; they answer null and 0 while there is none.
    if (mDatabase == nullptr)
        mDatabase = new (std::nothrow) Database("");
    return mDatabase;
}

TUKSTATUS DatabaseManager::create(const char* name)
{
    // The old database goes first, so name must not be a string it owns, and pointers to it or its
    // tables end here.
    delete mDatabase;
    mDatabase = new (std::nothrow) Database(name);
    mUnsaved = 0;
    return TUK_OK;
}

TUKSTATUS DatabaseManager::create(const char* name, Database** out)
{
    // The new database belongs to the caller; the current one is not touched.
    if (out != nullptr)
        *out = new (std::nothrow) Database(name);
    return TUK_OK;
}

DatabaseTable* DatabaseManager::getTableAtIndex(unsigned int const& index)
{
    return mDatabase != nullptr ? mDatabase->getDatabaseTableAtIndex(index) : nullptr;
}

unsigned int DatabaseManager::getTableCount() { return mDatabase != nullptr ? mDatabase->getTableCount() : 0; }

TUKSTATUS DatabaseManager::load(const char* path, DatabaseReadNote* note)
{
    std::unique_ptr<Database> db;
    std::uint32_t fileType = 0;
    DatabaseReadNote found;
    TUKSTATUS st = readDatabase(byPath(path), db, fileType, found);
    // Handed out on success too, since a database that was read may still have had values
    // shortened.
    if (note != nullptr)
        *note = found;
    if (st != TUK_OK)
        return st;
    // A loaded template becomes a new database without a file.
    if (fileType == HUXFILETYPE_DATABASE)
        db->setDatabasePath(path);
    // The old database is given up only when the new one is complete. The path has been used by
    // then, so it may be the old database's own path string.
    delete mDatabase;
    mDatabase = db.release();
    mUnsaved = 0;
    return TUK_OK;
}

TUKSTATUS DatabaseManager::load(const char* path, Database* target, DatabaseReadNote* note)
{
    if (target == nullptr)
        return TUK_ERR_BADARG;
    std::unique_ptr<Database> db;
    std::uint32_t fileType = 0;
    DatabaseReadNote found;
    TUKSTATUS st = readDatabase(byPath(path), db, fileType, found);
    if (note != nullptr)
        *note = found;
    if (st != TUK_OK)
        return st;
    // The target object stays the same and takes over the parts one by one. Its path is set for a
    // template too, unlike when the current database is loaded.
    target->setDbName(db->getDbName());
    target->setDatabasePath(path);
    target->setVersion(db->getVersion());
    target->setType(db->getType());
    // Table 0 exists whenever readDatabase succeeds. It replaces the target's first table, or is
    // added when the target has none.
    target->insertTableAtIndex(std::move(db->getTables()[0]), 0);
    return TUK_OK;
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, DATABASEEXTTYPE const& dialect,
                                HUXFILETYPE const& fileType)
{
    const DatabaseTable* table = getTableAtIndex(0);
    // Records are written only for the database type; a template gets a count of 0 and so holds
    // just the text lines and header rows.
    long count = fileType == HUXFILETYPE_DATABASE && table != nullptr ? static_cast<long>(table->recordCount()) : 0;
    mWriteFailure = FileReason();
    return writeDatabase(writerAt(path), version, dialect, fileType, mDatabase, 0, count, &mWriteFailure);
}

TUKSTATUS DatabaseManager::load(const OpenFolder& folder, const std::string& name, Database* target,
                                DatabaseReadNote* note)
{
    std::unique_ptr<Database> db;
    std::uint32_t fileType = 0;
    DatabaseReadNote found;
    // The folder and name are captured by reference, which is enough because the opener runs
    // within this call.
    const TUKSTATUS st = readDatabase(
        [&](dbfile::FileReader& file) { return file.open(folder, name); }, db, fileType, found);
    if (note != nullptr)
        *note = found;
    if (st != TUK_OK)
        return st;
    // With a target the current database and its unsaved mark stay as they are; without one the
    // current database is replaced.
    if (target != nullptr) {
        target->setDbName(db->getDbName());
        // The file was reached through a folder and a name, so there is no path to keep, and an
        // older one would point to the wrong file.
        target->setDatabasePath(nullptr);
        target->setVersion(db->getVersion());
        target->setType(db->getType());
        target->insertTableAtIndex(std::move(db->getTables()[0]), 0);
        return TUK_OK;
    }
    db->setDatabasePath(nullptr);
    delete mDatabase;
    mDatabase = db.release();
    mUnsaved = 0;
    return TUK_OK;
}

TUKSTATUS DatabaseManager::save(const OpenFolder& folder, const std::string& name, const char* version,
                                int const& position, DATABASEEXTTYPE const& dialect)
{
    return saveRecordAt([&](DbFileWriter& file) { return file.open(folder, name); }, version, position, dialect);
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, int const& position,
                                DATABASEEXTTYPE const& dialect)
{
    return saveRecordAt(writerAt(path), version, position, dialect);
}

TUKSTATUS DatabaseManager::saveRecordAt(const std::function<TUKSTATUS(DbFileWriter&)>& opener, const char* version,
                                        int const& position, DATABASEEXTTYPE const& dialect)
{
    const DatabaseTable* table = getTableAtIndex(0);
    long first = 0, last = 0;
    // Position 3 gives the range from 3 up to but not including 4. A position outside the table
    // leaves the range empty, so the file is written with its header rows and no record.
    if (table != nullptr && position >= 0 && static_cast<unsigned int>(position) < table->recordCount()) {
        first = position;
        last = position + 1L;
    }
    mWriteFailure = FileReason();
    return writeDatabase(opener, version, dialect, HUXFILETYPE_DATABASE, mDatabase, first, last, &mWriteFailure);
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, DATABASEEXTTYPE const& dialect,
                                Database const& database)
{
    const DatabaseTable* table = database.getDatabaseTableAtIndex(0);
    // Works on the database passed in, with its whole record list; the current one is not
    // involved.
    long count = table != nullptr ? static_cast<long>(table->recordCount()) : 0;
    mWriteFailure = FileReason();
    return writeDatabase(writerAt(path), version, dialect, HUXFILETYPE_DATABASE, &database, 0, count, &mWriteFailure);
}

TUKSTATUS DatabaseManager::saveTemplateAt(const char* templateName, const char* templatePath)
{
    // Checked ahead of the renaming, so a call that cannot write a template leaves the name alone.
    if (mDatabase == nullptr || mDatabase->getDatabaseTableAtIndex(0) == nullptr)
        return TUK_ERR_NODATABASE;
    // The writer takes the name line from the database itself, so the current database is renamed
    // and keeps the new name afterwards.
    mDatabase->setDbName(templateName);
    return save(templatePath, "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE_TEMPLATE);
}

TUKSTATUS DatabaseManager::saveTemplate(const char* templateName, std::string* outPath)
{
    // A listed name is written over its file; a new one gets a new file; any other answer (no settings)
    // leaves the path empty, so the save fails.
    mWriteFailure = FileReason();
    std::string path;
    char* name = const_cast<char*>(templateName);
    // For a name already listed this also supplies the path of its file.
    const TUKSTATUS listed = TUKTemplateList::templateNameExists(name, HUXFILETYPE_DATABASE_TEMPLATE, &path);
    if (listed == TUK_ERR_NOTFOUND) {
        if (FileManager::getAppSettingDirectory(path))
            path += "/Database/USER_" + objectIDToString(generateObjectID()) + ".vqdb";
        else
            path.clear();
    } else if (listed != TUK_ERR_EXISTS) {
        path.clear();
    }
    TUKSTATUS st = saveTemplateAt(templateName, path.c_str());
    // The path is reported only for a template that was really written.
    if (st == TUK_OK && outPath != nullptr)
        *outPath = path;
    return st;
}

TUKSTATUS DatabaseManager::importDB(const char* path, DATABASEEXTTYPE const& dialect, CHARCODE* code,
                                    Database* target, HUXLANGUAGEID language, unsigned int maxRecords)
{
    if (path == nullptr || target == nullptr ||
        (dialect != DATABASEEXTTYPE_COMMA && dialect != DATABASEEXTTYPE_TAB))
        return TUK_ERR_BADARG;
    // Rows are collected here rather than in the target, which therefore keeps its old table when
    // the import fails.
    DatabaseTable table;
    TableField field;
    table.setField(&field);
    CsvParserWriter reader;
    try {
        if (dialect == DATABASEEXTTYPE_COMMA) {
            // UTF-8 (the usual case) is read piece by piece; a legacy code page is converted whole.
            const CHARCODE asked = code != nullptr ? *code : CHARCODE_DEFAULT;
            CHARCODE used = asked;
            bool whole = asked != CHARCODE_DEFAULT && asked != CHARCODE_UTF8;
            if (!whole) {
                bool notUTF8 = false;
                TUKSTATUS st = importUTF8Rows(path, table, maxRecords, notUTF8);
                if (st == TUK_OK) {
                    used = CHARCODE_UTF8;
                } else if (notUTF8 && asked == CHARCODE_DEFAULT) {
                    // Only the default code falls back to a code page. When UTF-8 was asked for by
                    // name, bytes that do not fit are an error.
                    whole = true;
                    // The attempt as UTF-8 may have added rows before it met the wrong bytes; they
                    // must not stay in front of the converted ones.
                    table = DatabaseTable();
                    table.setField(&field);
                } else {
                    return st;
                }
            }
            if (whole) {
                std::string text;
                TUKSTATUS st = CsvParserWriter::readImportText(path, &used, language, text);
                if (st != TUK_OK)
                    return st;
                // The file size stays 0 because splitting a whole text reports no progress. The
                // cells are copied into the arena, so text may go at the end of this block.
                RecordSink sink{table, std::make_shared<CellArena>(text.size())};
                sink.limit = maxRecords;
                csvsplit::split(text.data(), text.size(), sink);
                if (sink.failed)
                    return TUK_ERR_MEMORY;
            }
            // Tells the caller which code the text was read with; on failure the caller's value is
            // left alone here.
            if (code != nullptr)
                *code = used;
        } else {
            std::vector<std::vector<char*>> cells;
            // With a record limit, the cells of each record are limited to the field count as
            // well; otherwise longer records arrive whole and the loop below frees the rest.
            TUKSTATUS st = reader.parseToCell(path, code, &cells, language, maxRecords,
                                               maxRecords != 0 ? TableRecord::kFieldCount : 0);
            if (st != TUK_OK)
                return st;
            table.reserveRecords(static_cast<unsigned int>(cells.size()));
            for (std::vector<char*>& row : cells) {
                TableRecord record;
                // Each cell text is owned by this function until the record adopts it. The first
                // 22 go to fields 1 to 22, and those behind them must be freed here, as no record
                // will do it.
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (i < TableRecord::kFieldCount)
                        record.adoptCellAtFieldIndex(row[i], static_cast<unsigned int>(i + 1));
                    else
                        MemoryManager::free(row[i]);
                }
                table.appendRecord(std::move(record));
            }
        }
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    table.renumberRecords();
    target->insertTableAtIndex(std::move(table), 0);
    return TUK_OK;
}

TUKSTATUS DatabaseManager::importDB(const char* path, DATABASEEXTTYPE dialect)
{
    // Another dialect does nothing and still answers success, whereas the import with a character
    // code refuses it as a bad argument.
    if (dialect != DATABASEEXTTYPE_COMMA && dialect != DATABASEEXTTYPE_TAB)
        return TUK_OK;
    std::unique_ptr<Database> db(new (std::nothrow) Database(nullptr));
    if (db == nullptr)
        return TUK_ERR_MEMORY;
    // Picks the overload with three arguments, which reads headerless UTF-16LE rows.
    TUKSTATUS st = importDB(path, dialect, db.get());
    if (st != TUK_OK)
        return st;
    delete mDatabase;
    mDatabase = db.release();
    return TUK_OK;
}

TUKSTATUS DatabaseManager::importDB(const char* path, DATABASEEXTTYPE dialect, Database* target)
{
    if (dialect != DATABASEEXTTYPE_COMMA && dialect != DATABASEEXTTYPE_TAB)
        return TUK_OK;
    if (target == nullptr)
        return TUK_ERR_BADARG;
    try {
        DatabaseTable table;
        TUKSTATUS st = readRowsTable(path, table);
        if (st != TUK_OK)
            return st;
        // Path and table are set together after the rows were read; the target's name, version and
        // type remain.
        target->setDatabasePath(path);
        target->insertTableAtIndex(std::move(table), 0);
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    return TUK_OK;
}

TUKSTATUS DatabaseManager::exportDBforUTF8(const char* path, const Database* database, unsigned short const& titleFlag)
{
    // Null stands for the current database here; exportDB, by contrast, answers null with an
    // error.
    if (database == nullptr)
        database = mDatabase;
    if (database == nullptr)
        return TUK_ERR_NODATABASE;
    mWriteFailure = FileReason();
    CsvParserWriter writer;
    return writer.exportDBforUTF8(path, database, titleFlag, &mWriteFailure);
}

TUKSTATUS DatabaseManager::exportDB(const char* path, DATABASEEXTTYPE dialect, const Database* database,
                                    unsigned short const& titleFlag)
{
    const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
    if (table == nullptr)
        return TUK_ERR_NODATABASE;
    mWriteFailure = FileReason();
    DbFileWriter file(&mWriteFailure);
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    CsvBodyWriter body(file, dialect);
    // Only the value 1 asks for titles. The file gets no header bytes and no text lines, so it
    // holds plain rows and cannot be loaded as a database.
    if (titleFlag == 1) {
        static const TableField kDefault;
        const TableField* field = table->getField() != nullptr ? table->getField() : &kDefault;
        body.beginRow();
        for (unsigned int f = 1; f <= TableField::kFieldCount; ++f)
            body.cell(field->getFieldNameAtFieldIndex(f));
    }
    for (unsigned int r = 0; r < table->recordCount(); ++r) {
        const TableRecord* record = table->getRecord(static_cast<int>(r));
        // Records that are not checked are left out, so the file may hold fewer rows than the
        // table, or none.
        if (record->getChecked() == 1)
            writeRecordRow(body, *record);
    }
    return file.commit();
}

TUKSTATUS DatabaseManager::exportDB(const char* path, DATABASEEXTTYPE dialect, unsigned short const& titleFlag)
{
    // Without a current database this passes null, which the other overload answers with
    // TUK_ERR_NODATABASE.
    return exportDB(path, dialect, mDatabase, titleFlag);
}
