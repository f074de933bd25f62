// Version comparison and the core's defaults file.
#include "support/TestEnvironment.h"
#include "core/base/TukUtilities.h"

#include "core/files/FaultInjection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

TEST(TukUtilities, CompareVersion)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
        const char* why;
    };
    // Numbers are compared place by place from the left. For "1.10" and "1.9" the 1s tie and 10
    // beats 9, though as characters '1' sorts before '9'. "1.x.5" yields 1 and stops at x, so the
    // 5 never counts and the text equals 1.0.0.0.
    const Case cases[] = {
        {"1.2.3.4", "1.2.3.5", -1, "last number decides"},
        {"2.0", "1.9.9.9", 1, "first number decides"},
        {"1.0", "1.0.0.0", 0, "missing numbers count as 0"},
        {"", "1.0", -1, "empty first text"},
        {"1.0", "", -1, "empty second text"},
        {"", "", -1, "both empty is still -1"},
        {"1.10", "1.9", 1, "numbers, not characters"},
        {"1.0.0.0.9", "1.0.0.0", 0, "a fifth number is ignored"},
        {"1.x.5", "1.0.0", 0, "reading stops at the first non-number"},
        {"99999999999", "2147483647", 0, "overflow is clamped, not undefined"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(compareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b << ": " << c.why;
}

TEST(TukUtilities, CurrentAppVersionIsTheBuildVersion)
{
    EXPECT_EQ(getCurrentAppVersion(), VARNETTA_VERSION);
}

// A fresh XDG_CONFIG_HOME (and HOME) for each test, restored and removed afterwards.
class RegistoryValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty name must end the test here: the paths below would otherwise start at the root
        // as "/config" and "/home".
        mFolder = testenv::makeTempFolder("varnetta-defaults");
        ASSERT_FALSE(mFolder.empty());
        // Has to come before the setenv calls, since restore() can only bring back values that
        // were saved while still unchanged.
        mEnvironment.save({"XDG_CONFIG_HOME", "HOME"});
        // Neither folder is made here, so the first stored value also shows that the store creates
        // its missing parent folders.
        setenv("XDG_CONFIG_HOME", (mFolder + "/config").c_str(), 1);
        setenv("HOME", (mFolder + "/home").c_str(), 1);
    }
    void TearDown() override
    {
        // The variables go back first, so at no point do they name a folder that has been removed.
        mEnvironment.restore();
        std::filesystem::remove_all(mFolder);
    }
    std::string storePath() const { return mFolder + "/config/Varnetta/core.conf"; }

    std::string mFolder;
    testenv::SavedEnvironment mEnvironment;
};

TEST_F(RegistoryValues, StoresAndReadsBack)
{
    // A marker value: the length is written only when a key is found, so 123 must survive the
    // first lookup and become 5, the length of "1.0.0", after the second.
    unsigned long length = 123;
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion", &length), "");
    EXPECT_EQ(length, 123u) << "length untouched for a key never stored";

    setRegistoryValue("PrevLaunchVersion", "1.0.0");
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion", &length), "1.0.0");
    EXPECT_EQ(length, 5u);
    EXPECT_TRUE(std::filesystem::exists(storePath()));

    setRegistoryValue("PrevLaunchVersion", "1.2");
    setRegistoryValue("Other", "x");
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), "1.2") << "a new value replaces the old";
    EXPECT_EQ(getRegistoryValue("Other"), "x") << "other keys survive a write";

    // No temporary files are left behind.
    int files = 0;
    // Three writes have run by now; a leftover from one of them would raise the count above the
    // single core.conf.
    for (auto const& entry : std::filesystem::directory_iterator(mFolder + "/config/Varnetta")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(RegistoryValues, EmptyKeyOrValueStoresNothing)
{
    setRegistoryValue("Key", "");
    setRegistoryValue("", "value");
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    unsigned long length = 7;
    EXPECT_EQ(getRegistoryValue("", &length), "");
    EXPECT_EQ(length, 7u);
}

TEST_F(RegistoryValues, KeepsSpecialCharacters)
{
    struct Case {
        std::string key;
        std::string value;
        const char* why;
    };
    const Case cases[] = {
        {"a=b", "c=d", "= in key and value"},
        {"line", "one\ntwo\r\n", "line breaks in a value do not split the file"},
        {"back\\slash", "x\\ny", "backslashes are not taken for escapes"},
    };
    // All three pairs are stored before the first is read, so a key or value that broke the file's
    // format would also spoil its neighbours.
    for (auto const& c : cases)
        setRegistoryValue(c.key, c.value);
    for (auto const& c : cases)
        EXPECT_EQ(getRegistoryValue(c.key), c.value) << c.why;
}

TEST_F(RegistoryValues, FallsBackToHomeConfigFolder)
{
    unsetenv("XDG_CONFIG_HOME");
    setRegistoryValue("PrevLaunchVersion", "2.0");
    EXPECT_TRUE(std::filesystem::exists(mFolder + "/home/.config/Varnetta/core.conf"));
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), "2.0");
}

TEST_F(RegistoryValues, FailedWriteKeepsOldStore)
{
    setRegistoryValue("PrevLaunchVersion", "1.0.0");
    for (auto point : {FaultInjection::Write, FaultInjection::Fsync, FaultInjection::Rename}) {
        FaultInjection::failAt(point, 1);
        setRegistoryValue("PrevLaunchVersion", "9.9.9");
        // The fault is cleared before reading, so the lookup and the next round run undisturbed
        // and 9.9.9 could only appear if the failed write had reached the store.
        FaultInjection::reset();
        EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), "1.0.0") << "fault point " << point;
    }
}

} // namespace
