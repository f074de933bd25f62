// Label files through the label manager: save (entries, comment, refusals, failures that keep the old file),
// open (round trip, refused label types, hostile files, the linked database's fallbacks), new, copy, close.
#include "core/label/LabelManager.h"

#include "core/base/FiniteGeometry.h"
#include "core/base/MemoryManager.h"
#include "core/base/Serializer.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FaultInjection.h"
#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/TUKTemplateList.h"

#include "LabelDocSupport.h"
#include "LabelTestSupport.h"
#include "support/InstalledLabelTypes.h"
#include "core/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using filestest::makeZip;
using filestest::readText;
using filestest::writeText;
using filestest::zipNames;
using labeldoc::addText;
using labeldoc::fillEveryKind;
using labeldoc::recordBytes;

namespace {

// The label type the fixture installs. Tests that need a type which is not installed use 12345 or
// 99999, so this value must stay different from both.
constexpr unsigned int kInstalledType = 10201;

// Returns the unpacked bytes of one entry, or an empty string when the archive or the entry is
// missing. Callers therefore check the size before they cut the header off.
std::string entryBytes(const std::string& zip, const std::string& name)
{
    std::string out;
    unzFile uf = unzOpen(zip.c_str());
    if (!uf)
        return out;
    // The 1 asks for a case-sensitive match, so an entry written with other capitals would count
    // as missing.
    if (unzLocateFile(uf, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
        char buffer[4096];
        int n = 0;
        // The read returns the number of bytes, 0 at the end and a negative value on error. Both
        // of the latter end the loop, so a damaged entry gives what was unpacked before the
        // damage.
        while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        unzCloseCurrentFile(uf);
    }
    unzClose(uf);
    return out;
}

std::string comment(const std::string& zip)
{
    std::string text;
    unzFile uf = unzOpen(zip.c_str());
    if (!uf)
        return text;
    char buffer[64] = {};
    // The length returned is used and not a terminating zero, so the flag byte after "VQ." is kept
    // for the comparison.
    int n = unzGetGlobalComment(uf, buffer, sizeof buffer);
    if (n > 0)
        text.assign(buffer, static_cast<std::size_t>(n));
    unzClose(uf);
    return text;
}

// Takes the counters as one value, indexed by kind, so that a test can compare the whole set from
// before and after a call in a single check.
std::array<unsigned int, OBJECTTYPE_COUNT> counters()
{
    std::array<unsigned int, OBJECTTYPE_COUNT> values {};
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        values[static_cast<std::size_t>(k)] = Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(k));
    return values;
}

// Gives each kind a different value: setCounters(500) makes 500, 501, 502 and so on. Two counters
// that changed places would then show as well.
void setCounters(unsigned int base)
{
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), base + static_cast<unsigned int>(k));
}

// Sets up both managers anew for each test, with one label type installed and a private home for
// the files. The helpers build a full label or a small database, then save and open through the
// manager under test.
class LabelManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(types.install(kInstalledType));
        // Both managers are single instances shared by the whole program. Deleting them before
        // they are fetched drops the current label and database a former test left.
        LabelManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        manager = LabelManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        databases = DatabaseManager::GetInstance();
        ASSERT_NE(databases, nullptr);
    }
    void TearDown() override
    {
        // Faults are cleared first, so that a test which stopped halfway does not pass its planned
        // failure on to the clean-up or to the next test.
        FaultInjection::reset();
        LabelManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
    }

    std::string path(const std::string& name) const { return home.root() + "/" + name; }

    // A current label of the installed type holding every kind of object.
    Label* makeLabel(bool linked = false)
    {
        // The manager owns this label and makes it the current one, so tests use the pointer
        // without closing it.
        Label* label = manager->newLabel(kInstalledType, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL,
            static_cast<LABELCATEGORY>(1));
        EXPECT_NE(label, nullptr);
        fillEveryKind(*label, linked);
        // fillEveryKind sets a type id of its own. Setting it again ties the label to the type
        // this fixture installed, which an open insists on.
        label->setLabelTypeID(kInstalledType);
        return label;
    }

    // A current database with table 0 holding one record per name.
    void makeDatabase(std::initializer_list<const char*> names)
    {
        // Replaces the current database by a new one, so a test that calls this twice works with
        // the second.
        databases->create("People");
        DatabaseTable table;
        TableField field;
        // Fields are counted from 1, while records and tables are counted from 0. With Ann, Bob
        // and Cid, Bob is record 1 and his name is in field 1.
        field.setFieldNameAtFieldIndex("Name", 1);
        table.setField(&field);
        for (const char* name : names) {
            TableRecord record;
            record.setCellAtFieldIndex(name, 1);
            table.appendRecord(record);
        }
        databases->getDatabase()->insertTableAtIndex(table, 0);
    }

    // The default refuses to write over an existing file. A test that saves to the same path twice
    // has to pass 1.
    TUKSTATUS save(const std::string& file, unsigned char overwrite = 0, LABELTYPE kind = LABELTYPE_LABEL)
    {
        char* target = const_cast<char*>(file.c_str());
        return manager->saveLabel(target, overwrite, kind);
    }

    // With underManager at 1 the opened label becomes the manager's current one. With 0 the caller
    // gets a separate label and has to give it back through closeLabel.
    Label* open(const std::string& file, unsigned char underManager = 1, DBOPENSTATE* state = nullptr,
        Database** database = nullptr)
    {
        char* source = const_cast<char*>(file.c_str());
        return manager->openLabel(source, underManager, state, database);
    }

    // Declared first, so it is built before the other members and destroyed after them; the files
    // tests make through path() lie below its root.
    PrivateHome home;
    testtypes::InstalledLabelTypes types;
    LabelManager* manager = nullptr;
    DatabaseManager* databases = nullptr;
};

TEST_F(LabelManagerTest, SavedLabelReopensByteIdentical)
{
    makeLabel();
    const std::string file = path("every.vq");
    ASSERT_EQ(save(file), TUK_OK);
    EXPECT_STREQ(manager->getLabelRef()->getLabelFilePath(), file.c_str());

    EXPECT_EQ(zipNames(file), std::vector<std::string>{"Contents/Label.bin"});
    EXPECT_EQ(comment(file), "VQ.");
    const char* name = file.c_str();
    EXPECT_EQ(manager->isLabelDBConnected(name), 0);

    const std::string stored = entryBytes(file, "Contents/Label.bin");
    ASSERT_GT(stored.size(), 16u);
    EXPECT_EQ(stored.substr(0, 16), std::string("HUX0\x01\0\0\0\x40\0\0\0\0\0\0\0", 16));

    // The counters are remembered and then zeroed in memory, so that finding the same values after
    // the open proves they came out of the file.
    const auto saved = counters();
    setCounters(0);
    Label* old = manager->getLabelRef();
    // Preset to a value that an unlinked label cannot give, so that the check for DBOPENSTATE_NONE
    // sees a real write.
    DBOPENSTATE state = DBOPENSTATE_EXTERNAL;
    Label* opened = open(file, 1, &state);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, old);
    EXPECT_EQ(manager->getLabelRef(), opened);
    EXPECT_EQ(state, DBOPENSTATE_NONE);
    EXPECT_EQ(counters(), saved); // the file's counters belong to the label that became current

    // The opened label is written out again and compared with the entry behind its 16-byte header.
    // This also covers fields that no other line of the test looks at.
    std::vector<unsigned char> again = recordBytes(*opened);
    EXPECT_EQ(std::string(again.begin(), again.end()), stored.substr(16));
    OBJECTTYPE type = OBJECTTYPE_BASE;
    // The default text is stored as an identifier. It has to lead to an object in the tree that
    // was read, and the kind handed back has to be a text.
    EXPECT_NE(opened->getLabelObject(opened->getDefaultTextID(), &type), nullptr);
    EXPECT_EQ(type, OBJECTTYPE_TEXT);
}

