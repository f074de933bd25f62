// Test fixture: a fresh home with its XDG folders and a private copy of the generated installed resources,
// which the settings manager copies from. Tests change the copy (times, files) to drive the launch states.
#pragma once

#include "TestPaths.h"
#include "support/TestEnvironment.h"
#include "core/base/TukUtilities.h"
#include "core/database/DatabaseManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace installtest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Moves a file's modification time by seconds.
inline void age(const fs::path& path, int seconds)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// Every regular file below root as relative path -> bytes.
inline std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files[fs::relative(it->path(), root).string()] = readFile(it->path());
    return files;
}

class InstallHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = testenv::makeTempFolder("varnetta-install");
        ASSERT_FALSE(mRoot.empty());
        mEnvironment.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "VARNETTA_SHARE_DIR", "LANGUAGE", "LC_ALL",
                           "LC_MESSAGES", "LANG"});
        ::setenv("HOME", (mRoot / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (mRoot / "home/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot / "home/.config").c_str(), 1);
        ::setenv("VARNETTA_SHARE_DIR", (mRoot / "share").c_str(), 1);
        ::setenv("LANGUAGE", "en", 1);
        fs::create_directories(mRoot / "home");
        // The generated tree is shared by every test: each works on its own copy.
        const fs::path generated = testpaths::buildShareDir();
        ASSERT_TRUE(fs::is_directory(generated / ".Varnetta")) << "the resources are generated before the tests";
        fs::create_directories(mRoot / "share");
        fs::copy(generated / ".Varnetta", mRoot / "share/.Varnetta", fs::copy_options::recursive);
        fs::copy(generated / ".Documents", mRoot / "share/.Documents", fs::copy_options::recursive);
        mInstalled = mRoot / "share/.Varnetta";
        mInstalledDocuments = mRoot / "share/.Documents/Varnetta";
        mSettings = mRoot / "home/.local/share/Varnetta/.Varnetta";
        mLabels = mRoot / "home/Documents/Varnetta";
    }

    void TearDown() override
    {
        AppSettingManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        mEnvironment.restore();
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }

    // A new manager, as a new run of the program makes it.
    AppSettingManager* relaunch()
    {
        AppSettingManager::DeleteInstance();
        return AppSettingManager::GetInstance();
    }

    fs::path mRoot;
    fs::path mInstalled;
    fs::path mInstalledDocuments;
    fs::path mSettings;
    fs::path mLabels;

private:
    testenv::SavedEnvironment mEnvironment;
};

} // namespace installtest
