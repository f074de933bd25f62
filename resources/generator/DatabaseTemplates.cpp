// Built-in database templates: a database named after the list, table 0 with its 22 field names.
#include "DatabaseTemplates.h"

#include "Output.h"
#include "Table.h"

#include "core/base/TukUtilities.h"
#include "core/database/DatabaseManager.h"
#include "core/files/WorkFolder.h"

namespace resgen {

namespace {

// Builds database templates by filling the shared DatabaseManager from lists of field names. For
// each list a database is created, given its table and saved into a temporary work folder; the
// saved bytes are then read back and passed to writeIfChanged for the target folder.
// writeDatabaseTemplates owns the work folder and deletes the manager's instance once the lists
// are done, whether they succeeded or not.
bool writeTemplate(std::string const& sourceDir, std::string const& name, std::string const& databaseDir,
                   std::string const& workDir, std::string& error)
{
    std::string const list = sourceDir + "/databases/" + name + ".txt";
    std::vector<TableRow> rows;
    if (!readTable(list, rows, error))
        return false;
    // The loop below reads exactly this many rows, so a shorter list must stop here. Rows count
    // from 0 but field indexes from 1.
    if (rows.size() != TableField::kFieldCount) {
        error = list + ": needs exactly 22 field names";
        return false;
    }
    TableField field;
    for (unsigned int i = 0; i < TableField::kFieldCount; ++i)
        field.setFieldNameAtFieldIndex(rows[i].fields[0].c_str(), i + 1);

    DatabaseManager* manager = DatabaseManager::GetInstance();
    if (manager == nullptr || manager->create(name.c_str()) != TUK_OK) {
        error = "no database manager";
        return false;
    }
    DatabaseTable table(name.c_str());
    table.setField(&field);
    manager->getDatabase()->insertTableAtIndex(table, 0);

    // DefaultGeneral becomes HUXDefaultGeneral.vqdb.
    std::string const file = "HUX" + name + ".vqdb";
    std::string const built = workDir + "/" + file;
    if (manager->save(built.c_str(), getCurrentAppVersion().c_str(), DATABASEEXTTYPE_COMMA,
                      HUXFILETYPE_DATABASE_TEMPLATE)
        != TUK_OK) {
        error = built + ": the database template could not be written";
        return false;
    }
    return writeIfChanged(databaseDir + "/" + file, readWhole(built), error);
}

} // namespace

bool writeDatabaseTemplates(std::string const& sourceDir, std::string const& databaseDir, std::string& error)
{
    // Must outlive both writeTemplate calls, which save into its path.
    WorkFolder work;
    if (!work.ok()) {
        error = "no private work folder";
        return false;
    }
    // A failure in the first template skips the second, so error keeps the first message.
    bool const ok = writeTemplate(sourceDir, "DefaultGeneral", databaseDir, work.path(), error)
                    && writeTemplate(sourceDir, "DefaultAddress", databaseDir, work.path(), error);
    DatabaseManager::DeleteInstance();
    return ok;
}

} // namespace resgen
