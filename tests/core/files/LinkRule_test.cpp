// Every writer of the core under the one rule for links: a link of the user the program runs as is written
// through, and stays; a link of another user is replaced by the new file, and what it names stays as it was; in a
// chain each link is judged on its own owner. A file written through the user's links keeps its owner and mode; the
// file that replaces another user's link takes none of what that link names. Any user runs the cases whose links
// are all of one owner: the rule is told which uid counts as the user's own.
#include "FilesTestSupport.h"

#include "core/database/DbFile.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileReason.h"
#include "core/files/FileManager.h"
#include "core/files/LinkRule.h"
#include "core/files/ZipPackage.h"

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using filestest::readText;
using filestest::writeText;

namespace {

// As the superuser, links and files get owners of their own: the user's and another's.
constexpr uid_t kUser = 65533;
constexpr uid_t kOtherUser = 65534;

class LinkRuleTest : public filestest::TempDirTest {};

std::string linkText(const std::string& link)
{
    std::error_code ec;
    return std::filesystem::read_symlink(link, ec).string();
}

struct Writer {
    const char* name;
    // Writes to path, with scratch as a folder of its own for what the writer copies from; a failure's reason in
    // why.
    std::function<bool(const std::string& path, const std::string& scratch, FileReason& why)> write;
    // What the written file holds afterwards.
    std::function<bool(const std::string& contents)> wrote;
};

constexpr char kPayload[] = "the program's new bytes";

bool isPayload(const std::string& contents)
{
    return contents == kPayload;
}

std::string sourceIn(const std::string& scratch)
{
    const std::string source = scratch + "/source";
    writeText(source, kPayload);
    return source;
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> all = {
        {"the safe writer",
            [](const std::string& path, const std::string&, FileReason& why) {
                return noteUnlessDone(AtomicFile::replaceWhole(path, kPayload, sizeof kPayload - 1), &why);
            },
            isPayload},
        {"a database or an export",
            [](const std::string& path, const std::string&, FileReason& why) {
                DbFileWriter file(&why);
                if (file.open(path.c_str()) != TUK_OK)
                    return false;
                file.write(kPayload, sizeof kPayload - 1);
                return file.commit() == TUK_OK;
            },
            isPayload},
        {"a label or backup package",
            [](const std::string& path, const std::string& scratch, FileReason& why) {
                std::filesystem::create_directories(scratch + "/Contents");
                writeText(scratch + "/Contents/entry", kPayload);
                return ZipPackage::pack((scratch + "/Contents").c_str(), path.c_str(), nullptr, ZipLimits(), &why)
                    == TUK_OK;
            },
            [](const std::string& contents) { return contents.rfind("PK\x03\x04", 0) == 0; }},
        {"the file manager's replacing copy (restore)",
            [](const std::string& path, const std::string& scratch, FileReason& why) {
                return noteUnlessDone(FileManager::replace(sourceIn(scratch).c_str(), path.c_str()), &why);
            },
            isPayload},
        {"the file manager's updating copy (start-up)",
            [](const std::string& path, const std::string& scratch, FileReason& why) {
                return noteUnlessDone(FileManager::update(sourceIn(scratch).c_str(), path.c_str()), &why);
            },
            isPayload},
    };
    return all;
}

enum class Owner { Own, Other };
enum class Target { File, Missing, Folder };

struct Case {
    const char* why;
    std::vector<Owner> chain; // the links from the written path on; the last names the target
    Target target;
    int replaced; // the link the write replaces; -1: the target is written
};

const Case kCases[] = {
    {"the user's own link", {Owner::Own}, Target::File, -1},
    {"the user's own link to a file not made yet", {Owner::Own}, Target::Missing, -1},
    {"a chain of the user's own links", {Owner::Own, Owner::Own}, Target::File, -1},
    {"another user's link to a private file", {Owner::Other}, Target::File, 0},
    {"another user's link to no file", {Owner::Other}, Target::Missing, 0},
    {"another user's link to a folder", {Owner::Other}, Target::Folder, 0},
    {"the user's link to another user's link", {Owner::Own, Owner::Other}, Target::File, 1},
    {"another user's link to the user's link", {Owner::Other, Owner::Own}, Target::File, 0},
};

TEST_F(LinkRuleTest, EveryWriterFollowsOnlyTheUsersOwnLinks)
{
    const bool root = ::geteuid() == 0;
    // A new file's mode, which the file replacing another user's link has whatever that link names.
    ::umask(022);
    int passedOver = 0;
    int place = 0;
    for (const Writer& writer : writers()) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.why);
            bool foreign = false;
            bool own = false;
            for (Owner owner : c.chain) {
                foreign = foreign || owner == Owner::Other;
                own = own || owner == Owner::Own;
            }
            if (foreign && own && !root) {
                ++passedOver; // only the superuser can give links of one chain different owners
                continue;
            }
            // Any other user's links are all its own: told that another uid is the user's, they are another's.
            const LinkRule::OwnUidForTests rule(root ? kUser : foreign ? ::geteuid() + 1 : ::geteuid());
            const std::string base = path(std::to_string(++place));
            for (const char* sub : {"/links", "/real", "/scratch"})
                std::filesystem::create_directories(base + sub);
            const std::string target = base + "/real/target";
            if (c.target == Target::File) {
                writeText(target, "secret");
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                if (root) {
                    ASSERT_EQ(::chown(target.c_str(), kUser, kUser), 0);
                }
                struct utimbuf old {2000, 2000}; // older than any copy's source
                ASSERT_EQ(::utime(target.c_str(), &old), 0);
            } else if (c.target == Target::Folder) {
                std::filesystem::create_directories(target);
                writeText(target + "/inside", "kept");
            }
            struct stat targetBefore {};
            const bool targetThere = ::lstat(target.c_str(), &targetBefore) == 0;
            // links/hop0 -> hop1 -> ... -> ../real/target
            std::vector<std::string> links;
            std::vector<std::string> texts;
            for (std::size_t i = 0; i < c.chain.size(); ++i) {
                links.push_back(base + "/links/hop" + std::to_string(i));
                texts.push_back(i + 1 < c.chain.size() ? "hop" + std::to_string(i + 1) : std::string("../real/target"));
            }
            for (std::size_t i = 0; i < links.size(); ++i) {
                ASSERT_EQ(::symlink(texts[i].c_str(), links[i].c_str()), 0);
                if (root) {
                    const uid_t owner = c.chain[i] == Owner::Other ? kOtherUser : kUser;
                    ASSERT_EQ(::lchown(links[i].c_str(), owner, owner), 0);
                }
            }

