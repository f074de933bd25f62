// A removal stays on the file system of the folder it removes from: a disk mounted below the removed folder, or
// in its very place, is neither entered nor removed, and the removal fails naming the folder where that disk
// sits. Mounting needs the superuser.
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

    // A small tmpfs on folder (made), with one file on it; empty why when mounted.
    std::string mountSmallDisk(const std::string& folder)
    {
        fs::create_directories(folder);
        // Mounts of this process only where the system allows it, so a test that dies leaves none behind.
        static const bool ownMounts = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) == 0;
        (void)ownMounts;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return std::string("the tmpfs mount failed: ") + std::strerror(errno);
        mounted_.push_back(folder);
        writeText(folder + "/on-the-disk", "kept");
        return std::string();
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
    } places[] = {
        {"a disk mounted below", "/sub/disk"},
        {"a disk mounted in the removed folder's place", ""},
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
        const std::string why = mountSmallDisk(disk);
        ASSERT_TRUE(why.empty()) << why;

        const FileStatus status = FileSystem::remove(tree);
        ASSERT_FALSE(status.ok()) << "the removal does not claim the disk's folder went";
        EXPECT_EQ(status.error().error, EXDEV);
        EXPECT_EQ(status.error().path, disk) << "the folder where the other disk sits";
        EXPECT_EQ(readText(disk + "/on-the-disk"), "kept") << "nothing on the other disk is removed";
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
