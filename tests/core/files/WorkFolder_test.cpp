// The private work root and its unique subfolders.
#include "FilesTestSupport.h"

#include "core/files/WorkFolder.h"

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(WorkFolderTest, FreshPrivateSubfoldersRemovedWithTheirContent)
{
    std::string root;
    ASSERT_EQ(WorkFolder::rootPath(root), TUK_OK);
    struct stat st {};
    ASSERT_EQ(::lstat(root.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    std::string kept;
    {
        WorkFolder a;
        WorkFolder b;
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE(b.ok());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().rfind(root + "/", 0), 0u);
        std::filesystem::create_directories(a.path() + "/Contents/Deep");
        filestest::writeText(a.path() + "/Contents/Deep/f", "x");
        kept = a.path();
        WorkFolder moved = std::move(a);
        EXPECT_EQ(moved.path(), kept);
        EXPECT_TRUE(a.path().empty());
        EXPECT_TRUE(std::filesystem::exists(kept));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    std::string again;
    ASSERT_EQ(WorkFolder::rootPath(again), TUK_OK);
    EXPECT_EQ(again, root); // one root per process
}

} // namespace

namespace {

// A root as a process makes it, with its owner lock file; held says whether a running process holds the lock
// (the returned descriptor, -1 otherwise).
int makeRoot(const std::string& folder, bool held)
{
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    const int fd = ::open((folder + "/.owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    std::filesystem::create_directories(folder + "/w-abc/Contents");
    if (!held) {
        ::close(fd);
        return -1;
    }
    ::flock(fd, LOCK_EX);
    return fd;
}

} // namespace

// A killed process leaves its root; the next start removes it, but never the root of a running process (its
// owner lock is held), a link, a folder without the owner lock, or our own root, whatever its owner file. The
// roots are made in a base of this test's own: the shared temporary folder is swept by every program and test
// started on this machine, and holds their roots, killed ones and ones being made, which a count there would take
// in.
TEST(WorkFolderTest, RootsOfKilledProcessesAreRemovedAndRunningOnesKept)
{
    std::string own;
    ASSERT_EQ(WorkFolder::rootPath(own), TUK_OK);
    const std::string base = testenv::makeTempFolder("varnetta-roots");
    ASSERT_FALSE(base.empty());
    const std::string dead = base + "/com.orvane.Varnetta-dead01";
    const std::string running = base + "/com.orvane.Varnetta-live01";
    const std::string noLock = base + "/com.orvane.Varnetta-nolock";
    const std::string link = base + "/com.orvane.Varnetta-link01";
    const std::string other = base + "/org.example.Other-dead01";
    makeRoot(dead, false);
    const int held = makeRoot(running, true);
    ASSERT_GE(held, 0);
    std::filesystem::create_directory(noLock);
    ::chmod(noLock.c_str(), 0700);
    makeRoot(other, false);
    const std::string target = base + "/com.orvane.Varnetta-target";
    makeRoot(target, false);
    std::filesystem::create_directory_symlink(target, link);

    EXPECT_EQ(WorkFolder::removeLeftoversIn(base), 2) << "the dead root and the link's target, each once";
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::is_directory(running + "/w-abc")) << "its process still runs";
    EXPECT_TRUE(std::filesystem::is_directory(noLock)) << "no owner lock: not ours to judge";
    EXPECT_TRUE(std::filesystem::is_directory(other)) << "not named as ours";
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "a link is never followed nor removed";
    // The whole sweep, over every base, passes over our own root.
    WorkFolder::removeLeftovers();
    EXPECT_TRUE(std::filesystem::is_directory(own)) << "our own root";
    // So does a sweep of its base when its owner file is another than the one we lock (a cleaner of old files
    // removed it and it was made again): our own root is known by its path, not by its lock alone. The file we
    // lock goes back at once, so that a sweep of another program finds our root held again.
    const std::string owner = own + "/.owner";
    const std::string locked = own + "/.owner-locked";
    ASSERT_EQ(::rename(owner.c_str(), locked.c_str()), 0);
    ::close(::open(owner.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    WorkFolder::removeLeftoversIn(std::filesystem::path(own).parent_path().string());
    const bool ownKept = std::filesystem::is_directory(own);
    ::rename(locked.c_str(), owner.c_str());
    EXPECT_TRUE(ownKept) << "our own root, its owner file replaced";
    WorkFolder still;
    EXPECT_TRUE(still.ok());
    ::close(held);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}

// The base folder may be another user's, who can rename a work folder away and put a link, or a folder of its own,
// in its place. A subfolder is held from its creation: at its end the folder renamed away is emptied where it went,
// and what took its name (the link and what it leads to, or the other folder and what is in it) is left alone: a
// folder at the name is the one held only when it is the same folder (device and inode). A root whose path no
// longer leads to it is not used again.
TEST(WorkFolderTest, AFolderRenamedAwayIsEmptiedWhereItWentAndWhatTookItsNameIsLeftAlone)
{
    const std::string outside = testenv::makeTempFolder("varnetta-outside");
    ASSERT_FALSE(outside.empty());
    filestest::writeText(outside + "/keep", "theirs");
    const struct {
        const char* why;
        bool link; // a link to outside takes the name; else a folder with a file of its own
    } swaps[] = {
        {"a link put in its place", true},
        {"another folder put in its place", false},
    };
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap.why);
        std::string aside;
        std::string named;
        {
            WorkFolder work;
            ASSERT_TRUE(work.ok());
            named = work.path();
            auto made = work.folder().createFile("mine", O_WRONLY, 0600);
            ASSERT_TRUE(made.ok());
            ::close(made.value());
            aside = named + "-aside";
            ASSERT_EQ(::rename(named.c_str(), aside.c_str()), 0);
            if (swap.link) {
                ASSERT_EQ(::symlink(outside.c_str(), named.c_str()), 0);
            } else {
                ASSERT_EQ(::mkdir(named.c_str(), 0700), 0);
                filestest::writeText(named + "/keep", "theirs");
            }
            EXPECT_EQ(work.folder().find("mine").value(), Found::RegularFile) << "the folder held is where it went";
        }
        if (swap.link) {
            EXPECT_TRUE(std::filesystem::is_symlink(named)) << "what took its name stays";
            EXPECT_TRUE(std::filesystem::exists(outside + "/keep")) << "and so does what it leads to";
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(named)) << "what took its name stays";
            EXPECT_TRUE(std::filesystem::exists(named + "/keep")) << "and so does what is in it";
        }
        EXPECT_TRUE(std::filesystem::is_directory(aside));
        EXPECT_TRUE(std::filesystem::is_empty(aside)) << "the folder made is emptied where it went";
        std::error_code ec;
        if (swap.link)
            ::unlink(named.c_str());
        else
            std::filesystem::remove_all(named, ec);
        std::filesystem::remove_all(aside, ec);
    }

    std::string root;
    ASSERT_EQ(WorkFolder::rootPath(root), TUK_OK);
    const std::string rootAside = root + "-aside";
    ASSERT_EQ(::rename(root.c_str(), rootAside.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), root.c_str()), 0);
    std::string again;
    ASSERT_EQ(WorkFolder::rootPath(again), TUK_OK);
    EXPECT_NE(again, root) << "a new root, not the link";
    WorkFolder fresh;
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.path().rfind(again + "/", 0), 0u);
    ::unlink(root.c_str());
    std::error_code ec;
    std::filesystem::remove_all(rootAside, ec);
    std::filesystem::remove_all(outside, ec);
}
