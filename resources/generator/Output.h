// Writing generated files so that an unchanged file keeps its time: the installed-resource update copies
// files by modification time, so only real changes may look new.
#pragma once

#include "core/files/FileResult.h"

#include <string>

namespace resgen {

// Replaces path with bytes unless it already holds exactly them. False with a message on failure.
bool writeIfChanged(std::string const& path, std::string const& bytes, std::string& error);

// Why a file step failed, for a message: the system's words, and the place where it stopped.
std::string failureOf(FileStatus const& status);

// The bytes of a file; empty when it cannot be read.
std::string readWhole(std::string const& path);

} // namespace resgen