// The base of the work folders may be another user's, who can rename a work folder away and put another folder, or
// a link to one, at its path between its making and its use. The save packs, and the open unpacks into and reads,
// the folder held: the label comes out whole, and nothing lands in, or is taken from, what took the path.
TEST_F(LabelManagerTest, AWorkFolderSwappedAwayIsStillTheOneUsed)
{
    namespace fs = std::filesystem;
    // Plain text that is no label record. If the save or the open used the folder at the path, the
    // comparisons below would fail.
    const std::string decoy = "a label that is not the one saved";
    const struct {
        const char* why;
        bool link; // a link to another folder at the path; else a folder
    } swaps[] = {
        {"another folder put at its path", false},
        {"a link to another folder put at its path", true},
    };
    int n = 0;
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap.why);
        const std::string other = path("other" + std::to_string(++n));
        // Both lists stand outside the inner block because the hook fills them by reference and
        // they are checked after it has gone.
        std::vector<std::string> taken; // the paths another folder or link took
        std::vector<std::string> aside; // where the work folders went
        {
            // The hook runs each time a work folder has been made, before its user gets to work
            // with it. It lives as long as the inner block, so the checks and the clean-up after
            // the block run without it.
            WorkFolder::AfterMakeForTests swapAway([&](const WorkFolder& work) {
                // What took the path holds a contents folder of its own, as a saved label's.
                fs::create_directories(other + "/Contents");
                writeText(other + "/Contents/Label.bin", decoy);
                const std::string moved = work.path() + "-aside";
                // Moving the work folder aside frees its path for the link or the copy that is put
                // there next.
                EXPECT_EQ(::rename(work.path().c_str(), moved.c_str()), 0);
                std::error_code ec;
                if (swap.link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::copy(other, work.path(), fs::copy_options::recursive, ec);
                EXPECT_FALSE(ec) << ec.message();
                taken.push_back(work.path());
                aside.push_back(moved);
            });
            makeLabel();
            const std::string file = path("swapped" + std::to_string(n) + ".vq");
            ASSERT_EQ(save(file), TUK_OK);
            // Taken after the save, since the save changes the label: its file path is part of the
            // record. A record taken before would differ from the stored one.
            const std::vector<unsigned char> made = recordBytes(*manager->getLabelRef()); // with its new path
            EXPECT_EQ(zipNames(file), std::vector<std::string>{"Contents/Label.bin"});
            const std::string stored = entryBytes(file, "Contents/Label.bin");
            ASSERT_GT(stored.size(), 16u);
            // Compared inside EXPECT_TRUE, so that a failure prints the short message and not two
            // whole binary records.
            EXPECT_TRUE(stored.substr(16) == std::string(made.begin(), made.end())) << "the label saved, not the decoy";

            Label* opened = open(file);
            ASSERT_NE(opened, nullptr);
            const std::vector<unsigned char> again = recordBytes(*opened);
            EXPECT_TRUE(std::string(again.begin(), again.end()) == stored.substr(16)) << "the label opened";
        }
        EXPECT_EQ(taken.size(), 2u) << "one work folder for the save, one for the open";
        for (const std::string& at : taken) {
            // Behind a link the place to look is the folder it points to; otherwise it is the copy
            // made at the path itself.
            const std::string contents = swap.link ? other : at;
            std::vector<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(contents))
                names.push_back(fs::relative(entry.path(), contents).string());
            // A directory is listed in no fixed order, so the names are sorted before they are
            // compared.
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"Contents", "Contents/Label.bin"}))
                << "nothing landed in " << at;
            EXPECT_EQ(readText(contents + "/Contents/Label.bin"), decoy);
            std::error_code ec;
            // For a link this removes the link and not the folder behind it, so the next path in
            // the list can still be checked against the same folder.
            fs::remove_all(at, ec);
        }
        for (const std::string& at : aside) {
            // The work folder has lost its path by the time it is cleaned up. Its contents are
            // removed where it now lies, while the empty folder itself stays and is left for the
            // test to remove.
            EXPECT_TRUE(fs::is_directory(at) && fs::is_empty(at)) << "the folder held is emptied where it went";
            std::error_code ec;
            fs::remove_all(at, ec);
        }
    }
}

TEST_F(LabelManagerTest, LinkedLabelEmbedsTheSelectedRecordOnly)
{
    makeDatabase({"Ann", "Bob", "Cid"});
    Label* label = makeLabel(true);
    ASSERT_TRUE(label->isDBConnected());
    // Records are counted from 0, so this selects Bob, the middle one. Taking the first or the
    // last record by mistake would show.
    label->setSelectedRecordIndex(1);
    const std::string file = path("linked.vq");
    ASSERT_EQ(save(file), TUK_OK);
    EXPECT_EQ(zipNames(file), (std::vector<std::string>{"Contents/Database.vqdb", "Contents/Label.bin"}));
    EXPECT_EQ(comment(file), std::string("VQ.\x01"));
    const char* name = file.c_str();
    EXPECT_EQ(manager->isLabelDBConnected(name), 1);

    // The entry is written to a file and loaded into a database of the test's own, which leaves
    // the current one with its three records out of the comparison.
    writeText(path("embedded.vqdb"), entryBytes(file, "Contents/Database.vqdb"));
    Database embedded;
    ASSERT_EQ(databases->load(path("embedded.vqdb").c_str(), &embedded), TUK_OK);
    ASSERT_NE(embedded.getDatabaseTableAtIndex(0), nullptr);
    ASSERT_EQ(embedded.getDatabaseTableAtIndex(0)->recordCount(), 1u);
    EXPECT_STREQ(embedded.getDatabaseTableAtIndex(0)->getCell(0, 1u), "Bob");
}

TEST_F(LabelManagerTest, SaveRefusalsChangeNothing)
{
    Label* label = makeLabel();
    char before[] = "/labels/before.vq";
    label->setLabelFilePath(before);
    const std::string file = path("exists.vq");
    // Overwriting is not asked for in the save below, so a file that is already there has to stop
    // it before anything is written.
    writeText(file, "old bytes");

    EXPECT_EQ(save(file, 0), TUK_ERR_EXISTS);
    EXPECT_EQ(readText(file), "old bytes");
    EXPECT_STREQ(label->getLabelFilePath(), "/labels/before.vq");

    // A linked label whose database has no table 0 cannot be saved; no file appears.
    databases->create("Empty");
    // The field character in this text is what links the label. Without it the save would need no
    // database and would succeed.
    addText(*label, "field", true, 30);
    ASSERT_TRUE(label->isDBConnected());
    EXPECT_EQ(save(path("nodb.vq")), TUK_ERR_NODATABASE);
    EXPECT_FALSE(std::filesystem::exists(path("nodb.vq")));
    EXPECT_STREQ(label->getLabelFilePath(), "/labels/before.vq");
}

TEST_F(LabelManagerTest, FailedSaveKeepsOldFileAndPath)
{
    Label* label = makeLabel();
    char before[] = "/labels/before.vq";
    label->setLabelFilePath(before);
    const std::string file = path("keep.vq");
    writeText(file, "old bytes");
    // The number says which call of that kind fails. Two different writes, the close, the sync and
    // the final rename are tried, so the save is stopped at points from its first write to its
    // last step.
    const std::pair<FaultInjection::Point, long> faults[] = {{FaultInjection::Write, 1}, {FaultInjection::Write, 2},
        {FaultInjection::Close, 1}, {FaultInjection::Fsync, 1}, {FaultInjection::Rename, 1}};
    for (auto [point, n] : faults) {
        FaultInjection::failAt(point, n);
        EXPECT_NE(save(file, 1), TUK_OK) << point << " " << n;
        // Cleared before the checks, so that reading the file back does not run into the planned
        // failure.
        FaultInjection::reset();
        EXPECT_EQ(readText(file), "old bytes") << point << " " << n;
        EXPECT_STREQ(label->getLabelFilePath(), "/labels/before.vq");
    }
    // Looks at regular files directly in the home folder, beside the target. Folders there belong
    // to the set-up and are passed over.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(home.root()))
        if (e.is_regular_file())
            left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.vq"}); // no temporary file stays behind

    // The same label is saved once more without a fault. This shows that the failed attempts did
    // not spoil it, and now the path in the label follows.
    ASSERT_EQ(save(file, 1), TUK_OK);
    EXPECT_EQ(zipNames(file), std::vector<std::string>{"Contents/Label.bin"});
    EXPECT_STREQ(label->getLabelFilePath(), file.c_str());
}

