// Factory preferences: the option-flag table read, the two files written in a work folder and copied
// into place only when their bytes changed.
#include "FactoryPreferences.h"

#include "Output.h"
#include "Table.h"

#include "core/files/WorkFolder.h"
#include "core/settings/AppSettingManager.h"

#include <cstdint>
#include <utility>

namespace resgen {

// Checks the whole table before anything is written, so a bad row leaves both settings files as
// they were. Each row must be a known flag with 0 or 1, or the default label type; a name that
// appears twice takes its last value.
bool writeFactoryPreferences(std::string const& sourceDir, std::string const& defaultDir, std::string& error)
{
    std::string const table = sourceDir + "/settings/Preferences.txt";
    std::vector<TableRow> rows;
    if (!readTable(table, rows, error))
        return false;
    tagTUKSettingDialogInfo flags;
    std::pair<char const*, std::uint8_t*> const names[] = {
        {"isEnableFitAlertMsg", &flags.isEnableFitAlertMsg},
        {"isEnableFitAlertSound", &flags.isEnableFitAlertSound},
        {"isEnableDBConnectDlg", &flags.isEnableDBConnectDlg},
        {"isEnable5POSTNETAlert", &flags.isEnable5POSTNETAlert},
        {"isEnableAllow5POSTNET", &flags.isEnableAllow5POSTNET},
    };
    // Stays 0 when the table has no defaultLabelType row, and that 0 is passed to the settings
    // manager.
    long labelType = 0;
    for (TableRow const& row : rows) {
        long value = 0;
        bool known = false;
        // The label type of new labels: one of the installed types, so the first start records it as recent.
        if (row.fields.size() == 2 && row.fields[0] == "defaultLabelType"
            && parseNumber(row.fields[1], 10000, 99999, labelType))
            continue;
        // A defaultLabelType row whose number is refused also arrives here, matches no flag name
        // and so ends in the error below.
        for (auto const& [name, field] : names) {
            if (row.fields.size() == 2 && row.fields[0] == name && parseNumber(row.fields[1], 0, 1, value)) {
                *field = static_cast<std::uint8_t>(value);
                known = true;
            }
        }
        if (!known) {
            error = table + ":" + std::to_string(row.line)
                + ": expected a flag name and 0 or 1, or defaultLabelType and a label type ID";
            return false;
        }
    }

    WorkFolder work;
    if (!work.ok()) {
        error = "no private work folder";
        return false;
    }
    if (AppSettingManager::writeFactoryPreferences(work.path(), flags, static_cast<unsigned int>(labelType))
        != TUK_OK) {
        error = "the factory preferences could not be written";
        return false;
    }
    // The files are compared and copied one after the other, and the first failure ends the loop.
    // If the second copy fails, the first file may already have been replaced.
    for (char const* file : {"HUXApplPref.vqdf", "HUXObjectPref.vqdf"})
        if (!writeIfChanged(defaultDir + "/" + file, readWhole(work.path() + "/" + file), error))
            return false;
    return true;
}

} // namespace resgen
