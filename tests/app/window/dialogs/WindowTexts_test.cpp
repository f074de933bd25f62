// Walks every window of the program (the main window with its menus, the dialogs of the commands, the property
// dialogs with their pickers and the camera, the print and record dialogs) and fails on any visible text that is a text key.
#include "app/canvas/CanvasFixture.h"
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/dialogs/AddDBTemplateDLG.h"
#include "app/dialogs/ApplyTemlpateLabelDLG.h"
#include "app/dialogs/DBConnectDLG.h"
#include "app/dialogs/DBSearchDLG.h"
#include "app/dialogs/DefaultSettingDLG.h"
#include "app/dialogs/DelDBTemplateDLG.h"
#include "app/dialogs/DelTemlpateLabelDLG.h"
#include "app/dialogs/EditFieldNameDLG.h"
#include "app/dialogs/ExportFormatDLG.h"
#include "app/dialogs/LabelPropertyDLG.h"
#include "app/dialogs/NUZWebsiteMessDLG.h"
#include "app/dialogs/NewLabelDLG.h"
#include "app/dialogs/RecordsManagersDLG.h"
#include "app/dialogs/RestoreBackupDLG.h"
#include "app/dialogs/SaveTemplateLabelDLG.h"
#include "app/dialogs/SelDBTemplateDLG.h"
#include "app/dialogs/SettingDLG.h"
#include "app/dialogs/VersionDLG.h"
#include "app/editors/AddressPropertyDLG.h"
#include "app/editors/BarcodePropertyDLG.h"
#include "app/editors/CameraCaptureDLG.h"
#include "app/editors/ChangeAddressDLG.h"
#include "app/editors/ClipArtDLG.h"
#include "app/editors/DateTimePropertyDLG.h"
#include "app/editors/DecoFrameDLG.h"
#include "app/editors/DecoFramePropertyDLG.h"
#include "app/editors/EditBarcodeTextDLG.h"
#include "app/editors/GraphicPropertyDLG.h"
#include "app/editors/GroupPropertyDLG.h"
#include "app/editors/PicturePropertyDLG.h"
#include "app/editors/PropertyDialogBase.h"
#include "app/editors/TextPropertyDLG.h"
#include "app/panes/NaviPaneOptionDLG.h"
#include "app/panes/NavigationPane.h"
#include "app/print/CheckBarcodeMessDLG.h"
#include "app/print/PrintDLG.h"
#include "app/print/ProgressDLG.h"
#include "app/print/RecordSelectDLG.h"
#include "app/print/SerialNumInquiry.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/FrameLabelObject.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// One camera that opens and runs and never sends a frame.
class StillCamera : public TukCaptureDevice, public TukCaptureDeviceSource {
public:
    bool open(QString*) override { return mOpen = true; }
    bool isOpen() const override { return mOpen; }
    void close() override { mOpen = mRunning = false; }
    // The handler is dropped, so the camera dialog stays in its state of waiting for a first
    // picture. The assignment is also the return value, which reports success.
    bool startRunning(FrameHandler, QString*) override { return mRunning = true; }
    void stopRunning() override { mRunning = false; }
    bool isRunning() const override { return mRunning; }
    std::vector<TukCaptureDeviceInfo> inputDevices() override { return {{QStringLiteral("Desk camera"), "cam0"}}; }
    std::unique_ptr<TukCaptureDevice> deviceWithUniqueID(const QString&) override
    {
        // Gives a new camera whatever ID is asked for. Its open and running flags are its own,
        // apart from those of the object serving as the source.
        return std::make_unique<StillCamera>();
    }

private:
    bool mOpen = false;
    bool mRunning = false;
};

