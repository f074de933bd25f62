// Journeys where a user's work used to be lost between the in-place editor, the dialogs and the document commands.
// Each journey goes through the real main window and asserts what the user would check: the saved file read
// back, the records of the database, the questions asked, the steps of the undo history.
#include "ObjectJourney.h"
#include "app/base/AlertPicture.h"

#include "app/canvas/TUKObjectView.h"
#include "app/panes/DatabasePane.h"
#include "app/panes/NavigationPane.h"
#include "app/panes/ViewButtonPallete.h"
#include "app/print/PrintDLG.h"
#include "app/shell/DocumentCommands.h"
#include "core/backup/BackupRestore.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableField.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/CommonProperty.h"
#include "core/label/TextProperty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using journey::JourneyTest;
using journey::ObjectJourney;
using journey::textsOf;

const QString kTyped = QStringLiteral("HELLO");

// Every command that reads, replaces, prints or closes the label takes the text typed into the open editor
// first, exactly as a click on the canvas does: saved into the file, asked about before it is replaced, printed.
TEST_F(JourneyTest, TextInTheOpenEditorReachesEveryDocumentCommand)
{
    PrintDLG::setPrinterListSource([](auto*, auto*) {});
    QStringList printed;
    answers.on(QStringLiteral("PrintDLG"), [&](QWidget* w) {
        printed = textsOf(current());
        cancelOf(w)->click();
    });
    answers.on(QStringLiteral("ApplyTemlpateLabelDLG"), [](QWidget* w) { cancelOf(w)->click(); });
    const QString saved = folder + QStringLiteral("/typed.vq");
    const QString other = folder + QStringLiteral("/other.vq");

    enum Check { Saved, Asked, Printed };
    const struct Case {
        const char* command;
        std::function<void()> run;
        Check check; // Asked: "Save changes?" once, answered Cancel
    } cases[] = {
        {"Label > Save", [&] { menu(203)->trigger(); }, Saved},
        {"Label > Save As", [&] { menu(204)->trigger(); }, Saved},
        {"Label > New", [&] { menu(201)->trigger(); }, Asked},
        {"Label > Open", [&] { menu(202)->trigger(); }, Asked},
        {"Apply Template", [&] { menu(301)->trigger(); }, Asked},
        {"a document handed over by a second start", [&] { DocumentCommands::shared().openLabelDocument(other); },
            Asked},
        {"Quit", [&] { EXPECT_FALSE(app->applicationShouldTerminate()); }, Asked},
        {"Print", [&] { menu(207)->trigger(); }, Printed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QFile::remove(saved);
        newLabelTyping(kTyped);
        if (HasFatalFailure())
            return;
        printed.clear();
        answerSave(saved);
        alertAnswers = {0, 0};
        c.run();
        QApplication::processEvents();
        EXPECT_EQ(asked("MESS_NOT_SAVELABEL"), c.check == Asked ? 1 : 0) << alerts.join(", ").toStdString();
        EXPECT_FALSE(controller->isEditTextActived()) << "the editor was closed by the command";
        EXPECT_EQ(textsOf(current()), QStringList{kTyped}) << "the label still holds the typed text";
        if (c.check == Saved) {
            EXPECT_EQ(savedTexts(saved), QStringList{kTyped});
        }
        if (c.check == Printed) {
            EXPECT_EQ(printed, QStringList{kTyped}) << "the print dialog saw the typed text";
        }
        if (c.check == Asked) {
            EXPECT_TRUE(TukDocumentState::isModified()) << "Cancel keeps the typed text as an unsaved change";
        }
    }
    PrintDLG::setPrinterListSource({});
}

// A text typed into the editor is one step of the window's history once a command takes it.
TEST_F(JourneyTest, TypedTextIsOneUndoStepWhenACommandTakesIt)
{
    newLabelTyping(kTyped);
    ASSERT_FALSE(HasFatalFailure());
    alertAnswers = {0};
    ui->requestNewLabel();
    EXPECT_EQ(ui->undoStack()->count(), 1);
    ui->undoStack()->undo();
    EXPECT_EQ(textsOf(current()), QStringList{QString()}) << "Undo takes the typed text back";
}

// A value typed into a dialog's field counts when OK is clicked, without Return or Tab first: reopened, the
// dialog shows it.
TEST_F(ObjectJourney, DialogFieldsTakeWhatTheyShowOnOK)
{
    const struct {
        qsizetype object;
        const char* field;
        const char* why;
        QString typed;
    } cases[] = {
        {1, "hEText", "Placement of the rectangle: horizontal position", QStringLiteral("40.5")},
        {1, "vEText", "Placement of the rectangle: vertical position", QStringLiteral("2.5")},
        {0, "sizeEText", "Format of the text: font size", QStringLiteral("20")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        select(c.object);
        ASSERT_FALSE(HasFatalFailure());
        properties([&](QWidget* w) {
            auto* field = static_cast<QLineEdit*>(page(w, c.field));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, c.typed);
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
        QString shown;
        properties([&](QWidget* w) {
            auto* field = static_cast<QLineEdit*>(page(w, c.field));
            ASSERT_NE(field, nullptr);
            shown = field->text();
            cancelOf(w)->click();
        });
        EXPECT_NEAR(shown.toDouble(), c.typed.toDouble(), 0.11) << "reopened it shows " << shown.toStdString();
        EXPECT_FALSE(ui->undoStack()->isClean()) << "the OK was a change";
    }
}

// Numbering with nothing to replace, or a text to replace that the object's text (a barcode's data) does not hold,
// would print no number: OK says so, naming the field, and the dialog stays open with nothing changed. A text to
// replace that is there is taken.
TEST_F(ObjectJourney, NumberingRefusesAtOKATextToReplaceThatIsMissing)
{
    const struct {
        qsizetype object;
        const char* replace;
        const char* alert; // none: OK is taken
        const char* why;
    } cases[] = {
        {0, "", "MESS_ERR_SERIAL_NOREPLACE", "text: nothing to replace"},
        {0, "#", "MESS_ERR_SERIAL_REPLACEABSENT", "text: HELLO holds no #"},
        {0, "LL", nullptr, "text: HELLO holds LL"},
        {2, "", "MESS_ERR_SERIAL_NOREPLACE", "barcode: nothing to replace"},
        {2, "~", "MESS_ERR_SERIAL_REPLACEABSENT", "barcode: its data holds no ~"},
        {2, "1", nullptr, "barcode: FIRST1 holds 1"},
    };
    QStringList shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        select(c.object);
        ASSERT_FALSE(HasFatalFailure());
        alerts.clear();
        alertRequests.clear();
        const int steps = ui->undoStack()->count();
        bool stillOpen = false;
        bool fieldFocused = false;
        properties([&](QWidget* w) {
            auto* field = static_cast<QLineEdit*>(page(w, "substitutionEText"));
            ASSERT_NE(field, nullptr);
            auto* number = w->findChild<QCheckBox*>(QStringLiteral("serializeChk"));
            ASSERT_NE(number, nullptr);
            if (!number->isChecked())
                number->click();
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromLatin1(c.replace));
            // OK pressed from another page: the refusal brings the field's page to the front.
            w->findChild<QTabWidget*>(QStringLiteral("tabView"))->setCurrentIndex(0);
            QTest::mouseClick(okOf(w), Qt::LeftButton);
            stillOpen = w->isVisible();
            fieldFocused = field->isVisible() && field->hasFocus();
            if (stillOpen)
                cancelOf(w)->click();
        });
        if (c.alert == nullptr) {
            EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
            EXPECT_FALSE(stillOpen);
            EXPECT_EQ(ui->undoStack()->count(), steps + 1) << "the OK was one change";
            continue;
        }
        EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/") + c.alert});
        ASSERT_EQ(alertRequests.size(), 1);
        const QString text = alertRequests.first().text;
        EXPECT_TRUE(text.contains(QStringLiteral("\"Replace this text\""))) << "names the field: "
                                                                            << text.toStdString();
        EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << "what to do on a line of its own: " << text.toStdString();
        EXPECT_TRUE(stillOpen) << "the dialog stays open";
        EXPECT_TRUE(fieldFocused) << "with the field in front";
        EXPECT_EQ(ui->undoStack()->count(), steps) << "nothing changed";
        if (!shown.contains(QString::fromLatin1(c.alert))) {
            shown << QString::fromLatin1(c.alert);
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-numbering-") + QString::number(shown.size()),
                responder());
        }
    }
}

