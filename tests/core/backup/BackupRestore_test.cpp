// Backup and restore of the settings parts: the package's bytes and entries, a round trip with the settings
// reloaded, the refusals that leave every user file as it was, and hostile packages.
#include "core/backup/BackupRestore.h"

#include "core/files/FileManager.h"
#include "core/files/FilesTestSupport.h"
#include "core/files/WorkFolder.h"
#include "core/label/TextProperty.h"
#include "core/settings/InstallTestHome.h"

#include <cerrno>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace installtest;

// Gives the writable char* the backup and restore calls take. The parameter is a non-const
// reference, so neither a const path nor a temporary binds to it; that is why tests below copy
// such a path into a local string first. The pointer holds only while that string lives and is not
// resized.
char* text(std::string& s)
{
    return s.data();
}

// Reads the whole file and copies its tail. The min keeps the start iterator inside the string, so
// a file shorter than n comes back whole instead of reading before its beginning. In a package
// with a 7-byte comment, asking for 9 bytes puts the low byte of the zip end record's comment
// length at index 0 and the comment itself at indexes 2 to 8.
std::vector<unsigned char> lastBytes(const fs::path& path, std::size_t n)
{
    const std::string all = readFile(path);
    return std::vector<unsigned char>(all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end());
}

// Takes its vector by value, so the caller's list keeps its order. Directory iteration promises no
// order, so lists built from it have to pass through here before they are compared.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the 7-byte package comment: five fixed characters, the flag byte and a closing zero. The
// two last bytes are appended as single chars, so a flag byte of 0 stays part of the string; flags
// 9 gives 56 51 42 4B 2E 09 00.
std::string comment(unsigned char flags)
{
    return std::string("VQBK.", 5) + static_cast<char>(flags) + '\0';
}

// Fixture for the backup and restore tests. It adds known templates to the test home and remembers
// which templates the installation ships, because a template backup holds both kinds. Tests either
// back up these files or restore a package built by makePackage.
class BackupRestoreTest : public InstallHomeTest {
protected:
    void SetUp() override
    {
        InstallHomeTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use mManager
        // without checking it again.
        mManager = AppSettingManager::GetInstance();
        ASSERT_NE(mManager, nullptr);
        // Two user templates and two files that must stay out of a package: notes.txt has neither
        // the USER_ prefix nor the .vq ending, and USER_c.vq.old has the prefix but ends in
        // another extension. The exact entry lists expected below would show either of them.
        writeFile(mSettings / "Template/USER_a.vq", "template a");
        writeFile(mSettings / "Template/USER_b.vq", "template b");
        writeFile(mSettings / "Template/notes.txt", "not a template");
        writeFile(mSettings / "Template/USER_c.vq.old", "not a template either");
        for (const auto& entry : fs::directory_iterator(mInstalled / "Template"))
            mShippedTemplates.push_back("Contents/Template/" + entry.path().filename().string());
    }

    std::string packagePath(const char* name) const { return (mRoot / name).string(); }

    // A hand-made package with these entries below "Contents" and the comment for flags.
    std::string makePackage(const char* name, const std::vector<std::pair<std::string, std::string>>& entries,
                            unsigned char flags = 31)
    {
        // Entry names may be given short: "Template/USER_a.vq" becomes
        // "Contents/Template/USER_a.vq". A name that already starts with "Contents/", holds ".."
        // or starts with "/" is kept as it is. A top-level folder other than Contents therefore
        // cannot be made here; such a package needs filestest::makeZip directly.
        const std::string path = packagePath(name);
        std::vector<std::pair<std::string, std::string>> zipped;
        for (const auto& [entry, bytes] : entries)
            zipped.emplace_back(entry.rfind("Contents/", 0) == 0 || entry.find("..") != std::string::npos
                                        || entry[0] == '/'
                                    ? entry
                                    : "Contents/" + entry,
                                bytes);
        filestest::makeZip(path, zipped);
        // The comment's flag byte may be 0, which a C-string comment cannot hold: set the length by hand.
        std::string bytes = readFile(path);
        const std::string c = comment(flags);
        // The zip is made without a comment, so its end record closes the file and the last two
        // bytes are the comment length, low byte first. Setting the low byte to 7 is enough, as
        // the high byte is already 0. The length has to match the bytes appended next, or the end
        // record would not describe the file.
        bytes[bytes.size() - 2] = static_cast<char>(c.size());
        writeFile(path, bytes + c);
        return path;
    }

