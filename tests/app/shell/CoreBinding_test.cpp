// The shell and the document roads against the real core: start-up and quit, save as and reopen, failed
// saves, hostile label files, the recent list, old labels at 96 dpi and the print density of label files.
#include "RealCoreFixture.h"

#include "app/base/AlertPicture.h"
#include "app/base/TukBundle.h"

#include "core/files/FilesTestSupport.h"
#include "core/label/LabelDocSupport.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/shell/CoreDocumentLink.h"
#include "app/shell/DocumentCommands.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FaultInjection.h"
#include "core/label/Label.h"
#include "core/label/LabelFile.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelResolution.h"
#include "core/label/RootLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QUndoStack>

#include <cerrno>

namespace {

using realcore::RealCoreTest;

// A file that cannot be opened gives the same empty array as a file with nothing in it, so
// comparing two results proves something only when one of them is known to hold bytes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The "Label.bin" entry of a label file; empty when the file does not read.
QByteArray labelBin(const QString& path)
{
    // A new empty folder per call keeps the entry of a file unpacked earlier from being taken for
    // the entry of this one.
    const QString out = apptest::freshFolder("unpacked");
    std::string label, database;
    // On success the label string holds the path of the unpacked record, not its contents, which
    // is why it goes through fileBytes afterwards. The database path is asked for only because the
    // call needs somewhere to put it.
    if (LabelFile::read(path.toUtf8().constData(), out.toStdString(), label, database) != TUK_OK)
        return QByteArray();
    return fileBytes(QString::fromStdString(label));
}

// Looked up afresh at every call: opening a file or making a new label changes which label is
// current, so a pointer kept across such a step may no longer be the one shown.
Label* currentLabel()
{
    return LabelManager::GetInstance()->getLabelRef();
}

// This is the root object's own list, not a copy. A group counts as one entry here and its members
// are reached through the group. There must be a current label, because nothing on the way is
// checked for null.
std::vector<LabelObject*>& topLevel()
{
    return *currentLabel()->getRootLabelObjectRef()->getObjectsRef();
}

// The application is already up when the body begins, so the first checks look at what the start
// left behind. Everything about the label and databases has to be read before terminate(), which
// ends the label manager.
TEST_F(RealCoreTest, StartUpMakesTheUntitledLabelAndQuitWritesTheSettings)
{
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_EQ(app->mDBManage(), DatabaseManager::GetInstance());
    EXPECT_EQ(app->mLabelManage(), LabelManager::GetInstance());
    EXPECT_EQ(app->mSettingManage(), AppSettingManager::GetInstance());

    // The first launch installed the label types and the built-in databases.
    EXPECT_TRUE(QFileInfo(settingFolder + "/Database/HUXDefaultGeneral.vqdb").isFile());
    // The untitled label is of the user's default type when installed, else of the first one; with its
    // default text object.
    Label* label = currentLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getLabelName(), "Untitled");
    AppSettingManager* settings = AppSettingManager::GetInstance();
    const LabelProperty* property = settings->getLabelPropertyUserSetting();
    // The result is a null pointer when no installed type has the user's ID. That one fact decides
    // both the expected type and, further down, whether the recent types hold one entry or none.
    const std::shared_ptr<TUKLabelType> preferred = TUKLabelType::getLabelTypeAtLabelTypeID(property->getLabelTypeID());
    const TUKLabelType& expected = preferred ? *preferred : *realcore::installedTypes().front();
    EXPECT_EQ(label->getLabelTypeID(), expected.getLabelTypeID());
    EXPECT_EQ(label->getSize(1.0f).width, expected.getPaperSize().width);
    // Only the user's own default type goes to the recent label types.
    EXPECT_EQ(settings->getRecentTypeRef()->size(), preferred ? 1u : 0u);
    ASSERT_EQ(topLevel().size(), 1u);
    EXPECT_EQ(topLevel()[0]->getType(), OBJECTTYPE_TEXT);
    EXPECT_TRUE(label->getDefaultTextID() == topLevel()[0]->getObjectID());
    EXPECT_FLOAT_EQ(topLevel()[0]->getProperty()->getPositionX(1.0f), 0.1f);
    // The built-in general database, installed as a template, is the current one: its layout without a file.
    EXPECT_EQ(DatabaseManager::GetInstance()->getTableCount(), 1u);
    EXPECT_EQ(DatabaseManager::GetInstance()->getDatabase()->getDatabasePath(), nullptr);
    // The flag reads the other way round from its name: 1 stands for unsaved changes, as the close
    // prompt test sets it, and 0 for nothing to save.
    EXPECT_EQ(DatabaseManager::GetInstance()->getSaved(), 0);

