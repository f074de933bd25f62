// The factory settings files "HUXApplPref.vqdf" and "HUXObjectPref.vqdf", written by the settings
// manager's own writers with the option flags of "settings/Preferences.txt".
#pragma once

#include <string>

namespace resgen {

bool writeFactoryPreferences(std::string const& sourceDir, std::string const& defaultDir, std::string& error);

} // namespace resgen
