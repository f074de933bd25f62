// The settings manager's start-up with the generated installed resources: launch states and their copies,
// folders, the file lists, the built-in databases, the label types and settings across restarts.
#include "InstallTestHome.h"

#include "core/files/FileManager.h"
#include "core/files/FilesTestSupport.h"
#include "core/label/TextProperty.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/LabelTypeTestSupport.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/label/TUKTemplateList.h"

#include <cerrno>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>

namespace {

using namespace installtest;

// Gives a writable pointer into the string's own buffer, for the manager calls below that are
// handed a char*. The string must be a named variable that outlives the call and is not resized
// meanwhile.
char* text(std::string& s)
{
    return s.data();
}

// Copies the C strings into an ordered set, so a comparison does not depend on the order in which
// files were listed, and the result stays usable after the manager reloads its list. A name listed
// twice collapses into one entry, so a duplicate does not show in the set.
std::set<std::string> names(const std::vector<char*>& list)
{
    std::set<std::string> out;
    for (char* name : list)
        out.insert(name);
    return out;
}

// The tests work on two pairs of folders under mRoot, spelled out in the case table of
// AStartOfTheSameVersionFillsInWhatIsMissing: share/.Varnetta (mInstalled) is copied to
// home/.local/share/Varnetta/.Varnetta (mSettings), and share/.Documents/Varnetta
// (mInstalledDocuments) to home/Documents/Varnetta (mLabels).
class AppSettingStartupTest : public InstallHomeTest {};

TEST_F(AppSettingStartupTest, FirstLaunchCopiesTheInstallationAndLoadsIt)
{
    // The first GetInstance() runs the whole start-up, so everything checked from here on is its
    // effect.
    AppSettingManager* m = AppSettingManager::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getLaunchState(), LAUNCHSTATE_FIRST);
    // The version is already recorded while the manager runs, not only when it quits.
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), getCurrentAppVersion());

    // Every installed file arrived, byte for byte; the user's own lists are not among them.
    const auto installed = snapshot(mInstalled);
    // The comparison goes one way, from installed to copied, because the settings folder may also
    // hold files that did not come from the installation.
    const auto copied = snapshot(mSettings);
    for (const auto& [relative, bytes] : installed) {
        // Has to stop the test on a missing file, since the at() on the next line would throw for
        // an absent key.
        ASSERT_TRUE(copied.count(relative)) << relative;
        EXPECT_EQ(copied.at(relative), bytes) << relative;
    }
    EXPECT_FALSE(installed.count("Database/HUXReturnAddress.vqra")) << "return addresses are never shipped";
    for (const char* recent : {"Recent/HUXRecentLabel.vqps", "Recent/HUXRecentFormat.vqps", "Recent/HUXRecentType.vqps"})
        EXPECT_FALSE(installed.count(recent)) << recent;
    EXPECT_EQ(snapshot(mLabels).size(), snapshot(mInstalledDocuments).size());

    for (const char* sub : {"Clipart", "Database", "Decoration", "Default", "PaperType", "Recent", "Template"})
        EXPECT_TRUE(fs::is_directory(mSettings / sub)) << sub;
    for (const char* sub : {"Labels/Sample Labels", "Labels/My Labels/Business Contacts",
                            "Labels/My Labels/Personal Contacts", "Labels/My Labels/ID Tags", "Database"})
        EXPECT_TRUE(fs::is_directory(mLabels / sub)) << sub;

    // What was copied is what the manager reads.
    std::size_t packages = 0;
    // The comparison yields a bool, which adds 1 for each .vqd file and 0 for anything else.
    for (const auto& entry : fs::directory_iterator(mInstalled / "PaperType"))
        packages += entry.path().extension() == ".vqd";
    // Keeps the next check from passing on nothing: with no packages installed, an empty
    // label-type list would match a count of 0.
    EXPECT_GT(packages, 0u);
    EXPECT_EQ(m->getTUKLabelTypeRef()->size(), packages);
    EXPECT_EQ(names(*m->getDecorationFileList()), (std::set<std::string>{"Chain_p.vqdc", "Dots_p.vqdc", "Double_i.vqdc"}));
    EXPECT_EQ(m->getClipartFileList()->size(), 5u);
    // Both pointers are asserted before use, because the address database is dereferenced right
    // after.
    ASSERT_NE(m->getDefaultGeneralRef(), nullptr);
    ASSERT_NE(m->getDefaultAddressRef(), nullptr);
    EXPECT_NE(m->getDefaultAddressRef()->getDatabaseTableAtIndex(0), nullptr);
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableFitAlertMsg, 1) << "the factory preferences are in force";
    EXPECT_EQ(m->getSettingDialogInfoFactory()->isEnableDBConnectDlg, 1);
}

