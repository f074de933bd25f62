// The real main window shows the state a command left, without another click: the canvas after a change dialog
// of an object's context menu, the format toolbar and the object list after a property dialog and after Select
// All, the Edit menu and toolbar while a text is edited in place, the default-settings tabs, and a turned text
// while its editor is open.
#include "app/shell/RealCoreFixture.h"

#include "app/base/DocumentLink.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/charTextField.h"
#include "app/base/controls/myStepper.h"
#include "app/base/controls/myTextField.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/dialogs/DefaultSettingDLG.h"
#include "app/panes/DatabasePane.h"
#include "app/panes/NavigationPane.h"
#include "app/panes/PaneBase.h"
#include "app/panes/SidePane.h"
#include "app/panes/ViewButtonPallete.h"
#include "app/panes/SubToolbar.h"
#include "app/shell/MainUIController.h"
#include "app/shell/ToolbarItemView.h"
#include "core/label/CommonProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"
#include "core/text/TUKString.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Handling one event often queues another, such as a repaint after a layout change, so the queue
// is run several times. It does not wait: a timer that is not yet due stays pending.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The object comes last here, unlike in postNotification, because most callers give none. Delivery
// is synchronous, so the observers have run when this returns.
void post(const char* name, const QVariantMap& info = {}, const QVariant& object = {})
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), object, info);
}

// Answers the next modal dialog from inside its loop: prepare acts on it, then its OK.
void okNextDialog(std::function<void(QDialog*)> prepare = {})
{
    // Call this right before the command that opens the dialog. The timer fires as soon as an
    // event loop runs, which should be the dialog's own; a settle() in between would fire it too
    // early and fail the assertion. The function is captured by value because okNextDialog has
    // long returned by then.
    QTimer::singleShot(0, [prepare] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "a dialog runs";
        if (prepare)
            prepare(dialog);
        // A disabled OK is not clicked, and the dialog then falls to the reject below.
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton")); ok != nullptr && ok->isEnabled())
            ok->click();
        // A dialog still open here would keep its event loop, and with it the test, running for
        // ever.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints itself while it is being
        // counted.
        return false;
    }
};

// The canvas looks up its views and the object list names its rows by this byte form of the
// identifier.
QByteArray idOf(const LabelObject* object)
{
    return objectIDToData(object->getObjectID());
}

