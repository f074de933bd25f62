// What the file module promises where no other test looked: root's links on the way are the system's and are
// followed; a removal or a write by a link's name never reaches what another user's link names, and a removal
// takes the user's own link, not what it names; a failure on the way is no missing file; a pipe named like a
// temporary file or placed where a database goes neither stops nor fools a writer or a sweep; a commit syncs the
// file it renames and fails on a failed write; the work folder is private.
#include "FilesTestSupport.h"

#include "core/database/DbFile.h"
#include "core/files/AtomicFile.h"
#include "core/files/FaultInjection.h"
#include "core/files/FileReason.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/LinkRule.h"
#include "core/files/WorkFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using filestest::readText;
using filestest::writeText;

namespace {

// The files (device and inode) that fsync was asked to make durable while a test watched.
struct SyncedFiles {
    std::mutex mutex;
    bool watching = false;
    std::set<std::pair<dev_t, ino_t>> files;
};

SyncedFiles& syncedFiles()
{
    static SyncedFiles synced;
    return synced;
}

} // namespace

// Every fsync of this test program goes through here to the system's, so a test sees which files were synced:
// the fault hook of the writers only stands in front of the real call and cannot show it was made.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync systemFsync = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    SyncedFiles& synced = syncedFiles();
    {
        std::lock_guard<std::mutex> lock(synced.mutex);
        struct stat st {};
        if (synced.watching && ::fstat(fd, &st) == 0)
            synced.files.insert({st.st_dev, st.st_ino});
    }
    if (systemFsync == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return systemFsync(fd);
}

namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 65533;
constexpr uid_t kOtherUser = 65534;

class FilePromisesTest : public filestest::TempDirTest {};

bool isRoot()
{
    return ::geteuid() == 0;
}

// Makes link count as another user's: as the superuser by its owner, else by telling the rule another uid is the
// user's own (the returned guard).
std::unique_ptr<LinkRule::OwnUidForTests> makeForeign(const std::string& link)
{
    if (isRoot()) {
        EXPECT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0) << link;
        return nullptr;
    }
    return std::make_unique<LinkRule::OwnUidForTests>(::geteuid() + 1);
}

bool isFifo(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A name the writers give their temporary files: the target's name, the marker, 12 random characters.
std::string tempNameOf(const std::string& target)
{
    return "." + target + ".varnetta-save-abcdef123456.tmp";
}

// Runs call on a thread of its own: true when it returned within a bound far beyond any run. One that waits on
// the open of fifo for a writer is then let go by a writer, so the test ends either way.
bool returnsWithoutWaiting(const std::function<void()>& call, const std::string& fifo)
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&call, &done] {
        call();
        done.set_value();
    });
    const bool inTime = returned.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    while (returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    runner.join();
    return inTime;
}

// A home reached through a link that the system placed, as "/home -> /var/home" on an image-based system: the
// link is root's, and the rule follows it whoever the user is. The rule is told that the user is someone else
// than root, so that only the rule for root's links can let the write through; only the superuser owns a link of
// root in a folder of the test's.
TEST_F(FilePromisesTest, ALinkOfRootOnTheWayIsFollowed)
{
    if (!isRoot())
        GTEST_SKIP() << "only the superuser makes a link of root's in a test folder";
    fs::create_directories(path("var/home/user"));
    ASSERT_EQ(::symlink("var/home", path("home").c_str()), 0); // root's, as the superuser made it
    const LinkRule::OwnUidForTests user(kUser);
    const std::string label = path("home/user/label.vq");

    EXPECT_EQ(FileSystem::firstForeignLink(label), "") << "no link on the way is another user's";
    const FileStatus written = AtomicFile::replaceWhole(label, "label", 5);
    EXPECT_TRUE(written.ok()) << written.errorNumber();
    EXPECT_EQ(readText(path("var/home/user/label.vq")), "label") << "written where root's link leads";
    EXPECT_TRUE(fs::is_symlink(path("home"))) << "and the link stays";
    EXPECT_TRUE(FileManager::makeFolder(path("home/user/Labels").c_str(), true).ok());
    EXPECT_TRUE(fs::is_directory(path("var/home/user/Labels")));
}

