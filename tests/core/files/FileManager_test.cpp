// FileManager: file tests, copy/move/update/delete, folders, handles, paths, listings, AutoDeleteFiles.
#include "FilesTestSupport.h"

#include "core/files/AutoDeleteFiles.h"
#include "core/files/FileManager.h"

#include <cerrno>

#include <sys/stat.h>
#include <utime.h>

using filestest::readText;
using filestest::writeText;

namespace {

// Runs FileManager's functions and the AutoDeleteFiles list against real files and checks the
// outcome independently through std::filesystem, stat calls and the support helpers. Names given
// to path() lie below dir_, the folder the base fixture provides, so expected results are built
// from the same root. Operations that change files return a status whose errorNumber() is compared
// with errno values, while queries answer with plain values such as 0, -1 or an empty list. Within
// a test the steps often build on each other: a later check relies on what an earlier copy, move
// or folder creation left behind.
class FileManagerTest : public filestest::TempDirTest {
protected:
    // Sets access and modification time alike, in whole seconds. Call it after the file is
    // written, since writing sets the modification time to now. A failed assertion here ends this
    // helper alone, so the calling test goes on.
    void setTime(const std::string& p, long seconds)
    {
        struct utimbuf t {seconds, seconds};
        ASSERT_EQ(::utime(p.c_str(), &t), 0);
    }
};

TEST_F(FileManagerTest, ExistenceAndKinds)
{
    std::filesystem::create_directories(path("dir"));
    writeText(path("file"), "12345");
    struct Case {
        std::string p;
        bool exists, existsNoFolder, isDir;
        // A negative value means the size is not checked, as what a folder reports depends on the
        // file system.
        long size;
        const char* why;
    };
    const Case cases[] = {
        {path("dir"), true, false, true, -1, "a folder exists but is no file"},
        {path("file"), true, true, false, 5, "a plain file"},
        {path("none"), false, false, false, 0, "nothing there"},
        {path("file/below"), false, false, false, 0, "below a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileManager::fileExists(c.p.c_str(), false), c.exists);
        // With true as second argument a folder no longer counts as a file, so "dir" gives true
        // above and false here.
        EXPECT_EQ(FileManager::fileExists(c.p.c_str(), true), c.existsNoFolder);
        EXPECT_EQ(FileManager::isDirectory(c.p.c_str()), c.isDir);
        if (c.size >= 0) {
            EXPECT_EQ(FileManager::getFileSize(c.p.c_str()), c.size);
        }
    }
    EXPECT_FALSE(FileManager::fileExists(nullptr, false));
    setTime(path("file"), 1000000);
    EXPECT_EQ(FileManager::fileMTime(path("file").c_str()), 1000000);
    // 0 stands for "no time": a missing file and a null path give the same answer and no error.
    EXPECT_EQ(FileManager::fileMTime(path("none").c_str()), 0);
    EXPECT_EQ(FileManager::fileMTime(nullptr), 0);
    EXPECT_TRUE(FileManager::writable(path("file").c_str()));
    EXPECT_FALSE(FileManager::writable(path("none").c_str()));
}

TEST_F(FileManagerTest, CopyFilesAndFolders)
{
    std::filesystem::create_directories(path("src/sub"));
    writeText(path("src/a"), "A");
    writeText(path("src/sub/.b"), "B");
    // The link's text is relative, so the copied link names dst/a and not the source's file.
    std::filesystem::create_symlink("a", path("src/link"));
    setTime(path("src/a"), 2000000);

    ASSERT_TRUE(FileManager::copy(path("src").c_str(), path("dst").c_str()).ok());
    // Compares the two trees as wholes, so the nested dot file src/sub/.b must arrive as well.
    EXPECT_EQ(filestest::treeFiles(path("dst")), filestest::treeFiles(path("src")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("dst/link")));
    EXPECT_EQ(FileManager::fileMTime(path("dst/a").c_str()), 2000000); // the copy keeps the time

    writeText(path("other"), "keep");
    // Held in one variable so that both arguments below are the very same pointer; two path()
    // calls would give two separate strings.
    std::string a = path("src/a");
    EXPECT_EQ(FileManager::copy(a.c_str(), a.c_str()).errorNumber(), EINVAL) << "same pointer";
    EXPECT_EQ(FileManager::copy(a.c_str(), path("other").c_str()).errorNumber(), EEXIST) << "existing destination";
    EXPECT_EQ(readText(path("other")), "keep");
    EXPECT_EQ(FileManager::copy(path("none").c_str(), path("x").c_str()).errorNumber(), ENOENT);
    EXPECT_EQ(FileManager::copy(nullptr, path("x").c_str()).errorNumber(), EINVAL);
    // The destination lies inside the source, so a recursive copy would keep meeting its own
    // output. The refusal has to come before anything is made, which the next check confirms.
    EXPECT_EQ(FileManager::copy(path("src").c_str(), path("src/inside").c_str()).errorNumber(), EINVAL)
        << "into itself";
    EXPECT_FALSE(std::filesystem::exists(path("src/inside")));
    EXPECT_TRUE(FileManager::copy(path("src/sub").c_str(), path("sub2").c_str()).ok());
    EXPECT_EQ(readText(path("sub2/.b")), "B");
}

TEST_F(FileManagerTest, MoveAndDelete)
{
    std::filesystem::create_directories(path("d/e"));
    writeText(path("d/e/f"), "F");
    ASSERT_TRUE(FileManager::move(path("d").c_str(), path("m").c_str()).ok());
    EXPECT_EQ(readText(path("m/e/f")), "F");
    EXPECT_FALSE(std::filesystem::exists(path("d")));
    // The first move took "d" away, so the same source is now missing.
    EXPECT_EQ(FileManager::move(path("d").c_str(), path("n").c_str()).errorNumber(), ENOENT);

    // "m" still holds e/f, so this removal has to take a whole tree, not just an empty folder.
    EXPECT_TRUE(FileManager::remove(path("m").c_str()).ok());
    EXPECT_FALSE(std::filesystem::exists(path("m")));
    EXPECT_EQ(FileManager::remove(path("m").c_str()).errorNumber(), ENOENT) << "nothing left to delete";
    EXPECT_EQ(FileManager::remove(nullptr).errorNumber(), EINVAL);

    // The flag asks for missing parents to be made. It also decides how an existing folder is
    // answered: success with true, EEXIST with false.
    EXPECT_EQ(FileManager::makeFolder(path("p/q/r").c_str(), false).errorNumber(), ENOENT) << "missing parents";
    EXPECT_TRUE(FileManager::makeFolder(path("p/q/r").c_str(), true).ok());
    EXPECT_TRUE(FileManager::makeFolder(path("p/q/r").c_str(), true).ok()) << "already there";
    EXPECT_EQ(FileManager::makeFolder(path("p/q/r").c_str(), false).errorNumber(), EEXIST);
    // Works without the flag because "p" was made as a parent two steps earlier.
    EXPECT_TRUE(FileManager::makeFolder(path("p/s").c_str(), false).ok());
}

TEST_F(FileManagerTest, UpdateFile)
{
    struct Case {
        long sourceTime;
        long destinationTime; // 0: no destination
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {2000, 1000, "new", "an older destination is replaced"},
        {1000, 2000, "old", "a newer destination is kept"},
        {1000, 1000, "old", "an equally old destination is kept"},
        {1000, 0, "new", "a missing destination is copied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the last round's result, so that the case with destinationTime 0 really starts
        // without a destination. Removing a name that is not there is no error.
        std::filesystem::remove(path("dst"));
        writeText(path("src"), "new");
        setTime(path("src"), c.sourceTime);
        if (c.destinationTime) {
            writeText(path("dst"), "old");
            setTime(path("dst"), c.destinationTime);
        }
        // Success is expected in each case: keeping the destination is a valid outcome, so only
        // the text read back tells whether a copy was made.
        EXPECT_TRUE(FileManager::update(path("src").c_str(), path("dst").c_str()).ok());
        EXPECT_EQ(readText(path("dst")), c.expected);
    }
    // A replaced file keeps the mode the user gave it, a new copy takes the source's.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "update");
        writeText(path("src"), "new");
        ::chmod(path("src").c_str(), 0644);
        writeText(path("dst"), "old");
        // The source was just written and carries the current time, so a destination dated 1000 is
        // older and update() replaces it just as replace() does.
        setTime(path("dst"), 1000);
        ::chmod(path("dst").c_str(), 0600);
        EXPECT_TRUE((replace ? FileManager::replace(path("src").c_str(), path("dst").c_str())
                             : FileManager::update(path("src").c_str(), path("dst").c_str()))
                .ok());
        EXPECT_EQ(readText(path("dst")), "new");
        // The source has mode 0644 and the destination 0600; finding 0600 with the new text shows
        // that the content changed and the mode did not.
        EXPECT_EQ(std::filesystem::status(path("dst")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    std::string s = path("src");
    EXPECT_EQ(FileManager::update(s.c_str(), s.c_str()).errorNumber(), EINVAL);
    EXPECT_EQ(FileManager::update(nullptr, s.c_str()).errorNumber(), EINVAL);
}

TEST_F(FileManagerTest, StdioHandles)
{
    void* f = FileManager::openFile(path("h").c_str(), true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileManager::writeFile(f, "abcdef", 6), 6);
    FileManager::fileFlush(f);
    EXPECT_EQ(FileManager::getFilePosition(f), 6);
    // Returns the new position. Moving also is what stdio requires between writing to a stream and
    // reading from it.
    EXPECT_EQ(FileManager::setFilePosition(f, 2), 2);
    char buf[8] = {};
    // Asks for 8 bytes from position 2 of 6, so 4 come back. The zeroed buffer then ends the text
    // for the string comparison.
    EXPECT_EQ(FileManager::readFile(f, buf, 8), 4); // "w+" reads back
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(FileManager::closeFile(f), 0);

    f = FileManager::openFile(path("h").c_str(), false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileManager::writeFile(f, "x", 1), 0); // read-only
    FileManager::closeFile(f);
    EXPECT_EQ(FileManager::openFile(path("none").c_str(), false), nullptr);
    EXPECT_EQ(FileManager::getFilePosition(nullptr), -1);
    EXPECT_EQ(FileManager::setFilePosition(nullptr, 0), -1);
    // There is no result to check; the test passes if the call returns.
    FileManager::fileFlush(nullptr);
}

TEST_F(FileManagerTest, PathNames)
{
    struct NameCase {
        const char* in;
        const char* out;
        const char* why;
    };
    // The separator follows from the start of the path: a leading "/" selects "/", otherwise "\\"
    // is used. That is why "a/b/c" comes back whole.
    const NameCase names[] = {
        {"/a/b/Label.vq", "Label.vq", "POSIX path"},
        {"/a/b/dir/", "dir", "trailing separator skipped"},
        {"C:\\Users\\x\\Label.vq", "Label.vq", "path from another system"},
        {"a/b/c", "a/b/c", "relative with / uses \\ as separator"},
        {"/", "/", "no component left"},
        {"", "", "empty"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(FileManager::getFileName(c.in), c.out) << c.why;

    struct JoinCase {
        std::string path, component;
        bool asComponent;
        std::string out;
        const char* why;
    };
    const JoinCase joins[] = {
        {"/a", "b", true, "/a/b", "one separator added"},
        {"/a/", "/b", true, "/a/b", "doubled separators collapse"},
        {"/", "b", true, "/b", "root"},
        {"", "b", true, "b", "empty base"},
        {"/a", "", true, "/a", "empty component"},
        {"/a", ".vq", false, "/a.vq", "plain append"},
    };
    for (const JoinCase& c : joins) {
        // The function changes its first argument in place, so each case works on a copy.
        std::string p = c.path;
        FileManager::stringByAppendingPathComponent(p, c.component, c.asComponent);
        EXPECT_EQ(p, c.out) << c.why;
    }
}

TEST_F(FileManagerTest, ApplicationFolders)
{
    std::string p;
    ASSERT_TRUE(FileManager::getAppSettingDirectory(p));
    EXPECT_EQ(p, dir_ + "/.local/share/Varnetta/.Varnetta");
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    // The variable set just above takes the place of .local/share below the home folder, and the
    // second call must see it, so the answer can't be remembered from the first.
    ASSERT_TRUE(FileManager::getAppSettingDirectory(p));
    EXPECT_EQ(p, dir_ + "/data/Varnetta/.Varnetta");

    // No user-dirs.dirs exists yet, so the folder falls back to Documents.
    ASSERT_TRUE(FileManager::getLabelDirectory(p));
    EXPECT_EQ(p, dir_ + "/Documents/Varnetta");
    std::filesystem::create_directories(path(".config"));
    // Covers a comment line to skip, a value starting with $HOME to expand and an absolute one to
    // take as it is. The label folder gets the program's name appended; the desktop folder does
    // not.
    writeText(path(".config/user-dirs.dirs"), "# made by xdg-user-dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                             "XDG_DESKTOP_DIR=\"/elsewhere/Schreibtisch\"\n");
    ASSERT_TRUE(FileManager::getLabelDirectory(p));
    EXPECT_EQ(p, dir_ + "/Dokumente/Varnetta");
    ASSERT_TRUE(FileManager::getDesktopDirectory(p));
    EXPECT_EQ(p, "/elsewhere/Schreibtisch");

    ASSERT_TRUE(FileManager::getTempDirectory(p, 0));
    EXPECT_TRUE(std::filesystem::is_directory(p));
    ASSERT_TRUE(FileManager::getTempDirectory(p, 1));
    struct stat st {};
    // lstat looks at the name itself, so a link placed there would not pass with the mode of its
    // target.
    ASSERT_EQ(::lstat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // private, not a shared fixed name
}

TEST_F(FileManagerTest, ListingSkipsDotNamesAndProbesEncodings)
{
    std::filesystem::create_directories(path("l/Sub"));
    struct Case {
        std::string onDisk;
        std::string listed;
        const char* why;
    };
    const Case cases[] = {
        {"Label.vq", "Label.vq", "ASCII unchanged"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.vq", "\x93\xFA\x96\x7B.vq", "Japanese that Shift-JIS writes comes out as Shift-JIS"},
        {"\xF0\x9F\x98\x80.vq", "\xF0\x9F\x98\x80.vq", "a character Shift-JIS lacks keeps UTF-8"},
        {"Sub", "Sub", "folders are listed too"},
    };
    // "Sub" was already made as a folder and is in the table only for its expected listing.
    for (const Case& c : cases)
        if (c.onDisk != "Sub")
            writeText(path("l/" + c.onDisk), "x");
    // Not in the expected list, so the comparison of whole lists fails if a dot name gets through.
    writeText(path("l/.DS_Store"), "x");
    auto listed = FileManager::contentsOfDirectoryAtPath(path("l").c_str());
    // A directory is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(c.listed);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // A folder that can't be listed gives an empty list, the same answer as an empty folder.
    EXPECT_TRUE(FileManager::contentsOfDirectoryAtPath(path("none").c_str()).empty());
    EXPECT_TRUE(FileManager::contentsOfDirectoryAtPath(nullptr).empty());
}

TEST_F(FileManagerTest, AutoDeleteFiles)
{
    writeText(path("a"), "a");
    std::filesystem::create_directories(path("b/c"));
    {
        // The inner scope matters: leaving it runs the destructor, which deletes what is still
        // registered. "b" holds a subfolder, so that deletion is recursive.
        AutoDeleteFiles files;
        EXPECT_TRUE(files.registerFile(path("a")));
        EXPECT_FALSE(files.registerFile(path("a"))) << "listed once";
        EXPECT_TRUE(files.registerFile(path("b")));
        EXPECT_TRUE(files.registerFile(path("gone")));
        // The newest entry comes first: a, b, gone were registered in that order and are listed in
        // reverse. "gone" shows that a path need not exist to be registered.
        EXPECT_EQ(files.getFileList(), (std::list<std::string>{path("gone"), path("b"), path("a")}));
        EXPECT_TRUE(files.unregisterFile(path("gone")));
        EXPECT_FALSE(files.unregisterFile(path("gone")));
    }
    EXPECT_FALSE(std::filesystem::exists(path("a")));
    EXPECT_FALSE(std::filesystem::exists(path("b")));

    AutoDeleteFiles files;
    files.registerFile(path("never-made"));
    // A registered path that is missing counts as done, so the result is true and the list ends up
    // empty.
    EXPECT_TRUE(files.deleteFiles()); // nothing there: dropped
    EXPECT_TRUE(files.getFileList().empty());
}

} // namespace
