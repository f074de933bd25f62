// Mouse and keys on the real canvas widget: selecting, moving (one undo step however many objects), resizing by
// every handle, line ends, create drags with their minimum and clipping, the Delete key, double clicks, and the
// geometry rules the drags obey.
#include "CanvasFixture.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKGroupObjectView.h"
#include "app/canvas/TUKLabelMainView.h"
#include "core/label/CommonProperty.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace {

using canvastest::CanvasTest;

// Stands in for the application behind the canvas: it counts the plain calls and keeps the
// arguments of the create calls. Both create calls append to types, so in a run that makes one
// object types.first() belongs to the first frame or the first line.
struct Recorder : RootGroupObjectViewDelegate {
    void rootGroupObjectDidMouseDownSelect() override { ++selects; }
    void rootGroupObjectDidMouseDownDeSelect() override { ++deselects; }
    void rootGroupObjectDidMouseUpCreateFrame(const QRectF& r, std::int64_t type, std::int64_t kind) override
    {
        frames.append(r);
        types.append({type, kind});
    }
    void rootGroupObjectDidMouseUpCreatePoint(const QPointF& s, const QPointF& e, std::int64_t type,
        std::int64_t kind) override
    {
        lines.append({s, e});
        types.append({type, kind});
    }
    void groupObjectDidKeyDownDelete() override { ++deletes; }

    // The initialisers let a test start afresh with recorder = Recorder(). Assigning leaves the
    // object at the address given to setDelegate, so the root group view keeps reporting to it
    // without being told again.
    int selects = 0;
    int deselects = 0;
    int deletes = 0;
    QList<QRectF> frames;
    QList<std::pair<QPointF, QPointF>> lines;
    QList<std::pair<std::int64_t, std::int64_t>> types;
};

// Drives the sheet widget with synthetic Qt events and reads the outcome from the root group view,
// the undo stack and the recorder. Objects are added to the label first and show() is called after
// them. Points are sheet coordinates, so at zoom 1 an object at (100, 100) on the label has its
// frame at (120, 130).
class CanvasMouseTest : public CanvasTest {
protected:
    // The tree of the current label on a canvas sheet of its own; page area (20, 30, 800, 800) at zoom 1.
    void show(double zoom = 1.0)
    {
        // The tree has to exist before the delegate is set and the root handed to the sheet. Table
        // tests call show() once per case: build() then runs while the previous sheet is still
        // alive, and the assignment below destroys that sheet once the new one is constructed.
        build(zoom);
        root->setDelegate(&recorder);
        sheet = std::make_unique<TUKLabelMainView>();
        sheet->resize(1000, 1000);
        sheet->addSubviewWithRootGroup(root);
        sheet->show();
    }

    void TearDown() override
    {
        // Members of this class are destroyed only after TearDown, so without this the sheet would
        // still hold the root group view while the base fixture tears down.
        sheet.reset();
        CanvasTest::TearDown();
    }

    void press(QPoint at, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(sheet.get(), Qt::LeftButton, mods, at); }
    // A drag step with the keys held (QTest moves carry none).
    void moveTo(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        // As in a real drag, no button causes the move and the left one is reported as held.
        // sendEvent delivers before it returns, so the event can live on the stack and the effect
        // can be checked at once.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), sheet->mapToGlobal(QPointF(at)), Qt::NoButton,
            Qt::LeftButton, mods);
        QApplication::sendEvent(sheet.get(), &move);
    }
    void release(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(sheet.get(), Qt::LeftButton, mods, at);
    }
    void click(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        press(at, mods);
        release(at, mods);
    }
    // One press, one move and one release. The move is sent even when from and to are equal, so a
    // "click" made this way still passes through the move handling.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        press(from, mods);
        moveTo(to, mods);
        release(to, mods);
    }

    // One flag per view in the order of root->objectViews(), so a single comparison checks the
    // selected objects and also that no other object is selected.
    QList<bool> selection() const
    {
        QList<bool> s;
        for (const TUKObjectViewPtr& v : root->objectViews())
            s << v->viewSelected();
        return s;
    }

    // The position stored in the label's data, as opposed to the view's frame. It is relative to
    // the page and free of zoom: a frame at (150, 150) with the page origin at (20, 30) reads
    // (130, 120). Comparing both shows that view and data have not drifted apart.
    QPointF corePosition(qsizetype i) const
    {
        const CommonProperty* p = view(i)->commonProperty();
        return {p->getPositionX(1.0f), p->getPositionY(1.0f)};
    }

    Recorder recorder;
    std::unique_ptr<TUKLabelMainView> sheet;
    // The point the menu test last right-clicked. Its lookup helper finds the view there, so it
    // must be set before the helper is called.
    QPointF lastPoint;
};