// Tests put objects straight into the label's core tree with add or addText, then call reload so
// that canvas and object list are built from it, and only then click or run commands. Views are
// looked up by object identifier, since a reload can replace them.
class WindowFollowsCommandsTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // An assertion that fails in the base SetUp only ends that function, so its failure has to
        // be asked for here before the label is touched.
        if (HasFatalFailure())
            return;
        Label* label = LabelManager::GetInstance()->getLabelRef();
        // The identifier is held by the label and by its property, and both are set to agree. The
        // largest type takes its place once the window is up.
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        root = label->getRootLabelObjectRef();
        root->removeAllLabelObject();
        // The window opens as on a first start, whatever an earlier test left shown or hidden.
        apptest::forgetWindowDefaults();
        ui->showMainUI();
        ui->window()->resize(1100, 720);
        settle();
        // The window has to be shown before the controller and the canvas widget are fetched.
        controller = app->mLabelViewController();
        sheet = ui->labelMainView();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(sheet, nullptr);
        // The largest installed type, so every object of a test lies on the paper.
        const TUKLabelType* largest = nullptr;
        // Compares paper areas; with the strict comparison the first of several equally large
        // types wins.
        for (const auto& type : realcore::installedTypes())
            if (largest == nullptr
                || type->getPaperSize().width * type->getPaperSize().height
                    > largest->getPaperSize().width * largest->getPaperSize().height)
                largest = type.get();
        ASSERT_NE(largest, nullptr);
        const tagTUKMargin margin = largest->getPaperMargin();
        // Type, size and margins go through the controller, as a command would set them.
        LabelUndoSetter::setLabelTypeID(*controller, largest->getLabelTypeID());
        LabelUndoSetter::setSize(*controller, largest->getPaperSize().width, largest->getPaperSize().height);
        LabelUndoSetter::setMargin(*controller, margin.top, margin.bottom, margin.left, margin.right);
        post(kLabelUpdateNotification);
        // Setting up the label must not count as history: tests compare the number of undo steps
        // with what their own command added.
        ui->undoStack()->clear();
        settle();
    }

    void TearDown() override
    {
        // The ui pointer may still be null when the base SetUp failed. The window is shut down
        // before the base class clears up what it works on.
        if (ui != nullptr)
            ui->terminateMainUI();
        RealCoreTest::TearDown();
    }

    // Position and size are turned into two corners: x 20 and w 160 give a right edge at 180. Only
    // an illustration gets a shape; the other kinds receive a null pointer for it.
    LabelObject* add(int kind, float x, float y, float w, float h)
    {
        int shape = 2;
        LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + w, y + h}, nullptr,
            kind == OBJECTTYPE_ILLUST ? &shape : nullptr, static_cast<OBJECTTYPE>(kind));
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return nullptr;
        root->addLabelObject(object, 1);
        // Gives up the reference held since creation. The pointer returned stays usable only while
        // the root keeps the object, so it must not be used after removeAllLabelObject.
        object->Release();
        return object;
    }

    // Fixes font and size explicitly, so that checks on the size box and on drawn ink do not
    // depend on default settings. The text is built as an attributed string and then converted to
    // the core form the object stores.
    LabelObject* addText(const QString& text, double size, float x, float y, float w, float h)
    {
        auto* object = static_cast<TextLabelObject*>(add(OBJECTTYPE_TEXT, x, y, w, h));
        TukAttributedString s(text);
        AttributedFont::applyFontFullName(s, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(s, size);
        std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(s);
        *object->getAttributeTextRef() = *core;
        return object;
    }

    // The label as the canvas shows it after an open, no history.
    TUKRootGroupObjectView* reload()
    {
        // The canvas loads the objects first and the object list is updated after it. Clearing the
        // history then makes the loaded state the starting point for counting undo steps.
        post(kLabelLoadNotification);
        post(kHuxUpdateSideViewNotification);
        ui->undoStack()->clear();
        settle();
        return controller->rootGroupView();
    }

    TUKObjectViewPtr viewOf(const LabelObject* object) const
    {
        return controller->objectViewAtUUID(idOf(object));
    }

    // The centre of the view's frame is used directly as a mouse position on the canvas widget, so
    // it has to be taken again after the object or the zoom changes.
    QPoint centreOf(const LabelObject* object) const { return viewOf(object)->frame().center().toPoint(); }

    void click(QPoint at)
    {
        QTest::mousePress(sheet, Qt::LeftButton, {}, at);
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, at);
        settle();
    }

    // The objects whose rows the object list highlights, as hex identifiers, top row first.
    QStringList highlighted() const
    {
        // The order of the rows is kept, so a comparison also checks how the list is sorted. Hex
        // text is used because raw identifier bytes would be unreadable in a failure message.
        QStringList ids;
        SidePane* pane = ui->sidePane();
        for (int row = 0; row < pane->sideView()->count(); ++row)
            if (pane->sideView()->item(row)->isSelected())
                ids << QString::fromLatin1(pane->objectIDAtRow(row).toHex());
        return ids;
    }

    // Gives the form highlighted() returns; the arguments must therefore be in row order, top
    // first.
    static QStringList hexIds(std::initializer_list<const LabelObject*> objects)
    {
        QStringList ids;
        for (const LabelObject* o : objects)
            ids << QString::fromLatin1(idOf(o).toHex());
        return ids;
    }
    static std::string joined(const QStringList& list) { return list.join(u' ').toStdString(); }

    QAction* item(int tag) const { return ui->menuItemWithTag(tag); }
    // The menu holding an item, validated as when the user opens it.
    QMenu* openMenuOf(int tag) const
    {
        // The action's parent is taken to be its menu. Emitting aboutToShow runs the validation
        // without popping anything up; if the parent is no menu, null is returned and nothing is
        // validated.
        auto* menu = qobject_cast<QMenu*>(item(tag)->parent());
        if (menu != nullptr)
            emit menu->aboutToShow();
        return menu;
    }
    // A missing toolbar item is reported by name and counts as disabled, so the caller does not
    // meet a null pointer.
    bool toolbarEnabled(const char* identifier) const
    {
        ToolbarItemView* view = ui->toolbarItemView(QString::fromLatin1(identifier));
        EXPECT_NE(view, nullptr) << identifier;
        return view != nullptr && view->getEnable();
    }

    RootLabelObject* root = nullptr;
    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* sheet = nullptr;
};

} // namespace

