// Every writer against every injected fault: for each n, the n-th write, close, fsync or rename of a
// real save fails; the save must report it, leave the old file byte for byte and leave no temporary file.
#include "core/database/DatabaseManager.h"
#include "core/files/FaultInjection.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

char* text(const char* s)
{
    return const_cast<char*>(s);
}

// A fresh home folder with the application-setting folders, the environment restored afterwards.
class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/varnetta-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mHome = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            mSaved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        }
        setenv("HOME", mHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
        std::string any;
        ASSERT_TRUE(SettingsFile::path(SettingsFile::kApplPref, any));
        const fs::path folder = fs::path(any).parent_path().parent_path();
        for (const char* sub : {"Default", "Database", "Recent"})
            fs::create_directories(folder / sub);
        fs::create_directories(mHome + "/docs");
    }

    void TearDown() override
    {
        FaultInjection::reset();
        AppSettingManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        std::error_code ec;
        fs::remove_all(mHome, ec);
        for (const Saved& s : mSaved) {
            if (s.wasSet)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }

    std::string mHome;

public:
    std::string doc(const char* name) const { return mHome + "/docs/" + name; }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> mSaved;
};

// One writer of the matrix: prepare() saves the old file and changes the state so the next save
// writes something else; save() is the save under test.
struct Writer {
    const char* name;
    std::function<std::string(FaultMatrixTest&)> target;
    std::function<void()> prepare;
    std::function<TUKSTATUS()> save;
};

// A current database big enough that its file is written in several pieces.
void makeDatabase(int records)
{
    DatabaseManager* mgr = DatabaseManager::GetInstance();
    mgr->create("Customers");
    DatabaseTable table;
    TableField field;
    for (unsigned int f = 1; f <= 22; ++f)
        field.setFieldNameAtFieldIndex(("Field " + std::to_string(f)).c_str(), f);
    table.setField(&field);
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
    m->setZoom(static_cast<short>(m->getZoom() % 400 + 1));
    ReturnAddress address;
    address.setReturnAddress(text("1 Quay Street"));
    m->getReturnAddressRef()->push_back(address);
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
    textProperty->setFontWidth(textProperty->getFontWidth() % 90 + 2);
}

std::string settingsPath(const char* relative)
{
    std::string path;
    SettingsFile::path(relative, path);
    return path;
}

Writer settingsWriter(const char* name, const char* file, TUKSTATUS (AppSettingManager::*save)())
{
    return {name, [file](FaultMatrixTest&) { return settingsPath(file); },
            [save] {
                growSettings();
                ASSERT_EQ((AppSettingManager::GetInstance()->*save)(), TUK_OK);
                growSettings();
            },
            [save] { return (AppSettingManager::GetInstance()->*save)(); }};
}