    // Relaunching makes this pointer out of date: a test that calls relaunch() uses the returned
    // manager or fetches the instance again before going on.
    AppSettingManager* mManager = nullptr;
    std::vector<std::string> mShippedTemplates; // entries of the installed templates in a package
};

TEST_F(BackupRestoreTest, BackupOfTemplatesAndPreferencesHoldsOnlyThoseAndRestores)
{
    // These values differ from the ones set after the backup, so the checks can tell a restored
    // setting from one that was merely left alone. The test makes no save call of its own here,
    // yet expects -3 back from the package.
    mManager->setPrintMargin(-3);
    mManager->setSettingDialogInfo({1, 1, 0, 1, 0});
    mManager->getTextPropertyUserSetting()->setPositionX(21, 1);
    std::string path = packagePath("settings.vqbk");
    // Flags 9 is 1 for templates plus 8 for preferences. The last argument forbids replacing an
    // existing package, which is fine as the path is new.
    ASSERT_EQ(BackupRestore::backupSettingsData(text(path), static_cast<BACKUPRESTOREFLAGS>(9), 0), TUK_OK);

    EXPECT_EQ(lastBytes(path, 7), (std::vector<unsigned char>{0x56, 0x51, 0x42, 0x4B, 0x2E, 0x09, 0x00}));
    EXPECT_EQ(lastBytes(path, 9)[0], 7) << "the end record counts 7 comment bytes";
    std::vector<std::string> expected = {"Contents/Default/HUXApplPref.vqdf", "Contents/Default/HUXObjectPref.vqdf",
                                         "Contents/Template/USER_a.vq", "Contents/Template/USER_b.vq"};
    expected.insert(expected.end(), mShippedTemplates.begin(), mShippedTemplates.end());
    EXPECT_EQ(filestest::zipNames(path), sorted(expected)) << "entries in sorted order";
    EXPECT_EQ(BackupRestore::getBackupFlags(path.data()), 9);
    EXPECT_EQ(BackupRestore::isBackupFlagON(text(path), BACKUPRESTOREFLAGS_PREFERENCES), 1);
    EXPECT_EQ(BackupRestore::isBackupFlagON(text(path), BACKUPRESTOREFLAGS_LABELTYPE), 0);
    const std::string root = mRoot.string();
    EXPECT_EQ(sorted(FileManager::contentsOfDirectoryAtPath(root.c_str())),
              (std::vector<std::string>{"home", "settings.vqbk", "share"}))
        << "no temporary file beside the package";

    // Lose both templates and change the settings, then bring the backup back.
    fs::remove(mSettings / "Template/USER_a.vq");
    // One template is missing and the other differs, so the restore has to both create a file and
    // replace one. Replacing is why it is called with overwrite 1; with 0 the existing files would
    // stop it.
    writeFile(mSettings / "Template/USER_b.vq", "changed");
    mManager->setPrintMargin(40);
    mManager->setSettingDialogInfo({0, 0, 0, 0, 0});
    mManager->getTextPropertyUserSetting()->setPositionX(99, 1);
    EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), static_cast<BACKUPRESTOREFLAGS>(9), 1), TUK_OK);
    EXPECT_EQ(readFile(mSettings / "Template/USER_a.vq"), "template a");
    EXPECT_EQ(readFile(mSettings / "Template/USER_b.vq"), "template b");
    EXPECT_EQ(mManager->getPrintMargin(), -3) << "the settings in memory are reloaded";
    EXPECT_EQ(mManager->getSettingDialogInfo()->isEnableFitAlertSound, 1);
    EXPECT_FLOAT_EQ(mManager->getTextPropertyUserSetting()->getPositionX(1), 21);

    // Quitting writes the restored settings, not the ones from before the restore.
    AppSettingManager* again = relaunch();
    EXPECT_EQ(again->getPrintMargin(), -3);
    EXPECT_EQ(again->getSettingDialogInfo()->isEnable5POSTNETAlert, 1);
    EXPECT_FLOAT_EQ(again->getTextPropertyUserSetting()->getPositionX(1), 21);
}

