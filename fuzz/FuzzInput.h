// Fuzz support: the input bytes as a file in a private work folder of the run, removed at exit.
#pragma once

#include "core/files/WorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzinput {

// The path of the run's input file called name; the folder lives as long as the process.
inline const std::string& inputPath(const char* name)
{
    static WorkFolder folder;
    static const std::string path = folder.ok() ? folder.path() + "/" + name : std::string(name);
    return path;
}

// Writes the input to path; false when the file could not be written whole.
inline bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && whole;
}

} // namespace fuzzinput