// OK on the Placement page keeps the exact position on every axis whose field the user left alone: the field
// shows the position to a tenth of a millimetre, and what it shows is not read back as a new position.
TEST_F(ObjectJourney, PlacementOKMovesOnlyTheTypedAxes)
{
    const struct {
        const char* why;
        const char* horizontal; // typed into the field; null: left alone
        const char* vertical;
    } cases[] = {
        {"horizontal only", "40.5", nullptr},
        {"vertical only", nullptr, "2.5"},
        {"both", "41.5", "3.5"},
        {"neither", nullptr, nullptr},
    };
    const auto position = [&] {
        const CommonProperty* p = current().getRootLabelObjectRef()->getObjectsRef()->at(1)->getProperty();
        return QPointF(p->getPositionX(1.0f), p->getPositionY(1.0f));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        select(1);
        ASSERT_FALSE(HasFatalFailure());
        // Dragged at the window's automatic zoom, the rectangle stands at a position the fields cannot show exactly.
        ASSERT_NE(controller->zoomScale(), 1.0);
        const QPoint at = (root()->objectViews().at(1)->frame().topLeft() + QPointF(3, 3)).toPoint();
        QTest::mousePress(sheet, Qt::LeftButton, {}, at);
        QTest::mouseMove(sheet, at + QPoint(7, 5));
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, at + QPoint(7, 5));
        QApplication::processEvents();
        select(1);
        ASSERT_FALSE(HasFatalFailure());
        const QPointF before = position();
        QString shownH;
        QString shownV;
        properties([&](QWidget* w) {
            auto* h = static_cast<QLineEdit*>(page(w, "hEText"));
            auto* v = static_cast<QLineEdit*>(page(w, "vEText"));
            ASSERT_TRUE(h != nullptr && v != nullptr);
            for (const auto& [field, typed] : {std::pair{h, c.horizontal}, std::pair{v, c.vertical}}) {
                if (typed == nullptr)
                    continue;
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(typed));
            }
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
        properties([&](QWidget* w) {
            shownH = static_cast<QLineEdit*>(page(w, "hEText"))->text();
            shownV = static_cast<QLineEdit*>(page(w, "vEText"))->text();
            cancelOf(w)->click();
        });
        const QPointF after = position();
        if (c.horizontal == nullptr)
            EXPECT_EQ(after.x(), before.x()) << "x moved by " << after.x() - before.x() << " pt";
        else
            EXPECT_NEAR(shownH.toDouble(), QString::fromLatin1(c.horizontal).toDouble(), 0.11);
        if (c.vertical == nullptr)
            EXPECT_EQ(after.y(), before.y()) << "y moved by " << after.y() - before.y() << " pt";
        else
            EXPECT_NEAR(shownV.toDouble(), QString::fromLatin1(c.vertical).toDouble(), 0.11);
    }
}

