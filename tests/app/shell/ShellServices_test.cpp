// The document manager's services on labels, objects and pictures, and the window's database, label-type,
// help and web-site commands, against the real core.
#include "RealCoreFixture.h"

#include "core/label/LabelDocSupport.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/shell/TukHelpWindow.h"
#include "app/shell/TukWorkspace.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelResolution.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/label/RootLabelObject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace {

using realcore::RealCoreTest;

// A file that is missing or cannot be opened gives the same empty array as an empty file. Where a
// later comparison depends on real content, check first that the result is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing truncates an existing file, so the content is replaced. A failed open or a
// short write gives false.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Asks the manager on each call, because making or opening a label can change which one is
// current. Keep the returned pointer just where the test wants to compare with the earlier label.
Label* currentLabel()
{
    return LabelManager::GetInstance()->getLabelRef();
}

TEST_F(RealCoreTest, FirstStartRecordsTheFactoryLabelTypeAsRecent)
{
    const LabelProperty* property = AppSettingManager::GetInstance()->getLabelPropertyUserSetting();
    ASSERT_NE(TUKLabelType::getLabelTypeAtLabelTypeID(property->getLabelTypeID()), nullptr)
        << "the factory label type is an installed one";
    EXPECT_EQ(currentLabel()->getLabelTypeID(), property->getLabelTypeID());
    // This has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(AppSettingManager::GetInstance()->getRecentTypeRef()->size(), 1u);
    EXPECT_EQ((*AppSettingManager::GetInstance()->getRecentTypeRef())[0].getLabelTypeID(), property->getLabelTypeID());
}

TEST_F(RealCoreTest, TheRoomsReachTheRunningCoreAndNothingOnceQuitEndedIt)
{
    const TukAppServices* services = TukAppServices::instance();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->mDBManage(), DatabaseManager::GetInstance());
    EXPECT_EQ(services->mLabelManage(), LabelManager::GetInstance());
    EXPECT_EQ(services->mSettingManage(), AppSettingManager::GetInstance());
    EXPECT_EQ(TukLabelDocument::currentLabel(), currentLabel());
    // Two null pointers would also compare equal above; this check shows that the core was really
    // running before quit.
    ASSERT_NE(services->mLabelManage(), nullptr);
    app->terminate();
    // The quit steps deleted the managers: a room asking afterwards must not get them.
    EXPECT_EQ(services->mDBManage(), nullptr);
    EXPECT_EQ(services->mLabelManage(), nullptr);
    EXPECT_EQ(services->mSettingManage(), nullptr);
    EXPECT_EQ(TukLabelDocument::currentLabel(), nullptr);
}