// A work folder renamed away, and another folder or a link to one put at its path, between its making and its use:
// a backup is copied into and packed from the folder held, and a restore unpacks into, checks in and copies from
// it; what took the path, with a package of its own unpacked in it, is neither written nor read.
TEST_F(BackupRestoreTest, ABackupAndARestoreUseTheWorkFolderHeld)
{
    // The package and the decoy both hold a USER_x.vq with different text, so the restored text
    // alone tells which folder the restore copied from.
    std::string path = makePackage("held.vqbk", {{"Template/USER_x.vq", "from the package"}});
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to another folder put at its path" : "another folder put at its path");
        const fs::path other = mRoot / (link ? "other-linked" : "other-folder");
        writeFile(other / "Contents/Template/USER_x.vq", "a decoy");
        std::vector<std::string> taken;
        std::vector<std::string> aside;
        // Each round writes its own package, because the backup is called without overwrite and
        // would be refused if the first round's file were there.
        std::string backup = packagePath(link ? "linked.vqbk" : "folder.vqbk");
        {
            // Runs after a work folder is made and before it is used. Renaming moves the same
            // folder to a new name, so a descriptor open on it still reaches it, while its old
            // path now leads to the decoy. The object lives only in this inner block and so ends
            // before the vectors its lambda refers to.
            WorkFolder::AfterMakeForTests swapAway([&](const WorkFolder& work) {
                aside.push_back(work.path() + "-aside");
                EXPECT_EQ(::rename(work.path().c_str(), aside.back().c_str()), 0);
                // The error_code overloads report a failure through the EXPECT below instead of
                // throwing out of the callback into the call under test.
                std::error_code ec;
                if (link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::copy(other, work.path(), fs::copy_options::recursive, ec);
                EXPECT_FALSE(ec) << ec.message();
                taken.push_back(work.path());
            });
            // The first round's restore leaves this file among the user's templates. Without
            // removing it, the second round's backup would rightly contain USER_x.vq and no longer
            // match the expected list. In the first round there is nothing to remove, which is no
            // error.
            fs::remove(mSettings / "Template/USER_x.vq");
            ASSERT_EQ(BackupRestore::backupSettingsData(text(backup), BACKUPRESTOREFLAGS_TEMPLATE, 0), TUK_OK);
            EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), BACKUPRESTOREFLAGS_TEMPLATE, 1), TUK_OK);
        }
        std::vector<std::string> expected = {"Contents/Template/USER_a.vq", "Contents/Template/USER_b.vq"};
        expected.insert(expected.end(), mShippedTemplates.begin(), mShippedTemplates.end());
        EXPECT_EQ(filestest::zipNames(backup), sorted(expected)) << "the user's templates, not the decoy";
        EXPECT_EQ(readFile(mSettings / "Template/USER_x.vq"), "from the package");
        // Stops the test if the callback hardly ran; with an empty list the loop below would check
        // nothing and still pass.
        ASSERT_GE(taken.size(), 2u) << "the backup's and the restore's, and the reloaded templates' own";
        for (const std::string& at : taken) {
            // In the link round every recorded path is a link to the same folder, so that folder
            // is examined; in the other round each path is a separate copy.
            const fs::path seen = link ? other : fs::path(at);
            std::vector<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(seen))
                names.push_back(fs::relative(entry.path(), seen).string());
            EXPECT_EQ(sorted(names),
                (std::vector<std::string>{"Contents", "Contents/Template", "Contents/Template/USER_x.vq"}))
                << "nothing landed in " << at;
            EXPECT_EQ(readFile(seen / "Contents/Template/USER_x.vq"), "a decoy");
            std::error_code ec;
            // remove_all on a link removes the link and not the folder it leads to, so the decoy
            // is still there for the next recorded path.
            fs::remove_all(at, ec);
        }
        for (const std::string& at : aside) {
            EXPECT_TRUE(fs::is_directory(at) && fs::is_empty(at)) << "the folder held is emptied where it went";
            std::error_code ec;
            fs::remove_all(at, ec);
        }
    }
}

