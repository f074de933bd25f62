// Fuzzes reading label files: the input is opened as a ".vq" file through the label manager (selective
// extraction, the label record, the linked database) and is also read as a "Label.bin" on its own.
// Nothing but the two entries may ever be extracted.
#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/label/LabelFile.h"
#include "core/label/LabelManager.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/TUKLabelType.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The label type the seeds were written with, installed for the run.
class FuzzTypes : public LabelTypeSource {
public:
    FuzzTypes()
    {
        std::vector<unsigned char> record(64);
        Serializer writer(record.data(), static_cast<unsigned long>(record.size()), 1);
        char name[] = "f.vqd";
        writer.write(name);
        writer.write(10201u);
        Serializer reader(record.data(), static_cast<unsigned long>(record.size()), 0);
        list.emplace_back(TUKLabelType::deserialize(reader));
        setInstance(this);
    }
    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return &list; }
    int getUnitOnDislpay() const override { return 1; }
    HUXLANGUAGEID getLangID() const override { return HUXLANGUAGEID_NONE; }
    std::vector<std::shared_ptr<TUKLabelType>> list;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static WorkFolder home; // settings and documents of the run stay in a private folder
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    static FuzzTypes types;
    return 0;
}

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

    if (LabelManager* manager = LabelManager::GetInstance()) {
        char* source = const_cast<char*>(path.c_str());
        DBOPENSTATE state = DBOPENSTATE_NONE;
        Label* opened = manager->openLabel(source, 0, &state, nullptr);
        LabelManager::closeLabel(&opened);
    }

    // The same bytes as a label record file: header, then the record.
    if (void* file = FileManager::openFile(path.c_str(), false)) {
        {
            Serializer reader(file, 0);
            readHuxFileHeader(reader);
            delete Label::deserialize(reader, nullptr);
        }
        FileManager::closeFile(file);
    }
    return 0;
}