namespace {

// Dark pixels (text ink) in a rectangle of a picture.
int inkIn(const QImage& image, const QRect& rect)
{
    int n = 0;
    // Clipping to the picture keeps pixel() inside its bounds. A rectangle wholly outside gives an
    // empty one and the count is 0. The loops use <= because bottom() and right() name the last
    // row and column.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ++n;
    return n;
}

void chooseRow(QWidget* window, const char* name, const QString& text)
{
    auto* list = window->findChild<QListWidget*>(QString::fromLatin1(name));
    ASSERT_NE(list, nullptr) << name;
    // The match is exact, so asking for 20 cannot pick a row such as 120. The assertions end this
    // helper only, and the dialog callback that called it goes on.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
}

} // namespace

// The change dialog of an object's context menu redraws the canvas as it closes, not at the next click.
TEST_F(WindowFollowsCommandsTest, AChangeFromTheContextMenuIsDrawnAtOnce)
{
    // An empty change function means the dialog is confirmed untouched, so the frame case checks
    // that OK alone causes a repaint.
    const struct {
        const char* why;
        int kind;
        const char* item;
        std::function<void(QDialog*)> change;
    } cases[] = {
        {"new barcode data", OBJECTTYPE_BARCODE, "RIGHT_CLICK_MENU_BARCODE",
            [](QDialog* w) {
                auto* data = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
                ASSERT_NE(data, nullptr);
                data->setFocus();
                data->selectAll();
                QTest::keyClicks(data, QStringLiteral("4711"));
            }},
        {"a frame confirmed", OBJECTTYPE_FRAME, "RIGHT_CLICK_MENU_FRAME", {}},
    };
    for (const auto& c : cases) {
        root->removeAllLabelObject();
        LabelObject* object = add(c.kind, 20, 20, 160, 60);
        reload();
        click(centreOf(object));
        // The context menu is built for the clicked point, as a right click would do, before its
        // action is looked up on the view.
        ASSERT_NE(controller->rootGroupView()->menuForEvent(centreOf(object)), nullptr) << c.why;
        QAction* change = viewOf(object)->menuAction(c.item);
        ASSERT_NE(change, nullptr) << c.why;
        settle();
        // Counting starts after settle(), so paints owed to the click and the selection are not
        // taken for the effect of the command.
        PaintCounter counter(sheet);
        okNextDialog(c.change);
        change->trigger();
        settle();
        EXPECT_GT(counter.paints, 0) << c.why << ": the canvas shows the change";
        const int after = counter.paints;
        settle();
        // A second settle() must add no paint. A canvas that asked for a new repaint in each paint
        // would pass the check above but fail here.
        EXPECT_EQ(counter.paints, after) << c.why << ": and then rests";
    }
}

