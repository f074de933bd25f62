// Fuzzes frame packages: the input is a ".vqdc" file loaded, composed at two sizes and rescaled;
// an odd length picks tiled edges, an even one stretched. Nothing may stay behind in the work folder.
#include "core/files/AtomicFile.h"
#include "core/files/WorkFolder.h"
#include "core/image/TukDecoImage.h"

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
    const bool tiled = (size & 1) != 0;
    const std::string path = work.path() + (tiled ? "/frame_p.vqdc" : "/frame_i.vqdc");
    if (AtomicFile::writeWhole(path.c_str(), data, size) != TUK_OK)
        __builtin_trap();
    TukDecoImage deco;
    const char* p = path.c_str();
    if (deco.setDecoFile(p)) {
        std::vector<std::shared_ptr<tagTUKGrayImageData>> strips;
        for (unsigned char fit = 0; fit < 2; ++fit) {
            deco.setOutRect(tagTUKRect{0, 96, 210, 0});
            deco.getDecoAdjustedImage(strips, fit);
            deco.setOutRect(tagTUKRect{0, 11, 13, 0});
            deco.getDecoAdjustedImage(strips, fit);
        }
        deco.adjustPrintImage(600);
    }
    std::string root;
    if (WorkFolder::rootPath(root) != TUK_OK)
        __builtin_trap();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        if (entry.path() != work.path() && entry.path().filename() != ".owner") // the root's lock stays
            __builtin_trap(); // the frame's own unpack folder was left behind
    return 0;
}