// The preferences a restore reads come from the work folder held: what took its path holds preferences of its own.
TEST_F(BackupRestoreTest, ARestoreReadsThePreferencesInTheWorkFolderHeld)
{
    // Three margins keep the sources apart: 7 is saved to disk and read back as the decoy, -3 goes
    // into the package, and 40 is set just before each restore. Ending with 7 would mean the decoy
    // was read, and ending with 40 that nothing was reloaded.
    mManager->setPrintMargin(7);
    ASSERT_EQ(mManager->saveApplPref(), TUK_OK);
    const std::string decoy = readFile(mSettings / "Default/HUXApplPref.vqdf");
    mManager->setPrintMargin(-3);
    std::string path = packagePath("preferences.vqbk");
    ASSERT_EQ(BackupRestore::backupSettingsData(text(path), BACKUPRESTOREFLAGS_PREFERENCES, 0), TUK_OK);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to another folder put at its path" : "another folder put at its path");
        const fs::path other = mRoot / (link ? "other-linked" : "other-folder");
        // The decoy holds both preference files, since a package lacking the object preferences is
        // refused. A restore that looked in the wrong folder would thus find a complete set and
        // show itself by the margin 7.
        writeFile(other / "Contents/Default/HUXApplPref.vqdf", decoy);
        writeFile(other / "Contents/Default/HUXObjectPref.vqdf", readFile(mSettings / "Default/HUXObjectPref.vqdf"));
        std::vector<std::string> taken;
        {
            WorkFolder::AfterMakeForTests swapAway([&](const WorkFolder& work) {
                std::error_code ec;
                fs::rename(work.path(), work.path() + "-aside", ec);
                EXPECT_FALSE(ec) << ec.message();
                if (link)
                    fs::create_directory_symlink(other, work.path(), ec);
                else
                    fs::copy(other, work.path(), fs::copy_options::recursive, ec);
                EXPECT_FALSE(ec) << ec.message();
                taken.push_back(work.path());
            });
            mManager->setPrintMargin(40);
            EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), BACKUPRESTOREFLAGS_PREFERENCES, 1), TUK_OK);
        }
        EXPECT_EQ(mManager->getPrintMargin(), -3) << "the preferences of the package, not the decoy's";
        // Relaunching checks that the restored margin also reached the disk and was not only
        // changed in memory.
        EXPECT_EQ(relaunch()->getPrintMargin(), -3);
        // The relaunch replaced the manager, and the next round sets its margin through this
        // pointer.
        mManager = AppSettingManager::GetInstance();
        ASSERT_FALSE(taken.empty());
        for (const std::string& at : taken) {
            const fs::path seen = link ? other : fs::path(at);
            EXPECT_TRUE(readFile(seen / "Contents/Default/HUXApplPref.vqdf") == decoy) << "left alone at " << at;
            std::error_code ec;
            fs::remove_all(at, ec);
            // The held folder was moved to this name, so it has to be removed separately from
            // whatever took its path.
            fs::remove_all(at + "-aside", ec);
        }
    }
}

