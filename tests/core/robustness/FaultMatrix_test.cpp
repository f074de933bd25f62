// Every writer against every injected fault: for each n, the n-th write, close, fsync or rename of a
// real save fails; the save must report it, leave the old file byte for byte and leave no temporary file.
#include "support/TestEnvironment.h"
#include "core/backup/BackupRestore.h"
#include "core/base/Serializer.h"
#include "core/base/TukUtilities.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FaultInjection.h"
#include "core/files/WorkFolder.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/TUKTemplateList.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextProperty.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include "core/label/LabelDocSupport.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file. The tests
// therefore compare against bytes known not to be empty, or compare the names in the folder as
// well.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names only, without descending into subfolders. Comparing the set from before a save with the
// one after it shows a temporary file left beside the target, and also a target that has vanished.
std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

using coretest::text;

constexpr unsigned int kLabelType = 10201;

// The installed label types as the label code looks them up: one type, enough to save and open.
class InstalledTypes : public LabelTypeSource {
public:
    // A label type is built here by way of its serialized form: the name and the number go into a
    // zero-filled 64-byte record, which deserialize() then reads back from the start. The last
    // argument of Serializer is 1 for the writing pass and 0 for the reading pass. The values must
    // be written in the order in which deserialize() takes them.
    InstalledTypes()
    {
        std::vector<unsigned char> record(64);
        Serializer writer(record.data(), static_cast<unsigned long>(record.size()), 1);
        char name[] = "t.vqd";
        writer.write(name);
        writer.write(kLabelType);
        Serializer reader(record.data(), static_cast<unsigned long>(record.size()), 0);
        list.emplace_back(TUKLabelType::deserialize(reader));
        // The object registers its own address, so it has to outlive whatever looks up label
        // types; the destructor takes the registration back. The fixture holds it as a member,
        // which keeps it alive until after TearDown().
        setInstance(this);
    }
    ~InstalledTypes() override { setInstance(nullptr); }
    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return &list; }
    int getUnitOnDislpay() const override { return 1; }
    HUXLANGUAGEID getLangID() const override { return HUXLANGUAGEID_NONE; }

private:
    std::vector<std::shared_ptr<TUKLabelType>> list;
};

// The settings' template lists as the label code sees them: what is saved is listed, so the next
// save of the same name goes over the same file.
class TemplateLists : public LabelDocumentSettings {
public:
    // Registered for the lifetime of the fixture, like InstalledTypes. The lists start empty, and
    // the label template writer adds its entry itself after the first save.
    TemplateLists() { setInstance(this); }
    ~TemplateLists() override { setInstance(nullptr); }
    std::vector<TUKTemplateList>* getTemplateLabelListRef() override { return &labels; }
    std::vector<TUKTemplateList>* getDBTemplateListRef() override { return &databases; }
    Database* getDefaultGeneralRef() override { return nullptr; }

    std::vector<TUKTemplateList> labels;
    std::vector<TUKTemplateList> databases;
};

