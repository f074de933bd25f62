// Shared helpers of the file tests: a fresh private folder per test and small file utilities.
#pragma once

#include "support/FifoFeeder.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <string>
#include <utility>
#include <vector>

namespace filestest {

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a ZIP with the names and bytes given, exactly as written (names are not checked).
inline void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
    const char* comment = nullptr)
{
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, comment), ZIP_OK);
}

// Entry names of a ZIP in archive order.
inline std::vector<std::string> zipNames(const std::string& path)
{
    std::vector<std::string> names;
    unzFile uf = unzOpen(path.c_str());
    if (!uf)
        return names;
    for (int err = unzGoToFirstFile(uf); err == UNZ_OK; err = unzGoToNextFile(uf)) {
        char name[1024];
        unz_file_info info {};
        if (unzGetCurrentFileInfo(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(uf);
    return names;
}

// Every regular file below root as (relative path, bytes), sorted.
inline std::vector<std::pair<std::string, std::string>> treeFiles(const std::string& root)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.emplace_back(std::filesystem::relative(e.path(), root).string(), readText(e.path().string()));
    std::sort(files.begin(), files.end());
    return files;
}

// A fresh mkdtemp folder per test with HOME and the XDG folders pointing into it.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testenv::makeTempFolder("varnetta-test");
        ASSERT_FALSE(dir_.empty());
        saved_.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
        ::setenv("HOME", dir_.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        saved_.restore();
        std::error_code ec;
        // make everything removable again (tests take permissions away)
        for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                    std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    testenv::SavedEnvironment saved_;
};

} // namespace filestest