TEST_F(AppSettingStartupTest, LaunchStateFollowsTheStoredVersion)
{
    struct Case {
        std::string stored; // empty: nothing stored
        int expected;
        const char* why;
    };
    // Taken from the application itself, so the cases keep their meaning when the version changes.
    const std::string running = getCurrentAppVersion();
    const Case cases[] = {
        {"", LAUNCHSTATE_UPDATED, "a folder without a stored version is an update"},
        {"0.9.1", LAUNCHSTATE_UPDATED, "another version"},
        {running, LAUNCHSTATE_SAME, "the running version"},
        {running + ".0", LAUNCHSTATE_UPDATED, "compared byte for byte, not as numbers"},
    };
    for (const Case& c : cases) {
        // The manager goes first, because quitting writes files; deleting it after the folders
        // were prepared could put back what was just cleared.
        AppSettingManager::DeleteInstance();
        // An existing settings folder rules out LAUNCHSTATE_FIRST, which leaves the stored version
        // alone to decide between the other two states.
        fs::create_directories(mSettings);
        // Clears the version recorded by the previous case, so that an empty c.stored really means
        // that nothing is stored.
        fs::remove_all(mRoot / "home/.config");
        if (!c.stored.empty())
            setRegistoryValue("PrevLaunchVersion", c.stored);
        EXPECT_EQ(AppSettingManager::GetInstance()->getLaunchState(), c.expected) << c.why;
        // Whatever was stored before, the start leaves the running version behind, so a following
        // start would count as the same version.
        EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), running) << c.why;
    }
    AppSettingManager::DeleteInstance();
    // The stored version still equals the running one here, yet the state is FIRST: a missing
    // settings folder outweighs the version.
    fs::remove_all(mSettings);
    EXPECT_EQ(AppSettingManager::GetInstance()->getLaunchState(), LAUNCHSTATE_FIRST) << "a deleted folder starts over";
}

// A whole settings file of that relative path that tells text apart, so that the start reads it whole and does not
// set it aside as damaged: the preferences with text as both sections' printer, a list with no entries whose
// header's unused word holds a sum of text. Other files: the text alone.
std::string asSettingsFile(const std::string& relative, const std::string& text)
{
    // The type is written as the third 32-bit word of the header. The list flag picks between the
    // two layouts built below.
    const struct {
        const char* file;
        unsigned char type;
        bool list;
    } kinds[] = {{"Default/HUXApplPref.vqdf", 48, false}, {"Database/HUXReturnAddress.vqra", 20, true},
        {"Recent/HUXRecentLabel.vqps", 32, true}};
    // Writes the value as four bytes, lowest first, whatever the byte order of the machine: 258
    // becomes 02 01 00 00.
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
    };
    for (const auto& k : kinds)
        if (relative == k.file) {
            // The explicit length is needed because the literal holds zero bytes; without it the
            // string would end after the 01 byte, five bytes in instead of eight.
            std::string bytes("HUX0\x01\0\0\0", 8);
            std::uint32_t sum = 0;
            // A running sum in base 31: "ab" gives 97 * 31 + 98 = 3105. The cast makes the result
            // independent of whether char is signed, and overflow simply wraps, which does no harm
            // since the sum only has to tell the texts apart.
            for (const char c : text)
                sum = sum * 31 + static_cast<unsigned char>(c);
            // Completes a 16-byte header: the 8 bytes above, the type, and a word that carries the
            // sum for lists and 0 for preferences.
            bytes += u32(k.type) + u32(k.list ? sum : 0);
            // A list ends after an entry count of 0, so its file is 20 bytes long whatever the
            // text; only the sum in the header differs.
            if (k.list)
                return bytes + u32(0);
            // Each character is followed by a zero byte, which makes ASCII text UTF-16 in
            // little-endian order: "A" becomes 41 00. The length written below is therefore in
            // bytes, twice the number of characters.
            std::string printer;
            for (const char c : text)
                printer += std::string{c, '\0'};
            // Both sections get the same printer text. Each holds a 4-byte mark, the length, the
            // text and 21 fixed bytes, and the first has 6 more. For "ab" that makes 16 + 39 + 33
            // = 88 bytes in all.
            for (const char* mark : {"fact", "user"}) {
                bytes += std::string(mark) + u32(static_cast<std::uint32_t>(printer.size())) + printer;
                // The strings of zero bytes are again built with explicit lengths; a plain literal
                // would add nothing for them and shift every field that follows.
                bytes += std::string(2, '\0') + u32(0) + std::string("\x64\0", 2) + u32(1) + u32(0) + std::string(5, '\0');
                if (mark[0] == 'f')
                    bytes += std::string(2, '\0') + u32(1);
            }
            return bytes;
        }
    // Reached for a path that is not in the table, such as clip art or a template, where the tests
    // compare bytes and need no valid content.
    return text;
}

