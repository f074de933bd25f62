// Every reader against every way a path can fail to open: each goes through the one open of a file to read, so
// each notes the same true reason (a loop of links, not a regular file, no permission, missing) for the message.
#include "support/TestEnvironment.h"
#include "support/SocketFile.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DbFile.h"
#include "core/files/FileManager.h"
#include "core/files/FileReason.h"
#include "core/files/RegularFile.h"
#include "core/files/ZipPackage.h"
#include "core/image/TukBmpReader.h"
#include "core/label/LabelFile.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include "core/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Root reads every file whatever its mode: the calling thread sets aside its rights to override modes while a
// case runs, so a file without read permission is refused to it as to any user.
class ModesHoldForRoot {
public:
    ModesHoldForRoot() { mChanged = ::geteuid() == 0 && setOverrides(false); }
    ~ModesHoldForRoot()
    {
        if (mChanged)
            setOverrides(true);
    }

private:
    static bool setOverrides(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? (data[0].effective | bits) : (data[0].effective & ~bits);
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    bool mChanged = false;
};

class ReadFailureTest : public filestest::TempDirTest {
protected:
    void TearDown() override
    {
        // Opening a label makes the settings manager too: it goes with the home it was made in.
        LabelManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        AppSettingManager::DeleteInstance();
        TempDirTest::TearDown();
    }
};

TEST_F(ReadFailureTest, EveryReaderNotesTheTrueReason)
{
    const std::string folder = path("Labels");
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/s.vq";
    ASSERT_TRUE(filestest::makeSocket(socket));
    ASSERT_EQ(::symlink("loop2.vq", (folder + "/loop1.vq").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.vq", (folder + "/loop2.vq").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder + "/pipe.vq").c_str(), 0600), 0);
    std::filesystem::create_directories(folder + "/folder.vq");
    filestest::writeText(folder + "/locked.vq", "PK\x05\x06" + std::string(18, '\0'));
    ASSERT_EQ(::chmod((folder + "/locked.vq").c_str(), 0), 0);

    const struct {
        std::string path;
        int reason;
        const char* why;
    } failures[] = {
        {socket, FileReason::kNotRegularFile, "a socket: its open says no device, which is not why"},
        {folder + "/loop1.vq", ELOOP, "a loop of symbolic links: not a file that was moved"},
        {folder + "/pipe.vq", FileReason::kNotRegularFile, "a FIFO, refused without waiting for a writer"},
        {folder + "/folder.vq", FileReason::kNotRegularFile, "a folder"},
        {folder + "/locked.vq", EACCES, "a file the user may not read"},
        {folder + "/gone.vq", ENOENT, "a file that is not there"},
    };
    // Each reader, true when it refused the path, with its reason in why.
    const struct {
        std::function<bool(const char*, FileReason&)> refuses;
        const char* name;
    } readers[] = {
        {[](const char* p, FileReason& why) {
             const int fd = RegularFile::openForReading(p, nullptr, RegularFile::Links::Follow, &why);
             if (fd >= 0)
                 ::close(fd);
             return fd < 0;
         },
            "the one open"},
        {[](const char* p, FileReason& why) {
             std::FILE* file = RegularFile::fopenForReading(p, &why);
             if (file != nullptr)
                 std::fclose(file);
             void* handle = FileManager::openFile(p, false);
             if (handle != nullptr)
                 FileManager::closeFile(handle);
             return file == nullptr && handle == nullptr;
         },
            "settings, stores and label-type data"},
        {[](const char* p, FileReason& why) {
             std::string text;
             return !RegularFile::readWhole(p, 1024, text, &why);
         },
            "the user-dirs file and the core's store"},
        {[](const char* p, FileReason& why) {
             dbfile::FileReader file;
             const bool refused = file.open(p) != TUK_OK;
             why.note(file.openError());
             return refused;
         },
            "an import text file"},
        {[](const char* p, FileReason& why) {
             DatabaseReadNote note;
             const bool refused = DatabaseManager::GetInstance()->load(p, &note) != TUK_OK;
             why.note(note.openError);
             return refused;
         },
            "a database, the built-in general one among them"},
        {[](const char* p, FileReason& why) {
             std::unique_ptr<unsigned char[]> pixels;
             std::uint32_t width = 0, height = 0;
             return TukBmpReader::readFile(p, pixels, width, height, TukBmpReader::kMaxFileBytes,
                        TukBmpReader::kMaxSide, &why)
                 != TUK_OK;
         },
            "a frame's picture"},
        {[](const char* p, FileReason& why) {
             char comment[5] = {};
             return ZipPackage::readComment(p, comment, 4, &why) != TUK_OK;
         },
            "an archive's comment: label types, backups"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.why);
        for (const auto& reader : readers) {
            SCOPED_TRACE(reader.name);
            FileReason why;
            bool refused = false;
            {
                ModesHoldForRoot modes;
                refused = reader.refuses(failure.path.c_str(), why);
            }
            EXPECT_TRUE(refused);
            EXPECT_EQ(why.error(), failure.reason) << std::strerror(why.error());
        }
        // The label archive gives its reason to the caller.
        {
            FileReason why;
            std::string label, database;
            {
                ModesHoldForRoot modes;
                EXPECT_NE(LabelFile::read(failure.path.c_str(), path(""), label, database, LabelFileLimits(), &why),
                    TUK_OK);
            }
            EXPECT_EQ(why.error(), failure.reason) << "a label archive: " << std::strerror(why.error());
        }
        // The label's own failure: only a file that is not there is "not there"; the rest cannot be read, and why.
        {
            ModesHoldForRoot modes;
            EXPECT_EQ(LabelManager::GetInstance()->openLabel(const_cast<char*>(failure.path.c_str()), 0, nullptr,
                          nullptr),
                nullptr);
        }
        EXPECT_EQ(LabelManager::GetInstance()->lastOpenFailure(),
            failure.reason == ENOENT ? LabelOpenFailure::NotThere : LabelOpenFailure::Unreadable);
        EXPECT_EQ(LabelManager::GetInstance()->lastOpenReason().error(), failure.reason)
            << "Label > Open: " << std::strerror(LabelManager::GetInstance()->lastOpenReason().error());
    }
}

} // namespace
