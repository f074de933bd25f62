// The home and the XDG base folders from the environment: a relative HOME names no home (never the password
// database's in its place), and a folder there that belongs to someone other than the user the program runs as and
// root is found, one still missing by the folder it would be made in. Owners are real: the superuser gives folders
// away, and runs a case as nobody in a child process.
#include "FilesTestSupport.h"

#include "core/files/HomeFolders.h"

#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kThirdUser = 65533;

class HomeFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = testenv::makeTempFolder("varnetta-homes");
        ASSERT_FALSE(mDir.empty());
        mSaved.save({"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"});
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(name);
    }

    void TearDown() override
    {
        mSaved.restore();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    // A folder below the test's folder, made with its parents, given to owner.
    std::string folder(const std::string& name, uid_t owner = 0) const
    {
        const std::string path = mDir + "/" + name;
        std::filesystem::create_directories(path);
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
        return path;
    }

    std::string mDir;
    testenv::SavedEnvironment mSaved;
};

TEST_F(HomeFoldersTest, ARelativeHomeNamesNoHomeAndIsToldAsItStands)
{
    const struct {
        const char* home; // null: unset
        bool relative;
        const char* why;
    } cases[] = {
        {"relhome", true, "a bare name"},
        {"./relhome/", true, "a name from the current folder"},
        {"~/x", true, "a tilde, which no shell expanded"},
        {"/abs/home", false, "a full path"},
        {"", false, "empty: the password database's home"},
        {nullptr, false, "unset: the password database's home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.home != nullptr)
            ::setenv("HOME", c.home, 1);
        else
            ::unsetenv("HOME");
        if (c.relative) {
            EXPECT_EQ(HomeFolders::relativeHome(), c.home);
            EXPECT_EQ(HomeFolders::home(), "") << "never another home in its place";
            EXPECT_EQ(HomeFolders::configHome(), "") << "nothing placed by it";
            EXPECT_EQ(HomeFolders::dataHome(), "");
        } else {
            EXPECT_EQ(HomeFolders::relativeHome(), "");
            if (c.home != nullptr && c.home[0] != '\0') {
                EXPECT_EQ(HomeFolders::home(), c.home);
            }
        }
    }
}

// Each folder of the environment, given to another user, is found; one still missing is found by the folder on its
// way that is there; the user's own, root's and those reached through root's links are not.
TEST_F(HomeFoldersTest, AFolderOfAnotherUserIsFoundByItsRealOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    struct Case {
        const char* why;
        std::vector<std::pair<const char*, std::string>> environment;
        std::string found; // empty: none
        const char* variable = nullptr;
    };
    const std::string home = folder("home");
    const std::string theirs = folder("theirs", kNobody);
    const std::string theirHome = folder("their home", kNobody);
    const std::string own = folder("own");
    const std::string homeWithTheirs = folder("home with theirs");
    folder("home with theirs/.local", kNobody);
    folder("own/.config");
    std::filesystem::create_directory_symlink(own, mDir + "/link to own");
    const Case cases[] = {
        {"the home (sudo -E)", {{"HOME", theirHome}}, theirHome, "HOME"},
        {"the runtime folder", {{"HOME", home}, {"XDG_RUNTIME_DIR", theirs}}, theirs, "XDG_RUNTIME_DIR"},
        {"the config folder", {{"HOME", home}, {"XDG_CONFIG_HOME", theirs}}, theirs, "XDG_CONFIG_HOME"},
        {"the data folder", {{"HOME", home}, {"XDG_DATA_HOME", theirs}}, theirs, "XDG_DATA_HOME"},
        {"the cache folder", {{"HOME", home}, {"XDG_CACHE_HOME", theirs}}, theirs, "XDG_CACHE_HOME"},
        {"a missing config folder in their home", {{"HOME", home}, {"XDG_CONFIG_HOME", theirHome + "/.config/"}},
            theirHome, "XDG_CONFIG_HOME"},
        {"a missing folder deeper below theirs", {{"HOME", home}, {"XDG_CACHE_HOME", theirs + "/a/b/c"}}, theirs,
            "XDG_CACHE_HOME"},
        {"the data folder's default, made in their folder of the home", {{"HOME", homeWithTheirs}},
            homeWithTheirs + "/.local", "XDG_DATA_HOME"},
        {"all the user's own, missing ones in the home", {{"HOME", own}, {"XDG_RUNTIME_DIR", own}}, ""},
        {"root's folders on the way, missing ones outside any home",
            {{"HOME", own}, {"XDG_RUNTIME_DIR", mDir + "/gone/run"}, {"XDG_CACHE_HOME", "/nonexistent/cache"}}, ""},
        {"a home through root's link", {{"HOME", mDir + "/link to own"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(name);
        for (const auto& [name, value] : c.environment)
            ::setenv(name, value.c_str(), 1);
        const HomeFolders::Judged found = HomeFolders::refusedFolder();
        EXPECT_EQ(found.folder, c.found);
        if (!c.found.empty()) {
            ASSERT_NE(found.variable, nullptr);
            EXPECT_STREQ(found.variable, c.variable);
            EXPECT_EQ(found.owner, kNobody);
        }
    }
}

// Run as nobody: nobody's own folders and root's are used, a third user's is found. The verdict comes back as the
// child's exit status: 0 none, 1 the expected folder, 2 another.
TEST_F(HomeFoldersTest, RunAsAUserTheirOwnAndRootsFoldersAreUsedAndAThirdUsersIsNot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a case as another user";
    ASSERT_EQ(::chmod(mDir.c_str(), 0755), 0);
    const std::string home = folder("nobody's home", kNobody);
    folder("nobody's home/.config", kNobody);
    const std::string rootsRun = folder("run"); // root's, as /run is
    const std::string third = folder("third", kThirdUser);
    const struct {
        const char* why;
        const char* variable;
        std::string value;
        std::string found;
    } cases[] = {
        {"their own home and config folder", "XDG_RUNTIME_DIR", rootsRun, ""},
        {"a config folder of root's", "XDG_CONFIG_HOME", rootsRun, ""},
        {"a third user's cache folder", "XDG_CACHE_HOME", third, third},
        {"a third user's runtime folder", "XDG_RUNTIME_DIR", third, third},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("HOME", home.c_str(), 1);
            ::setenv(c.variable, c.value.c_str(), 1);
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(3);
            const HomeFolders::Judged found = HomeFolders::refusedFolder();
            ::_exit(found.folder.empty() ? 0 : found.folder == c.found && found.owner == kThirdUser ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.found.empty() ? 0 : 1);
    }
}

} // namespace