// A fresh home folder with the application-setting folders, the environment restored afterwards.
class FaultMatrixTest : public ::testing::Test {
protected:
    // The three variables are saved before they are overwritten, and they are set before the first
    // SettingsFile::path() call, so that paths resolve below the temporary home and not in the
    // home of whoever runs the tests.
    void SetUp() override
    {
        mHome = testenv::makeTempFolder("varnetta-faults");
        ASSERT_FALSE(mHome.empty());
        mEnvironment.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
        setenv("HOME", mHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
        std::string any;
        ASSERT_TRUE(SettingsFile::path(SettingsFile::kApplPref, any));
        // The preference file lies one subfolder below the settings folder, so two parent_path()
        // steps lead from the file to the folder that holds Default, Database, Recent and
        // Template.
        const fs::path folder = fs::path(any).parent_path().parent_path();
        for (const char* sub : {"Default", "Database", "Recent", "Template"})
            fs::create_directories(folder / sub);
        fs::create_directories(mHome + "/docs");
    }

    void TearDown() override
    {
        // The order matters. A fault still armed after a failed assertion must not hit the
        // clean-up. The managers go next, so that the following test starts with new instances in
        // its own home and not with this one's state. The home is removed through an error code,
        // because an exception here would skip restoring the environment.
        FaultInjection::reset();
        LabelManager::DeleteInstance();
        AppSettingManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        std::error_code ec;
        fs::remove_all(mHome, ec);
        mEnvironment.restore();
    }

    std::string mHome;
    InstalledTypes mTypes;

public:
    // Public because the prepare functions are free lambdas that receive the fixture by reference;
    // the label template writer has to add to the list from there.
    TemplateLists mTemplates;

public:
    std::string doc(const char* name) const { return mHome + "/docs/" + name; }
    const std::string& home() const { return mHome; }

private:
    testenv::SavedEnvironment mEnvironment;
};

// One writer of the matrix: prepare() saves the old file, changes the state so that the next save
// writes something else and returns the file's path; save() is the save under test.
struct Writer {
    // Becomes the test's name once everything but letters and digits is dropped, so two writers
    // must not differ in punctuation or spaces alone. LargeSavesTakeSeveralWrites also picks its
    // writers by this exact text.
    const char* name;
    std::function<std::string(FaultMatrixTest&)> prepare;
    std::function<TUKSTATUS()> save;
    bool reportsFailure = true; // false: the call has no status to report with
};

// A current database big enough that its file is written in several pieces.
void makeDatabase(int records)
{
    DatabaseManager* mgr = DatabaseManager::GetInstance();
    mgr->create("Customers");
    DatabaseTable table;
    TableField field;
    // Field indexes start at 1 here, for the names as well as for the cells below, so both loops
    // run from 1 to 22.
    for (unsigned int f = 1; f <= 22; ++f)
        field.setFieldNameAtFieldIndex(("Field " + std::to_string(f)).c_str(), f);
    table.setField(&field);
    // The filler sets the size: 800 records of 22 cells with 40 filler characters make 704,000
    // characters before the record numbers are added. With 1 or 3 records the same function gives
    // a small database.
    const std::string filler(40, 'x');
    for (int r = 0; r < records; ++r) {
        TableRecord record;
        for (unsigned int f = 1; f <= 22; ++f)
            record.setCellAtFieldIndex((std::to_string(r) + filler).c_str(), f);
        record.setChecked(1);
        table.appendRecord(record);
    }
    mgr->getDatabase()->insertTableAtIndex(table, 0);
}

// Needs makeDatabase() to have run, since it appends to the table at index 0 of the current
// database. One record with a single filled cell is enough to make the next save differ from the
// previous one.
void addRecord(const char* cell)
{
    TableRecord record;
    record.setCellAtFieldIndex(cell, 1);
    record.setChecked(1);
    DatabaseManager::GetInstance()->getDatabase()->getDatabaseTableAtIndex(0)->appendRecord(record);
}

// Something in every settings file to change, and recent entries with thumbnails so each recent
// file is written in several pieces.
void growSettings()
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    // The result lies between 1 and 400 and differs from the value before, which is what makes a
    // second save write something new: 100 becomes 101, and 400 wraps round to 1.
    m->setZoom(static_cast<short>(m->getZoom() % 400 + 1));
    ReturnAddress address;
    address.setReturnAddress(text("1 Quay Street"));
    m->getReturnAddressRef()->push_back(address);
    // 200 by 150 grey pixels at one byte each give the 30000 passed as the length below. Each call
    // appends one more entry to every recent list, so two calls never leave the lists as they
    // were.
    const std::vector<unsigned char> pixels(30000, 0x5a);
    RecentLabel label;
    label.setLabelName(text("Shelf labels"));
    label.setThumbnaiData(pixels.data(), 30000, 200, 150, PICTURECOLOR_GRAY);
    m->getRecentLabelRef()->push_back(label);
    RecentFormat format;
    format.setLabelName(text("Format"));
    format.setThumbnaiData(pixels.data(), 30000, 200, 150, PICTURECOLOR_GRAY);
    m->getRecentFormatRef()->push_back(format);
    RecentType type;
    type.setLabelType(text("Type"));
    type.setThumbnaiData(pixels.data(), 30000, 200, 150, PICTURECOLOR_GRAY);
    m->getRecentTypeRef()->push_back(type);
    TextProperty* textProperty = m->getTextPropertyUserSetting();
    // Same idea as the zoom: the width stays between 2 and 91 and changes on each call, for
    // example from 10 to 12, or from 90 to 2.
    textProperty->setFontWidth(textProperty->getFontWidth() % 90 + 2);
}