    ui->changeWindowTitle();
    EXPECT_EQ(ui->window()->windowTitle(), "Untitled - Varnetta");

    // Barcode images learn the label's base resolution while the label manager lives.
    int resolution = 0;
    EXPECT_TRUE(currentLabelResolution(resolution));
    EXPECT_EQ(resolution, 72);

    app->terminate();
    EXPECT_FALSE(currentLabelResolution(resolution)) << "the source goes with the label manager";
    // QFileInfo gives size 0 for a file that does not exist, so this one comparison catches both a
    // settings file that was not written and one that is too short.
    for (const char* file : {"Default/HUXApplPref.vqdf", "Default/HUXObjectPref.vqdf", "Recent/HUXRecentLabel.vqps"})
        EXPECT_TRUE(QFileInfo(settingFolder + "/" + file).size() > 16) << file;
}

// A first start whose copy of the label types meets a full disk comes up with the types it copied and says at
// once which folder lacks what and why; the next start, with room, copies what is missing and says nothing.
TEST(FirstStartOnAFullDisk, TheStartSaysWhatItCouldNotCopyAndTheNextStartCopiesIt)
{
    // Written without the fixture because the environment has to point at the test's own data
    // folder before an application is built, and because two applications are started one after
    // the other.
    const testenv::SavedEnvironment saved{"XDG_DATA_HOME", "VARNETTA_SHARE_DIR"};
    const QString dataHome = apptest::freshFolder("fulldata");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    qputenv("VARNETTA_SHARE_DIR", testpaths::buildShareDir());
    const QString paperTypes = dataHome + "/Varnetta/.Varnetta/PaperType";
    const int installed = QDir(QString::fromUtf8(testpaths::buildShareDir()) + "/.Varnetta/PaperType")
                              .entryList(QDir::Files)
                              .size();
    // The fault strikes at the fourth write. With more than four types the copy is sure to get
    // that far, and at least one type is left to show that copying goes on after the failure.
    ASSERT_GT(installed, 4);
    QList<TukAlertRequest> requests;
    // The responder notes the request and answers at once, so neither start waits for a user.
    TukUIAlert::setResponder([&requests](const TukAlertRequest& r) {
        requests << r;
        return 1;
    });
    const struct {
        bool full;
        const char* why;
    } starts[] = {
        {true, "the fourth label type's copy finds the disk full"},
        {false, "a later start with room"},
    };
    // Both starts use the same data folder, and the order matters: the second one finds what the
    // first managed to copy and has only the missing type to add.
    for (const auto& start : starts) {
        SCOPED_TRACE(start.why);
        requests.clear();
        if (start.full) {
            FaultInjection::onlyIn(QFile::encodeName(paperTypes).toStdString());
            FaultInjection::failAt(FaultInjection::Write, 4, ENOSPC);
        }
        // The link is declared before the application that is built on it, so it is destroyed
        // after it. The copying happens inside the application's constructor, which is why the
        // fault is armed before this point.
        DefaultCoreLink core;
        tukAppDelegate app(core);
        // A fault stays armed until it strikes, so finding it disarmed after the start proves the
        // copy ran into it. This must be read before the reset, which disarms it in either case.
        const bool reached = start.full && !FaultInjection::armed(FaultInjection::Write);
        FaultInjection::reset();
        ASSERT_TRUE(app.mLoadSuccess());
        EXPECT_EQ(reached, start.full) << "the fault was met";
        // A full disk costs exactly one type: with ten installed, nine are there after the first
        // start and ten after the second. The count also shows that the failed copy leaves no
        // partial file behind.
        EXPECT_EQ(QDir(paperTypes).entryList(QDir::Files).size(), start.full ? installed - 1 : installed);
        QStringList told;
        for (const TukAlertRequest& r : requests)
            told << r.textKey;
        if (start.full) {
            ASSERT_EQ(told, QStringList{"MESS_ERR_STARTCOPY"});
            const QStringList lines = requests.first().text.split(QLatin1Char('\n'));
            EXPECT_EQ(lines.value(1), QDir::toNativeSeparators(paperTypes)) << "the folder, on a line of its own";
            EXPECT_EQ(lines.mid(2), TukLocalizedString("MESS_WHY_STARTDISKFULL").split(QLatin1Char('\n')));
            keepAlertPicture(requests.first(), QStringLiteral("alert-start-copy-full"), {});
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
        }
        app.terminate();
    }
    // The responder refers to the local list of requests, so it is taken out before that list goes
    // away.
    TukUIAlert::setResponder({});
}