TEST_F(BackupRestoreTest, BackupRefusalsKeepAnOldPackage)
{
    std::string path = packagePath("old.vqbk");
    writeFile(path, "an old package");
    char* none = nullptr;
    // A null path is refused even though overwriting is allowed.
    EXPECT_EQ(BackupRestore::backupSettingsData(none, BACKUPRESTOREFLAGS_TEMPLATE, 1), TUK_ERR_BADARG);
    EXPECT_EQ(BackupRestore::backupSettingsData(text(path), BACKUPRESTOREFLAGS_TEMPLATE, 0), TUK_ERR_EXISTS);
    EXPECT_EQ(readFile(path), "an old package");
    // With overwrite allowed, the old file is replaced although it is not a package at all; its
    // contents do not matter.
    EXPECT_EQ(BackupRestore::backupSettingsData(text(path), BACKUPRESTOREFLAGS_LABELTYPE, 1), TUK_OK);
    EXPECT_EQ(BackupRestore::getBackupFlags(path.data()), 16);
    for (const std::string& name : filestest::zipNames(path))
        EXPECT_EQ(name.rfind("Contents/PaperType/", 0), 0u) << name;

    // Zero bytes of the comment survive: no part asked for is the flag byte 0.
    std::string empty = packagePath("empty.vqbk");
    ASSERT_EQ(BackupRestore::backupSettingsData(text(empty), BACKUPRESTOREFLAGS_NONE, 0), TUK_OK);
    EXPECT_EQ(lastBytes(empty, 7), (std::vector<unsigned char>{0x56, 0x51, 0x42, 0x4B, 0x2E, 0x00, 0x00}));
    EXPECT_EQ(BackupRestore::getBackupFlags(text(empty)), 0);
}

TEST_F(BackupRestoreTest, FlagsOnlyFromAPackageComment)
{
    // The comments in these cases are C strings without the closing zero byte that comment() adds,
    // and the last one still reads as 16: the five fixed characters and the flag byte are enough.
    // The two near misses carry the same flag byte, so returning it without checking every
    // character before it would give 16 instead of 0.
    struct Case {
        std::string comment; // empty: none
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"", 0, "no comment"},
        {"VQBX.\x10", 0, "a differing magic byte"},
        {"vQBK.\x10", 0, "the first byte differs"},
        {"VQ.\x01", 0, "a label file's comment"},
        {"VQBK.\x10", 16, "label types"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = packagePath(("c" + std::to_string(i++) + ".vqbk").c_str());
        filestest::makeZip(path, {{"Contents/PaperType/10100.vqd", "x"}}, c.comment.empty() ? nullptr : c.comment.c_str());
        std::string p = path;
        EXPECT_EQ(BackupRestore::getBackupFlags(text(p)), c.expected) << c.why;
    }
    char* none = nullptr;
    EXPECT_EQ(BackupRestore::getBackupFlags(none), 0);

    // A file whose comment does not read gives why, for the message that names it.
    std::string notZip = packagePath("plain.vqbk");
    // These are exactly the bytes of a valid comment, but no zip end record stands before them.
    // The flags must come from the comment of a real package, not from the end of just any file.
    writeFile(notZip, "VQBK.\x10");
    std::string empty = packagePath("empty.vqbk");
    writeFile(empty, "");
    std::string missing = packagePath("missing.vqbk");
    std::string folder = packagePath("folder.vqbk");
    fs::create_directories(folder);
    // The expected reason is either a plain errno value, as for the missing file, or one of
    // FileReason's own constants; error() returns both kinds.
    const struct {
        std::string* path;
        int reason;
        const char* why;
    } unread[] = {
        {&notZip, FileReason::kBadPackage, "bytes that are no package"},
        {&empty, FileReason::kEmptyFile, "an empty file"},
        {&missing, ENOENT, "no file"},
        {&folder, FileReason::kNotRegularFile, "a folder"},
    };
    for (const auto& c : unread) {
        // Made anew for each file, so a reason left from the case before cannot pass for this
        // one's.
        FileReason why;
        EXPECT_EQ(BackupRestore::getBackupFlags(text(*c.path), &why), 0) << c.why;
        EXPECT_EQ(why.error(), c.reason) << c.why;
    }
}