// A removal by the name of the user's own link removes the link: what it names stays, and a folder it names is
// not entered; a link inside a removed folder goes without what it names.
TEST_F(FilePromisesTest, RemovingTheUsersOwnLinkRemovesTheLinkOnly)
{
    const struct {
        const char* why;
        std::function<bool(const std::string&)> remove;
    } removers[] = {
        {"the file system's removal", [](const std::string& p) { return FileSystem::remove(p).ok(); }},
        {"the file manager's delete", [](const std::string& p) { return FileManager::remove(p.c_str()).ok(); }},
    };
    const struct {
        const char* why;
        const char* removed; // below the case's folder
        const char* link;    // the link made, and its text
        const char* text;
    } cases[] = {
        {"a link to a folder", "link", "link", "real"},
        {"a link to a file", "link", "link", "real/file"},
        {"a folder that holds a link to a folder", "holder", "holder/link", "../real"},
    };
    int n = 0;
    for (const auto& remover : removers)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(remover.why) + ", " + c.why);
            const std::string base = path(std::to_string(++n));
            fs::create_directories(base + "/real/inner");
            fs::create_directories(base + "/holder");
            writeText(base + "/real/file", "kept");
            writeText(base + "/real/inner/deeper", "kept");
            ASSERT_EQ(::symlink(c.text, (base + "/" + c.link).c_str()), 0);

            EXPECT_TRUE(remover.remove(base + "/" + c.removed));
            EXPECT_FALSE(fs::exists(fs::symlink_status(base + "/" + c.removed))) << "the name is gone";
            EXPECT_EQ(readText(base + "/real/file"), "kept") << "what the link names stays";
            EXPECT_EQ(readText(base + "/real/inner/deeper"), "kept");
        }
}

// The file manager's stdio writer opens another user's link by its own name: the file it names is not emptied.
TEST_F(FilePromisesTest, AWriteHandleNeverEmptiesWhatAnotherUsersLinkNames)
{
    writeText(path("private"), "secret");
    ASSERT_EQ(::symlink("private", path("theirs").c_str()), 0);
    const auto foreign = makeForeign(path("theirs"));
    ASSERT_FALSE(HasFatalFailure());

    FILE* file = static_cast<FILE*>(FileManager::openFile(path("theirs").c_str(), true));
    if (file != nullptr) {
        EXPECT_EQ(FileManager::writeFile(file, "new", 3), 3);
        EXPECT_EQ(FileManager::closeFile(file), 0);
    }
    EXPECT_EQ(readText(path("private")), "secret") << "what the link names is left as it was";
}