// OK on a property dialog that changes nothing adds no undo step and leaves the label unmodified, so quitting
// asks nothing.
TEST_F(ObjectJourney, AnUnchangedOKIsNoChange)
{
    const char* kinds[] = {"text", "rectangle", "barcode"};
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        select(i);
        ASSERT_FALSE(HasFatalFailure());
        properties([](QWidget* w) { QTest::mouseClick(okOf(w), Qt::LeftButton); });
        EXPECT_EQ(answers.shown(QStringLiteral("propertyDialog")), static_cast<int>(i) + 1);
        EXPECT_EQ(ui->undoStack()->count(), 0);
        EXPECT_FALSE(TukDocumentState::isModified());
        alerts.clear();
        EXPECT_TRUE(app->applicationShouldTerminate());
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    }
}

// A barcode changed by double-clicking it is one undo step of its own: Undo takes back the change alone, the
// move before it stays.
TEST_F(ObjectJourney, ABarcodeChangedByDoubleClickIsOneUndoStep)
{
    select(2);
    ASSERT_FALSE(HasFatalFailure());
    const QPoint at = centreOf(2);
    QTest::mousePress(sheet, Qt::LeftButton, {}, at);
    QTest::mouseMove(sheet, at + QPoint(6, 4));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, at + QPoint(6, 4));
    QApplication::processEvents();
    ASSERT_EQ(ui->undoStack()->count(), 1) << "the move";
    const QRectF moved = root()->objectViews().at(2)->frame();

    barcodeData = QStringLiteral("SECOND2");
    QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(2));
    QTest::mouseDClick(sheet, Qt::LeftButton, {}, centreOf(2));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, centreOf(2));
    QApplication::processEvents();
    ASSERT_EQ(answers.shown(QStringLiteral("editBarcodeTextDialog")), 2) << "created, then changed";
    EXPECT_EQ(barcodeOf(2), QStringLiteral("SECOND2"));
    EXPECT_EQ(ui->undoStack()->count(), 2) << "the change is a step of its own";

    ui->undoStack()->undo();
    QApplication::processEvents();
    EXPECT_EQ(barcodeOf(2), QStringLiteral("FIRST1"));
    EXPECT_EQ(root()->objectViews().at(2)->frame(), moved) << "the move is still there";
    ui->undoStack()->undo();
    EXPECT_NE(root()->objectViews().at(2)->frame(), moved) << "and a second Undo takes it back";
}