// Every refusal is found before anything changes: the user's whole folder stays byte for byte.
TEST_F(BackupRestoreTest, RestoreRefusalsLeaveTheUsersFilesUnchanged)
{
    // Counts what the folder holds on each pass and adds files until there are 98 entries, however
    // many were there at the start. The package's USER_new.vq would make 99 and USER_new2.vq 100,
    // which is refused; USER_a.vq already exists and adds nothing.
    for (int i = 0; std::distance(fs::directory_iterator(mSettings / "Template"), fs::directory_iterator()) < 98; ++i)
        writeFile(mSettings / "Template" / ("USER_" + std::to_string(i) + ".vq"), "t");
    std::vector<std::pair<std::string, std::string>> manyDatabases;
    for (int i = 0; i < 99; ++i)
        manyDatabases.emplace_back("Database/USER_" + std::to_string(i) + ".vqdb", "d");
    // This package lacks the object preferences on purpose. Its database is restorable, so
    // choosing 2 | 8 shows that the part with the missing file also holds back the one that is
    // complete.
    const std::string good = makePackage("good.vqbk", {{"Template/USER_new.vq", "new"},
                                                       {"Template/USER_new2.vq", "new 2"},
                                                       {"Template/USER_a.vq", "a again"},
                                                       {"Default/HUXApplPref.vqdf", "x"},
                                                       {"Database/USER_d.vqdb", "db"}});
    const std::string noAddress = makePackage("noaddress.vqbk", {{"Database/USER_d.vqdb", "db"}});
    const std::string noObjectPref = makePackage("noobject.vqbk", {{"Default/HUXApplPref.vqdf", "x"}});
    const std::string databases = makePackage("databases.vqbk", manyDatabases);
    const std::string replaceOnly = makePackage("replace.vqbk", {{"Template/USER_a.vq", "a again"}});
    // The same bytes as the good package under another name, so only the name can be the cause of
    // the refusal.
    writeFile(mRoot / "package.vqbk.zip", readFile(good));
    writeFile(mRoot / "notzip.vqbk", "plain text");

    struct Case {
        std::string path;
        std::uint32_t flags;
        unsigned char overwrite;
        TUKSTATUS expected;
        const char* why;
    };
    // The flags are 1 for templates, 2 for databases, 4 for return addresses and 8 for
    // preferences. No settings.vq is ever written, yet the expected answer is a bad argument and
    // not a missing file: the name is judged before the file is looked for.
    const Case cases[] = {
        {good, 0, 1, TUK_ERR_RESTORE_NOTHING, "nothing chosen"},
        {good, 1, 1, TUK_ERR_RESTORE_TOOMANY, "the second new template would make 100; the first stays out too"},
        {databases, 2, 1, TUK_ERR_RESTORE_TOOMANY, "the package's database folder holds 99 entries"},
        {noAddress, 4, 1, TUK_ERR_RESTORE, "the return addresses are missing"},
        {noObjectPref, 8, 1, TUK_ERR_RESTORE, "the object preferences are missing"},
        {good, 2 | 8, 0, TUK_ERR_RESTORE, "a missing part anywhere stops the whole restore"},
        {(mRoot / "package.vqbk.zip").string(), 1, 1, TUK_ERR_BADARG, "another extension behind .vqbk"},
        {(mRoot / "settings.vq").string(), 1, 1, TUK_ERR_BADARG, "not a backup name"},
        {(mRoot / "missing.vqbk").string(), 1, 1, TUK_ERR_NOTFOUND, "no package"},
        {(mRoot / "notzip.vqbk").string(), 1, 1, TUK_ERR_FILEOPEN, "not a package"},
    };
    // Saved before the snapshot is taken, so file and memory both say 11. Each refusal is then
    // checked on both sides: the snapshot finds a file that was written, and the margin finds
    // settings that were reloaded.
    mManager->setPrintMargin(11);
    mManager->saveApplPref();
    const auto before = snapshot(mSettings);
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), static_cast<BACKUPRESTOREFLAGS>(c.flags), c.overwrite),
                  c.expected)
            << c.why;
        EXPECT_EQ(snapshot(mSettings), before) << c.why;
        EXPECT_EQ(mManager->getPrintMargin(), 11) << c.why;
    }
    char* none = nullptr;
    EXPECT_EQ(BackupRestore::restoreSettingsData(none, BACKUPRESTOREFLAGS_TEMPLATE, 1), TUK_ERR_BADARG);

    // Replacing templates does not count against the limit.
    std::string replace = replaceOnly;
    EXPECT_EQ(BackupRestore::restoreSettingsData(text(replace), BACKUPRESTOREFLAGS_TEMPLATE, 1), TUK_OK);
    EXPECT_EQ(readFile(mSettings / "Template/USER_a.vq"), "a again");
}