// One database goes through the commands in sequence, and each step relies on the path, file and
// saved mark left by the one before.
TEST_F(RealCoreTest, DatabaseOpenSaveAndSaveAsRoundTrip)
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    const QString first = folder + "/People.vqdb";
    answerPanel(first);
    ui->saveAsDatabase();
    ASSERT_TRUE(QFileInfo(first).isFile()) << alerts.join(", ").toStdString();
    EXPECT_EQ(QString::fromUtf8(databases->getDatabase()->getDatabasePath()), first);

    // Open puts the file's database in place, shows the pane and marks it unchanged.
    QList<QVariantMap> redraws;
    // The observer is the key under which the callback is registered. The callback writes to a
    // local list, so it is removed right after the command.
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, kHuxReDrawTableNotification,
        [&redraws](const TukNotification& n) { redraws << n.userInfo; });
    app->setMShowDatabasePane(false);
    // The mark reads the other way round from its name: 1 means there are unsaved changes, 0 means
    // there are none. Setting it to 1 makes the open command ask its question first.
    databases->setSaved(1);
    alertAnswers = {-1}; // do not save the changed database
    // The panel still answers with the first path, so this opens the file that was just saved.
    ui->selectDatabase();
    TukNotificationCenter::defaultCenter().removeObserver(&observer);
    // The question about unsaved changes is the sole alert, so the open itself reported no error.
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_DBSAVED"});
    ASSERT_EQ(redraws.size(), 1);
    EXPECT_EQ(redraws[0].value(TukNoteKey::object).toString(), "selectDB");
    EXPECT_EQ(QString::fromUtf8(databases->getDatabase()->getDatabasePath()), first);
    EXPECT_EQ(databases->getSaved(), 0);
    EXPECT_TRUE(app->mShowDatabasePane());

    // Save over the file and save as a second one: both read back identical.
    const QByteArray written = fileBytes(first);
    databases->setSaved(1);
    ui->saveDatabase();
    EXPECT_EQ(fileBytes(first), written);
    EXPECT_EQ(databases->getSaved(), 0);
    // The second file has the same name in another folder, so the check of the path below cannot
    // pass on the file name alone.
    const QString second = apptest::freshFolder("copy") + "/People.vqdb";
    answerPanel(second);
    ui->saveAsDatabase();
    EXPECT_EQ(fileBytes(second), written);
    EXPECT_EQ(QString::fromUtf8(databases->getDatabase()->getDatabasePath()), second);

    // A save as that fails shows its message and leaves the database's path and name as they were.
    alerts.clear();
    const QByteArray name(databases->getDatabase()->getDbName());
    // The parent folder does not exist, which makes the write fail after the panel has given a
    // valid answer.
    answerPanel(folder + "/no such folder/Other.vqdb");
    ui->saveAsDatabase();
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILESAVE"});
    EXPECT_EQ(QString::fromUtf8(databases->getDatabase()->getDatabasePath()), second);
    EXPECT_EQ(QByteArray(databases->getDatabase()->getDbName()), name);

    // Cancelling the unsaved-database question ends the command before the panel.
    alerts.clear();
    databases->setSaved(1);
    // In this question 0 cancels the command, while the -1 used earlier goes on without saving.
    alertAnswers = {0};
    panelAnswer.result = 0;
    int panels = 0;
    // Replaces the scripted panel with one that counts its calls, so the test can tell a panel
    // that was not asked from one that was cancelled.
    TukFilePanel::setResponder([&panels](const TukPanelRequest&) {
        ++panels;
        return TukPanelAnswer{};
    });
    ui->selectDatabase();
    EXPECT_EQ(panels, 0);
    // Cancelling must not lose the mark, or the changes would later be dropped without a question.
    EXPECT_EQ(databases->getSaved(), 1);
}

// Each damaged file is opened over a good, changed database, which must survive with its object,
// path and unsaved mark.
TEST_F(RealCoreTest, DamagedDatabaseShowsTheOpenErrorAndKeepsTheCurrentOne)
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    const QString good = folder + "/Good.vqdb";
    answerPanel(good);
    ui->saveAsDatabase();
    const QByteArray bytes = fileBytes(good);
    // More than 32 bytes means the truncated case keeps at least 16 of them, so it differs clearly
    // from the empty case.
    ASSERT_GT(bytes.size(), 32);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"Truncated.vqdb", bytes.left(bytes.size() / 2)},
        {"Garbage.vqdb", QByteArray(300, '\x5a')},
        {"Empty.vqdb", QByteArray()},
    };
    // The pointer is kept to show that a failed open leaves the same object in place, not an equal
    // copy.
    Database* current = databases->getDatabase();
    // Set once, before the loop. Each failed open has to leave it at 1, or the next round would
    // not get the question about unsaved changes.
    databases->setSaved(1);
    for (const auto& c : cases) {
        const QString path = folder + "/" + c.name;
        ASSERT_TRUE(writeBytes(path, c.content));
        alerts.clear();
        // Answers are taken from the front, so their order must match the order of the alerts: the
        // question first, then the error.
        alertAnswers = {-1, 1}; // leave the changed database unsaved; OK the error
        answerPanel(path);
        ui->selectDatabase();
        EXPECT_EQ(alerts, QStringList({"MESS_CHECK/MESS_DBSAVED", "MESS_CHECK/MESS_ERR_FILEOPEN"})) << c.name;
        EXPECT_EQ(databases->getDatabase(), current) << c.name;
        EXPECT_EQ(QString::fromUtf8(current->getDatabasePath()), good) << c.name;
        EXPECT_EQ(databases->getSaved(), 1) << c.name << ": still unsaved";
    }
    alerts.clear();
    // Opening by path does not ask about unsaved changes: the mark is still 1 here, yet the open
    // error is the sole alert.
    EXPECT_FALSE(ui->openDatabaseFromPath(folder + "/absent.vqdb"));
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"});
}

