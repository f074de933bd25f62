// The resource generator as a program: two runs of the same sources give the same bytes, and nothing it ships
// records where it was built.
#include "TestPaths.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the generator into share with its private work folders below work; its exit status, or -1. Its errors go
// to errors when named.
int runGenerator(const std::string& share, const std::string& work, const std::string& errors = std::string())
{
    fs::create_directories(work);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!errors.empty()) {
            const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || ::dup2(out, STDERR_FILENO) < 0)
                ::_exit(126);
        }
        ::setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
        ::setenv("TMPDIR", work.c_str(), 1);
        ::execl(testpaths::resgenBinary(), testpaths::resgenBinary(), testpaths::resourcesSourceDir(), share.c_str(),
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Every regular file below root by its path relative to root, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The text as it appears in a file: UTF-8, or UTF-16 big-endian as the core stores strings.
bool holds(const std::string& bytes, const std::string& text)
{
    std::string wide;
    for (char c : text) {
        wide += '\0';
        wide += c;
    }
    return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

TEST(ResourceGenerator, TwoRunsGiveTheSameBytesAndRecordNoBuildFolder)
{
    // Different output folders, so a recorded output path shows up as a difference too.
    const std::string root = testenv::makeTempFolder("resgen");
    ASSERT_FALSE(root.empty());
    const std::string first = root + "/first/share/Varnetta";
    const std::string second = root + "/another place/share/Varnetta";
    // The work folders lie below root too, so a recorded temporary path is caught by the search for root.
    ASSERT_EQ(runGenerator(first, root + "/work1"), 0);
    ASSERT_EQ(runGenerator(second, root + "/work2"), 0);

    const auto a = filesBelow(first);
    const auto b = filesBelow(second);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // The sample labels and the template are the files that once differed; they must be among those compared.
    EXPECT_TRUE(a.count(".Documents/Varnetta/Labels/Sample Labels/Shipping.vq"));
    EXPECT_TRUE(a.count(".Varnetta/Template/Return Address.vq"));
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
        for (const std::string& place : {root, std::string(testpaths::resourcesSourceDir())})
            EXPECT_FALSE(holds(bytes, place)) << name << " records " << place;
    }
    fs::remove_all(root);
}

// A folder it cannot make is named with the system's reason, so a broken build says what to fix.
TEST(ResourceGenerator, AFolderItCannotMakeIsNamedWithItsReason)
{
    const std::string root = testenv::makeTempFolder("resgen");
    ASSERT_FALSE(root.empty());
    const std::string share = root + "/share";
    std::ofstream(share) << "a file where the share folder goes";
    const std::string errors = root + "/errors.txt";
    EXPECT_EQ(runGenerator(share, root + "/work", errors), 1);
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("cannot make " + share + "/.Varnetta/"), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(ENOTDIR)), std::string::npos) << said;
    fs::remove_all(root);
}

} // namespace
