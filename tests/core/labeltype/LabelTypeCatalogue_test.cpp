// The generated catalogue of installed label types: every package passes the installation check, loads in
// every language, has a usable density table and pictures, and the set covers every category once loaded;
// the two built-in database templates hold their field names.
#include "TestPaths.h"
#include "LabelTypeTestSupport.h"

#include "core/database/DatabaseManager.h"

using namespace labeltypetest;

namespace {

std::string const kInstalled = std::string(testpaths::buildShareDir()) + "/.Varnetta/PaperType";

// PNG colour type from the IHDR chunk (byte 25): 2 RGB, 6 RGBA.
int pngColourType(std::string const& bytes)
{
    // 33 bytes are the 8-byte signature and a whole IHDR chunk: length 4, type 4, data 13 and
    // checksum 4. The chunk's type therefore stands at 12, and the colour type at 25, after width,
    // height and bit depth.
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return -1;
    // The cast keeps the result from being negative, so -1 can only mean that the bytes are not a
    // PNG.
    return static_cast<unsigned char>(bytes[25]);
}

} // namespace

TEST(LabelTypeCatalogue, InstalledTreeHasItsFolders)
{
    // A missing folder is reported by name and the loop goes on, so one run shows the whole list
    // of gaps.
    for (char const* folder : {"Clipart", "Database", "Decoration", "Default", "PaperType", "Recent", "Template"})
        EXPECT_TRUE(std::filesystem::is_directory(std::string(testpaths::buildShareDir()) + "/.Varnetta/" + folder))
            << folder;
    EXPECT_TRUE(std::filesystem::is_directory(std::string(testpaths::buildShareDir()) + "/.Documents/Varnetta"));
}

TEST_F(LabelTypeTest, GeneratedCatalogueLoadsWhole)
{
    std::vector<std::string> files;
    for (auto const& e : std::filesystem::directory_iterator(kInstalled)) {
        std::string const name = e.path().filename().string();
        // isVQDFile takes a writable char pointer, so the path is kept in a string of its own that
        // outlives the call.
        std::string full = e.path().string();
        char* path = full.data();
        EXPECT_TRUE(TUKLabelType::isVQDFile(path)) << name;
        // The package is copied to the place the fixture gives for its name, and the second loop
        // loads it from there by that name; the installed tree is only read.
        std::filesystem::copy_file(e.path(), packagePath(name));
        files.push_back(name);
    }
    // An empty catalogue would let the loops below pass without checking anything, so a minimum is
    // required first.
    ASSERT_GE(files.size(), 10u);

    // The list in this object collects the loaded types; the category selection at the end has to
    // come after the loop that fills it.
    FakeSource source;
    std::set<unsigned> categories;
    for (std::string const& name : files) {
        SCOPED_TRACE(name);
        auto type = load(name);
        ASSERT_NE(type->getModelName(), nullptr);
        _LABEL const* data = type->getLabelInfoRef();
        categories.insert(data->category);
        // The count is asserted before the records are looked at, so a table of the wrong shape
        // ends the test here.
        ASSERT_EQ(data->density.size(), 4u);
        for (auto const& record : data->density)
            EXPECT_GE(record.entries.size(), 2u);
        EXPECT_GT(data->paperWidth, 0);
        EXPECT_GT(data->paperHeight, 0);
        tagTUKMargin const margin = type->getPaperMargin();
        // The comparison is strict, so some width must remain between the margins; the next line
        // asks the same of the height.
        EXPECT_LT(margin.left + margin.right, type->getPaperSize().width);
        EXPECT_LT(margin.top + margin.bottom, type->getPaperSize().height);
        EXPECT_EQ(pngColourType(filestest::readText(type->getLabelThumbnailPath())), 2) << "RGB thumbnail";
        // Unlike the thumbnail, the label image may have any colour type, as long as it is a PNG.
        EXPECT_NE(pngColourType(filestest::readText(type->getLabelImagePath())), -1);
        // The language numbers run from 0 to 11, so a package has to offer its name twelve times.
        for (int language = 0; language <= 11; ++language)
            EXPECT_EQ(type->loadLabelName(static_cast<HUXLANGUAGEID>(language)), TUK_OK) << language;
        TUKLabelType::addLabelTypeArray(source.list, type);
    }
    // Two packages with the same model name would leave the list shorter than the file list.
    EXPECT_EQ(source.list.size(), files.size()) << "model names are unique";
    // Comparing whole sets finds a missing category as well as a number outside 0 to 4.
    EXPECT_EQ(categories, (std::set<unsigned>{0, 1, 2, 3, 4}));
    for (int category = LABELCATEGORY_ADDRESS; category <= LABELCATEGORY_OTHER; ++category) {
        std::vector<std::shared_ptr<TUKLabelType>> out;
        TUKLabelType::selectLabelTypeAtCategory(out, static_cast<LABELCATEGORY>(category));
        EXPECT_FALSE(out.empty()) << category;
    }
    source.list.clear();
}

TEST(GeneratedDatabases, BuiltInTemplatesHoldTheirFieldNames)
{
    // Three of the 22 names are sampled: the first, one in between and the last, so a list that is
    // shifted or cut short does not match.
    struct Case {
        char const* name;
        char const* field1;
        char const* field5;
        char const* field22;
    } const cases[] = {
        {"DefaultGeneral", "項目01", "項目05", "項目22"},
        {"DefaultAddress", "称号", "職業", "その他6"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path =
            std::string(testpaths::buildShareDir()) + "/.Varnetta/Database/HUX" + c.name + ".vqdb";
        std::string const bytes = filestest::readText(path);
        ASSERT_GE(bytes.size(), 16u);
        // The explicit length of 8 is needed because the literal contains zero bytes; without it
        // the string would end after the fifth character.
        EXPECT_EQ(bytes.substr(0, 8), std::string("TUK0\x11\0\0\0", 8)) << "a database template";

        DatabaseManager* manager = DatabaseManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        Database* database = nullptr;
        // The database is created without a name, so the name checked below must come from the
        // loaded file.
        ASSERT_EQ(manager->create(nullptr, &database), TUK_OK);
        // Ownership is taken before loading, so the database is freed even when an ASSERT below
        // leaves the test early.
        std::unique_ptr<Database> owned(database);
        ASSERT_EQ(manager->load(path.c_str(), database), TUK_OK);
        EXPECT_STREQ(database->getDbName(), c.name);
        DatabaseTable* table = database->getDatabaseTableAtIndex(0);
        ASSERT_NE(table, nullptr);
        // A template brings its field names but no records.
        EXPECT_EQ(table->recordCount(), 0u);
        ASSERT_NE(table->getField(), nullptr);
        // Field numbers start at 1 here, so 22 is the last field and not one past the end.
        EXPECT_STREQ(table->getField()->getFieldNameAtFieldIndex(1), c.field1);
        EXPECT_STREQ(table->getField()->getFieldNameAtFieldIndex(5), c.field5);
        EXPECT_STREQ(table->getField()->getFieldNameAtFieldIndex(22), c.field22);
        for (unsigned int i = 1; i <= 22; ++i)
            EXPECT_EQ(table->getField()->getDisplayFlagAtFieldIndex(i), 1) << i;
    }
    // The databases were freed at the end of their loop pass, so the manager is removed last.
    DatabaseManager::DeleteInstance();
}
