// The process-wide owner of the current record database and its unsaved-changes flag; turns
// databases into ".vqdb" files and back, imports CSV and text files and exports CSV files.
//
// Database file ".vqdb" (numbers little-endian):
//   0  4  "TUK0"
//   4  4  u32 file type: 16 database, 17 database template
//   8  4  version bytes (major, minor, third, fourth) from the version text
//   12 4  u32 0
//   16 .. body, UTF-16LE without byte-order mark (see CsvParserWriter.h): version text, name,
//         connect type, then the rows: the 22 display flags, the identifiers "FLD01".."FLD22",
//         the 22 field names, and in a type 16 file one row per record of table 0.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTypes.h"
#include "core/database/DbEncoding.h"
#include "core/files/FileReason.h"

#include <functional>
#include <string>

class DbFileWriter;
class OpenFolder;

class DatabaseManager {
public:
    // Creates the singleton on the first call; null when that fails.
    static DatabaseManager* GetInstance();
    static void DeleteInstance();

    unsigned char getSaved() const { return mUnsaved; }
    void setSaved(unsigned char const& unsaved) { mUnsaved = unsaved; }

    // The current database; made empty (name "", no table) on demand. Null only when that fails.
    Database* getDatabase();
    // Replaces the current database by a new empty one and clears the flag.
    TUKSTATUS create(const char* name);
    // A new empty database owned by the caller; the manager's state is untouched.
    TUKSTATUS create(const char* name, Database** out);
    DatabaseTable* getTableAtIndex(unsigned int const& index);
    unsigned int getTableCount();

    // Reads a database file and makes it the current database (the flag is cleared). On failure
    // the current database, its path and the flag stay as they were. The limits of every road in hold:
    // a file over the size limit or with too many records, or one cut short, is refused whole (note says
    // why); longer values and field names are cut (note->cut).
    TUKSTATUS load(const char* path, DatabaseReadNote* note = nullptr);
    // Reads a database file into the caller's database; the manager's state is untouched.
    TUKSTATUS load(const char* path, Database* target, DatabaseReadNote* note = nullptr);

    // The file name in a folder held open (a work folder's), wherever its path leads now: into target when given,
    // else as the current database; either way without a path of its own.
    TUKSTATUS load(const OpenFolder& folder, const std::string& name, Database* target = nullptr,
                   DatabaseReadNote* note = nullptr);

    // The current database; type 16 writes every record, type 17 none.
    TUKSTATUS save(const char* path, const char* version, DATABASEEXTTYPE const& dialect, HUXFILETYPE const& fileType);
    // The current database as type 16 with only the record at the position (none when out of range).
    TUKSTATUS save(const char* path, const char* version, int const& position, DATABASEEXTTYPE const& dialect);
    // The same as a new file name in a folder held open (a work folder's), wherever its path leads now.
    TUKSTATUS save(const OpenFolder& folder, const std::string& name, const char* version, int const& position,
                   DATABASEEXTTYPE const& dialect);
    // The given database as type 16 with every record.
    TUKSTATUS save(const char* path, const char* version, DATABASEEXTTYPE const& dialect, Database const& database);
    // Stores the current database's layout as a database template: over the file of the listed template of
    // that name, else as a new "USER_<id>.vqdb" in the folder "Database" of the application-setting folder
    // (0x1002 without settings to look the name up in). The database takes the template's name. outPath,
    // when given, receives the file's path on success. The template list is not rebuilt here.
    TUKSTATUS saveTemplate(const char* templateName, std::string* outPath);
    // The same, written over the template file at templatePath (a template already listed).
    TUKSTATUS saveTemplateAt(const char* templateName, const char* templatePath);

    // CSV (dialect 1) or text file (dialect 2) into table 0 of the target. *code in and out.
    // maxRecords, when not 0, keeps only the first records and stops reading soon after them.
    TUKSTATUS importDB(const char* path, DATABASEEXTTYPE const& dialect, CHARCODE* code, Database* target,
                       HUXLANGUAGEID language = dbencoding::defaultLanguage(), unsigned int maxRecords = 0);
    // Headerless UTF-16LE body rows into a new current database (the flag is not changed).
    TUKSTATUS importDB(const char* path, DATABASEEXTTYPE dialect);
    // Headerless UTF-16LE body rows into the given database, whose path becomes the file's.
    TUKSTATUS importDB(const char* path, DATABASEEXTTYPE dialect, Database* target);

    // Checked records of table 0 of the database (the current one when null) as UTF-8 CSV.
    TUKSTATUS exportDBforUTF8(const char* path, const Database* database, unsigned short const& titleFlag);
    // Checked records as headerless UTF-16LE body rows, field names first when titleFlag is 1.
    TUKSTATUS exportDB(const char* path, DATABASEEXTTYPE dialect, const Database* database,
                       unsigned short const& titleFlag);
    TUKSTATUS exportDB(const char* path, DATABASEEXTTYPE dialect, unsigned short const& titleFlag);

    // Why the last save, template save or export failed to write its file, for the message; none after a success
    // or a failure that was not the file's.
    const FileReason& writeFailure() const { return mWriteFailure; }

private:
    DatabaseManager() = default;
    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;
    TUKSTATUS saveRecordAt(const std::function<TUKSTATUS(DbFileWriter&)>& opener, const char* version,
                           int const& position, DATABASEEXTTYPE const& dialect);

    static DatabaseManager* sInstance;
    Database* mDatabase = nullptr;
    unsigned char mUnsaved = 0;
    FileReason mWriteFailure;
};

// Splits a version text at "." into up to four bytes (each kept modulo 256). False, with all
// bytes 0, when the text has no piece.
bool convertTUKVersion(std::string const& text, tagTUKVersion& version);