// Takes one of the SettingsFile constants or a plain relative path such as Template/USER_a.vq. The
// status is dropped, so call it only after SetUp() has pointed the environment at the temporary
// home.
std::string settingsPath(const char* relative)
{
    std::string path;
    SettingsFile::path(relative, path);
    return path;
}

// Builds the writer for one settings file from the member function that saves it. The first
// growSettings() gives the old file its content; the second changes the state in memory without
// saving, so the save under test has something different to write. Both lambdas fetch the manager
// when they run, because TearDown() deletes the instance between tests and a captured pointer
// would outlive it.
Writer settingsWriter(const char* name, const char* file, TUKSTATUS (AppSettingManager::*save)())
{
    return {name,
            [file, save](FaultMatrixTest&) {
                growSettings();
                EXPECT_EQ((AppSettingManager::GetInstance()->*save)(), TUK_OK);
                growSettings();
                return settingsPath(file);
            },
            [save] { return (AppSettingManager::GetInstance()->*save)(); }};
}

// A current label of the installed type with every kind of object and a picture that does not
// pack small, so its file takes many writes.
void makeLabel(bool linked)
{
    Label* label = LabelManager::GetInstance()->newLabel(kLabelType, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL,
                                                         static_cast<LABELCATEGORY>(1));
    // A fatal assertion in a helper leaves only the helper. The caller carries on without a label,
    // and EverySave stops at its HasFailure() check after prepare().
    ASSERT_NE(label, nullptr);
    labeldoc::fillEveryKind(*label, linked);
    auto* picture = static_cast<PictureLabelObject*>(labeldoc::addObject(*label, OBJECTTYPE_PICTURE, 9, "Noise"));
    std::vector<unsigned char> noise(200 * 200);
    // A linear congruential generator with a fixed seed, so that each run gets the same picture.
    // The top byte is taken because the low bits of such a generator repeat after a few steps.
    // Unsigned arithmetic wraps at 32 bits: from 12345 the first step gives 3554416254, whose top
    // byte is 211.
    std::uint32_t x = 12345;
    for (unsigned char& byte : noise) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(x >> 24);
    }
    EXPECT_EQ(picture->setImageData(noise.data(), static_cast<unsigned int>(noise.size()), 200, 200,
                                    PICTURECOLOR_GRAY),
              TUK_OK);
    // The label linked to a database needs a current database with records to select from, so the
    // database is made before the record index is set.
    if (linked) {
        makeDatabase(3);
        label->setSelectedRecordIndex(1);
    }
}

