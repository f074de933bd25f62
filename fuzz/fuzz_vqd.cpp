// Fuzzes the label-type package loader. The first input byte picks what the rest is: 0 the whole ".vqd"
// file, 1 its "LabelData.bin" (packed with a good name file), 2 its "LabelName.txt" (packed with good label
// data). The package is loaded, checked, read through every getter and closed; no unpacked folder may stay.
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/labeltype/LabelTypeWriter.h"
#include "core/labeltype/OwnedText.h"
#include "core/labeltype/TUKLabelType.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private application-setting folder for the whole run.
std::string const& paperTypeFolder()
{
    static WorkFolder home;
    static std::string folder = [] {
        if (!home.ok())
            __builtin_trap();
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        std::string path = home.path() + "/Varnetta/.Varnetta/PaperType";
        if (!FileManager::makeFolder(path.c_str(), true))
            __builtin_trap();
        return path;
    }();
    return folder;
}

_LABEL goodLabel()
{
    _LABEL label;
    label.paperWidth = 331;
    label.paperHeight = 1051;
    for (int r = 0; r < 4; ++r) {
        _DENSITY_OFFSET record;
        for (int e = 0; e < 2; ++e) {
            _TBL_DENSITY entry;
            ownedtext::replace(entry.name, e == 0 ? "US" : "DE");
            record.entries.push_back(entry);
        }
        record.count = 2;
        label.density.push_back(record);
    }
    label.densityCount = 4;
    return label;
}

std::size_t rootEntries()
{
    std::string root;
    if (WorkFolder::rootPath(root) != TUK_OK)
        __builtin_trap();
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(root, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::string const folder = paperTypeFolder();
    std::string const package = folder + "/12345.vqd";
    std::string const rest(reinterpret_cast<char const*>(data) + 1, size - 1);
    std::size_t const before = rootEntries();

    if (data[0] % 3 == 0) {
        if (AtomicFile::writeWhole(package.c_str(), rest.data(), rest.size()) != TUK_OK)
            __builtin_trap();
    } else {
        // Build the package by hand so the fuzzed file goes in as it is.
        WorkFolder work;
        std::string const contents = work.path() + "/VQD_Contents";
        if (!work.ok() || !FileManager::makeFolder(contents.c_str(), false))
            __builtin_trap();
        std::string const names = "T;M;1 in;25 mm\n";
        bool const dataFuzzed = data[0] % 3 == 1;
        std::string const dataPath = contents + "/LabelData.bin";
        std::string const namePath = contents + "/LabelName.txt";
        TUKSTATUS status = dataFuzzed ? AtomicFile::writeWhole(dataPath.c_str(), rest.data(), rest.size())
                                      : LabelTypeWriter::writeLabelData(dataPath.c_str(), goodLabel());
        if (status == TUK_OK)
            status = dataFuzzed ? AtomicFile::writeWhole(namePath.c_str(), names.data(), names.size())
                                : AtomicFile::writeWhole(namePath.c_str(), rest.data(), rest.size());
        if (status != TUK_OK || !FileManager::zip(contents.c_str(), package.c_str(), nullptr))
            __builtin_trap();
    }

    std::string path = package;
    char* pathText = path.data();
    (void)TUKLabelType::isVQDFile(pathText);
    {
        TUKLabelType type;
        char name[] = "12345.vqd";
        char* nameText = name;
        if (type.loadVQDFile(nameText) == TUK_OK) {
            // What a print job reads: record by printer kind, entry by region.
            _LABEL* label = type.getLabelInfoRef();
            volatile int sum = label->density.at(3).entries.at(1).offset[2];
            (void)sum;
            unsigned long bytes = 0;
            void* none = nullptr;
            (void)type.serialize(none, bytes);
            (void)type.getSizeString();
        }
        TUKLabelType copy(type);
        (void)copy.closeVQDFile();
    }
    if (rootEntries() != before)
        __builtin_trap(); // an unpacked folder stayed behind
    return 0;
}
