// Merge fields put into objects through the real main window's Object > Insert Field: a barcode takes three, the
// fourth is refused with the alert, Edit > Undo takes the last out, its data dialog shows them and adds one from
// its own list, and each checked record prints a page whose barcode reads that record's values. Every object kind
// goes through the same command: which take fields and how many, and which refuse them without an alert.
#include "app/window/print/MainWindowPrint.h"

#include "app/canvas/TUKObjectView.h"
#include "app/panes/DatabasePane.h"
#include "app/shell/MainUIController.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/GroupLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <ZXing/ReadBarcode.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using printtest::MainWindowPrintTest;

const QString kMaxField = QStringLiteral("MESS_CHECK/MESS_ERR_MAXFIELD");

// The merge-field character of field n (1 to 22) and the Insert Field item that inserts it.
QChar field(int n)
{
    return QChar(static_cast<char16_t>(n <= 13 ? 0xF0A0 + n - 1 : 0xF0AE + n - 14));
}
int insertTag(int n)
{
    return 420 + n;
}

// The Code 39 barcode ZXing reads in a drawing.
QString readCode39(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code39);
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QStringLiteral("<no barcode>");
}

class BarcodeFieldsTest : public MainWindowPrintTest {
protected:
    // A label of the objects, saved and opened through File > Open.
    void openLabel(const std::function<void(Label*)>& build)
    {
        Label* label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        build(label);
        const QString path = folder + QStringLiteral("/Fields.vq");
        ASSERT_TRUE(saveCoreLabel(path));
        openThroughWindow(path);
        ui->undoStack()->clear();
    }

    // A database of the general layout, one record per row of values (fields 1, 2, ...), opened in the window.
    void openDatabase(const QList<QStringList>& rows)
    {
        Database* general = AppSettingManager::GetInstance()->getDefaultGeneralRef();
        ASSERT_NE(general, nullptr);
        DatabaseTable table(*general->getDatabaseTableAtIndex(0));
        std::vector<TableRecord> records;
        for (const QStringList& values : rows) {
            TableRecord record;
            for (int f = 0; f < values.size(); ++f)
                record.setCellAtFieldIndex(values[f].toUtf8().constData(), static_cast<unsigned>(f + 1));
            record.setIndex(static_cast<int>(records.size()));
            records.push_back(record);
        }
        table.setRecords(records);
        Database database("");
        database.insertTableAtIndex(std::move(table), 0);
        const QString path = folder + QStringLiteral("/People.vqdb");
        ASSERT_EQ(DatabaseManager::GetInstance()->save(path.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA,
                      database),
            0u);
        ASSERT_TRUE(ui->openDatabaseFromPath(path));
        settle();
    }

    void chooseRecord(int row)
    {
        auto* list = ui->databasePane()->findChild<QTableView*>(QStringLiteral("databaseList2"));
        ASSERT_NE(list, nullptr);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        settle();
        ASSERT_EQ(app->mSelectRecordIndex(), row);
    }

    // A click on the i-th object selects it alone.
    void select(qsizetype i)
    {
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        const QPoint at = root()->objectViews().at(i)->frame().center().toPoint();
        QTest::mouseClick(sheet, Qt::LeftButton, {}, at);
        settle();
        ASSERT_EQ(root()->countSelectedObjectViews(), 1);
        ASSERT_TRUE(root()->objectViews().at(i)->viewSelected());
    }

    // A menu item as the user finds it: its menu validated as it opens.
    QAction* item(int tag) const
    {
        QAction* action = ui->menuItemWithTag(tag);
        if (auto* menu = qobject_cast<QMenu*>(action->parent()))
            emit menu->aboutToShow();
        return action;
    }

    // The data of the label's first object, a barcode.
    static QString barcodeData()
    {
        const auto* objects = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef()->getObjectsRef();
        auto* code = objects->empty() ? nullptr : dynamic_cast<BarcodeLabelObject*>(objects->front());
        return code != nullptr ? QString::fromUtf8(code->getProperty()->getText()) : QStringLiteral("<no barcode>");
    }

    // Steps Edit > Undo can take back.
    int undoSteps() const { return ui->undoStack()->index(); }