// Joins the started program with a canvas model, so that both the command dialogs and the property
// dialogs can open. Each window goes through check(), which adds to found and walked, and the test
// judges the two totals at the end.
class WindowTexts : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        setUpCanvas();
        controller.setUndoStack(&stack);
        // The property dialogs reach the canvas through this global pointer, so it has to be set
        // before one of them is shown.
        setPropertyDialogController(&controller);
        // Puts one fixed printer in the print dialog, so the texts read there do not depend on the
        // machine's printers. The hyphen in its names keeps them from having the shape of a key.
        PrintDLG::setPrinterListSource([](KMenu::MenuData* data, QStringList* queues) {
            const QString row[3] = {"NUZ TUK-100", "usb://NUZ/TUK-100?serial=1", "1"};
            KMenu::AddMenuData(data, &row[0], &row[1], &row[2], 0x0101, 1);
            queues->append(QStringLiteral("NUZ_TUK-100"));
        });
    }

    void TearDown() override
    {
        // Both globals are reset before the canvas is torn down; the controller is a member of
        // this test, and a pointer left behind would outlive it.
        PrintDLG::setPrinterListSource({});
        setPropertyDialogController(nullptr);
        tearDownCanvas();
        RealCoreTest::TearDown();
    }

    // A text a user would read as a key: capitals, digits and underscores with at least one underscore, that is a
    // key of the table or has a key's prefix.
    static bool looksLikeKey(const QString& text)
    {
        static const QRegularExpression shape(QStringLiteral("^[A-Z0-9_]+$"));
        // The shape alone is not enough: "UPC_A" has it and is a proper barcode name, so the table
        // or a prefix must decide as well. "STR_ok" already fails here on its small letters.
        if (!text.contains(u'_') || !shape.match(text).hasMatch())
            return false;
        // The prefixes catch a key that is absent from the table, such as "MESS_NOT_IN_TABLE",
        // which hasKey alone would let through.
        return TukBundle::mainBundle().hasKey(text) || text.startsWith(QLatin1String("STR_"))
            || text.startsWith(QLatin1String("MESS_"));
    }

    static void collectMenu(const QMenu* menu, QStringList& texts)
    {
        texts << menu->title();
        for (const QAction* action : menu->actions()) {
            // An action can carry a separate icon text, so both are read. Submenus are followed to
            // any depth.
            texts << action->text() << action->iconText();
            if (action->menu() != nullptr)
                collectMenu(action->menu(), texts);
        }
    }

    // Every text the window shows: title, labels, buttons, group boxes, tabs, list and combo items, headers, menus.
    void check(QWidget* window, const QString& where)
    {
        // The child searches below go through all levels and do not ask whether a widget is
        // visible, so texts on hidden pages are read too.
        QStringList texts{window->windowTitle()};
        for (const auto* label : window->findChildren<QLabel*>())
            texts << label->text();
        for (const auto* button : window->findChildren<QAbstractButton*>())
            texts << button->text();
        for (const auto* group : window->findChildren<QGroupBox*>())
            texts << group->title();
        for (const auto* tabs : window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        for (const auto* combo : window->findChildren<QComboBox*>())
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        for (const auto* view : window->findChildren<QAbstractItemView*>()) {
            // Reads the model rather than the painted cells, so rows scrolled out of sight count
            // as well. A view without a model has nothing to read.
            const QAbstractItemModel* model = view->model();
            if (model == nullptr)
                continue;
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString();
            // At most 50 rows of a view are read, which bounds the work on long lists; a key from
            // the 51st row on would not be noticed. Only top-level rows are visited, as index()
            // gets no parent.
            for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    texts << model->index(r, c).data().toString();
        }
        // A submenu may be collected twice, once as a child of the window and once through its
        // parent menu. That can only repeat a line in found, not change the verdict.
        for (const auto* menu : window->findChildren<QMenu*>())
            collectMenu(menu, texts);
        for (const QAction* action : window->actions())
            texts << action->text();
        // Counted per call and not per text, so a window without any text still counts as read.
        ++walked;
        for (const QString& text : texts)
            if (looksLikeKey(text))
                found << where + ": " + text;
    }

    template <class Dialog> void walk(Dialog& dialog, const QString& where)
    {
        // check() runs while the dialog is open. If the dialog never gets that far, walked stays
        // behind and the total at the end shows it.
        dialogtest::runDialog(dialog, [&] { check(dialog.window(), where); });
    }
    template <class Dialog, class Show> void walk(Dialog& dialog, const QString& where, Show show)
    {
        // For dialogs whose show() needs arguments: the caller passes a function that opens the
        // dialog, and the reading is the same.
        dialogtest::runDialog(dialog, [&] { check(dialog.window(), where); }, show);
    }
    void walkProperties(PropertyDialogBase& dialog, const QString& where, LabelObject* object)
    {
        // The views are rebuilt from the label's objects first, so the object has a view by the
        // time the dialog is given its ID.
        controller.rebuildRootGroupView();
        walk(dialog, where, [&] { return dialog.show(0, {objectIDToData(object->getObjectID())}); });
    }

    TUKLabelViewController controller;
    // One entry per offending text, written as the window's name, a colon and the text, so a
    // failure says where to look.
    QStringList found;
    int walked = 0;
};