// OK in a property dialog of a kind with a font reports the selection again: the format toolbar shows the new
// size and the object list keeps the object's row lit.
TEST_F(WindowFollowsCommandsTest, APropertyDialogsOkShowsTheNewFontAndKeepsTheRowLit)
{
    for (int kind : {OBJECTTYPE_TEXT, OBJECTTYPE_DATETIME}) {
        root->removeAllLabelObject();
        // Only the text is given a size of 12; the date object keeps the font it was created with.
        LabelObject* object = kind == OBJECTTYPE_TEXT ? addText(QStringLiteral("Hello"), 12, 20, 20, 200, 40)
                                                       : add(kind, 20, 20, 200, 40);
        // A second object gives the list a row that must stay dark, so a list that lit everything
        // would be noticed.
        add(OBJECTTYPE_ILLUST, 20, 90, 40, 30);
        reload();
        click(centreOf(object));
        QComboBox* size = ui->subToolbar()->fontSizeComboBox();
        // If the size were 20 from the start, the check after the dialog would prove nothing.
        ASSERT_NE(size->currentText(), QStringLiteral("20")) << kind;
        ASSERT_EQ(joined(highlighted()), joined(hexIds({object}))) << kind;

        // Opening the menu validates its items first. A disabled action ignores trigger(), and
        // then no dialog would come for the timer below to answer.
        openMenuOf(242);
        ASSERT_TRUE(item(242)->isEnabled()) << kind;
        okNextDialog([](QDialog* w) { chooseRow(w, "sizeList", QStringLiteral("20")); });
        item(242)->trigger();
        settle();
        EXPECT_EQ(size->currentText(), QStringLiteral("20")) << kind << ": the toolbar shows the size just set";
        EXPECT_EQ(joined(highlighted()), joined(hexIds({object}))) << kind << ": the rebuilt list keeps the row lit";
        // reload() emptied the history, so the dialog's OK must have added exactly one step.
        EXPECT_EQ(ui->undoStack()->count(), 1) << kind;
    }
}

// Select All lights every row of the object list, also after the list is rebuilt.
TEST_F(WindowFollowsCommandsTest, SelectAllLightsEveryRowOfTheObjectList)
{
    // The objects are added from back to front, so the list is expected to run c, b, a.
    LabelObject* a = add(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    LabelObject* b = add(OBJECTTYPE_ILLUST, 60, 10, 40, 30);
    LabelObject* c = addText(QStringLiteral("Three"), 12, 110, 10, 120, 30);
    reload();
    QApplication::setActiveWindow(ui->window());
    // The canvas takes the focus before the menu is validated, so that Select All is meant for the
    // objects and not for an entry field.
    sheet->setFocus();
    openMenuOf(216);
    ASSERT_TRUE(item(216)->isEnabled());
    item(216)->trigger();
    settle();
    ASSERT_EQ(controller->selectedObjectUUID().size(), 3);
    EXPECT_EQ(joined(highlighted()), joined(hexIds({c, b, a}))) << "front-most first, as the list runs";
    // A rebuild of the list keeps them lit.
    post(kHuxUpdateSideViewNotification);
    // No settle() is needed before this check, because the post has already delivered to the
    // object list when it returns.
    EXPECT_EQ(joined(highlighted()), joined(hexIds({c, b, a})));
}

// While a text is edited in place, Cut and Copy follow the editor's selection and Undo and Redo its history,
// in the Edit menu and on the toolbar.
TEST_F(WindowFollowsCommandsTest, TheEditMenuAndToolbarFollowTheOpenEditor)
{
    LabelObject* text = addText(QStringLiteral("Hello"), 12, 20, 20, 200, 40);
    reload();
    // A single click selects the text first; the double click then opens its editor.
    click(centreOf(text));
    QTest::mouseDClick(sheet, Qt::LeftButton, {}, centreOf(text));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, centreOf(text));
    settle();
    ASSERT_TRUE(controller->isEditTextActived());
    auto* view = dynamic_cast<TUKTextObjectView*>(controller->rootGroupView()->activedTextObject());
    ASSERT_NE(view, nullptr);
    TukTextView* editor = view->textViewController()->textView();
    QApplication::setActiveWindow(ui->window());
    editor->setFocus();
    // Leaves a bare caret at the end of the text, the starting state in which none of the four
    // commands is available.
    editor->moveCursor(QTextCursor::End);
    settle();

    // Validates the Edit menu once and then puts its four items and the four toolbar items in one
    // string, with 1 for enabled and 0 for disabled. A mismatch thus shows the whole state at a
    // glance, and why tells which step it belongs to.
    const auto state = [&](const char* why) {
        openMenuOf(211);
        settle();
        return QStringLiteral("%1: cut %2 copy %3 undo %4 redo %5 | bar cut %6 copy %7 undo %8 redo %9")
            .arg(QString::fromLatin1(why))
            .arg(item(213)->isEnabled())
            .arg(item(214)->isEnabled())
            .arg(item(211)->isEnabled())
            .arg(item(212)->isEnabled())
            .arg(toolbarEnabled("CutEdit"))
            .arg(toolbarEnabled("CopyEdit"))
            .arg(toolbarEnabled("UndoEdit"))
            .arg(toolbarEnabled("RedoEdit"));
    };
    EXPECT_EQ(state("caret"), "caret: cut 0 copy 0 undo 0 redo 0 | bar cut 0 copy 0 undo 0 redo 0");
    editor->selectAll();
    settle();
    EXPECT_EQ(state("selected"), "selected: cut 1 copy 1 undo 0 redo 0 | bar cut 1 copy 1 undo 0 redo 0");
    // The whole text is selected, so the X replaces Hello. That also ends the selection, which is
    // why Cut and Copy go off again while Undo comes on.
    QTest::keyClicks(editor, QStringLiteral("X"));
    settle();
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("X"));
    ASSERT_FALSE(ui->undoStack()->canUndo()) << "typing stays in the editor's history until it closes";
    EXPECT_EQ(state("typed"), "typed: cut 0 copy 0 undo 1 redo 0 | bar cut 0 copy 0 undo 1 redo 0");
    // The label's own history is empty at this point, so Hello can only come back through the
    // editor's history.
    item(211)->trigger();
    settle();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hello")) << "Edit > Undo undid the typing";
    // The menu is opened again because the enabled state of its items is brought up to date as it
    // opens.
    openMenuOf(212);
    EXPECT_TRUE(item(212)->isEnabled()) << "the editor can redo it";
    EXPECT_TRUE(toolbarEnabled("RedoEdit"));
}

