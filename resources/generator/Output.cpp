// Change-aware output of the resource generator.
#include "Output.h"

#include "core/files/AtomicFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace resgen {

// File helpers for the generator's writers: readWhole loads a file, writeIfChanged uses it to skip
// needless writes, and failureOf turns a failed status into message text, or an empty string for
// success.
std::string failureOf(FileStatus const& status)
{
    if (status.ok())
        return {};
    const int error = status.error().error;
    // The core's own reasons are negative: no system words for them.
    const std::string words = error > 0 ? std::strerror(error) : "reason " + std::to_string(error);
    return words + " (at " + status.error().path + ")";
}

std::string readWhole(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeIfChanged(std::string const& path, std::string const& bytes, std::string& error)
{
    std::ifstream probe(path, std::ios::binary);
    // The probe tells a missing file from an empty one: readWhole returns nothing for both, so
    // empty bytes would otherwise match a file that does not exist.
    if (probe && readWhole(path) == bytes)
        return true;
    if (AtomicFile::writeWhole(path.c_str(), bytes.data(), bytes.size()) != TUK_OK) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace resgen