// A settings file that the user linked into a folder of another disk, which refuses the write at quit: the message
// names that folder, where the user must act, not the settings folder, which takes files.
TEST_F(RealCoreTest, ASettingsFileLinkedIntoAFolderThatRefusesIsToldWithThatFolder)
{
    const QString elsewhere = apptest::freshFolder("linkedsettings");
    const QString file = settingFolder + "/Default/HUXApplPref.vqdf";
    const QString target = elsewhere + "/HUXApplPref.vqdf";
    ASSERT_TRUE(QFile::copy(file, target));
    // The copy comes first so that the contents survive, and the original must be gone before
    // linking because a link cannot be made over an existing name.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(target, file));
    const QByteArray before = fileBytes(target);
    FaultInjection::onlyIn(QFile::encodeName(file).toStdString());
    FaultInjection::failAt(FaultInjection::Rename, 1, ENOSPC);
    // Emptied just before quitting, so that both lists hold only what the quit itself says. The
    // quit is what writes the settings file.
    alerts.clear();
    alertRequests.clear();
    app->terminate();
    const bool reached = !FaultInjection::armed(FaultInjection::Rename);
    // Disarmed before the first assertion, since a failing ASSERT leaves the test at once and
    // would otherwise carry the fault into the tests that follow.
    FaultInjection::reset();
    ASSERT_TRUE(reached) << "the save went through the link";
    ASSERT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_SETTINGSSAVE"});
    const QStringList lines = alertRequests.first().text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(1), QDir::toNativeSeparators(elsewhere)) << "the folder that refused";
    // Only the first line of the localized reason is compared; section 0 to 0 cuts off whatever
    // follows it.
    EXPECT_EQ(lines.value(2), TukLocalizedString("MESS_WHY_DISKFULL").section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(fileBytes(target), before) << "the linked file keeps what it held";
    // Renaming a new file onto the link itself would replace the link with an ordinary file and
    // cut the settings off from the user's other folder.
    EXPECT_TRUE(QFileInfo(file).isSymLink()) << "the user's link stays";
}