// find tells a name that is not there from a way that stops before it: only a missing name is Missing.
TEST_F(FilePromisesTest, FindReportsAFailureOnTheWayAsAFailure)
{
    fs::create_directories(path("real"));
    writeText(path("file"), "a file");
    ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
    ASSERT_EQ(::symlink("real", path("theirs").c_str()), 0);
    const struct {
        const char* found;
        bool foreign; // theirs counts as another user's link
        int error;    // 0: Missing
        const char* why;
    } cases[] = {
        {"real/missing", false, 0, "a missing name in a folder that is there"},
        {"missing/name", false, 0, "a missing folder on the way"},
        {"theirs/name", true, FileReason::kForeignLink, "another user's link in a folder's place"},
        {"file/name", false, ENOTDIR, "a file in a folder's place"},
        {"loop/name", false, ELOOP, "a link loop in a folder's place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto rule = c.foreign ? makeForeign(path("theirs")) : nullptr;
        const FileResult<Found> found = FileSystem::find(path(c.found));
        if (c.error == 0) {
            ASSERT_TRUE(found.ok()) << found.errorNumber();
            EXPECT_EQ(found.value(), Found::Missing);
        } else {
            ASSERT_FALSE(found.ok()) << "not Missing";
            EXPECT_EQ(found.error().error, c.error);
        }
    }
}

// A pipe named like a temporary file of the writers: a sweep of leftovers, a writer's own sweep before a save, and
// the start-up sweep of work folders pass it without waiting for a writer of the pipe, and leave it.
TEST_F(FilePromisesTest, APipeNamedLikeALeftoverStopsNoSweep)
{
    const std::string folder = path("labels");
    fs::create_directories(folder);
    const std::string pipe = folder + "/" + tempNameOf("label.vq");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A work folder of a copy that ended, whose owner lock is a pipe.
    const std::string base = path("runtime");
    const std::string root = base + "/com.orvane.Varnetta-abc123";
    fs::create_directories(root);
    ASSERT_EQ(::chmod(root.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((root + "/.owner").c_str(), 0600), 0);

    const struct {
        const char* why;
        std::string fifo;
        std::function<void()> sweep;
    } sweeps[] = {
        {"the sweep of a folder", pipe, [folder] { (void)AtomicFile::removeLeftovers(folder); }},
        {"the sweep of one file's leftovers",
            pipe, [folder] { (void)AtomicFile::removeLeftoversOf(folder + "/label.vq"); }},
        {"a save of the file", pipe,
            [folder] { (void)AtomicFile::writeWhole((folder + "/label.vq").c_str(), "label", 5); }},
        {"the sweep of work folders", root + "/.owner", [base] { (void)WorkFolder::removeLeftoversIn(base); }},
    };
    for (const auto& s : sweeps) {
        SCOPED_TRACE(s.why);
        EXPECT_TRUE(returnsWithoutWaiting(s.sweep, s.fifo)) << "waited on the pipe for a writer";
        EXPECT_TRUE(isFifo(s.fifo)) << "the pipe is no file of the program's and stays";
    }
}

// A database or export written where a pipe is, or where the user's own link to one leads, is refused before
// anything is written: the pipe is no file to replace.
TEST_F(FilePromisesTest, TheDatabaseWriterRefusesAPipe)
{
    ASSERT_EQ(::mkfifo(path("pipe.vqdb").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("pipe.vqdb", path("link.vqdb").c_str()), 0);
    for (const char* name : {"pipe.vqdb", "link.vqdb"}) {
        SCOPED_TRACE(name);
        FileReason why;
        DbFileWriter writer(&why);
        EXPECT_NE(writer.open(path(name).c_str()), TUK_OK);
        EXPECT_EQ(why.error(), FileReason::kNotRegularFile);
        writer.write("rows", 4);
        EXPECT_NE(writer.commit(), TUK_OK);
        EXPECT_TRUE(isFifo(path("pipe.vqdb"))) << "the pipe stays";
        EXPECT_TRUE(fs::is_symlink(path("link.vqdb"))) << "and the link to it";
    }
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_))
        ++names;
    EXPECT_EQ(names, 2u) << "no temporary file is left";
}

// A commit makes the new file durable before it takes the old one's name: the file that ends up under the name is
// one that was synced, for every writer over the safe writer.
TEST_F(FilePromisesTest, ACommitSyncsTheFileItRenames)
{
    const struct {
        const char* why;
        std::function<bool(const std::string&)> write;
    } writers[] = {
        {"the safe writer",
            [](const std::string& p) { return AtomicFile::writeWhole(p.c_str(), "new", 3) == TUK_OK; }},
        {"the database writer",
            [](const std::string& p) {
                DbFileWriter writer;
                if (writer.open(p.c_str()) != TUK_OK)
                    return false;
                writer.write("new", 3);
                return writer.commit() == TUK_OK;
            }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.why);
        const std::string target = path("synced");
        writeText(target, "old");
        SyncedFiles& synced = syncedFiles();
        {
            std::lock_guard<std::mutex> lock(synced.mutex);
            synced.files.clear();
            synced.watching = true;
        }
        const bool written = w.write(target);
        {
            std::lock_guard<std::mutex> lock(synced.mutex);
            synced.watching = false;
        }
        ASSERT_TRUE(written);
        ASSERT_EQ(readText(target), "new");
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        std::lock_guard<std::mutex> lock(synced.mutex);
        EXPECT_EQ(synced.files.count({st.st_dev, st.st_ino}), 1u) << "the renamed file was synced";
    }
}

// A write that failed fails the commit, whichever way the bytes went in: through the writer's own write or the
// stream it hands out. The old file stays.
TEST_F(FilePromisesTest, ACommitAfterAFailedWriteFails)
{
    const std::string big(256 * 1024, 'x'); // larger than any stream buffer: the write reaches the system
    const struct {
        const char* why;
        std::function<void(AtomicFile&)> write;
    } ways[] = {
        {"the writer's write", [&big](AtomicFile& f) { (void)f.write(big.data(), big.size()); }},
        {"the stream", [&big](AtomicFile& f) { (void)std::fwrite(big.data(), 1, big.size(), f.file()); }},
        {"the stream, its error flag cleared by its user",
            [&big](AtomicFile& f) {
                (void)std::fwrite(big.data(), 1, big.size(), f.file());
                std::clearerr(f.file());
            }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.why);
        const std::string target = path("kept");
        writeText(target, "old");
        AtomicFile file(target);
        ASSERT_EQ(file.open(), TUK_OK);
        FaultInjection::failAt(FaultInjection::Write, 1, ENOSPC);
        w.write(file);
        FaultInjection::reset();
        (void)file.write("tail", 4);
        EXPECT_NE(file.commit(), TUK_OK);
        ASSERT_TRUE(file.failure().has_value());
        EXPECT_EQ(file.failure()->error, ENOSPC) << "the write's own reason";
        EXPECT_EQ(readText(target), "old");
    }
}

// The work folder is this user's alone: a root found open to others, or owned by someone else, is not used again,
// and a leftover that is not private is no leftover of ours to sweep.
TEST_F(FilePromisesTest, TheWorkFolderIsPrivate)
{
    const struct {
        const char* why;
        bool needsRoot;
        std::function<int(const std::string&)> spoil;
    } spoils[] = {
        {"open to others", false, [](const std::string& p) { return ::chmod(p.c_str(), 0755); }},
        {"another user's", true, [](const std::string& p) { return ::chown(p.c_str(), kOtherUser, kOtherUser); }},
    };
    for (const auto& s : spoils) {
        SCOPED_TRACE(s.why);
        if (s.needsRoot && !isRoot())
            continue;
        std::string before;
        ASSERT_EQ(WorkFolder::rootPath(before), TUK_OK);
        ASSERT_EQ(s.spoil(before), 0);
        std::string after;
        EXPECT_EQ(WorkFolder::rootPath(after), TUK_OK);
        EXPECT_NE(after, before) << "a new root is made";
        struct stat st {};
        EXPECT_EQ(::lstat(after.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(::chown(before.c_str(), ::geteuid(), ::getegid()), 0);
        (void)FileSystem::remove(before);

        // A leftover root so spoiled, its owner lock free, stays where it is.
        const std::string base = path(std::string("base-") + (s.needsRoot ? "owner" : "mode"));
        const std::string left = base + "/com.orvane.Varnetta-left01";
        fs::create_directories(left);
        ASSERT_EQ(::chmod(left.c_str(), 0700), 0);
        writeText(left + "/.owner", "1\n");
        ASSERT_EQ(s.spoil(left), 0);
        EXPECT_EQ(WorkFolder::removeLeftoversIn(base), 0);
        EXPECT_TRUE(fs::exists(left + "/.owner"));
    }
}

} // namespace