TEST_F(BackupRestoreTest, ExistingFilesStopARestoreWithoutOverwrite)
{
    const auto before = snapshot(mSettings);
    // USER_z.vq is new and could be restored by itself, while USER_b.vq already exists. Looking
    // for existing files only while copying could leave USER_z.vq behind, so the check has to
    // cover the whole package first.
    std::string path = makePackage("mixed.vqbk", {{"Template/USER_z.vq", "new"}, {"Template/USER_b.vq", "b again"}});
    EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), BACKUPRESTOREFLAGS_TEMPLATE, 0), TUK_ERR_RESTORE);
    EXPECT_EQ(snapshot(mSettings), before) << "the new template is not restored either";
}

// A restore over templates the user keeps elsewhere through links of their own writes the files the links lead to;
// a link another user put in a template's place is replaced, and the file it names stays as it was.
TEST_F(BackupRestoreTest, ARestoreGoesThroughTheUsersOwnLinksOnly)
{
    const fs::path kept = mRoot / "dotfiles";
    fs::create_directories(kept);
    writeFile(kept / "USER_a.vq", "the user's old template");
    fs::remove(mSettings / "Template/USER_a.vq");
    fs::create_symlink(kept / "USER_a.vq", mSettings / "Template/USER_a.vq");
    // Giving a link to another user takes superuser rights, so the second half of this test
    // depends on who runs it.
    const bool root = ::geteuid() == 0;
    const fs::path secret = mRoot / "secret";
    if (root) {
        writeFile(secret, "not the user's");
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        fs::remove(mSettings / "Template/USER_b.vq");
        fs::create_symlink(secret, mSettings / "Template/USER_b.vq");
        // lchown changes the owner of the link itself; chown would follow it and change the owner
        // of the file it names, leaving the link with the user running the test.
        ASSERT_EQ(::lchown((mSettings / "Template/USER_b.vq").c_str(), 65534, 65534), 0);
    }
    std::string path = makePackage("linked.vqbk", {{"Template/USER_a.vq", "a again"}, {"Template/USER_b.vq", "b again"}});

    EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), BACKUPRESTOREFLAGS_TEMPLATE, 1), TUK_OK);
    EXPECT_TRUE(fs::is_symlink(mSettings / "Template/USER_a.vq")) << "the user's link stays";
    EXPECT_EQ(readFile(kept / "USER_a.vq"), "a again") << "and the file it leads to is restored";
    // The user's own link has been checked by now. Skipping returns from the test here, and a
    // failure recorded above still counts as a failure.
    if (!root)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    EXPECT_FALSE(fs::is_symlink(mSettings / "Template/USER_b.vq")) << "another user's link is replaced";
    EXPECT_EQ(readFile(mSettings / "Template/USER_b.vq"), "b again");
    EXPECT_EQ(readFile(secret), "not the user's") << "and what it named is left alone";
}

