// The document roads against a stand-in core: save as, the save prompts at close and quit, failed saves,
// damaged files, the recent list with its thumbnail, old labels at 96 dpi, and the print branch of Open.
#include "app/base/AppTestSupport.h"
#include "app/base/FakeDocumentLink.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/MainUIController.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUndoStack>

namespace {

// Undo and redo do nothing, so pushing this command alters the undo stack and leaves the label
// data as it was. That is all a test needs to make the document count as modified.
class Edit : public QUndoCommand {
public:
    void undo() override {}
    void redo() override {}
};

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that compare
// contents therefore first assert that the file was written, or two missing files would compare
// equal.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the application is built, so alerts raised while it starts are answered as
        // well. Answers are taken from the front of alertAnswers; once the list is empty each
        // further alert gets 1, so a test only lists the answers that matter to it.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.textKey;
            return alertAnswers.isEmpty() ? 1 : alertAnswers.takeFirst();
        });
        // Unlike the alert answers, the panel answer is not used up: each panel in a test gets the
        // same one until panelAnswer is set again.
        TukFilePanel::setResponder([this](const TukPanelRequest& r) {
            panels << r;
            return panelAnswer;
        });
        // The hub is what counts: whatever the start-up made, the stand-in link below carries the documents.
        app = std::make_unique<tukAppDelegate>(core);
        // Drops what the start-up may have raised, so that tests can compare the whole alerts list
        // with exactly what their own steps cause.
        alerts.clear();
        ui = std::make_unique<MainUIController>();
        app->setMainUI(ui.get());
        manager = UILabelManager::sharedManager();
        manager->setDocumentLink(&doc);
        // A plain 48 x 24 image with three different channel values.
        // OpenRecordsPathAndThumbnailInTheRecentList reads size, channel order and the first and
        // last byte from it.
        manager->setThumbnailSource([] {
            QImage image(48, 24, QImage::Format_RGBA8888);
            image.fill(QColor(10, 20, 30));
            return image;
        });
        folder = apptest::freshFolder("docs");
        doc.label.name = "Untitled";
        // The observer object is only the key under which both callbacks are registered. The
        // callbacks capture the fixture, so TearDown has to remove them before the fixture is
        // destroyed.
        TukNotificationCenter::defaultCenter().addObserver(&observer, kLabelPrintNotification,
            [this](const TukNotification& n) { prints << n.userInfo; });
        TukNotificationCenter::defaultCenter().addObserver(&observer, kLabelLoadNotification,
            [this](const TukNotification&) { ++loads; });
    }
    void TearDown() override
    {
        TukNotificationCenter::defaultCenter().removeObserver(&observer);
        if (app->mLoadSuccess())
            app->terminate(); // the quit steps end the core managers and the document manager
        // Covers the case where the start-up failed and the quit steps were skipped. The manager
        // was given a pointer to doc, so it has to end while the fixture still exists.
        UILabelManager::terminate();
        // The application holds a raw pointer to the window, so it is detached before ui is
        // destroyed.
        app->setMainUI(nullptr);
        ui.reset();
        app.reset();
        // A failed start-up leaves the core managers it made; the next test starts without them.
        AppSettingManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        LabelManager::DeleteInstance();
        // Both responders capture this fixture; left in place, they would be called on a destroyed
        // object by the next test that raises an alert or panel.
        TukUIAlert::setResponder({});
        TukFilePanel::setResponder({});
    }
    // The undo stack takes ownership of the pushed command, so nothing is deleted here.
    void modify() { ui->undoStack()->push(new Edit); }
    // Result 1 accepts the panel. A default-built TukPanelAnswer, which a test has until it calls
    // this, stands for a cancelled one.
    void answerPanel(const QStringList& paths, bool check = false)
    {
        panelAnswer.result = 1;
        panelAnswer.paths = paths;
        panelAnswer.accessoryChecked = check;
    }

    // Declared before app, so that it is destroyed after the application built on it.
    DefaultCoreLink core;
    FakeDocumentLink doc;
    std::unique_ptr<tukAppDelegate> app;
    std::unique_ptr<MainUIController> ui;
    UILabelManager* manager = nullptr;
    QString folder;
    QStringList alerts;
    // As the tests use them: 1 is Yes, 0 is Cancel and -1 is No.
    QList<int> alertAnswers;
    QList<TukPanelRequest> panels;
    TukPanelAnswer panelAnswer;
    QList<QVariantMap> prints;
    int loads = 0;
    QObject observer;
};

