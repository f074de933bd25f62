// Every folder on a written path under the link rule: each folder of the path in turn is replaced by the user's
// own link, another user's link, a link to itself, a link to nothing, or a file, and the writers write, rename,
// remove and make folders there. Only the user's own link leads anywhere; every other stops the writer with its
// reason, and nothing is made, changed or removed where it points. Run by any user: the rule is told which uid
// counts as the user's own, so a link the tests make can stand for another user's.
#include "FilesTestSupport.h"

#include "core/files/AtomicFile.h"
#include "core/files/FileReason.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/LinkRule.h"

#include <cerrno>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using filestest::readText;
using filestest::writeText;

namespace {

namespace fs = std::filesystem;

class FileSystemTest : public filestest::TempDirTest {};

enum class InPlace { OwnLink, ForeignLink, Loop, Dangling, NotAFolder };

struct Replacement {
    InPlace what;
    const char* why;
    int reason; // what the writer says when it stops; 0: it does not stop
};

const Replacement kReplacements[] = {
    {InPlace::OwnLink, "the user's own link (a folder on another disk)", 0},
    {InPlace::ForeignLink, "another user's link", FileReason::kForeignLink},
    {InPlace::Loop, "a link to itself", ELOOP},
    {InPlace::Dangling, "a link to nothing", ENOENT},
    {InPlace::NotAFolder, "a file", ENOTDIR},
};

// The folders of base/top/mid/... that are replaced in turn, and the link text that leads to base/elsewhere.
const struct {
    const char* folder;
    const char* toElsewhere;
    const char* midThere; // where base/top/mid then is below base/elsewhere
} kFolders[] = {
    {"top", "elsewhere", "/mid"},
    {"top/mid", "../elsewhere", ""},
};

struct Operation {
    const char* name;
    // Runs on base/top/mid; true when it succeeded, else why says why.
    std::function<bool(const std::string& mid, FileReason& why)> run;
    // What the folder that mid names holds afterwards, when it succeeded.
    std::function<void(const std::string& real)> done;
};

const Operation kOperations[] = {
    {"write (the safe writer)",
        [](const std::string& mid, FileReason& why) {
            return noteUnlessDone(AtomicFile::replaceWhole(mid + "/file", "new", 3), &why);
        },
        [](const std::string& real) { EXPECT_EQ(readText(real + "/file"), "new"); }},
    {"rename",
        [](const std::string& mid, FileReason& why) {
            return noteUnlessDone(FileManager::move((mid + "/file").c_str(), (mid + "/moved").c_str()), &why);
        },
        [](const std::string& real) {
            EXPECT_FALSE(fs::exists(real + "/file"));
            EXPECT_EQ(readText(real + "/moved"), "old");
        }},
    {"remove",
        [](const std::string& mid, FileReason& why) {
            return noteUnlessDone(FileManager::remove((mid + "/gone").c_str()), &why);
        },
        [](const std::string& real) { EXPECT_FALSE(fs::exists(real + "/gone")); }},
    {"make folders",
        [](const std::string& mid, FileReason& why) {
            return noteUnlessDone(FileManager::makeFolder((mid + "/new/deeper").c_str(), true), &why);
        },
        [](const std::string& real) { EXPECT_TRUE(fs::is_directory(real + "/new/deeper")); }},
};

// Every name below folder with its kind and bytes, links not followed.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> all;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = fs::relative(it->path(), folder).string();
        all[name] = it->is_symlink() ? "link" : it->is_directory() ? "folder" : readText(it->path().string());
    }
    return all;
}

// As the superuser, links get owners of their own; any other user can only make links of its own, so the rule
// is told that another uid is the user's own.
constexpr uid_t kUser = 65533;
constexpr uid_t kOtherUser = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

uid_t ruleOwnUid(bool foreign)
{
    if (isRoot())
        return kUser;
    return foreign ? ::geteuid() + 1 : ::geteuid();
}

void giveLink(const std::string& link, bool foreign)
{
    if (isRoot()) {
        ASSERT_EQ(::lchown(link.c_str(), foreign ? kOtherUser : kUser, foreign ? kOtherUser : kUser), 0) << link;
    }
}