// The default settings show the text pages as the text property dialog does: format, numbering, postal barcode.
TEST_F(WindowFollowsCommandsTest, DefaultSettingsTextTabsRunAsTheTextDialogs)
{
    QStringList tabs;
    // The modal dialog keeps trigger() from returning, so its tabs are read from inside its loop.
    // It is then rejected, which lets trigger() return with tabs filled in.
    QTimer::singleShot(0, [&tabs] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* text = dialog->findChild<QTabWidget*>(QStringLiteral("tabView1"));
        ASSERT_NE(text, nullptr);
        for (int i = 0; i < text->count(); ++i)
            tabs << text->tabText(i);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    openMenuOf(243);
    item(243)->trigger();
    settle();
    // The expected titles come from the same string table as the dialog, so rewording a title does
    // not break the test, but a changed order or number of tabs does.
    const TukBundle& english = TukBundle::mainBundle();
    EXPECT_EQ(tabs, (QStringList{english.localizedString(QStringLiteral("STR_PROPATY_FORMATTAB")),
                        english.localizedString(QStringLiteral("STR_PROPATY_SERIALTAB")),
                        english.localizedString(QStringLiteral("STR_PROPATY_ZIPCODE"))}));
}

// A turned text opened in the editor: the editor shows it upright and the canvas no longer draws the turned copy,
// at every quarter turn; closing the editor draws it again.
TEST_F(WindowFollowsCommandsTest, ATextInTheEditorIsNotDrawnTurnedBesideIt)
{
    // Hides the fixture's member of the same name: in this test folder is the screenshot
    // directory, or null when none is wanted.
    const char* folder = std::getenv("VARNETTA_SCREENSHOT_DIR");
    for (int turn : {0, 90, 180, 270}) {
        root->removeAllLabelObject();
        // At 90 and 270 degrees the line runs vertically, so the box swaps its sides from 190 by
        // 36 to 36 by 190 to give it room.
        const bool quarter = turn == 90 || turn == 270;
        LabelObject* text = addText(QStringLiteral("Turned a quarter"), 14, 60, 30, quarter ? 36 : 190, quarter ? 190 : 36);
        // The turn is set on the core object before reload(), so the canvas builds the view
        // already turned and no undo step arises.
        text->getProperty()->setObjectRotate(static_cast<OBJECTROTATE>(turn));
        reload();
        // The object's own box, less the selection outline and handles.
        const QRect box = viewOf(text)->frame().toAlignedRect().adjusted(8, 8, -8, -8);
        // There must be ink before editing, or finding none beside the editor later would mean
        // nothing.
        ASSERT_GT(inkIn(sheet->grab().toImage(), box), 0) << turn << ": drawn before editing";
        click(centreOf(text));
        QTest::mouseDClick(sheet, Qt::LeftButton, {}, centreOf(text));
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, centreOf(text));
        settle();
        ASSERT_TRUE(controller->isEditTextActived()) << turn;
        auto* view = dynamic_cast<TUKTextObjectView*>(controller->rootGroupView()->activedTextObject());
        QWidget* mount = view->textViewController()->mountTextView();
        ASSERT_NE(mount, nullptr);
        // grab() draws child widgets as well, so this picture contains the editor. Its area
        // therefore has to be left out of the count below.
        const QImage shown = sheet->grab().toImage();
        if (folder != nullptr)
            shown.save(QStringLiteral("%1/text-editor-turned-%2.png").arg(QString::fromLocal8Bit(folder)).arg(turn));
        // Outside the editor's mount, nothing of the text is left in the object's box.
        int outside = 0;
        // Applies the same darkness limit as inkIn but skips pixels inside the editor's mount.
        // Only points of the object's box are visited, where a turned copy would show.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (!mount->geometry().contains(x, y) && qGray(shown.pixel(x, y)) < 110)
                    ++outside;
        EXPECT_EQ(outside, 0) << turn << ": the turned text is not drawn beside the editor";
        // The mount is pictured alone, in its own coordinates, so the ink found here belongs to
        // the editor.
        EXPECT_GT(inkIn(mount->grab().toImage(), mount->rect()), 0) << turn << ": the editor shows the text";
        // With the editor closed the canvas has to draw the text itself again; this catches a view
        // that stays suppressed.
        controller->deActivateTextObject();
        settle();
        EXPECT_GT(inkIn(sheet->grab().toImage(), box), 0) << turn << ": drawn again once the editor closes";
    }
}

