// Readers of paths the program did not just make take regular files only and never wait on the open: a FIFO put
// where a settings file, a store, a user-dirs file or an archive was expected is refused as not a regular file,
// and nothing is read from it.
#include "core/settings/SettingsTestHome.h"

#include "core/base/TukUtilities.h"
#include "core/files/FileManager.h"
#include "core/files/FileReason.h"
#include "core/files/RegularFile.h"
#include "core/files/ZipPackage.h"
#include "core/files/FilesTestSupport.h"

#include <functional>

namespace {

class RegularFileTest : public SettingsHomeTest {};

TEST_F(RegularFileTest, ReadersRefuseAFifoWithoutWaitingOrReadingIt)
{
    const std::string config = mHome + "/.config";
    std::filesystem::create_directories(config + "/Varnetta");
    const std::string zipBytes = "PK\x05\x06" + std::string(16, '\0') + std::string("\x04\x00VQ.1", 6);
    const struct {
        std::string path;
        std::string contents; // what the reader takes when it reads the FIFO
        std::function<bool()> refused;
        const char* why;
    } cases[] = {
        {pathOf(SettingsFile::kRecentLabel), "HUX0",
            [&] {
                FileReason why;
                std::FILE* file = RegularFile::fopenForReading(pathOf(SettingsFile::kRecentLabel).c_str(), &why);
                if (file != nullptr)
                    std::fclose(file);
                return file == nullptr && why.error() == FileReason::kNotRegularFile;
            },
            "the stdio reader of the settings and label types"},
        {pathOf(SettingsFile::kReturnAddress), "HUX0",
            [&] {
                const SettingsFile::Reader reader(pathOf(SettingsFile::kReturnAddress));
                const std::vector<SettingsFile::Unread> named = SettingsFile::takeUnreadFiles();
                return !reader.opened() && named.size() == 1 && named[0].path == pathOf(SettingsFile::kReturnAddress)
                    && named[0].error == FileReason::kNotRegularFile;
            },
            "a settings file, named for the message"},
        {config + "/Varnetta/core.conf", "PrevLaunchVersion=9.9\n",
            [] { return getRegistoryValue("PrevLaunchVersion").empty(); }, "the core's store"},
        {config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/from-the-fifo\"\n",
            [&] {
                std::string folder;
                return FileManager::getLabelDirectory(folder) && folder == mHome + "/Documents/Varnetta";
            },
            "the user-dirs file"},
        {mHome + "/type.vqlt", zipBytes,
            [&] {
                char comment[5] = {};
                FileReason why;
                return ZipPackage::readComment((mHome + "/type.vqlt").c_str(), comment, 4, &why) == TUK_ERR_FILEOPEN
                    && why.error() == FileReason::kNotRegularFile;
            },
            "an archive's comment"},
        {mHome + "/backup.vqbk", zipBytes,
            [&] {
                const std::string into = mHome + "/unpacked";
                std::filesystem::create_directories(into);
                FileReason why;
                return ZipPackage::unpack((mHome + "/backup.vqbk").c_str(), into.c_str(), ZipLimits(), nullptr, &why)
                    == TUK_ERR_FILEOPEN
                    && why.error() == FileReason::kNotRegularFile;
            },
            "an archive unpacked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const filestest::FifoFeeder fifo(c.path, c.contents);
        ASSERT_TRUE(fifo.made());
        EXPECT_TRUE(c.refused());
    }
}

// A folder where a file was expected is refused the same way: stdio would open it and fail only on the read.
TEST_F(RegularFileTest, AFolderIsNoFileToRead)
{
    const std::string folder = pathOf(SettingsFile::kRecentType);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(FileManager::openFile(folder.c_str(), false), nullptr);
    std::string text;
    FileReason why;
    EXPECT_FALSE(RegularFile::readWhole(folder.c_str(), 1024, text, &why));
    EXPECT_EQ(why.error(), FileReason::kNotRegularFile);
    const SettingsFile::Reader reader(folder);
    EXPECT_FALSE(reader.opened());
    const std::vector<SettingsFile::Unread> named = SettingsFile::takeUnreadFiles();
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].path, folder);
    EXPECT_EQ(named[0].error, FileReason::kNotRegularFile);
    EXPECT_TRUE(SettingsFile::takeUnreadFiles().empty()) << "each is told once";
}

} // namespace
