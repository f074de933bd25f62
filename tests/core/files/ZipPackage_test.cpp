// ZIP packing and unpacking: round trips, refused names, symlinks, limits, failures.
#include "FilesTestSupport.h"

#include "core/files/FaultInjection.h"
#include "core/files/FileManager.h"
#include "core/files/ZipPackage.h"

#include <sys/stat.h>
#include <unistd.h>

using filestest::makeZip;
using filestest::readText;
using filestest::treeFiles;
using filestest::writeText;
using filestest::zipNames;

namespace {

// Packs folders and unpacks archives inside a temporary directory, then compares what lands on
// disk with what went in. Tests go through FileManager where true or false is enough, and call
// ZipPackage directly where the exact status matters. Archives with odd names, sizes or damage
// come from makeZip, from patching the bytes of a finished zip, or from minizip itself.
// Table-driven tests rebuild their folders in each round, so a file left by one case cannot
// satisfy the next.
class ZipTest : public filestest::TempDirTest {
protected:
    // Lays out one file for each packing rule: binary data, plain text, a nested file, an empty
    // file, an empty folder and a dot file. The length 7 is passed because the text holds a zero
    // byte, at which a plain C string would end.
    void makeContents()
    {
        std::filesystem::create_directories(path("src/Contents/Sub/Deeper"));
        std::filesystem::create_directories(path("src/Contents/Empty"));
        writeText(path("src/Contents/Label.bin"), std::string("HUX0\0\x01\x02", 7) + std::string(5000, 'x'));
        writeText(path("src/Contents/Database.vqdb"), "TUK0 records");
        writeText(path("src/Contents/Sub/Deeper/b.bin"), "deep");
        writeText(path("src/Contents/Sub/a.bin"), "");
        writeText(path("src/Contents/.hidden"), "left out");
    }
};

TEST_F(ZipTest, ContentsRoundTripKeepsBytesAndComment)
{
    // Entry names start with the packed folder's own name, not with the path leading to it. Their
    // order is by byte value, so Sub/Deeper comes before Sub/a.bin because 'D' (0x44) is less than
    // 'a' (0x61).
    makeContents();
    ASSERT_TRUE(FileManager::zip(path("src/Contents").c_str(), path("label.vq").c_str(), "VQ."));
    // sorted, one entry per file, none for folders, none for dot files
    EXPECT_EQ(zipNames(path("label.vq")),
        (std::vector<std::string>{"Contents/Database.vqdb", "Contents/Label.bin", "Contents/Sub/Deeper/b.bin",
            "Contents/Sub/a.bin"}));

    // Filled with question marks so that the comparison also proves a terminator was written:
    // "VQ." takes indexes 0 to 2, and index 3 would otherwise still hold '?'.
    char comment[16] = {'?', '?', '?', '?', '?'};
    ASSERT_TRUE(FileManager::getZipComment(path("label.vq").c_str(), comment, sizeof comment));
    EXPECT_STREQ(comment, "VQ.");

    ASSERT_TRUE(FileManager::unzip(path("label.vq").c_str(), path("out").c_str()));
    // The entries carry the Contents/ prefix, so unpacking into out gives the same relative names
    // as src. The dot file has to be taken out of the expectation because the pack skipped it.
    auto expected = treeFiles(path("src"));
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                       [](const auto& f) { return f.first.find(".hidden") != std::string::npos; }),
        expected.end());
    EXPECT_EQ(treeFiles(path("out")), expected);
}

TEST_F(ZipTest, OnlyLabelGivesOneEntryAndTrailingSlashIsIgnored)
{
    // An empty folder beside the single file must not add an entry. With the trailing slash the
    // last path component is empty, yet the entry prefix still has to come out as Contents.
    std::filesystem::create_directories(path("Contents/Nothing"));
    writeText(path("Contents/Label.bin"), "L");
    ASSERT_TRUE(FileManager::zip((path("Contents") + "/").c_str(), path("a.zip").c_str(), "VQ.\x01"));
    EXPECT_EQ(zipNames(path("a.zip")), std::vector<std::string>{"Contents/Label.bin"});
    // Exactly as long as the four comment bytes, so nothing is left for a terminator. The check
    // below therefore builds its string from an explicit length, as a string comparison would read
    // past the array.
    char comment[4];
    ASSERT_TRUE(FileManager::getZipComment(path("a.zip").c_str(), comment, 4));
    EXPECT_EQ(std::string(comment, 4), std::string("VQ.\x01", 4)); // exactly size bytes, no terminator
}