// After a first launch, each installed file of a folder is made newer than the user's changed copy, and
// one user file is deleted; which ones come back at an update (1) and at a launch of the same version (2).
TEST_F(AppSettingStartupTest, CopiesOfEachLaunchState)
{
    // One row holds the outcome for both launch states; the loop below reads one column per round.
    struct Entry {
        const char* file;
        bool replacedAtUpdate; // installed newer, user's copy changed
        bool replacedAtSame;
        const char* why;
    };
    const Entry entries[] = {
        {"Clipart/Star.jpg", true, false, "clip art follows the installation at an update only"},
        {"Decoration/Dots_p.vqdc", true, false, "so do frames"},
        {"Database/HUXDefaultGeneral.vqdb", true, false, "and the built-in databases"},
        {"Template/Shipped.vq", true, false, "and label templates"},
        {"PaperType/10100.vqd", true, true, "label types are updated at every launch"},
        {"Default/HUXApplPref.vqdf", false, false, "the user's preferences stay"},
        {"Database/HUXReturnAddress.vqra", false, false, "return addresses are the user's, whatever is installed"},
        {"Extra/Other.txt", false, false, "entries without a rule are copied on first launch only"},
    };
    // Each round starts with a first launch of its own, so the second does not build on what the
    // first left in the user's folders.
    for (int state : {LAUNCHSTATE_UPDATED, LAUNCHSTATE_SAME}) {
        AppSettingManager::DeleteInstance();
        fs::remove_all(mSettings);
        fs::remove_all(mRoot / "home/.config");
        // The planted files are written anew in each round, before the first launch, so that it
        // has them to copy. The installed return addresses are there to show that they never win
        // over the user's.
        writeFile(mInstalled / "Template/Shipped.vq", "template v1");
        writeFile(mInstalled / "Extra/Other.txt", "other v1");
        writeFile(mInstalled / "Database/HUXReturnAddress.vqra", asSettingsFile("Database/HUXReturnAddress.vqra", "not the user's"));
        ASSERT_EQ(AppSettingManager::GetInstance()->getLaunchState(), LAUNCHSTATE_FIRST);
        // Quits before the user's files are changed, because the quit writes files of its own and
        // would overwrite the changes.
        AppSettingManager::DeleteInstance();
        // The quit wrote the user's return addresses; make the installed one look newer anyway.
        for (const Entry& e : entries) {
            // The text names the file, so each copy is distinct and a mix-up between two files
            // would show as well.
            writeFile(mSettings / e.file, asSettingsFile(e.file, std::string("changed by the user ") + e.file));
            // The user's copy is moved back and the installed one forward in time, so the dates
            // favour copying for every entry. A file that stays is thus kept by its rule and not
            // by its date.
            age(mSettings / e.file, -1000);
            age(mInstalled / e.file, 1000);
        }
        // The installed recent list is planted only now, after the first launch, so that only the
        // start under test can bring it to the user's folder.
        fs::remove(mSettings / "Recent/HUXRecentLabel.vqps");
        writeFile(mInstalled / "Recent/HUXRecentLabel.vqps", asSettingsFile("Recent/HUXRecentLabel.vqps", "installed recent list"));
        fs::remove(mSettings / "Default/HUXObjectPref.vqdf");
        // For the other state nothing is stored here: the first launch has already recorded the
        // running version, which makes the next start one of the same version.
        if (state == LAUNCHSTATE_UPDATED)
            setRegistoryValue("PrevLaunchVersion", "0.1");

        AppSettingManager* m = AppSettingManager::GetInstance();
        ASSERT_EQ(m->getLaunchState(), state);
        for (const Entry& e : entries) {
            // Star.jpg, for example, has true and false: after an update it must equal the
            // installed file, after a start of the same version the user's text.
            const bool replaced = state == LAUNCHSTATE_UPDATED ? e.replacedAtUpdate : e.replacedAtSame;
            const std::string now = readFile(mSettings / e.file);
            if (replaced)
                EXPECT_EQ(now, readFile(mInstalled / e.file)) << "state " << state << ": " << e.why;
            else
                EXPECT_EQ(now, asSettingsFile(e.file, std::string("changed by the user ") + e.file))
                    << "state " << state << ": " << e.why;
        }
        EXPECT_TRUE(fs::exists(mSettings / "Default/HUXObjectPref.vqdf")) << "a missing preference file comes back";
        EXPECT_EQ(readFile(mSettings / "Recent/HUXRecentLabel.vqps"), asSettingsFile("Recent/HUXRecentLabel.vqps", "installed recent list"))
            << "state " << state << ": a missing recent list comes back";
        // Takes the planted files out again. A recent list left in the installation would already
        // be copied by the next round's first launch, and the check for its return would no longer
        // start from an installation without it.
        fs::remove(mInstalled / "Recent/HUXRecentLabel.vqps");
        fs::remove(mInstalled / "Database/HUXReturnAddress.vqra");
        fs::remove_all(mInstalled / "Extra");
    }
}

