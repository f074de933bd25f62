// The clip-art pictures of the folder "Clipart": simple shapes drawn from "clipart/Clipart.txt" and
// written as baseline JPEG with libjpeg.
#pragma once

#include <string>

namespace resgen {

bool writeClipart(std::string const& sourceDir, std::string const& clipartDir, std::string& error);

} // namespace resgen