// Bold chosen in the open editor and undone there leaves no bold anywhere: not on the canvas, not in the label,
// and a later font command does not bring it back.
TEST_F(JourneyTest, AnUndoneFormatInTheEditorLeavesNoTrace)
{
    newLabelTyping(kTyped);
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    auto* bold = ui->window()->findChild<QToolButton*>(QStringLiteral("buttonBold"));
    ASSERT_NE(bold, nullptr);
    bold->click();
    QApplication::processEvents();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2)); // closes the editor as a user does
    QApplication::processEvents();
    ASSERT_FALSE(controller->isEditTextActived());

    const auto style = [&] {
        auto* text = dynamic_cast<TextLabelObject*>(current().getRootLabelObjectRef()->getObjectsRef()->at(0));
        const auto s = AttributedTukString::stringWithTukString(*text->getAttributeTextRef());
        return QList<int>{AttributedTukString::getFontStyleInRange(*s, {0, s->length()}),
            static_cast<int>(text->getProperty()->getFontStyle())};
    };
    auto* view = dynamic_cast<TUKTextObjectView*>(root()->objectViews().at(0).get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(textsOf(current()), QStringList{kTyped});
    EXPECT_EQ(style(), (QList<int>{0, 0})) << "text and object plain";
    EXPECT_FALSE(view->fontBold()) << "the canvas draws it plain";

    // A size from the toolbar on the selected text.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
    auto* size = ui->window()->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
    ASSERT_NE(size, nullptr);
    size->lineEdit()->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), QStringLiteral("20"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(style(), (QList<int>{0, 0})) << "the size command wrote no bold back";
    EXPECT_FALSE(view->fontBold());
}

