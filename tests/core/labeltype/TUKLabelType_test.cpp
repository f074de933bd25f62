// Loading label-type packages: the installation check, names per language, label data with its density
// table and margin order, damaged packages, and the temporary folders loading leaves behind.
#include "LabelTypeTestSupport.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

using namespace labeltypetest;

namespace {

std::string fileOf(char const* path)
{
    return path ? filestest::readText(path) : std::string();
}

} // namespace

TEST(LabelTypeID, NameAndBranchNumbers)
{
    struct Case {
        unsigned id;
        unsigned short name, branch;
        char const* why;
    } const cases[] = {
        {12345, 123, 45, "five digits: three for the name, two for the branch"},
        {10000, 100, 0, "lowest package ID"},
        {99999, 999, 99, "highest package ID"},
        {999, 999, 0, "below 1000 the ID is the name number itself"},
        {1000, 10, 0, "1000 is split already"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(TUKLabelType::convertNameID(c.id), c.name) << c.why;
        EXPECT_EQ(TUKLabelType::convertBranchNo(c.id), c.branch) << c.why;
    }
    EXPECT_EQ(TUKLabelType::convertLabelTypeID(123, 45), 12345u);
    EXPECT_EQ(TUKLabelType::convertLabelTypeID(100, 0), 10000u);
}

TEST_F(LabelTypeTest, InstallationCheckByNameAndMagic)
{
    auto const good = makePackage("M");
    std::string const data = labelDataBytes(good.label, path("scratch.bin"));
    struct Case {
        char const* file;
        bool zip;        // a package with "VQD_Contents/LabelData.bin"
        char const* magic;
        bool expected;
        char const* why;
    } const cases[] = {
        {"12345.vqd", true, "DQV.", true, "five digits and \".vqd\" with the magic word"},
        {"1234.vqd", true, "DQV.", false, "four digits"},
        {"123456.vqd", true, "DQV.", false, "six digits"},
        {"ABCDE.vqd", true, "DQV.", false, "not a number"},
        {"09999.vqd", true, "DQV.", false, "below 10000"},
        {"12345.zip", true, "DQV.", false, "wrong extension"},
        {"12345.vqd.vqd", true, "DQV.", false, "\".vqd\" first found before the end"},
        {"12346.vqd", true, "DQW.", false, "data file with other first bytes"},
        {"12347.vqd", false, nullptr, false, "not a ZIP at all"},
    };
    for (auto const& c : cases) {
        std::string const target = path(c.file);
        if (c.zip)
            filestest::makeZip(target, {{"VQD_Contents/LabelData.bin", std::string(c.magic) + data.substr(4)}});
        else
            filestest::writeText(target, "PK\x03\x04 but nothing more");
        std::vector<char> name(target.begin(), target.end());
        name.push_back('\0');
        char* p = name.data();
        EXPECT_EQ(TUKLabelType::isVQDFile(p), c.expected) << c.why;
    }

    // a ZIP that is not a package, a missing file, a folder
    filestest::makeZip(path("22222.vqd"), {{"Contents/Label.bin", "HUX0"}});
    std::filesystem::create_directories(path("33333.vqd"));
    for (std::string const& p : {path("22222.vqd"), path("44444.vqd"), path("33333.vqd")}) {
        std::vector<char> name(p.begin(), p.end());
        name.push_back('\0');
        char* text = name.data();
        EXPECT_FALSE(TUKLabelType::isVQDFile(text)) << p;
    }
    char* none = nullptr;
    EXPECT_FALSE(TUKLabelType::isVQDFile(none));
    // TearDown checks that no unpacked folder was left behind
}

TEST_F(LabelTypeTest, LoadsEveryPartOfAPackage)
{
    FakeSource source;
    install("12345.vqd", makePackage("LT-1"));
    auto type = load("12345.vqd");

    EXPECT_STREQ(type->getFilename(), "12345.vqd");
    EXPECT_EQ(type->getLabelTypeID(), 12345u);
    EXPECT_STREQ(type->getTypeName(), "Address 1");
    EXPECT_STREQ(type->getModelName(), "LT-1");
    EXPECT_STREQ(type->getSizeName(), "28 x 89 mm");
    EXPECT_STREQ(type->getSizeNameInch(), "1-1/8 x 3-1/2 in");
    EXPECT_STREQ(type->getSizeString(), "LT-1 [Address 1] (28 x 89 mm)");
    EXPECT_STREQ(type->getSizeStringInch(), "LT-1 [Address 1] (1-1/8 x 3-1/2 in)");
    EXPECT_EQ(fileOf(type->getLabelImagePath()), "\x89PNG image");
    EXPECT_EQ(fileOf(type->getLabelThumbnailPath()), "\x89PNG thumbnail");

    EXPECT_EQ(type->getPaperSize().width, 331.0f);
    EXPECT_EQ(type->getPaperSize().height, 1051.0f);
    // stored left 1, right 2, top 3, bottom 4
    tagTUKMargin const margin = type->getPaperMargin();
    EXPECT_EQ(margin.top, 3.0f);
    EXPECT_EQ(margin.bottom, 4.0f);
    EXPECT_EQ(margin.right, 2.0f);
    EXPECT_EQ(margin.left, 1.0f);
    EXPECT_EQ(type->getLabelRotation(), 90);
    EXPECT_EQ(type->getLabelVersion(), 3);

    _LABEL const* data = type->getLabelInfoRef();
    EXPECT_EQ(data->category, 1);
    EXPECT_EQ(data->reserved[0], 0xAB);
    EXPECT_EQ(data->reserved[1], 0xCD);
    ASSERT_EQ(data->densityCount, 4);
    ASSERT_EQ(data->density.size(), 4u);
    _DENSITY_OFFSET const& printer3 = data->density[3];
    EXPECT_STREQ(printer3.name, "Printer 3");
    EXPECT_EQ(printer3.value1, 103);
    EXPECT_EQ(printer3.value2, 0xFFFC);
    ASSERT_EQ(printer3.count, 2);
    EXPECT_STREQ(printer3.entries[1].name, "DE");
    EXPECT_EQ(printer3.entries[1].offset[0], 3);
    EXPECT_EQ(printer3.entries[1].offset[1], -1);
    EXPECT_EQ(printer3.entries[1].offset[2], -128);

    std::string const image = type->getLabelImagePath();
    EXPECT_EQ(type->closeVQDFile(), TUK_OK);
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(type->getFilename(), nullptr);
    EXPECT_EQ(type->getModelName(), nullptr);
    EXPECT_EQ(type->getLabelTypeID(), 0u);
    EXPECT_EQ(type->getLabelInfoRef()->density.size(), 0u);
    EXPECT_EQ(type->getPaperSize().width, 0.0f);
    EXPECT_EQ(type->closeVQDFile(), TUK_ERR_GENERAL) << "nothing left to delete";
    // closed types load again
    EXPECT_EQ(type->loadVQDFile(std::vector<char>{'1', '2', '3', '4', '5', '.', 'v', 'q', 'd', 0}.data()), TUK_OK);
}

// A work folder renamed away, and another folder or a link to one put at its path, between its making and the
// writing: the package is made, written and packed in the folder held, whole, and nothing lands in what took the
// path.
TEST_F(LabelTypeTest, APackageIsWrittenInTheWorkFolderHeld)
{
    namespace fs = std::filesystem;
    FakeSource source;
    for (bool const link : {false, true}) {
        SCOPED_TRACE(link ? "a link to another folder put at its path" : "another folder put at its path");
        std::string const other = path(link ? "other-linked" : "other-folder");
        fs::create_directories(other);
        std::string taken;
        std::string aside;
        std::string const file = link ? "12346.vqd" : "12347.vqd";
        {
            WorkFolder::AfterMakeForTests swapAway([&](WorkFolder const& work) {
                aside = work.path() + "-aside";
                EXPECT_EQ(::rename(work.path().c_str(), aside.c_str()), 0);
                std::error_code ec;
                if (link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::create_directory(work.path(), ec);
                EXPECT_FALSE(ec) << ec.message();
                taken = work.path();
            });
            install(file, makePackage("LT-2"));
        }
        EXPECT_EQ(filestest::zipNames(packagePath(file)),
            (std::vector<std::string>{"VQD_Contents/LabelData.bin", "VQD_Contents/LabelImage.png",
                "VQD_Contents/LabelName.txt", "VQD_Contents/LabelThumbnail.png"}));
        ASSERT_FALSE(taken.empty());
        EXPECT_TRUE(fs::is_empty(link ? other : taken)) << "nothing landed in what took the path";
        EXPECT_TRUE(fs::is_directory(aside) && fs::is_empty(aside)) << "the folder held is emptied where it went";
        std::error_code ec;
        fs::remove_all(taken, ec);
        fs::remove_all(aside, ec);
        EXPECT_STREQ(load(file)->getModelName(), "LT-2");
    }
}

// A package is unpacked into, and its names and label data read from, the work folder held: another folder or a
// link to one put at its path after its making, holding contents of another type, gives nothing and takes nothing.
TEST_F(LabelTypeTest, APackageIsReadInTheWorkFolderHeld)
{
    namespace fs = std::filesystem;
    FakeSource source;
    install("12348.vqd", makePackage("Held"));
    std::string const data = labelDataBytes(makeLabel(), path("scratch.bin"));
    std::string names;
    for (std::string const& line : nameLines("Decoy"))
        names += line + "\n";
    std::map<std::string, std::string> const decoy = {
        {"VQD_Contents/LabelData.bin", "DQW." + data.substr(4)}, // no label type's data
        {"VQD_Contents/LabelName.txt", names},
    };
    std::string const package = packagePath("12348.vqd");
    for (bool const link : {false, true}) {
        SCOPED_TRACE(link ? "a link to another folder put at its path" : "another folder put at its path");
        std::string const other = path(link ? "other-linked" : "other-folder");
        for (auto const& [name, bytes] : decoy) {
            fs::create_directories(fs::path(other + "/" + name).parent_path());
            filestest::writeText(other + "/" + name, bytes);
        }
        std::vector<std::string> taken;
        {
            WorkFolder::AfterMakeForTests swapAway([&](WorkFolder const& work) {
                std::error_code ec;
                fs::rename(work.path(), work.path() + "-aside", ec);
                EXPECT_FALSE(ec) << ec.message();
                if (link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::copy(other, work.path(), fs::copy_options::recursive, ec);
                EXPECT_FALSE(ec) << ec.message();
                taken.push_back(work.path());
            });
            std::vector<char> text(package.begin(), package.end());
            text.push_back('\0');
            char* name = text.data();
            EXPECT_TRUE(TUKLabelType::isVQDFile(name)) << "the data of the package checked";
            auto type = load("12348.vqd");
            EXPECT_STREQ(type->getModelName(), "Held");
            EXPECT_EQ(type->getPaperSize().width, 331.0f);
        }
        EXPECT_EQ(taken.size(), 2u) << "one work folder for the check, one for the load";
        for (std::string const& at : taken) {
            std::string const seen = link ? other : at;
            std::set<std::string> found;
            for (auto const& entry : fs::recursive_directory_iterator(seen))
                if (entry.is_regular_file())
                    found.insert(fs::relative(entry.path(), seen).string());
            EXPECT_EQ(found, (std::set<std::string>{"VQD_Contents/LabelData.bin", "VQD_Contents/LabelName.txt"}))
                << "nothing landed in " << at;
            for (auto const& [name, bytes] : decoy)
                EXPECT_TRUE(filestest::readText(seen + "/" + name) == bytes) << name << " left alone";
            std::error_code ec;
            fs::remove_all(at, ec);
            fs::remove_all(at + "-aside", ec);
        }
    }
}

TEST_F(LabelTypeTest, LoadingTwiceIsRefusedAndPicturesAreOptional)
{
    auto package = makePackage("Plain");
    package.image.clear();
    package.thumbnail.clear();
    install("20000.vqd", package);
    auto type = load("20000.vqd");
    EXPECT_EQ(type->getLabelImagePath(), nullptr);
    EXPECT_EQ(type->getLabelThumbnailPath(), nullptr);
    char name[] = "20000.vqd";
    char* text = name;
    EXPECT_EQ(type->loadVQDFile(text), TUK_ERR_FILEOPEN) << "already loaded";
    EXPECT_STREQ(type->getModelName(), "Plain");
}

TEST_F(LabelTypeTest, LanguageLineAndFieldSplitting)
{
    std::string const data = labelDataBytes(makeLabel(), path("scratch.bin"));
    struct Case {
        char const* names;
        HUXLANGUAGEID language;
        TUKSTATUS status;
        char const* type;
        char const* model;
        char const* inch;
        char const* mm;
        char const* why;
    } const cases[] = {
        {"E;ME;1 in;2 mm\nJ;MJ;3 in;4 mm\n", HUXLANGUAGEID_JAPANESE, TUK_OK, "J", "MJ", "3 in", "4 mm",
         "Japanese takes the second line"},
        {"E;ME;1 in;2 mm\n\n\r\nJ;MJ;3 in;4 mm\n", HUXLANGUAGEID_JAPANESE, TUK_OK, "J", "MJ", "3 in", "4 mm",
         "empty lines do not count"},
        {"E;ME;1 in;2 mm\r\nJ;MJ;3 in;4 mm", HUXLANGUAGEID_NONE, TUK_OK, "E", "ME", "1 in", "2 mm",
         "no matched language takes the first line"},
        {"A;;B;1 x 2 in;25 x 50 mm", HUXLANGUAGEID_ENGLISH, TUK_OK, "A", "B", "1 x 2 in", "25 x 50 mm",
         "a run of separators counts as one"},
        {";;A;B;;1 x 2 in;25 x 50 mm;;extra;", HUXLANGUAGEID_ENGLISH, TUK_OK, "A", "B", "1 x 2 in", "25 x 50 mm",
         "separators at the ends and fields beyond the fourth are ignored"},
        {"E;ME;1 in;2 mm\n", HUXLANGUAGEID_JAPANESE, TUK_ERR_FILEOPEN, nullptr, nullptr, nullptr, nullptr,
         "too few lines for the language"},
        {"E;ME;1 in", HUXLANGUAGEID_ENGLISH, TUK_ERR_FILEOPEN, nullptr, nullptr, nullptr, nullptr,
         "a line without the millimetre size"},
        {";;;", HUXLANGUAGEID_ENGLISH, TUK_ERR_FILEOPEN, nullptr, nullptr, nullptr, nullptr, "separators only"},
        {"E;ME;1 in;2 mm", static_cast<HUXLANGUAGEID>(200), TUK_ERR_FILEOPEN, nullptr, nullptr, nullptr, nullptr,
         "an unknown language code beyond the lines"},
        {"\xFF\xFE;bad;x;y", HUXLANGUAGEID_ENGLISH, TUK_ERR_FILEOPEN, nullptr, nullptr, nullptr, nullptr,
         "not UTF-8"},
    };
    FakeSource source;
    int n = 0;
    for (auto const& c : cases) {
        source.language = c.language;
        std::string const file = std::to_string(30000 + n++) + ".vqd";
        installRaw(file, {{"VQD_Contents/LabelData.bin", data}, {"VQD_Contents/LabelName.txt", c.names}});
        auto type = load(file, c.status);
        EXPECT_STREQ(type->getTypeName(), c.type) << c.why;
        EXPECT_STREQ(type->getModelName(), c.model) << c.why;
        EXPECT_STREQ(type->getSizeNameInch(), c.inch) << c.why;
        EXPECT_STREQ(type->getSizeName(), c.mm) << c.why;
        if (c.status == TUK_OK) {
            EXPECT_EQ(std::string(type->getSizeString()), std::string(c.model) + " [" + c.type + "] (" + c.mm + ")");
            EXPECT_EQ(type->loadLabelName(HUXLANGUAGEID_ENGLISH), TUK_OK) << "the names can be read again";
        }
    }
}

TEST_F(LabelTypeTest, DensityNamesAtTheirLimits)
{
    _LABEL label = makeLabel();
    std::string const full(32, 'N');
    ownedtext::replace(label.density[0].name, full.c_str());
    ownedtext::replace(label.density[1].name, nullptr);
    ownedtext::replace(label.density[0].entries[0].name, "ABCD");
    ownedtext::replace(label.density[0].entries[1].name, "\xC3\xA9t\xC3\xA9"); // two-byte UTF-8 letters
    std::string data = labelDataBytes(label, path("scratch.bin"));
    // the second record's name: a lone high surrogate is no UTF-16 text
    std::size_t const record1 = 18 + (64 + 5 + 2 * 11); // header, then record 0 with two entries
    data[record1] = '\x00';
    data[record1 + 1] = '\xD8';
    installRaw("40000.vqd", {{"VQD_Contents/LabelData.bin", data},
                             {"VQD_Contents/LabelName.txt", "T;M;i;m"}});
    auto type = load("40000.vqd");
    auto const& density = type->getLabelInfoRef()->density;
    EXPECT_EQ(std::string(density[0].name), full) << "32 units with no zero unit are read whole";
    EXPECT_EQ(density[1].name, nullptr) << "a name that is not UTF-16 stays null";
    EXPECT_EQ(density[2].entries[0].name, std::string("US"));
    EXPECT_STREQ(density[0].entries[0].name, "ABCD");
    EXPECT_STREQ(density[0].entries[1].name, "\xC3\xA9t\xC3\xA9");

    label.density[2].entries.clear();
    label.density[2].count = 0;
    ownedtext::replace(label.density[2].name, nullptr);
    installRaw("40001.vqd", {{"VQD_Contents/LabelData.bin", labelDataBytes(label, path("s2.bin"))},
                             {"VQD_Contents/LabelName.txt", "T;M;i;m"}});
    load("40001.vqd", TUK_ERR_FILEOPEN); // a record without entries is too short for printing

    // names that do not fit their fields are refused by the writer
    ownedtext::replace(label.density[0].name, (full + "N").c_str());
    EXPECT_EQ(LabelTypeWriter::writeLabelData(path("s3.bin").c_str(), label), TUK_ERR_BADARG);
    label = makeLabel();
    ownedtext::replace(label.density[0].entries[0].name, "ABCDE");
    EXPECT_EQ(LabelTypeWriter::writeLabelData(path("s3.bin").c_str(), label), TUK_ERR_BADARG);
    label = makeLabel();
    label.densityCount = 5;
    EXPECT_EQ(LabelTypeWriter::writeLabelData(path("s3.bin").c_str(), label), TUK_ERR_BADARG);
}

TEST_F(LabelTypeTest, DamagedPackagesFailWithAStatus)
{
    std::string const data = labelDataBytes(makeLabel(), path("scratch.bin"));
    std::string const names = "T;M;i;m";
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        TUKSTATUS status;
        char const* why;
    } const cases[] = {
        {{{"VQD_Contents/LabelName.txt", names}}, TUK_ERR_FILEOPEN, "no label data"},
        {{{"VQD_Contents/LabelData.bin", data}}, TUK_ERR_FILEOPEN, "no name file"},
        {{{"VQD_Contents/LabelData.bin", "DQV"}, {"VQD_Contents/LabelName.txt", names}}, TUK_ERR_READ,
         "magic cut short"},
        {{{"VQD_Contents/LabelData.bin", "XQV." + data.substr(4)}, {"VQD_Contents/LabelName.txt", names}},
         TUK_ERR_FILEOPEN, "wrong magic"},
        {{{"VQD_Contents/LabelData.bin", labelDataBytes(makeLabel(1, 3, 2), path("s1.bin"))},
          {"VQD_Contents/LabelName.txt", names}},
         TUK_ERR_FILEOPEN, "three density records"},
        {{{"VQD_Contents/LabelData.bin", labelDataBytes(makeLabel(1, 4, 1), path("s2.bin"))},
          {"VQD_Contents/LabelName.txt", names}},
         TUK_ERR_FILEOPEN, "one entry per record"},
        {{{"Contents/Label.bin", "HUX0"}}, TUK_ERR_FILEOPEN, "a ZIP that is not a package"},
        {{{"../VQD_Contents/LabelData.bin", data}}, TUK_ERR_GENERAL, "a name leaving the folder"},
    };
    int n = 0;
    for (auto const& c : cases) {
        std::string const file = std::to_string(50000 + n++) + ".vqd";
        SCOPED_TRACE(c.why);
        installRaw(file, c.entries);
        load(file, c.status);
    }
    filestest::writeText(packagePath("51000.vqd"), "not a ZIP");
    load("51000.vqd", TUK_ERR_GENERAL);
    load("51001.vqd", TUK_ERR_GENERAL); // missing
}

// A type whose paper has no size, or whose margins meet, would make labels on which nothing shows: it is refused
// as damaged, by the rule a label file is read with, and the writer never puts one out.
TEST_F(LabelTypeTest, APaperWithoutRoomIsRefused)
{
    std::string const data = labelDataBytes(makeLabel(), path("scratch.bin"));
    // Offsets in "LabelData.bin": width and height 16-bit at 6 and 8, margins left, right, top, bottom at 10 to 13.
    struct Case {
        unsigned width, height, left, right, top, bottom;
        bool read;
        char const* why;
    } const cases[] = {
        {331, 1051, 1, 2, 3, 4, true, "the label as written"},
        {0, 1051, 1, 2, 3, 4, false, "a paper of no width"},
        {331, 0, 0, 0, 0, 0, false, "a paper of no height, even without margins"},
        {200, 1051, 100, 0, 3, 4, false, "a left margin of half the width: nothing left when folded"},
        {200, 1051, 99, 99, 3, 4, true, "margins just under half leave room"},
        {331, 100, 1, 2, 0, 255, false, "a bottom margin past the paper"},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        std::string patched = data;
        patched[6] = static_cast<char>(c.width & 0xFF);
        patched[7] = static_cast<char>(c.width >> 8);
        patched[8] = static_cast<char>(c.height & 0xFF);
        patched[9] = static_cast<char>(c.height >> 8);
        unsigned const margins[] = {c.left, c.right, c.top, c.bottom};
        for (int i = 0; i < 4; ++i)
            patched[static_cast<std::size_t>(10 + i)] = static_cast<char>(margins[i]);
        std::string const file = std::to_string(52000 + n++) + ".vqd";
        installRaw(file, {{"VQD_Contents/LabelData.bin", patched}, {"VQD_Contents/LabelName.txt", "T;M;i;m"}});
        load(file, c.read ? TUK_OK : TUK_ERR_FILEOPEN);

        _LABEL label = makeLabel();
        label.paperWidth = static_cast<std::uint16_t>(c.width);
        label.paperHeight = static_cast<std::uint16_t>(c.height);
        label.leftMargin = static_cast<std::uint8_t>(c.left);
        label.rightMargin = static_cast<std::uint8_t>(c.right);
        label.topMargin = static_cast<std::uint8_t>(c.top);
        label.bottomMargin = static_cast<std::uint8_t>(c.bottom);
        EXPECT_EQ(LabelTypeWriter::writeLabelData(path("written.bin").c_str(), label) == TUK_OK, c.read)
            << "the writer puts out only what the reader takes";
    }
}

TEST_F(LabelTypeTest, EveryCutOfTheLabelDataFailsCleanly)
{
    std::string const data = labelDataBytes(makeLabel(), path("scratch.bin"));
    for (std::size_t cut = 0; cut < data.size(); ++cut) {
        installRaw("60000.vqd", {{"VQD_Contents/LabelData.bin", data.substr(0, cut)},
                                 {"VQD_Contents/LabelName.txt", "T;M;i;m"}});
        auto type = std::make_shared<TUKLabelType>();
        char name[] = "60000.vqd";
        char* text = name;
        EXPECT_NE(type->loadVQDFile(text), TUK_OK) << cut;
        EXPECT_EQ(type->getLabelInfoRef()->density.size(), 0u) << "nothing stored from a cut file";
        EXPECT_EQ(type->getPaperSize().width, 0.0f);
    }
    installRaw("60000.vqd", {{"VQD_Contents/LabelData.bin", data + "trailing"},
                             {"VQD_Contents/LabelName.txt", "T;M;i;m"}});
    load("60000.vqd");
}

TEST_F(LabelTypeTest, CopiesShareTheUnpackedFolder)
{
    install("12345.vqd", makePackage("Shared"));
    auto type = load("12345.vqd");
    std::string const image = type->getLabelImagePath();
    {
        TUKLabelType copy(*type);
        EXPECT_STREQ(copy.getModelName(), "Shared");
        EXPECT_NE(copy.getModelName(), type->getModelName()) << "strings are copied, not shared";
        EXPECT_EQ(copy.getLabelInfoRef()->density.size(), 4u);
        EXPECT_NE(copy.getLabelInfoRef()->density[0].name, type->getLabelInfoRef()->density[0].name);
        TUKLabelType assigned;
        assigned = copy;
        const TUKLabelType& same = assigned;
        assigned = same;
        EXPECT_STREQ(assigned.getSizeString(), "Shared [Address 1] (28 x 89 mm)");
        EXPECT_EQ(copy.closeVQDFile(), TUK_OK);
    }
    EXPECT_TRUE(std::filesystem::exists(image)) << "the source still shows its picture";
    EXPECT_EQ(type->closeVQDFile(), TUK_OK);
    EXPECT_FALSE(std::filesystem::exists(image));
}