TEST_F(AppSettingStartupTest, DocumentsAreUpdatedOnFirstLaunchAndAddedAfterAnUpdate)
{
    writeFile(mInstalledDocuments / "Labels/Sample Labels/Old.vq", "installed old");
    writeFile(mInstalledDocuments / "Labels/Sample Labels/New.vq", "installed new");
    // This first launch copies both planted samples and records the version; the manager is then
    // deleted so that the files can be changed while it is not running.
    AppSettingManager::GetInstance();
    AppSettingManager::DeleteInstance();
    const fs::path oldSample = mLabels / "Labels/Sample Labels/Old.vq";
    const fs::path newSample = mLabels / "Labels/Sample Labels/New.vq";
    writeFile(oldSample, "user old");
    writeFile(newSample, "user new");
    // Leaves the user's old sample older than the installed one, the condition under which the two
    // launch states differ: the update keeps it and the first launch replaces it.
    age(oldSample, -1000);
    age(newSample, 1000);

    setRegistoryValue("PrevLaunchVersion", "0.1");
    fs::remove(newSample);
    relaunch();
    EXPECT_EQ(readFile(oldSample), "user old") << "an update only adds documents";
    EXPECT_EQ(readFile(newSample), "installed new") << "a missing one is added";

    AppSettingManager::DeleteInstance();
    // The update has just put the installed text here, so the user's newer version must be written
    // again before the second half.
    writeFile(newSample, "user new");
    age(newSample, 1000);
    // Removing only the settings folder is enough for a first launch. The documents stay where
    // they are, which lets the test see how such a launch treats samples that already exist.
    fs::remove_all(mSettings);
    relaunch();
    EXPECT_EQ(readFile(oldSample), "installed old") << "a first launch replaces an older sample";
    EXPECT_EQ(readFile(newSample), "user new") << "and keeps a newer one";
}

// A first start without the installed resources makes the folders but cannot fill them: it records no
// version, so the next start with the resources in place copies them as after an update.
TEST_F(AppSettingStartupTest, AFailedFirstStartRecordsNoVersionAndTheNextStartCompletesTheCopy)
{
    // Moving the folder away hides the installed settings and the installed documents in one step,
    // and lets them be put back unchanged.
    fs::rename(mRoot / "share", mRoot / "share-away");
    AppSettingManager* m = AppSettingManager::GetInstance();
    EXPECT_TRUE(m->getTUKLabelTypeRef()->empty());
    EXPECT_TRUE(fs::is_directory(mSettings / "Template")) << "the folders are made all the same";
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), "") << "nothing is in place";

    fs::rename(mRoot / "share-away", mRoot / "share");
    m = relaunch();
    // UPDATED rather than FIRST, because the failed start made the settings folder but stored no
    // version, the same situation as the empty case of LaunchStateFollowsTheStoredVersion.
    EXPECT_EQ(m->getLaunchState(), LAUNCHSTATE_UPDATED);
    const auto copied = snapshot(mSettings);
    for (const auto& [relative, bytes] : snapshot(mInstalled))
        EXPECT_TRUE(copied.count(relative)) << relative;
    EXPECT_EQ(snapshot(mLabels).size(), snapshot(mInstalledDocuments).size());
    EXPECT_FALSE(m->getTUKLabelTypeRef()->empty());
    EXPECT_EQ(getRegistoryValue("PrevLaunchVersion"), getCurrentAppVersion()) << "recorded once all is in place";
}