// Runs through the selection rules in one sequence, each step starting from the selection the
// previous one left, so the order of the clicks matters.
TEST_F(CanvasMouseTest, ClickCtrlClickAndShiftClickSelect)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60); // frame (120, 130, 100, 60)
    addObject(OBJECTTYPE_TEXT, 300, 100, 100, 60); // frame (320, 130, 100, 60)
    addObject(OBJECTTYPE_TEXT, 500, 100, 100, 60); // frame (520, 130, 100, 60)
    show();

    click({150, 150});
    EXPECT_EQ(selection(), QList<bool>({true, false, false})) << "a click selects the object alone";
    EXPECT_EQ(recorder.selects, 1);
    click({350, 150}, Qt::ShiftModifier);
    EXPECT_EQ(selection(), QList<bool>({true, true, false})) << "Shift-click adds to the selection";
    click({550, 150}, Qt::ControlModifier);
    EXPECT_EQ(selection(), QList<bool>({true, true, true})) << "Ctrl-click adds to the selection";
    click({350, 150}, Qt::ControlModifier);
    EXPECT_EQ(selection(), QList<bool>({true, false, true})) << "Ctrl-click on a selected object deselects it";
    // 0 is the idle value: the release after a plain or modified click leaves no drag running.
    EXPECT_EQ(root->dragActionType(), 0U);
    // Objects 0 and 2 are selected here. Pressing one of several and moving drags them all, as the
    // moving test shows, so the selection cannot be narrowed at the press; it has to wait until
    // the button comes up without a move.
    click({150, 150});
    EXPECT_EQ(selection(), QList<bool>({true, false, false})) << "a click on one of several leaves it alone";
    click({700, 700});
    EXPECT_EQ(selection(), QList<bool>({false, false, false})) << "a click on empty paper clears the selection";
    // One call in total. The Ctrl-click that deselected the middle object and the click that
    // narrowed the selection are covered by this count too, so only one of all these steps
    // reported a deselect.
    EXPECT_EQ(recorder.deselects, 1);
    EXPECT_EQ(stack.count(), 0) << "selecting changes nothing on the label";
}

// The sheet and the root group view share the mouse: the sheet asks whether a press hit an object
// and draws a selection band itself if not. The finished band is announced by a notification, not
// by a return value or the delegate.
TEST_F(CanvasMouseTest, PressOnEmptyPaperStartsTheRubberBand)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    show();
    QRectF band;
    QObject listener;
    // The handler writes to the local band by reference, so the observer is removed before the
    // test returns. The checks in between are EXPECTs, which do not leave the function.
    TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(kSelectDidFinishNotification),
        [&band](const TukNotification& note) {
            band = note.userInfo.value(QString::fromLatin1(TukNoteKey::selectRect)).toRectF();
        });
    press({100, 110});
    EXPECT_TRUE(sheet->isSelecting()) << "the press hit no object: the sheet takes it";
    moveTo({240, 200});
    release({240, 200});
    EXPECT_FALSE(sheet->isSelecting());
    // The band spans press to release: 240 - 100 = 140 wide and 200 - 110 = 90 high.
    EXPECT_EQ(band, QRectF(100, 110, 140, 90));

    press({150, 150});
    EXPECT_FALSE(sheet->isSelecting()) << "a press on an object is the root group view's";
    release({150, 150});
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
}

// During the drag only the ghosts change; frames, line ends and label data are written at the
// release, which is why a drag of many moves over three objects can end as a single undo step.
TEST_F(CanvasMouseTest, MovingSeveralObjectsIsOneUndoStep)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    addObject(OBJECTTYPE_BARCODE, 300, 100, 100, 60);
    addObject(OBJECTTYPE_ILLUST, 100, 300, 100, 0, 1); // a line
    show();
    select({0, 1, 2});

    // The two moves add up. The first shifts the ghost by (20, 10) to (140, 140); the second
    // brings the total to (30, 20), so the frame lands at (150, 150).
    press({150, 150});
    moveTo({170, 160});
    EXPECT_TRUE(view(0)->isShowGridFrame()) << "while dragging, ghosts move";
    EXPECT_EQ(view(0)->gridLineRect(), QRectF(140, 140, 100, 60));
    EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 100, 60)) << "the object stays until the release";
    moveTo({180, 170});
    release({180, 170});
    EXPECT_FALSE(view(0)->isShowGridFrame());
    EXPECT_EQ(view(0)->frame(), QRectF(150, 150, 100, 60));
    EXPECT_EQ(view(1)->frame(), QRectF(350, 150, 100, 60));
    EXPECT_EQ(corePosition(0), QPointF(130, 120)) << "the core follows";
    QPointF s;
    QPointF e;
    // Fills in both ends of the line despite its name. A line is checked by its ends because its
    // frame alone does not tell which way it runs.
    view(2)->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, QPointF(150, 350));
    EXPECT_EQ(e, QPointF(250, 350));
    EXPECT_EQ(stack.count(), 1) << "three objects moved: one step";

    stack.undo();
    EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 100, 60));
    EXPECT_EQ(view(1)->frame(), QRectF(320, 130, 100, 60));
    view(2)->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, QPointF(120, 330));
    EXPECT_EQ(corePosition(0), QPointF(100, 100));
    stack.redo();
    EXPECT_EQ(view(0)->frame(), QRectF(150, 150, 100, 60));
    EXPECT_EQ(view(1)->frame(), QRectF(350, 150, 100, 60));
}

// A move step is judged by itself, against the mouse position of the step before. A refused step
// leaves the ghost where it was but still becomes the new reference point.
TEST_F(CanvasMouseTest, ADragAcrossThePageBorderStopsAtIt)
{
    addObject(OBJECTTYPE_TEXT, 680, 100, 100, 60); // frame (700, 130, 100, 60); the page ends at x = 820
    show();
    click({750, 150});
    press({750, 150});
    moveTo({765, 150}); // right edge would be 815: allowed
    moveTo({775, 150}); // 825: refused, the step is lost
    moveTo({770, 160}); // back 5, down 10: allowed from the ghost where it stayed
    release({770, 160});
    // 700 + 15 - 5 = 710. If the refused step had not moved the reference point, the last move
    // would count as +5 from 765 and the frame would end at x = 720.
    EXPECT_EQ(view(0)->frame(), QRectF(710, 140, 100, 60));
}