            FileReason why;
            EXPECT_TRUE(writer.write(links.front(), base + "/scratch", why)) << why.error();

            for (std::size_t i = 0; i < links.size(); ++i) {
                SCOPED_TRACE("link " + std::to_string(i));
                struct stat st {};
                EXPECT_EQ(::lstat(links[i].c_str(), &st), 0);
                if (static_cast<int>(i) == c.replaced) {
                    EXPECT_TRUE(S_ISREG(st.st_mode)) << "another user's link is replaced by the file";
                    EXPECT_TRUE(S_ISREG(st.st_mode) && writer.wrote(readText(links[i])));
                    EXPECT_EQ(st.st_uid, ::geteuid()) << "the file is the program's";
                    EXPECT_EQ(st.st_mode & 07777, 0644u) << "with a new file's mode, not that of what the link names";
                } else {
                    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "stays a link";
                    EXPECT_EQ(linkText(links[i]), texts[i]) << "naming what it named";
                }
            }
            struct stat targetAfter {};
            const bool targetNow = ::lstat(target.c_str(), &targetAfter) == 0;
            if (c.replaced < 0) {
                EXPECT_TRUE(targetNow && S_ISREG(targetAfter.st_mode) && writer.wrote(readText(target)))
                    << "the file the user's links lead to is written";
                if (c.target == Target::File) {
                    EXPECT_EQ(targetAfter.st_mode & 07777, 0640u) << "and keeps its mode";
                    EXPECT_EQ(targetAfter.st_uid, targetBefore.st_uid) << "and its owner";
                }
            } else {
                EXPECT_EQ(targetNow, targetThere) << "what another user's link names is left alone";
                if (c.target == Target::File) {
                    EXPECT_EQ(readText(target), "secret");
                    EXPECT_EQ(targetAfter.st_ino, targetBefore.st_ino);
                    EXPECT_EQ(targetAfter.st_mode, targetBefore.st_mode);
                    EXPECT_EQ(targetAfter.st_mtime, targetBefore.st_mtime);
                } else if (c.target == Target::Folder) {
                    EXPECT_TRUE(S_ISDIR(targetAfter.st_mode));
                    EXPECT_EQ(readText(target + "/inside"), "kept");
                }
            }
            std::size_t inLinks = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(base + "/links"))
                ++inLinks;
            EXPECT_EQ(inLinks, links.size()) << "no temporary file stays beside the links";
        }
    }
    if (passedOver > 0)
        GTEST_SKIP() << passedOver << " cases with links of two owners in one chain need the superuser";
}

} // namespace

namespace {

// A write that a link stops, by the file's name or by a folder's, fails with its reason: a link that leads back to
// itself, or another user's link in a folder's place, which no writer goes through, so nothing is written where it
// points. The message then says why, not just that the file could not be saved.
TEST_F(LinkRuleTest, EveryWriterStoppedByALinkSaysWhy)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* written;
        bool foreign; // the link counts as another user's
        int reason;
        const char* why;
    } cases[] = {
        {"loop", false, ELOOP, "a link to itself in the file's place"},
        {"loop/file", false, ELOOP, "a link to itself in a folder's place"},
        {"theirs/file", true, FileReason::kForeignLink, "another user's link in a folder's place"},
    };
    int place = 0;
    for (const Writer& writer : writers())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.why);
            const std::string base = path("stopped" + std::to_string(++place));
            std::filesystem::create_directories(base + "/scratch");
            std::filesystem::create_directories(base + "/real");
            ASSERT_EQ(::symlink("loop", (base + "/loop").c_str()), 0);
            ASSERT_EQ(::symlink("real", (base + "/theirs").c_str()), 0);
            if (root) {
                ASSERT_EQ(::lchown((base + "/loop").c_str(), kUser, kUser), 0);
                ASSERT_EQ(::lchown((base + "/theirs").c_str(), kOtherUser, kOtherUser), 0);
            }
            const LinkRule::OwnUidForTests rule(root ? kUser : c.foreign ? ::geteuid() + 1 : ::geteuid());
            FileReason why;
            EXPECT_FALSE(writer.write(base + "/" + c.written, base + "/scratch", why));
            EXPECT_EQ(why.error(), c.reason);
            if (c.foreign) {
                EXPECT_EQ(why.refusingFolder(), base + "/theirs") << "the link is named";
            }
            EXPECT_TRUE(std::filesystem::is_empty(base + "/real")) << "nothing written where a link points";
        }
}

} // namespace