// Checks a full round trip: save under a new name, open that file into an emptied label, save
// again and expect the same bytes.
TEST_F(DocumentCommandsTest, SaveAsWritesTheFileReopensAndRetitles)
{
    doc.label.content = "text;barcode;group";
    modify();
    answerPanel({folder + "/Shop"});
    EXPECT_EQ(manager->saveAsLabel(), 1);
    const QString path = folder + "/Shop.vq";
    ASSERT_TRUE(QFile::exists(path)) << "the required extension is added";
    EXPECT_EQ(panels.value(0).title, "Save As");
    EXPECT_EQ(panels.value(0).proposedName, "Untitled");
    EXPECT_TRUE(panels.value(0).directory.endsWith("/Labels/My Labels"));
    EXPECT_EQ(doc.label.name, "Shop");
    EXPECT_EQ(doc.label.filePath, path);
    EXPECT_EQ(ui->window()->windowTitle(), "Shop - Varnetta");
    EXPECT_FALSE(TukDocumentState::isModified());

    const QByteArray saved = fileBytes(path);
    // Wipes the label in memory, so the name checked next can only come from opening the file.
    doc.label = FakeLabel();
    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    EXPECT_EQ(doc.label.name, "Shop");
    ASSERT_EQ(doc.saveLabel(folder + "/again.vq"), TUK_OK);
    EXPECT_EQ(fileBytes(folder + "/again.vq"), saved);
}