// Each case is a full round: select, grab a handle, drag, then undo and redo, with the view's
// frame and the label data both checked. A handle's centre lies 4 inside the edge, yet the edge
// goes to the mouse itself, with no offset kept from the press: top left to (110, 120) gives 220 -
// 110 = 110 wide and 190 - 120 = 70 high.
TEST_F(CanvasMouseTest, ResizeByEveryHandle)
{
    struct Case {
        QPoint handle; // centre of the handle of frame (120, 130, 100, 60)
        QPoint to;
        // The minimum moves the dragged edges, not the fixed ones. Dragging the top left to (215,
        // 185) would leave 5 x 5; at 22 x 22 with the lower right corner held at (220, 190) the
        // origin becomes (198, 168). The page limits the last case to 820 - 120 = 700 by 830 - 130
        // = 700.
        QRectF expected;
        const char* why;
    } cases[] = {
        {{124, 134}, {110, 120}, {110, 120, 110, 70}, "top left: left and upper edges to the mouse"},
        {{170, 134}, {190, 120}, {120, 120, 100, 70}, "top centre: only the upper edge"},
        {{216, 134}, {230, 120}, {120, 120, 110, 70}, "top right"},
        {{124, 160}, {110, 100}, {110, 130, 110, 60}, "centre left: only the left edge"},
        {{216, 160}, {230, 100}, {120, 130, 110, 60}, "centre right: only the right edge"},
        {{124, 186}, {110, 200}, {110, 130, 110, 70}, "bottom left"},
        {{170, 186}, {150, 200}, {120, 130, 100, 70}, "bottom centre: only the lower edge"},
        {{216, 186}, {230, 200}, {120, 130, 110, 70}, "bottom right"},
        {{216, 186}, {125, 135}, {120, 130, 22, 22}, "never below 22 x zoom"},
        {{124, 134}, {215, 185}, {198, 168, 22, 22}, "top left towards the minimum keeps the lower right corner"},
        {{216, 186}, {900, 900}, {120, 130, 700, 700}, "the page area's edge stops the handle"},
    };
    for (const Case& c : cases) {
        // Emptying the label makes the object added below view(0) again, and clearing the stack
        // lets each case expect exactly one step.
        rootObject->removeAllLabelObject();
        stack.clear();
        addObject(OBJECTTYPE_ILLUST, 100, 100, 100, 60); // a rectangle
        show();
        click({170, 160});
        press(c.handle);
        // 4 is reported while a handle is held; the end of a line gives the same value.
        EXPECT_EQ(root->dragActionType(), 4U) << c.why;
        moveTo(c.to);
        release(c.to);
        EXPECT_EQ(view(0)->frame(), c.expected) << c.why;
        EXPECT_EQ(corePosition(0), c.expected.topLeft() - QPointF(20, 30)) << c.why;
        // An ASSERT because the undo and redo checks below only make sense if the drag left
        // exactly one step.
        ASSERT_EQ(stack.count(), 1) << c.why;
        stack.undo();
        EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 100, 60)) << c.why << ": undone";
        stack.redo();
        EXPECT_EQ(view(0)->frame(), c.expected) << c.why << ": redone";
    }
}

// The press is at the lower right handle that resizes the same frame when it is selected alone.
// With two objects selected it must do neither thing: no resize, and no move either, although the
// point lies inside the selected frame.
TEST_F(CanvasMouseTest, AHandleOfOneOfSeveralSelectedStartsNothing)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    addObject(OBJECTTYPE_TEXT, 300, 100, 100, 60);
    show();
    select({0, 1});
    press({216, 186});
    EXPECT_EQ(root->dragActionType(), 0U);
    moveTo({260, 230});
    release({260, 230});
    EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 100, 60));
    EXPECT_EQ(stack.count(), 0);
}

// Dragging the end of a line leaves its start fixed. The end then goes through one of two rules:
// with Shift it is levelled to the start, and beyond the page area it is cut back along the line.
TEST_F(CanvasMouseTest, LineEndsFollowTheMouseShiftAndThePageBorder)
{
    struct Case {
        QPoint to;
        Qt::KeyboardModifiers mods;
        // Shift compares the distances from the start (70, 80). To (260, 100) is 190 across and 20
        // down, so y stays 80; to (180, 200) is 110 across and 120 down, so x becomes 70. In the
        // last case the line drops 900 over 100 across and meets y = 830 after 750 of it, 5/6 of
        // the way, at x = 153.33.
        QPointF end;
        const char* why;
    } cases[] = {
        {{260, 130}, {}, {260, 130}, "the end follows the mouse"},
        {{260, 100}, Qt::ShiftModifier, {260, 80}, "Shift: horizontal"},
        {{180, 200}, Qt::ShiftModifier, {70, 200}, "Shift: vertical when the drop is the larger"},
        {{170, 980}, {}, {170 - 100.0 / 6, 830}, "outside the page: cut where it leaves the page area"},
    };
    for (const Case& c : cases) {
        rootObject->removeAllLabelObject();
        stack.clear();
        addObject(OBJECTTYPE_ILLUST, 50, 50, 100, 0, 1); // (70, 80) to (170, 80)
        show();
        click({120, 80});
        ASSERT_TRUE(view(0)->viewSelected()) << c.why;
        // Shift is already down at the press. On a selected line it must still grab the end
        // instead of being taken as a Shift-click that changes the selection.
        press({170, 80}, c.mods);
        EXPECT_EQ(root->dragActionType(), 4U) << c.why;
        EXPECT_EQ(root->choiceArrow(), 10) << c.why;
        moveTo(c.to, c.mods);
        release(c.to, c.mods);
        QPointF s;
        QPointF e;
        view(0)->getGlobalStartPoint(&s, &e);
        EXPECT_EQ(s, QPointF(70, 80)) << c.why;
        // The cut point is a computed crossing with an endless fraction, hence the tolerance. The
        // start is never recomputed and is compared exactly.
        EXPECT_NEAR(e.x(), c.end.x(), 1e-3) << c.why;
        EXPECT_NEAR(e.y(), c.end.y(), 1e-3) << c.why;
        ASSERT_EQ(stack.count(), 1) << c.why;
        stack.undo();
        view(0)->getGlobalStartPoint(&s, &e);
        EXPECT_EQ(e, QPointF(170, 80)) << c.why << ": undone";
    }
}