TEST_F(LabelManagerTest, TemplateSaveWritesTypeSixtyFiveAndNoDatabase)
{
    makeDatabase({"Ann"});
    Label* label = makeLabel(true);
    const std::string file = path("template.vq");
    ASSERT_EQ(save(file, 1, LABELTYPE_TEMPLATE), TUK_OK);
    EXPECT_EQ(zipNames(file), std::vector<std::string>{"Contents/Label.bin"});
    EXPECT_EQ(comment(file), std::string("VQ.\x01")); // the flag still tells that the label is linked
    // The type stands in bytes 8 to 11 of the header, lowest byte first; 0x41 is the 65 of the
    // test's name.
    EXPECT_EQ(entryBytes(file, "Contents/Label.bin").substr(8, 4), std::string("\x41\0\0\0", 4));
    // Saving as a template changes the type of the label in memory as well, not just that of the
    // file.
    EXPECT_EQ(label->getLabelType(), LABELTYPE_TEMPLATE);
}

TEST_F(LabelManagerTest, OpenRefusesUninstalledTypeAndKeepsCurrentLabel)
{
    Label* label = makeLabel();
    // Saving does not ask whether the type is installed, so such a file can be made here; it is
    // the open that refuses it.
    label->setLabelTypeID(99999);
    const std::string file = path("foreign.vq");
    ASSERT_EQ(save(file), TUK_OK);

    Label* current = manager->getLabelRef();
    // Set after the save, so the counters in memory differ from those in the file. Counters taken
    // over from the refused file would be noticed.
    setCounters(500);
    const auto before = counters();
    // A refused open still has to write the state, so it begins with a value other than the one
    // expected.
    DBOPENSTATE state = DBOPENSTATE_EMBEDDED;
    EXPECT_EQ(open(file, 1, &state), nullptr);
    EXPECT_EQ(manager->getLabelRef(), current);
    EXPECT_EQ(counters(), before);
    EXPECT_EQ(state, DBOPENSTATE_NONE);
    // A separate open refuses the type in the same way: the check does not depend on the label
    // becoming current.
    EXPECT_EQ(open(file, 0), nullptr);
    EXPECT_EQ(counters(), before);
}

TEST_F(LabelManagerTest, SeparateLabelsLeaveCountersAndCurrentAlone)
{
    makeLabel();
    const std::string file = path("print.vq");
    ASSERT_EQ(save(file), TUK_OK);
    Label* current = manager->getLabelRef();
    // Values unlike those stored in the file, so that a copy which took over the file's counters
    // would be seen.
    setCounters(7);
    const auto before = counters();

    Label* copy = nullptr;
    Database* database = nullptr;
    char* source = const_cast<char*>(file.c_str());
    // The place for the database is required. The call fails before it makes a label, so there is
    // nothing to close.
    EXPECT_EQ(LabelManager::copyLabel(source, &copy, nullptr), TUK_ERR_BADARG);
    EXPECT_EQ(copy, nullptr);
    ASSERT_EQ(LabelManager::copyLabel(source, &copy, &database), TUK_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, current);
    EXPECT_EQ(manager->getLabelRef(), current);
    EXPECT_EQ(counters(), before);

    // The current label belongs to the manager and cannot be closed this way. The pointer handed
    // in stays as it was.
    EXPECT_EQ(LabelManager::closeLabel(&current), TUK_ERR_GENERAL);
    EXPECT_EQ(current, manager->getLabelRef());
    // Closing sets the caller's pointer to null, so a second close of the same variable is refused
    // and does not touch the freed label.
    ASSERT_EQ(LabelManager::closeLabel(&copy), TUK_OK);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(LabelManager::closeLabel(&copy), TUK_ERR_GENERAL);
    EXPECT_EQ(LabelManager::closeLabel(nullptr), TUK_ERR_GENERAL);

    char missing[] = "/nonexistent/none.vq";
    ASSERT_EQ(LabelManager::copyLabel(missing, &copy, &database), TUK_OK); // the caller tests the label
    EXPECT_EQ(copy, nullptr);
}

// A text keeps one attribute record, with its two font names, per character: opening twice the text may take at
// most twice the reader's work, counted as the bytes it copies into its scratch buffer and the bytes cleared through
// the memory manager (a scratch grown to the text's size and cleared for every name would be seen there).
TEST_F(LabelManagerTest, OpeningALongTextTakesWorkInProportionToItsLength)
{
    // Saves a text of the given length, opens it as a separate label and returns the bytes of work
    // the open took. The 0ull of the early exit has the type of the normal result, as a lambda
    // without a stated return type needs.
    const auto workToOpen = [&](std::size_t characters) {
        Label* label = manager->newLabel(kInstalledType, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL,
            static_cast<LABELCATEGORY>(1));
        EXPECT_NE(label, nullptr);
        if (label == nullptr)
            return 0ull;
        label->setLabelTypeID(kInstalledType);
        TextLabelObject* text = addText(*label, "", false, 1);
        TUKStringAttribute attribute;
        char font[] = "Helvetica";
        char face[] = "Helvetica-Bold";
        attribute.setFontName(font);
        attribute.setFullFontName(face);
        std::string content(characters, 'x');
        char* chars = content.data();
        // The attribute is handed over with the text, so every character carries both font names
        // and the number of name reads grows with the length.
        text->getAttributeTextRef()->initialize(chars, &attribute);
        const std::string file = path("long" + std::to_string(characters) + ".vq");
        EXPECT_EQ(save(file), TUK_OK);
        // Both are running totals of the program, so the work of one open is the difference
        // between the value after it and the value before.
        const auto readerWork = [] { return Serializer::scratchBytesWritten() + MemoryManager::bytesSet(); };
        const unsigned long long before = readerWork();
        // Opened apart from the manager, so that the label can be closed right here and the second
        // measurement starts from the same state as the first.
        Label* opened = open(file, 0);
        const unsigned long long work = readerWork() - before;
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            // The text was added last to a new label, so it is at the end of the root's list. Its
            // attribute count shows that the whole text was read.
            auto* back = static_cast<TextLabelObject*>(opened->getRootLabelObjectRef()->getObjectsRef()->back());
            EXPECT_EQ(back->getAttributeTextRef()->getAttributeCount(), static_cast<int>(characters));
            LabelManager::closeLabel(&opened);
        }
        return work;
    };
    const unsigned long long small = workToOpen(4000);
    const unsigned long long large = workToOpen(8000);
    // Guards the next check: if the counters stood still, both values would be 0 and 0 <= 2 * 0
    // would hold.
    EXPECT_GT(small, 4000u) << "the counter sees the text's reads";
    // Work made of a fixed part a and b for each character gives a + 8000b, which is at most 2 *
    // (a + 4000b). Work growing with the square of the length would come to about four times as
    // much.
    EXPECT_LE(large, 2 * small) << "work at 4000 characters: " << small << ", at 8000: " << large;
}

