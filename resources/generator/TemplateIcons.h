// The template icons that label templates carry by name: "temp002.png" to "temp066.png".
#pragma once

#include <string>

namespace resgen {

// Reads templateicons/TemplateIcons.txt of the source folder and writes the icons into folder.
bool writeTemplateIcons(std::string const& source, std::string const& folder, std::string& error);

} // namespace resgen