// In create mode a drag makes no object: the root group view shapes the geometry and passes it on
// with the type and kind it was given. Lines arrive as two points, the rest as a frame, and the
// mode switches itself off after one drag.
TEST_F(CanvasMouseTest, CreateDragsGiveTheFrameOrTheLine)
{
    struct Case {
        std::int64_t type;
        std::int64_t kind;
        QPoint from;
        QPoint to;
        Qt::KeyboardModifiers mods;
        // Minimum first, then the page. At (815, 300) a 22 wide square would reach 837, past the
        // border at 820, so it is pushed to 820 - 22 = 798. A drag from (700, 700) that is already
        // larger than the minimum is clipped instead, to 820 - 700 = 120 by 830 - 700 = 130.
        QRectF frame;
        const char* why;
    } cases[] = {
        {OBJECTTYPE_TEXT, 0, {300, 300}, {300, 300}, {}, {300, 300, 22, 22}, "a click gives a 22 x zoom square"},
        {OBJECTTYPE_BARCODE, 0, {300, 300}, {400, 350}, {}, {300, 300, 100, 50}, "the dragged rectangle"},
        {OBJECTTYPE_TEXT, 0, {300, 300}, {290, 295}, {}, {278, 278, 22, 22},
            "up and left less than the minimum: the lower right corner stays"},
        {OBJECTTYPE_PICTURE, 0, {815, 300}, {815, 300}, {}, {798, 300, 22, 22}, "pushed left into the page"},
        {OBJECTTYPE_ILLUST, 2, {700, 700}, {950, 950}, {}, {700, 700, 120, 130}, "clipped to the page area"},
    };
    for (const Case& c : cases) {
        recorder = Recorder();
        show();
        root->setCreateMode(true, c.type, c.kind);
        drag(c.from, c.to, c.mods);
        ASSERT_EQ(recorder.frames.size(), 1) << c.why;
        EXPECT_EQ(recorder.frames.first(), c.frame) << c.why;
        EXPECT_EQ(recorder.types.first(), std::make_pair(c.type, c.kind)) << c.why;
        EXPECT_FALSE(root->isCreateMode()) << c.why << ": create mode ends after one object";
        EXPECT_FALSE(root->isShowSelectView()) << c.why;
    }

    struct LineCase {
        QPoint to;
        Qt::KeyboardModifiers mods;
        QPointF end;
        const char* why;
    } lines[] = {
        {{300, 120}, {}, {300, 120}, "the line as dragged"},
        {{300, 120}, Qt::ShiftModifier, {300, 100}, "Shift: horizontal"},
        {{130, 130}, Qt::ShiftModifier, {100, 130}, "Shift on a tie: vertical"},
        {{100, 900}, {}, {100, 830}, "cut at the page border"},
    };
    for (const LineCase& c : lines) {
        recorder = Recorder();
        // Kind 1 of OBJECTTYPE_ILLUST reports through the point callback, while kind 2 in the
        // table above gave a frame. The mode is set again for each case because the previous drag
        // ended it.
        root->setCreateMode(true, OBJECTTYPE_ILLUST, 1);
        press({100, 100}, c.mods);
        moveTo(c.to, c.mods);
        // The preview line lives from the drag move to the release; drag() is not used here
        // because this has to be checked in between.
        ASSERT_NE(root->createGridLineView(), nullptr) << c.why;
        release(c.to, c.mods);
        EXPECT_EQ(root->createGridLineView(), nullptr) << c.why;
        ASSERT_EQ(recorder.lines.size(), 1) << c.why;
        EXPECT_EQ(recorder.lines.first().first, QPointF(100, 100)) << c.why;
        EXPECT_EQ(recorder.lines.first().second, c.end) << c.why;
    }
    EXPECT_EQ(stack.count(), 0) << "the delegate makes the objects; the mouse alone changes nothing";
}

// The canvas does not delete anything by itself on a key; it calls the delegate once per key
// press. Backspace counts as Delete.
TEST_F(CanvasMouseTest, DeleteKeyAsksTheDelegate)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    show();
    click({150, 150});
    sheet->setFocus();
    QTest::keyClick(sheet.get(), Qt::Key_Delete);
    EXPECT_EQ(recorder.deletes, 1);
    QTest::keyClick(sheet.get(), Qt::Key_Backspace);
    EXPECT_EQ(recorder.deletes, 2);
    QTest::keyClick(sheet.get(), Qt::Key_A);
    EXPECT_EQ(recorder.deletes, 2) << "other keys delete nothing";
}