// The prompt at close (window close button) and at quit (the same check) as a table.
TEST_F(DocumentCommandsTest, SavePromptAtCloseAndQuit)
{
    // Each row gives the starting state, the answers and the expected end state. In the row with
    // the failing save dbUnsaved is 0, so its second 1 is not for a database prompt but is ready
    // for the alert about the failed save.
    struct Case {
        const char* why;
        bool labelModified;
        unsigned char dbUnsaved;
        QList<int> answers; // label prompt first, then the database prompt
        bool hasFile;
        bool saveFails;
        bool expectClose;
        bool expectWritten;
        unsigned char expectDbFlag;
    };
    const Case cases[] = {
        {"nothing changed: no prompt", false, 0, {}, true, false, true, false, 0},
        {"Yes saves the label and closes", true, 0, {1}, true, false, true, true, 0},
        {"Yes but the save fails keeps the window", true, 0, {1, 1}, true, true, false, false, 0},
        {"Cancel keeps the window and writes nothing", true, 0, {0}, true, false, false, false, 0},
        {"No drops the changes and closes", true, 0, {-1}, true, false, true, false, 0},
        {"Yes on an untitled label whose panel is cancelled keeps the window", true, 0, {1}, false, false, false,
            false, 0},
        {"database No closes and leaves the database flag set", false, 1, {-1}, true, false, true, false, 1},
        {"database Cancel keeps the window", false, 1, {0}, true, false, false, false, 1},
        {"database Yes on a built-in database is refused and keeps the window", false, 1, {1}, true, false, false,
            false, 1},
        {"database Yes saves it and closes", false, 1, {1}, true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Rows that cancel or fail leave the document modified, so the history is emptied before
        // the next row sets its own state.
        TukDocumentState::clearUndo();
        if (c.labelModified)
            modify();
        const QString path = folder + "/prompt.vq";
        // An earlier row may have written this file, and expectWritten is judged by its existence
        // alone.
        QFile::remove(path);
        // An empty path makes the label untitled, so that Yes leads to the save panel instead of
        // writing straight to a file.
        doc.label.filePath = c.hasFile ? path : QString();
        doc.failSave = c.saveFails;
        doc.unsaved = c.dbUnsaved;
        // The database path is chosen by the word "built-in" in the row's description, so
        // rewording that text changes what the row tests.
        doc.dbPath = QString(c.why).contains("built-in") ? TukComFunc::getDefaultGeneralDBPath() : folder + "/db.vqdb";
        alertAnswers = c.answers;
        panelAnswer = TukPanelAnswer();
        EXPECT_EQ(ui->windowShouldClose(), c.expectClose);
        EXPECT_EQ(QFile::exists(path), c.expectWritten);
        EXPECT_EQ(doc.unsaved, c.expectDbFlag);
        // Quit asks the same questions through the same check.
        if (c.expectClose && !c.labelModified && c.dbUnsaved == 0) {
            // Only the first row gets here: nothing is modified, so the check must pass without a
            // prompt.
            EXPECT_TRUE(manager->checkAndSaveLabelAndDB());
        }
    }
}

TEST_F(DocumentCommandsTest, FailedSaveAsKeepsOldNamePathAndFile)
{
    const QString old = folder + "/Old.vq";
    doc.label.name = "Old";
    doc.label.filePath = old;
    // The old file must really exist, otherwise the later comparison would hold between two empty
    // arrays.
    ASSERT_TRUE(FakeDocumentLink::writeFile(old, doc.label));
    const QByteArray before = fileBytes(old);
    doc.failSave = true;
    answerPanel({folder + "/New.vq"});
    EXPECT_EQ(manager->saveAsLabel(), 0);
    EXPECT_EQ(doc.label.name, "Old");
    EXPECT_EQ(doc.label.filePath, old);
    EXPECT_EQ(fileBytes(old), before);
    EXPECT_FALSE(QFile::exists(folder + "/New.vq"));
    EXPECT_EQ(alerts, QStringList{"MESS_ERR_FILESAVE"});
}

TEST_F(DocumentCommandsTest, DamagedFileShowsTheAlertAndKeepsTheLabel)
{
    const QString bad = folder + "/bad.vq";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04../../etc/passwd");
    // Closing flushes the bytes to disk before the file is opened as a label.
    f.close();
    doc.label.name = "Mine";
    doc.label.content = "kept";
    modify();
    // The document is modified, yet the only alert expected is the one for the failed open:
    // openLabelFromPath does not ask about saving. That question belongs to requestOpenLabel and
    // openLabelDocument.
    EXPECT_FALSE(DocumentCommands::shared().openLabelFromPath(bad));
    EXPECT_EQ(alerts, QStringList{"MESS_ERR_FILEOPEN"});
    EXPECT_EQ(doc.label.name, "Mine");
    EXPECT_EQ(doc.label.content, "kept");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(TukDocumentState::isModified()) << "the label still shown keeps its changes";
}

TEST_F(DocumentCommandsTest, OpenRecordsPathAndThumbnailInTheRecentList)
{
    const QString path = folder + "/Recent.vq";
    ASSERT_TRUE(FakeDocumentLink::writeFile(path, doc.label));
    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    ASSERT_EQ(doc.recent.size(), 1u);
    // This reference points into the recent list and must not be used after the second open below,
    // which replaces the entry.
    const RecentLabel& e = doc.recent[0];
    EXPECT_STREQ(e.getLabelFullPath(), path.toUtf8().constData());
    EXPECT_STREQ(e.getLabelFileName(), "Recent.vq");
    // The label was named "Untitled" when it was written, so this name comes from the path.
    EXPECT_STREQ(e.getLabelName(), "Recent");
    EXPECT_STREQ(e.getLabelType(), "Address 62 x 29");
    unsigned char* pixels = nullptr;
    unsigned int bytes = 0, w = 0, h = 0;
    PICTURECOLOR layout{};
    ASSERT_EQ(e.getThumbnaiData(&pixels, bytes, w, h, layout), TUK_OK);
    EXPECT_EQ(w, 48u);
    EXPECT_EQ(h, 24u);
    // Three bytes a pixel, 3456 in all: the alpha channel of the RGBA source is dropped. The first
    // byte is then the red 10 and the last one the blue 30.
    EXPECT_EQ(bytes, 48u * 24u * 3u);
    EXPECT_EQ(layout, PICTURECOLOR_RGB);
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[bytes - 1], 30);

    // Opening it again replaces the entry and keeps its bookmark.
    doc.recent[0].setBookmark(1);
    ASSERT_TRUE(DocumentCommands::shared().openLabelFromPath(path));
    ASSERT_EQ(doc.recent.size(), 1u);
    EXPECT_EQ(doc.recent[0].getBookmark(), 1);
}

