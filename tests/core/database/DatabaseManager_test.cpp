// Database files: byte layout, save and load, templates, imports, exports and bad input.
#include "core/database/CsvParserWriter.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileReason.h"
#include "core/files/FaultInjection.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/TUKTemplateList.h"

#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The settings' template lists, as the template-name lookup sees them.
class FakeTemplateLists : public LabelDocumentSettings {
public:
    // The object registers itself for as long as it lives, so its scope decides whether settings
    // exist. A test gets the state without settings simply by not having one of these.
    FakeTemplateLists() { setInstance(this); }
    // Takes the registration back, so that later lookups do not follow a pointer to an object that
    // is gone.
    ~FakeTemplateLists() override { setInstance(nullptr); }
    std::vector<TUKTemplateList>* getTemplateLabelListRef() override { return &labels; }
    std::vector<TUKTemplateList>* getDBTemplateListRef() override { return &databases; }
    Database* getDefaultGeneralRef() override { return nullptr; }

    // The lists are public so that a test can add entries directly; the getters hand out pointers
    // to these same vectors, and a new entry is seen at the next lookup.
    std::vector<TUKTemplateList> labels;
    std::vector<TUKTemplateList> databases;
};

// Gives each test a new manager and a temporary folder. The manager is a single shared instance,
// so without this a current database or saved flag would carry over from one test to the next.
class DatabaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops an instance that other code in the same program may have left behind, so that
        // GetInstance starts a new one.
        DatabaseManager::DeleteInstance();
        mgr = DatabaseManager::GetInstance();
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override
    {
        // Clears a fault that is still armed when a test ends early, which would otherwise strike
        // in a later test.
        FaultInjection::reset();
        DatabaseManager::DeleteInstance();
    }

    // A current database with field names, two records and table 0.
    void makeCurrent(std::initializer_list<std::initializer_list<const char*>> records)
    {
        // create replaces the current database, so a test may call this helper on top of earlier
        // work.
        mgr->create("People");
        DatabaseTable table;
        TableField field;
        field.setFieldNameAtFieldIndex("Name", 1);
        field.setFieldNameAtFieldIndex("City", 2);
        // One field is set to hidden because 1 is what the other fields show; a flag of 0 after
        // loading proves that the flag was really stored.
        field.setDisplayFlagAtFieldIndex(0, 3);
        table.setField(&field);
        for (auto cells : records) {
            // Cells are filled from field 1 on, and a record given fewer texts leaves its other
            // fields unset.
            TableRecord r;
            unsigned int f = 1;
            for (const char* c : cells)
                r.setCellAtFieldIndex(c, f++);
            // Exports write checked records only, so the records start checked and a test unchecks
            // those it wants left out.
            r.setChecked(1);
            table.appendRecord(r);
        }
        mgr->getDatabase()->insertTableAtIndex(table, 0);
    }

    DatabaseManager* mgr = nullptr;
    TempFolder tmp;
};

// Joins n copies of a cell with commas, without one at the end. The default of 22 is the width of
// a full row.
std::string repeatCells(const std::string& cell, int n = 22)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + cell;
    return s;
}

TEST_F(DatabaseManagerTest, TemplateFileIsByteExact)
{
    mgr->create("Something");
    mgr->getDatabase()->insertTableAtIndex(DatabaseTable(), 0);
    mgr->getDatabase()->getDatabaseTableAtIndex(0)->setField(std::make_unique<TableField>().get());
    const std::string path = tmp.file("t.vqdb");
    ASSERT_EQ(mgr->saveTemplateAt("T", path.c_str()), 0u);
    const std::string bytes = readBytes(path);
    // The body has 344 characters: 13 for the version, name and type lines, 87 for the flags, 175
    // for the field ids, 65 for the empty names and 4 for the two line ends between these rows. At
    // two bytes each, plus the 16-byte header, that makes 704.
    ASSERT_EQ(bytes.size(), 704u);
    // Byte 4 tells the kind of file, 11 hex for a template and 10 hex for a database, and the
    // version numbers start at byte 8.
    EXPECT_EQ(bytes.substr(0, 16), std::string("TUK0\x11\0\0\0\x01\0\0\0\0\0\0\0", 16));
    std::string ids;
    for (int i = 1; i <= 22; ++i)
        ids += std::string(i > 1 ? "," : "") + "\"FLD" + (i < 10 ? "0" : "") + std::to_string(i) + "\"";
    // The order of the rows is part of the format: version, name, connect type, display flags,
    // field ids, field names. The last row has no line end, and no record rows follow in a
    // template.
    const std::string body = "1.0.0\r\nT\r\n1\r\n" + repeatCells("\"1\"") + "\r\n" + ids + "\r\n" + repeatCells("\"\"");
    EXPECT_EQ(bytes.substr(16), utf16(body));
    // Saving a template also gives the current database the template's name; it was created as
    // Something.
    EXPECT_STREQ(mgr->getDatabase()->getDbName(), "T");

    // A template loads as a database without records and without a path.
    mgr->setSaved(1);
    ASSERT_EQ(mgr->load(path.c_str()), 0u);
    EXPECT_EQ(mgr->getSaved(), 0);
    EXPECT_EQ(mgr->getDatabase()->getDatabasePath(), nullptr);
    EXPECT_EQ(mgr->getTableAtIndex(0)->recordCount(), 0u);
    EXPECT_STREQ(mgr->getTableAtIndex(0)->getTableName(), "T");
}