TEST_F(CanvasMouseTest, DoubleClickAsksForTheChangeDialogOfItsKind)
{
    addObject(OBJECTTYPE_BARCODE, 100, 100, 100, 60);
    addObject(OBJECTTYPE_BARCODE, 300, 100, 100, 60);
    addObject(OBJECTTYPE_TEXT, 500, 100, 100, 60);
    show();
    QList<QVariantList> asked;
    QObject listener;
    // This notification carries the objects to change in its object field, as a list of encoded
    // IDs, so one entry in asked stands for one request.
    TukNotificationCenter::defaultCenter().addObserver(&listener,
        QString::fromLatin1(kHuxShowChangeDlgNotification),
        [&asked](const TukNotification& note) { asked.append(note.object.toList()); });
    select({0, 1});
    click({150, 150});
    // A real double click is press, release, double-click event, release. The click before and the
    // release after supply the rest of that sequence, and that first click is what narrows the
    // selection from two barcodes to one.
    QTest::mouseDClick(sheet.get(), Qt::LeftButton, {}, {150, 150});
    release({150, 150});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QVariantList{objectIDToData(view(0)->objectID())})
        << "the first click left the barcode alone selected";

    QTest::mouseDClick(sheet.get(), Qt::LeftButton, {}, {700, 700});
    release({700, 700});
    EXPECT_EQ(asked.size(), 1) << "a double click on empty paper asks nothing";

    click({550, 150});
    QTest::mouseDClick(sheet.get(), Qt::LeftButton, {}, {550, 150});
    release({550, 150});
    EXPECT_EQ(asked.size(), 1) << "a text opens its editor instead";
    EXPECT_EQ(selection(), QList<bool>({false, false, true}));
    EXPECT_TRUE(view(2)->isActivedText());
    // While the editor is open, Paste follows plain text on the clipboard, not copied objects.
    auto* objects = new QMimeData;
    objects->setData(QString::fromLatin1(kTukPboardTypeObjectData), QByteArray("x"));
    // The clipboard takes ownership of the mime data, so it is not deleted here. The same data
    // enables Paste in the context menu test, where no editor is open.
    QGuiApplication::clipboard()->setMimeData(objects);
    ASSERT_NE(root->menuForEvent({550, 150}), nullptr);
    EXPECT_FALSE(view(2)->menuAction("RIGHT_CLICK_MENU_PASTE")->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    // The actions are brought up to date when the menu is asked for, not when the clipboard
    // changes, so the menu is requested again before the second check.
    root->menuForEvent({550, 150});
    EXPECT_TRUE(view(2)->menuAction("RIGHT_CLICK_MENU_PASTE")->isEnabled());
    QGuiApplication::clipboard()->clear();
    click({150, 150});
    EXPECT_FALSE(view(2)->isActivedText()) << "a press elsewhere closes the editor";
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
}

// The cursor is worked out from the state of the moment, so the order of steps matters: the same
// point (150, 150) gives a cross before the object is selected and an open hand afterwards, and
// the handles have their own shapes only on the selected object.
TEST_F(CanvasMouseTest, CursorsFollowTheGesture)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    show();
    EXPECT_EQ(root->cursorAtPoint({150, 150}).shape(), Qt::CrossCursor) << "an unselected object";
    click({150, 150});
    struct Case {
        QPointF at;
        Qt::CursorShape shape;
    } cases[] = {
        {{150, 150}, Qt::OpenHandCursor},
        {{124, 134}, Qt::SizeFDiagCursor},
        {{216, 134}, Qt::SizeBDiagCursor},
        {{170, 134}, Qt::SizeVerCursor},
        {{216, 160}, Qt::SizeHorCursor},
        {{124, 186}, Qt::SizeBDiagCursor},
        {{216, 186}, Qt::SizeFDiagCursor},
        {{600, 600}, Qt::CrossCursor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->cursorAtPoint(c.at).shape(), c.shape) << c.at.x() << "," << c.at.y();
    press({150, 150});
    moveTo({160, 150});
    EXPECT_EQ(root->cursorAtPoint({160, 150}).shape(), Qt::ClosedHandCursor) << "a move holds the ghost";
    release({160, 150});
    root->setCreateMode(true, OBJECTTYPE_TEXT, 0);
    EXPECT_EQ(root->cursorAtPoint({400, 400}).shape(), Qt::BitmapCursor) << "our own create cursor on the page";
    EXPECT_EQ(root->cursorAtPoint({400, 400}).hotSpot(), QPoint(3, 3));
    // The page area begins at (20, 30), so (5, 5) is on the sheet but not on the page, and create
    // mode does not show its cursor there.
    EXPECT_EQ(root->cursorAtPoint({5, 5}).shape(), Qt::CrossCursor) << "off the page area";
}

// The keep-inside rule as a table: ghost frames against the page area (20, 30, 800, 800) at zoom 1.
TEST_F(CanvasMouseTest, KeepInsideRule)
{
    // Two rules apply. A ghost wholly inside the page may touch the border but not cross it. One
    // that already sticks out may go further as long as more than 10 stays visible: x from 0 to 50
    // shows 30 past the border at 20, a step of -5 leaves 25 and passes, a step of -20 leaves
    // exactly 10 and is refused.
    struct Case {
        QRectF ghost;
        double dx;
        double dy;
        bool allowed;
        const char* why;
    } cases[] = {
        {{100, 100, 50, 50}, 10, 10, true, "inside and staying inside"},
        {{760, 100, 50, 50}, 20, 0, false, "inside, would cross the right edge"},
        {{770, 100, 50, 50}, 0, 0, true, "touching the right edge is inside"},
        {{0, 100, 50, 50}, -5, 0, true, "sticking out left, 25 of 50 stays visible"},
        {{0, 100, 50, 50}, -20, 0, false, "only 10 x zoom would stay: refused"},
        {{0, 100, 50, 50}, -5, 10, true, "vertically inside, the visible height is unchanged"},
        {{0, 800, 50, 50}, 0, 15, true, "sticking out below further, a strip of 15 stays"},
        {{0, 800, 50, 50}, 0, 20, false, "sticking out below further, only 10 would stay"},
        {{0, 100, 50, 50}, 30, 0, true, "moving back into the page"},
        {{0, 0, 50, 50}, 0, -5, true, "out at two sides, more than 10 stays on each axis"},
    };
    for (const Case& c : cases) {
        rootObject->removeAllLabelObject();
        addObject(OBJECTTYPE_TEXT, 100, 100, 50, 50);
        show();
        select({0});
        // The ghost has to exist before its frame can be set. Only the ghost is put in place; the
        // object stays at (120, 130), so the answer shows that the rule looks at the ghost and not
        // at the object.
        view(0)->showGridFrame(1);
        view(0)->gridView()->setFrame(c.ghost);
        EXPECT_EQ(root->checkInAreaAfterMoved(c.dx, c.dy), c.allowed) << c.why;
        view(0)->hideGridFrame();
    }
}

