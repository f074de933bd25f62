// The start-up sweep of a folder against a save that is just opening its temporary file: the sweep takes a file
// whose lock is free, and a new file is free for a moment, between its creation and its writer's lock. The save
// must notice and take another name, or it writes into a file the sweep has taken away.
#include "FilesTestSupport.h"

#include "core/files/AtomicFile.h"

#include <climits>
#include <functional>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs once, in the saving thread, right before the first lock taken on a save's temporary file: the moment a
// sweep of another process can come in.
std::function<void(int fd)>& beforeSaveLock()
{
    static std::function<void(int)> step;
    return step;
}

std::string pathOfDescriptor(int fd)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

// Every flock of this program passes here on its way to the system's; unarmed it only passes on.
extern "C" int flock(int fd, int operation) noexcept
{
    using SystemFlock = int (*)(int, int);
    static const SystemFlock systemFlock = reinterpret_cast<SystemFlock>(::dlsym(RTLD_NEXT, "flock"));
    if (beforeSaveLock() && pathOfDescriptor(fd).find(".varnetta-save-") != std::string::npos) {
        const std::function<void(int)> step = std::move(beforeSaveLock());
        beforeSaveLock() = nullptr;
        step(fd);
    }
    return systemFlock(fd, operation);
}

namespace {

class SaveAgainstSweepTest : public filestest::TempDirTest {
protected:
    void TearDown() override
    {
        beforeSaveLock() = nullptr;
        TempDirTest::TearDown();
    }

    std::size_t entryCount() const
    {
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(dir_); it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }
};

// The sweep comes in between the save's creation of its file and its lock, in both ways it can end there: it has
// already removed the file, or it holds the file's lock and is about to remove it. Either way the save writes
// into a file of its own and replaces its target.
TEST_F(SaveAgainstSweepTest, ASaveThatASweepMeetsOpeningTakesAnotherFile)
{
    enum Sweep { Removed, Holding };
    const struct {
        Sweep sweep;
        const char* why;
    } cases[] = {
        {Removed, "the sweep took the lock, removed the file and let go before the save's lock"},
        {Holding, "the sweep holds the lock and removes the file after the save's lock failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string target = path("db.vqdb");
        filestest::writeText(target, "old");
        int swept = -1;
        std::string taken;
        int held = -1;
        beforeSaveLock() = [&](int fd) {
            taken = pathOfDescriptor(fd);
            if (c.sweep == Removed) {
                swept = AtomicFile::removeLeftovers(dir_);
                return;
            }
            held = ::open(taken.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            swept = held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        };
        AtomicFile save(target);
        ASSERT_EQ(save.open(), TUK_OK);
        if (held >= 0) {
            ::unlink(taken.c_str());
            ::close(held);
        }
        ASSERT_EQ(swept, 1) << "the sweep never met the save";
        EXPECT_NE(save.tempPath(), taken);
        EXPECT_TRUE(std::filesystem::is_regular_file(save.tempPath())) << "the save's file was taken away";
        ASSERT_EQ(save.write("new", 3), TUK_OK);
        EXPECT_EQ(save.commit(), TUK_OK);
        EXPECT_EQ(filestest::readText(target), "new");
        EXPECT_EQ(entryCount(), 1u) << "no temporary file is left";
        std::filesystem::remove(target);
    }
}

} // namespace