TEST_F(LabelManagerTest, HostileFilesOpenAsErrors)
{
    makeLabel();
    const std::string good = path("good.vq");
    ASSERT_EQ(save(good), TUK_OK);
    const std::string bin = entryBytes(good, "Contents/Label.bin");
    const std::string header = bin.substr(0, 16);
    std::string hugeString = bin;
    // the file path's length, right after kind, label property, version and type id
    std::size_t at = 16 + 4 + LabelProperty::kSerializedSize + 2 + 4;
    // Read lowest byte first this is 0xFFFFFFF0, so close to the top of 32 bits that adding it to
    // a position in that width would wrap round to a small number.
    hugeString.replace(at, 4, "\xF0\xFF\xFF\xFF");
    std::string hugeImage = bin;
    // Counted back from the end of the record, because the objects before the image vary in
    // length. The value is 0x7FFFFFFF, the largest a signed 32-bit number can hold, so a test for
    // a negative length would not catch it.
    hugeImage.replace(bin.size() - 48 - 16 - 4 - 8 - 4, 4, "\xFF\xFF\xFF\x7F");

    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        const char* why;
    };
    // The cases start from the valid record, so each is refused for the one thing changed in it:
    // the archive's names, the length of the entry, or a length stored inside the record.
    const Case cases[] = {
        {{{"Contents/Label.bin", bin}, {"Other/Label.bin", bin}}, "two top-level items"},
        {{{"../Contents/Label.bin", bin}}, "parent folder in a name"},
        {{{"/Contents/Label.bin", bin}}, "absolute name"},
        {{{"Contents/Database.vqdb", "TUK0"}}, "no label entry"},
        {{{"Contents/Label.bin", ""}}, "empty label entry"},
        {{{"Contents/Label.bin", header}}, "header only"},
        {{{"Contents/Label.bin", bin.substr(0, bin.size() / 2)}}, "truncated record"},
        {{{"Contents/Label.bin", bin.substr(0, bin.size() - 1)}}, "one byte short"},
        {{{"Contents/Label.bin", hugeString}}, "string length far past the end"},
        {{{"Contents/Label.bin", hugeImage}}, "label image length far past the end"},
        {{{"Contents/Label.bin", header + std::string(4000, '\xff')}}, "garbage record"},
    };
    Label* current = manager->getLabelRef();
    // Set after the valid file was written, so the counters differ from the ones stored in it and
    // a partly read file cannot change them unseen.
    setCounters(40);
    const auto before = counters();
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = path("hostile" + std::to_string(i++) + ".vq");
        makeZip(file, c.entries, "VQ.");
        // Each file is tried both as the new current label and as a separate one. Neither way may
        // replace the current label or move the counters.
        EXPECT_EQ(open(file, 1), nullptr) << c.why;
        EXPECT_EQ(open(file, 0), nullptr) << c.why;
        EXPECT_EQ(manager->getLabelRef(), current) << c.why;
        EXPECT_EQ(counters(), before) << c.why;
    }
    writeText(path("text.vq"), "not an archive");
    EXPECT_EQ(open(path("text.vq")), nullptr);
    std::string cut = readText(good);
    // A zip archive keeps its directory at the end, so the first half of the file has entries but
    // no list of them.
    writeText(path("cut.vq"), cut.substr(0, cut.size() / 2));
    EXPECT_EQ(open(path("cut.vq")), nullptr);
    EXPECT_EQ(open(home.root()), nullptr); // a folder
    EXPECT_EQ(manager->getLabelRef(), current);
}

// These tests ask which database an open ends up with: the file at the stored path, one of the
// same name in the label folder's Database folder, or the copy embedded in the label file. Each
// source holds a different name in its first record, so currentCell tells which was used.
class LinkedOpenTest : public LabelManagerTest {
protected:
    // Saves a linked label naming storedPath as its database; the current database is then emptied.
    std::string saveLinked(const char* storedPath)
    {
        makeDatabase({"Ann", "Bob"});
        Label* label = makeLabel(true);
        // Record 0 is Ann, so the embedded copy holds Ann alone, and finding that name means the
        // copy was used.
        label->setSelectedRecordIndex(0);
        if (storedPath) {
            char* stored = const_cast<char*>(storedPath);
            label->setConnectDBPath(stored);
        }
        const std::string file = path("linked.vq");
        // Tests call this repeatedly for the same file name, so it has to be allowed to write over
        // the last one.
        EXPECT_EQ(save(file, 1), TUK_OK);
        // The database Ann came from is replaced by one without tables. Finding her name later
        // means that the open loaded it.
        databases->create("Other");
        // Put to 0 so that a test can tell whether an open touched the flag: an embedded copy made
        // current sets it to 1, and a copy handed to the caller leaves it.
        databases->setSaved(0);
        return file;
    }

    // A database file with one record holding name.
    std::string writeDatabase(const std::string& file, const char* name)
    {
        // This replaces the current database too, so call it before anything that relies on the
        // current one.
        makeDatabase({name});
        EXPECT_EQ(databases->save(file.c_str(), "1.0.0", 0, DATABASEEXTTYPE_COMMA), TUK_OK);
        return file;
    }

    // Gives null when there is no database, table or record. EXPECT_STREQ takes null as unequal to
    // a string, so a missing database is reported as a failed check and does not crash the test.
    const char* currentCell()
    {
        DatabaseTable* table = databases->getDatabase() ? databases->getDatabase()->getDatabaseTableAtIndex(0) : nullptr;
        return table && table->recordCount() > 0 ? table->getCell(0, 1u) : nullptr;
    }
};

TEST_F(LinkedOpenTest, StoredDatabaseFileIsUsed)
{
    // Written before the label is saved, as saveLinked then makes its own current database with
    // Ann and Bob for the embedded copy.
    const std::string external = writeDatabase(path("People.vqdb"), "External");
    const std::string file = saveLinked(external.c_str());
    DBOPENSTATE state = DBOPENSTATE_NONE;
    ASSERT_NE(open(file, 1, &state), nullptr);
    EXPECT_EQ(state, DBOPENSTATE_EXTERNAL);
    EXPECT_STREQ(currentCell(), "External");
}

TEST_F(LinkedOpenTest, MissingStoredFileFallsBackToLabelFolderThenEmbedded)
{
    const std::string file = saveLinked(path("gone/People.vqdb").c_str());
    DBOPENSTATE state = DBOPENSTATE_NONE;
    ASSERT_NE(open(file, 1, &state), nullptr);
    EXPECT_EQ(state, DBOPENSTATE_EMBEDDED);
    EXPECT_STREQ(currentCell(), "Ann");
    // The embedded copy comes from a temporary place, so it keeps no path that a later save could
    // take for its file.
    EXPECT_EQ(databases->getDatabase()->getDatabasePath(), nullptr);
    EXPECT_EQ(databases->getSaved(), 1); // an embedded copy counts as unsaved

    std::string folder;
    ASSERT_TRUE(FileManager::getLabelDirectory(folder));
    std::filesystem::create_directories(folder + "/Database");
    // The file name is that of the stored path, People.vqdb, and only the folder differs. The same
    // label file opened again now finds this one and prefers it to the embedded copy.
    writeDatabase(folder + "/Database/People.vqdb", "Beside");
    ASSERT_NE(open(file, 1, &state), nullptr);
    EXPECT_EQ(state, DBOPENSTATE_EXTERNAL);
    EXPECT_STREQ(currentCell(), "Beside");
}

TEST_F(LinkedOpenTest, StoredPathThatIsNoDatabaseIsIgnored)
{
    const std::string notDatabase = path("secret.txt");
    writeText(notDatabase, "TUK? not a database");
    struct Case {
        std::string stored;
        DBOPENSTATE state;
        const char* why;
    };
    // The two embedded states differ in whether a path was stored: EMBEDDED when there was one
    // that could not be used, EMBEDDED_ONLY when there was none to try.
    const Case cases[] = {
        {notDatabase, DBOPENSTATE_EMBEDDED, "an existing file without the database header"},
        {home.root(), DBOPENSTATE_EMBEDDED, "a folder"},
        {"", DBOPENSTATE_EMBEDDED_ONLY, "no stored path"},
        {"/x/..", DBOPENSTATE_EMBEDDED, "a name that is no plain file name"},
    };
    for (const auto& c : cases) {
        // An empty entry is passed as null, so saveLinked leaves the path unset and does not store
        // an empty one.
        const std::string file = saveLinked(c.stored.empty() ? nullptr : c.stored.c_str());
        DBOPENSTATE state = DBOPENSTATE_NONE;
        ASSERT_NE(open(file, 1, &state), nullptr) << c.why;
        EXPECT_EQ(state, c.state) << c.why;
        EXPECT_STREQ(currentCell(), "Ann") << c.why;
        // The file that was named but is no database has to keep its content after the open.
        EXPECT_EQ(readText(notDatabase), "TUK? not a database");
    }
}