// Switched to portrait in Label Properties, the label's default text is fitted into the new page area and the
// canvas shows the new paper at once. With VARNETTA_SCREENSHOT_DIR set the window is saved there afterwards.
TEST_F(JourneyTest, APortraitLabelKeepsItsObjectsOnThePaper)
{
    newLabelTyping(kTyped);
    ASSERT_FALSE(HasFatalFailure());
    controller->deActivateTextObject();
    const QRectF before = root()->pageAreaBounds();
    ASSERT_GT(before.width(), before.height()) << "a new label starts in landscape";
    answers.on(QStringLiteral("LabelPropertyDLG"), [](QWidget* w) {
        // The orientation not shown now.
        auto* h = w->findChild<QRadioButton*>(QStringLiteral("directionRadioH"));
        auto* v = w->findChild<QRadioButton*>(QStringLiteral("directionRadioV"));
        ASSERT_TRUE(h != nullptr && v != nullptr);
        (h->isChecked() ? v : h)->click();
        QTest::mouseClick(okOf(w), Qt::LeftButton);
    });
    menu(206)->trigger();
    ASSERT_EQ(answers.shown(QStringLiteral("LabelPropertyDLG")), 1);
    const QRectF area = root()->pageAreaBounds();
    EXPECT_LT(area.width(), area.height()) << "the page area turned, orientation "
                                           << current().getLabelPropertyRef()->getOrientation();
    const QRectF text = root()->objectViews().at(0)->frame();
    EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text))
        << "text (" << text.x() << ", " << text.y() << ", " << text.width() << " x " << text.height()
        << ") runs past the area (" << area.x() << ", " << area.y() << ", " << area.width() << " x "
        << area.height() << ")";
    EXPECT_EQ(textsOf(current()), QStringList{kTyped});
    const QRectF paper = sheet->paperRect();
    EXPECT_LT(paper.width(), paper.height()) << "the canvas shows portrait paper";
    if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
        ui->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/journey-portrait.png"));
}

DatabaseTable* table0()
{
    Database* database = DatabaseManager::GetInstance()->getDatabase();
    return database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
}

// A new database from the first database template, with one record added in the database pane.
class DatabaseJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answers.on(QStringLiteral("SelDBTemplateDLG"), [](QWidget* w) { okOf(w)->click(); });
        answers.on(QStringLiteral("DBSearchDLG"), [](QWidget* w) { cancelOf(w)->click(); });
        answers.on(QStringLiteral("DBConnectDLG"), [](QWidget* w) { cancelOf(w)->click(); });
    }

    void newDatabaseWithARecord()
    {
        menu(251)->trigger();
        ASSERT_EQ(answers.shown(QStringLiteral("SelDBTemplateDLG")), 1);
        ASSERT_NE(table0(), nullptr);
        auto* insert = ui->window()->findChild<QPushButton*>(QStringLiteral("insertRecordButton"));
        ASSERT_NE(insert, nullptr);
        insert->click();
        QApplication::processEvents();
        ASSERT_EQ(table0()->recordCount(), 1u);
        ASSERT_EQ(DatabaseManager::GetInstance()->getSaved(), 1) << "the added record is unsaved";
        alerts.clear();
        panels.clear();
    }
};

// "Save the database first?" answered Yes, and the save does not happen (its panel cancelled, or the file cannot
// be written): the command that asked stops, so the record is not dropped without another question.
TEST_F(DatabaseJourney, ACommandStopsWhenTheSaveItAskedForDidNotHappen)
{
    const struct {
        const char* command;
        int tag;
    } commands[] = {{"Open Database", 252}, {"Import", 256}, {"Find Database", 260}};
    const struct {
        const char* save;
        TukPanelAnswer panel;
        int errors; // "could not be saved" shown
    } saves[] = {
        {"Save As panel cancelled", TukPanelAnswer(), 0},
        {"file cannot be written", {1, {QStringLiteral("/proc/varnetta-no-such-folder/records.vqdb")}, false}, 1},
    };
    newDatabaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& command : commands) {
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(command.command) + ", " + save.save);
            alerts.clear();
            panels.clear();
            alertAnswers = {1};
            panelAnswer = save.panel;
            const int searches = answers.shown(QStringLiteral("DBSearchDLG"));
            menu(command.tag)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(asked("MESS_DBSAVED"), 1);
            EXPECT_EQ(asked("MESS_ERR_FILESAVE"), save.errors);
            EXPECT_EQ(panels, QList<TukPanelRequest::Kind>{TukPanelRequest::Save}) << "no open panel followed";
            EXPECT_EQ(answers.shown(QStringLiteral("DBSearchDLG")), searches) << "no search followed";
            ASSERT_NE(table0(), nullptr);
            EXPECT_EQ(table0()->recordCount(), 1u) << "the record is still there";
            EXPECT_EQ(DatabaseManager::GetInstance()->getSaved(), 1) << "and still unsaved";
        }
    }
}