// A start of the same version puts back a built-in database, a template, clip-art, frame or sample folder
// that is gone, and leaves alone what the user changed, removed from a folder or emptied it of.
void emptyFolder(const fs::path& folder)
{
    // Removes files and subfolders but leaves the folder itself, which is the whole difference
    // between an emptied folder, which stays empty, and one that is gone, which is filled again.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

TEST_F(AppSettingStartupTest, AStartOfTheSameVersionFillsInWhatIsMissing)
{
    struct Case {
        const char* why;
        // Gets both user folders, since some cases touch the settings and others the sample
        // documents. It runs between two launches, while no manager exists.
        std::function<void(const fs::path& settings, const fs::path& labels)> change;
        fs::path checked;        // relative to the root
        std::string expected;    // "" : the installed file's bytes; "-": no file
        fs::path installedFile;  // relative to the root, when expected is ""
    };
    // The emptied and the missing folder appear as pairs for templates, clip art, frames and
    // samples, so a rule that confuses the two fails in one of them.
    const std::vector<Case> cases = {
        {"a built-in database that is gone", [](const fs::path& s, const fs::path&) { fs::remove(s / "Database/HUXDefaultGeneral.vqdb"); },
            "home/.local/share/Varnetta/.Varnetta/Database/HUXDefaultGeneral.vqdb", "",
            "share/.Varnetta/Database/HUXDefaultGeneral.vqdb"},
        {"a template folder that is gone", [](const fs::path& s, const fs::path&) { fs::remove_all(s / "Template"); },
            "home/.local/share/Varnetta/.Varnetta/Template/Return Address.vq", "", "share/.Varnetta/Template/Return Address.vq"},
        {"every template deleted, the last one too", [](const fs::path& s, const fs::path&) { emptyFolder(s / "Template"); },
            "home/.local/share/Varnetta/.Varnetta/Template/Return Address.vq", "-", {}},
        {"an emptied clip-art folder", [](const fs::path& s, const fs::path&) { emptyFolder(s / "Clipart"); },
            "home/.local/share/Varnetta/.Varnetta/Clipart/Star.jpg", "-", {}},
        {"an emptied frame folder", [](const fs::path& s, const fs::path&) { emptyFolder(s / "Decoration"); },
            "home/.local/share/Varnetta/.Varnetta/Decoration/Chain_p.vqdc", "-", {}},
        {"an emptied sample folder", [](const fs::path&, const fs::path& l) { emptyFolder(l / "Labels/Sample Labels"); },
            "home/Documents/Varnetta/Labels/Sample Labels/Address.vq", "-", {}},
        {"a clip-art folder that is gone", [](const fs::path& s, const fs::path&) { fs::remove_all(s / "Clipart"); },
            "home/.local/share/Varnetta/.Varnetta/Clipart/Star.jpg", "", "share/.Varnetta/Clipart/Star.jpg"},
        {"a frame folder that is gone", [](const fs::path& s, const fs::path&) { fs::remove_all(s / "Decoration"); },
            "home/.local/share/Varnetta/.Varnetta/Decoration/Chain_p.vqdc", "", "share/.Varnetta/Decoration/Chain_p.vqdc"},
        {"a sample folder that is gone", [](const fs::path&, const fs::path& l) { fs::remove_all(l / "Labels/Sample Labels"); },
            "home/Documents/Varnetta/Labels/Sample Labels/Address.vq", "",
            "share/.Documents/Varnetta/Labels/Sample Labels/Address.vq"},
        {"a template the user changed", [](const fs::path& s, const fs::path&) { writeFile(s / "Template/Return Address.vq", "mine"); },
            "home/.local/share/Varnetta/.Varnetta/Template/Return Address.vq", "mine", {}},
        {"one clip art the user removed from the folder", [](const fs::path& s, const fs::path&) { fs::remove(s / "Clipart/Star.jpg"); },
            "home/.local/share/Varnetta/.Varnetta/Clipart/Star.jpg", "-", {}},
        {"a sample the user removed from the folder", [](const fs::path&, const fs::path& l) { fs::remove(l / "Labels/Sample Labels/Address.vq"); },
            "home/Documents/Varnetta/Labels/Sample Labels/Address.vq", "-", {}},
    };
    for (const Case& c : cases) {
        AppSettingManager::DeleteInstance();
        // Drops settings, documents and the stored version together, so each case begins with a
        // true first launch and sees nothing of the one before.
        fs::remove_all(mRoot / "home");
        fs::create_directories(mRoot / "home");
        ASSERT_EQ(AppSettingManager::GetInstance()->getLaunchState(), LAUNCHSTATE_FIRST) << c.why;
        AppSettingManager::DeleteInstance();
        // Must come after the quit, which could write over the change, and before the start that
        // is to react to it.
        c.change(mSettings, mLabels);
        // Makes sure the change did not itself alter the launch state; otherwise the files could
        // come back by the rules of an update or a first launch.
        ASSERT_EQ(AppSettingManager::GetInstance()->getLaunchState(), LAUNCHSTATE_SAME) << c.why;
        const fs::path checked = mRoot / c.checked;
        // Three kinds of expectation share one string: "-" wants the file absent, an empty string
        // wants the installed bytes, and anything else, such as "mine", is the exact content.
        if (c.expected == "-")
            EXPECT_FALSE(fs::exists(checked)) << c.why;
        else if (c.expected.empty())
            EXPECT_EQ(readFile(checked), readFile(mRoot / c.installedFile)) << c.why;
        else
            EXPECT_EQ(readFile(checked), c.expected) << c.why;
    }
}

TEST_F(AppSettingStartupTest, SettingsSurviveDeletingAndRecreatingTheManager)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    std::string printer = "Label Printer";
    m->setPrinterInfo(text(printer));
    m->setPrintMargin(7);
    m->setDensity(2);
    m->setZoom(175);
    // A first launch leaves isEnableFitAlertMsg at 1, so reading 0 after the restart shows that
    // the user's values were kept and not the installed ones.
    m->setSettingDialogInfo({0, 1, 0, 0, 1});
    m->getTextPropertyUserSetting()->setPositionX(12, 1);
    // The old pointer is no longer valid once the manager has been recreated, so m has to take the
    // new one.
    m = relaunch();
    EXPECT_EQ(m->getLaunchState(), LAUNCHSTATE_SAME);
    EXPECT_STREQ(m->getPrinterInfo(), "Label Printer");
    EXPECT_EQ(m->getPrintMargin(), 7);
    EXPECT_EQ(m->getDensity(), 0) << "density lasts one run";
    EXPECT_EQ(m->getZoom(), 175);
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableFitAlertMsg, 0) << "the installed preferences do not come back";
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableAllow5POSTNET, 1);
    EXPECT_FLOAT_EQ(m->getTextPropertyUserSetting()->getPositionX(1), 12);
}