TEST_F(LinkedOpenTest, CallersDatabaseReceivesTheEmbeddedCopy)
{
    const std::string file = saveLinked(nullptr);
    Database own;
    // The caller passes the address of a pointer to its own object, and the open fills that
    // object.
    Database* slot = &own;
    DBOPENSTATE state = DBOPENSTATE_NONE;
    Label* label = open(file, 0, &state, &slot);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(state, DBOPENSTATE_EMBEDDED_ONLY);
    ASSERT_NE(own.getDatabaseTableAtIndex(0), nullptr);
    EXPECT_STREQ(own.getDatabaseTableAtIndex(0)->getCell(0, 1u), "Ann");
    EXPECT_EQ(own.getDatabasePath(), nullptr);
    // Still the value saveLinked set. Had the embedded copy become the current database, this
    // would be 1.
    EXPECT_EQ(databases->getSaved(), 0); // the current database is not touched
    EXPECT_EQ(LabelManager::closeLabel(&label), TUK_OK);
}

// The embedded database goes into, and comes out of, the work folder held: a folder or link put at its path after
// its making, holding a database of its own, neither takes the copy saved nor gives its own to the open.
TEST_F(LinkedOpenTest, AWorkFolderSwappedAwayHoldsTheEmbeddedDatabase)
{
    namespace fs = std::filesystem;
    // A real database file, so that it would load without an error if it were picked up by
    // mistake. The name in its record is then what gives it away.
    const std::string decoy = readText(writeDatabase(path("decoy.vqdb"), "Decoy"));
    const struct {
        const char* why;
        bool link; // a link to another folder at the path; else a folder
    } swaps[] = {
        {"another folder put at its path", false},
        {"a link to another folder put at its path", true},
    };
    int n = 0;
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap.why);
        const std::string other = path("other" + std::to_string(++n));
        // Where the save writes its contents, and where the open unpacks the file's entries.
        const std::vector<std::string> decoys = {
            "Contents/Database.vqdb", "Contents/Label.bin", "Database.vqdb", "Label.bin"};
        // Built before the hook is set, as the three work folders of one pass all get this same
        // folder, or a copy of it, at their path.
        fs::create_directories(other + "/Contents");
        for (const std::string& name : decoys)
            writeText(other + "/" + name, name.ends_with(".vqdb") ? decoy : "a label that is not the one saved");
        std::vector<std::string> taken;
        std::vector<std::string> aside;
        {
            WorkFolder::AfterMakeForTests swapAway([&](const WorkFolder& work) {
                const std::string moved = work.path() + "-aside";
                EXPECT_EQ(::rename(work.path().c_str(), moved.c_str()), 0);
                std::error_code ec;
                if (swap.link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::copy(other, work.path(), fs::copy_options::recursive, ec);
                EXPECT_FALSE(ec) << ec.message();
                taken.push_back(work.path());
                aside.push_back(moved);
            });
            // The first work folder is made by the save in here. The two opens below make one
            // each, which gives the three counted at the end.
            const std::string file = saveLinked(nullptr);
            EXPECT_EQ(zipNames(file), (std::vector<std::string>{"Contents/Database.vqdb", "Contents/Label.bin"}));
            writeText(path("embedded.vqdb"), entryBytes(file, "Contents/Database.vqdb"));
            Database embedded;
            ASSERT_EQ(databases->load(path("embedded.vqdb").c_str(), &embedded), TUK_OK) << "the copy saved";
            ASSERT_NE(embedded.getDatabaseTableAtIndex(0), nullptr);
            EXPECT_STREQ(embedded.getDatabaseTableAtIndex(0)->getCell(0, 1u), "Ann");

            DBOPENSTATE state = DBOPENSTATE_NONE;
            ASSERT_NE(open(file, 1, &state), nullptr);
            EXPECT_EQ(state, DBOPENSTATE_EMBEDDED_ONLY);
            EXPECT_STREQ(currentCell(), "Ann") << "the current database from the copy opened";

            // The second open is separate and fills this object. The embedded database thus takes
            // both ways out of the work folder: into the current database and into the caller's.
            Database own;
            Database* slot = &own;
            Label* label = open(file, 0, &state, &slot);
            ASSERT_NE(label, nullptr);
            ASSERT_NE(own.getDatabaseTableAtIndex(0), nullptr);
            EXPECT_STREQ(own.getDatabaseTableAtIndex(0)->getCell(0, 1u), "Ann") << "the caller's from the copy opened";
            EXPECT_EQ(LabelManager::closeLabel(&label), TUK_OK);
        }
        EXPECT_EQ(taken.size(), 3u) << "one work folder for the save, one for each open";
        for (const std::string& at : taken) {
            const std::string contents = swap.link ? other : at;
            std::vector<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(contents))
                names.push_back(fs::relative(entry.path(), contents).string());
            std::sort(names.begin(), names.end());
            // The walk lists folders as well as files, so the four files and the Contents folder
            // make five names. A sixth would be something the save or the open had written there.
            std::vector<std::string> expected = decoys;
            expected.push_back("Contents");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names, expected) << "nothing landed in " << at;
            // A file written over would keep its name and pass the check above, so the content is
            // compared too.
            EXPECT_TRUE(readText(contents + "/Contents/Database.vqdb") == decoy) << "its database left alone";
            EXPECT_TRUE(readText(contents + "/Database.vqdb") == decoy) << "its database left alone";
            std::error_code ec;
            fs::remove_all(at, ec);
        }
        // Here the moved folders are just cleared away; what has to be left in them is checked in
        // the test for plain labels.
        for (const std::string& at : aside) {
            std::error_code ec;
            fs::remove_all(at, ec);
        }
    }
}

