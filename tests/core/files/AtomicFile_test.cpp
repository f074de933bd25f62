// Atomic replacement: the old file survives every failure and no temporary file is left.
#include "FilesTestSupport.h"

#include "core/files/AtomicFile.h"
#include "core/files/FaultInjection.h"

#include <sys/stat.h>

using filestest::readText;
using filestest::writeText;

namespace {

class AtomicFileTest : public filestest::TempDirTest {
protected:
    void TearDown() override
    {
        FaultInjection::reset();
        TempDirTest::TearDown();
    }

    std::size_t entryCount() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
            ++n;
        return n;
    }
};

TEST_F(AtomicFileTest, FaultsLeaveTheOldFile)
{
    const std::string big(300000, 'n');
    struct Case {
        FaultInjection::Point point;
        long n;
        const char* why;
    };
    const Case cases[] = {
        {FaultInjection::Write, 1, "first write"},
        {FaultInjection::Write, 2, "second write"},
        {FaultInjection::Close, 1, "close"},
        {FaultInjection::Fsync, 1, "fsync"},
        {FaultInjection::Rename, 1, "rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeText(path("settings"), "old");
        FaultInjection::failAt(c.point, c.n);
        EXPECT_EQ(AtomicFile::writeWhole(path("settings").c_str(), big.data(), big.size()), TUK_ERR_WRITE);
        FaultInjection::reset();
        EXPECT_EQ(readText(path("settings")), "old");
        EXPECT_EQ(entryCount(), 1u) << "temporary file left behind";
    }
    EXPECT_EQ(AtomicFile::writeWhole(path("settings").c_str(), big.data(), big.size()), TUK_OK);
    EXPECT_EQ(readText(path("settings")), big);
}

TEST_F(AtomicFileTest, StreamInterfaceCommitAndAbort)
{
    writeText(path("f"), "old");
    {
        AtomicFile file(path("f"));
        ASSERT_EQ(file.open(), TUK_OK);
        std::fputs("header", file.file());
        std::fseek(file.file(), 0, SEEK_SET); // writers may go back to patch a field
        std::fputs("H", file.file());
        EXPECT_EQ(readText(path("f")), "old"); // nothing visible before commit
        EXPECT_EQ(file.commit(), TUK_OK);
        EXPECT_EQ(file.file(), nullptr);
    }
    EXPECT_EQ(readText(path("f")), "Header");
    {
        AtomicFile file(path("f"));
        ASSERT_EQ(file.open(), TUK_OK);
        std::fputs("never", file.file());
    } // destroyed without commit
    EXPECT_EQ(readText(path("f")), "Header");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(AtomicFileTest, ModeFollowsTheUmaskAndFailuresAreReported)
{
    mode_t old = ::umask(022);
    ASSERT_EQ(AtomicFile::writeWhole(path("new").c_str(), "x", 1), TUK_OK);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_EQ(AtomicFile::writeWhole(path("missing/folder/f").c_str(), "x", 1), TUK_ERR_FILEOPEN);
    std::filesystem::create_directories(path("adir"));
    EXPECT_EQ(AtomicFile::writeWhole(path("adir").c_str(), "x", 1), TUK_ERR_WRITE); // rename over a folder
    EXPECT_TRUE(std::filesystem::is_directory(path("adir")));
    EXPECT_EQ(AtomicFile::writeWhole(nullptr, "x", 1), TUK_ERR_BADARG);
    AtomicFile unopened(path("u"));
    EXPECT_NE(unopened.commit(), TUK_OK);
}

} // namespace