namespace {

// The panes as the program starts them: the test sets the stored state first, then shows the window.
class PaneStateTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        settings = AppSettingManager::GetInstance();
        // The settings object is shared by the process, so the lists are emptied here to keep
        // entries of earlier tests out of the pane.
        settings->getRecentFormatRef()->clear();
        settings->getRecentTypeRef()->clear();
        settings->getNavigationToolbarRef()->clear();
        // An invalid value replaces what was stored for the pane and the window, so that start()
        // can expect the pane to be visible as at a first start.
        TukComFunc::setUserDefaultValue(QVariant(), QStringLiteral("ShowNavigationPane"));
        TukComFunc::setUserDefaultValue(QVariant(), QStringLiteral("TUKMainWindow"));
    }

    void TearDown() override
    {
        // SetUp shows no window. One is shut down only if start() has been called.
        if (ui != nullptr && shown)
            ui->terminateMainUI();
        RealCoreTest::TearDown();
    }

    NavigationPane* start(RECENTLYBUTTON list)
    {
        // The chosen list is stored before the window is shown, because these tests look at the
        // state the pane starts in.
        settings->setSelectedRecentlyButton(list);
        ui->showMainUI();
        shown = true;
        ui->window()->resize(1100, 720);
        settle();
        NavigationPane* pane = ui->navigationPane();
        EXPECT_NE(pane, nullptr);
        EXPECT_TRUE(pane != nullptr && pane->isVisible()) << "the navigation pane is shown at a first start";
        return pane;
    }

    static QStringList titles(NavigationPane* pane)
    {
        QStringList list;
        // A pane without a palette gives an empty list, just as a palette without entries does.
        ViewButtonMatrix* matrix = pane->pallete() != nullptr ? pane->pallete()->matrix() : nullptr;
        for (int i = 0; matrix != nullptr && i < matrix->count(); ++i)
            list << matrix->cellAt(i).name;
        return list;
    }

    AppSettingManager* settings = nullptr;
    bool shown = false;
};

} // namespace