std::vector<Writer> writers()
{
    static std::string target; // the database writers' file, set by the fixture's first call
    std::vector<Writer> list = {
        {"database (type 16)", [](FaultMatrixTest& t) { return target = t.doc("people.vqdb"); },
         [] {
             makeDatabase(800);
             ASSERT_EQ(DatabaseManager::GetInstance()->save(target.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA,
                                                            HUXFILETYPE_DATABASE),
                       TUK_OK);
             addRecord("one more");
         },
         [] {
             return DatabaseManager::GetInstance()->save(target.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA,
                                                         HUXFILETYPE_DATABASE);
         }},
        {"database template", [](FaultMatrixTest& t) { return target = t.doc("layout.vqdb"); },
         [] {
             makeDatabase(1);
             ASSERT_EQ(DatabaseManager::GetInstance()->saveTemplateAt("Layout", target.c_str()), TUK_OK);
             DatabaseManager::GetInstance()->getDatabase()->getDatabaseTableAtIndex(0)->getField()
                 ->setFieldNameAtFieldIndex("Renamed", 3);
         },
         [] { return DatabaseManager::GetInstance()->saveTemplateAt("Layout", target.c_str()); }},
        {"database CSV export", [](FaultMatrixTest& t) { return target = t.doc("people.csv"); },
         [] {
             makeDatabase(800);
             ASSERT_EQ(DatabaseManager::GetInstance()->exportDBforUTF8(target.c_str(), nullptr, 1), TUK_OK);
             addRecord("one more");
         },
         [] { return DatabaseManager::GetInstance()->exportDBforUTF8(target.c_str(), nullptr, 1); }},
        {"database text export", [](FaultMatrixTest& t) { return target = t.doc("people.txt"); },
         [] {
             makeDatabase(800);
             ASSERT_EQ(DatabaseManager::GetInstance()->exportDB(target.c_str(), DATABASEEXTTYPE_TAB, 1), TUK_OK);
             addRecord("one more");
         },
         [] { return DatabaseManager::GetInstance()->exportDB(target.c_str(), DATABASEEXTTYPE_TAB, 1); }},
        settingsWriter("application preferences", SettingsFile::kApplPref, &AppSettingManager::saveApplPref),
        settingsWriter("object preferences", SettingsFile::kObjectPref, &AppSettingManager::saveObjectPref),
        settingsWriter("return addresses", SettingsFile::kReturnAddress, &AppSettingManager::saveReturnAddress),
        settingsWriter("recent labels", SettingsFile::kRecentLabel, &AppSettingManager::saveRecentLabel),
        settingsWriter("recent formats", SettingsFile::kRecentFormat, &AppSettingManager::saveRecentFormat),
        settingsWriter("recent label types", SettingsFile::kRecentType, &AppSettingManager::saveRecentType),
    };
    return list;
}

const char* pointName(FaultInjection::Point point)
{
    static const char* const names[] = {"write", "close", "fsync", "rename"};
    return names[point];
}

TEST_F(FaultMatrixTest, EveryFaultOfEverySaveKeepsTheOldFile)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const std::string path = writer.target(*this);
        writer.prepare();
        if (HasFatalFailure())
            return;
        const std::string old = readBytes(path);
        ASSERT_FALSE(old.empty());
        const fs::path folder = fs::path(path).parent_path();
        const std::set<std::string> before = entriesOf(folder);

        for (int p = 0; p < FaultInjection::PointCount; ++p) {
            const auto point = static_cast<FaultInjection::Point>(p);
            // Raise n until the save finishes before reaching the n-th call: then every call has failed once.
            long n = 1;
            for (; n <= 10000; ++n) {
                FaultInjection::failAt(point, n);
                const TUKSTATUS status = writer.save();
                const bool fired = !FaultInjection::armed(point);
                FaultInjection::reset();
                if (!fired) {
                    EXPECT_EQ(status, TUK_OK) << pointName(point) << " " << n << ": no fault, yet failed";
                    break;
                }
                EXPECT_NE(status, TUK_OK) << pointName(point) << " " << n << ": failure reported as success";
                EXPECT_EQ(readBytes(path), old) << pointName(point) << " " << n << ": old file changed";
                EXPECT_EQ(entriesOf(folder), before) << pointName(point) << " " << n << ": temporary file left";
                if (readBytes(path) != old)
                    return; // the rest of the matrix would only repeat this
            }
            EXPECT_GT(n, 1) << pointName(point) << " is never reached";
            EXPECT_LE(n, 10000) << pointName(point) << ": the save never got past its faults";
            // The fault-free save wrote the new content; put the old file back for the next point.
            EXPECT_NE(readBytes(path), old) << pointName(point) << ": the save changed nothing";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
        }
    }
}

// The big writers really are written in several pieces, so the matrix reaches beyond the first write.
TEST_F(FaultMatrixTest, LargeSavesTakeSeveralWrites)
{
    for (const Writer& writer : writers()) {
        const std::string name = writer.name;
        if (name != "database (type 16)" && name != "recent labels")
            continue;
        SCOPED_TRACE(name);
        (void)writer.target(*this);
        writer.prepare();
        FaultInjection::failAt(FaultInjection::Write, 2);
        EXPECT_NE(writer.save(), TUK_OK);
        EXPECT_FALSE(FaultInjection::armed(FaultInjection::Write));
        FaultInjection::reset();
    }
}

} // namespace
