// Each print mode from end to end through the real main window's commands: Label > Print, a label file printed
// from File > Open, and Label > Print from Text File, to the private CUPS queue. Every captured page is read
// back: its texts (pdftotext), its barcodes (ZXing on pdftoppm's raster) and each object's ink against the
// canvas drawing of the same label and record.
#include "app/window/print/MainWindowPrint.h"
#include "app/base/AlertPicture.h"

#include "app/canvas/text/AttributedDatabase.h"
#include "app/base/TukBundle.h"
#include "app/base/TukFilePanel.h"
#include "app/panes/DatabasePane.h"
#include "app/print/PrintDLG.h"
#include "app/print/TukFilePrint.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/settings/AppSettingManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

using printtest::Drawing;
using printtest::MainWindowPrintTest;

const QChar kField1(0xF0A0);

const QRectF kTextBox(10, 8, 120, 26);
const QRectF kMergeBox(10, 40, 120, 22);
const QRectF kCode128Box(10, 68, 122, 44);
const QRectF kQrBox(150, 8, 48, 48);
const QRectF kPictureBox(210, 8, 56, 40);
const QRectF kFrameBox(210, 58, 56, 36);
const QRectF kDefaultTextBox(150, 100, 116, 40);
const QString kQrData = QStringLiteral("VARNETTA-QR-1");

// The barcodes ZXing finds on a page, sorted.
QStringList decodeAll(const QImage& page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    texts.sort();
    return texts;
}

