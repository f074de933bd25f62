// A removal stays on the mount of the folder it removes from: a disk mounted below the removed folder, or in its
// very place, is neither entered nor removed, and the removal fails naming the folder where that disk sits. So is
// a folder of the same disk bind-mounted there, which has the removed folder's device. Mounting needs the
// superuser.
#include "FilesTestSupport.h"

#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using filestest::readText;
using filestest::writeText;

namespace {

namespace fs = std::filesystem;

class RemoveOneFileSystemTest : public filestest::TempDirTest {
protected:
    void TearDown() override
    {
        for (const std::string& at : mounted_)
            (void)::umount2(at.c_str(), MNT_DETACH);
        filestest::TempDirTest::TearDown();
    }

    // A small tmpfs on folder (made), or the folder from bind-mounted there, with one file on it; 0 when mounted,
    // else the mount's errno.
    int mountOn(const std::string& folder, const std::string& from)
    {
        fs::create_directories(folder);
        // Mounts of this process only where the system allows it, so a test that dies leaves none behind.
        static const bool ownMounts = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) == 0;
        (void)ownMounts;
        const int mounted = from.empty() ? ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700")
                                         : ::mount(from.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr);
        if (mounted != 0)
            return errno;
        mounted_.push_back(folder);
        writeText(folder + "/on-the-disk", "kept");
        return 0;
    }

    std::vector<std::string> mounted_;
};

TEST_F(RemoveOneFileSystemTest, ADiskMountedInARemovedFolderIsLeftAndNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a disk needs the superuser";
    const struct {
        const char* why;
        const char* disk; // below the removed folder "tree"; empty: the removed folder itself
        bool bind;        // a folder of the same disk, outside the tree, bind-mounted there
    } places[] = {
        {"a disk mounted below", "/sub/disk", false},
        {"a disk mounted in the removed folder's place", "", false},
        {"a folder bind-mounted below", "/sub", true},
        {"a folder bind-mounted in the removed folder's place", "", true},
    };
    int n = 0;
    for (const auto& place : places) {
        SCOPED_TRACE(place.why);
        const std::string tree = path("tree" + std::to_string(++n));
        fs::create_directories(tree);
        if (*place.disk != '\0') {
            writeText(tree + "/a-file", "gone");
            fs::create_directories(tree + "/sub/z-folder");
            writeText(tree + "/sub/z-folder/deeper", "gone");
        }
        const std::string disk = tree + place.disk;
        const std::string precious = path("precious" + std::to_string(n));
        if (place.bind)
            fs::create_directories(precious);
        const int refused = mountOn(disk, place.bind ? precious : std::string());
        if (refused == EPERM || refused == EACCES) {
            GTEST_SKIP() << "mounting is not permitted here: " << std::strerror(refused);
        }
        ASSERT_EQ(refused, 0) << "the mount failed: " << std::strerror(refused);

        const FileStatus status = FileSystem::remove(tree);
        ASSERT_FALSE(status.ok()) << "the removal does not claim the disk's folder went";
        EXPECT_EQ(status.error().error, EXDEV);
        EXPECT_EQ(status.error().path, disk) << "the folder where the other disk sits";
        EXPECT_EQ(readText(disk + "/on-the-disk"), "kept") << "nothing on the other disk is removed";
        if (place.bind) {
            EXPECT_EQ(readText(precious + "/on-the-disk"), "kept") << "nor in the folder bind-mounted there";
        }
        if (*place.disk != '\0') {
            EXPECT_FALSE(fs::exists(tree + "/a-file")) << "what is on the folder's own disk goes";
            EXPECT_FALSE(fs::exists(tree + "/sub/z-folder")) << "after the disk's folder too";
        }

        const FileStatus deleted = FileManager::remove(tree.c_str());
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error().error, EXDEV) << "the file manager's delete says why";
        EXPECT_EQ(deleted.error().path, disk) << "and where";
        EXPECT_EQ(readText(disk + "/on-the-disk"), "kept");
    }
}

} // namespace
