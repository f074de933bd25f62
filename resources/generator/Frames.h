// The decorative frames of the folder "Decoration": one ".vqdc" package per "frames/*.frame" source.
#pragma once

#include <string>

namespace resgen {

bool writeFrames(std::string const& sourceDir, std::string const& decorationDir, std::string& error);

} // namespace resgen
