// The label-file container: entries and comment as written, selective reading, hostile archives.
#include "core/files/FilesTestSupport.h"

#include "core/files/FaultInjection.h"
#include "core/label/LabelFile.h"

#include <sys/stat.h>

using filestest::makeZip;
using filestest::readText;
using filestest::writeText;
using filestest::zipNames;

namespace {

// Gives an empty string both for an archive that cannot be opened and for one without a comment,
// so a check against expected text fails in either case.
std::string zipComment(const std::string& path)
{
    std::string comment;
    unzFile uf = unzOpen(path.c_str());
    if (!uf)
        return comment;
    char buffer[64] = {};
    // The result is the number of bytes copied, or negative on error. Building the string from
    // that length keeps bytes such as the \x01 flag, and a comment longer than the buffer would
    // come out cut.
    int n = unzGetGlobalComment(uf, buffer, sizeof buffer);
    if (n > 0)
        comment.assign(buffer, static_cast<std::size_t>(n));
    unzClose(uf);
    return comment;
}

// Tests pack a folder under work and unpack into out. The read helper leaves its results in
// labelPath_, bin_ and db_, where a test compares them with label_ and database_, the bytes that
// went in.
class LabelFileTest : public filestest::TempDirTest {
protected:
    void SetUp() override
    {
        // The base's set-up comes first, because the two folders are made below its directory.
        TempDirTest::SetUp();
        std::filesystem::create_directories(path("work"));
        std::filesystem::create_directories(path("out"));
    }

    // Writes the folder that LabelFile::write packs and returns its path. A database written by an
    // earlier call in the same test stays there, since withDatabase set to false removes nothing.
    std::string contents(bool withDatabase)
    {
        std::filesystem::create_directories(path("work/Contents"));
        writeText(path("work/Contents/Label.bin"), label_);
        if (withDatabase)
            writeText(path("work/Contents/Database.vqdb"), database_);
        return path("work/Contents");
    }

    // Empties out first, so that a file from an earlier archive cannot pass for a result of this
    // one. labelPath_ and db_ go in with their old values, which lets a test see that a failing
    // read clears them.
    TUKSTATUS read(const std::string& file, const LabelFileLimits& limits = LabelFileLimits())
    {
        std::filesystem::remove_all(path("out"));
        std::filesystem::create_directories(path("out"));
        TUKSTATUS s = LabelFile::read(file.c_str(), path("out"), labelPath_, db_, limits);
        bin_ = labelPath_.empty() ? std::string() : readText(labelPath_);
        return s;
    }