TEST(UILabelManagerThumbnail, RowsAreReadWithTheImageStride)
{
    // 3 x 2 pixels in rows of 16 bytes: 4 bytes of padding a row that must not reach the output.
    unsigned char data[32];
    // 0xEE is 238, a value no pixel below uses, so finding it in the output would mean that
    // padding was copied.
    std::fill(std::begin(data), std::end(data), 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            unsigned char* p = data + y * 16 + x * 4;
            p[0] = static_cast<unsigned char>(y * 10 + x);
            p[1] = 100;
            p[2] = 200;
            p[3] = 255;
        }
    // QImage does not copy a buffer passed in this way, so data has to outlive image.
    const QImage image(data, 3, 2, 16, QImage::Format_RGBA8888);
    const QByteArray rgb = UILabelManager::thumbnailRGB(image);
    ASSERT_EQ(rgb.size(), 18);
    // A row of output is 3 pixels of 3 bytes, so index 9 is the red of pixel (0, 1), set above to
    // 1 * 10 + 0 = 10.
    EXPECT_EQ(static_cast<unsigned char>(rgb[9]), 10) << "second row starts at its own stride";
    EXPECT_EQ(rgb.count(static_cast<char>(0xEE)), 0);
}

TEST_F(DocumentCommandsTest, OldLabelAt96IsConverted)
{
    FakeLabel old;
    old.baseResolution = 96;
    const QString path = folder + "/old96.vq";
    ASSERT_TRUE(FakeDocumentLink::writeFile(path, old));
    doc.openObjects = {{1, 96, 48, 40, 20}, {2, 8, 4, 80, 12}, {3, 0, 960, 100, 50}, {11, 192, 96, 200, 100}};
    ASSERT_TRUE(manager->openLabelWithPath(path, false));
    // Going from 96 to 72 dpi multiplies each coordinate and size by 0.75: x 96 becomes 72, and
    // height 50 becomes 37.5, which shows that results are not rounded to whole numbers.
    EXPECT_EQ(doc.label.baseResolution, 72);
    const DocObjectGeometry expect[] = {{1, 72, 36, 30, 15}, {2, 6, 3, 60, 9}, {3, 0, 720, 75, 37.5f},
        {11, 144, 72, 150, 75}};
    for (int i = 0; i < 4; ++i) {
        const DocObjectGeometry& g = doc.label.objects[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(g.x, expect[i].x) << i;
        EXPECT_FLOAT_EQ(g.y, expect[i].y) << i;
        EXPECT_FLOAT_EQ(g.width, expect[i].width) << i;
        EXPECT_FLOAT_EQ(g.height, expect[i].height) << i;
    }
    // The number after "swap" is the position in the list, not the leading number of the entry:
    // positions 0 and 2 are the entries that begin with 1 and 3.
    EXPECT_TRUE(doc.calls.contains("swap 0") && doc.calls.contains("swap 2")) << "text and barcode objects";
    EXPECT_FALSE(doc.calls.contains("swap 1") || doc.calls.contains("swap 3"));
}

TEST_F(DocumentCommandsTest, OpenWithThePrintBoxPrintsEveryFileAndKeepsTheLabel)
{
    // The test writes none of these files. Printing posts one notification for each path and loads
    // no label, so even a file that is not there gets its notification.
    const QStringList files = {folder + "/a.vq", folder + "/b.vq", folder + "/missing.vq"};
    doc.densities.insert(files[1], 7);
    doc.label.name = "Mine";
    modify();
    DocumentCommands::shared().printDialog = [](const QStringList&) { return 1; };
    alertAnswers = {-1}; // the label's changes are not saved first
    answerPanel(files, true);
    DocumentCommands::shared().requestOpenLabel();
    DocumentCommands::shared().printDialog = nullptr;
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(panels.value(0).fileTypes, (QStringList{"vq", "VQ"}));
    EXPECT_TRUE(panels.value(0).allowsMultiple);
    EXPECT_EQ(panels.value(0).accessoryTitle, "Print the selected labels");
    ASSERT_EQ(prints.size(), 3);
    const int densities[] = {40, 7, 40}; // own density only where it has priority; a file that fails: the stored one
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prints[i].value("PrintMode").toInt(), 2);
        EXPECT_EQ(prints[i].value("PrintFilePath").toString(), files[i]);
        EXPECT_EQ(prints[i].value("PrintDensity").toInt(), densities[i]);
    }
    EXPECT_EQ(doc.label.name, "Mine");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(TukDocumentState::isModified()) << "printing does not clear the undo history";
}