TEST_F(LabelManagerTest, NewLabelTakesTheInstalledType)
{
    // Values other than zero, so that the zeros found below show that a new label starts its
    // counters again.
    setCounters(9);
    Label* label = manager->newLabel(kInstalledType, LABELORIWNTATION_VERTICAL, LABELFOLD_FOLDED,
        static_cast<LABELCATEGORY>(2));
    ASSERT_NE(label, nullptr);
    // The type id, version, size and margins come from the installed type, while orientation,
    // folding and category come from the arguments of the call.
    EXPECT_EQ(label->getLabelTypeID(), kInstalledType);
    EXPECT_EQ(label->getLabelVersion(), 3);
    EXPECT_FLOAT_EQ(label->getSize(1.0f).width, 331);
    EXPECT_FLOAT_EQ(label->getSize(1.0f).height, 1051);
    EXPECT_FLOAT_EQ(label->getMargin(1.0f).top, 3);
    EXPECT_FLOAT_EQ(label->getMargin(1.0f).left, 1);
    EXPECT_EQ(label->getLabelPropertyRef()->getOrientation(), LABELORIWNTATION_VERTICAL);
    EXPECT_EQ(label->getLabelPropertyRef()->getFolding(), LABELFOLD_FOLDED);
    EXPECT_EQ(label->getLabelPropertyRef()->getCategory(), 2);
    EXPECT_EQ(counters(), (std::array<unsigned int, OBJECTTYPE_COUNT> {}));

    // A type that is not installed still gives a label and no null. The arguments are then not
    // applied: vertical was asked for and the label is horizontal.
    label = manager->newLabel(12345, LABELORIWNTATION_VERTICAL, LABELFOLD_FOLDED, static_cast<LABELCATEGORY>(2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelTypeID(), 0u); // not installed: the constructor's values
    EXPECT_EQ(label->getLabelPropertyRef()->getOrientation(), LABELORIWNTATION_HORIZONTAL);
}

TEST_F(LabelManagerTest, DeleteAndExistence)
{
    const std::string file = path("del.vq");
    // One byte that is no archive. For the existence test and the delete a plain file is enough,
    // and the linked flag is then 0.
    writeText(file, "x");
    const char* name = file.c_str();
    const char* folder = home.root().c_str();
    const char* none = "/nonexistent/x.vq";
    EXPECT_TRUE(manager->isLabelExists(name));
    EXPECT_FALSE(manager->isLabelExists(folder));
    EXPECT_EQ(manager->isLabelDBConnected(name), 0);
    // A folder counts as not found, just as in isLabelExists, so the delete cannot take a
    // directory away.
    EXPECT_EQ(manager->deleteLabel(folder), TUK_ERR_NOTFOUND);
    EXPECT_EQ(manager->deleteLabel(none), TUK_ERR_NOTFOUND);
    EXPECT_EQ(manager->deleteLabel(name), TUK_OK);
    EXPECT_FALSE(manager->isLabelExists(name));
}

// The settings' template lists, as the name lookup sees them.
class FakeSettings : public LabelDocumentSettings {
public:
    // Becomes the program's settings for as long as it lives. The destructor takes it out again,
    // so that a later lookup does not reach a destroyed object.
    FakeSettings() { setInstance(this); }
    ~FakeSettings() override { setInstance(nullptr); }
    std::vector<TUKTemplateList>* getTemplateLabelListRef() override { return &labels; }
    std::vector<TUKTemplateList>* getDBTemplateListRef() override { return &databases; }
    Database* getDefaultGeneralRef() override { return nullptr; }

    // The lookup by name sees these two lists and nothing else. A template saved in a test is
    // found once the test has put its entry in.
    std::vector<TUKTemplateList> labels;
    std::vector<TUKTemplateList> databases;
};

// Adds settings under the test's control and the folder for templates to the label manager
// fixture, so that saving a template and looking it up by name can be tested together.
class TemplateTest : public LabelManagerTest {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the manager through which saveTemplate works.
        LabelManagerTest::SetUp();
        ASSERT_TRUE(FileManager::getAppSettingDirectory(folder));
        folder += "/Template";
        std::filesystem::create_directories(folder);
    }
    TUKSTATUS saveTemplate(const char* name, std::string* out)
    {
        char* text = const_cast<char*>(name);
        return manager->saveTemplateLabel(text, out);
    }
    // Reads one template file into an entry and checks the status on the way. The entry is
    // returned after a failure as well, so that a test can look at what it then holds.
    TUKTemplateList entryOf(const std::string& file, HUXFILETYPE type, TUKSTATUS expected = TUK_OK)
    {
        TUKTemplateList entry;
        char* path = const_cast<char*>(file.c_str());
        EXPECT_EQ(entry.readTemplateFile(path, type), expected) << file;
        return entry;
    }

    // A member, so it is registered before SetUp runs and taken out after TearDown.
    FakeSettings settings;
    std::string folder;
};