    // The length 16 is needed: without it the string would end at the first zero byte inside the
    // literal. The body is 3000 bytes, so the whole entry is 3016 long.
    std::string label_ = std::string("HUX0\x01\0\0\0\x40\0\0\0\0\0\0\0", 16) + std::string(3000, 'L');
    std::string database_ = std::string("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16) + "rows";
    std::string labelPath_;
    std::string bin_;
    std::string db_;
};

TEST_F(LabelFileTest, UnlinkedFileHasOneEntryAndThreeByteComment)
{
    ASSERT_EQ(LabelFile::write(contents(false), path("a.vq").c_str(), false), TUK_OK);
    EXPECT_EQ(zipNames(path("a.vq")), std::vector<std::string>{"Contents/Label.bin"});
    EXPECT_EQ(zipComment(path("a.vq")), "VQ.");
    EXPECT_EQ(LabelFile::readLinkedFlag(path("a.vq").c_str()), 0);

    ASSERT_EQ(read(path("a.vq")), TUK_OK);
    EXPECT_EQ(bin_, label_);
    EXPECT_EQ(labelPath_, path("out/Label.bin"));
    EXPECT_EQ(db_, "");
}

TEST_F(LabelFileTest, LinkedFileHasBothEntriesAndFlaggedComment)
{
    ASSERT_EQ(LabelFile::write(contents(true), path("b.vq").c_str(), true), TUK_OK);
    EXPECT_EQ(zipNames(path("b.vq")), (std::vector<std::string>{"Contents/Database.vqdb", "Contents/Label.bin"}));
    // The linked flag is a fourth byte after "VQ."; the unlinked file above leaves it out and does
    // not store a zero.
    EXPECT_EQ(zipComment(path("b.vq")), std::string("VQ.\x01"));
    EXPECT_EQ(LabelFile::readLinkedFlag(path("b.vq").c_str()), 1);

    ASSERT_EQ(read(path("b.vq")), TUK_OK);
    EXPECT_EQ(bin_, label_);
    EXPECT_EQ(db_, path("out/Database.vqdb"));
    EXPECT_EQ(readText(db_), database_);
}

TEST_F(LabelFileTest, FailedWriteKeepsTheOldFile)
{
    writeText(path("c.vq"), "old");
    // Lets the first rename fail, the step that would put the finished archive in place of the old
    // file. The old content has to survive and the archive under its temporary name has to go.
    FaultInjection::failAt(FaultInjection::Rename, 1);
    EXPECT_NE(LabelFile::write(contents(false), path("c.vq").c_str(), false), TUK_OK);
    FaultInjection::reset();
    EXPECT_EQ(readText(path("c.vq")), "old");
    // A default-made iterator is the end, so this says that the folder is not empty and the loop
    // below has something to look at.
    EXPECT_EQ(std::filesystem::directory_iterator(dir_) != std::filesystem::directory_iterator(), true);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_TRUE(e.path().filename() == "c.vq" || e.is_directory()) << e.path(); // no temporary left
}

TEST_F(LabelFileTest, TopFolderOfAnyNameAndOtherEntriesAreIgnored)
{
    // The label is taken from directly inside the one top folder, whatever that is called.
    // Other/Sub/Label.bin has the right file name one level too deep, so the content read is "abc"
    // and not "deeper".
    makeZip(path("d.vq"), {{"Other/Label.bin", "abc"}, {"Other/", ""}, {"Other/notes.txt", "not taken"},
                              {"Other/Sub/Label.bin", "deeper"}});
    ASSERT_EQ(read(path("d.vq")), TUK_OK);
    EXPECT_EQ(bin_, "abc");
    // nothing but the two entries is ever extracted
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path("out")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Label.bin"});
}

TEST_F(LabelFileTest, HostileOrDamagedArchivesFail)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        TUKSTATUS expected;
        const char* why;
    };
    // Two kinds of failure are told apart: TUK_ERR_FILEOPEN for an archive whose layout or names
    // are refused, TUK_ERR_GENERAL for an acceptable one without a label file directly inside its
    // folder.
    const Case cases[] = {
        {{{"Contents/Label.bin", "x"}, {"Second/Label.bin", "y"}}, TUK_ERR_FILEOPEN, "two top-level items"},
        {{{"Contents/Label.bin", "x"}, {"Readme", "y"}}, TUK_ERR_FILEOPEN, "a top-level file beside the folder"},
        {{{"../Contents/Label.bin", "x"}}, TUK_ERR_FILEOPEN, "parent folder in the name"},
        {{{"Contents/../../Database.vqdb", "x"}, {"Contents/Label.bin", "x"}}, TUK_ERR_FILEOPEN, "climbs out"},
        {{{"/Contents/Label.bin", "x"}}, TUK_ERR_FILEOPEN, "absolute name"},
        {{{"Contents\\..\\Label.bin", "x"}}, TUK_ERR_FILEOPEN, "backslash parent"},
        {{{"Contents/Label.bin", "x"}, {"Contents/Label.bin", "y"}}, TUK_ERR_FILEOPEN, "duplicate entry"},
        {{{"Contents/Database.vqdb", "x"}, {"Contents/Database.vqdb", "y"}, {"Contents/Label.bin", "x"}},
            TUK_ERR_FILEOPEN, "duplicate database"},
        {{{"Contents/Database.vqdb", "x"}}, TUK_ERR_GENERAL, "no label entry"},
        {{{"Label.bin", "x"}}, TUK_ERR_GENERAL, "label entry not in a folder"},
        {{{"Contents/Label.bin/", ""}}, TUK_ERR_GENERAL, "label name as a folder"},
        {{}, TUK_ERR_FILEOPEN, "no entries at all"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path("h.vq"));
        makeZip(path("h.vq"), c.entries, "VQ.");
        EXPECT_EQ(read(path("h.vq")), c.expected) << c.why;
        EXPECT_EQ(labelPath_, "") << c.why;
        EXPECT_EQ(db_, "") << c.why;
        // Taken from the out folder, Contents/../../Database.vqdb leads one level up to exactly
        // this path, so the file would show here if the entry had been written.
        EXPECT_FALSE(std::filesystem::exists(path("Database.vqdb"))) << c.why;
    }
}

TEST_F(LabelFileTest, SizeAndCountLimitsHold)
{
    // The label has 5000 bytes, the database 1, and there are 2 entries. The limits tried are each
    // one lower: 4999, 0 and 1.
    makeZip(path("big.vq"), {{"Contents/Label.bin", std::string(5000, 'a')}, {"Contents/Database.vqdb", "d"}});
    LabelFileLimits small;
    small.maxLabelSize = 4999;
    EXPECT_EQ(read(path("big.vq"), small), TUK_ERR_GENERAL);
    // Back to the defaults before the next limit, so that one limit is tried at a time. The last
    // read takes the same archive with the defaults.
    small = LabelFileLimits();
    small.maxDatabaseSize = 0;
    EXPECT_EQ(read(path("big.vq"), small), TUK_ERR_GENERAL);
    small = LabelFileLimits();
    small.maxEntries = 1;
    EXPECT_EQ(read(path("big.vq"), small), TUK_ERR_GENERAL);
    EXPECT_EQ(read(path("big.vq")), TUK_OK);
}