TEST_F(BackupRestoreTest, HostilePackagesAreRefused)
{
    // reason: what the restore gives as the cause; only a name outside the folders is told as such.
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        int reason;
        const char* why;
    };
    // Only names that lead out of the work folder give kNameOutside: "Contents/../../evil.vq" goes
    // down one level and up two, ending beside that folder. The others stay inside but do not fit
    // the layout or the size allowed, and leave the reason at 0. The last entry is 65 MiB of zero
    // bytes.
    const Case cases[] = {
        {{{"Contents/../../evil.vq", "x"}}, FileReason::kNameOutside, "a name climbing out of the work folder"},
        {{{"../Template/evil.vq", "x"}}, FileReason::kNameOutside, "climbing from the top"},
        {{{"/tmp/evil.vq", "x"}}, FileReason::kNameOutside, "an absolute name"},
        {{{"Contents/Template/sub/evil.vq", "x"}}, 0, "a folder inside a part"},
        {{{"Contents/Other/evil.vq", "x"}}, 0, "a folder that is no part"},
        {{{"Contents/Default/HUXRecentLabel.vqps", "x"}}, 0, "a file that is no part's"},
        {{{"Contents/Template/.hidden.vq", "x"}}, 0, "a hidden name"},
        {{{"Extra/evil.vq", "x"}}, 0, "something beside Contents"},
        {{{"Contents/Template/big.vq", std::string(65u << 20, '\0')}}, 0, "an entry larger than any settings file"},
    };
    const auto before = snapshot(mSettings);
    std::string work;
    // Recorded before the first case, so a work folder that any refused restore leaves behind
    // shows up as a difference at the end.
    ASSERT_EQ(WorkFolder::rootPath(work), TUK_OK);
    const auto workBefore = snapshot(work);
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = packagePath(("hostile" + std::to_string(i++) + ".vqbk").c_str());
        // Calls makeZip directly because makePackage would put "Contents/" before "Extra/evil.vq"
        // and so hide that case. The flag byte 0x1f is 31, which sets all five parts, so no entry
        // is passed over merely because its part is absent from the comment.
        filestest::makeZip(path, c.entries, "VQBK.\x1f");
        std::string p = path;
        FileReason why;
        EXPECT_EQ(BackupRestore::restoreSettingsData(text(p), static_cast<BACKUPRESTOREFLAGS>(31), 1, nullptr, &why),
                  TUK_ERR_FILEOPEN)
            << c.why;
        EXPECT_EQ(why.error(), c.reason) << c.why;
        EXPECT_EQ(snapshot(mSettings), before) << c.why;
    }
    EXPECT_FALSE(fs::exists(mRoot / "evil.vq"));
    EXPECT_EQ(snapshot(work), workBefore) << "every work folder is gone";
}

TEST_F(BackupRestoreTest, LabelTypesAndReturnAddressesRestoreIntoMissingFolders)
{
    std::string path = packagePath("types.vqbk");
    ASSERT_EQ(BackupRestore::backupSettingsData(text(path), static_cast<BACKUPRESTOREFLAGS>(16 | 4), 0), TUK_OK);
    // The count is taken while the label types are still there, as the number the restored list
    // has to reach again.
    const std::size_t types = mManager->getTUKLabelTypeRef()->size();
    fs::remove_all(mSettings / "PaperType");
    // Reloading after the folder is gone empties the list in memory. Otherwise the old entries
    // would still be there and the size check after the restore would pass without any reload.
    mManager->loadLabelTypeFiles();
    ASSERT_TRUE(mManager->getTUKLabelTypeRef()->empty());
    // Read before the file is removed, to compare with the restored bytes.
    const std::string addresses = readFile(mSettings / "Database/HUXReturnAddress.vqra");
    fs::remove(mSettings / "Database/HUXReturnAddress.vqra");

    // Works without overwrite because the files to be restored are gone; the restore also has to
    // make the PaperType folder again, as the whole folder was removed.
    EXPECT_EQ(BackupRestore::restoreSettingsData(text(path), static_cast<BACKUPRESTOREFLAGS>(16 | 4), 0), TUK_OK);
    EXPECT_EQ(mManager->getTUKLabelTypeRef()->size(), types) << "the label-type list is reloaded";
    EXPECT_EQ(readFile(mSettings / "Database/HUXReturnAddress.vqra"), addresses);
}

} // namespace