TEST_F(FileSystemTest, EveryFolderOnTheWayIsFollowedOnlyWhenItIsTheUsersOwnLink)
{
    ::umask(022);
    int place = 0;
    for (const auto& folder : kFolders)
        for (const Replacement& r : kReplacements)
            for (const Operation& op : kOperations) {
                SCOPED_TRACE(std::string(op.name) + ", " + folder.folder + " replaced by " + r.why);
                const std::string base = path(std::to_string(++place));
                fs::create_directories(base + "/top/mid");
                writeText(base + "/top/mid/file", "old");
                writeText(base + "/top/mid/gone", "old");
                // The real folder moves aside; what stands in its place leads there, or nowhere.
                const std::string replaced = base + "/" + folder.folder;
                fs::rename(replaced, base + "/elsewhere");
                const auto before = snapshot(base + "/elsewhere");
                switch (r.what) {
                case InPlace::OwnLink:
                case InPlace::ForeignLink:
                    ASSERT_EQ(::symlink(folder.toElsewhere, replaced.c_str()), 0);
                    break;
                case InPlace::Loop:
                    ASSERT_EQ(::symlink(fs::path(replaced).filename().c_str(), replaced.c_str()), 0);
                    break;
                case InPlace::Dangling:
                    ASSERT_EQ(::symlink("nowhere", replaced.c_str()), 0);
                    break;
                case InPlace::NotAFolder:
                    writeText(replaced, "a file");
                    break;
                }
                const bool foreign = r.what == InPlace::ForeignLink;
                if (r.what != InPlace::NotAFolder)
                    giveLink(replaced, foreign);
                ASSERT_FALSE(HasFatalFailure());

                bool ok = false;
                FileReason why;
                {
                    LinkRule::OwnUidForTests rule(ruleOwnUid(foreign));
                    ok = op.run(base + "/top/mid", why);
                }
                if (r.reason == 0) {
                    EXPECT_TRUE(ok) << why.error();
                    op.done(base + "/elsewhere" + folder.midThere);
                    EXPECT_TRUE(fs::is_symlink(replaced)) << "the link stays";
                    continue;
                }
                EXPECT_FALSE(ok);
                EXPECT_EQ(why.error(), r.reason) << "the writer says why";
                if (foreign) {
                    EXPECT_EQ(why.refusingFolder(), replaced) << "and names the link";
                }
                EXPECT_EQ(snapshot(base + "/elsewhere"), before) << "nothing changed where it points";
                EXPECT_FALSE(fs::exists(base + "/nowhere")) << "nothing made where a link to nothing points";
                EXPECT_TRUE(r.what == InPlace::NotAFolder ? readText(replaced) == "a file" : fs::is_symlink(replaced))
                    << "what stands in the folder's place stays";
            }
}

// The result of a write carries its reason and the place that refused, without the thread's first-noted reason.
TEST_F(FileSystemTest, AWriteThatStopsSaysWhyAndWhere)
{
    fs::create_directories(path("real"));
    ASSERT_EQ(::symlink("real", path("theirs").c_str()), 0);
    giveLink(path("theirs"), true);
    ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
    giveLink(path("loop"), false);
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        std::string written;
        bool foreign; // the test's links count as another user's
        int error;
        std::string where;
        const char* why;
    } cases[] = {
        {path("theirs/file"), true, FileReason::kForeignLink, path("theirs"), "another user's link in a folder's place"},
        {path("loop"), false, ELOOP, path("loop"), "a link loop in the file's place"},
        {path("loop/file"), false, ELOOP, path("loop"), "a link loop in a folder's place"},
        {path("missing/file"), false, ENOENT, path("missing"), "a folder that is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LinkRule::OwnUidForTests rule(ruleOwnUid(c.foreign));
        const FileStatus status = AtomicFile::replaceWhole(c.written, "x", 1);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().error, c.error);
        EXPECT_EQ(status.error().path, c.where);
    }
    EXPECT_TRUE(fs::is_empty(path("real"))) << "nothing written where another user's link points";
}

// A rename that fails names the one that refused: the source that is not there, the target in the way, the folder
// that is not there; and a failure never carries the number that says success.
TEST_F(FileSystemTest, ARenameThatFailsNamesWhatRefused)
{
    fs::create_directories(path("to/full"));
    writeText(path("from"), "x");
    writeText(path("to/full/inside"), "x");
    const struct {
        std::string from;
        std::string to;
        int error;
        std::string where;
        const char* why;
    } cases[] = {
        {path("gone"), path("to/new"), ENOENT, path("gone"), "the source is not there"},
        {path("from"), path("to/full"), EISDIR, path("to/full"), "a folder in the target's place"},
        {path("from"), path("nowhere/new"), ENOENT, path("nowhere"), "the target's folder is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const FileStatus status = FileSystem::rename(c.from, c.to);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().error, c.error);
        EXPECT_EQ(status.error().path, c.where);
    }
    const FileStatus unknown = FileError{0, path("x")};
    EXPECT_FALSE(unknown.ok());
    EXPECT_NE(unknown.errorNumber(), 0) << "a failure whose reason is not known still reads as a failure";
}

} // namespace