TEST_F(WindowTexts, NoWindowShowsARawKey)
{
    // The detector is tried first, because one that matched nothing would let the whole walk pass.
    // These four cover the table and the prefixes; the next five have the wrong shape or are not
    // keys.
    for (const char* key : {"STR_OK", "MESS_NOT_IN_TABLE", "LIST_OBJECT_TEXT", "DEFAULT_FIELD01"})
        EXPECT_TRUE(looksLikeKey(QString::fromLatin1(key))) << key;
    for (const char* text : {"OK", "UPC_A", "Code 39", "STR_ok", "ABC_DEF"})
        EXPECT_FALSE(looksLikeKey(QString::fromLatin1(text))) << text;

    // A small table with a title row and two records, used by the import and record-selection
    // dialogs, which need a file to show.
    const QString csv = QDir(folder).filePath("people.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name,Town\r\nAda,London\r\nGrace,Arlington\r\n");
    // Closed here so that the contents are on disk before a dialog opens the file.
    file.close();

    QMainWindow* main = ui->window();
    ASSERT_NE(main, nullptr);
    main->show();
    check(main, "main window");

    // The dialogs of the commands.
    { DBConnectDLG d; d.setImportDBPath(csv); walk(d, "import"); }
    { SelDBTemplateDLG d; walk(d, "database template"); }
    { AddDBTemplateDLG d; walk(d, "save database template"); }
    { DelDBTemplateDLG d; walk(d, "delete database template"); }
    { SaveTemplateLabelDLG d; walk(d, "save template"); }
    { ApplyTemlpateLabelDLG d; walk(d, "apply template"); }
    { DelTemlpateLabelDLG d; walk(d, "delete template"); }
    { DBSearchDLG d; walk(d, "database search"); check(d.searchWindow(), "searching panel"); }
    { DefaultSettingDLG d; walk(d, "default settings"); }
    { NewLabelDLG d; walk(d, "new label"); }
    { LabelPropertyDLG d; walk(d, "label properties"); }
    { SettingDLG d; walk(d, "settings"); }
    { VersionDLG d; walk(d, "version"); }
    { NUZWebsiteMessDLG d; walk(d, "website message"); }
    { RestoreBackupDLG d; walk(d, "backup choice", [&d] { return d.show(1, QString()); }); }
    {
        // The dialog gets a pointer to this list. Declared before the dialog, the list is
        // destroyed after it.
        QList<ButtonOrderCls> buttons{{1, 1, 1, {}}, {1, 1, 2, {}}, {1, 2, 3, {}}};
        NaviPaneOptionDLG d;
        walk(d, "navigation options", [&] { return d.show(&buttons); });
    }

    // The records and print dialogs.
    { RecordsManagersDLG d; walk(d, "records"); }
    { EditFieldNameDLG d; walk(d, "field names"); }
    { ExportFormatDLG d; walk(d, "export format"); }
    { PrintDLG d; walk(d, "print"); }
    { RecordSelectDLG d; walk(d, "record select", [&] { return d.show(csv); }); }
    { SerialNumInquiry d; walk(d, "start number"); }
    { CheckBarcodeMessDLG d; walk(d, "barcode warning"); }
    {
        ProgressDLG d;
        // The progress window is shown and hidden by its own calls instead of being run as a
        // dialog, so it is checked directly between the two.
        d.showProgressWindow();
        check(d.window(), "progress");
        d.hideProgressWindow();
    }

    // The property dialogs, one object of each kind, and the pickers.
    LabelObject* text = addObject(OBJECTTYPE_TEXT, 20, 20, 100, 30);
    // The objects are placed so that none overlaps another, and each is kept by pointer for the
    // dialog of its kind further down.
    LabelObject* picture = addObject(OBJECTTYPE_PICTURE, 20, 60, 60, 40);
    LabelObject* barcode = addObject(OBJECTTYPE_BARCODE, 20, 110, 120, 50);
    LabelObject* shape = addObject(OBJECTTYPE_ILLUST, 150, 20, 60, 30);
    LabelObject* frame = addObject(OBJECTTYPE_FRAME, 150, 60, 100, 60);
    LabelObject* dateTime = addObject(OBJECTTYPE_DATETIME, 150, 130, 100, 20);
    LabelObject* address = addObject(OBJECTTYPE_ADDRESS, 150, 160, 120, 60);
    // These two shapes exist only to be grouped, which gives the group dialog its object; the
    // shape dialog uses the earlier one.
    LabelObject* a = addObject(OBJECTTYPE_ILLUST, 260, 20, 30, 20);
    LabelObject* b = addObject(OBJECTTYPE_ILLUST, 260, 50, 30, 20);
    ASSERT_TRUE(text && picture && barcode && shape && frame && dateTime && address && a && b);
    // Grouping works on views, so the views must exist before they are looked up by object ID.
    controller.rebuildRootGroupView();
    controller.rootGroupView()->grouppedObjectViews(
        {controller.objectViewAtUUID(objectIDToData(a->getObjectID())),
            controller.objectViewAtUUID(objectIDToData(b->getObjectID()))});
    // The new group is taken from the end of the root list, so this has to come straight after the
    // grouping: an object added in between would be picked up instead.
    LabelObject* group = rootObject->getObjectsRef()->back();
    { TextPropertyDLG d; walkProperties(d, "text properties", text); }
    { PicturePropertyDLG d; walkProperties(d, "picture properties", picture); }
    { BarcodePropertyDLG d; walkProperties(d, "barcode properties", barcode); }
    { GraphicPropertyDLG d; walkProperties(d, "shape properties", shape); }
    { DecoFramePropertyDLG d; walkProperties(d, "frame properties", frame); }
    { DateTimePropertyDLG d; walkProperties(d, "date and time properties", dateTime); }
    { AddressPropertyDLG d; walkProperties(d, "return address properties", address); }
    { GroupPropertyDLG d; walkProperties(d, "group properties", group); }
    {
        ChangeAddressDLG d;
        walk(d, "new return address", [&] { return d.show(1, address, nullptr); });
    }
    {
        DecoFrameDLG d;
        // The cast is valid because the object was created as OBJECTTYPE_FRAME; the barcode below
        // is cast on the same ground.
        walk(d, "frame picker", [&] { return d.show(static_cast<FrameLabelObject*>(frame), nullptr); });
    }
    {
        EditBarcodeTextDLG d;
        walk(d, "barcode text", [&] { return d.show(static_cast<BarcodeLabelObject*>(barcode), nullptr); });
    }
    { ClipArtDLG d; walk(d, "clip art"); }
    {
        StillCamera camera;
        // Set before the dialog is constructed, so that it finds this camera and not a device of
        // the machine. The source is kept as a raw pointer to a local, which is why it is cleared
        // before the block ends.
        TukCaptureDeviceSource::setCurrent(&camera);
        CameraCaptureDLG d;
        walk(d, "camera");
        TukCaptureDeviceSource::setCurrent(nullptr);
    }

    // One for the main window, 17 for the command dialogs (the search counts twice, for its dialog
    // and its panel), 8 for records and printing, 8 for properties and 5 for the pickers make 39.
    // Adding or removing a window here means changing this number.
    EXPECT_EQ(walked, 39) << "a window that did not open was not read";
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    main->hide();
}

} // namespace