// At start the divider stands where the three rows fit above the option strip; no row is drawn under the strip.
TEST_F(PaneStateTest, TheNavigationPaneStartsWithItsRowsClearOfTheStrip)
{
    NavigationPane* pane = start(RECENTLYBUTTON_LABEL);
    ASSERT_NE(pane, nullptr);
    // In a pane squeezed too low the three rows could not fit, and the divider check would say
    // nothing.
    ASSERT_GT(pane->naviSplitView()->height(), 200);
    EXPECT_EQ(pane->dividerPosition(), pane->dividerPositionForRows(3));
    auto* strip = pane->findChild<QToolButton*>(QStringLiteral("optionPullDown"));
    ASSERT_NE(strip, nullptr);
    int rows = 0;
    for (QToolButton* row : pane->findChildren<QToolButton*>()) {
        // The search returns tool buttons of other kinds too, the strip among them, so rows are
        // picked by object name. Rows hidden by the divider's position are left out.
        if (!row->objectName().startsWith(QLatin1String("row")) || !row->isVisibleTo(pane))
            continue;
        ++rows;
        // Rows and strip may have different parents, so both are mapped to the pane before they
        // are compared.
        const QRect at(row->mapTo(pane, QPoint(0, 0)), row->size());
        // bottom() is the last pixel row of the button: one at 100 with height 30 ends at 129, so
        // a strip at 129 or lower passes.
        EXPECT_LE(at.bottom(), strip->mapTo(pane, QPoint(0, 0)).y()) << row->objectName().toStdString();
    }
    EXPECT_EQ(rows, 3);
    if (const char* folder = std::getenv("VARNETTA_SCREENSHOT_DIR"))
        pane->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/navigation-pane-start.png"));
}

// A label type's picture is shrunk into the room above its caption.
TEST_F(PaneStateTest, RecentLabelTypePicturesLeaveTheCaptionClear)
{
    NavigationPane* pane = start(RECENTLYBUTTON_TYPE);
    ASSERT_NE(pane, nullptr);
    // Takes up to three types and manages with fewer if fewer are installed. The types are added
    // while the window is open, so the pane has to follow by itself.
    for (std::size_t i = 0; i < 3 && i < realcore::installedTypes().size(); ++i) {
        const std::optional<DocLabelType> type = manager->link().labelType(realcore::installedTypes()[i]->getLabelTypeID());
        ASSERT_TRUE(type.has_value());
        ASSERT_FALSE(type->thumbnailPath.isEmpty()) << "installed types have pictures";
        manager->setRecentType(*type);
    }
    settle();
    ViewButtonMatrix* matrix = pane->pallete()->matrix();
    ASSERT_GE(matrix->count(), 1);
    for (int row = 0; row < matrix->count(); ++row) {
        const QRect picture = matrix->pictureRect(row);
        ASSERT_FALSE(picture.isEmpty()) << row;
        EXPECT_LE(picture.bottom(), matrix->captionRect(row).top()) << row << ": the caption is not written over it";
        // The picture must also stay inside its own cell, which the caption check alone would not
        // show for the other three sides.
        EXPECT_TRUE(matrix->cellFrame(row).contains(picture)) << row;
    }
    if (const char* folder = std::getenv("VARNETTA_SCREENSHOT_DIR"))
        pane->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/navigation-pane-types.png"));
}

