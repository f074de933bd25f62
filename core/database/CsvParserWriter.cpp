// CSV and text reading and writing of record data.
#include "core/database/CsvParserWriter.h"

#include "core/base/MemoryManager.h"

#include "core/database/CsvBodyWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/Database.h"
#include "core/database/DbFile.h"
#include "core/database/DbStream.h"
#include "core/database/DbString.h"
#include "core/database/DbText.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Reads record data from database, CSV and plain text files and writes it out again as quoted
// rows. A read loads the whole file, decodes it to one text and splits that: dataParse cuts rows
// through csvsplit, while walkRecords and splitRecords follow blank lines and the directive lines
// that change the rule midway. Character pointers handed out are copies that the caller has to
// free. The two writers fill a DbFileWriter and end with commit, whose status they return.
struct RowListSink {
    CsvRowList& rows;
    CsvRow row;
    void cell(const char* s, std::size_t n) { row.emplace_back(s, n); }
    void endRow()
    {
        rows.push_back(std::move(row));
        // A moved-from vector is valid but not sure to be empty, so the clear makes the next row
        // start without cells.
        row.clear();
    }
    void dropRow() { row.clear(); }
};

// atoi of the number after "=", wrapping instead of overflowing.
unsigned int directiveNumber(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    // Unsigned arithmetic wraps where a signed overflow would be undefined: 4294967298 gives 2,
    // and -1 gives 4294967295. Reading stops at the first other character, so the bracket that
    // closes a directive is ignored.
    unsigned int n = 0;
    while (*s >= '0' && *s <= '9')
        n = n * 10u + static_cast<unsigned int>(*s++ - '0');
    return negative ? 0u - n : n;
}

// Both prefixes passed in are 7 characters long, so the number starts at line + 7 and "[break=2]"
// gives 2. Without a match the count still gets a value: 1 from isBreak, 0 from isFixed.
unsigned char directive(const char* line, const char* prefix, unsigned int* count, unsigned int otherwise)
{
    if (line != nullptr && std::strncmp(line, prefix, 7) == 0) {
        if (count != nullptr)
            *count = directiveNumber(line + 7);
        return 1;
    }
    if (count != nullptr)
        *count = otherwise;
    return 0;
}

// Walks the lines of a text file by the record-break rules, reading them as it goes. Sink:
//   void cell(const Line&); void emptyCell(); void endRecord(); void directive(const Line&);
//   void endText(); bool full() (true ends the walk early).
// Break mode: a run of N blank lines ends a record; a shorter run gives one empty cell per line.
// Fixed mode: every N lines make a record. N = 0: every later line belongs to one record.
template <class Sink>
void walkRecords(const std::string& text, Sink& sink)
{
    // Until a directive is met, one blank line ends a record, as if the text began with [break=1].
    bool fixed = false;
    unsigned int n = 1;
    unsigned int blankRun = 0;
    unsigned int cellsInRecord = 0;
    std::string scratch;
    csvsplit::LineReader reader(text.data(), text.size());
    csvsplit::Line l{};
    while (!sink.full() && reader.next(l)) {
        // Tested before the directives, so once N is 0 a later directive line is an ordinary cell
        // too, and the record closes only at the end of the text.
        if (n == 0) {
            sink.cell(l);
            continue;
        }
        bool blank = l.contentEnd == l.start;
        // A directive must be ended by a line break; the same characters as an unfinished last
        // line are a cell. Looking at the first character spares the copy for other lines, which
        // the zero-terminated form for isBreak and isFixed would need.
        if (l.terminated && !blank && text[l.start] == '[') {
            scratch.assign(text, l.start, l.contentEnd - l.start);
            unsigned int count = 0;
            if (isBreak(scratch.c_str(), &count) || isFixed(scratch.c_str(), &count)) {
                // One of the two prefixes matched, so the second character is b or f and tells the
                // mode.
                fixed = scratch[1] == 'f';
                n = count;
                // Blank lines waiting before the directive are dropped and give no empty cells;
                // the cells already passed on stay in the open record.
                blankRun = 0;
                sink.directive(l);
                continue;
            }
        }
        if (fixed) {
            sink.cell(l);
            // The count may already be above N, because cells from break mode are included: with
            // three cells gathered before [fixed=2], the next line makes four and ends the record.
            if (++cellsInRecord >= n) {
                sink.endRecord();
                cellsInRecord = 0;
            }
            continue;
        }
        if (blank) {
            // With N = 1, the lines A, blank, blank, B give three records, the middle one without
            // cells, because each blank line completes a run of its own.
            if (++blankRun == n) {
                sink.endRecord();
                blankRun = 0;
                cellsInRecord = 0;
            }
            continue;
        }
        // The run was too short to end the record, so its lines become empty cells: with N = 2,
        // the lines A, blank, B give the cells A, empty, B.
        for (; blankRun > 0; --blankRun, ++cellsInRecord)
            sink.emptyCell();
        sink.cell(l);
        ++cellsInRecord;  // counts toward a later fixed directive
    }
    sink.endText();
}