// Uses static functions only, so it needs neither fixture nor widget. CrossLine treats its
// arguments as segments and returns a default QPointF when they do not meet: (0, 0) to (4, 4)
// points at (5, 5) but ends before it.
TEST(CanvasGeometry, SegmentCrossings)
{
    using R = TUKRootGroupObjectView;
    EXPECT_EQ(R::CrossLine({0, 0}, {10, 10}, {0, 10}, {10, 0}), QPointF(5, 5));
    EXPECT_EQ(R::CrossLine({0, 0}, {10, 0}, {0, 5}, {10, 5}), QPointF()) << "parallel";
    EXPECT_EQ(R::CrossLine({0, 0}, {4, 4}, {0, 10}, {10, 0}), QPointF()) << "the segments stop short";

    const QRectF area(0, 0, 100, 50);
    struct Case {
        QPointF p;
        QPointF q;
        // The function returns true when there is no crossing and false when it has written one,
        // the reverse of what a caller might expect.
        bool none;
        // With two crossings the one nearer to p wins. From (60, 60) to (110, 10) the segment
        // meets the lower edge at (70, 50) and the right edge at (100, 20), and the first is
        // closer to the start.
        QPointF cross;
        const char* why;
    } cases[] = {
        {{50, 80}, {50, 20}, false, {50, 50}, "below: the lower edge"},
        {{-40, 25}, {60, 25}, false, {0, 25}, "left: the left edge"},
        {{120, 70}, {80, 30}, false, {100, 50}, "past a corner: both edges meet it at the corner"},
        {{60, 60}, {110, 10}, false, {70, 50}, "both edges crossed: the one nearer to p"},
        {{50, 25}, {60, 30}, true, {}, "wholly inside"},
    };
    for (const Case& c : cases) {
        // A value that no case expects as a crossing, so an untouched output can be told from a
        // written one.
        QPointF cross(-1, -1);
        EXPECT_EQ(R::crossLineInRect(area, c.p, c.q, &cross), c.none) << c.why;
        if (!c.none)
            EXPECT_EQ(cross, c.cross) << c.why;
        else
            EXPECT_EQ(cross, QPointF(-1, -1)) << c.why << ": nothing written";
    }
}

// Asking for the menu does two things: it settles the selection as a right click would, and it
// enables the actions to suit that selection and the clipboard. Each change of either is therefore
// followed by a new menuForEvent call before the actions are read.
TEST_F(CanvasMouseTest, ContextMenuFollowsTheSelection)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    addObject(OBJECTTYPE_BARCODE, 300, 100, 100, 60);
    addObject(OBJECTTYPE_BARCODE, 500, 100, 100, 60);
    show();
    // What other programs or tests left on the clipboard would otherwise decide whether Paste is
    // enabled.
    QGuiApplication::clipboard()->clear();
    // Reads the action from the view under lastPoint, which must be the point last passed to
    // menuForEvent. A missing key is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value, and then counts as disabled.
    auto enabled = [this](const char* key) {
        const QAction* action = root->selectObjectViewAtPoint(lastPoint)->menuAction(key);
        EXPECT_NE(action, nullptr) << key;
        return action != nullptr && action->isEnabled();
    };

    lastPoint = {150, 150};
    QMenu* menu = root->menuForEvent(lastPoint);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(selection(), QList<bool>({true, false, false})) << "a right click selects the object alone";
    EXPECT_EQ(recorder.selects, 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Edit Text")) << "the text's own item comes first";
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_TEXT"));
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_PASTE")) << "nothing on the clipboard";
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_LAYER_BACK")) << "already at the back";
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_LAYER_BACKEND"));
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_LAYER_FRONT"));
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_GROUP")) << "one object cannot be grouped";
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_UNGROUP")) << "not a group";
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_PROPATY"));

    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kTukPboardTypeObjectData), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(data);
    // Objects 1 and 2 are the last two in the stacking order, so they cannot go further forward,
    // but object 0 still lies behind them and Back stays enabled.
    select({1, 2});
    lastPoint = {550, 150};
    root->menuForEvent(lastPoint);
    EXPECT_EQ(selection(), QList<bool>({false, true, true})) << "a right click on a selected object keeps the rest";
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_PASTE")) << "copied objects on the clipboard";
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_BARCODE")) << "two barcodes: one kind";
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_GROUP"));
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_LAYER_FRONT")) << "the selection reaches the front";
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_LAYER_FOREFRONT"));
    EXPECT_TRUE(enabled("RIGHT_CLICK_MENU_LAYER_BACK"));

    select({0, 2});
    root->menuForEvent(lastPoint);
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_BARCODE")) << "mixed kinds";
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_PROPATY")) << "no one dialog for mixed kinds";
    // The view clicked now is a text, and still its edit item is off: what counts is the whole
    // selection, here a text and a barcode.
    lastPoint = {150, 150};
    root->menuForEvent(lastPoint);
    EXPECT_FALSE(enabled("RIGHT_CLICK_MENU_TEXT")) << "the editor is for one text";
    QGuiApplication::clipboard()->clear();

    EXPECT_EQ(root->menuForEvent({700, 700}), nullptr) << "no object: the sheet's own menu";
}

