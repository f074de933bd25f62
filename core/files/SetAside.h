// Keeping a file the program will not use in its place: moved aside in its own folder, under a name that says why.
#pragma once

#include "core/files/FileResult.h"

#include <string>

namespace SetAside {

// Moves the file at path to "<name><suffix>" in its own folder; when that name is taken, "-2", "-3"... follow it,
// so an earlier kept copy is never replaced. Through a link of the user's own, the file it leads to moves and the
// link stays. The path it now has, or why it could not move.
FileResult<std::string> file(const std::string& path, const std::string& suffix);

} // namespace SetAside