TEST_F(ZipTest, CommentReading)
{
    makeZip(path("nocomment.zip"), {{"a", "1"}});
    writeText(path("text.zip"), "this is not a zip archive at all");
    // Starts out non-empty so that the first check can tell a cleared buffer from an untouched
    // one. An archive without a comment counts as success with an empty text, while a file that is
    // no archive, or is missing, counts as failure.
    char buffer[8] = {'x', 'x'};
    EXPECT_TRUE(FileManager::getZipComment(path("nocomment.zip").c_str(), buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_FALSE(FileManager::getZipComment(path("text.zip").c_str(), buffer, sizeof buffer));
    EXPECT_FALSE(FileManager::getZipComment(path("missing.zip").c_str(), buffer, sizeof buffer));
    EXPECT_FALSE(FileManager::getZipComment(nullptr, buffer, sizeof buffer));
    EXPECT_FALSE(FileManager::getZipComment(path("nocomment.zip").c_str(), nullptr, 8));
    // The size is a signed number, so a negative one can reach the call and has to end in false
    // like the null arguments.
    EXPECT_FALSE(FileManager::getZipComment(path("nocomment.zip").c_str(), buffer, -1));
}

TEST_F(ZipTest, RefusedNamesWriteNothingOutside)
{
    struct Case {
        std::string name;
        const char* why;
    };
    const Case cases[] = {
        {"../x", "climbs out of the destination"},
        {"a/../../x", "climbs out after a folder"},
        {"a/../x", "any .. component is refused, even one that stays inside"},
        {"..\\x", "backslash separators climb too"},
        {"/x", "absolute name"},
        {"\\x", "absolute after backslash conversion"},
        {"//x", "absolute with a doubled separator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without the fresh zone, ok.txt from the previous round would satisfy the check that the
        // earlier entry was unpacked.
        std::filesystem::remove_all(path("zone"));
        std::filesystem::create_directories(path("zone/dest"));
        // The good entry comes first to show that entries are written as they are met and are not
        // rolled back when a later name is refused.
        makeZip(path("zone/bad.zip"), {{"ok.txt", "fine"}, {c.name, "evil"}});
        EXPECT_EQ(ZipPackage::unpack(path("zone/bad.zip").c_str(), path("zone/dest").c_str()), TUK_ERR_GENERAL);
        // One step up from zone/dest is zone/x, where "../x" and "a/../../x" would land. The
        // checks below also cover one level higher, the file system root, and dest/x, where
        // "a/../x" would land if it were resolved and "/x" if its slash were dropped.
        EXPECT_FALSE(std::filesystem::exists(path("zone/x")));
        EXPECT_FALSE(std::filesystem::exists(path("x")));
        EXPECT_FALSE(std::filesystem::exists("/x"));
        // what came before the bad entry stays, inside the destination
        EXPECT_EQ(readText(path("zone/dest/ok.txt")), "fine");
        EXPECT_FALSE(std::filesystem::exists(path("zone/dest/x")));
    }
}

TEST_F(ZipTest, NamesThatStayInside)
{
    struct Case {
        std::string name;
        std::string lands;
        const char* why;
    };
    // The name is judged component by component: "./a//b.txt" splits into ".", "a", "" and
    // "b.txt", of which a and b.txt remain. "..x" is not equal to "..", so it passes as an
    // ordinary folder name.
    const Case cases[] = {
        {"Contents\\Label.bin", "Contents/Label.bin", "backslash separators land where slashes do"},
        {"./a//b.txt", "a/b.txt", "dot and empty components are dropped"},
        {"..x/y", "..x/y", "a name that merely starts with dots is fine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The destination is removed and not made again, so these cases also need unpack to create
        // it.
        std::filesystem::remove_all(path("out"));
        makeZip(path("n.zip"), {{c.name, "data"}});
        ASSERT_EQ(ZipPackage::unpack(path("n.zip").c_str(), path("out").c_str()), TUK_OK);
        EXPECT_EQ(readText(path("out/" + c.lands)), "data");
    }
}

TEST_F(ZipTest, FolderEntriesAreMadeAndEmptyArchiveFails)
{
    // A name ending in a separator stands for a folder, and a trailing backslash counts just as a
    // slash does.
    makeZip(path("f.zip"), {{"Dir/", ""}, {"Dir2\\", ""}});
    ASSERT_TRUE(FileManager::unzip(path("f.zip").c_str(), path("out").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(path("out/Dir")));
    EXPECT_TRUE(std::filesystem::is_directory(path("out/Dir2")));

    // A well-formed archive with no entries is still reported as a failure. The junk file below
    // begins with the letters PK but has no zip structure, which gives the status for a file that
    // cannot be opened as an archive.
    makeZip(path("empty.zip"), {});
    EXPECT_FALSE(FileManager::unzip(path("empty.zip").c_str(), path("out2").c_str()));
    writeText(path("junk.zip"), "PK not really");
    EXPECT_EQ(ZipPackage::unpack(path("junk.zip").c_str(), path("out3").c_str()), TUK_ERR_FILEOPEN);
}

TEST_F(ZipTest, NothingIsWrittenThroughSymlinks)
{
    std::filesystem::create_directories(path("outside"));
    // Made once for all rounds. Removing dest between rounds deletes the link itself and does not
    // follow it, so this file stays as the witness.
    writeText(path("outside/Label.bin"), "precious");
    struct Case {
        std::string link;   // made inside the destination
        std::string target; // what it points at
        std::string entry;
        const char* why;
    };
    // In the third case the link's target does not exist. An ordinary open that creates files
    // would follow the link and make outside/new.bin, so checking only for an existing target
    // would not be enough.
    const Case cases[] = {
        {"Contents", "outside", "Contents/Label.bin", "a folder component is a symlink"},
        {"Label.bin", "outside/Label.bin", "Label.bin", "the file itself is a symlink"},
        {"new.bin", "outside/new.bin", "new.bin", "a dangling symlink would create a file outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(path("dest"));
        std::filesystem::create_directories(path("dest"));
        std::filesystem::create_symlink(path(c.target), path("dest/" + c.link));
        makeZip(path("s.zip"), {{c.entry, "overwritten"}});
        // A symlink in the way gives the write status, unlike a refused entry name, which gives
        // TUK_ERR_GENERAL.
        EXPECT_EQ(ZipPackage::unpack(path("s.zip").c_str(), path("dest").c_str()), TUK_ERR_WRITE);
        EXPECT_EQ(readText(path("outside/Label.bin")), "precious");
        EXPECT_FALSE(std::filesystem::exists(path("outside/new.bin")));
    }
}

// Entries a Unix packer marked as a link, FIFO or device are refused by name: unpacked, a link's target path would
// become the content of a plain file. Plain files and folders of the same packer come out.
TEST_F(ZipTest, EntriesThatAreNoFileAreRefusedByName)
{
    const struct {
        unsigned mode;
        bool refused;
        const char* why;
    } cases[] = {
        {0120777, true, "a symbolic link"},
        {0010644, true, "a FIFO"},
        {0020644, true, "a character device"},
        {0100644, false, "a regular file"},
        {0, false, "no mode at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        zipFile zf = zipOpen(path("m.zip").c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zf, nullptr);
        zip_fileinfo info{};
        // Zip keeps a Unix mode in the upper 16 bits of the external attributes. For example,
        // 0120777 is 0xA1FF and is stored as 0xA1FF0000.
        info.external_fa = static_cast<uLong>(c.mode) << 16;
        // The long minizip call is needed for its version-made-by argument: the high byte 3 marks
        // a Unix packer, which gives the mode bits their meaning, and 20 is zip version 2.0. The
        // negative window size selects raw deflate data, as zip entries hold it.
        ASSERT_EQ(zipOpenNewFileInZip4(zf, "Pack/passwd", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                      (3 << 8) | 20, 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, "/etc/passwd", 11), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
        ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
        std::filesystem::remove_all(path("out"));
        // Declared inside the loop so that an accepted entry has to leave it empty. Default limits
        // are passed only to reach this last argument.
        std::string refused;
        const TUKSTATUS status = ZipPackage::unpack(path("m.zip").c_str(), path("out").c_str(), ZipLimits(), &refused);
        EXPECT_EQ(status, c.refused ? TUK_ERR_GENERAL : TUK_OK);
        EXPECT_EQ(refused, c.refused ? "Pack/passwd" : "");
        EXPECT_EQ(std::filesystem::exists(path("out/Pack/passwd")), !c.refused);
    }
}

TEST_F(ZipTest, LimitsCountRealBytes)
{
    // Each failing case breaks just one cap. 1001 bytes exceed the entry cap but not the total;
    // 1000 + 501 = 1501 exceeds the total while both entries fit; four empty entries exceed only
    // the count. The first case shows that a value equal to a cap is allowed.
    ZipLimits small;
    small.maxEntries = 3;
    small.maxEntrySize = 1000;
    small.maxTotalSize = 1500;
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        TUKSTATUS expected;
        const char* why;
    };
    const Case cases[] = {
        {{{"a", std::string(1000, 'a')}, {"b", std::string(500, 'b')}}, TUK_OK, "exactly at both caps"},
        {{{"a", std::string(1001, 'a')}}, TUK_ERR_GENERAL, "one entry over its cap"},
        {{{"a", std::string(1000, 'a')}, {"b", std::string(501, 'b')}}, TUK_ERR_GENERAL, "total over its cap"},
        {{{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}, TUK_ERR_GENERAL, "too many entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(path("out"));
        makeZip(path("l.zip"), c.entries);
        EXPECT_EQ(ZipPackage::unpack(path("l.zip").c_str(), path("out").c_str(), small), c.expected);
    }
}

// A header that understates the size must not let more bytes through than the cap allows.
TEST_F(ZipTest, UnderstatedSizeIsNoWayAroundTheCap)
{
    makeZip(path("big.zip"), {{"a", std::string(5000, 'z')}});
    std::string bytes = readText(path("big.zip"));
    // patch the uncompressed size in the local header (offset 22) and the central record (offset 24)
    for (auto [signature, offset] : {std::pair{std::string("PK\x03\x04", 4), 22}, {std::string("PK\x01\x02", 4), 24}}) {
        std::size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        // The field is four bytes, lowest first. 5000 is 0x1388, so changing the first byte alone
        // would leave 0x130A; the other three have to be cleared to claim 10 bytes.
        bytes[at + offset] = 10;
        bytes[at + offset + 1] = bytes[at + offset + 2] = bytes[at + offset + 3] = 0;
    }
    writeText(path("big.zip"), bytes);
    ZipLimits small;
    small.maxEntrySize = 100;
    // The claimed 10 bytes pass a cap of 100, so only counting the bytes that really come out can
    // stop this entry. The exact failure status is left open.
    EXPECT_NE(ZipPackage::unpack(path("big.zip").c_str(), path("out").c_str(), small), TUK_OK);
    // file_size throws when the file is absent, so the test also expects the cut-off output to
    // remain.
    EXPECT_LE(std::filesystem::file_size(path("out/a")), 100u);
}

TEST_F(ZipTest, SizeThatDiffersFromTheHeaderIsAReadError)
{
    // minizip skips its CRC check when fewer bytes come out than declared, so the
    // size itself has to be compared or a shortened entry passes as whole.
    makeZip(path("s.zip"), {{"a", std::string(50, 'z')}});
    std::string bytes = readText(path("s.zip"));
    for (auto [signature, offset] : {std::pair{std::string("PK\x03\x04", 4), 22}, {std::string("PK\x01\x02", 4), 24}}) {
        std::size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        // One byte is enough here because 50 and 60 both fit in the lowest byte of the size field.
        // Both headers get the same claim so that they agree with each other.
        bytes[at + offset] = 60; // claims 60 bytes, holds 50
    }
    writeText(path("s.zip"), bytes);
    EXPECT_EQ(ZipPackage::unpack(path("s.zip").c_str(), path("out").c_str()), TUK_ERR_READ);
}

TEST_F(ZipTest, CorruptDataIsAReadError)
{
    makeZip(path("c.zip"), {{"a", std::string(3000, 'q') + "tail"}, {"b", "second"}});
    std::string bytes = readText(path("c.zip"));
    // The local header takes 30 bytes and the name "a" one more, so offset 40 falls past them. XOR
    // with a non-zero value is sure to change the byte.
    bytes[40] = static_cast<char>(bytes[40] ^ 0x55); // inside a's compressed data
    writeText(path("c.zip"), bytes);
    // The error of the first entry must survive the success of the second, which is still
    // unpacked.
    EXPECT_EQ(ZipPackage::unpack(path("c.zip").c_str(), path("out").c_str()), TUK_ERR_READ);
    EXPECT_EQ(readText(path("out/b")), "second"); // the other entries still come out
}

TEST_F(ZipTest, UnreadableFileFailsThePackAndKeepsTheOldZip)
{
    struct Case {
        const char* why;
        // Makes the unreadable file and tells whether the case can be tested at all. It returns
        // false for the permission case when running as root, and the loop then skips that round.
        bool (*make)(const std::string& file);
    };
    // The cases fail at different moments: the dangling link cannot be opened, while
    // /proc/self/mem opens but cannot be read from its start. A pipe with no writer would block a
    // plain open for reading, so it has to be turned down without waiting.
    const Case cases[] = {
        {"a read error", [](const std::string& f) { return ::symlink("/proc/self/mem", f.c_str()) == 0; }},
        {"a dangling symlink", [](const std::string& f) { return ::symlink("/nonexistent/x", f.c_str()) == 0; }},
        {"a pipe", [](const std::string& f) { return ::mkfifo(f.c_str(), 0600) == 0; }},
        {"no permission", [](const std::string& f) {
             writeText(f, "secret");
             return ::chmod(f.c_str(), 0) == 0 && ::geteuid() != 0; // root reads anyway
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(path("Contents"));
        std::filesystem::create_directories(path("Contents"));
        writeText(path("Contents/Label.bin"), "good");
        // Named to sort after Label.bin, so a good file precedes the bad one in the packing order.
        if (!c.make(path("Contents/Zbad.bin")))
            continue;
        writeText(path("old.vq"), "old package");
        EXPECT_FALSE(FileManager::zip(path("Contents").c_str(), path("old.vq").c_str(), "VQ."));
        EXPECT_EQ(readText(path("old.vq")), "old package");
        // Makes sure the folder is not empty; otherwise the loop below would pass without looking
        // at a single name.
        EXPECT_EQ(std::filesystem::directory_iterator(dir_) == std::filesystem::directory_iterator(), false);
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".old.vq."), std::string::npos) << "temporary left behind";
    }
}

TEST_F(ZipTest, PackArgumentsAndMode)
{
    EXPECT_FALSE(FileManager::zip(nullptr, path("a.zip").c_str(), "c"));
    EXPECT_FALSE(FileManager::zip(path("none").c_str(), path("a.zip").c_str(), "c"));
    EXPECT_FALSE(std::filesystem::exists(path("a.zip")));
    std::filesystem::create_directories(path("Contents"));
    writeText(path("Contents/x"), "x");
    EXPECT_FALSE(FileManager::zip(path("Contents").c_str(), path("no/such/folder/a.zip").c_str(), "c"));
    // A new file asked for with 0666 under mask 027 ends up as 0640. The mask belongs to the whole
    // process, so it is put back right after the pack.
    mode_t old = ::umask(027);
    // A null comment is accepted, unlike a null source folder.
    ASSERT_TRUE(FileManager::zip(path("Contents").c_str(), path("a.zip").c_str(), nullptr));
    ::umask(old);
    EXPECT_EQ(std::filesystem::status(path("a.zip")).permissions() & std::filesystem::perms::all,
        std::filesystem::perms(0640)); // the umask decides, never 0666
}

TEST_F(ZipTest, FailedWriteOfTheZipKeepsTheOldFile)
{
    std::filesystem::create_directories(path("Contents"));
    writeText(path("Contents/Label.bin"), std::string(200000, 'r'));
    struct Case {
        FaultInjection::Point point;
        long n;
        const char* why;
    };
    // The points follow the way a new file replaces an old one: write, flush to disk, close,
    // rename. Whichever step fails, the old label.vq must still be there whole.
    const Case cases[] = {
        {FaultInjection::Write, 1, "first write"},
        {FaultInjection::Write, 3, "a later write"},
        {FaultInjection::Fsync, 1, "fsync"},
        {FaultInjection::Close, 1, "close"},
        {FaultInjection::Rename, 1, "rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeText(path("label.vq"), "old");
        FaultInjection::failAt(c.point, c.n);
        EXPECT_EQ(ZipPackage::pack(path("Contents").c_str(), path("label.vq").c_str(), "VQ."), TUK_ERR_WRITE);
        FaultInjection::reset();
        EXPECT_EQ(readText(path("label.vq")), "old");
    }
    // The same call without a fault succeeds, which shows that the failures above came from the
    // injected faults and left nothing that blocks a later pack.
    ASSERT_EQ(ZipPackage::pack(path("Contents").c_str(), path("label.vq").c_str(), "VQ."), TUK_OK);
    EXPECT_EQ(zipNames(path("label.vq")), std::vector<std::string>{"Contents/Label.bin"});
}

} // namespace