// A field name is data: one that looks like a text key is shown and kept as the user typed it.
TEST_F(DatabaseJourney, AFieldNameThatLooksLikeATextKeyStaysAsTyped)
{
    newDatabaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    answers.on(QStringLiteral("EditFieldNameDLG"), [](QWidget* w) {
        auto* first = w->findChild<QLineEdit*>(QStringLiteral("text01"));
        ASSERT_NE(first, nullptr);
        first->setFocus();
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("STR_OK"));
        QTest::mouseClick(okOf(w), Qt::LeftButton);
    });
    ui->editFieldName();
    ASSERT_EQ(answers.shown(QStringLiteral("EditFieldNameDLG")), 1);
    QApplication::processEvents();
    EXPECT_STREQ(table0()->getField()->getFieldNameAtFieldIndex(1), "STR_OK");
    auto* list = ui->window()->findChild<QTableView*>(QStringLiteral("databaseList2"));
    ASSERT_NE(list, nullptr);
    const QString header = list->model()->headerData(0, Qt::Horizontal).toString();
    EXPECT_TRUE(header.endsWith(QStringLiteral(" : STR_OK"))) << header.toStdString();
    // Shown again (the pane redraws its headers on every change): still the user's name.
    menu(224)->trigger();
    menu(224)->trigger();
    EXPECT_STREQ(table0()->getField()->getFieldNameAtFieldIndex(1), "STR_OK");
}

