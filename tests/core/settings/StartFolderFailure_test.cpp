// A folder the start-up cannot make is the first thing it notes as missing, with the system's reason: the message
// then names that folder, not some file below it that could not be copied for want of it.
#include "InstallTestHome.h"

#include <cerrno>

namespace {

using namespace installtest;

class StartFolderFailureTest : public InstallHomeTest {};

TEST_F(StartFolderFailureTest, ALabelFolderThatCannotBeMadeIsNotedWithItsReason)
{
    // A file where the label folder's parent should be: no folder can be made below it, whoever runs the test.
    writeFile(mRoot / "home/Documents", "a file of the user's");
    AppSettingManager* m = AppSettingManager::GetInstance();
    ASSERT_NE(m, nullptr);
    const AppSettingManager::CopyFailure& failure = m->getStartupCopyFailure();
    EXPECT_EQ(failure.path, mLabels.string());
    EXPECT_EQ(failure.error, ENOTDIR);
    EXPECT_EQ(readFile(mRoot / "home/Documents"), "a file of the user's");
}

} // namespace