// Reading a file is the first half of the way and decoding it the second, both counted in the file's bytes.
void splitProgress(const dbfile::ReadProgress& progress, dbfile::ReadProgress& reading, dbfile::ReadProgress& decoding)
{
    // Without a callback both parts stay empty functions.
    if (!progress)
        return;
    // For a file of 100 bytes, reading reports 0 to 100 of 200 and decoding 100 to 200 of 200.
    // Both lambdas refer to the caller's callback and must not outlive it.
    reading = [&progress](std::uint64_t done, std::uint64_t total) { return progress(done, 2 * total); };
    decoding = [&progress](std::uint64_t done, std::uint64_t total) { return progress(total + done, 2 * total); };
}

}  // namespace

TUKSTATUS CsvParserWriter::readImportText(const char* path, CHARCODE* code, HUXLANGUAGEID language, std::string& text,
                                          const dbfile::ReadProgress& progress)
{
    try {
        dbfile::ReadProgress reading;
        dbfile::ReadProgress decoding;
        splitProgress(progress, reading, decoding);
        std::string bytes;
        TUKSTATUS st = dbfile::readWholeFile(path, bytes, reading);
        if (st == TUK_OK)
            st = dbencoding::decode(bytes, code, language, decoding);
        // Swapped in only on success, so a failed read leaves the caller's text as it was.
        if (st == TUK_OK)
            text.swap(bytes);
        return st;
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
}

unsigned char isBreak(const char* line, unsigned int* count) { return directive(line, "[break=", count, 1); }

unsigned char isFixed(const char* line, unsigned int* count) { return directive(line, "[fixed=", count, 0); }

unsigned int CsvParserWriter::dataParse(const char* text, unsigned int const& length, CsvRowList& rows)
{
    // Cleared before the null test, so a null text gives an empty list rather than the old rows.
    // The result is 0 either way.
    rows.clear();
    if (text == nullptr)
        return 0;
    RowListSink sink{rows, {}};
    csvsplit::split(text, length, sink);
    return 0;
}

// Checks and copies the 16-byte header if one is expected, decodes the rest and finds where the
// rows begin. A failure can leave out partly filled, which is why parse passes a local object.
TUKSTATUS CsvParserWriter::readDatabaseFile(const char* path, bool withHeader, DatabaseFileText& out)
{
    std::string bytes;
    TUKSTATUS st = dbfile::readWholeFile(path, bytes);
    if (st != TUK_OK)
        return st;
    std::size_t offset = 0;
    if (withHeader) {
        // The size test comes first because 16 bytes are copied below; a shorter file is refused
        // even if it begins with the right four bytes.
        if (bytes.size() < 16 || std::memcmp(bytes.data(), "TUK0", 4) != 0)
            return TUK_ERR_NODATABASE;
        std::memcpy(out.header.bytes, bytes.data(), 16);
        offset = 16;
    }
    try {
        if (!dbtext::decodeUTF16LE(reinterpret_cast<const unsigned char*>(bytes.data()) + offset,
                                   bytes.size() - offset, out.text))
            return TUK_ERR_MEMORY;
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    // The swap with a temporary frees the raw bytes, which clear() need not do, so they are not
    // held alongside the decoded text during parsing.
    std::string().swap(bytes);
    // A UTF-16 byte order mark becomes these three bytes in UTF-8. It has to go before the text
    // lines are read, or it would become part of the version, or of the first cell in a file
    // without header.
    if (out.text.size() >= 3 && std::memcmp(out.text.data(), "\xEF\xBB\xBF", 3) == 0)
        out.text.erase(0, 3);
    out.rowsStart = 0;
    if (!withHeader)
        return TUK_OK;
    if (dbstream::readTextLines(out.text.data(), out.text.size(), true, out, out.rowsStart) !=
        dbstream::TextLines::Done)
        return TUK_ERR_NODATABASE;  // fewer than three text lines: not a database body
    return TUK_OK;
}

// The header pointer selects the form: with it the file must have the binary header and three text
// lines, without it the whole text is rows, version and name come back null and type is not set.
// The outputs are written after the last step that returns an error status.
TUKSTATUS CsvParserWriter::parse(const char* path, CsvRowList& rows, tagTUKFileHeader* header, char** version,
                                 char** name, DBCONNECTTYPE* type)
{
    DatabaseFileText file;
    TUKSTATUS st = readDatabaseFile(path, header != nullptr, file);
    if (st != TUK_OK)
        return st;
    char* v = nullptr;
    char* nm = nullptr;
    if (header != nullptr) {
        v = dbstring::dup(file.version.data(), file.version.size());
        nm = dbstring::dup(file.name.data(), file.name.size());
        if (v == nullptr || nm == nullptr) {
            MemoryManager::free(v);
            MemoryManager::free(nm);
            return TUK_ERR_MEMORY;
        }
    }
    // Parsed into a local list and swapped in, so the caller's rows are replaced in one step.
    CsvRowList parsed;
    dataParse(file.text.data() + file.rowsStart, static_cast<unsigned int>(file.text.size() - file.rowsStart), parsed);
    rows.swap(parsed);
    if (header != nullptr)
        *header = file.header;
    // The copy passes to the caller, or is freed here when the caller did not ask for it.
    if (version != nullptr)
        *version = v;
    else
        MemoryManager::free(v);
    if (name != nullptr)
        *name = nm;
    else
        MemoryManager::free(nm);
    if (type != nullptr && header != nullptr)
        *type = file.type;
    return TUK_OK;
}

TUKSTATUS CsvParserWriter::parse(const char* path, CHARCODE* code, CsvRowList& rows, HUXLANGUAGEID language)
{
    std::string text;
    // The decoder works on a copy of the code, and the caller's value is updated only after
    // success.
    CHARCODE used = code != nullptr ? *code : CHARCODE_DEFAULT;
    TUKSTATUS st = readImportText(path, &used, language, text);
    if (st != TUK_OK)
        return st;
    dataParse(text.data(), static_cast<unsigned int>(text.size()), rows);
    if (code != nullptr)
        *code = used;
    return TUK_OK;
}

TUKSTATUS CsvParserWriter::parseToCell(const char* path, CHARCODE* code, std::vector<std::vector<char*>>* cells,
                                       HUXLANGUAGEID language, unsigned int maxRecords, unsigned int maxCells)
{
    std::string text;
    CHARCODE used = code != nullptr ? *code : CHARCODE_DEFAULT;
    TUKSTATUS st = readImportText(path, &used, language, text);
    if (st != TUK_OK)
        return st;

    struct Sink {
        const std::string& text;
        std::vector<std::vector<char*>> records{};
        std::vector<char*> current{};
        unsigned int maxRecords = 0;
        unsigned int maxCells = 0;
        bool failed = false;
        // A limit of 0 means no limit, here and for maxCells.
        bool full() const { return maxRecords != 0 && records.size() >= maxRecords; }
        void add(const char* s, std::size_t n)
        {
            // Cells beyond maxCells are dropped while the walk goes on to the end of the record,
            // so the next record still starts at the right line.
            if (full() || (maxCells != 0 && current.size() >= maxCells))
                return;
            char* c = dbstring::dup(s, n);
            // A failed copy does not stop the walk; the flag makes the code after it free
            // everything and report the memory error.
            if (c == nullptr)
                failed = true;
            else
                current.push_back(c);
        }
        void cell(const csvsplit::Line& l) { add(text.data() + l.start, l.contentEnd - l.start); }
        void emptyCell() { add("", 0); }
        void endRecord()
        {
            if (!full())
                records.push_back(std::move(current));
            // No pointer is lost when the list is full, since add takes no more cells from then on
            // and current is already empty.
            current.clear();
        }
        void directive(const csvsplit::Line&) {}
        void endText()
        {
            // The last record needs no blank line behind it, and a text that ends just after a
            // finished record adds no empty one.
            if (!current.empty())
                endRecord();
        }
    } sink{text};
    sink.maxRecords = maxRecords;
    sink.maxCells = maxCells;
    walkRecords(text, sink);
    // A null cells is not an error: the file is still read and split, then the copies are freed
    // and the caller's code stays unchanged.
    if (sink.failed || cells == nullptr) {
        for (auto& r : sink.records)
            for (char* c : r)
                MemoryManager::free(c);
        for (char* c : sink.current)
            MemoryManager::free(c);
        return sink.failed ? TUK_ERR_MEMORY : TUK_OK;
    }
    // Ownership of the new cells passes to the caller. The pointers previously in that vector are
    // freed, so they must come from the same allocator or the vector must be empty.
    cells->swap(sink.records);
    for (auto& r : sink.records)  // what the caller's vector held before
        for (char* c : r)
            MemoryManager::free(c);
    if (code != nullptr)
        *code = used;
    return TUK_OK;
}

namespace {

// Splits text into records by the record-break rules. A record is the text from its start to the end of its last
// line that is not blank, without the line break behind it; blank lines of a run shorter than N stay inside it.
void splitRecords(const char* text, std::size_t size, unsigned int maxRecords, std::vector<TextRecords::Span>& records)
{
    auto full = [&] { return maxRecords != 0 && records.size() >= maxRecords; };
    auto push = [&](std::size_t from, std::size_t to) { records.push_back({from, to - from}); };
    bool fixed = false;
    unsigned int n = 1;
    unsigned int blankRun = 0;
    unsigned int linesInRecord = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool hasLines = false;
    std::string scratch;
    csvsplit::LineReader reader(text, size);
    csvsplit::Line l{};
    while (!full() && reader.next(l)) {
        const bool blank = l.contentEnd == l.start;
        // Blank lines do not move the end, so those at the end of the text are left out while
        // those between other lines stay in.
        if (n == 0) {  // the rest of the text is one record
            if (!blank) {
                hasLines = true;
                end = l.contentEnd;
            }
            continue;
        }
        if (l.terminated && !blank && text[l.start] == '[') {
            scratch.assign(text + l.start, l.contentEnd - l.start);
            unsigned int count = 0;
            if (isBreak(scratch.c_str(), &count) || isFixed(scratch.c_str(), &count)) {
                fixed = scratch[1] == 'f';
                n = count;
                // The next span begins behind the directive line, so the directive itself is never
                // part of a record.
                start = l.end;
                hasLines = false;
                blankRun = 0;
                linesInRecord = 0;
                continue;
            }
        }
        if (fixed) {
            hasLines = true;
            // In fixed mode blank lines count and move the end as well: with N = 3, the lines A,
            // blank, blank make a span that runs to the end of the third line.
            end = l.contentEnd;
            if (++linesInRecord >= n) {
                push(start, end);
                start = l.end;
                hasLines = false;
                linesInRecord = 0;
            }
            continue;
        }
        if (blank) {
            if (++blankRun == n) {
                if (hasLines)
                    push(start, end);
                else
                    push(0, 0);
                start = l.end;
                hasLines = false;
                blankRun = 0;
            }
            continue;
        }
        // The short run stays inside because start has not moved. With N = 2 and plain line feeds,
        // A, blank, B, blank, blank, C gives one span from 0 to 4 and another of length 1 at 7.
        blankRun = 0;
        hasLines = true;
        end = l.contentEnd;
    }
    if (hasLines && !full())
        push(start, end);
}

}  // namespace

TUKSTATUS CsvParserWriter::parseToRecords(const char* path, CHARCODE* code, TextRecords& records,
                                          HUXLANGUAGEID language, unsigned int maxRecords, std::uint64_t maxBytes,
                                          const dbfile::ReadProgress& progress)
{
    // The size is compared before any content is loaded, so a file over the limit costs no memory
    // for its text; 0 turns the test off.
    if (maxBytes != 0) {
        dbfile::FileReader file;
        if (TUKSTATUS st = file.open(path); st != TUK_OK)
            return st;
        if (file.size() > maxBytes)
            return TUK_ERR_FILEOPEN;
    }
    try {
        dbfile::ReadProgress reading;
        dbfile::ReadProgress decoding;
        splitProgress(progress, reading, decoding);
        // Built in a local object and moved out at the end, so a failure leaves the caller's
        // records and code unchanged.
        TextRecords read;
        CHARCODE used = code != nullptr ? *code : CHARCODE_DEFAULT;
        TUKSTATUS st = dbfile::readWholeFile(path, read.bytes, reading);
        if (st == TUK_OK)
            st = dbencoding::decode(read.bytes.data.get(), read.bytes.size, &used, language, read.decoded, decoding);
        if (st != TUK_OK)
            return st;
        // Released before splitting, so the raw file and its converted text are not both held from
        // here on.
        if (!read.decoded.inPlace)
            read.bytes = {};  // the conversion holds the text
        // Spans count from this start, which for text left in place lies markLength bytes into the
        // file's buffer; whoever turns a span back into text has to use the same start.
        const char* text = read.decoded.inPlace ? read.bytes.data.get() + read.decoded.markLength
                                                : read.decoded.converted.data();
        const std::size_t size = read.decoded.inPlace ? read.bytes.size - read.decoded.markLength
                                                      : read.decoded.converted.size();
        splitRecords(text, size, maxRecords, read.spans);
        // Spans hold offsets and not pointers, so they stay right even if the move gives the text
        // a new address.
        records = std::move(read);
        if (code != nullptr)
            *code = used;
        return TUK_OK;
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
}

// Runs parseToRecords and turns each span into a zero-terminated copy, for callers that want
// separate strings to own.
TUKSTATUS CsvParserWriter::parseToText(const char* path, CHARCODE* code, std::vector<char*>* texts,
                                       HUXLANGUAGEID language, unsigned int maxRecords, std::uint64_t maxBytes,
                                       const dbfile::ReadProgress& progress)
{
    TextRecords read;
    CHARCODE used = code != nullptr ? *code : CHARCODE_DEFAULT;
    if (TUKSTATUS st = parseToRecords(path, &used, read, language, maxRecords, maxBytes, progress); st != TUK_OK)
        return st;
    std::vector<char*> records;
    bool failed = false;
    try {
        // With the room reserved, push_back below cannot throw and so cannot lose a copy just
        // made.
        records.reserve(read.count());
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    for (std::size_t k = 0; k < read.count() && !failed; ++k) {
        const std::string_view r = read.record(k);
        char* c = dbstring::dup(r.data(), r.size());
        if (c == nullptr)
            failed = true;
        else
            records.push_back(c);
    }
    if (failed || texts == nullptr) {
        for (char* c : records)
            MemoryManager::free(c);
        return failed ? TUK_ERR_MEMORY : TUK_OK;
    }
    // As in parseToCell, the caller takes the new strings and the ones its vector held are freed.
    texts->swap(records);
    for (char* c : records)
        MemoryManager::free(c);
    if (code != nullptr)
        *code = used;
    return TUK_OK;
}

TUKSTATUS CsvParserWriter::writeCsv(DATABASEEXTTYPE dialect, const char* path, const CsvRowList& rows,
                                    const tagTUKFileHeader* header, const char* version, const char* name,
                                    DBCONNECTTYPE type)
{
    DbFileWriter file;
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    // The header goes out as raw bytes ahead of the UTF-16LE body, the layout that
    // readDatabaseFile expects.
    if (header != nullptr)
        file.write(header->bytes, sizeof header->bytes);
    CsvBodyWriter body(file, dialect);
    // The three text lines are written only when both version and name are given; otherwise the
    // rows follow directly.
    if (version != nullptr && name != nullptr)
        body.textLines(version, name, type);
    for (const CsvRow& row : rows) {
        body.beginRow();
        for (const std::string& c : row)
            body.cell(c.c_str());
    }
    return file.commit();
}

namespace {

// Appends a quoted UTF-8 cell with inner quotation marks doubled.
void appendQuotedUTF8(std::string& out, const char* s)
{
    out.push_back('"');
    if (s != nullptr) {
        // Comparing single bytes is enough, because no byte of a multi-byte UTF-8 character equals
        // the quotation mark.
        for (const char* p = s; *p != '\0'; ++p) {
            out.push_back(*p);
            if (*p == '"')
                out.push_back('"');
        }
    }
    out.push_back('"');
}

}  // namespace

// Writes the checked records of the first table, after a row of field names if titleFlag is 1. A
// missing table counts as one without records, and its title row consists of empty quoted cells.
TUKSTATUS CsvParserWriter::exportDBforUTF8(const char* path, const Database* database, unsigned short const& titleFlag,
                                           FileReason* why)
{
    if (database == nullptr)
        return TUK_ERR_BADARG;
    DbFileWriter file(why);
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    const DatabaseTable* table = database->getDatabaseTableAtIndex(0);
    std::string& out = file.buffer();
    const char* const kMark = "\xEF\xBB\xBF";
    if (titleFlag == 1) {
        out.append(kMark);
        const TableField* field = table != nullptr ? table->getField() : nullptr;
        for (unsigned int f = 1; f <= TableField::kFieldCount; ++f) {
            if (f > 1)
                out.push_back(',');
            appendQuotedUTF8(out, field != nullptr ? field->getFieldNameAtFieldIndex(f) : nullptr);
        }
        out.append("\r\n");  // also when no record follows
    }
    bool anyRecord = false;
    const unsigned int count = table != nullptr ? table->recordCount() : 0;
    for (unsigned int r = 0; r < count; ++r) {
        const TableRecord* rec = table->getRecord(static_cast<int>(r));
        if (rec->getChecked() != 1)
            continue;
        // The break goes before each record but the first, so the file does not end with one after
        // a record; the title row has already written its own.
        if (anyRecord)
            out.append("\r\n");
        else if (titleFlag != 1)
            out.append(kMark);
        anyRecord = true;
        for (unsigned int f = 1; f <= TableRecord::kFieldCount; ++f) {
            if (f > 1)
                out.push_back(',');
            appendQuotedUTF8(out, rec->getCellAtFieldIndex(f));
        }
        // Checked once per record, so the buffer can grow past its limit by at most the record
        // just added.
        file.flushIfFull();
    }
    return file.commit();
}