// Database Open keeps the limits of the import: a file cut short or holding too many records is refused with its
// own message and nothing of it is loaded; longer values open cut, with the import's warning.
TEST_F(RealCoreTest, DatabaseOpenKeepsTheLimitsAndSaysWhy)
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    // Builds a database file in memory: a 16-byte header, then UTF-16 text with three leading
    // lines and rows of 22 quoted values. Row 0 holds "1" in each field, rows 1 and 2 hold the
    // names F0 to F21, and the records follow. For 3 records that makes 6 rows, with no line break
    // after the last.
    auto body = [](int records, const QString& value) {
        QString text = QStringLiteral("1.0.0\r\nPeople\r\n1");
        for (int row = 0; row < 3 + records; ++row) {
            text += QStringLiteral("\r\n");
            for (int f = 0; f < 22; ++f)
                text += (f ? QStringLiteral(",\"") : QStringLiteral("\"")) +
                    (row == 0 ? QStringLiteral("1") : row < 3 ? QStringLiteral("F%1").arg(f) : value) + u'"';
        }
        // The length is given because the header contains zero bytes; without it the array would
        // end at the first of them.
        QByteArray bytes("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16);
        // Each character is written low byte first, so "A" becomes 41 00 in hexadecimal.
        for (QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return bytes;
    };
    const QByteArray whole = body(3, QStringLiteral("Ann"));
    const struct {
        const char* name;
        QByteArray content;
        QStringList alerts;
        bool opens;
    } cases[] = {
        {"Cut.vqdb", whole.left(whole.size() - 4), {"MESS_CHECK/MESS_ERR_DBDAMAGED"}, false},
        {"Many.vqdb", body(10000, QStringLiteral("x")), {"MESS_CHECK/MESS_ERR_MAXRECORD_OPEN"}, false},
        {"Long.vqdb", body(2, QString(120, u'L')), {"MESS_CHECK/MESS_ERR_MAXIMPORTLENGTH"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        ASSERT_TRUE(writeBytes(path, c.content));
        // Taken anew in each round, because a case that opens puts another database in place.
        Database* before = databases->getDatabase();
        alerts.clear();
        EXPECT_EQ(ui->openDatabaseFromPath(path), c.opens);
        EXPECT_EQ(alerts, c.alerts);
        if (c.opens) {
            // The value of 120 characters was cut to its first 80 and the rest of the file was
            // still loaded.
            EXPECT_EQ(QString::fromUtf8(databases->getTableAtIndex(0)->getCell(0, 1u)), QString(80, u'L'));
        } else {
            EXPECT_EQ(databases->getDatabase(), before) << "nothing of it is loaded";
        }
    }

    // The message as the user sees it, in the real message box.
    TukUIAlert::setResponder({});
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick may come before the box exists or is visible; it then does nothing and the next
        // one, 20 ms later, tries again.
        if (box == nullptr || !box->isVisible())
            return;
        shown = box->informativeText();
        // A picture of the box is saved just when this variable names a folder; the test result
        // does not depend on it.
        const QString shots = qEnvironmentVariable("VARNETTA_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            box->grab().save(shots + QStringLiteral("/database-open-cut-short.png"));
        // Ends the modal loop so that openDatabaseFromPath can return. The text has to be read
        // before this.
        box->accept();
    });
    poll.start(20);
    // The loop above wrote this file into the same folder, so it fails again for the same reason.
    EXPECT_FALSE(ui->openDatabaseFromPath(folder + "/Cut.vqdb"));
    poll.stop();
    EXPECT_TRUE(shown.contains(QStringLiteral("damaged or incomplete"))) << shown.toStdString();
}

TEST_F(RealCoreTest, AddLabelTypeInstallsAPackageAndRefusesDamagedOnes)
{
    const QString paperType = settingFolder + "/PaperType";
    const QString installed = paperType + "/10100.vqd";
    const QByteArray original = fileBytes(installed);
    // An empty result would let the later check that the package is kept pass for a file that was
    // not there at all.
    ASSERT_FALSE(original.isEmpty());
    // One of the installed types taken out, to be added again from a package elsewhere.
    const QString added = folder + "/10402.vqd";
    ASSERT_TRUE(QFile::rename(paperType + "/10402.vqd", added));
    // The type has to go from the list in memory as well as from the folder, or adding it would be
    // a replacement and the count would not grow.
    std::erase_if(realcore::installedTypes(),
        [](const std::shared_ptr<TUKLabelType>& t) { return t->getLabelTypeID() == 10402; });
    // Counted after the removal, so a successful add gives before + 1, and that number must then
    // hold to the end of the test.
    const std::size_t before = realcore::installedTypes().size();

    answerPanel(added);
    ui->optionAddLabelType();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_EQ(realcore::installedTypes().size(), before + 1);
    EXPECT_NE(TUKLabelType::getLabelTypeAtLabelTypeID(10402), nullptr);
    // The package is copied under its own name, and the file it came from stays where it was.
    EXPECT_EQ(fileBytes(paperType + "/10402.vqd"), fileBytes(added));

    // A package that passes the first check (its data starts right) but does not load.
    const QString work = apptest::freshFolder("vqd");
    QDir().mkpath(work + "/VQD_Contents");
    ASSERT_TRUE(writeBytes(work + "/VQD_Contents/LabelData.bin", "DQV."));
    // Named like an installed package on purpose: a failed add must not have overwritten or
    // removed the good file of that name.
    const QString hollow = apptest::freshFolder("hollow") + "/10100.vqd";
    ASSERT_TRUE(FileManager::zip((work + "/VQD_Contents").toUtf8().constData(), hollow.toUtf8().constData(), ""));
    // No installed package has this name, so here the rule is that a failed add leaves no new file
    // behind.
    const QString garbage = folder + "/10998.vqd";
    ASSERT_TRUE(writeBytes(garbage, QByteArray(200, '\x11')));
    for (const QString& damaged : {hollow, garbage}) {
        alerts.clear();
        answerPanel(damaged);
        ui->optionAddLabelType();
        EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"}) << damaged.toStdString();
        EXPECT_EQ(realcore::installedTypes().size(), before + 1) << damaged.toStdString();
        EXPECT_EQ(fileBytes(installed), original) << "the installed package of that name is kept";
        EXPECT_FALSE(QFileInfo(paperType + "/10998.vqd").exists());
    }
    EXPECT_NE(TUKLabelType::getLabelTypeAtLabelTypeID(10100), nullptr);
    // Hidden files are listed too, so a leftover copy is found even if its name starts with a dot.
    EXPECT_EQ(QDir(paperType).entryList(QDir::Files | QDir::Hidden).filter(".previous").size(), 0);
    // Adding a package of an installed name replaces it.
    alerts.clear();
    // The type is now known, so the count stays at before + 1: the new package takes the place of
    // the old one instead of being listed twice.
    answerPanel(added);
    ui->optionAddLabelType();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_EQ(realcore::installedTypes().size(), before + 1);
}

TEST_F(RealCoreTest, HelpPagesOpenOnTheDesktopAndTheHelpButtonOpensTheWebSite)
{
    QList<QUrl> opened;
    bool handedOn = true;
    // The responder stands in for the desktop. It captures handedOn by reference, so changing that
    // variable later changes the answer without setting a new responder.
    TukWorkspace::setResponder([&](const QUrl& url) {
        opened << url;
        return handedOn;
    });
    ui->helpTopics();
    ui->helpOrderLabel();
    // Must stop the test on a wrong count, because the loop reads both elements.
    ASSERT_EQ(opened.size(), 2) << alerts.join(", ").toStdString();
    for (const auto& [url, page] : {std::pair{opened[0], "index.htm"}, {opened[1], "Introduction.htm"}}) {
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(url.fileName(), page);
        // A missing file reads as empty and fails here, so this also shows that the page exists on
        // disk.
        EXPECT_TRUE(fileBytes(url.toLocalFile()).contains("<h1>")) << "a page of our own";
    }
    EXPECT_TRUE(alerts.isEmpty());

    // A desktop that cannot show the page: our own help window shows it.
    handedOn = false;
    ui->helpTopics();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    ASSERT_NE(TukHelpWindow::current(), nullptr);
    TukHelpWindow::current()->close();

    // The toolbar's Help button goes to the web site, not to the help pages.
    handedOn = true;
    opened.clear();
    AppSettingManager::GetInstance()->setDontShowMsgInFutureFlg(1);
    ui->requestHelp();
    // The responder refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    TukWorkspace::setResponder({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
}

// A label opened on its own must not touch the current label, the database or its unsaved mark.
// The same file is then opened as a template, and finally as the current label.
TEST_F(RealCoreTest, SeparateOpenLeavesTheCurrentLabelAndDatabase)
{
    // A linked label stored at 96 dpi.
    Label* label = currentLabel();
    // The text is placed at 40 and the label marked as 96 dpi before saving. Opening converts to
    // 72 dpi, so the position read back is 40 * 72 / 96 = 30.
    labeldoc::addText(*label, "Dear ", true, 40);
    label->setBaseResolution(BASERESOLUTION_96);
    const QString path = folder + "/Old Linked.vq";
    answerPanel(path);
    ASSERT_EQ(manager->saveAsLabel(), 1);
    // Puts another label in place, so that the label on screen and the one in the file can be told
    // apart.
    manager->makeNewLabel(1, realcore::installedTypes().front()->getLabelTypeID(), "Shown", std::nullopt, 1102, 1201);
    DatabaseManager* databases = DatabaseManager::GetInstance();
    Database* database = databases->getDatabase();
    databases->setSaved(1);
    Label* shown = currentLabel();

    // The second argument says whether the manager takes the label as the current one, the third
    // whether it is opened as a template.
    Label* separate = manager->openLabelWithPath(path, false, false);
    ASSERT_NE(separate, nullptr);
    EXPECT_NE(separate, shown);
    EXPECT_EQ(currentLabel(), shown);
    EXPECT_EQ(databases->getDatabase(), database);
    EXPECT_EQ(databases->getSaved(), 1);
    // The name is the file name without its folder and extension.
    EXPECT_STREQ(separate->getLabelName(), "Old Linked");
    EXPECT_STREQ(separate->getLabelFilePath(), path.toUtf8().constData());
    EXPECT_EQ(separate->getBaseResolution(), BASERESOLUTION_72);
    // The two objects are the default text at index 0 and the added text at index 1. The count
    // must be right before index 1 is read.
    ASSERT_EQ(UILabelManager::getLabelObjectCount(separate), 2u);
    EXPECT_FLOAT_EQ((*UILabelManager::getLabelObjects(separate))[1]->getProperty()->getPositionX(1.0f), 30)
        << "positions times 72/96";
    // The caller has to close a label that was opened separately, since it did not become the
    // current one.
    EXPECT_EQ(LabelManager::closeLabel(&separate), TUK_OK);

    Label* templ = manager->openLabelWithPath(path, false, true);
    ASSERT_NE(templ, nullptr);
    // A template gives its content but not its identity: the name starts afresh and the path is
    // empty, so the label is not tied to the file it came from.
    EXPECT_STREQ(templ->getLabelName(), "Untitled");
    EXPECT_STREQ(templ->getLabelFilePath(), "");
    LabelManager::closeLabel(&templ);

    alerts.clear();
    EXPECT_EQ(manager->openLabelWithPath(folder + "/absent.vq", false, false), nullptr);
    EXPECT_EQ(alerts, QStringList{"MESS_CHECK/MESS_ERR_FILEOPEN"});
    EXPECT_EQ(currentLabel(), shown);

    // With the manager, the opened label is the current one.
    Label* opened = manager->openLabelWithPath(path, true, false);
    EXPECT_EQ(opened, currentLabel());
    EXPECT_NE(opened, nullptr);
}

TEST_F(RealCoreTest, ObjectServicesOfTheCurrentLabel)
{
    // The last two arguments are the rotation and the fold, which the getters below must return as
    // 1101 and 1202.
    manager->makeNewLabel(1, realcore::installedTypes().front()->getLabelTypeID(), "Objects", std::nullopt, 1101, 1202);
    Label* label = currentLabel();
    EXPECT_EQ(manager->getLabelFold(), 1202);
    EXPECT_EQ(UILabelManager::getLabelFold(label), 1202);
    EXPECT_EQ(manager->getLabelRotate(), 1101);
    // The rotation of the label comes from its label type and is a different value from the one
    // passed when the label was made.
    EXPECT_EQ(manager->getLabelRotation(), realcore::installedTypes().front()->getLabelRotation());
    EXPECT_EQ(UILabelManager::getLabelRotation(label), manager->getLabelRotation());
    // The static functions take a label and the member functions use the current one; for the same
    // label both must agree.
    EXPECT_EQ(UILabelManager::getLabelSizeDidOrient(1.0f, label).width, manager->getLabelSizeDidOrient(1.0f).width);
    EXPECT_EQ(UILabelManager::getLabelAreaSizeDidOrient(1.0f, 1202, label), manager->getLabelAreaSizeDidOrient(1.0f, 1202));

    LabelObject* a = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 10, "A");
    LabelObject* b = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 20, "B");
    LabelObject* c = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 30, "C");
    LabelObject* member = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 40, "M");
    LabelObject* d = labeldoc::addObject(*label, OBJECTTYPE_ILLUST, 50, "D");
    LabelObject* group = nullptr;
    char name[] = "G";
    // Grouping takes both objects out of the top level and puts one group there, so six top-level
    // objects become five.
    ASSERT_EQ(label->getRootLabelObjectRef()->groupLabelObject({member, d}, &group, name), TUK_OK);
    const std::size_t count = manager->getLabelObjectCount();
    EXPECT_EQ(count, 5u) << "default text, A, B, C and the group";
    EXPECT_EQ(manager->getLabelObjects()->size(), count);

    EXPECT_EQ(manager->getObjectFromUUID(b->getObjectID()), b);
    tagTUKObjectID other = b->getObjectID();
    // Changes one bit of the last byte, so the first 15 bytes still match. A comparison that
    // stopped early would wrongly find B.
    other.bytes[15] ^= 1;
    EXPECT_EQ(manager->getObjectFromUUID(other), nullptr) << "all 16 bytes count";
    EXPECT_EQ(manager->getObjectFromUUID(member->getObjectID()), nullptr) << "members of groups are not searched";
    const tagTUKObjectID cid = c->getObjectID();
    EXPECT_EQ(manager->getObjectFromUUID(QByteArray(reinterpret_cast<const char*>(cid.bytes), 16)), c);
    // An ID given as bytes must be exactly 16 long; a shorter one finds nothing.
    EXPECT_EQ(manager->getObjectFromUUID(QByteArray(15, '\0')), nullptr);

    // The order before the move is default text, A, B, C, group, at indexes 0 to 4.
    EXPECT_TRUE(manager->changeLabelObjectOrderSingle(1, 3)); // A behind C's place
    EXPECT_EQ(manager->getLabelObjects()->size(), count);
    EXPECT_NE((*manager->getLabelObjects())[1], a) << "A moved away from index 1";
    // Valid indexes are 0 to 4 here. A source index beyond the end or below zero is refused with
    // false.
    EXPECT_FALSE(manager->changeLabelObjectOrderSingle(9, 0)) << "no object at 9";
    EXPECT_FALSE(manager->changeLabelObjectOrderSingle(-1, 0));

    manager->setDefaultTextID(c->getObjectID());
    EXPECT_TRUE(manager->getDefaultTextID() == c->getObjectID());
    (void)group;
}