    static void saveShot(const QImage& image, const char* name)
    {
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(BarcodeFieldsTest, InsertFieldFillsABarcodeToThreeAndEachCheckedRecordPrintsItsValues)
{
    VARNETTA_REQUIRE_CUPS();
    const QRectF box(10, 20, 250, 70);
    openLabel([&](Label* label) { addBarcode(label, box, BARCODETYPE_CODE39, QStringLiteral("ABC"), true); });
    ASSERT_EQ(root()->objectViews().size(), 1);
    openDatabase({{"P1", "Q1", "S1"}, {"P2", "Q2", "S2"}, {"P3", "Q3", "S3"}});
    chooseRecord(0);
    alerts.clear();
    select(0);

    const QString abc = QStringLiteral("ABC");
    const struct {
        const char* what;
        int field;
        QString data;
        bool refused;
    } steps[] = {
        {"field 2", 2, abc + field(2), false},
        {"field 1", 1, abc + field(2) + field(1), false},
        {"field 3", 3, abc + field(2) + field(1) + field(3), false},
        {"a fourth field", 4, abc + field(2) + field(1) + field(3), true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        alerts.clear();
        const int before = undoSteps();
        QAction* insert = item(insertTag(s.field));
        ASSERT_TRUE(insert->isEnabled()) << "a selected barcode takes fields";
        insert->trigger();
        settle();
        EXPECT_EQ(barcodeData().toStdU16String(), s.data.toStdU16String());
        EXPECT_EQ(alerts.join(u',').toStdString(), s.refused ? kMaxField.toStdString() : std::string());
        EXPECT_EQ(undoSteps(), before + (s.refused ? 0 : 1)) << "one undo step per field, none for a refusal";
    }

    QAction* undo = item(211);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    settle();
    EXPECT_EQ(barcodeData().toStdU16String(), (abc + field(2) + field(1)).toStdU16String()) << "undo takes field 3";

    // The canvas shows the chosen record's values in the barcode.
    const printtest::Drawing canvas = canvasAt("400");
    saveShot(canvas.image, "barcode-fields-canvas.png");
    EXPECT_EQ(readCode39(canvas.image).toStdString(), "ABCQ1P1");
    canvasAt("100");

    // The data dialog shows both fields and adds field 3 from its own list at the end.
    select(0);
    QString shown;
    answers.on(QStringLiteral("editBarcodeTextDialog"), [&shown](QWidget* w) {
        auto* data = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
        auto* list = w->findChild<QComboBox*>(QStringLiteral("insertFieldPopup"));
        ASSERT_TRUE(data != nullptr && list != nullptr);
        shown = data->text();
        data->setFocus();
        data->end(false);
        list->setCurrentIndex(3);
        emit list->activated(3);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    const QPoint centre = root()->objectViews().at(0)->frame().center().toPoint();
    ASSERT_NE(root()->menuForEvent(centre), nullptr);
    QAction* change = root()->objectViews().at(0)->menuAction("RIGHT_CLICK_MENU_BARCODE");
    ASSERT_NE(change, nullptr);
    change->trigger();
    settle();
    ASSERT_EQ(answers.shown(QStringLiteral("editBarcodeTextDialog")), 1);
    EXPECT_EQ(shown.toStdU16String(), (abc + field(2) + field(1)).toStdU16String());
    EXPECT_EQ(barcodeData().toStdU16String(), (abc + field(2) + field(1) + field(3)).toStdU16String());

    // Every record checked in the database pane: one page each, its barcode that record's values.
    auto* all = ui->databasePane()->findChild<QCheckBox*>(QStringLiteral("allSelectChk"));
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
    ASSERT_TRUE(all->isChecked());
    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    ASSERT_NE(TukPrint::lastJobID(), before) << "Label > Print printed nothing";
    const auto job = cupstest::waitForCapturedJob(TukPrint::lastJobID());
    ASSERT_TRUE(job.has_value());
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 3);
    QStringList printed;
    for (int page = 1; page <= 3; ++page) {
        const printtest::Drawing drawn =
            printedPage(job->documentPath, page, LabelManager::GetInstance()->getLabelRef());
        if (page == 1)
            saveShot(drawn.image, "barcode-fields-page-1.png");
        printed << readCode39(drawn.image);
    }
    EXPECT_EQ(printed.join(u' ').toStdString(), "ABCQ1P1S1 ABCQ2P2S2 ABCQ3P3S3");
}

TEST_F(BarcodeFieldsTest, EachKindTakesFieldsUpToItsLimitOrRefusesThemWithoutAnAlert)
{
    // One object of each kind, apart from each other, in stacking order.
    const auto at = [](int i) { return QRectF(6 + (i % 5) * 54, 6 + (i / 5) * 66, 48, 58); };
    openLabel([&](Label* label) {
        addBarcode(label, at(0), BARCODETYPE_CODE39, QStringLiteral("AB"), false);
        addAddress(label, at(1), QStringLiteral("Home"));
        add(label, OBJECTTYPE_DATETIME, at(2));
        addPicture(label, at(3));
        addFrame(label, at(4));
        add(label, OBJECTTYPE_ILLUST, at(5), 1);
        add(label, OBJECTTYPE_ILLUST, at(6), 2);
        add(label, OBJECTTYPE_ILLUST, at(7), 3);
        int shape = 2;
        LabelObject* member = LabelObjectCreator::objectCreate({static_cast<float>(at(8).left()),
            static_cast<float>(at(8).top())}, {static_cast<float>(at(8).right()), static_cast<float>(at(8).bottom())},
            nullptr, &shape, OBJECTTYPE_ILLUST);
        std::vector<LabelObject*> members{member};
        LabelObject* group = LabelObjectCreator::objectCreate({0, 0}, {1, 1}, nullptr, &members, OBJECTTYPE_GROUP);
        member->Release();
        label->getRootLabelObjectRef()->addLabelObject(group, 1);
        group->Release();
        addText(label, at(9), QStringLiteral("Hi"), 10);
    });
    ASSERT_EQ(root()->objectViews().size(), 10);

    const struct {
        const char* kind;
        int limit; // 0: takes no fields
    } cases[] = {
        {"barcode", 3},
        {"return address", 0},
        {"date and time", 0},
        {"picture", 0},
        {"decorative frame", 0},
        {"line", 0},
        {"rectangle", 0},
        {"ellipse", 0},
        {"group", 0},
        {"text", 22}, // last: the label's allowance of 22 is all its own
    };
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.kind);
        select(i);
        ASSERT_FALSE(HasFatalFailure());
        const TUKObjectViewPtr view = root()->objectViews().at(i);
        alerts.clear();
        const int before = undoSteps();
        EXPECT_EQ(item(insertTag(1))->isEnabled(), c.limit > 0) << "Insert Field follows the kind";
        if (c.limit == 0) {
            // Even sent while the menu item is off, the field changes nothing and says nothing.
            const QByteArray stored = view->doSerialize();
            QAction* insert = ui->menuItemWithTag(insertTag(1));
            insert->setEnabled(true);
            insert->trigger();
            settle();
            EXPECT_EQ(view->doSerialize(), stored);
            EXPECT_FALSE(view->addDBField(field(1).unicode(), 0));
            EXPECT_EQ(undoSteps(), before);
            EXPECT_EQ(alerts.join(u',').toStdString(), "");
            continue;
        }
        for (int n = 1; n <= c.limit; ++n) {
            item(insertTag(n))->trigger();
            settle();
        }
        EXPECT_EQ(view->countDataBaseFieldID(), c.limit);
        EXPECT_EQ(alerts.count(kMaxField), 0) << "no alert up to the limit";
        const int full = undoSteps();
        item(insertTag(1))->trigger();
        settle();
        EXPECT_EQ(view->countDataBaseFieldID(), c.limit) << "one past the limit is refused";
        EXPECT_EQ(alerts.count(kMaxField), 1);
        EXPECT_EQ(undoSteps(), full);
        // Back to no fields, so the next kind has the label's whole allowance.
        if (i + 1 < std::ssize(cases)) {
            for (int n = 0; n < c.limit; ++n)
                item(211)->trigger();
            settle();
            EXPECT_EQ(view->countDataBaseFieldID(), 0);
        }
    }
}

} // namespace
