// Change-aware output of the resource generator.
#include "Output.h"

#include "core/files/AtomicFile.h"

#include <fstream>
#include <iterator>

namespace resgen {

std::string readWhole(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeIfChanged(std::string const& path, std::string const& bytes, std::string& error)
{
    std::ifstream probe(path, std::ios::binary);
    if (probe && readWhole(path) == bytes)
        return true;
    if (AtomicFile::writeWhole(path.c_str(), bytes.data(), bytes.size()) != TUK_OK) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace resgen