TEST_F(RealCoreTest, PicturesAreStoredAsGrey)
{
    auto* picture = static_cast<PictureLabelObject*>(labeldoc::addObject(*currentLabel(), OBJECTTYPE_PICTURE, 10, "P"));
    ASSERT_NE(picture, nullptr);
    // Copies the stored bytes into an array of its own. If the picture has no data the result is
    // empty, which cannot equal the six bytes expected below.
    const auto stored = [picture]() {
        unsigned char* bytes = nullptr;
        unsigned int length = 0, w = 0, h = 0;
        if (picture->getImageData(&bytes, length, w, h) != TUK_OK)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    };

    // A row of 3 pixels takes 4 bytes in the image but 3 in the store, so copying the memory in
    // one piece would give 8 bytes instead of 6.
    QImage grey(3, 2, QImage::Format_Grayscale8); // rows padded to 4 bytes in the image
    grey.fill(0);
    // The two marked pixels show that the position is kept: (0, 0) is byte 0 with 07, and (2, 1)
    // is byte 1 * 3 + 2 = 5 with 200, or c8.
    grey.setPixel(0, 0, qRgb(7, 7, 7));
    grey.setPixel(2, 1, qRgb(200, 200, 200));
    QImage mono(3, 2, QImage::Format_Mono);
    // The pixels are all index 0, which the palette below makes black, so six zero bytes are
    // expected.
    mono.fill(0);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    QImage white(3, 2, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorCount(1);
    indexed.setColor(0, qRgb(0, 0, 0));
    indexed.fill(0);
    const struct {
        QImage image;
        QByteArray expected;
        const char* why;
    } cases[] = {
        {grey, QByteArray("\x07\x00\x00\x00\x00\xc8", 6), "grey bytes are copied row by row, packed"},
        {white, QByteArray(6, '\xff'), "white stays white"},
        {mono, QByteArray(6, '\0'), "a one-bit picture is not lost"},
        {indexed, QByteArray(6, '\0'), "palette indexes are turned into their colours"},
    };
    for (const auto& c : cases) {
        // The same picture object is used for each case, so a new image has to replace the
        // previous data completely.
        UILabelManager::setImage(picture, c.image, SOURCETYPE_CLIPBOARD);
        EXPECT_EQ(stored(), c.expected) << c.why;
    }
    EXPECT_EQ(picture->getProperty()->getSourceType(), SOURCETYPE_CLIPBOARD);
    // A different source type is passed on purpose: it would show in the next check if the call
    // had gone ahead without an image.
    UILabelManager::setImage(picture, QImage(), SOURCETYPE_FILE);
    EXPECT_EQ(picture->getProperty()->getSourceType(), SOURCETYPE_CLIPBOARD) << "no image: nothing";

    QImage clear(2, 2, QImage::Format_ARGB32);
    // A transparent pixel has the colour value 0, so dropping the alpha without blending would
    // make it black instead of white.
    clear.fill(Qt::transparent);
    clear.setPixel(0, 0, qRgba(0, 0, 0, 255));
    const QImage noAlpha = UILabelManager::alphaRemoveGrayImage(clear);
    EXPECT_EQ(noAlpha.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(noAlpha.pixel(1, 1)), 255) << "transparent becomes white";
    EXPECT_EQ(qGray(noAlpha.pixel(0, 0)), 0);
    // In a picture 2 pixels high, row y moves to row 1 - y, so the black pixel goes from (0, 0) to
    // (0, 1). The transparent ones come out white here too.
    const QImage flipped = UILabelManager::getFlipImage(clear);
    EXPECT_EQ(qGray(flipped.pixel(0, 1)), 0) << "upside down";
    EXPECT_EQ(qGray(flipped.pixel(0, 0)), 255);
    // An empty image gives an empty image back.
    EXPECT_TRUE(UILabelManager::getFlipImage(QImage()).isNull());
}

} // namespace