TEST_F(DatabaseManagerTest, SaveTemplateMakesANewUserFile)
{
    // The lists are empty, so the name is not found and a new file has to be made. The object must
    // exist all the same, since the lookup fails without settings.
    FakeTemplateLists settings;
    ::setenv("XDG_DATA_HOME", tmp.path().c_str(), 1);
    std::string folder = tmp.path() + "/Varnetta/.Varnetta/Database";
    std::filesystem::create_directories(folder);
    makeCurrent({{"a"}});
    std::string out;
    ASSERT_EQ(mgr->saveTemplate("Mine", &out), 0u);
    EXPECT_EQ(out.rfind(folder + "/USER_", 0), 0u) << out;
    // The path is the folder, 6 characters for "/USER_", 36 generated ones and 5 for ".vqdb".
    EXPECT_EQ(out.size(), folder.size() + 6 + 36 + 5);
    EXPECT_EQ(out.substr(out.size() - 5), ".vqdb");
    EXPECT_EQ(readBytes(out).substr(4, 4), std::string("\x11\0\0\0", 4));
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(DatabaseManagerTest, SaveTemplateWritesOverTheListedTemplateOfThatName)
{
    ::setenv("XDG_DATA_HOME", tmp.path().c_str(), 1);
    std::filesystem::create_directories(tmp.path() + "/Varnetta/.Varnetta/Database");
    makeCurrent({{"a"}});
    std::string out;
    EXPECT_EQ(mgr->saveTemplate("Mine", &out), TUK_ERR_FILEOPEN) << "without settings the name cannot be looked up";
    EXPECT_TRUE(out.empty());
    {
        FakeTemplateLists settings;
        ASSERT_EQ(mgr->saveTemplate("Mine", &out), TUK_OK);
        // The saved file is entered in the list by hand. Only then does the lookup find Mine and
        // lead the next save back to the same file.
        TUKTemplateList entry;
        char* path = out.data();
        ASSERT_EQ(entry.readTemplateFile(path, HUXFILETYPE_DATABASE_TEMPLATE), TUK_OK);
        settings.databases.push_back(entry);

        std::string again;
        ASSERT_EQ(mgr->saveTemplate("Mine", &again), TUK_OK);
        EXPECT_EQ(again, out) << "a listed name is saved over its file";
        std::string other;
        // Differing in case only, the name is not found, so a second file is made next to the
        // first and the current database is renamed to it.
        ASSERT_EQ(mgr->saveTemplate("mine", &other), TUK_OK);
        EXPECT_NE(other, out) << "names are compared exactly";
        EXPECT_STREQ(mgr->getDatabase()->getDbName(), "mine");
    }
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(DatabaseManagerTest, SaveAndLoadRoundTrip)
{
    // The texts cover what the format has to protect: marks, a comma, a line break, and a
    // character that takes a surrogate pair in the UTF-16 body. The second record begins with an
    // empty cell, which must not shift the x behind it.
    makeCurrent({{"Ann", "Rome", "say \"hi\"", "a,b", "line1\r\nline2", "\xE6\x97\xA5\xF0\x9F\x98\x80"},
                 {"", "x"}});
    const std::string path = tmp.file("db.vqdb");
    ASSERT_EQ(mgr->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE), 0u);
    EXPECT_EQ(readBytes(path).substr(0, 16), std::string("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16));

    // A different current database with the saved flag set makes sure that the values checked
    // after loading come from the file.
    mgr->create("other");
    mgr->setSaved(1);
    ASSERT_EQ(mgr->load(path.c_str()), 0u);
    EXPECT_EQ(mgr->getSaved(), 0);
    Database* db = mgr->getDatabase();
    EXPECT_STREQ(db->getDbName(), "People");
    EXPECT_STREQ(db->getDatabasePath(), path.c_str());
    EXPECT_STREQ(db->getVersion(), "1.0.0");
    EXPECT_EQ(db->getType(), 1u);
    DatabaseTable* t = mgr->getTableAtIndex(0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_STREQ(t->getField()->getFieldNameAtFieldIndex(1), "Name");
    EXPECT_STREQ(t->getField()->getFieldNameAtFieldIndex(4), "");  // unnamed comes back empty
    EXPECT_EQ(t->getField()->getDisplayFlagAtFieldIndex(3), 0);
    EXPECT_EQ(t->getField()->getDisplayFlagAtFieldIndex(4), 1);
    EXPECT_STREQ(t->getCell(0, 3u), "say \"hi\"");
    EXPECT_STREQ(t->getCell(0, 4u), "a,b");
    EXPECT_STREQ(t->getCell(0, 5u), "line1\r\nline2");  // quoted line breaks survive
    EXPECT_STREQ(t->getCell(0, 6u), "\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_STREQ(t->getCell(1, 1u), "");
    EXPECT_STREQ(t->getCell(1, 2u), "x");
    // Checks are not kept in the file: the records were checked when saved and come back
    // unchecked. Their index is counted anew from 1.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(t->getRecord(r)->getChecked(), 0);
        EXPECT_EQ(t->getRecord(r)->getIndex(), r + 1);
    }

    // Loading into a database of the caller's leaves the manager alone.
    Database mine("mine");
    mgr->setSaved(1);
    ASSERT_EQ(mgr->load(path.c_str(), &mine), 0u);
    EXPECT_EQ(mgr->getSaved(), 1);
    EXPECT_STREQ(mine.getDbName(), "People");
    EXPECT_STREQ(mine.getDatabasePath(), path.c_str());
    EXPECT_EQ(mine.getDatabaseTableAtIndex(0)->recordCount(), 2u);
}

TEST_F(DatabaseManagerTest, SaveForms)
{
    makeCurrent({{"r1"}, {"r2"}});
    // The position counts records from 0, so 1 selects r2. A position outside the table, below or
    // above, still writes a loadable file with no record in it.
    struct {
        int position;
        unsigned int records;
        const char* first;
        const char* why;
    } cases[] = {
        {-1, 0, nullptr, "label form with no selected record: layout rows only"},
        {1, 1, "r2", "label form writes the selected record only"},
        {2, 0, nullptr, "a position past the end writes no record"},
    };
    for (const auto& c : cases) {
        const std::string path = tmp.file("label.vqdb");
        ASSERT_EQ(mgr->save(path.c_str(), "1.0.0", c.position, DATABASEEXTTYPE_COMMA), 0u) << c.why;
        Database back;
        ASSERT_EQ(mgr->load(path.c_str(), &back), 0u) << c.why;
        ASSERT_EQ(back.getDatabaseTableAtIndex(0)->recordCount(), c.records) << c.why;
        if (c.first) {
            EXPECT_STREQ(back.getDatabaseTableAtIndex(0)->getCell(0, 1u), c.first) << c.why;
        }
    }

    // The given database, not the current one, and unchanged by the save.
    Database given("given");
    // The table has one record without cells and no field of its own, so the save also has to cope
    // with missing names and values. The manager's current database holds two records, which tells
    // the two apart after loading.
    given.insertTableAtIndex(DatabaseTable(), 0);
    given.getDatabaseTableAtIndex(0)->appendRecord(TableRecord());
    ASSERT_EQ(mgr->save(tmp.file("g.vqdb").c_str(), "2.10", DATABASEEXTTYPE_COMMA, given), 0u);
    // The version text given to save also fills the header: 2.10 becomes the bytes 2, 10, 0, 0, so
    // each part is a number and not a decimal fraction.
    EXPECT_EQ(readBytes(tmp.file("g.vqdb")).substr(8, 4), std::string("\x02\x0A\0\0", 4));
    Database back;
    ASSERT_EQ(mgr->load(tmp.file("g.vqdb").c_str(), &back), 0u);
    EXPECT_STREQ(back.getDbName(), "given");
    EXPECT_EQ(back.getDatabaseTableAtIndex(0)->recordCount(), 1u);

    // Tab dialect: the reader splits at commas only.
    ASSERT_EQ(mgr->save(tmp.file("tab.vqdb").c_str(), "1.0.0", DATABASEEXTTYPE_TAB, HUXFILETYPE_DATABASE), 0u);
    Database tab;
    ASSERT_EQ(mgr->load(tmp.file("tab.vqdb").c_str(), &tab), 0u);
    // The load succeeds, yet the tabs do not divide the row, so the first cell holds more than r1.
    // A file saved in this dialect does not survive a round trip through load.
    EXPECT_STRNE(tab.getDatabaseTableAtIndex(0)->getCell(0, 1u), "r1");
}

TEST_F(DatabaseManagerTest, SaveFailuresKeepTheOldFile)
{
    makeCurrent({{"new"}});
    const std::string path = tmp.file("keep.vqdb");
    // The content need not be a database; it only has to be recognisable, so that a file touched
    // by a failed save shows at once.
    writeBytes(path, "old content");
    struct {
        FaultInjection::Point point;
        TUKSTATUS status;
        const char* why;
    } cases[] = {
        {FaultInjection::Write, 0x1004, "short write"},
        {FaultInjection::Close, 0x1004, "failed close"},
        {FaultInjection::Fsync, 0x1004, "failed fsync"},
        {FaultInjection::Rename, 0x1004, "failed rename"},
    };
    for (const auto& c : cases) {
        // One fault is armed for one call and cleared before the file is read. It is armed again
        // for the export, so both ways of writing meet the same failure and have to keep the old
        // file.
        FaultInjection::failAt(c.point, 1);
        EXPECT_EQ(mgr->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE), c.status) << c.why;
        FaultInjection::reset();
        EXPECT_EQ(readBytes(path), "old content") << c.why;
        FaultInjection::failAt(c.point, 1);
        EXPECT_EQ(mgr->exportDBforUTF8(path.c_str(), nullptr, 1), c.status) << c.why;
        FaultInjection::reset();
        EXPECT_EQ(readBytes(path), "old content") << c.why;
    }
    // A folder that does not exist fails when the file is opened and has its own status, apart
    // from the failures while writing.
    EXPECT_EQ(mgr->save((tmp.path() + "/missing/x.vqdb").c_str(), "1.0.0", DATABASEEXTTYPE_COMMA,
                        HUXFILETYPE_DATABASE),
              0x1002u);
    EXPECT_EQ(std::filesystem::directory_iterator(tmp.path())->path().filename(), "keep.vqdb");  // no leftovers

    mgr->create("no table");
    // A database without a table cannot be saved, and this is found before the target file is
    // touched.
    EXPECT_EQ(mgr->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE), 0x1200u);
    DatabaseManager::DeleteInstance();
    // DeleteInstance ends the object mgr points to, so the pointer has to be fetched again before
    // the next call. The new manager has no table either and refuses in the same way.
    mgr = DatabaseManager::GetInstance();
    EXPECT_EQ(mgr->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE), 0x1200u);
    EXPECT_EQ(readBytes(path), "old content");
}

TEST_F(DatabaseManagerTest, BadFilesChangeNothing)
{
    const std::string header = std::string("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16);
    // Three lines, version, name and type, are the least a body needs. The bad cases add one flaw
    // to it or leave a line out, so the status can be traced to that flaw.
    const std::string goodBody = utf16("1.0.0\r\nN\r\n1\r\n");
    // The name serves as the file name, and the case called missing is the one whose file is not
    // written.
    struct {
        std::string name;
        std::string bytes;
        TUKSTATUS status;
        const char* why;
    } cases[] = {
        {"missing", "", 0x1006, "missing file"},
        {"empty", "", 0x1006, "empty file"},
        {"nomagic", "HUX0" + header.substr(4) + goodBody, 0x1200, "no TUK0 magic"},
        {"short", "TUK0\x10", 0x1200, "shorter than the header"},
        {"odd", header + goodBody + "x", 0x1001, "odd number of body bytes"},
        {"surrogate", header + goodBody + std::string("\x3D\xD8", 2), 0x1001, "unpaired surrogate"},
        {"zero", header + goodBody + std::string("\0\0", 2), 0x1001, "a zero character"},
        {"twolines", header + utf16("1.0.0\r\nN\r\n"), 0x1200, "fewer than three text lines"},
        {"headeronly", header, 0x1200, "no body"},
    };
    // Sets up a state with a known cell, path and saved flag; after each failed load all three
    // must still be there.
    makeCurrent({{"keep"}});
    mgr->getDatabase()->setDatabasePath("/the/old/path.vqdb");
    mgr->setSaved(1);
    // The address is compared too, since a failed load must not replace the current database even
    // by an equal one.
    Database* before = mgr->getDatabase();
    for (const auto& c : cases) {
        const std::string path = tmp.file(c.name);
        if (c.name != "missing")
            writeBytes(path, c.bytes);
        EXPECT_EQ(mgr->load(path.c_str()), c.status) << c.why;
        EXPECT_EQ(mgr->getDatabase(), before) << c.why;
        EXPECT_STREQ(mgr->getDatabase()->getDatabasePath(), "/the/old/path.vqdb") << c.why;
        EXPECT_EQ(mgr->getSaved(), 1) << c.why;
        EXPECT_STREQ(mgr->getTableAtIndex(0)->getCell(0, 1u), "keep") << c.why;
        // The same file is loaded into a database of the caller's, which must end without a table
        // and without a path, so that a failure cannot be taken for an empty result.
        Database target("t");
        EXPECT_EQ(mgr->load(path.c_str(), &target), c.status) << c.why;
        EXPECT_EQ(target.getTableCount(), 0u) << c.why;
        EXPECT_EQ(target.getDatabasePath(), nullptr) << c.why;
    }
    EXPECT_EQ(mgr->load(tmp.path().c_str()), 0x1002u);  // a folder
}

TEST_F(DatabaseManagerTest, OddButReadableBodies)
{
    const std::string header = std::string("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16);
    // Only the first three lines are required; missing flag, id and name rows are accepted. A flag
    // is kept in one byte, so 300 becomes 300 - 256 = 44. In the last case the rows of two, no and
    // 25 cells count as three records.
    struct {
        std::string body;
        std::uint32_t type;
        unsigned int records;
        unsigned char flag1;
        const char* why;
    } cases[] = {
        {"v\r\nn\r\nx\r\n", 0, 0, 1, "a connect type that is not a digit gives 0"},
        {"v\r\nn\r\n7", 7, 0, 1, "third line without line end"},
        {"v\r\nn\r\n1\r\n\"300\",\"-1\"", 1, 0, 44, "flags are kept modulo 256"},
        {"v\r\nn\r\n1\r\n\"1\"\r\n\"FLD01\"\r\n\"N\"\r\n\"a\",\"b\"\r\n\r\n" + repeatCells("\"c\"", 25), 1, 3, 1,
         "blank and over-long record rows: 22 cells, padded"},
    };
    for (const auto& c : cases) {
        writeBytes(tmp.file("odd.vqdb"), header + utf16(c.body));
        Database db;
        ASSERT_EQ(mgr->load(tmp.file("odd.vqdb").c_str(), &db), 0u) << c.why;
        EXPECT_EQ(db.getType(), c.type) << c.why;
        EXPECT_EQ(db.getDatabaseTableAtIndex(0)->recordCount(), c.records) << c.why;
        EXPECT_EQ(db.getDatabaseTableAtIndex(0)->getField()->getDisplayFlagAtFieldIndex(1), c.flag1) << c.why;
    }
    // The last case's file is still on disk and is loaded once more to look at single cells.
    Database db;
    ASSERT_EQ(mgr->load(tmp.file("odd.vqdb").c_str(), &db), 0u);
    DatabaseTable* t = db.getDatabaseTableAtIndex(0);
    // A cell missing from its row is null, not an empty text as a written empty cell would be.
    EXPECT_EQ(t->getCell(1, 1u), nullptr);
    // Field 22 is the last one kept; the three cells behind it are dropped without making the load
    // fail.
    EXPECT_STREQ(t->getCell(2, 22u), "c");
    EXPECT_EQ(t->getRecord(2)->getIndex(), 3);
}

TEST_F(DatabaseManagerTest, ConvertVersion)
{
    // Empty parts are skipped, so "..3..4" gives 3 and 4 in the first two places. Each number is
    // kept in one byte, which turns 300 into 44. A part that is no number counts as 0, and text
    // without any part is refused.
    struct {
        const char* text;
        bool ok;
        std::uint8_t b[4];
    } cases[] = {
        {"1.0.0", true, {1, 0, 0, 0}},       {"300.2", true, {44, 2, 0, 0}},
        {"1.2.3.4.5", true, {1, 2, 3, 4}},   {"2.10", true, {2, 10, 0, 0}},
        {"", false, {0, 0, 0, 0}},           {"...", false, {0, 0, 0, 0}},
        {"..3..4", true, {3, 4, 0, 0}},      {"x.99999999999", true, {0, 255, 0, 0}},
    };
    for (const auto& c : cases) {
        tagTUKVersion v;
        // Set to a wrong value first, because a refused text must also clear the numbers and not
        // leave the old ones standing.
        v.major = 9;
        EXPECT_EQ(convertTUKVersion(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v.major, c.b[0]) << c.text;
        EXPECT_EQ(v.minor, c.b[1]) << c.text;
        EXPECT_EQ(v.third, c.b[2]) << c.text;
        EXPECT_EQ(v.fourth, c.b[3]) << c.text;
    }
}

TEST_F(DatabaseManagerTest, CurrentDatabase)
{
    // Nothing has been created yet, but the manager still gives a database with an empty name and
    // no table, and the same object on the next call.
    Database* db = mgr->getDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_STREQ(db->getDbName(), "");
    EXPECT_EQ(db->getTableCount(), 0u);
    EXPECT_EQ(mgr->getDatabase(), db);

    Database* own = nullptr;
    mgr->setSaved(1);
    // With an output pointer, create hands the new database to the caller, who deletes it below;
    // the current one and the saved flag stay as they were. Without the pointer it replaces the
    // current database and clears the flag.
    EXPECT_EQ(mgr->create("own", &own), 0u);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(mgr->getDatabase(), db);
    EXPECT_EQ(mgr->getSaved(), 1);
    delete own;

    EXPECT_EQ(mgr->create(nullptr), 0u);
    EXPECT_EQ(mgr->getSaved(), 0);
    // A null name stays null, unlike the empty name of the first database, so callers must be
    // ready for both.
    EXPECT_EQ(mgr->getDatabase()->getDbName(), nullptr);
}

TEST_F(DatabaseManagerTest, CsvAndTextImport)
{
    // The dialect picks the reader: comma files have one record to a line, while the tab value
    // stands for text files, where blank lines divide records and each line is a cell. So the last
    // case gives a,b and c, two records from four lines.
    struct {
        std::string text;
        DATABASEEXTTYPE dialect;
        unsigned int records;
        const char* why;
    } cases[] = {
        {"a,b\n\nc", DATABASEEXTTYPE_COMMA, 3, "blank middle line is a record of empty cells"},
        {"a\nb\n", DATABASEEXTTYPE_COMMA, 2, "a final line break adds no record"},
        {repeatCells("x", 30), DATABASEEXTTYPE_COMMA, 1, "more than 22 cells are cut"},
        {"a\nb\n\nc\n", DATABASEEXTTYPE_TAB, 2, "text file: records split by blank lines"},
    };
    for (const auto& c : cases) {
        writeBytes(tmp.file("in"), c.text);
        // The target starts with a name, a type and a table of its own. The import replaces the
        // table but has to leave the name and type alone.
        Database target("keepname");
        target.setType(static_cast<DBCONNECTTYPE>(5));
        target.insertTableAtIndex(DatabaseTable("old"), 0);
        CHARCODE code = CHARCODE_DEFAULT;
        ASSERT_EQ(mgr->importDB(tmp.file("in").c_str(), c.dialect, &code, &target), 0u) << c.why;
        EXPECT_EQ(code, CHARCODE_UTF8) << c.why;
        ASSERT_EQ(target.getTableCount(), 1u) << c.why;
        DatabaseTable* t = target.getDatabaseTableAtIndex(0);
        EXPECT_EQ(t->getTableName(), nullptr) << c.why;
        EXPECT_STREQ(target.getDbName(), "keepname") << c.why;
        EXPECT_EQ(target.getType(), 5u) << c.why;
        ASSERT_EQ(t->recordCount(), c.records) << c.why;
        ASSERT_NE(t->getField(), nullptr);
        // Imported fields have no name at all, while a loaded file gives unnamed fields an empty
        // text.
        EXPECT_EQ(t->getField()->getFieldNameAtFieldIndex(1), nullptr);
        EXPECT_EQ(t->getRecord(static_cast<int>(c.records) - 1)->getIndex(), static_cast<int>(c.records)) << c.why;
        EXPECT_EQ(t->getRecord(0)->getRecord().size(), 22u) << c.why;
    }

    Database target;
    CHARCODE code = CHARCODE_DEFAULT;
    // A null path, a null target and an unknown dialect are refused with one status for wrong
    // arguments, before the file matters.
    EXPECT_EQ(mgr->importDB(nullptr, DATABASEEXTTYPE_COMMA, &code, &target), 0x1100u);
    EXPECT_EQ(mgr->importDB(tmp.file("in").c_str(), DATABASEEXTTYPE_COMMA, &code, nullptr), 0x1100u);
    EXPECT_EQ(mgr->importDB(tmp.file("in").c_str(), static_cast<DATABASEEXTTYPE>(3), &code, &target), 0x1100u);
    writeBytes(tmp.file("empty"), "");
    // The read fails before the target is changed, so its existing table has to survive.
    target.insertTableAtIndex(DatabaseTable("kept"), 0);
    EXPECT_EQ(mgr->importDB(tmp.file("empty").c_str(), DATABASEEXTTYPE_COMMA, &code, &target), 0x1006u);
    EXPECT_STREQ(target.getDatabaseTableAtIndex(0)->getTableName(), "kept");
}

TEST_F(DatabaseManagerTest, HeaderlessImportAndExport)
{
    makeCurrent({{"a\"1", "b"}, {"c"}});
    // Leaves only the first record checked, so the export is the row of names and one record.
    mgr->getTableAtIndex(0)->getRecord(1)->setChecked(0);
    const std::string path = tmp.file("rows.txt");
    ASSERT_EQ(mgr->exportDB(path.c_str(), DATABASEEXTTYPE_COMMA, 1), 0u);
    std::string names = "\"Name\",\"City\"";
    for (int i = 2; i < 22; ++i)
        names += ",\"\"";
    std::string rec = "\"a\"\"1\",\"b\"";
    for (int i = 2; i < 22; ++i)
        rec += ",\"\"";
    // The file begins directly with the first row, without header or byte-order mark, and ends
    // without a line break. Its text is UTF-16, as in the body of a database file.
    EXPECT_EQ(readBytes(path), utf16(names + "\r\n" + rec));

    mgr->setSaved(1);
    ASSERT_EQ(mgr->importDB(path.c_str(), DATABASEEXTTYPE_COMMA), 0u);
    Database* db = mgr->getDatabase();
    EXPECT_EQ(db->getDbName(), nullptr);
    EXPECT_STREQ(db->getDatabasePath(), path.c_str());
    // Unlike load, this import leaves the saved flag as it was, though it replaces the current
    // database and records the path.
    EXPECT_EQ(mgr->getSaved(), 1);
    // The headerless form cannot tell names from data, so the exported names come back as record 0
    // and the real record follows at position 1.
    ASSERT_EQ(mgr->getTableAtIndex(0)->recordCount(), 2u);
    EXPECT_STREQ(mgr->getTableAtIndex(0)->getCell(1, 1u), "a\"1");

    // This overload reports success for an unknown dialect and does nothing, where the one with a
    // code and target returns 0x1100. The status alone therefore does not tell that something was
    // imported.
    EXPECT_EQ(mgr->importDB(path.c_str(), static_cast<DATABASEEXTTYPE>(7)), 0u);  // changes nothing
    EXPECT_EQ(mgr->getDatabase(), db);
    EXPECT_EQ(mgr->importDB(tmp.file("none").c_str(), DATABASEEXTTYPE_COMMA), 0x1006u);
    EXPECT_EQ(mgr->getDatabase(), db);
}

TEST_F(DatabaseManagerTest, FilesLargerThanAPieceReadAsAWhole)
{
    // Long, varied rows, so that the ends of the pieces read fall inside quoted cells, pairs of
    // marks, line breaks and multi-byte characters.
    std::string csv = "\xEF\xBB\xBF";
    // The number of x in a cell, r * f % 37, changes from cell to cell, so the delicate places do
    // not fall at a regular distance. Every third row also has a line break inside its cells.
    for (int r = 0; r < 700; ++r) {
        for (int f = 0; f < 22; ++f) {
            std::string cell = "r" + std::to_string(r) + "f" + std::to_string(f) + " \"Zo\xC3\xAB\", \xE6\x97\xA5" +
                               (r % 3 == 0 ? "\r\n" : "") + std::string(static_cast<std::size_t>(r * f % 37), 'x');
            std::string quoted;
            // Doubles the marks inside the cell before it is wrapped in marks of its own, as the
            // parser expects.
            for (char ch : cell)
                quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            csv += (f ? "," : "") + ("\"" + quoted + "\"");
        }
        csv += "\r\n";
    }
    // Guards the test's own premise: a smaller file might be read in one piece and the borders
    // would go untested.
    ASSERT_GT(csv.size(), 512u * 1024);
    const std::string csvPath = tmp.file("big.csv");
    writeBytes(csvPath, csv);

    CsvParserWriter reader;
    CHARCODE readerCode = CHARCODE_DEFAULT;
    // The rows from CsvParserWriter::parse serve as the reference for the three routes through the
    // manager.
    CsvRowList reference;
    ASSERT_EQ(reader.parse(csvPath.c_str(), &readerCode, reference), 0u);
    // Compares all cells and record numbers with the reference. An ASSERT inside leaves only this
    // function, so the test goes on with the next route, and the label tells which one differed.
    auto expectSameCells = [&](const Database& db, const char* what) {
        const DatabaseTable* t = db.getDatabaseTableAtIndex(0);
        ASSERT_NE(t, nullptr) << what;
        ASSERT_EQ(t->recordCount(), reference.size()) << what;
        int r = 0;
        for (const CsvRow& row : reference) {
            unsigned int f = 1;
            for (const std::string& cell : row)
                ASSERT_STREQ(t->getCell(r, f++), cell.c_str()) << what << " record " << r;
            EXPECT_EQ(t->getRecord(r)->getIndex(), r + 1) << what;
            ++r;
        }
    };

    // From here the results feed one another: the import is saved and loaded, then exported and
    // imported again as plain rows. If only a later comparison fails, the fault lies in the step
    // just taken.
    Database imported;
    CHARCODE code = CHARCODE_DEFAULT;
    ASSERT_EQ(mgr->importDB(csvPath.c_str(), DATABASEEXTTYPE_COMMA, &code, &imported), 0u);
    EXPECT_EQ(code, CHARCODE_UTF8);
    expectSameCells(imported, "import");

    const std::string dbPath = tmp.file("big.vqdb");
    ASSERT_EQ(mgr->save(dbPath.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, imported), 0u);
    Database loaded;
    ASSERT_EQ(mgr->load(dbPath.c_str(), &loaded), 0u);
    expectSameCells(loaded, "load");

    DatabaseTable* t = imported.getDatabaseTableAtIndex(0);
    // The export takes checked records only, so all are checked here to keep the record count
    // equal to the reference.
    for (unsigned int r = 0; r < t->recordCount(); ++r)
        t->getRecord(static_cast<int>(r))->setChecked(1);
    const std::string rowsPath = tmp.file("big.txt");
    // Written without a title row, since the headerless import would count the names as one more
    // record.
    ASSERT_EQ(mgr->exportDB(rowsPath.c_str(), DATABASEEXTTYPE_COMMA, &imported, 0), 0u);
    Database rows;
    ASSERT_EQ(mgr->importDB(rowsPath.c_str(), DATABASEEXTTYPE_COMMA, &rows), 0u);
    expectSameCells(rows, "headerless rows");
}

TEST_F(DatabaseManagerTest, CsvImportDecodesLikeTheReader)
{
    // The table has no expected values, because the result of CsvParserWriter::parse is the
    // expectation. The case of 300000 letters and one E9 is valid UTF-8 up to its last byte: an
    // import that has already taken text as UTF-8 must still end with the code page's result.
    const struct {
        std::string bytes;
        std::uint32_t codeIn;
        HUXLANGUAGEID language;
        const char* why;
    } cases[] = {
        {"\xEF\xBB\xBF" "caf\xC3\xA9,b", 0, HUXLANGUAGEID_ENGLISH, "UTF-8 with mark"},
        {"caf\xC3\xA9,b\r\nc", 0, HUXLANGUAGEID_ENGLISH, "UTF-8 without mark"},
        {"caf\xE9,b", 0, HUXLANGUAGEID_ENGLISH, "not UTF-8: the code page of the language"},
        {std::string(300000, 'a') + "\xE9", 0, HUXLANGUAGEID_ENGLISH, "not UTF-8 only far into the file"},
        {"\x83\x65\x83\x58", 0, HUXLANGUAGEID_JAPANESE, "Shift JIS"},
        {"\xEF\xBB\xBF" "a", 1, HUXLANGUAGEID_ENGLISH, "asked for UTF-8"},
        {"caf\xE9", 1, HUXLANGUAGEID_ENGLISH, "asked for UTF-8 but it is not"},
        {"\xC3\xA9", 5, HUXLANGUAGEID_ENGLISH, "another code is the code page"},
        {std::string("a\0b", 3), 0, HUXLANGUAGEID_ENGLISH, "zero bytes are not text"},
        {"\xEF\xBB", 0, HUXLANGUAGEID_ENGLISH, "a mark cut short"},
    };
    for (const auto& c : cases) {
        writeBytes(tmp.file("in.csv"), c.bytes);
        CsvParserWriter reader;
        CHARCODE readerCode = static_cast<CHARCODE>(c.codeIn);
        CsvRowList rows;
        // Reader and import get the same bytes, code and language; status, returned code, row
        // count and first cell must then agree, whether the read succeeds or not.
        const TUKSTATUS readerStatus = reader.parse(tmp.file("in.csv").c_str(), &readerCode, rows, c.language);
        Database db;
        CHARCODE code = static_cast<CHARCODE>(c.codeIn);
        EXPECT_EQ(mgr->importDB(tmp.file("in.csv").c_str(), DATABASEEXTTYPE_COMMA, &code, &db, c.language),
                  readerStatus)
            << c.why;
        EXPECT_EQ(code, readerCode) << c.why;
        if (readerStatus != 0) {
            // A refused file must not leave an empty table behind in the target.
            EXPECT_EQ(db.getTableCount(), 0u) << c.why;
            continue;
        }
        ASSERT_EQ(db.getDatabaseTableAtIndex(0)->recordCount(), rows.size()) << c.why;
        EXPECT_STREQ(db.getDatabaseTableAtIndex(0)->getCell(0, 1u), rows.front().front().c_str()) << c.why;
    }
}

}  // namespace

TEST_F(DatabaseManagerTest, ImportKeepsOnlyTheFirstRecordsItIsAllowed)
{
    // Many short rows, far more than one piece: the limit must bound what is kept on every path.
    std::string csv;
    // Rows n1 to n60000 come to 588,894 bytes. As each names its own number, the last kept record
    // shows that the first ones were kept, in order.
    for (int r = 1; r <= 60000; ++r)
        csv += "n" + std::to_string(r) + ",x\r\n";
    std::string text;
    for (int r = 1; r <= 20; ++r)
        text += "n" + std::to_string(r) + "\n\n";
    // A limit of 0 means none. The added E9 byte makes the second input invalid as UTF-8, and its
    // code asks for a code page, so the limit is also tried where the text is converted.
    const struct {
        std::string bytes;
        DATABASEEXTTYPE dialect;
        std::uint32_t code;
        unsigned int limit;
        unsigned int records;
        const char* why;
    } cases[] = {
        {csv, DATABASEEXTTYPE_COMMA, 0, 10001, 10001, "UTF-8 read piece by piece stops at the limit"},
        {csv + "\xE9", DATABASEEXTTYPE_COMMA, 3, 10001, 10001, "a code page read whole keeps the limit too"},
        {csv, DATABASEEXTTYPE_COMMA, 0, 0, 60000, "no limit keeps every record"},
        {"n1\nn2\n", DATABASEEXTTYPE_COMMA, 0, 5, 2, "fewer records than the limit"},
        {text, DATABASEEXTTYPE_TAB, 0, 4, 4, "text file"},
    };
    for (const auto& c : cases) {
        writeBytes(tmp.file("in"), c.bytes);
        Database db;
        CHARCODE code = static_cast<CHARCODE>(c.code);
        ASSERT_EQ(mgr->importDB(tmp.file("in").c_str(), c.dialect, &code, &db, HUXLANGUAGEID_GERMAN, c.limit), 0u)
            << c.why;
        const DatabaseTable* t = db.getDatabaseTableAtIndex(0);
        ASSERT_EQ(t->recordCount(), c.records) << c.why;
        // With a limit of 10001 the last record, at position 10000, must read n10001.
        EXPECT_STREQ(t->getCell(static_cast<int>(c.records) - 1, 1u), ("n" + std::to_string(c.records)).c_str())
            << c.why;
        EXPECT_EQ(t->getRecord(static_cast<int>(c.records) - 1)->getIndex(), static_cast<int>(c.records)) << c.why;
    }

    // One text record of many lines keeps its first 22 cells when limited.
    std::string lines = "[break=0]\n";
    // Under [break=0] the 500 lines are one record, and the limit of 3 counts records, not lines.
    // So the record is kept with its cells filled up to field 22.
    for (int i = 0; i < 500; ++i)
        lines += "l\n";
    writeBytes(tmp.file("long.txt"), lines);
    Database one;
    CHARCODE code = CHARCODE_DEFAULT;
    ASSERT_EQ(mgr->importDB(tmp.file("long.txt").c_str(), DATABASEEXTTYPE_TAB, &code, &one, HUXLANGUAGEID_GERMAN, 3),
              0u);
    ASSERT_EQ(one.getDatabaseTableAtIndex(0)->recordCount(), 1u);
    EXPECT_STREQ(one.getDatabaseTableAtIndex(0)->getCell(0, 22u), "l");
}

// Opening a database keeps the limits of every other road in: too many records, a file cut short or one over the
// size limit is refused whole (the note says why), longer texts are cut to the limits.
TEST_F(DatabaseManagerTest, OpeningKeepsTheLimitsOfEveryRoadIn)
{
    const std::string header = std::string("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16);
    // The layout rows end without a line break, because each record row built below brings its own
    // in front. The text therefore never ends in a line end unless a case adds one.
    const std::string heads = "1.0.0\r\nPeople\r\n1\r\n" + repeatCells("\"1\"") + "\r\n" + repeatCells("\"FLD\"") +
                              "\r\n" + repeatCells("\"Name\"");
    auto records = [](int n, const std::string& cell = "\"c\"") {
        std::string rows;
        for (int r = 0; r < n; ++r)
            rows += "\r\n" + repeatCells(cell);
        return rows;
    };
    // The cuts are made on the characters, before the conversion to UTF-16. A cut thus never
    // halves a unit, which would be refused as bad encoding instead of as a damaged file.
    const std::string whole = heads + records(3);
    using Refusal = DatabaseReadNote::Refusal;
    struct {
        std::string body;
        TUKSTATUS status;
        Refusal refusal;
        const char* why;
    } cases[] = {
        {whole, 0, Refusal::None, "three whole records"},
        {heads + records(9999), 0, Refusal::None, "as many records as a database may hold"},
        {heads + records(10000), 0x1002, Refusal::TooManyRecords, "one record more"},
        {heads + records(100000), 0x1002, Refusal::TooManyRecords, "far more: reading stops at the limit"},
        {whole.substr(0, whole.size() - 2), 0x1200, Refusal::Damaged, "cut inside the last cell"},
        {whole.substr(0, whole.size() - 4), 0x1200, Refusal::Damaged, "cut behind a comma"},
        {whole.substr(0, whole.size() - 5), 0x1200, Refusal::Damaged, "cut behind a closing mark: a short last row"},
        {heads + records(2) + "\r\n", 0, Refusal::None, "a line end behind the last row"},
    };
    for (const auto& c : cases) {
        writeBytes(tmp.file("limits.vqdb"), header + utf16(c.body));
        // Note and database are new for each case, so neither a refusal nor a table can remain
        // from the case before.
        DatabaseReadNote note;
        Database db;
        EXPECT_EQ(mgr->load(tmp.file("limits.vqdb").c_str(), &db, &note), c.status) << c.why;
        EXPECT_EQ(note.refusal, c.refusal) << c.why;
        EXPECT_EQ(db.getTableCount(), c.status == 0 ? 1u : 0u) << c.why << ": never half loaded";
    }

    // A file refused before its body, with the note telling an empty file, one cut short and one of another kind.
    const struct {
        std::string bytes;
        Refusal refusal;
        int failure;
        const char* why;
    } starts[] = {
        {"", Refusal::None, FileReason::kEmptyFile, "an empty file"},
        {"TU", Refusal::Damaged, 0, "cut inside the mark it begins with"},
        {header.substr(0, 10), Refusal::Damaged, 0, "cut inside the header"},
        {header + utf16("1.0.0\r\nPeople"), Refusal::Damaged, 0, "cut before the field lines"},
        {"Name,City\r\nAnn,Rome\r\n", Refusal::NotDatabase, 0, "a text file"},
    };
    for (const auto& c : starts) {
        writeBytes(tmp.file("start.vqdb"), c.bytes);
        DatabaseReadNote note;
        Database db;
        // Only failure is asked for here, since the note, not the status, is what tells these
        // cases apart.
        EXPECT_NE(mgr->load(tmp.file("start.vqdb").c_str(), &db, &note), 0u) << c.why;
        EXPECT_EQ(note.refusal, c.refusal) << c.why;
        EXPECT_EQ(note.openError, c.failure) << c.why;
        EXPECT_EQ(db.getTableCount(), 0u) << c.why;
    }

    // Longer values and field names are cut at UTF-16 units, as the import cuts them.
    // 79 units, then a pair of units (U+1F600) that would be units 80 and 81.
    const std::string longValue = utf16("\"" + std::string(79, 'v')) + std::string("\x3D\xD8\x00\xDE", 4) + utf16("tail\"");
    // The row is built from bytes that are already UTF-16, so each comma has to be converted
    // before it is put between them, and the row is added behind the converted layout text.
    std::string row;
    for (int f = 0; f < 22; ++f)
        row += (f ? utf16(",") : std::string()) + longValue;
    const std::string longName = std::string(40, 'n');
    writeBytes(tmp.file("long.vqdb"),
        header + utf16("1.0.0\r\nPeople\r\n1\r\n" + repeatCells("\"1\"") + "\r\n" + repeatCells("\"FLD\"") + "\r\n" +
                       repeatCells("\"" + longName + "\"") + "\r\n") + row);
    DatabaseReadNote note;
    Database db;
    ASSERT_EQ(mgr->load(tmp.file("long.vqdb").c_str(), &db, &note), 0u);
    // The load succeeds although texts were shortened, so this flag is the caller's only sign that
    // something was lost.
    EXPECT_TRUE(note.cut);
    EXPECT_EQ(std::string(db.getDatabaseTableAtIndex(0)->getCell(0, 1u)), std::string(79, 'v'))
        << "a pair of units is never split";
    EXPECT_EQ(std::string(db.getDatabaseTableAtIndex(0)->getField()->getFieldNameAtFieldIndex(1)), std::string(32, 'n'));

    // Over the size limit: refused before anything is read (a sparse file costs no disk).
    const std::string huge = tmp.file("huge.vqdb");
    // The file starts as a good one and is then stretched with zero bytes. Reading those would
    // give 0x1001 for zero characters, so the status expected below shows that the size is checked
    // first.
    writeBytes(huge, header + utf16(whole));
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(dblimits::kMaxFileBytes + 2)), 0);
    // The note still says that texts were cut in the load before, so it is reset before being used
    // again.
    note = DatabaseReadNote();
    EXPECT_EQ(mgr->load(huge.c_str(), &note), 0x1002u);
    EXPECT_EQ(note.refusal, Refusal::TooLarge);
}