// Bytes that do not pack small, so a package holding them takes many writes.
void writeNoise(const std::string& path, std::uint32_t seed)
{
    // The seed decides all 60000 bytes. Callers use 1 and then 2 to get two contents of equal
    // length that still differ, so a comparison by size alone would not tell them apart.
    std::string bytes(60000, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 24);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Combining the flags with | gives an integer, which has to be cast back to the enumeration.
// Saving and restoring share this one set, so the restore asks for the same parts the package was
// made with.
constexpr auto kBackupParts = static_cast<BACKUPRESTOREFLAGS>(BACKUPRESTOREFLAGS_TEMPLATE | BACKUPRESTOREFLAGS_DATABASE
                                                              | BACKUPRESTOREFLAGS_RETURNADDRESS
                                                              | BACKUPRESTOREFLAGS_PREFERENCES);

TUKSTATUS saveLabel(const std::string& path)
{
    char* target = const_cast<char*>(path.c_str());
    return LabelManager::GetInstance()->saveLabel(target, 1, LABELTYPE_LABEL);
}

// Acts on the current label, so makeLabel() must have run first. The added text is in memory only
// until the save under test.
void changeLabel()
{
    labeldoc::addText(*LabelManager::GetInstance()->getLabelRef(), "one more", false, 11);
}

std::vector<Writer> writers()
{
    // One variable serves all these writers, and the save lambdas capture nothing but read it when
    // they run. A writer's save() must therefore follow its own prepare() with no other prepare()
    // in between. Being static inside the function, it also survives the list: the lambdas of a
    // later writers() call see the same string.
    static std::string target; // the file of the writers that save to a path of their choosing
    return {
        {"label",
         [](FaultMatrixTest& t) {
             makeLabel(false);
             target = t.doc("shelf.vq");
             EXPECT_EQ(saveLabel(target), TUK_OK);
             changeLabel();
             return target;
         },
         [] { return saveLabel(target); }},
        {"label linked to a database",
         [](FaultMatrixTest& t) {
             makeLabel(true);
             target = t.doc("linked.vq");
             EXPECT_EQ(saveLabel(target), TUK_OK);
             changeLabel();
             return target;
         },
         [] { return saveLabel(target); }},
        {"label template",
         [](FaultMatrixTest& t) {
             makeLabel(false);
             char name[] = "Shelf";
             // The caller does not choose the path here: the manager reports where it put the
             // template, and that file becomes the one under test.
             EXPECT_EQ(LabelManager::GetInstance()->saveTemplateLabel(name, &target), TUK_OK);
             TUKTemplateList entry;
             char* file = target.data();
             EXPECT_EQ(entry.readTemplateFile(file, HUXFILETYPE_LABEL_TEMPLATE), TUK_OK);
             // Listing the saved template lets the next save under the same name find it and go
             // over the same file.
             t.mTemplates.labels.push_back(entry);
             changeLabel();
             return target;
         },
         [] {
             char name[] = "Shelf";
             std::string written;
             const TUKSTATUS status = LabelManager::GetInstance()->saveTemplateLabel(name, &written);
             // Without this check a save to a second file would leave the old one untouched and
             // look like a fault survived. The comparison is limited to successful saves, since a
             // failed one need not have filled in the path.
             if (status == TUK_OK && written != target)
                 ADD_FAILURE() << "the template was saved to a new file " << written;
             return status;
         }},
        {"database (type 16)",
         [](FaultMatrixTest& t) {
             makeDatabase(800);
             target = t.doc("people.vqdb");
             EXPECT_EQ(DatabaseManager::GetInstance()->save(target.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA,
                                                            HUXFILETYPE_DATABASE),
                       TUK_OK);
             addRecord("one more");
             return target;
         },
         [] {
             return DatabaseManager::GetInstance()->save(target.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA,
                                                         HUXFILETYPE_DATABASE);
         }},
        {"database template",
         [](FaultMatrixTest& t) {
             makeDatabase(1);
             target = t.doc("layout.vqdb");
             EXPECT_EQ(DatabaseManager::GetInstance()->saveTemplateAt("Layout", target.c_str()), TUK_OK);
             // A template is about the layout, so the change is a renamed field and not an added
             // record.
             DatabaseManager::GetInstance()->getDatabase()->getDatabaseTableAtIndex(0)->getField()
                 ->setFieldNameAtFieldIndex("Renamed", 3);
             return target;
         },
         [] { return DatabaseManager::GetInstance()->saveTemplateAt("Layout", target.c_str()); }},
        {"database CSV export",
         [](FaultMatrixTest& t) {
             makeDatabase(800);
             target = t.doc("people.csv");
             EXPECT_EQ(DatabaseManager::GetInstance()->exportDBforUTF8(target.c_str(), nullptr, 1), TUK_OK);
             addRecord("one more");
             return target;
         },
         [] { return DatabaseManager::GetInstance()->exportDBforUTF8(target.c_str(), nullptr, 1); }},
        {"database text export",
         [](FaultMatrixTest& t) {
             makeDatabase(800);
             target = t.doc("people.txt");
             EXPECT_EQ(DatabaseManager::GetInstance()->exportDB(target.c_str(), DATABASEEXTTYPE_TAB, 1), TUK_OK);
             addRecord("one more");
             return target;
         },
         [] { return DatabaseManager::GetInstance()->exportDB(target.c_str(), DATABASEEXTTYPE_TAB, 1); }},
        settingsWriter("application preferences", SettingsFile::kApplPref, &AppSettingManager::saveApplPref),
        settingsWriter("object preferences", SettingsFile::kObjectPref, &AppSettingManager::saveObjectPref),
        settingsWriter("return addresses", SettingsFile::kReturnAddress, &AppSettingManager::saveReturnAddress),
        settingsWriter("recent labels", SettingsFile::kRecentLabel, &AppSettingManager::saveRecentLabel),
        settingsWriter("recent formats", SettingsFile::kRecentFormat, &AppSettingManager::saveRecentFormat),
        settingsWriter("recent label types", SettingsFile::kRecentType, &AppSettingManager::saveRecentType),
        {"backup",
         [](FaultMatrixTest& t) {
             AppSettingManager* m = AppSettingManager::GetInstance();
             EXPECT_EQ(m->saveApplPref(), TUK_OK);
             EXPECT_EQ(m->saveObjectPref(), TUK_OK);
             EXPECT_EQ(m->saveReturnAddress(), TUK_OK);
             // The noise gives the package a part that cannot be packed small. It is rewritten
             // with another seed after the first backup, so the second package differs from the
             // old one.
             writeNoise(settingsPath("Template/USER_a.vq"), 1);
             target = t.doc("settings.vqbk");
             char* path = target.data();
             EXPECT_EQ(BackupRestore::backupSettingsData(path, kBackupParts, 1), TUK_OK);
             writeNoise(settingsPath("Template/USER_a.vq"), 2);
             return target;
         },
         [] {
             char* path = target.data();
             return BackupRestore::backupSettingsData(path, kBackupParts, 1);
         }},
        {"key-value store",
         [](FaultMatrixTest& t) {
             // Creates the store's file and then saves over it, so the old file already comes from
             // a replacing save. The value written under test differs from both.
             setRegistoryValue("PrevLaunchVersion", "1.0.0");
             setRegistoryValue("PrevLaunchVersion", "1.0.1");
             return t.home() + "/.config/Varnetta/core.conf";
         },
         [] {
             setRegistoryValue("PrevLaunchVersion", "2.0.0");
             // The call gives no status, so this one is made up. The false below keeps the test
             // from demanding a failure; the checks of the file and the folders still apply.
             return TUKSTATUS{TUK_OK};
         },
         false},
    };
}

const char* pointName(FaultInjection::Point point)
{
    // Indexed by the enumeration value, so the names must stand in the order of
    // FaultInjection::Point, and a new point needs a name here too.
    static const char* const names[] = {"write", "close", "fsync", "rename"};
    return names[point];
}

// A root that cannot be determined or opened counts as 0, so a work folder root that appears
// during a save and is left empty does not look like a leftover. The count is compared with the
// one from before the faults, not with zero.
std::size_t workFolderEntries()
{
    std::string root;
    if (WorkFolder::rootPath(root) != TUK_OK)
        return 0;
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// One case per writer; within it, every fault point and every n.
class EverySave : public FaultMatrixTest, public ::testing::WithParamInterface<std::size_t> {};

// prepare() leaves the old file on disk and a changed state in memory. Each round then arms one
// fault, saves, and compares disk and folders with what was recorded before the first fault. Since
// the failed saves must leave the old file alone, the rounds need no clean-up between them.
TEST_P(EverySave, EveryFaultKeepsTheOldFile)
{
    const Writer writer = writers().at(GetParam());
    const std::string path = writer.prepare(*this);
    // The helpers report with EXPECT, which does not stop them, so their failures are collected
    // here before the matrix runs on a half-prepared state.
    ASSERT_FALSE(HasFailure());
    const std::string old = readBytes(path);
    ASSERT_FALSE(old.empty());
    const fs::path folder = fs::path(path).parent_path();
    const std::set<std::string> before = entriesOf(folder);
    const std::size_t workBefore = workFolderEntries();

    for (int p = 0; p < FaultInjection::PointCount; ++p) {
        const auto point = static_cast<FaultInjection::Point>(p);
        // Raise n until the save finishes before reaching the n-th call: then every call has failed once.
        long n = 1;
        // A save that makes three writes fails at n = 1, 2 and 3; at n = 4 the fault is still
        // armed afterwards and the loop ends. The limit of 10000 keeps a save that never gets past
        // its faults from running for ever.
        for (; n <= 10000; ++n) {
            FaultInjection::failAt(point, n);
            const TUKSTATUS status = writer.save();
            // Has to be read before reset(), which disarms the point. A fault no longer armed
            // after the save is one that fired.
            const bool fired = !FaultInjection::armed(point);
            FaultInjection::reset();
            if (!fired) {
                EXPECT_EQ(status, TUK_OK) << pointName(point) << " " << n << ": no fault, yet failed";
                break;
            }
            if (writer.reportsFailure) {
                EXPECT_NE(status, TUK_OK) << pointName(point) << " " << n << ": failure reported as success";
            }
            EXPECT_EQ(entriesOf(folder), before) << pointName(point) << " " << n << ": temporary file left";
            EXPECT_EQ(workFolderEntries(), workBefore) << pointName(point) << " " << n << ": work folder left";
            // Fatal, unlike the checks above, because all later rounds compare with the old bytes
            // and would repeat the same failure.
            ASSERT_EQ(readBytes(path), old) << pointName(point) << " " << n << ": old file changed";
        }
        // The loop breaks at n = 1 when the first call of this kind never came, which would mean
        // the point was not tested. Running out of rounds leaves n at 10001, which the next check
        // catches.
        EXPECT_GT(n, 1) << pointName(point) << " is never reached";
        EXPECT_LE(n, 10000) << pointName(point) << ": the save never got past its faults";
        // The fault-free save wrote the new content; put the old file back for the next point.
        EXPECT_NE(readBytes(path), old) << pointName(point) << ": the save changed nothing";
        // The state in memory is still the changed one, so the next point again starts with an old
        // file that differs from what the save will write.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
    }
}

// The parameter is an index, and each test builds the list anew and picks its entry. The end of
// the range is exclusive, so a writer added to the list gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Writers, EverySave, ::testing::Range(std::size_t{0}, writers().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             // Test names may hold only letters and digits here: "database (type
                             // 16)" becomes databasetype16, and "key-value store" becomes
                             // keyvaluestore.
                             std::string name;
                             for (char c : std::string(writers().at(param.param).name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// The big writers really are written in several pieces, so the matrix reaches beyond the first write.
TEST_F(FaultMatrixTest, LargeSavesTakeSeveralWrites)
{
    for (const Writer& writer : writers()) {
        const std::string name = writer.name;
        // Matched by text, so a renamed writer would drop out of this test without a failure.
        if (name != "label" && name != "database (type 16)" && name != "recent labels" && name != "backup")
            continue;
        SCOPED_TRACE(name);
        (void)writer.prepare(*this);
        // The second write is made to fail. If the save made only one, the fault would stay armed
        // and the save would succeed, and both checks below would fail.
        FaultInjection::failAt(FaultInjection::Write, 2);
        EXPECT_NE(writer.save(), TUK_OK);
        EXPECT_FALSE(FaultInjection::armed(FaultInjection::Write));
        FaultInjection::reset();
    }
}

// A restore replaces many files: wherever it fails, it says so, each file is whole (its old bytes or
// the package's), and no temporary file stays in the settings folders.
TEST_F(FaultMatrixTest, EveryFaultOfARestoreLeavesWholeFiles)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    const std::string folder = fs::path(settingsPath(SettingsFile::kApplPref)).parent_path().parent_path().string();
    const char* const subs[] = {"Template", "Database", "Default"};
    // Keys keep the subfolder, as in Template/USER_a.vq, so files of the same name in two folders
    // stay apart and the key can be appended to the folder to write the file back.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const char* sub : subs)
            for (const auto& entry : fs::directory_iterator(folder + "/" + sub))
                files[std::string(sub) + "/" + entry.path().filename().string()] = readBytes(entry.path().string());
        return files;
    };
    writeNoise(folder + "/Template/USER_a.vq", 1);
    growSettings();
    ASSERT_EQ(m->saveApplPref(), TUK_OK);
    ASSERT_EQ(m->saveObjectPref(), TUK_OK);
    ASSERT_EQ(m->saveReturnAddress(), TUK_OK);
    std::string package = doc("settings.vqbk");
    ASSERT_EQ(BackupRestore::backupSettingsData(package.data(), kBackupParts, 1), TUK_OK);
    const auto backedUp = snapshot();
    // The files must now differ from those in the package; otherwise a restore that did nothing
    // could not be told from one that worked.
    writeNoise(folder + "/Template/USER_a.vq", 2);
    growSettings();
    ASSERT_EQ(m->saveApplPref(), TUK_OK);
    ASSERT_EQ(m->saveObjectPref(), TUK_OK);
    ASSERT_EQ(m->saveReturnAddress(), TUK_OK);
    const auto old = snapshot();

    for (int p = 0; p < FaultInjection::PointCount; ++p) {
        const auto point = static_cast<FaultInjection::Point>(p);
        long n = 1;
        for (; n <= 1000; ++n) {
            // A restore that fails midway may already have replaced some files, so each round
            // begins by writing all the old bytes back.
            for (const auto& [name, bytes] : old)
                std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
            FaultInjection::failAt(point, n);
            const TUKSTATUS status = BackupRestore::restoreSettingsData(package.data(), kBackupParts, 1);
            const bool fired = !FaultInjection::armed(point);
            FaultInjection::reset();
            const auto now = snapshot();
            // The package was made from the same set of files, so the restore may change contents
            // but not the number of files. A leftover temporary file shows up here.
            EXPECT_EQ(now.size(), old.size()) << pointName(point) << " " << n << ": a file came or went";
            for (const auto& [name, bytes] : now) {
                const auto before = old.find(name);
                const auto after = backedUp.find(name);
                // Judged file by file: USER_a.vq may hold the noise of seed 2 or that of seed 1,
                // and its neighbour may be in the other state. A mix of files is accepted after a
                // failure, a mix within one file is not.
                EXPECT_TRUE((before != old.end() && bytes == before->second)
                            || (after != backedUp.end() && bytes == after->second))
                    << pointName(point) << " " << n << ": " << name << " is neither old nor restored";
            }
            if (!fired) {
                EXPECT_EQ(status, TUK_OK) << pointName(point) << " " << n;
                break;
            }
            EXPECT_NE(status, TUK_OK) << pointName(point) << " " << n << ": failure reported as success";
        }
        EXPECT_GT(n, 1) << pointName(point) << " is never reached";
    }
}

} // namespace