// Quit asks once; No ends the program without asking again, Cancel keeps it running with everything as it was.
TEST_F(JourneyTest, QuitAsksOnce)
{
    const struct {
        const char* road;
        int answer;
        bool ends;
    } cases[] = {
        {"Quit answered No", -1, true},
        {"Quit answered Cancel", 0, false},
        {"the window's close button answered No", -1, true},
        {"the window's close button answered Cancel", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        ui->window()->show();
        app->setMDoSaveCheck(true);
        newLabelTyping(kTyped);
        ASSERT_FALSE(HasFatalFailure());
        controller->deActivateTextObject();
        alertAnswers = {c.answer, c.answer};
        const bool byMenu = QString(c.road).startsWith("Quit");
        QTimer::singleShot(0, [&] {
            if (byMenu)
                menu(127)->trigger();
            else
                ui->window()->close();
        });
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        stillRunning.start(1500);
        const int status = QApplication::exec();
        stillRunning.stop();
        EXPECT_EQ(asked("MESS_NOT_SAVELABEL"), 1) << alerts.join(", ").toStdString();
        EXPECT_EQ(status == 0, c.ends) << "status " << status;
        if (!c.ends) {
            EXPECT_TRUE(ui->window()->isVisible());
            EXPECT_TRUE(TukDocumentState::isModified());
            EXPECT_EQ(textsOf(current()), QStringList{kTyped});
        }
    }
}

// A command that empties the undo history but leaves the label on the window keeps the label unsaved: after the
// user answered No to saving, Quit, New, Open and the close button still ask. A recent label that did open is
// unchanged: nothing is asked for it.
TEST_F(JourneyTest, EmptyingTheUndoHistoryKeepsTheLabelUnsaved)
{
    const QString backup = folder + QStringLiteral("/addresses.vqbk");
    QByteArray backupBytes = backup.toUtf8();
    char* backupFile = backupBytes.data();
    ASSERT_EQ(BackupRestore::backupSettingsData(backupFile, BACKUPRESTOREFLAGS_RETURNADDRESS, 1), TUK_OK);
    answers.on(QStringLiteral("RestoreBackupDLG"), [](QWidget* w) { okOf(w)->click(); });
    // Two recent labels: one whose file is then removed, one that opens.
    const QString gone = folder + QStringLiteral("/Gone.vq");
    const QString kept = folder + QStringLiteral("/Kept.vq");
    for (const QString& path : {gone, kept}) {
        answerSave(path);
        ASSERT_EQ(manager->saveAsLabel(), 1);
    }
    ASSERT_TRUE(QFile::remove(gone));
    const auto clickRecent = [&](const QString& name) {
        ViewButtonMatrix* matrix = ui->navigationPane()->pallete()->matrix();
        for (int i = 0; i < matrix->count(); ++i)
            if (matrix->cellAt(i).name == name) {
                QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrame(i).center());
                return;
            }
        ADD_FAILURE() << "no recent label " << name.toStdString();
    };
    const auto objectCount = [&] { return current().getRootLabelObjectRef()->getObjectsRef()->size(); };
    // A new label with a rectangle drawn on it: two objects, one step to undo.
    const auto drawRectangle = [&] {
        ui->window()->show();
        app->setMDoSaveCheck(true);
        controller->deActivateTextObject();
        TukDocumentState::clearUndo();
        alertAnswers.clear();
        ui->requestNewLabel();
        controller->deActivateTextObject();
        dragOut(OBJECTTYPE_ILLUST, 2, {150, 4}, {200, 30});
        QApplication::processEvents();
        ASSERT_EQ(objectCount(), 2u);
        ASSERT_TRUE(TukComFunc::canUndo());
        alerts.clear();
    };

    const struct {
        const char* command;
        std::function<void()> run;
    } emptying[] = {
        {"Options > Restore", [&] {
             answerPanel(backup);
             menu(262)->trigger();
         }},
        {"a recent label whose file is gone", [&] { clickRecent(QStringLiteral("Gone")); }},
    };
    const struct {
        const char* command;
        std::function<void()> run;
    } later[] = {
        {"Quit", [&] { EXPECT_FALSE(app->applicationShouldTerminate()); }},
        {"Label > New", [&] { menu(201)->trigger(); }},
        {"Label > Open", [&] { menu(202)->trigger(); }},
        {"the window's close button", [&] { ui->window()->close(); }},
    };
    for (const auto& first : emptying) {
        for (const auto& then : later) {
            SCOPED_TRACE(std::string(first.command) + ", then " + then.command);
            drawRectangle();
            ASSERT_FALSE(HasFatalFailure());
            alertAnswers = {-1}; // No: do not save
            first.run();
            QApplication::processEvents();
            EXPECT_EQ(asked("MESS_NOT_SAVELABEL"), 1) << alerts.join(", ").toStdString();
            EXPECT_EQ(objectCount(), 2u) << "the rectangle is still on the label";
            EXPECT_TRUE(TukDocumentState::isModified()) << "and not saved";

            alerts.clear();
            cancelPanels();
            alertAnswers = {0, 0}; // Cancel
            then.run();
            QApplication::processEvents();
            EXPECT_EQ(asked("MESS_NOT_SAVELABEL"), 1) << alerts.join(", ").toStdString();
            EXPECT_EQ(objectCount(), 2u);
            EXPECT_TRUE(ui->window()->isVisible());
        }
    }

    SCOPED_TRACE("a recent label that opens");
    drawRectangle();
    ASSERT_FALSE(HasFatalFailure());
    alertAnswers = {-1};
    clickRecent(QStringLiteral("Kept"));
    EXPECT_EQ(manager->labelLink().labelName(), QStringLiteral("Kept"));
    EXPECT_FALSE(TukComFunc::canUndo());
    EXPECT_FALSE(TukDocumentState::isModified()) << "the label just opened holds no change";
    alerts.clear();
    EXPECT_TRUE(app->applicationShouldTerminate());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
}

} // namespace
