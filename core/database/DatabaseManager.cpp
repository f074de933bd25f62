// Current database, database files, imports and exports.
#include "core/database/DatabaseManager.h"

#include "core/base/MemoryManager.h"
#include "core/base/ObjectID.h"

#include "core/database/CsvBodyWriter.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/DbFile.h"
#include "core/database/DbString.h"
#include "core/files/FileManager.h"
#include "core/label/TUKTemplateList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

DatabaseManager* DatabaseManager::sInstance = nullptr;

namespace {

// atoi of a cell, wrapping instead of overflowing; the caller keeps the low byte.
unsigned int cellNumber(const char* s, std::size_t n)
{
    std::size_t i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    unsigned int v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10u + static_cast<unsigned int>(s[i] - '0');
    return negative ? 0u - v : v;
}

// Builds a record per row; rows are cut to 22 cells or padded with empty cells.
struct RecordSink {
    DatabaseTable& table;
    TableRecord record{};
    unsigned int column = 0;
    bool failed = false;
    void cell(const char* s, std::size_t n)
    {
        if (++column > TableRecord::kFieldCount)
            return;
        char* c = dbstring::dup(s, n);
        if (c == nullptr)
            failed = true;
        record.adoptCellAtFieldIndex(c, column);
    }
    void endRow()
    {
        table.appendRecord(std::move(record));
        record = TableRecord();
        column = 0;
    }
};

// Database body rows: display flags, identifiers (ignored), names, then records.
struct BodySink {
    TableField field{};
    RecordSink records;
    unsigned int row = 0;
    unsigned int column = 0;
    void cell(const char* s, std::size_t n)
    {
        if (row >= 3) {
            records.cell(s, n);
            return;
        }
        if (++column > TableField::kFieldCount)
            return;
        if (row == 0)
            field.setDisplayFlagAtFieldIndex(static_cast<unsigned char>(cellNumber(s, n) & 0xFF), column);
        else if (row == 2)
            field.setFieldNameAtFieldIndex(std::string(s, n).c_str(), column);
    }
    void endRow()
    {
        if (row >= 3)
            records.endRow();
        ++row;
        column = 0;
    }
};

std::uint32_t fileTypeOf(const tagTUKFileHeader& h)
{
    return static_cast<std::uint32_t>(h.bytes[4]) | (static_cast<std::uint32_t>(h.bytes[5]) << 8) |
           (static_cast<std::uint32_t>(h.bytes[6]) << 16) | (static_cast<std::uint32_t>(h.bytes[7]) << 24);
}

// Reads a database file into a fresh database; the caller decides what to keep.
TUKSTATUS readDatabase(const char* path, std::unique_ptr<Database>& out, std::uint32_t& fileType)
{
    DatabaseFileText file;
    TUKSTATUS st;
    try {
        st = CsvParserWriter::readDatabaseFile(path, true, file);
        if (st != TUK_OK)
            return st;
        auto db = std::make_unique<Database>(file.name.c_str());
        db->setVersion(file.version.c_str());
        db->setType(file.type);
        DatabaseTable table(file.name.c_str());
        BodySink sink{TableField(), RecordSink{table}};
        csvsplit::split(file.text.data() + file.rowsStart, file.text.size() - file.rowsStart, sink);
        if (sink.records.failed)
            return TUK_ERR_MEMORY;
        table.setField(&sink.field);
        table.renumberRecords();
        db->insertTableAtIndex(std::move(table), 0);
        fileType = fileTypeOf(file.header);
        out = std::move(db);
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    return TUK_OK;
}

// Reads headerless body rows into a new table with a default header.
TUKSTATUS readRowsTable(const std::string& text, std::size_t from, DatabaseTable& table)
{
    TableField field;
    table.setField(&field);
    RecordSink sink{table};
    csvsplit::split(text.data() + from, text.size() - from, sink);
    if (sink.failed)
        return TUK_ERR_MEMORY;
    table.renumberRecords();
    return TUK_OK;
}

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

void writeRecordRow(CsvBodyWriter& body, const TableRecord& record)
{
    body.beginRow();
    for (unsigned int f = 1; f <= TableRecord::kFieldCount; ++f)
        body.cell(record.getCellAtFieldIndex(f));
}

// Writes table 0 of the database. first/last select the records written ([first, last)).
TUKSTATUS writeDatabase(const char* path, const char* version, DATABASEEXTTYPE dialect, std::uint32_t fileType,
                        const Database* database, long first, long last)
{
    const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
    if (table == nullptr)
        return TUK_ERR_NODATABASE;
    tagTUKVersion v;
    convertTUKVersion(version != nullptr ? version : "", v);
    tagTUKFileHeader header;
    std::memcpy(header.bytes, "TUK0", 4);
    for (int i = 0; i < 4; ++i)
        header.bytes[4 + i] = static_cast<std::uint8_t>(fileType >> (8 * i));
    header.bytes[8] = v.major;
    header.bytes[9] = v.minor;
    header.bytes[10] = v.third;
    header.bytes[11] = v.fourth;

    DbFileWriter file;
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    file.write(header.bytes, sizeof header.bytes);
    CsvBodyWriter body(file, dialect);
    const char* name = database->getDbName();
    body.textLines(version != nullptr ? version : "", name != nullptr ? name : "", database->getType());
    writeHeaderRows(body, table->getField());
    for (long r = first; r < last; ++r)
        writeRecordRow(body, *table->getRecord(static_cast<int>(r)));
    return file.commit();
}

}  // namespace

bool convertTUKVersion(std::string const& text, tagTUKVersion& version)
{
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    int pieces = 0;
    std::size_t i = 0;
    while (i < text.size()) {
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
    if (sInstance == nullptr)
        sInstance = new (std::nothrow) DatabaseManager();
    return sInstance;
}

void DatabaseManager::DeleteInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

DatabaseManager::~DatabaseManager() { delete mDatabase; }

Database* DatabaseManager::getDatabase()
{
    if (mDatabase == nullptr)
        mDatabase = new (std::nothrow) Database("");
    return mDatabase;
}

TUKSTATUS DatabaseManager::create(const char* name)
{
    delete mDatabase;
    mDatabase = new (std::nothrow) Database(name);
    mUnsaved = 0;
    return TUK_OK;
}

TUKSTATUS DatabaseManager::create(const char* name, Database** out)
{
    if (out != nullptr)
        *out = new (std::nothrow) Database(name);
    return TUK_OK;
}

DatabaseTable* DatabaseManager::getTableAtIndex(unsigned int const& index)
{
    return mDatabase != nullptr ? mDatabase->getDatabaseTableAtIndex(index) : nullptr;
}

unsigned int DatabaseManager::getTableCount() { return mDatabase != nullptr ? mDatabase->getTableCount() : 0; }

TUKSTATUS DatabaseManager::load(const char* path)
{
    std::unique_ptr<Database> db;
    std::uint32_t fileType = 0;
    TUKSTATUS st = readDatabase(path, db, fileType);
    if (st != TUK_OK)
        return st;
    // A loaded template becomes a new database without a file.
    if (fileType == HUXFILETYPE_DATABASE)
        db->setDatabasePath(path);
    delete mDatabase;
    mDatabase = db.release();
    mUnsaved = 0;
    return TUK_OK;
}

TUKSTATUS DatabaseManager::load(const char* path, Database* target)
{
    if (target == nullptr)
        return TUK_ERR_BADARG;
    std::unique_ptr<Database> db;
    std::uint32_t fileType = 0;
    TUKSTATUS st = readDatabase(path, db, fileType);
    if (st != TUK_OK)
        return st;
    target->setDbName(db->getDbName());
    target->setDatabasePath(path);
    target->setVersion(db->getVersion());
    target->setType(db->getType());
    target->insertTableAtIndex(std::move(db->getTables()[0]), 0);
    return TUK_OK;
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, DATABASEEXTTYPE const& dialect,
                                HUXFILETYPE const& fileType)
{
    const DatabaseTable* table = getTableAtIndex(0);
    long count = fileType == HUXFILETYPE_DATABASE && table != nullptr ? static_cast<long>(table->recordCount()) : 0;
    return writeDatabase(path, version, dialect, fileType, mDatabase, 0, count);
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, int const& position,
                                DATABASEEXTTYPE const& dialect)
{
    const DatabaseTable* table = getTableAtIndex(0);
    long first = 0, last = 0;
    if (table != nullptr && position >= 0 && static_cast<unsigned int>(position) < table->recordCount()) {
        first = position;
        last = position + 1L;
    }
    return writeDatabase(path, version, dialect, HUXFILETYPE_DATABASE, mDatabase, first, last);
}

TUKSTATUS DatabaseManager::save(const char* path, const char* version, DATABASEEXTTYPE const& dialect,
                                Database const& database)
{
    const DatabaseTable* table = database.getDatabaseTableAtIndex(0);
    long count = table != nullptr ? static_cast<long>(table->recordCount()) : 0;
    return writeDatabase(path, version, dialect, HUXFILETYPE_DATABASE, &database, 0, count);
}

TUKSTATUS DatabaseManager::saveTemplateAt(const char* templateName, const char* templatePath)
{
    if (mDatabase == nullptr || mDatabase->getDatabaseTableAtIndex(0) == nullptr)
        return TUK_ERR_NODATABASE;
    mDatabase->setDbName(templateName);
    return save(templatePath, "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE_TEMPLATE);
}

TUKSTATUS DatabaseManager::saveTemplate(const char* templateName, std::string* outPath)
{
    // A listed name is written over its file; a new one gets a new file; any other answer (no settings)
    // leaves the path empty, so the save fails.
    std::string path;
    char* name = const_cast<char*>(templateName);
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
    if (st == TUK_OK && outPath != nullptr)
        *outPath = path;
    return st;
}

TUKSTATUS DatabaseManager::importDB(const char* path, DATABASEEXTTYPE const& dialect, CHARCODE* code,
                                    Database* target, HUXLANGUAGEID language)
{
    if (path == nullptr || target == nullptr ||
        (dialect != DATABASEEXTTYPE_COMMA && dialect != DATABASEEXTTYPE_TAB))
        return TUK_ERR_BADARG;
    DatabaseTable table;
    TableField field;
    table.setField(&field);
    CsvParserWriter reader;
    try {
        if (dialect == DATABASEEXTTYPE_COMMA) {
            // The same rows the CSV reader gives, turned into records without a second copy.
            std::string text;
            CHARCODE used = code != nullptr ? *code : CHARCODE_DEFAULT;
            TUKSTATUS st = CsvParserWriter::readImportText(path, &used, language, text);
            if (st != TUK_OK)
                return st;
            RecordSink sink{table};
            csvsplit::split(text.data(), text.size(), sink);
            if (sink.failed)
                return TUK_ERR_MEMORY;
            if (code != nullptr)
                *code = used;
        } else {
            std::vector<std::vector<char*>> cells;
            TUKSTATUS st = reader.parseToCell(path, code, &cells, language);
            if (st != TUK_OK)
                return st;
            table.reserveRecords(static_cast<unsigned int>(cells.size()));
            for (std::vector<char*>& row : cells) {
                TableRecord record;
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
    if (dialect != DATABASEEXTTYPE_COMMA && dialect != DATABASEEXTTYPE_TAB)
        return TUK_OK;
    std::unique_ptr<Database> db(new (std::nothrow) Database(nullptr));
    if (db == nullptr)
        return TUK_ERR_MEMORY;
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
        DatabaseFileText file;
        TUKSTATUS st = CsvParserWriter::readDatabaseFile(path, false, file);
        if (st != TUK_OK)
            return st;
        DatabaseTable table;
        st = readRowsTable(file.text, file.rowsStart, table);
        if (st != TUK_OK)
            return st;
        target->setDatabasePath(path);
        target->insertTableAtIndex(std::move(table), 0);
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    return TUK_OK;
}

TUKSTATUS DatabaseManager::exportDBforUTF8(const char* path, const Database* database, unsigned short const& titleFlag)
{
    if (database == nullptr)
        database = mDatabase;
    if (database == nullptr)
        return TUK_ERR_NODATABASE;
    CsvParserWriter writer;
    return writer.exportDBforUTF8(path, database, titleFlag);
}

TUKSTATUS DatabaseManager::exportDB(const char* path, DATABASEEXTTYPE dialect, const Database* database,
                                    unsigned short const& titleFlag)
{
    const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
    if (table == nullptr)
        return TUK_ERR_NODATABASE;
    DbFileWriter file;
    TUKSTATUS st = file.open(path);
    if (st != TUK_OK)
        return st;
    CsvBodyWriter body(file, dialect);
    if (titleFlag == 1) {
        static const TableField kDefault;
        const TableField* field = table->getField() != nullptr ? table->getField() : &kDefault;
        body.beginRow();
        for (unsigned int f = 1; f <= TableField::kFieldCount; ++f)
            body.cell(field->getFieldNameAtFieldIndex(f));
    }
    for (unsigned int r = 0; r < table->recordCount(); ++r) {
        const TableRecord* record = table->getRecord(static_cast<int>(r));
        if (record->getChecked() == 1)
            writeRecordRow(body, *record);
    }
    return file.commit();
}

TUKSTATUS DatabaseManager::exportDB(const char* path, DATABASEEXTTYPE dialect, unsigned short const& titleFlag)
{
    return exportDB(path, dialect, mDatabase, titleFlag);
}