TEST_F(RealCoreTest, SaveAsWritesALabelFileThatReopensWithIdenticalBytes)
{
    const QString path = folder + "/Shop shelf.vq";
    answerPanel(path);
    EXPECT_EQ(DocumentCommands::shared().labelSaveAs(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_EQ(ui->window()->windowTitle(), "Shop shelf - Varnetta");
    // The label entry is compared, not the whole file, because a ZIP archive also stores times for
    // its entries and may differ although the label is the same.
    const QByteArray written = labelBin(path);
    // labelBin also returns nothing on failure, so without this check two failed reads would pass
    // the comparison at the end as identical.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.startsWith("HUX0"));

    // A new label in between, then the file again.
    manager->makeNewLabel(1, realcore::installedTypes().back()->getLabelTypeID(), "Other", std::nullopt, 1102, 1201);
    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    EXPECT_EQ(ui->window()->windowTitle(), "Shop shelf - Varnetta");
    EXPECT_EQ(QString::fromUtf8(currentLabel()->getLabelFilePath()), path);
    EXPECT_EQ(topLevel().size(), 1u);

    // Written again to the same file, the label record is byte for byte the one read.
    answerPanel(path);
    EXPECT_EQ(DocumentCommands::shared().labelSaveAs(), 1);
    EXPECT_EQ(labelBin(path), written);
}

// The close and quit prompt with the real label and database behind it.
TEST_F(RealCoreTest, SavePromptAtCloseWritesOnlyWhatWasAnswered)
{
    // A command that does nothing: having it on the undo stack is enough for the label to count as
    // modified, and the label's contents stay as they were.
    class Edit : public QUndoCommand {
    public:
        void undo() override {}
        void redo() override {}
    };
    const QString label = folder + "/Prompted.vq";
    // This first save gives the label a file, so a later Yes writes straight to that path without
    // asking for one.
    answerPanel(label);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    const QString database = folder + "/People.vqdb";
    // The answers are 1 for Yes, 0 for Cancel and -1 for No. For the database, the flag goes in as
    // dbUnsaved and is expected back as dbFlag: from 1, Yes writes the file and brings it to 0,
    // while No lets the window close with the flag still at 1.
    const struct {
        const char* why;
        bool labelModified;
        unsigned char dbUnsaved;
        QList<int> answers;
        bool close;
        bool labelWritten;
        bool databaseWritten;
        unsigned char dbFlag;
    } cases[] = {
        {"Yes saves the label over its file", true, 0, {1}, true, true, false, 0},
        {"Cancel writes nothing and keeps the window", true, 0, {0}, false, false, false, 0},
        {"No drops the changes", true, 0, {-1}, true, false, false, 0},
        {"database No leaves its flag set", false, 1, {-1}, true, false, false, 1},
        {"database Yes asks for a file and writes it", false, 1, {1}, true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // With both files gone before the prompt, their existence afterwards tells whether this
        // case wrote them.
        QFile::remove(label);
        QFile::remove(database);
        // Cancel and No write nothing and may leave the pushed command behind, which would bring
        // up a label prompt in a case that expects only the database's.
        TukDocumentState::clearUndo();
        if (c.labelModified)
            ui->undoStack()->push(new Edit);
        DatabaseManager::GetInstance()->getDatabase()->setDatabasePath(nullptr);
        DatabaseManager::GetInstance()->setSaved(c.dbUnsaved);
        answerPanel(database); // only the database's save panel is asked: the label has its file
        alertAnswers = c.answers;
        alerts.clear();
        EXPECT_EQ(ui->windowShouldClose(), c.close);
        // One answer is queued for each expected prompt, so a prompt too many or too few shows up
        // here.
        EXPECT_EQ(alerts.size(), c.answers.size());
        EXPECT_EQ(QFileInfo::exists(label), c.labelWritten);
        EXPECT_EQ(QFileInfo::exists(database), c.databaseWritten);
        if (c.databaseWritten) {
            EXPECT_TRUE(LabelFile::isDatabaseFile(database.toUtf8().constData()));
        }
        EXPECT_EQ(DatabaseManager::GetInstance()->getSaved(), c.dbFlag);
        app->setMDoSaveCheck(true);
    }
}

TEST_F(RealCoreTest, FailedSaveKeepsTheOldNamePathAndFile)
{
    const QString path = folder + "/Kept.vq";
    answerPanel(path);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // The saved bytes were taken before this change, so a save that got through in spite of its
    // fault would be seen as a difference in the file.
    labeldoc::addObject(*currentLabel(), OBJECTTYPE_ILLUST, 30, "Shape"); // a change that a save would write

    // PointCount marks a case without an injected fault: there the missing folder alone makes the
    // save fail. The other cases fail at the first rename or the first write.
    const struct {
        const char* why;
        QString target;
        bool saveAs;
        FaultInjection::Point fault;
    } cases[] = {
        {"save as into a folder that does not exist", folder + "/missing/New.vq", true, FaultInjection::PointCount},
        {"save as over another file whose rename fails", folder + "/Kept.vq", true, FaultInjection::Rename},
        {"save whose rename fails", QString(), false, FaultInjection::Rename},
        {"save whose write fails", QString(), false, FaultInjection::Write},
    };
    // The cases run on the same label without a reset in between, so a name or path changed by one
    // failed save would also show in the cases after it.
    for (const auto& c : cases) {
        alerts.clear();
        if (c.fault != FaultInjection::PointCount)
            FaultInjection::failAt(c.fault, 1);
        int result = 0;
        if (c.saveAs) {
            answerPanel(c.target);
            result = manager->saveAsLabel();
        } else {
            result = manager->saveLabel();
        }
        FaultInjection::reset();
        EXPECT_EQ(result, 0) << c.why;
        EXPECT_EQ(alerts, QStringList({"MESS_CHECK/MESS_ERR_FILESAVE"})) << c.why;
        EXPECT_STREQ(currentLabel()->getLabelName(), "Kept") << c.why;
        EXPECT_EQ(QString::fromUtf8(currentLabel()->getLabelFilePath()), path) << c.why;
        EXPECT_EQ(fileBytes(path), before) << c.why;
        EXPECT_FALSE(QFileInfo::exists(folder + "/missing")) << c.why;
    }
    // Hidden files are listed too, since a temporary file may well have a name that begins with a
    // dot.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"Kept.vq"})) << "no temporary file is left beside the label";
}

TEST_F(RealCoreTest, HostileLabelFilesShowTheOpenErrorAndLeaveTheLabel)
{
    // A real file to take apart.
    const QString good = folder + "/Good.vq";
    answerPanel(good);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    const std::string bin = labelBin(good).toStdString();
    // Makes sure that the cuts below, to half the record and to 16 bytes, really take something
    // away.
    ASSERT_GT(bin.size(), 100u);
    // The same label with a label type that is not installed.
    currentLabel()->setLabelTypeID(99999);
    const QString foreign = folder + "/Foreign.vq";
    answerPanel(foreign);
    ASSERT_EQ(manager->saveAsLabel(), 1);

    // The label shown while the hostile files are tried.
    manager->makeNewLabel(1, realcore::installedTypes().front()->getLabelTypeID(), "Shown", std::nullopt, 1102, 1201);
    labeldoc::addObject(*currentLabel(), OBJECTTYPE_ILLUST, 30, "Shape");
    // The whole record serves as the reference, so a failed open that changed even one stored
    // property of the current label is noticed. The added shape sets this label apart from a
    // freshly made one.
    const std::vector<unsigned char> shown = labeldoc::recordBytes(*currentLabel());
    ui->changeWindowTitle();

    // The length in front of the stored file path (UTF-16LE) made to reach far past the record.
    std::string lying = bin;
    // Two bytes per UTF-16 unit, taken as they lie in memory; this matches the stored
    // little-endian text on a little-endian machine.
    const std::string storedPath(reinterpret_cast<const char*>(good.utf16()), static_cast<std::size_t>(good.size()) * 2);
    const std::size_t pathAt = lying.find(storedPath);
    ASSERT_NE(pathAt, std::string::npos);
    // The path has to start at byte 20 or later so that the four length bytes before it lie behind
    // the 16 header bytes, which the edit must leave alone.
    ASSERT_GE(pathAt, 20u);
    // Read as little-endian, these bytes are 0x7ffffff0, or 2147483632: still positive as a signed
    // 32-bit number, but just 15 below its maximum. The replacement is four bytes for four, so the
    // rest of the record stays in place.
    lying.replace(pathAt - 4, 4, "\xf0\xff\xff\x7f");
    const struct {
        const char* why;
        std::vector<std::pair<std::string, std::string>> entries; // none: the bytes below are the file
        std::string raw;
    } cases[] = {
        {"not an archive", {}, "just text, no ZIP"},
        {"an entry climbing out of the folder", {{"../Contents/Label.bin", bin}}, {}},
        {"an absolute entry name", {{"/tmp/Contents/Label.bin", bin}}, {}},
        {"no label entry", {{"Contents/Notes.txt", "hello"}}, {}},
        {"a truncated label record", {{"Contents/Label.bin", bin.substr(0, bin.size() / 2)}}, {}},
        {"lengths far past the record", {{"Contents/Label.bin", lying}}, {}},
        {"only the header", {{"Contents/Label.bin", bin.substr(0, 16)}}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = folder + QStringLiteral("/hostile-%1.vq").arg(++n);
        if (c.entries.empty())
            filestest::writeText(path.toStdString(), c.raw);
        else
            filestest::makeZip(path.toStdString(), c.entries, "VQ.");
        alerts.clear();
        EXPECT_FALSE(DocumentCommands::shared().openLabelFromPath(path)) << c.why;
        EXPECT_EQ(alerts, QStringList({"MESS_CHECK/MESS_ERR_FILEOPEN"})) << c.why;
        EXPECT_EQ(labeldoc::recordBytes(*currentLabel()), shown) << c.why << ": the current label is as it was";
        EXPECT_EQ(ui->window()->windowTitle(), "Shown - Varnetta") << c.why;
    }
    // The first file is well formed and readable and fails only for its label type, 99999; the
    // second does not exist. Both must end in the same alert as a damaged file.
    for (const QString& path : {foreign, folder + "/absent.vq"}) {
        alerts.clear();
        EXPECT_FALSE(DocumentCommands::shared().openLabelFromPath(path)) << path.toStdString();
        EXPECT_EQ(alerts, QStringList({"MESS_CHECK/MESS_ERR_FILEOPEN"}));
        EXPECT_EQ(labeldoc::recordBytes(*currentLabel()), shown);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/../Contents")) << "nothing written outside the work folder";
}

TEST_F(RealCoreTest, OpenAndSaveRecordThePathAndA48By24Thumbnail)
{
    const QString path = folder + "/Recent one.vq";
    answerPanel(path);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    // A reference to the live list, so the checks after each open see the current entries without
    // fetching it again.
    std::vector<RecentLabel>& recent = *AppSettingManager::GetInstance()->getRecentLabelRef();
    ASSERT_EQ(recent.size(), 1u) << "save as records the label";
    // Emptied so that the entry found next can only come from the open, not from the save.
    recent.clear();

    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(recent[0].getLabelFullPath()), path);
    EXPECT_STREQ(recent[0].getLabelFileName(), "Recent one.vq");
    EXPECT_STREQ(recent[0].getLabelName(), "Recent one");
    EXPECT_STREQ(recent[0].getLabelType(),
        TUKLabelType::getLabelTypeAtLabelTypeID(currentLabel()->getLabelTypeID())->getTypeName());
    unsigned char* pixels = nullptr;
    unsigned int bytes = 0, width = 0, height = 0;
    PICTURECOLOR layout = PICTURECOLOR_GRAY;
    ASSERT_EQ(recent[0].getThumbnaiData(&pixels, bytes, width, height, layout), TUK_OK);
    EXPECT_EQ(layout, PICTURECOLOR_RGB);
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 24u);
    // Three bytes per pixel and no padding at the row ends: 48 x 24 x 3 = 3456.
    ASSERT_EQ(bytes, 48u * 24 * 3);
    // Bytes 0 and 1 are red and green of the first pixel and the last byte is blue of the last
    // pixel, so swapped channels or shifted data would show.
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[1], 100);
    EXPECT_EQ(pixels[bytes - 1], 50);

    // Opened again: the entry is replaced in place, not added.
    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    EXPECT_EQ(recent.size(), 1u);
}

TEST_F(RealCoreTest, OldLabelAt96OpensConvertedTo72)
{
    Label* label = currentLabel();
    LabelObject* text = labeldoc::addObject(*label, OBJECTTYPE_TEXT, 40, "Text");
    text->setSize({80, 40}, 1.0f);
    LabelObject* a = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 96, "A");
    LabelObject* b = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 192, "B");
    LabelObject* group = nullptr;
    char groupName[] = "Group";
    ASSERT_EQ(label->getRootLabelObjectRef()->groupLabelObject({a, b}, &group, groupName), TUK_OK);
    // Position and size are noted after grouping, when the group has its final frame, and kept as
    // plain numbers because the group itself belongs to a label that is replaced before the
    // comparison.
    const float groupX = group->getProperty()->getPositionX(1.0f);
    const tagTUKSize groupSize = group->getSize(1.0f);
    // This changes only the resolution the label claims, not its coordinates. The values go into
    // the file as they are and are scaled on opening by 72/96 = 0.75: position 40 becomes 30, and
    // the size 80 x 40 becomes 60 x 30.
    label->setBaseResolution(BASERESOLUTION_96);
    const QString path = folder + "/Old.vq";
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(file, 1, LABELTYPE_LABEL), TUK_OK);
    manager->makeNewLabel(1, realcore::installedTypes().front()->getLabelTypeID(), "Other", std::nullopt, 1102, 1201);

    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    EXPECT_EQ(currentLabel()->getBaseResolution(), BASERESOLUTION_72);
    ASSERT_EQ(topLevel().size(), 3u); // default text, text, group
    LabelObject* opened = topLevel()[1];
    EXPECT_FLOAT_EQ(opened->getProperty()->getPositionX(1.0f), 30);
    EXPECT_FLOAT_EQ(opened->getProperty()->getPositionY(1.0f), 30);
    EXPECT_FLOAT_EQ(opened->getSize(1.0f).width, 60);
    EXPECT_FLOAT_EQ(opened->getSize(1.0f).height, 30);
    auto* openedGroup = static_cast<GroupLabelObject*>(topLevel()[2]);
    EXPECT_FLOAT_EQ(openedGroup->getProperty()->getPositionX(1.0f), groupX * 72 / 96);
    EXPECT_FLOAT_EQ(openedGroup->getSize(1.0f).width, groupSize.width * 0.75f);
    ASSERT_EQ(openedGroup->getObjectsRef()->size(), 2u);
    // Scaling would have made this 72, and the other member's width 15 instead of 20. Only the
    // group's own frame is converted.
    EXPECT_FLOAT_EQ((*openedGroup->getObjectsRef())[0]->getProperty()->getPositionX(1.0f), 96)
        << "members of groups keep their values";
    EXPECT_FLOAT_EQ((*openedGroup->getObjectsRef())[1]->getSize(1.0f).width, 20);
}