TEST_F(LabelFileTest, LyingSizesAndFlippedBytesFail)
{
    ASSERT_EQ(LabelFile::write(contents(true), path("e.vq").c_str(), true), TUK_OK);
    const std::string good = readText(path("e.vq"));

    // The declared uncompressed size of the first local header and the central entry set huge.
    std::string lying = good;
    std::size_t central = lying.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // In the zip format the uncompressed size lies 22 bytes into a local header, the first of
    // which starts the file, and 24 bytes into a central one. Both are changed, so the two headers
    // agree with each other.
    for (std::size_t at : {std::size_t(22), central + 24})
        for (int i = 0; i < 4; ++i)
            lying[at + static_cast<std::size_t>(i)] = '\xff';
    writeText(path("lying.vq"), lying);
    EXPECT_NE(read(path("lying.vq")), TUK_OK);

    // Truncations fail cleanly; a cut into the end record (minizip tolerates a short one) reads right or fails.
    const std::size_t endRecord = good.rfind("PK\x05\x06");
    ASSERT_NE(endRecord, std::string::npos);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        writeText(path("cut.vq"), good.substr(0, cut));
        TUKSTATUS s = read(path("cut.vq"));
        // Until the four bytes of the end record's signature are complete there is no end record
        // to find, so these cuts have to fail. Past them a success is allowed, provided the label
        // is right.
        if (cut < endRecord + 4) {
            EXPECT_NE(s, TUK_OK) << cut;
        } else if (s == TUK_OK) {
            EXPECT_EQ(bin_, label_) << cut;
        }
    }
    // A flipped byte anywhere fails cleanly, or (for bytes the reader ignores) reads the right label.
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        // Exclusive-or with a value other than zero changes the byte whatever it was, so no pass
        // tests the untouched file.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
        writeText(path("flip.vq"), flipped);
        TUKSTATUS s = read(path("flip.vq"));
        if (s == TUK_OK) { // only bytes that do not matter to the reader may change
            EXPECT_EQ(bin_, label_) << at;
        }
    }
}

TEST_F(LabelFileTest, NonFilesAndNonArchives)
{
    writeText(path("text.vq"), "not a zip at all");
    ::mkfifo(path("fifo.vq").c_str(), 0600);
    // Opening a pipe for reading waits for a writer, and here there is none. The pipe has to be
    // refused by its kind, or the test would hang.
    for (const char* name : {"text.vq", "missing.vq", "work", "fifo.vq"}) {
        EXPECT_EQ(read(path(name)), TUK_ERR_FILEOPEN) << name;
        EXPECT_EQ(LabelFile::readLinkedFlag(path(name).c_str()), 0) << name;
    }
    EXPECT_EQ(LabelFile::readLinkedFlag(nullptr), 0);
    // The flag byte is set but the comment does not begin with "VQ.", so it does not count.
    makeZip(path("other.vq"), {{"Contents/Label.bin", "x"}}, "XY.\x01");
    EXPECT_EQ(LabelFile::readLinkedFlag(path("other.vq").c_str()), 0);
}

TEST_F(LabelFileTest, DatabaseFileCheck)
{
    struct Case {
        std::string bytes;
        bool expected;
        const char* why;
    };
    // The 16-byte header decides: types 0x10 and 0x11 both pass, and a header with nothing behind
    // it is enough. A label's header has the right length but another signature.
    const Case cases[] = {
        {database_, true, "database header"},
        {std::string("TUK0\x11\0\0\0\x01\0\0\0\0\0\0\0", 16), true, "template header, no body"},
        {"TUK0", false, "shorter than a header"},
        {label_, false, "a label header"},
        {"", false, "empty"},
    };
    for (const auto& c : cases) {
        writeText(path("x.vqdb"), c.bytes);
        EXPECT_EQ(LabelFile::isDatabaseFile(path("x.vqdb").c_str()), c.expected) << c.why;
    }
    ::mkfifo(path("fifo.vqdb").c_str(), 0600);
    // As with label files, the check has to turn down a pipe without waiting for a writer.
    EXPECT_FALSE(LabelFile::isDatabaseFile(path("fifo.vqdb").c_str()));
    EXPECT_FALSE(LabelFile::isDatabaseFile(path("work").c_str()));
    EXPECT_FALSE(LabelFile::isDatabaseFile(path("none").c_str()));
    EXPECT_FALSE(LabelFile::isDatabaseFile(nullptr));
}

} // namespace
