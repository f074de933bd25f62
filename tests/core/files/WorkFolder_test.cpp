// The private work root and its unique subfolders.
#include "FilesTestSupport.h"

#include "core/files/WorkFolder.h"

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