TEST_F(AppSettingStartupTest, FileListsTakeOnlyTheirExtensions)
{
    struct Case {
        const char* file;
        bool listed;
        const char* why;
    };
    const Case frames[] = {
        {"Decoration/Mine.vqdc", true, "a frame"},
        {"Decoration/Mine.vqdc.old", false, "the extension must end the name"},
        {"Decoration/.Hidden.vqdc", false, "hidden names are not listed"},
    };
    // In "b.jpg.jpeg" the first .jpg covers positions 1 to 4 and so does not end the 10-character
    // name, while .jpeg covers 5 to 9 and does. One matching extension at the end is enough.
    const Case clipart[] = {
        {"Clipart/a.jpeg", true, "the long extension"},
        {"Clipart/A.JPG", false, "the test is case-sensitive"},
        {"Clipart/b.jpg.jpeg", true, "the first .jpg is not at the end, the first .jpeg is"},
        {"Clipart/c.png", false, "not a JPEG name"},
    };
    AppSettingManager* m = AppSettingManager::GetInstance();
    // The shipped names are recorded before any file is added, as the base for the counts at the
    // end.
    const std::set<std::string> shippedFrames = names(*m->getDecorationFileList());
    const std::set<std::string> shippedClipart = names(*m->getClipartFileList());
    for (const Case& c : frames)
        writeFile(mSettings / c.file, "x");
    for (const Case& c : clipart)
        writeFile(mSettings / c.file, "x");
    // The lists already hold the shipped files, so they must be loaded again explicitly before the
    // new ones can appear.
    m->loadDecorationFileList();
    m->loadClipartFileList();
    const std::set<std::string> frameNames = names(*m->getDecorationFileList());
    const std::set<std::string> clipartNames = names(*m->getClipartFileList());
    for (const Case& c : frames)
        EXPECT_EQ(frameNames.count(fs::path(c.file).filename().string()), c.listed ? 1u : 0u) << c.why;
    for (const Case& c : clipart)
        EXPECT_EQ(clipartNames.count(fs::path(c.file).filename().string()), c.listed ? 1u : 0u) << c.why;
    // One of the three frame names and two of the four clip-art names qualify. The totals also
    // show that the shipped files are still listed and nothing else slipped in.
    EXPECT_EQ(frameNames.size(), shippedFrames.size() + 1);
    EXPECT_EQ(clipartNames.size(), shippedClipart.size() + 2);

    // An empty list is listed again at every use.
    fs::remove_all(mSettings / "Clipart");
    fs::create_directories(mSettings / "Clipart");
    m->clearClipartFileList();
    EXPECT_TRUE(m->getClipartFileList()->empty());
    // Added after the list was found empty and without another load call; the next use must find
    // it by itself.
    writeFile(mSettings / "Clipart/late.jpg", "x");
    EXPECT_EQ(m->getClipartFileList()->size(), 1u);
}

TEST_F(AppSettingStartupTest, TemplateListsAndTheNamesTheyGiveDatabaseTemplates)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    std::vector<std::string> labelNames;
    for (TUKTemplateList& entry : *m->getTemplateLabelListRef())
        labelNames.push_back(entry.getTemplateName());
    EXPECT_EQ(labelNames, std::vector<std::string>{"Return Address"}) << "the installed label template";

    // The two broken files show the different rules: the label list opens its templates and drops
    // what does not read, while the database list goes by the name alone.
    writeFile(mSettings / "Template/broken.vq", "not a label");
    writeFile(mSettings / "Database/x.vqdb.old", "not a database");
    m->updateTemplateLabelList();
    m->updateDBTemplateList();
    EXPECT_EQ(m->getTemplateLabelListRef()->size(), 1u) << "a label template that does not read is left out";
    std::vector<std::string> databaseFiles;
    for (TUKTemplateList& entry : *m->getDBTemplateListRef())
        databaseFiles.push_back(fs::path(entry.getFilePath()).filename().string());
    // Sorted because the order of the list is not what is tested. Capitals come before small
    // letters, so x.vqdb.old ends up last.
    std::sort(databaseFiles.begin(), databaseFiles.end());
    EXPECT_EQ(databaseFiles, (std::vector<std::string>{"HUXDefaultAddress.vqdb", "HUXDefaultGeneral.vqdb", "x.vqdb.old"}))
        << "every name holding .vqdb is listed, read or not";

    // A database template saved under a listed name goes over that file; a new name makes a new one.
    DatabaseManager* databases = DatabaseManager::GetInstance();
    // Saving a template needs a loaded database. The address database is used, so that saving
    // under the general one's name means going over a different file.
    ASSERT_EQ(databases->load((mSettings / "Database/HUXDefaultAddress.vqdb").c_str()), TUK_OK);
    // The template name is looked up through its file, because the two need not be alike.
    std::string listed;
    for (TUKTemplateList& entry : *m->getDBTemplateListRef())
        if (fs::path(entry.getFilePath()).filename() == "HUXDefaultGeneral.vqdb")
            listed = entry.getTemplateName();
    ASSERT_FALSE(listed.empty());
    std::string path;
    ASSERT_EQ(databases->saveTemplate(listed.c_str(), &path), TUK_OK);
    EXPECT_EQ(fs::path(path), mSettings / "Database/HUXDefaultGeneral.vqdb");
    ASSERT_EQ(databases->saveTemplate("Brand New", &path), TUK_OK);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix USER_.
    EXPECT_EQ(fs::path(path).filename().string().rfind("USER_", 0), 0u) << path;
}

