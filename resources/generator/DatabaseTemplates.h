// The two built-in databases "DefaultGeneral" and "DefaultAddress": database templates (file type 17)
// written by the core's database manager from the field-name lists in "databases/".
#pragma once

#include <string>

namespace resgen {

// Writes "HUXDefaultGeneral.vqdb" and "HUXDefaultAddress.vqdb" into databaseDir.
bool writeDatabaseTemplates(std::string const& sourceDir, std::string const& databaseDir, std::string& error);

} // namespace resgen
