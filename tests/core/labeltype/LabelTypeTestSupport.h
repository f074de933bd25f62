// Shared helpers of the label-type tests: a private home with a "PaperType" folder, packages built from a
// label record, a stand-in for the settings manager, and a look at the private temporary folder.
#pragma once

#include "core/files/FilesTestSupport.h"

#include "core/files/WorkFolder.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/LabelTypeWriter.h"
#include "core/labeltype/OwnedText.h"
#include "core/labeltype/TUKLabelType.h"

#include <set>

namespace labeltypetest {

// Registers itself as the settings manager's view for the lookups while it lives.
class FakeSource : public LabelTypeSource {
public:
    FakeSource() { setInstance(this); }
    ~FakeSource() override { setInstance(nullptr); }
    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return &list; }
    int getUnitOnDislpay() const override { return unit; }
    HUXLANGUAGEID getLangID() const override { return language; }

    std::vector<std::shared_ptr<TUKLabelType>> list;
    int unit = 1;
    HUXLANGUAGEID language = HUXLANGUAGEID_ENGLISH;
};

inline _TBL_DENSITY entry(char const* name, int high, int middle, int low)
{
    _TBL_DENSITY e;
    ownedtext::replace(e.name, name);
    e.offset[0] = static_cast<std::int8_t>(high);
    e.offset[1] = static_cast<std::int8_t>(middle);
    e.offset[2] = static_cast<std::int8_t>(low);
    return e;
}

// A label of the given category with `records` density records of `entries` entries each.
inline _LABEL makeLabel(unsigned char category = 1, unsigned records = 4, unsigned entries = 2)
{
    _LABEL label;
    label.version = 3;
    label.category = category;
    label.paperWidth = 331;
    label.paperHeight = 1051;
    label.leftMargin = 1;
    label.rightMargin = 2;
    label.topMargin = 3;
    label.bottomMargin = 4;
    label.rotation = 90;
    label.reserved[0] = 0xAB;
    label.reserved[1] = 0xCD;
    for (unsigned r = 0; r < records; ++r) {
        _DENSITY_OFFSET record;
        std::string const name = "Printer " + std::to_string(r);
        ownedtext::replace(record.name, name.c_str());
        record.value1 = static_cast<std::uint16_t>(100 + r);
        record.value2 = static_cast<std::uint16_t>(0xFFFF - r);
        for (unsigned e = 0; e < entries; ++e)
            record.entries.push_back(entry(e == 0 ? "US" : "DE", static_cast<int>(r), -static_cast<int>(e), -128));
        record.count = static_cast<std::uint8_t>(record.entries.size());
        label.density.push_back(record);
    }
    label.densityCount = static_cast<std::uint8_t>(label.density.size());
    return label;
}

// Eleven language lines "Type N;Model;in;mm", the model name the same in all.
inline std::vector<std::string> nameLines(std::string const& model, std::string const& type = "Address")
{
    std::vector<std::string> lines;
    for (int language = 1; language <= 11; ++language)
        lines.push_back(type + " " + std::to_string(language) + ";" + model + ";1-1/8 x 3-1/2 in;28 x 89 mm");
    return lines;
}

inline LabelTypeWriter::Package makePackage(std::string const& model, unsigned char category = 1)
{
    LabelTypeWriter::Package package;
    package.label = makeLabel(category);
    package.nameLines = nameLines(model);
    package.image = "\x89PNG image";
    package.thumbnail = "\x89PNG thumbnail";
    return package;
}

// The bytes of "LabelData.bin" for a label.
inline std::string labelDataBytes(_LABEL const& label, std::string const& scratch)
{
    EXPECT_EQ(LabelTypeWriter::writeLabelData(scratch.c_str(), label), TUK_OK);
    return filestest::readText(scratch);
}

// Names in the private temporary folder of this process.
inline std::set<std::string> workRootEntries()
{
    std::string root;
    EXPECT_EQ(WorkFolder::rootPath(root), TUK_OK);
    std::set<std::string> names;
    for (auto const& e : std::filesystem::directory_iterator(root))
        names.insert(e.path().filename().string());
    return names;
}

class LabelTypeTest : public filestest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        paperType_ = path(".local/share/Varnetta/.Varnetta/PaperType");
        std::filesystem::create_directories(paperType_);
        rootBefore_ = workRootEntries();
    }

    void TearDown() override
    {
        // Every test lets go of its types: nothing it unpacked may remain.
        EXPECT_EQ(workRootEntries(), rootBefore_);
        TempDirTest::TearDown();
    }

    std::string packagePath(std::string const& fileName) const { return paperType_ + "/" + fileName; }

    void install(std::string const& fileName, LabelTypeWriter::Package const& package)
    {
        ASSERT_EQ(LabelTypeWriter::writePackage(packagePath(fileName).c_str(), package), TUK_OK);
    }

    // A package from raw entries, names taken as given.
    void installRaw(std::string const& fileName, std::vector<std::pair<std::string, std::string>> const& entries)
    {
        filestest::makeZip(packagePath(fileName), entries);
    }

    std::shared_ptr<TUKLabelType> load(std::string const& fileName, TUKSTATUS expected = TUK_OK)
    {
        auto type = std::make_shared<TUKLabelType>();
        std::vector<char> name(fileName.begin(), fileName.end());
        name.push_back('\0');
        char* text = name.data();
        EXPECT_EQ(type->loadVQDFile(text), expected) << fileName;
        return type;
    }

    std::string paperType_;
    std::set<std::string> rootBefore_;
};

} // namespace labeltypetest