// A label template left out of the list is given with why: what the label reader found, or the system's reason.
TEST_F(AppSettingStartupTest, LabelTemplatesThatDoNotReadAreGivenWithTheirReason)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    ASSERT_EQ(m->getTemplateLabelListRef()->size(), 1u);
    // The bytes of a template known to read, so the cut file below fails only because half of it
    // is missing.
    const std::string whole = readFile(m->getTemplateLabelListRef()->front().getFilePath());
    ASSERT_GT(whole.size(), 100u);
    const fs::path folder = mSettings / "Template";
    writeFile(folder / "cut.vq", whole.substr(0, whole.size() / 2));
    writeFile(folder / "empty.vq", "");
    writeFile(folder / "text.vq", "not a label");
    fs::create_directories(folder / "folder.vq");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here. The list must recognise it before such an open, or the test would hang.
    ASSERT_EQ(::mkfifo((folder / "pipe.vq").c_str(), 0600), 0);
    const std::map<std::string, int> expected = {
        {"cut.vq", FileReason::kBadPackage},
        {"empty.vq", FileReason::kEmptyFile},
        {"text.vq", 0}, // some other kind of file, not a damaged one
        {"folder.vq", FileReason::kNotRegularFile},
        {"pipe.vq", FileReason::kNotRegularFile},
    };
    m->updateTemplateLabelList();
    EXPECT_EQ(m->getTemplateLabelListRef()->size(), 1u) << "the template that reads is listed";
    std::map<std::string, int> given;
    // Keyed by file name, so the order of the reports does not matter. Comparing whole maps also
    // fails if a readable template is reported.
    for (const AppSettingManager::UnreadFile& file : m->getUnreadTemplateFiles())
        given[fs::path(file.path).filename().string()] = file.error;
    EXPECT_EQ(given, expected);
}

TEST_F(AppSettingStartupTest, BuiltInDatabasesComeFromEitherFolder)
{
    // All of this happens before the first GetInstance(), so the first launch finds neither
    // database in the installation to copy.
    fs::remove(mInstalled / "Database/HUXDefaultAddress.vqdb");
    fs::create_directories(mLabels / "Database");
    fs::copy_file(mInstalled / "Database/HUXDefaultGeneral.vqdb", mLabels / "Database/HUXDefaultGeneral.vqdb");
    fs::remove(mInstalled / "Database/HUXDefaultGeneral.vqdb");
    AppSettingManager* m = AppSettingManager::GetInstance();
    EXPECT_NE(m->getDefaultGeneralRef(), nullptr) << "found in the label folder";
    EXPECT_EQ(m->getDefaultAddressRef(), nullptr) << "missing everywhere";
    EXPECT_EQ(m->loadDefaultAddress(), TUK_ERR_NOTFOUND);

    // A damaged file does not replace a loaded database.
    Database* general = m->getDefaultGeneralRef();
    writeFile(mSettings / "Database/HUXDefaultGeneral.vqdb", "not a database");
    EXPECT_NE(m->loadDefaultGeneral(), TUK_OK);
    EXPECT_EQ(m->getDefaultGeneralRef(), general);
}

TEST_F(AppSettingStartupTest, OnlyNamesOfLabelTypeIDsAreRead)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    const std::size_t shipped = m->getTUKLabelTypeRef()->size();
    // A package that reads well is stored under each wrong name, so only the name can be the
    // reason for leaving it out.
    const std::string package = readFile(mSettings / "PaperType/10100.vqd");
    // One digit too few, one too many, no digits at all, and an ending after the extension. IDs
    // run from 10000 to 99999, as the loop below checks.
    for (const char* name : {"9999.vqd", "100000.vqd", "abc.vqd", "12345.vqd.bak"})
        writeFile(mSettings / "PaperType" / name, package);
    EXPECT_EQ(m->loadLabelTypeFiles(), TUK_OK);
    EXPECT_EQ(m->getTUKLabelTypeRef()->size(), shipped);
    for (unsigned int id : m->getLabelTypeIDs())
        EXPECT_TRUE(id >= 10000 && id <= 99999) << id;

    // The lookups reach the list while the manager lives, and nothing afterwards.
    EXPECT_NE(TUKLabelType::getLabelTypeAtLabelTypeID(10100), nullptr);
    // With the manager gone the lookup must give null and not an entry of the list that went with
    // it.
    AppSettingManager::DeleteInstance();
    EXPECT_EQ(LabelTypeSource::GetInstance(), nullptr);
    EXPECT_EQ(TUKLabelType::getLabelTypeAtLabelTypeID(10100), nullptr);
}

