// The installed label types: built from "labeltypes/LabelTypes.txt" and "labeltypes/Density.txt" and
// written as ".vqd" packages with the core's package writer.
#pragma once

#include <string>

namespace resgen {

// Writes every package of the tables below sourceDir into paperTypeDir and removes packages that the
// table no longer lists. False with a message on the first fault of a table or a write.
bool writeLabelTypes(std::string const& sourceDir, std::string const& paperTypeDir, std::string& error);

} // namespace resgen
