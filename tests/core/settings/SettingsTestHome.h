// Test fixture: a fresh home folder with an empty application-setting folder, and file byte helpers.
#pragma once

#include "support/TestEnvironment.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Gives a settings test its own temporary home, so that it works on files it wrote itself and not
// on those of the user running it. SetUp saves the environment, points it into the new folder and
// only then asks SettingsFile where the settings live; TearDown drops the manager, deletes the
// folder and puts the environment back. The byte helpers read and write whole files, and the put
// functions build the expected contents independently of the writer under test.
class SettingsHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHome = testenv::makeTempFolder("varnetta-settings");
        ASSERT_FALSE(mHome.empty());
        // Must come before the first setenv, or TearDown would restore the test's values instead
        // of the original ones.
        mEnvironment.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG",
                           "VARNETTA_SHARE_DIR"});
        setenv("HOME", mHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
        // No installed resources unless a test asks for them: the files under test are the only ones.
        setenv("VARNETTA_SHARE_DIR", (mHome + "/no-installation").c_str(), 1);
        std::string applPref;
        ASSERT_TRUE(SettingsFile::path(SettingsFile::kApplPref, applPref));
        // The first step up removes the file name, the second its subfolder, which leaves the
        // folder that holds Default, Database and Recent.
        mFolder = std::filesystem::path(applPref).parent_path().parent_path();
        for (const char* sub : {"Default", "Database", "Recent"})
            std::filesystem::create_directories(mFolder / sub);
    }

    void TearDown() override
    {
        // The singleton goes first, so that the next test starts with a new manager and none
        // outlives the folder it worked on.
        AppSettingManager::DeleteInstance();
        std::filesystem::remove_all(mHome);
        mEnvironment.restore();
    }

    static std::string pathOf(const char* relative)
    {
        std::string path;
        SettingsFile::path(relative, path);
        return path;
    }

    // A file that cannot be opened gives an empty vector, the same as an empty file.
    static Bytes readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Replaces the whole file but makes no folders; the parent must exist, as the three from SetUp
    // do.
    static void writeBytes(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The settings folder holds nothing but the expected files (no temporary leftovers).
    std::vector<std::string> folderEntries(const char* sub) const
    {
        std::vector<std::string> names;
        // The iteration order is unspecified, so sort the names before comparing more than one.
        for (const auto& entry : std::filesystem::directory_iterator(mFolder / sub))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string mHome;
    std::filesystem::path mFolder;

private:
    testenv::SavedEnvironment mEnvironment;
};

// Little-endian byte builders for expected file contents.
inline void put32(Bytes& b, std::uint32_t v)
{
    // Shifting makes the result independent of the host's byte order: 0x01020304 is appended as 04
    // 03 02 01.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putText(Bytes& b, const char* ascii)
{
    for (const char* p = ascii; *p != '\0'; ++p)
        b.push_back(static_cast<std::uint8_t>(*p));
}

// The count is in bytes, not characters, and no terminator follows: "Ab" gives 4, 0, 0, 0, 'A', 0,
// 'b', 0. Null and empty text both give a count of 0. The fixed zero high byte is right for ASCII
// only.
inline void putString(Bytes& b, const char* ascii)
{
    std::string s = ascii != nullptr ? ascii : "";
    put32(b, static_cast<std::uint32_t>(2 * s.size()));
    for (char c : s) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(0);
    }
}

// Appends 16 bytes: four of text, four fixed ones, the file type and a zero.
inline void putHeader(Bytes& b, std::uint32_t fileType)
{
    putText(b, "HUX0");
    b.insert(b.end(), {1, 0, 0, 0});
    put32(b, fileType);
    put32(b, 0);
}