class PrintModesTest : public MainWindowPrintTest {
protected:
    void SetUp() override
    {
        MainWindowPrintTest::SetUp();
        if (HasFatalFailure())
            return;
        VARNETTA_REQUIRE_CUPS();
        databasePath = saveDatabase(QStringLiteral("names.vqdb"), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        labelPath = folder + QStringLiteral("/Parcel.vq");
        writeLabel(labelPath, databasePath);
    }

    // A database of the general layout with one record per value in field 1.
    QString saveDatabase(const QString& name, const QStringList& values) const
    {
        Database* general = AppSettingManager::GetInstance()->getDefaultGeneralRef();
        EXPECT_NE(general, nullptr);
        DatabaseTable table(*general->getDatabaseTableAtIndex(0));
        std::vector<TableRecord> records;
        for (const QString& value : values) {
            TableRecord record;
            record.setCellAtFieldIndex(value.toUtf8().constData(), 1);
            record.setIndex(static_cast<int>(records.size()));
            records.push_back(record);
        }
        table.setRecords(records);
        Database database("");
        database.insertTableAtIndex(std::move(table), 0);
        const QString path = folder + "/" + name;
        EXPECT_EQ(DatabaseManager::GetInstance()->save(path.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA,
                      database),
            0u);
        return path;
    }

    // The label of every printed kind, linked to the database and stored with its second record chosen.
    void writeLabel(const QString& path, const QString& database)
    {
        ASSERT_EQ(DatabaseManager::GetInstance()->load(database.toUtf8().constData()), TUK_OK);
        Label* label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        addText(label, kTextBox, QStringLiteral("Varnetta"), 18);
        auto* merge = static_cast<TextLabelObject*>(add(label, OBJECTTYPE_TEXT, kMergeBox));
        TukAttributedString merged;
        AttributedDatabase::addFieldID(merged, kField1.unicode(), QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(merged, 14);
        *merge->getAttributeTextRef() = *AttributedTukString::copyTUKString(merged);
        addBarcode(label, kCode128Box, BARCODETYPE_CODE128, QString(kField1), true);
        addBarcode(label, kQrBox, BARCODETYPE_QRCODE, kQrData, false);
        addPicture(label, kPictureBox);
        addFrame(label, kFrameBox);
        TextLabelObject* defaultText = addText(label, kDefaultTextBox, QStringLiteral("Name"), 12);
        label->setDefaultTextID(defaultText->getObjectID());
        QByteArray linked = database.toUtf8();
        label->setConnectDBPath(linked.data());
        label->setSelectedRecordIndex(1);
        ASSERT_TRUE(saveCoreLabel(path));
    }

    static QList<inktest::Region> regions()
    {
        return {region(QStringLiteral("text"), kTextBox, kTextSlackMm),
            region(QStringLiteral("merge field"), kMergeBox, kTextSlackMm),
            region(QStringLiteral("Code 128"), kCode128Box), region(QStringLiteral("QR code"), kQrBox),
            region(QStringLiteral("picture"), kPictureBox), region(QStringLiteral("frame"), kFrameBox),
            region(QStringLiteral("default text"), kDefaultTextBox, kTextSlackMm)};
    }

    // Compares a captured page's ink object by object with the canvas of the main window at 200 %; the regions
    // whose content the print fills differently from the canvas are left out by name.
    void expectPageLikeCanvas(const Drawing& page, const QStringList& skip = {})
    {
        expectPageLike(page, canvasAt("200"), skip);
    }

    static void expectPageLike(const Drawing& page, const Drawing& canvas, const QStringList& skip = {})
    {
        QList<inktest::Region> compared;
        for (const inktest::Region& r : regions())
            if (!skip.contains(r.name))
                compared << r;
        const QList<QRectF> drawn = inktest::inkPerRegion(canvas.image, canvas.origin, canvas.dotsPerMm, compared);
        const QList<QRectF> printed = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm, compared);
        for (qsizetype i = 0; i < printed.size(); ++i)
            EXPECT_FALSE(printed.at(i).isEmpty()) << compared.at(i).name.toStdString() << " printed no ink";
        const double tolerance = 1.0 / page.dotsPerMm + 1.0 / canvas.dotsPerMm;
        const QStringList wrong = inktest::boundsMismatches(compared, drawn, printed, tolerance);
        EXPECT_TRUE(wrong.isEmpty()) << "canvas against page:\n" << wrong.join(QLatin1Char('\n')).toStdString();
    }

    // The record chosen in the database pane, as a click on its row chooses it.
    void chooseRecord(int row)
    {
        ASSERT_NE(ui->databasePane(), nullptr);
        auto* list = ui->databasePane()->findChild<QTableView*>(QStringLiteral("databaseList2"));
        ASSERT_NE(list, nullptr);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        settle();
        ASSERT_EQ(app->mSelectRecordIndex(), row);
    }

    // The job the command printed; none when it printed nothing.
    std::optional<cupstest::CapturedJob> printed(int before) const
    {
        if (TukPrint::lastJobID() == before)
            return std::nullopt;
        return cupstest::waitForCapturedJob(TukPrint::lastJobID());
    }

    static void savePage(const Drawing& page, const char* name)
    {
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            page.image.save(QString::fromLocal8Bit(dir) + "/" + name);
    }

    QString databasePath;
    QString labelPath;
};

TEST_F(PrintModesTest, LabelPrintPrintsTheOpenLabelWithThePanesRecord)
{
    openThroughWindow(labelPath);
    Label* label = LabelManager::GetInstance()->getLabelRef();
    ASSERT_EQ(root()->objectViews().size(), 7);
    chooseRecord(1);
    const QString name = QStringLiteral("Bob");

    const int before = TukPrint::lastJobID();
    ui->requestPrint();
    const auto job = printed(before);
    ASSERT_TRUE(job.has_value()) << "Label > Print printed nothing";
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 1);
    const QString text = cupstest::pdfPageTexts(job->documentPath).value(0);
    for (const QString& want : {QStringLiteral("Varnetta"), name, QStringLiteral("Name")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << " missing from: " << text.toStdString();
    const Drawing page = printedPage(job->documentPath, 1, label);
    savePage(page, "print-mode-1.png");
    EXPECT_EQ(decodeAll(page.image), (QStringList{name, kQrData}));
    expectPageLikeCanvas(page);
}

// A label linked to a database opens with the record it was saved with selected in the database pane, so its
// fields show and print that record without a click; with no record selected, Print says so and how to select
// one, and prints nothing.
TEST_F(PrintModesTest, ALinkedLabelOpensOnItsRecordAndPrintSaysWhenThereIsNone)
{
    openThroughWindow(labelPath);
    ASSERT_NE(ui->databasePane(), nullptr);
    auto* list = ui->databasePane()->findChild<QTableView*>(QStringLiteral("databaseList2"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(app->mSelectRecordIndex(), 1) << "the record the label was saved with";
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1) << "the pane shows it selected";
    EXPECT_EQ(rows.first().row(), 1);

    int before = TukPrint::lastJobID();
    ui->requestPrint();
    auto job = printed(before);
    ASSERT_TRUE(job.has_value()) << "Label > Print printed nothing";
    EXPECT_TRUE(cupstest::pdfPageTexts(job->documentPath).value(0).contains(QStringLiteral("Bob")));

    list->selectionModel()->clear();
    settle();
    ASSERT_EQ(app->mSelectRecordIndex(), -1);
    alerts.clear();
    alertRequests.clear();
    before = TukPrint::lastJobID();
    ui->requestPrint();
    settle();
    EXPECT_EQ(TukPrint::lastJobID(), before) << "nothing was sent";
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/MESS_ERR_PRINT_NORECORD")});
    if (alertRequests.size() == 1)
        keepAlertPicture(alertRequests.first(), QStringLiteral("alert-print-norecord"), responder());
}

TEST_F(PrintModesTest, ALabelFileOpenedForPrintingPrintsItsOwnRecord)
{
    // What the canvas shows of the file with its stored record.
    openThroughWindow(labelPath);
    Label* label = LabelManager::GetInstance()->getLabelRef();
    ASSERT_NE(label, nullptr);
    chooseRecord(1);
    const Drawing canvas = canvasAt("200");
    int rotate = TukPrint::kRotateNone;
    TukPrintEntry::pageSize(label, &rotate);

    // Another label in front, with another database, and the file printed from File > Open.
    answers.on(QStringLiteral("NewLabelDLG"), [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    ui->requestNewLabel();
    settle();
    ASSERT_EQ(DatabaseManager::GetInstance()->load(
                  saveDatabase(QStringLiteral("other.vqdb"), {QStringLiteral("Cid")}).toUtf8().constData()),
        TUK_OK);
    answerPanel(labelPath);
    panelAnswer.accessoryChecked = true;
    const int before = TukPrint::lastJobID();
    ui->requestOpenLabel();
    const auto job = printed(before);
    ASSERT_TRUE(job.has_value()) << "printing the label file printed nothing";
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 1);
    const QString text = cupstest::pdfPageTexts(job->documentPath).value(0);
    for (const QString& want : {QStringLiteral("Varnetta"), QStringLiteral("Bob"), QStringLiteral("Name")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << " missing from: " << text.toStdString();

    QImage image = cupstest::pdfPageImage(job->documentPath, 1, static_cast<int>(printtest::kPrinterDpi));
    if (rotate == TukPrint::kRotateTurned)
        image = image.transformed(QTransform().rotate(90));
    const Drawing page{image, QPointF(0, 0), inktest::dotsPerMm(printtest::kPrinterDpi)};
    savePage(page, "print-mode-2.png");
    EXPECT_EQ(decodeAll(page.image), (QStringList{QStringLiteral("Bob"), kQrData}));
    expectPageLike(page, canvas);
}

// Label > Open in the real file panel: names typed into its name field, the print box ticked, Open, then OK in
// the print dialog. Every chosen file prints as a job of its own, in the order typed, and the label in the
// window stays.
TEST_F(PrintModesTest, EveryLabelFileChosenForPrintingIsAJobOfItsOwn)
{
    // Each file says which it is; they go where the panel opens, so their names alone choose them.
    const QString shelf = TukComFunc::getLabelDirectoryPath();
    ASSERT_TRUE(QDir().mkpath(shelf));
    const QStringList words = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (const QString& word : words) {
        Label* label = newCoreLabel(10300);
        ASSERT_NE(label, nullptr);
        label->getRootLabelObjectRef()->removeAllLabelObject();
        addText(label, kTextBox, word, 18);
        ASSERT_TRUE(saveCoreLabel(shelf + QLatin1Char('/') + word + QStringLiteral(".vq")));
    }
    openThroughWindow(labelPath);
    Label* shown = LabelManager::GetInstance()->getLabelRef();
    ASSERT_NE(shown, nullptr);
    const QString shownPath = QString::fromUtf8(shown->getLabelFilePath());
    TukFilePanel::setResponder({});

    // Two copies of each, so a job's page count is its own.
    int copies = 0;
    answers.on(QStringLiteral("PrintDLG"), [this, &copies](QWidget* window) {
        // The family's shared queue, by name: other test programs add queues of the family meanwhile.
        auto* popup = window->findChild<QComboBox*>(QStringLiteral("printerPopup"));
        const int index = popup->findData(QString::fromLatin1(cupstest::kFamilyUsbQueue), PrintDLG::kQueueRole);
        EXPECT_GE(index, 0) << "the family's queue is listed";
        popup->setCurrentIndex(index);
        window->findChild<QAbstractButton*>(QStringLiteral("copyStepperUp"))->click();
        copies = window->findChild<QLineEdit*>(QStringLiteral("copyEText"))->text().toInt();
        answers.press(window, "okButton");
    });
    const QList<QStringList> orders = {{words[0], words[1]}, {words[1], words[0]}, words};
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
        QString typed;
        for (const QString& word : order)
            typed += QStringLiteral("\"%1.vq\" ").arg(word);
        bool panelShown = false;
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr) << "no file panel";
            panelShown = true;
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Typed as a user does, with the panel in front and its files listed.
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel, 60000));
            auto* list = panel->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 3; }, 60000))
                << "the panel never listed the files";
            name->setFocus();
            QTest::keyClicks(name, typed.trimmed());
            // The list shows the typed files chosen, none dropped by a later key.
            QStringList chosen;
            for (const QModelIndex& row : list->selectionModel()->selectedRows())
                chosen << QFileInfo(row.data(QFileSystemModel::FilePathRole).toString()).completeBaseName();
            chosen.sort();
            QStringList typedWords = order;
            typedWords.sort();
            EXPECT_EQ(chosen, typedWords) << "the rows chosen in the list";
            QCheckBox* box = nullptr;
            for (QCheckBox* b : panel->findChildren<QCheckBox*>())
                if (b->text() == TukLocalizedString("STR_SELECTLABEL_PRINT"))
                    box = b;
            ASSERT_NE(box, nullptr) << "no print box";
            box->click();
            if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
                panel->grab().save(QString::fromLocal8Bit(dir) + "/open-panel-" + order.join(u'-') + ".png");
            QTest::keyClick(name, Qt::Key_Return);
            if (panel->isVisible())
                panel->reject();
        });
        const int before = cupstest::newestServerJob();
        const int dialogs = answers.shown(QStringLiteral("PrintDLG"));
        ui->menuItemWithTag(202)->trigger();
        settle();
        ASSERT_TRUE(panelShown);
        EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), dialogs + 1) << "one print dialog for all files";
        ASSERT_GT(copies, 1);
        // Other test programs print to the same server meanwhile: the jobs of these files are those that print
        // one of their words, in the order of their numbers.
        QList<QStringList> ours;
        for (const int id : cupstest::serverJobsSince(before, cupstest::kFamilyUsbQueue)) {
            const auto job = cupstest::waitForCapturedJob(id);
            ASSERT_TRUE(job.has_value()) << "job " << id << " never reached the queue";
            const QStringList texts = cupstest::pdfPageTexts(job->documentPath);
            if (texts.isEmpty() || !words.contains(texts.first()))
                continue;
            EXPECT_EQ(cupstest::pdfInfo(job->documentPath).pages, copies);
            ours << texts;
        }
        ASSERT_EQ(ours.size(), order.size()) << "one job per file";
        for (qsizetype k = 0; k < ours.size(); ++k) {
            for (const QString& text : ours[k]) {
                EXPECT_EQ(text, order.value(k)) << "job " << k + 1 << " prints the file chosen " << k + 1 << ".";
            }
        }
        EXPECT_EQ(LabelManager::GetInstance()->getLabelRef(), shown) << "the window's label stays";
        EXPECT_EQ(QString::fromUtf8(shown->getLabelFilePath()), shownPath);
        EXPECT_EQ(root()->objectViews().size(), 7);
    }
}