// Answering No to the first question must not clear the undo history yet: the second question can
// still stop the open, and the label on screen then still has its unsaved changes.
TEST_F(DocumentCommandsTest, CancelledDatabaseQuestionLeavesTheLabelUnopenedAndModified)
{
    FakeLabel linked;
    linked.linked = true;
    const QString path = folder + "/linked.vq";
    ASSERT_TRUE(FakeDocumentLink::writeFile(path, linked));
    doc.label.name = "Mine";
    doc.unsaved = 1;
    modify();
    alertAnswers = {-1, 0}; // drop the label's changes, then cancel the database question
    answerPanel({path});
    DocumentCommands::shared().requestOpenLabel();
    EXPECT_EQ(alerts, (QStringList{"MESS_NOT_SAVELABEL", "MESS_DBSAVED"}));
    EXPECT_EQ(doc.label.name, "Mine");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(TukDocumentState::isModified());
}

TEST_F(DocumentCommandsTest, HandedOverDocumentsTakeTheOpenRoadAndRefusalsAlert)
{
    FakeLabel other;
    other.content = "other";
    const QString label = folder + "/Shipping.vq";
    const QString text = folder + "/notes.txt"; // a label inside, refused by its name
    ASSERT_TRUE(FakeDocumentLink::writeFile(label, other));
    ASSERT_TRUE(FakeDocumentLink::writeFile(text, other));
    const struct {
        QString path;
        QList<int> answers; // to the alerts, in order
        QStringList alerts;
        bool opened;
        const char* why;
    } cases[] = {
        {label, {0}, {"MESS_NOT_SAVELABEL"}, false, "the save question comes first; cancel keeps the label"},
        {label, {-1}, {"MESS_NOT_SAVELABEL"}, true, "changes dropped: the document replaces the label"},
        {text, {}, {"MESS_ERR_FILEOPEN"}, false, "not a label file: refused before any question"},
        {folder + "/people.vqdb", {}, {"MESS_ERR_FILEOPEN"}, false, "a database is no label"},
        {folder + "/missing.VQ", {-1}, {"MESS_NOT_SAVELABEL", "MESS_ERR_FILEOPEN"}, false, "a label not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A row that opens the document replaces the label and clears the modified state, so both
        // are set up again for each row.
        doc.label.name = "Mine";
        doc.label.content = "kept";
        modify();
        alerts.clear();
        loads = 0;
        alertAnswers = c.answers;
        EXPECT_EQ(DocumentCommands::shared().openLabelDocument(c.path), c.opened);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(doc.label.content, c.opened ? "other" : "kept");
        EXPECT_EQ(loads, c.opened ? 1 : 0);
        EXPECT_EQ(TukDocumentState::isModified(), !c.opened);
    }
}

// The panel's type filter does not stop a typed name, so the chosen path has to be checked again
// after the panel closes. The label is unmodified here, so no save question comes before the
// alert.
TEST_F(DocumentCommandsTest, OpenPanelRefusesAFileThatIsNoLabelWithTheAlert)
{
    FakeLabel other;
    other.content = "other";
    const QString text = folder + "/notes.txt";
    ASSERT_TRUE(FakeDocumentLink::writeFile(text, other));
    doc.label.content = "kept";
    answerPanel({text}); // typed into the panel's name field
    DocumentCommands::shared().requestOpenLabel();
    EXPECT_EQ(alerts, QStringList{"MESS_ERR_FILEOPEN"});
    EXPECT_EQ(doc.label.content, "kept");
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(panels.value(0).fileTypeName.isEmpty()) << "the panel's filter names the label files";
}

TEST(UILabelManagerGeometry, FoldedAreaIsTheSecondHalf)
{
    const tagTUKSize paper{100, 200};
    const tagTUKMargin margin{10, 30, 4, 8}; // top, bottom, right, left
    // Left margin 8 and top margin 10 give the origin; the size is 100 - 4 - 8 = 88 by 200 - 10 -
    // 30 = 160.
    const QRectF flat = UILabelManager::labelArea(paper, margin, 1102, 1201);
    EXPECT_EQ(flat, QRectF(8, 10, 88, 160));
    // With 30 at both ends the height left is 200 - 60 = 140, and half of it is 70, so the lower
    // half starts at 30 + 70 = 100.
    const QRectF folded = UILabelManager::labelArea(paper, margin, 1102, 1202);
    EXPECT_EQ(folded, QRectF(8, 30 + 70, 88, 70)) << "top and bottom both 30, then the lower half";
    // With 1101 the axes change places: x takes the top margin 10, y the left margin 8, and width
    // and height are swapped.
    EXPECT_EQ(UILabelManager::labelArea(paper, margin, 1101, 1201), QRectF(10, 8, 160, 88));
}

} // namespace