// The menu actions do no work themselves. Each posts a single notification with a code in its user
// info, and whoever observes it carries out the command.
TEST_F(CanvasMouseTest, ContextMenuActionsPostTheirCommands)
{
    addObject(OBJECTTYPE_BARCODE, 100, 100, 100, 60);
    addObject(OBJECTTYPE_BARCODE, 300, 100, 100, 60);
    show();
    select({0, 1});
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kTukPboardTypeObjectData), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(data);
    root->menuForEvent({150, 150});
    // Paste still posts its command below with the clipboard empty: the action only announces the
    // request and does not look at the clipboard when triggered.
    QGuiApplication::clipboard()->clear();
    // What is enabled when is the test above; here every action's command.
    view(0)->menuAllEnable();
    // One list collects all four notifications, so each entry also records which of them it was.
    struct Posted {
        QString name;
        QVariantMap info;
        QVariant object;
    };
    QList<Posted> posted;
    QObject listener;
    // name is captured by value because the loop variable is gone when the handlers run; posted is
    // shared by reference. All four handlers are registered under one listener, which is removed
    // with one call at the end.
    for (const char* name : {kObjectEditNotification, kObjectOrderPositionNotification, kObjectGroupNotification,
             kHuxShowPropertyNotification}) {
        TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(name),
            [&posted, name](const TukNotification& note) {
                posted.append({QString::fromLatin1(name), note.userInfo, note.object});
            });
    }
    struct Case {
        const char* key;
        const char* name;
        const char* infoKey;
        int value;
    } cases[] = {
        {"RIGHT_CLICK_MENU_CUT", kObjectEditNotification, TukNoteKey::edit, 3},
        {"RIGHT_CLICK_MENU_COPY", kObjectEditNotification, TukNoteKey::edit, 4},
        {"RIGHT_CLICK_MENU_PASTE", kObjectEditNotification, TukNoteKey::edit, 5},
        {"RIGHT_CLICK_MENU_DELETE", kObjectEditNotification, TukNoteKey::edit, 7},
        {"RIGHT_CLICK_MENU_LAYER_FRONT", kObjectOrderPositionNotification, TukNoteKey::order, 1},
        {"RIGHT_CLICK_MENU_LAYER_BACK", kObjectOrderPositionNotification, TukNoteKey::order, 2},
        {"RIGHT_CLICK_MENU_LAYER_FOREFRONT", kObjectOrderPositionNotification, TukNoteKey::order, 3},
        {"RIGHT_CLICK_MENU_LAYER_BACKEND", kObjectOrderPositionNotification, TukNoteKey::order, 4},
        {"RIGHT_CLICK_MENU_GROUP", kObjectGroupNotification, TukNoteKey::group, 1},
        {"RIGHT_CLICK_MENU_UNGROUP", kObjectGroupNotification, TukNoteKey::group, 0},
    };
    for (const Case& c : cases) {
        posted.clear();
        QAction* action = view(0)->menuAction(c.key);
        ASSERT_NE(action, nullptr) << c.key;
        // trigger() does nothing on a disabled action, which is why all of them were enabled
        // above, even Ungroup on objects that are no group.
        action->trigger();
        ASSERT_EQ(posted.size(), 1) << c.key;
        EXPECT_EQ(posted.first().name, QString::fromLatin1(c.name)) << c.key;
        // The whole map is compared, so an additional key would fail as well as a wrong code.
        EXPECT_EQ(posted.first().info, QVariantMap({{QString::fromLatin1(c.infoKey), c.value}})) << c.key;
    }
    posted.clear();
    view(0)->menuAction("RIGHT_CLICK_MENU_PROPATY")->trigger();
    ASSERT_EQ(posted.size(), 1);
    // Unlike the commands above, this one names its targets: the IDs travel in the notification's
    // object field, in view order.
    EXPECT_EQ(posted.first().object,
        QVariant(QVariantList{objectIDToData(view(0)->objectID()), objectIDToData(view(1)->objectID())}))
        << "the property dialog for every selected object";
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
}

