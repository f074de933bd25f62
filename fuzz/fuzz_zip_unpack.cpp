// Fuzzes ZIP unpacking: the input is written to a file in a private work folder and unpacked into
// a fresh folder there; nothing may appear beside that folder, then everything is removed.
#include "core/files/AtomicFile.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WorkFolder work; // removed with everything in it at the end of the run
    if (!work.ok())
        __builtin_trap();
    const std::string zipPath = work.path() + "/in.zip";
    const std::string out = work.path() + "/out";
    if (AtomicFile::writeWhole(zipPath.c_str(), data, size) != TUK_OK)
        __builtin_trap();
    (void)ZipPackage::unpack(zipPath.c_str(), out.c_str());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(work.path(), ec)) {
        const auto name = entry.path().filename();
        if (name != "in.zip" && name != "out")
            __builtin_trap(); // something landed outside the destination
    }
    return 0;
}
