// The home and the XDG base folders from the environment: a relative HOME names no home (never the password
// database's in its place), and a folder there that belongs to someone other than the user the program runs as and
// root is found, one still missing by the folder it would be made in. Owners are real: the superuser gives folders
// away, and runs a case as nobody in a child process.
#include "FilesTestSupport.h"

#include "core/files/HomeFolders.h"

#include <cerrno>
#include <climits>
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
        mSaved.save({"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"});
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"})
            ::unsetenv(name);
    }

    void TearDown() override
    {
        mSaved.restore();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    // A folder below the test's folder, made with its parents, given to owner (the user running the test unless
    // said).
    std::string folder(const std::string& name, uid_t owner = ::geteuid()) const
    {
        const std::string path = mDir + "/" + name;
        std::filesystem::create_directories(path);
        EXPECT_EQ(::chown(path.c_str(), owner, owner == ::geteuid() ? ::getegid() : owner), 0) << path;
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

// A base folder set to a path that is not absolute is ignored for its default in the home, as the XDG rules say:
// taken as it stands, it would place the files by the folder the program happens to start in.
TEST_F(HomeFoldersTest, ARelativeBaseFolderIsIgnoredForItsDefault)
{
    const std::string home = folder("home");
    ::setenv("HOME", home.c_str(), 1);
    const struct {
        const char* variable;
        std::string (*read)();
        const char* byDefault;
    } cases[] = {
        {"XDG_CONFIG_HOME", HomeFolders::configHome, "/.config"},
        {"XDG_DATA_HOME", HomeFolders::dataHome, "/.local/share"},
        {"XDG_CACHE_HOME", HomeFolders::cacheHome, "/.cache"},
    };
    for (const auto& c : cases)
        for (const char* value : {"relative/folder", "./here", "~/x"}) {
            SCOPED_TRACE(std::string(c.variable) + "=" + value);
            ::setenv(c.variable, value, 1);
            EXPECT_EQ(c.read(), home + c.byDefault);
            EXPECT_FALSE(HomeFolders::refusedFolder().refused()) << "ignored, not refused";
            ::unsetenv(c.variable);
        }
}

// Each folder the environment names is refused, with its variable and why, where its text or its way cannot be
// trusted: a "." or ".." takes the walk elsewhere than the text reads, a path the system does not take would fail
// half-way, a way that stops for another reason than a missing folder says nothing about what is there. The rest is
// judged from the folder held (or, still missing, the nearest one there): another user's, or run as root one that
// others may write in, or one on its way that they may.
TEST_F(HomeFoldersTest, AFolderTheEnvironmentNamesIsRefusedWithItsVariableAndWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    using HomeFolders::Refusal;
    const std::string home = folder("home");
    folder("home/.config");
    const std::string theirs = folder("theirs", kNobody);
    const std::string open = folder("open");
    const std::string below = folder("open/below");
    const std::string sticky = folder("sticky");
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    filestest::writeText(theirs + "/file", "no folder");
    filestest::writeText(home + "/file", "no folder");
    const std::string loop = mDir + "/loop";
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    std::string longDots = theirs;
    while (longDots.size() < PATH_MAX)
        longDots += "/./.";
    std::string longPath = home;
    while (longPath.size() < PATH_MAX)
        longPath += "/deep";
    const std::string longName(NAME_MAX + 1, 'n');
    struct Case {
        const char* why;
        const char* variable;
        std::string value;
        Refusal refusal;
        std::string folder = {}; // the folder named; empty: the value itself
        int error = 0;
    };
    const Case cases[] = {
        {"a \"..\" after a folder still missing", "XDG_DATA_HOME", "/nonexistent-x/.." + theirs, Refusal::DotName},
        {"a \"..\" after the user's own folder", "XDG_DATA_HOME", home + "/../theirs", Refusal::DotName},
        {"a \".\"", "XDG_CONFIG_HOME", home + "/./config", Refusal::DotName},
        {"\".\" and \"..\" in the home", "HOME", home + "/x/..", Refusal::DotName},
        {"another user's folder made longer than the system takes by \"./\"", "XDG_DATA_HOME", longDots,
            Refusal::DotName},
        {"a path longer than the system takes", "XDG_CACHE_HOME", longPath, Refusal::TooLong, "", ENAMETOOLONG},
        {"a name longer than the system takes", "XDG_CACHE_HOME", home + "/" + longName, Refusal::TooLong, "",
            ENAMETOOLONG},
        {"another user's folder", "XDG_DATA_HOME", theirs, Refusal::Foreign, theirs},
        {"a folder still missing in another user's", "XDG_DATA_HOME", theirs + "/a/b", Refusal::Foreign, theirs},
        {"another user's runtime folder", "XDG_RUNTIME_DIR", theirs, Refusal::Foreign, theirs},
        {"another user's temporary folder", "TMPDIR", theirs, Refusal::Foreign, theirs},
        {"root's folder everyone may write in, not sticky", "XDG_CACHE_HOME", open, Refusal::OpenToOthers, open},
        {"a folder of root's below one everyone may write in", "XDG_CACHE_HOME", below, Refusal::OpenToOthers, open},
        {"a file on the way, in another user's folder", "XDG_CONFIG_HOME", theirs + "/file/config", Refusal::Foreign,
            theirs},
        {"links that loop on the way", "XDG_CONFIG_HOME", loop + "/config", Refusal::Unreachable, "", ELOOP},
        {"Documents of the user-dirs file behind a \"..\"", "XDG_DOCUMENTS_DIR", "$HOME/../theirs", Refusal::DotName,
            home + "/../theirs"},
        {"Documents of the user-dirs file in another user's folder", "XDG_DOCUMENTS_DIR", theirs + "/Documents",
            Refusal::Foreign, theirs},
        {"root's folder everyone may write in, sticky as /tmp", "XDG_CACHE_HOME", sticky, Refusal::None},
        {"a folder still missing in root's sticky one", "TMPDIR", sticky + "/a", Refusal::None},
        {"the user's own folders", "XDG_DATA_HOME", home + "/data/", Refusal::None},
        // Nothing can be made there: the check of writing names it as the folder that cannot be made.
        {"a file of the user's on the way", "XDG_CONFIG_HOME", home + "/file/config", Refusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("TMPDIR");
        ::setenv("HOME", home.c_str(), 1);
        const bool documents = std::string(c.variable) == "XDG_DOCUMENTS_DIR";
        if (documents)
            filestest::writeText(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + c.value + "\"\n");
        else
            ::setenv(c.variable, c.value.c_str(), 1);
        const HomeFolders::Judged found = HomeFolders::refusedFolder();
        if (documents)
            std::filesystem::remove(home + "/.config/user-dirs.dirs");
        EXPECT_EQ(found.refusal, c.refusal);
        if (c.refusal == Refusal::None) {
            EXPECT_EQ(found.folder, "");
            continue;
        }
        ASSERT_NE(found.variable, nullptr);
        EXPECT_STREQ(found.variable, c.variable);
        if (c.refusal == Refusal::Foreign) {
            EXPECT_EQ(found.owner, kNobody);
        }
        if (c.error != 0) {
            EXPECT_EQ(found.error, c.error) << std::strerror(found.error);
        }
        if (c.refusal != Refusal::Unreachable || !c.folder.empty()) {
            EXPECT_EQ(found.folder, c.folder.empty() ? c.value : c.folder);
        }
    }
}

// A folder still missing is judged at the nearest folder there on its way and held there, with the names still to
// be made relative to it.
TEST_F(HomeFoldersTest, AMissingFolderIsHeldAtTheNearestFolderThere)
{
    const std::string home = folder("home");
    const HomeFolders::Judged judged = HomeFolders::judge("XDG_DATA_HOME", home + "/a//b/");
    EXPECT_FALSE(judged.refused());
    EXPECT_FALSE(judged.exists());
    EXPECT_EQ(judged.held.path(), home);
    EXPECT_EQ(judged.missing, "a/b");
    struct stat held {};
    struct stat there {};
    ASSERT_EQ(::fstat(judged.held.fd(), &held), 0);
    ASSERT_EQ(::stat(home.c_str(), &there), 0);
    EXPECT_EQ(held.st_ino, there.st_ino);
}

// The runtime folder is used only as the XDG rules say, the user's own with mode 0700: one that others may read
// is neither kept in (the work folder goes to the temporary folder) nor a reason to refuse the start.
TEST_F(HomeFoldersTest, TheRuntimeFolderIsUsedOnlyWhenItIsTheUsersOwnAndPrivate)
{
    const std::string home = folder("home");
    ::setenv("HOME", home.c_str(), 1);
    const std::string run = folder("run", ::geteuid());
    const struct {
        mode_t mode;
        bool used;
    } cases[] = {{0700, true}, {0755, false}, {0750, false}, {0711, false}, {0500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(run.c_str(), c.mode), 0);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        EXPECT_EQ(HomeFolders::privateRuntimeFolder(), c.used ? run : "");
        const std::vector<HomeFolders::Judged> bases = HomeFolders::temporaryBases();
        ASSERT_EQ(bases.size(), 2u);
        EXPECT_EQ(bases.front().path, run);
        EXPECT_EQ(HomeFolders::takesWorkFolder(bases.front()), c.used);
        EXPECT_EQ(bases.back().path, "/tmp");
        EXPECT_TRUE(HomeFolders::takesWorkFolder(bases.back()));
        EXPECT_FALSE(HomeFolders::refusedFolder().refused());
    }
    ::setenv("XDG_RUNTIME_DIR", (run + "/missing").c_str(), 1);
    EXPECT_EQ(HomeFolders::privateRuntimeFolder(), "") << "one still missing";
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