TEST_F(AppSettingStartupTest, AddingALabelTypeChecksFirstAndWritesOnlyTheUsersFolder)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    // A folder outside both the installation and the user's settings, like one picked by the user;
    // the sources stay apart from the places being checked.
    const fs::path chosen = mRoot / "chosen";
    fs::create_directories(chosen);
    const std::string installedBefore = readFile(mInstalled / "PaperType/10100.vqd");
    const std::string userBefore = readFile(mSettings / "PaperType/10100.vqd");
    const std::size_t count = m->getTUKLabelTypeRef()->size();

    ASSERT_EQ(LabelTypeWriter::writePackage((chosen / "54321.vqd").c_str(), labeltypetest::makePackage("ZZ New")),
              TUK_OK);
    ASSERT_EQ(LabelTypeWriter::writePackage((chosen / "10100.vqd").c_str(), labeltypetest::makePackage("ZZ Renamed")),
              TUK_OK);
    writeFile(chosen / "bad/10100.vqd", "not a package");
    // The same bytes as the valid 54321.vqd, so this file can be refused for its name alone.
    writeFile(chosen / "name.vqd", readFile(chosen / "54321.vqd"));
    fs::create_directories(chosen / "short");
    // A well-formed archive with the expected entries but only four bytes of label data. It gets
    // past the quick check and fails at the full read, hence TUK_ERR_READ where the plain text
    // file gives TUK_ERR_GENERAL.
    filestest::makeZip((chosen / "short/10100.vqd").string(),
        {{"VQD_Contents/LabelData.bin", "DQV."}, {"VQD_Contents/LabelName.txt", "a;b;c;d\n"}});

    // reason: why it was refused, for the message; none when the file read and only its name or place refused.
    struct Case {
        std::string file;
        unsigned char overwrite;
        TUKSTATUS expected;
        int reason;
        const char* why;
    };
    // Most rows allow overwriting, so the installed 10100 is truly at stake when the file is bad;
    // the last row uses a good file and forbids it.
    const Case cases[] = {
        {"bad/10100.vqd", 1, TUK_ERR_GENERAL, FileReason::kBadPackage, "a damaged file never costs the installed type"},
        {"short/10100.vqd", 1, TUK_ERR_READ, FileReason::kBadPackage,
            "label data cut short, past the quick check, never costs the installed type"},
        {"gone/10100.vqd", 1, TUK_ERR_GENERAL, ENOENT, "no file"},
        {"name.vqd", 1, TUK_ERR_GENERAL, 0, "not named by a label-type ID"},
        {"10100.vqd", 0, TUK_ERR_EXISTS, 0, "installed, and overwriting not allowed"},
    };
    for (const Case& c : cases) {
        std::string path = (chosen / c.file).string();
        // A new object for each case, so a reason from the case before cannot pass for this one's.
        FileReason why;
        EXPECT_EQ(m->addLabelTypeFile(text(path), c.overwrite, &why), c.expected) << c.why;
        EXPECT_EQ(why.error(), c.reason) << c.why;
        // A refusal must leave no trace: neither the user's file nor the number of loaded types
        // may change.
        EXPECT_EQ(readFile(mSettings / "PaperType/10100.vqd"), userBefore) << c.why;
        EXPECT_EQ(m->getTUKLabelTypeRef()->size(), count) << c.why;
    }

    // Overwriting is not allowed here and need not be, since no type with this ID is installed
    // yet.
    std::string added = (chosen / "54321.vqd").string();
    EXPECT_EQ(m->addLabelTypeFile(text(added), 0), TUK_OK);
    EXPECT_EQ(m->getTUKLabelTypeRef()->size(), count + 1);
    EXPECT_TRUE(fs::exists(mSettings / "PaperType/54321.vqd"));
    EXPECT_FALSE(fs::exists(mInstalled / "PaperType/54321.vqd")) << "the machine-wide folder is not written";

    std::string replacing = (chosen / "10100.vqd").string();
    EXPECT_EQ(m->addLabelTypeFile(text(replacing), 1), TUK_OK);
    EXPECT_EQ(readFile(mSettings / "PaperType/10100.vqd"), readFile(replacing));
    EXPECT_EQ(readFile(mInstalled / "PaperType/10100.vqd"), installedBefore);
    // The count was raised by 54321 and must not rise again: 10100 takes the place of the old
    // entry with the same ID. Matching by model name would have left both, making count + 2.
    EXPECT_EQ(m->getTUKLabelTypeRef()->size(), count + 1) << "replaced by its ID although its model name changed";
    ASSERT_NE(TUKLabelType::getLabelTypeAtLabelTypeID(10100), nullptr);
    EXPECT_STREQ(TUKLabelType::getLabelTypeAtLabelTypeID(10100)->getModelName(), "ZZ Renamed");
}

} // namespace