TEST_F(PrintModesTest, PrintFromTextFileFillsTheDefaultTextWithEachRecord)
{
    openThroughWindow(labelPath);
    Label* label = LabelManager::GetInstance()->getLabelRef();
    chooseRecord(0);
    const QString name = QStringLiteral("Ann");
    // Records apart by a blank line; no line break after the last line.
    const QString csv = folder + QStringLiteral("/people.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Cid Moe,Rome\n\nDee Poe,Oslo");
    file.close();

    answerPanel(csv);
    answers.on(QStringLiteral("RecordSelectDLG"), [](QWidget* window) {
        ASSERT_EQ(window->findChild<QListWidget*>(QStringLiteral("recordList"))->count(), 2);
        window->findChild<QPushButton*>(QStringLiteral("allSelectButton"))->click();
        window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    const int before = TukPrint::lastJobID();
    ui->LabelPrintFiles();
    for (int i = 0; i < 500 && TukPrint::lastJobID() == before; ++i)
        settle();
    const auto job = printed(before);
    ASSERT_TRUE(job.has_value()) << "Print from Text File printed nothing";
    ASSERT_EQ(cupstest::pdfInfo(job->documentPath).pages, 2);
    const QStringList texts = cupstest::pdfPageTexts(job->documentPath);
    ASSERT_EQ(texts.size(), 2);
    const QStringList people = {QStringLiteral("Cid Moe,Rome"), QStringLiteral("Dee Poe,Oslo")};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(texts.at(p).contains(people.at(p))) << texts.at(p).toStdString();
        EXPECT_FALSE(texts.at(p).contains(QStringLiteral("Name"))) << "the default text is filled, not printed over";
        EXPECT_TRUE(texts.at(p).contains(QStringLiteral("Varnetta"))) << texts.at(p).toStdString();
        const Drawing page = printedPage(job->documentPath, p + 1, label);
        if (p == 0)
            savePage(page, "print-mode-3.png");
        EXPECT_EQ(decodeAll(page.image), (QStringList{name, kQrData}));
        // The record stands in the default text's box; everything else as the canvas draws it.
        const QList<QRectF> filled = inktest::inkPerRegion(page.image, page.origin, page.dotsPerMm,
            {region(QStringLiteral("default text"), kDefaultTextBox)});
        EXPECT_FALSE(filled.front().isEmpty()) << "the record is printed in the default text";
        expectPageLikeCanvas(page, {QStringLiteral("default text")});
    }
    // Nothing is printed over the label's corner, where an added text would start.
    const Drawing first = printedPage(job->documentPath, 1, label);
    const QList<QRectF> corner = inktest::inkPerRegion(first.image, first.origin, first.dotsPerMm,
        {{QStringLiteral("corner"), QRectF(0, 0, 3, 2.5)}});
    EXPECT_TRUE(corner.front().isEmpty());
}

} // namespace
