// Atomic replacement: the old file survives every failure and no temporary file is left.
#include "FilesTestSupport.h"

#include "core/files/AtomicFile.h"
#include "core/files/FaultInjection.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using filestest::readText;
using filestest::writeText;

namespace {

// Saves into a real folder and inspects what is there afterwards: contents, modes, inode numbers
// and the count of entries, which shows a stray temporary file. Writers are driven whole by
// writeWhole or step by step with open, write and commit, and nothing is visible under the real
// name before commit. Faults are set through FaultInjection, whose static state outlasts a test,
// so TearDown resets it before the folder goes. Killed saves are played by forked children that
// exit without destructors, and their leftovers must go by a sweep or the next save.
class AtomicFileTest : public filestest::TempDirTest {
protected:
    void TearDown() override
    {
        FaultInjection::reset();
        TempDirTest::TearDown();
    }

    std::size_t entryCount() const
    {
        // The iterator lists hidden names too, so a leftover that starts with a dot is counted.
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
            ++n;
        return n;
    }
};

TEST_F(AtomicFileTest, FaultsLeaveTheOldFile)
{
    // Large enough that the save needs a second write; with a short text the second-write case
    // would never meet its fault.
    const std::string big(300000, 'n');
    struct Case {
        FaultInjection::Point point;
        // Counts from 1: the fault hits the nth call at that point, so 2 lets the first write
        // through.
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
        // Commit ends the stream, so the pointer got from file() before must not be used after it.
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
    // The umask belongs to the whole process, so it is put back right after the save. With 022 a
    // usual 0666 becomes 0644.
    mode_t old = ::umask(022);
    ASSERT_EQ(AtomicFile::writeWhole(path("new").c_str(), "x", 1), TUK_OK);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // With no folder there is no place for the temporary file, so the save fails at opening; over
    // a folder it gets as far as the rename and reports a write error.
    EXPECT_EQ(AtomicFile::writeWhole(path("missing/folder/f").c_str(), "x", 1), TUK_ERR_FILEOPEN);
    std::filesystem::create_directories(path("adir"));
    EXPECT_EQ(AtomicFile::writeWhole(path("adir").c_str(), "x", 1), TUK_ERR_WRITE); // rename over a folder
    EXPECT_TRUE(std::filesystem::is_directory(path("adir")));
    EXPECT_EQ(AtomicFile::writeWhole(nullptr, "x", 1), TUK_ERR_BADARG);
    AtomicFile unopened(path("u"));
    EXPECT_NE(unopened.commit(), TUK_OK);
}

// A replaced file keeps what the user set on it: a private file stays private, a shared one shared, its group
// (and, for the superuser, its owner) stay; a new file takes the umask's mode.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeGroupAndOwner)
{
    const bool root = ::geteuid() == 0;
    const struct {
        mode_t mode;
        bool otherOwner; // another user's file and group: only the superuser can keep them
        const char* why;
    } cases[] = {
        {0600, false, "a private file"},
        {0640, false, "a file for the group"},
        {0444, false, "a read-only file"},
        {0755, false, "an executable"},
        {0600, true, "another user's private file"},
    };
    // This umask gives new files 0644, a mode that no row of the table has, so a match below can
    // only come from the old file.
    const mode_t oldMask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.otherOwner && !root)
            continue;
        writeText(path("kept"), "old");
        ASSERT_EQ(::chmod(path("kept").c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(path("kept").c_str(), 4321, 4322), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(path("kept").c_str(), &before), 0);
        ASSERT_EQ(AtomicFile::writeWhole(path("kept").c_str(), "new", 3), TUK_OK);
        struct stat after {};
        ASSERT_EQ(::stat(path("kept").c_str(), &after), 0);
        // Old and new file exist side by side until the rename, so their inode numbers must
        // differ; writing in place would keep the number.
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten in place";
        EXPECT_EQ(readText(path("kept")), "new");
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // Removed so that the next round starts with a new file; an ordinary user could not write
        // over the 0444 one.
        std::filesystem::remove(path("kept"));
    }
    ASSERT_EQ(AtomicFile::writeWhole(path("fresh").c_str(), "x", 1), TUK_OK);
    ::umask(oldMask);
    struct stat fresh {};
    ASSERT_EQ(::stat(path("fresh").c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 07777, 0644u) << "a new file takes the umask's mode";
}

// A save through a symlink replaces the file the link finally names, from a temporary file in that file's folder;
// the links stay links. A link that goes round is refused and changes nothing.
TEST_F(AtomicFileTest, ASaveThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    std::filesystem::create_directories(path("real"));
    std::filesystem::create_directories(path("links"));
    const struct {
        const char* link;   // in the folder "links"
        // Relative targets count from the folder links, not from the working directory. Null
        // stands for an absolute path, known only at run time and built below from real.
        const char* target; // as the link holds it
        const char* real;   // the file the save must reach
        const char* why;
    } cases[] = {
        {"relative.vq", "../real/a.vq", "real/a.vq", "a relative link into another folder"},
        {"absolute.vq", nullptr, "real/b.vq", "an absolute link"},
        {"chain.vq", "relative.vq", "real/a.vq", "a link to a link"},
        {"dangling.vq", "../real/new.vq", "real/new.vq", "a link whose file is not made yet"},
    };
    writeText(path("real/a.vq"), "old a");
    writeText(path("real/b.vq"), "old b");
    ::chmod(path("real/a.vq").c_str(), 0600);
    // The order counts: chain.vq points to the relative.vq made in the first round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string link = path("links") + "/" + c.link;
        const std::string target = c.target != nullptr ? std::string(c.target) : path(c.real);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        struct stat before {};
        // False only for real/new.vq, which the save creates; there is then no old mode to
        // compare.
        const bool existed = ::stat(path(c.real).c_str(), &before) == 0;
        // The reason text serves as contents, so a.vq, saved in rounds one and three, cannot pass
        // with what an earlier round left.
        ASSERT_EQ(AtomicFile::writeWhole(link.c_str(), c.why, std::strlen(c.why)), TUK_OK);
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
        std::error_code ec;
        EXPECT_EQ(std::filesystem::read_symlink(link, ec).string(), target) << "and names the same file";
        EXPECT_EQ(readText(path(c.real)), c.why) << "the file the link names has the new contents";
        if (existed) {
            struct stat after {};
            ASSERT_EQ(::stat(path(c.real).c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        }
        std::size_t inLinks = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path("links")))
            ++inLinks;
        // The row's index plus one is the number of links made so far, 3 in the third round. This
        // needs c to be a reference into cases, not a copy.
        EXPECT_EQ(inLinks, static_cast<std::size_t>(&c - cases + 1)) << "nothing but the links in their folder";
    }
    // The two links name each other, so following them never reaches a file and the save must give
    // up.
    ASSERT_EQ(::symlink("loop2.vq", path("links/loop1.vq").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.vq", path("links/loop2.vq").c_str()), 0);
    EXPECT_EQ(AtomicFile::writeWhole(path("links/loop1.vq").c_str(), "x", 1), TUK_ERR_FILEOPEN);
    EXPECT_TRUE(std::filesystem::is_symlink(path("links/loop1.vq")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("links/loop2.vq")));
}

} // namespace

// A save killed mid-way leaves its temporary file; the next save of the file, or a sweep of the folder,
// removes it, but never a file a running writer holds, a link, or a file that only looks similar.
TEST_F(AtomicFileTest, TemporaryFilesOfKilledSavesAreRemovedButNotThoseOfRunningOnes)
{
    writeText(path("db.vqdb"), "old");
    // A writer in a child process, killed before it commits: the child's exit stands for kill -9.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must end inside this block; if it returned, it would go on running the tests
    // beside its parent.
    if (child == 0) {
        AtomicFile killed(path("db.vqdb"));
        if (killed.open() == TUK_OK)
            (void)killed.write("partial", 7);
        // _exit does not flush stdio, so buffered bytes are pushed out first.
        std::fflush(nullptr);
        ::_exit(0); // no destructor runs, as with kill -9
    }
    int status = 0;
    // After the wait the child is gone and the system has closed its files, so nothing holds its
    // temporary file any more.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    AtomicFile running(path("other.vqdb"));
    ASSERT_EQ(running.open(), TUK_OK);
    writeText(path(".notes.txt"), "a hidden file of the user");
    writeText(path(".db.vqdb.short.tmp"), "not our pattern");
    std::filesystem::create_symlink(path("db.vqdb"), path(".db.vqdb.LinkLink.tmp"));
    // db.vqdb, the killed save's file, the running writer's file, the two text files and the link
    // make six; other.vqdb does not exist until its commit.
    ASSERT_EQ(entryCount(), 6u);

    EXPECT_EQ(AtomicFile::removeLeftoversOf(path("other.vqdb")), 0) << "its writer still runs";
    EXPECT_EQ(AtomicFile::removeLeftovers(dir_), 1) << "only the killed save's file";
    EXPECT_EQ(entryCount(), 5u);
    EXPECT_TRUE(std::filesystem::exists(running.tempPath()));
    EXPECT_TRUE(std::filesystem::is_symlink(path(".db.vqdb.LinkLink.tmp")));
    EXPECT_EQ(readText(path("db.vqdb")), "old");
    EXPECT_EQ(readText(path(".notes.txt")), "a hidden file of the user");
    // The commit can succeed only if the sweep left the running writer's temporary file in place.
    EXPECT_EQ(running.commit(), TUK_OK);
}

// The sweep knows the writer's files by their whole name: what killed saves left goes, and every user file that
// only looks like one stays, whatever the file's name.
TEST_F(AtomicFileTest, TheSweepTakesTheWritersLeftoversAndNoUserFile)
{
    // The last name leaves too little room: 240 letters plus the dots, marker, random part and
    // suffix would come to 272 bytes, above the usual limit of 255, so its temporary file cannot
    // carry the whole name.
    const std::string targets[] = {"db.vqdb", "report", "a.b.c.vq", "Label 1.vq", "x", std::string(240, 'n')};
    for (const std::string& target : targets) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFile killed(path(target));
            if (killed.open() == TUK_OK)
                (void)killed.write("partial", 7);
            std::fflush(nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    const std::size_t leftovers = entryCount();
    // None of the targets was ever committed, so every entry is a leftover, six in all.
    ASSERT_EQ(leftovers, std::size(targets));

    // Each row breaks the temporary name in some point: dot, target name, dot, marker, twelve
    // random characters, .tmp. The name with abcdefghijk, for one, has eleven.
    const struct {
        const char* name;
        const char* why;
    } userFiles[] = {
        {".report.20241231.tmp", "a dot, a name, eight digits and .tmp"},
        {".db.vqdb.AbCd1234.tmp", "eight letters and digits"},
        {".notes.tmp", "a hidden .tmp file"},
        {"report.tmp", "a plain .tmp file"},
        {".report.varnetta-save-abcdefghijk.tmp", "one character short"},
        {".report.varnetta-save-abcdefghijklm.tmp", "one character over"},
        {".report.varnetta-save-ABCDEFGHIJKL.tmp", "capitals"},
        {".report.varnetta-save-abcdef-hijkl.tmp", "a dash in the random part"},
        {".report.varnetta-save-abcdefghijkl.tmp.bak", "a copy of one, with its own suffix"},
        {".report.varnetta-save-abcdefghijkl.TMP", "another suffix"},
        {"report.varnetta-save-abcdefghijkl.tmp", "no leading dot"},
        {"..varnetta-save-abcdefghijkl.tmp", "no name"},
        {".report.varnetta-sav-abcdefghijkl.tmp", "another marker"},
        {".report-varnetta-save-abcdefghijkl.tmp", "no dot before the marker"},
    };
    for (const auto& u : userFiles)
        writeText(path(u.name), u.why);

    EXPECT_EQ(AtomicFile::removeLeftovers(dir_), static_cast<int>(leftovers));
    for (const auto& u : userFiles) {
        EXPECT_TRUE(std::filesystem::exists(path(u.name))) << u.why;
        EXPECT_EQ(readText(path(u.name)), u.why);
    }
    EXPECT_EQ(entryCount(), std::size(userFiles)) << "every leftover went";
}

TEST_F(AtomicFileTest, TheNextSaveOfAFileRemovesWhatAKilledSaveOfItLeft)
{
    writeText(path("labels.vqdb"), "old");
    for (int killed = 0; killed < 3; ++killed) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Opening or writing must already clear the older leftover, since this child never
            // commits.
            AtomicFile file(path("labels.vqdb"));
            if (file.open() == TUK_OK)
                (void)file.write("partial", 7);
            std::fflush(nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    // The old file and the last child's leftover make 2; without the cleaning it would be 4.
    EXPECT_EQ(entryCount(), 2u) << "each killed save removed what the one before it left";
    EXPECT_EQ(AtomicFile::writeWhole(path("labels.vqdb").c_str(), "new", 3), TUK_OK);
    EXPECT_EQ(entryCount(), 1u);
    EXPECT_EQ(readText(path("labels.vqdb")), "new");
}