TEST_F(RealCoreTest, PrintDensityOfLabelFilesUsesAScratchDatabase)
{
    // A linked label whose own density has priority; saving embeds the current database.
    Label* label = currentLabel();
    labeldoc::addText(*label, "Dear ", true, 5);
    ASSERT_TRUE(label->isDBConnected());
    label->getLabelPropertyRef()->setPrioritizeSetting(1);
    label->getLabelPropertyRef()->setBrightness(4);
    const QString linked = folder + "/Linked.vq";
    answerPanel(linked);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    label = currentLabel();
    // The brightness stays at 4 in the second file, so the different density expected for it comes
    // from this switch alone.
    label->getLabelPropertyRef()->setPrioritizeSetting(0);
    const QString plain = folder + "/Plain.vq";
    answerPanel(plain);
    ASSERT_EQ(manager->saveAsLabel(), 1);

    // The current database as the user has it: unsaved changes, its own path and name.
    DatabaseManager* databases = DatabaseManager::GetInstance();
    Database* current = databases->getDatabase();
    const QString userDB = folder + "/People.vqdb";
    current->setDatabasePath(userDB.toUtf8().data());
    char dbName[] = "People";
    current->setDbName(dbName);
    databases->setSaved(1);
    // Taken after both saves, because saving under a new file changes the label's name and path.
    const std::vector<unsigned char> shown = labeldoc::recordBytes(*currentLabel());

    DocumentCommands& commands = DocumentCommands::shared();
    // Stands in for the dialog and accepts at once, so the print request goes on without a window.
    commands.printDialog = [](const QStringList&) { return 1; };
    // Differs from the 4 stored in the files, so the density in each notification tells which
    // source it came from.
    AppSettingManager::GetInstance()->setDensity(-2);
    QList<QVariantMap> prints;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, kLabelPrintNotification,
        [&prints](const TukNotification& n) { prints << n.userInfo; });
    EXPECT_EQ(commands.showPrintDialog({linked, plain, folder + "/absent.vq"}), 1);
    commands.printDialog = nullptr;
    // The observer's callback writes into a local list and the commands object is shared, so both
    // hooks are undone before the checks, where a failing ASSERT could leave the test early.
    TukNotificationCenter::defaultCenter().removeObserver(&observer);

    ASSERT_EQ(prints.size(), 3);
    EXPECT_EQ(prints[0].value(TukNoteKey::PrintDensity).toInt(), 4) << "the file's own density";
    EXPECT_EQ(prints[1].value(TukNoteKey::PrintDensity).toInt(), -2) << "the stored density";
    EXPECT_EQ(prints[2].value(TukNoteKey::PrintDensity).toInt(), -2) << "a file that does not open";
    EXPECT_EQ(prints[0].value(TukNoteKey::PrintFilePath).toString(), linked);
    // Neither the current database nor the current label saw the files.
    EXPECT_EQ(databases->getDatabase(), current);
    EXPECT_EQ(QString::fromUtf8(current->getDatabasePath()), userDB);
    EXPECT_STREQ(current->getDbName(), "People");
    EXPECT_EQ(databases->getSaved(), 1);
    EXPECT_EQ(labeldoc::recordBytes(*currentLabel()), shown);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
}

} // namespace