// Applying a template lists it at once among the recent templates; an open reports the canvas's selection.
TEST_F(PaneStateTest, DocumentCommandsRefreshTheirNeighbours)
{
    NavigationPane* pane = start(RECENTLYBUTTON_FORMAT);
    ASSERT_NE(pane, nullptr);
    // SetUp emptied the recent templates, so whatever is listed later comes from the command.
    ASSERT_EQ(titles(pane), QStringList());
    QString chosen;
    // The name is written from inside the dialog's loop, while templateApply() has not yet
    // returned, so the reference to chosen is still good. The title in the second column is what
    // the pane is expected to list.
    okNextDialog([&chosen](QDialog* w) {
        auto* table = w->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        ASSERT_GT(table->rowCount(), 0) << "templates are shipped";
        table->selectRow(0);
        chosen = table->item(0, 1)->text();
    });
    ui->templateApply();
    settle();
    ASSERT_FALSE(chosen.isEmpty());
    // value(0) gives an empty string for an empty list, so a pane that was not refreshed fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(titles(pane).value(0), chosen) << "the recent templates show it without switching lists";

    answerPanel(folder + QStringLiteral("/Opened.vq"));
    // Saves the label first, so that the open below has a real file to read.
    ASSERT_EQ(manager->saveAsLabel(), 1);
    QList<QVariant> posted;
    // Listens only around the open, so the single post expected below is the one that command
    // causes.
    QObject listener;
    TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(kObjectSelectionNotification),
        [&posted](const TukNotification& note) { posted << note.object; });
    ASSERT_TRUE(ui->openLabelFromPath(folder + QStringLiteral("/Opened.vq")));
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
    ASSERT_EQ(posted.size(), 1);
    // A valid object is required even when nothing is selected: an empty list says that the
    // selection is empty, while no object says nothing about it.
    EXPECT_TRUE(posted.first().isValid()) << "posted with the canvas's selection, not without one";
    QVariantList expected;
    for (const QByteArray& id : app->mLabelViewController()->selectedObjectUUID())
        expected << id;
    EXPECT_EQ(posted.first().toList(), expected);
}

// Every pane of the window stands on the pane base, and the entry fields of the print dialog and the database
// pane are the shared entry controls, with their rules: a paste that is not all digits is refused.
TEST_F(PaneStateTest, PanesAndEntryFieldsAreTheSharedKinds)
{
    start(RECENTLYBUTTON_LABEL);
    const QList<PaneBase*> panes = ui->window()->findChildren<PaneBase*>();
    // qobject_cast gives null for a widget that is no PaneBase, and null is not among the panes
    // found, so a wrong base class fails here.
    for (QWidget* pane : std::initializer_list<QWidget*>{ui->navigationPane(), ui->sidePane(), ui->databasePane(),
             ui->subToolbar()})
        EXPECT_TRUE(panes.contains(qobject_cast<PaneBase*>(pane))) << pane->objectName().toStdString();
    EXPECT_EQ(ui->sidePane()->title()->text(), TukLocalizedString("STR_MANAGE_OBJECT"));
    EXPECT_NE(qobject_cast<charTextField*>(ui->databasePane()->serchEText()), nullptr);

    QStringList seen;
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* copies = qobject_cast<myTextField*>(dialog->findChild<QWidget*>(QStringLiteral("copyEText")));
        auto* stepper = qobject_cast<myStepper*>(dialog->findChild<QWidget*>(QStringLiteral("copyStepper")));
        if (copies != nullptr && stepper != nullptr) {
            // Dropping only the letter would leave 7 in the field. The paste is refused whole, so
            // the field keeps 1, and one step up then gives 2 with the new value selected.
            QGuiApplication::clipboard()->setText(QStringLiteral("7x"));
            copies->setFocus();
            // The old value is selected so that an accepted paste would replace it and be seen.
            copies->selectAll();
            copies->pasteFiltered();
            seen << copies->text();
            stepper->upButton()->click();
            seen << copies->text() << copies->selectedText();
        }
        // Leaves the print dialog without printing. If either control was missing or of another
        // class, seen is still empty and the final comparison fails.
        dialog->reject();
    });
    ui->LabelPrint();
    EXPECT_EQ(seen, (QStringList{"1", "2", "2"})) << "the paste refused whole; a step shows and selects the value";
}