TEST_F(TemplateTest, SavedTemplateIsListedAndSavedOverByName)
{
    Label* label = makeLabel();
    char dbPath[] = "/db/People.vqdb";
    // The save must not put this path into the template but has to leave it in the label, which is
    // why it is looked at again afterwards.
    label->setConnectDBPath(dbPath);
    char image[] = "/t/preview.png";
    label->setTemplateImagePath(image);
    std::string first;
    ASSERT_EQ(saveTemplate("Shipping", &first), TUK_OK);
    EXPECT_EQ(first.substr(0, folder.size() + 6), folder + "/USER_");
    // The name is made of "/USER_" with 6 characters, a part of 36 and ".vq" with 3, so the length
    // is fixed although the middle part is not known beforehand.
    EXPECT_EQ(first.size(), folder.size() + 6 + 36 + 3);
    EXPECT_EQ(first.substr(first.size() - 3), ".vq");
    EXPECT_STREQ(label->getConnectDBPath(), "/db/People.vqdb"); // put back after the save
    EXPECT_STREQ(label->getTemplateName(), "Shipping");
    EXPECT_EQ(label->getLabelType(), LABELTYPE_TEMPLATE);

    TUKTemplateList entry = entryOf(first, HUXFILETYPE_LABEL_TEMPLATE);
    EXPECT_STREQ(entry.getTemplateName(), "Shipping");
    EXPECT_STREQ(entry.getTemplateImagePath(), "/t/preview.png");
    EXPECT_STREQ(entry.getFilePath(), first.c_str());
    EXPECT_GT(entry.getFileTimestamp(), 0);
    // Listing the entry is what lets the second save below find the file by its name.
    settings.labels.push_back(entry);

    std::string found;
    char name[] = "Shipping";
    // For this lookup TUK_ERR_EXISTS is the answer for a name that is taken, and the path of its
    // file is handed out with it.
    EXPECT_EQ(TUKTemplateList::templateNameExists(name, HUXFILETYPE_LABEL_TEMPLATE, &found), TUK_ERR_EXISTS);
    EXPECT_EQ(found, first);
    char other[] = "shipping";
    // Capitals matter, so "shipping" is another name. When nothing is found the path is emptied.
    EXPECT_EQ(TUKTemplateList::templateNameExists(other, HUXFILETYPE_LABEL_TEMPLATE, &found), TUK_ERR_NOTFOUND);
    EXPECT_EQ(found, "");
    found = "kept";
    // A plain database is no kind of template, so the question itself is refused and the path
    // handed in keeps its old content, unlike in the case before.
    EXPECT_EQ(TUKTemplateList::templateNameExists(name, HUXFILETYPE_DATABASE, &found), TUK_ERR_GENERAL);
    EXPECT_EQ(found, "kept");

    // The same name again writes over the listed file.
    std::string second;
    ASSERT_EQ(saveTemplate("Shipping", &second), TUK_OK);
    EXPECT_EQ(second, first);
    // Comparing the two paths does not rule out a further file, so the folder is counted as well.
    std::size_t files = 0;
    for (auto const& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(TemplateTest, ReadingTemplateFiles)
{
    writeText(path("broken.vqdb"), "not a database");
    // An unreadable database template still gives an entry with TUK_OK and an empty name. The same
    // file read as a label template is an error, as the first check below shows.
    TUKTemplateList entry = entryOf(path("broken.vqdb"), HUXFILETYPE_DATABASE_TEMPLATE);
    EXPECT_STREQ(entry.getTemplateName(), ""); // unreadable, still an entry
    EXPECT_EQ(entry.getType(), HUXFILETYPE_DATABASE_TEMPLATE);
    EXPECT_EQ(entry.getTemplateImagePath(), nullptr);

    entryOf(path("broken.vqdb"), HUXFILETYPE_LABEL_TEMPLATE, TUK_ERR_FILEOPEN);
    entryOf(path("missing.vq"), HUXFILETYPE_LABEL_TEMPLATE, TUK_ERR_NOTFOUND);
    // Just the two template types are taken. A plain label type is a wrong argument before the
    // file matters.
    entryOf(path("broken.vqdb"), HUXFILETYPE_LABEL, TUK_ERR_BADARG);
    entryOf("", HUXFILETYPE_LABEL_TEMPLATE, TUK_ERR_BADARG);
    // A folder is treated as a file that is not there, and the entry does not keep its path.
    TUKTemplateList failed = entryOf(home.root(), HUXFILETYPE_LABEL_TEMPLATE, TUK_ERR_NOTFOUND);
    EXPECT_STREQ(failed.getFilePath(), "");

    // Without settings there are no lists to search, which is reported as a failure and not as a
    // name that is free.
    LabelDocumentSettings::setInstance(nullptr);
    char name[] = "x";
    EXPECT_EQ(TUKTemplateList::templateNameExists(name, HUXFILETYPE_LABEL_TEMPLATE, nullptr), TUK_ERR_GENERAL);
}

} // namespace

namespace {

// The stored bytes of a float, to find a field in a record by its value.
std::string floatBytes(float value)
{
    std::string bytes(4, '\0');
    // Copies the float as it lies in memory, so finding it in a record relies on the record using
    // the same byte order.
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Replaces the one occurrence of the float was by is; false when was is not there exactly once.
bool patchFloat(std::string& record, float was, float is)
{
    const std::string from = floatBytes(was);
    // The search looks at bytes at any position. Asking for exactly one match makes sure that the
    // field meant is the one changed; starting the second search at at + 1 finds an overlapping
    // match too.
    const std::size_t at = record.find(from);
    if (at == std::string::npos || record.find(from, at + 1) != std::string::npos)
        return false;
    // Four bytes replace four, so lengths and positions in the rest of the record stay right.
    record.replace(at, 4, floatBytes(is));
    return true;
}

} // namespace

// Geometry outside what the file format holds, from a label file and from a copied object record (the clipboard's
// form): a value with a sound nearest one in range is read as that, any other refuses the object, and every reader
// agrees. Positions and sizes are finite numbers within FiniteGeometry::kMaxLength, object sizes not below zero,
// rotations quarter turns from 0 to 270; a paper side beyond FiniteGeometry::kMaxPaperSide refuses the file.
TEST_F(LabelManagerTest, GeometryOutOfRangeIsBroughtIntoRangeOrRefusedByEveryReader)
{
    Label* label = makeLabel();
    // Added last and left outside the groups, so after an open it is the last direct member of the
    // root, which is where back() finds it.
    LabelObject* shape = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 0, "Shape");
    ASSERT_NE(shape, nullptr);
    // Values found once in the record, so each field is patched by its value.
    shape->getProperty()->setPositionX(111.25f, 1.0f);
    shape->getProperty()->setPositionY(222.5f, 1.0f);
    // The fractions are halves and quarters, which a float holds exactly, so both the byte search
    // and the later comparisons need no tolerance.
    shape->setSize(tagTUKSize{333.75f, 444.5f}, 1.0f);
    label->setSize(tagTUKSize{555.25f, 666.5f}, 1.0f);
    label->setMargin(tagTUKMargin{7.25f, 8.5f, 9.75f, 10.25f}, 1.0f);
    const std::string good = path("geometry.vq");
    ASSERT_EQ(save(good), TUK_OK);
    const std::string bin = entryBytes(good, "Contents/Label.bin");
    // The same object as a record of its own, so that each object case runs through both readers
    // with the same damage.
    const Bytes object = writeToMemory(*shape);
    const std::string objectRecord(object.begin(), object.end());

    // The rotation is the 32-bit integer after y; a case gives it as a whole number in value.
    enum Field { X, Y, Width, Height, Rotation, PaperWidth, MarginTop };
    // Stands in the order of the Field values, which index it. The 0 for the rotation is a filler,
    // as that field is found by its place.
    const float stored[] = {111.25f, 222.5f, 333.75f, 444.5f, 0, 555.25f, 7.25f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float most = FiniteGeometry::kMaxLength;
    // The expected value counts when read is true; for a refused record it is not looked at. In
    // the paper and margin rows a side needs more than twice its wider margin. With 10.25 a width
    // of 20.5 is refused and 21 passes; with a height of 666.5 a top margin of 333.25 is refused
    // and 300, twice which is 600, passes.
    struct Case {
        Field field;
        float value;
        bool read;
        float expected;
        const char* why;
    } const cases[] = {
        {X, nan, false, 0, "x that is no number"},
        {Y, inf, false, 0, "y infinite"},
        {X, -inf, false, 0, "x infinite below"},
        {Width, nan, false, 0, "width that is no number"},
        {Height, -inf, false, 0, "height infinite below"},
        {Height, -5, false, 0, "a negative height: no writer puts one out"},
        {Width, -0.5f, false, 0, "a negative width would be an object nobody sees"},
        {Width, 0, true, 0, "a width of zero is a line"},
        {X, -5, true, -5, "a position left of the paper stays: it is a place, not a size"},
        {Width, 1.0e30f, true, most, "a width beyond the bound is the bound"},
        {Width, 3.0e38f, true, most, "the largest float too"},
        {Height, most, true, most, "the bound itself stays"},
        {X, 1.0e30f, true, most, "a position beyond the bound is the bound"},
        {Y, -1.0e30f, true, -most, "below it too"},
        {Rotation, 90, true, 90, "a quarter turn"},
        {Rotation, 270, true, 270, "three quarter turns"},
        {Rotation, 360, true, 0, "a whole turn is none"},
        {Rotation, -90, true, 270, "a quarter turn back is three forward"},
        {Rotation, 450, true, 90, "a turn and a quarter"},
        {Rotation, 45, false, 0, "an angle between quarter turns"},
        {Rotation, -2147483647.0f - 1, false, 0, "the lowest integer is no quarter turn"},
        {PaperWidth, nan, false, 0, "paper width that is no number"},
        {PaperWidth, -5, false, 0, "a negative paper width: no paper would show"},
        {PaperWidth, -1200, false, 0, "far below zero too"},
        {PaperWidth, 0, false, 0, "a paper of no width"},
        {PaperWidth, 20.5f, false, 0, "left and right margins of 10.25 and 9.75 meet on it, folded"},
        {PaperWidth, 21, true, 21, "they leave room on a paper a little wider"},
        // Literal values: a bound moved in the header would otherwise move its cases with it.
        {PaperWidth, 65535, true, 65535, "a paper as long as a label type can make (a 16-bit count) stays"},
        {PaperWidth, 65536, false, 0, "a paper longer than any label is damage, not a label"},
        {PaperWidth, 3.0e38f, false, 0, "held at a bound it would print a page of metres"},
        {MarginTop, inf, false, 0, "a margin infinite"},
        {MarginTop, -1.0e30f, false, 0, "a margin far below zero: every object off the paper"},
        {MarginTop, -0.5f, false, 0, "a margin just below zero: no writer puts one out"},
        {MarginTop, 1.0e30f, false, 0, "a margin beyond the paper leaves no room"},
        {MarginTop, 333.25f, false, 0, "half the paper's height leaves none either"},
        {MarginTop, 300, true, 300, "a wide margin that leaves room stays"},
    };
    // Brings the object's fields to one type, so that a single comparison serves the whole table.
    // The two fields of the label itself are read by the value function below and would give 0
    // here.
    const auto objectValue = [](LabelObject* o, Field f) {
        switch (f) {
        case X: return o->getProperty()->getPositionX(1.0f);
        case Y: return o->getProperty()->getPositionY(1.0f);
        case Width: return o->getSize(1.0f).width;
        case Height: return o->getSize(1.0f).height;
        case Rotation: return static_cast<float>(o->getProperty()->getObjectRotate());
        default: return 0.0f;
        }
    };
    // Rotation is patched by place, the rest by value.
    const auto patch = [&stored](std::string& record, const Case& c) {
        if (c.field != Rotation)
            return patchFloat(record, stored[c.field], c.value);
        const std::string y = floatBytes(stored[Y]);
        // The y value occurs once and the rotation is the four bytes right behind it. A rotation
        // of 0 could not be searched for, since four zero bytes occur in many places.
        const std::size_t at = record.find(y);
        if (at == std::string::npos || record.find(y, at + 1) != std::string::npos)
            return false;
        // The lowest integer comes through exactly: -2147483647 is rounded to -2147483648 as a
        // float, and taking 1 away does not change it at that size.
        const std::int32_t turn = static_cast<std::int32_t>(c.value);
        record.replace(at + 4, 4, std::string(reinterpret_cast<const char*>(&turn), 4));
        return true;
    };
    const auto value = [&objectValue](Label* l, LabelObject* o, Field f) {
        return f == PaperWidth ? l->getSize(1.0f).width : f == MarginTop ? l->getMargin(1.0f).top : objectValue(o, f);
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The label file.
        std::string patched = bin;
        // Works on a new copy of the valid record, so the cases do not add up.
        ASSERT_TRUE(patch(patched, c));
        const std::string file = path("geometry" + std::to_string(i++) + ".vq");
        makeZip(file, {{"Contents/Label.bin", patched}}, "VQ.");
        // Opened as a separate label, so the current one stays and a refused file leaves nothing
        // to close.
        Label* opened = open(file, 0);
        EXPECT_EQ(opened != nullptr, c.read);
        if (opened != nullptr) {
            LabelObject* back = opened->getRootLabelObjectRef()->getObjectsRef()->back();
            EXPECT_EQ(value(opened, back, c.field), c.expected);
            // closeLabel sets the pointer it is given to null, so it gets a copy here.
            Label* close = opened;
            LabelManager::closeLabel(&close);
        }
        // The copied object record, as a paste reads it.
        if (c.field > Rotation)
            continue;
        // The fields after Rotation in the enumeration belong to the label and do not occur in an
        // object's record, so those cases have ended above.
        std::string record = objectRecord;
        ASSERT_TRUE(patch(record, c));
        OBJECTTYPE type = OBJECTTYPE_BASE;
        LabelObject* pasted = LabelObject::deserialize(record.data(), static_cast<unsigned long>(record.size()), &type, 0);
        EXPECT_EQ(pasted != nullptr, c.read);
        if (pasted != nullptr) {
            EXPECT_EQ(objectValue(pasted, c.field), c.expected);
            // The pasted object was not added to a root, so this gives back the one reference held
            // on it.
            pasted->Release();
        }
    }
}

// A label saved and opened again holds only numbers, whatever the program was handed: sizes below zero are
// zero, a size that is no number is refused, a position that is none is written as zero.
TEST_F(LabelManagerTest, GeometryHandedToTheLabelRoundTripsAsNumbers)
{
    Label* label = makeLabel();
    LabelObject* shape = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 0, "Shape");
    ASSERT_NE(shape, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The setters are given values that cannot be stored. What counts is what the file holds after
    // the save, not what the object answers before it.
    shape->getProperty()->setPositionX(nan, 1.0f);
    shape->getProperty()->setPositionY(30, 0.0f); // a zoom of nothing divides to infinity
    shape->setSize(tagTUKSize{-5, nan}, 1.0f);
    // Taken before the refused call, so that the opened label can be compared with the paper it
    // had.
    const tagTUKSize paper = label->getSize(1.0f);
    label->setSize(tagTUKSize{std::numeric_limits<float>::infinity(), -1}, 1.0f);
    const std::string file = path("roundtrip.vq");
    ASSERT_EQ(save(file), TUK_OK);
    Label* opened = open(file, 0);
    ASSERT_NE(opened, nullptr);
    LabelObject* back = opened->getRootLabelObjectRef()->getObjectsRef()->back();
    EXPECT_EQ(back->getProperty()->getPositionX(1.0f), 0) << "a position that is no number is written as zero";
    EXPECT_EQ(back->getProperty()->getPositionY(1.0f), 0);
    EXPECT_EQ(back->getSize(1.0f).width, 0) << "below zero is zero";
    // The height that is no number was refused, so the object keeps its earlier one. The test asks
    // just for a finite value and does not depend on which it was.
    EXPECT_TRUE(std::isfinite(back->getSize(1.0f).height));
    EXPECT_EQ(opened->getSize(1.0f).width, paper.width) << "a paper side that is no number is refused";
    EXPECT_EQ(opened->getSize(1.0f).height, paper.height) << "so is one below zero: the label keeps its paper";
    Label* close = opened;
    LabelManager::closeLabel(&close);
}

// Margins that meet on the paper make a file the reader refuses: the writer does not put it out, and the label
// saved before stays as it was.
TEST_F(LabelManagerTest, ALabelWithoutRoomOnItsPaperIsNotWritten)
{
    Label* label = makeLabel();
    const std::string file = path("kept.vq");
    ASSERT_EQ(save(file), TUK_OK);
    const std::string before = readText(file);
    const tagTUKSize paper = label->getSize(1.0f);
    // A top margin of half the height: on the 342 high paper that makeLabel sets, 171 twice is the
    // whole side and nothing is left.
    label->setMargin(tagTUKMargin{paper.height / 2, 0, 0, 0}, 1.0f);
    // Overwriting is allowed here, so the refusal comes from the margins and not from the file
    // that is already there.
    EXPECT_NE(save(file, 1), TUK_OK);
    EXPECT_EQ(readText(file), before);
    // One less, 170 on that paper, makes 340 of 342 and leaves a strip of 2, which is enough for
    // the save and for the open after it.
    label->setMargin(tagTUKMargin{paper.height / 2 - 1, 0, 0, 0}, 1.0f);
    EXPECT_EQ(save(file, 1), TUK_OK) << "room left, however little";
    Label* back = open(file, 0);
    EXPECT_NE(back, nullptr);
    LabelManager::closeLabel(&back);
}

// The writer puts out only what the readers take: every rotation as a quarter turn from 0 to 270 (an angle between
// two as the nearest, halfway up), positions and sizes within the bound.
TEST_F(LabelManagerTest, GeometryOutOfRangeIsWrittenInRange)
{
    Label* label = makeLabel();
    const float most = FiniteGeometry::kMaxLength;
    struct Case {
        // A rotation is first brought into one turn and then to the nearest quarter. 44 falls to 0
        // and 45 rises to 90; -136 is 224 and goes to 180; 315 lies halfway to 360, which is
        // written as 0.
        int rotation;
        float x, width;
        int writtenRotation;
        float writtenX, writtenWidth;
    } const cases[] = {
        {45, 1.0e30f, 1.0e30f, 90, most, most},
        {44, -1.0e30f, 5, 0, -most, 5},
        {-90, 5, 5, 270, 5, 5},
        {-136, 5, 5, 180, 5, 5},
        {720, 5, 5, 0, 5, 5},
        {315, 5, 5, 0, 5, 5},
    };
    std::vector<LabelObject*> shapes;
    for (const Case& c : cases) {
        LabelObject* shape = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 0, "Shape");
        ASSERT_NE(shape, nullptr);
        // The cast lets through angles that the type has no name for, such as 44, which is how a
        // wrong rotation gets into the object.
        shape->getProperty()->setObjectRotate(static_cast<OBJECTROTATE>(c.rotation));
        shape->getProperty()->setPositionX(c.x, 1.0f);
        shape->setSize(tagTUKSize{c.width, 5}, 1.0f);
        shapes.push_back(shape);
    }
    const std::string file = path("ranges.vq");
    ASSERT_EQ(save(file), TUK_OK);
    Label* opened = open(file, 0);
    ASSERT_NE(opened, nullptr) << "every value written is one the reader takes";
    const std::vector<LabelObject*>& back = *opened->getRootLabelObjectRef()->getObjectsRef();
    // Also protects the subtraction below, which is unsigned and would wrap round to a huge index
    // if members were missing.
    ASSERT_GE(back.size(), std::size(cases));
    // The shapes were added last and in table order. makeLabel leaves 5 direct members, so with 6
    // cases there are 11, and case i is found at 5 + i.
    const std::size_t first = back.size() - std::size(cases);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.rotation);
        LabelObject* object = back[first + i];
        EXPECT_EQ(object->getProperty()->getObjectRotate(), c.writtenRotation);
        // Compared exactly and not within a tolerance, since the bound has to come back as the
        // same float that was written.
        EXPECT_EQ(object->getProperty()->getPositionX(1.0f), c.writtenX);
        EXPECT_EQ(object->getSize(1.0f).width, c.writtenWidth);
    }
    Label* close = opened;
    LabelManager::closeLabel(&close);
}
