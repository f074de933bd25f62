// Fuzzes reading a label file: the input is a ".vq" container read selectively into a fresh folder;
// nothing but its two entries may appear there.
#include "core/files/AtomicFile.h"
#include "core/files/WorkFolder.h"
#include "core/label/LabelFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WorkFolder work; // removed with everything in it at the end of the run
    if (!work.ok())
        __builtin_trap();
    const std::string path = work.path() + "/in.vq";
    const std::string out = work.path() + "/out";
    if (AtomicFile::writeWhole(path.c_str(), data, size) != TUK_OK || !std::filesystem::create_directory(out))
        __builtin_trap();
    std::string label;
    std::string database;
    (void)LabelFile::read(path.c_str(), out, label, database);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec))
        if (entry.path().filename() != LabelFile::kDatabaseEntry && entry.path().filename() != LabelFile::kLabelEntry)
            __builtin_trap(); // only the two entries are ever extracted
    return 0;
}