// A database field dragged from the pane: the selected text under the pointer takes it.
TEST_F(CanvasMouseTest, DroppedFieldGoesToTheObjectUnderThePointer)
{
    addObject(OBJECTTYPE_TEXT, 100, 100, 100, 60);
    show();
    click({150, 150});
    QList<QVariantMap> fields;
    QObject listener;
    TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(kObjectFieldIDNotification),
        [&fields](const TukNotification& note) { fields.append(note.userInfo); });
    QMimeData data;
    data.setText(QString(QChar(0xF0A3)));

    // Qt sends no drag moves to a widget that refused the enter event, so it is accepted even over
    // bare paper. The ignored drop action says that a drop at this spot would do nothing.
    QDragEnterEvent enter(QPoint(700, 700), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(sheet.get(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "entering beside the object: the moves must still come";
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    QDragMoveEvent over(QPoint(150, 150), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(sheet.get(), &over);
    EXPECT_TRUE(over.isAccepted()) << "over the selected text";
    QDragMoveEvent beside(QPoint(700, 700), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(sheet.get(), &beside);
    EXPECT_FALSE(beside.isAccepted()) << "no object under the pointer";
    // The move before was refused, but the drop is judged by its own position, which is over the
    // selected text again.
    QDropEvent drop(QPointF(150, 150), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(sheet.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.first().value(QString::fromLatin1(TukNoteKey::objectID)).toByteArray(),
        objectIDToData(view(0)->objectID()));
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
}

// A group resized by a handle scales its members, never below the smallest object; one undo step.
TEST_F(CanvasMouseTest, GroupResizeKeepsMembersAboveTheMinimum)
{
    addObject(OBJECTTYPE_ILLUST, 100, 100, 100, 60);
    addObject(OBJECTTYPE_ILLUST, 300, 100, 100, 60);
    show();
    root->grouppedObjectViews({view(0), view(1)});
    // Grouping may leave a step of its own; clearing it makes the two resizes below the only steps
    // counted.
    stack.clear();
    ASSERT_EQ(root->countObjectViews(), 1);
    // The count of 1 checked above means that view(0) is now the group, which the unchecked cast
    // relies on. The pointer stays in use through both undos.
    const auto group = std::static_pointer_cast<TUKGroupObjectView>(view(0));
    ASSERT_EQ(group->frame(), QRectF(120, 130, 300, 60));

    // No click comes first: grouping leaves the group ready to be resized by its handles.
    press({416, 186});
    ASSERT_EQ(root->dragActionType(), 4U);
    moveTo({566, 216});
    release({566, 216});
    // 566 - 120 = 446 and 216 - 130 = 86. The members are scaled by the same ratio, 446 / 300, so
    // a width of 100 becomes about 148.7.
    EXPECT_EQ(group->frame(), QRectF(120, 130, 446, 86)) << "the lower right edges go to the mouse";
    EXPECT_NEAR(group->objectViews().at(1)->frame().width(), 100 * 446 / 300.0, 1e-3) << "members scale";

    press({566, 216});
    // The mouse asks for a group of 10 x 10. Each member is a third of the group's width, so
    // members 22 wide need a group of about 66, and the resize has to stop well short of the
    // mouse.
    moveTo({130, 140});
    release({130, 140});
    for (const TUKObjectViewPtr& member : group->objectViews()) {
        EXPECT_GE(member->frame().width(), 22 - 1e-6);
        EXPECT_GE(member->frame().height(), 22 - 1e-6);
    }
    EXPECT_EQ(group->frame().topLeft(), QPointF(120, 130)) << "the pressed corner's opposite stays";
    ASSERT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(group->frame(), QRectF(120, 130, 446, 86));
    stack.undo();
    EXPECT_EQ(group->frame(), QRectF(120, 130, 300, 60));
}

// The undoable edits the mouse and the placement commands end with: undone and redone exactly, and a level
// line stays level when it is moved.
TEST_F(CanvasMouseTest, UndoableMovesAndLineEnds)
{
    addObject(OBJECTTYPE_ILLUST, 100, 100, 100, 60);
    addObject(OBJECTTYPE_ILLUST, 100, 300, 100, 0, 1); // (120, 330) to (220, 330), frame height 1
    show();
    QPointF s;
    QPointF e;
    // s and e are copies, so ends() has to run again after each edit, undo or redo before they are
    // compared.
    auto ends = [&] { view(1)->getGlobalStartPoint(&s, &e); };
    command([&] {
        view(0)->doMove(QRectF(200, 230, 100, 60));
        view(1)->doMove(view(1)->frame().translated(100, 100));
    });
    EXPECT_EQ(corePosition(0), QPointF(180, 200));
    ends();
    EXPECT_EQ(s, QPointF(220, 430));
    EXPECT_EQ(e, QPointF(320, 430)) << "a moved level line stays level";
    // The line now slopes, and its frame becomes 80 wide and 70 high, the size that the next move
    // passes for it.
    command([&] { view(1)->doChangeLine(QPointF(220, 430), QPointF(300, 500)); });
    command([&] {
        // The second argument is a new page origin. With the frame at (60, 60) and the origin at
        // (40, 50) the label position becomes (20, 10), so frame, origin and data change together
        // and must be undone together.
        view(0)->doMove(QRectF(60, 60, 100, 60), QPointF(40, 50));
        view(1)->doMove(QRectF(60, 60, 80, 70), QPointF(40, 50));
    });
    EXPECT_EQ(corePosition(0), QPointF(20, 10)) << "placed under the new page origin";
    ASSERT_EQ(stack.count(), 3);

    stack.undo();
    ends();
    EXPECT_EQ(view(0)->origin(), QPointF(20, 30));
    EXPECT_EQ(s, QPointF(220, 430));
    EXPECT_EQ(e, QPointF(300, 500));
    // Two more steps go back past the change of the ends and the first move. The line's frame is 1
    // high, so ends rebuilt from its diagonal would give (220, 331) instead of (220, 330).
    stack.undo();
    stack.undo();
    ends();
    EXPECT_EQ(view(0)->frame(), QRectF(120, 130, 100, 60));
    EXPECT_EQ(s, QPointF(120, 330));
    EXPECT_EQ(e, QPointF(220, 330)) << "the undo puts the ends back, not a diagonal of the frame";
    stack.redo();
    stack.redo();
    stack.redo();
    ends();
    EXPECT_EQ(view(0)->frame(), QRectF(60, 60, 100, 60));
    EXPECT_EQ(view(1)->origin(), QPointF(40, 50));
    EXPECT_EQ(view(1)->frame(), QRectF(60, 60, 80, 70));
}

} // namespace
