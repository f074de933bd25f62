// Canvas editing in the real main window: mouse gestures and context-menu commands reach the controller, and the
// main window's undo and redo take each back as one step.
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/shell/RealCoreFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

namespace {

// Each test drives the main window on top of a live core label. It calls twoObjects() first, which
// refills the label, posts the load notification and empties the undo stack, so step counts start
// from nothing. QTest mouse events then go to mainView, or a menu action is triggered on a view,
// and the outcome is read from the controller's root group view and from the undo stack. The
// pointers kept here are filled in SetUp and belong to the app and the window.
class CanvasEditingTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    // The core base is set up before the canvas part, and TearDown goes the other way. The asserts
    // come before the pointers' first use: a fatal failure here makes GoogleTest skip the test
    // body, though TearDown still runs.
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        // The label and its property each hold a type ID, so the same one is written to both.
        // front() needs at least one installed type.
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        // The tests compare pointer pixels with view frames one to one: a drag of (3, 2) must
        // shift a frame by (3, 2). Scale and zoom are therefore fixed before the label is loaded.
        app->setMDeviceScale(1.0);
        app->setMZoom(QStringLiteral("100"));
        controller = app->mLabelViewController();
        mainView = ui->labelMainView();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(mainView, nullptr);
        ui->window()->resize(1100, 720);
        ui->window()->show();
        QApplication::processEvents();
        controller->loadLabel();
        undo = ui->undoStack();
    }

    void TearDown() override
    {
        ui->window()->hide();
        tearDownCanvas();
        realcore::RealCoreTest::TearDown();
    }

    // Two small objects side by side in the label's page area, shown anew.
    TUKRootGroupObjectView* twoObjects()
    {
        rootObject->removeAllLabelObject();
        // Position, then size: the boxes span 4 to 34 and 44 to 74 across, so a gap of 10 keeps a
        // click at one centre off the other object.
        addObject(OBJECTTYPE_TEXT, 4, 4, 30, 20);
        addObject(OBJECTTYPE_ILLUST, 44, 4, 30, 20);
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kLabelLoadNotification));
        // Cleared after the load, so that a later count of 1 can only mean the test's own step.
        undo->clear();
        root = mainView->rootGroup();
        return controller->rootGroupView();
    }

    // Rounded to whole pixels because mouse events take a QPoint. The index follows the current
    // stacking order, so after a reorder the same i gives another object.
    QPoint centreOf(qsizetype i) const
    {
        return controller->rootGroupView()->objectViews().at(i)->frame().center().toPoint();
    }

    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* mainView = nullptr;
    QUndoStack* undo = nullptr;
};

TEST_F(CanvasEditingTest, MouseMoveIsOneStepOfTheWindowsUndo)
{
    TUKRootGroupObjectView* canvas = twoObjects();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->countObjectViews(), 2);
    const QRectF before = canvas->objectViews().at(0)->frame();
    const QPoint at = centreOf(0);
    // Press and release at one point only select. If that pushed a step, the count of 1 below
    // would become 2.
    QTest::mousePress(mainView, Qt::LeftButton, {}, at);
    QTest::mouseRelease(mainView, Qt::LeftButton, {}, at);
    EXPECT_TRUE(canvas->objectViews().at(0)->viewSelected());
    QTest::mousePress(mainView, Qt::LeftButton, {}, at);
    QTest::mouseMove(mainView, at + QPoint(3, 2));
    // Released where the move ended, so the whole shift stays (3, 2).
    QTest::mouseRelease(mainView, Qt::LeftButton, {}, at + QPoint(3, 2));
    EXPECT_EQ(canvas->objectViews().at(0)->frame(), before.translated(3, 2));
    EXPECT_EQ(undo->count(), 1);
    undo->undo();
    EXPECT_EQ(canvas->objectViews().at(0)->frame(), before);
    undo->redo();
    EXPECT_EQ(canvas->objectViews().at(0)->frame(), before.translated(3, 2));
}

TEST_F(CanvasEditingTest, MenuOrderAndGroupAreUndoable)
{
    TUKRootGroupObjectView* canvas = twoObjects();
    ASSERT_NE(canvas, nullptr);
    const std::vector<tagTUKObjectID> order = viewOrder();

    QMenu* menu = canvas->menuForEvent(centreOf(0));
    ASSERT_NE(menu, nullptr);
    // Held by pointer, since index 0 names the other object once the order changes.
    TUKObjectViewPtr first = canvas->objectViews().at(0);
    first->menuAction("RIGHT_CLICK_MENU_LAYER_FOREFRONT")->trigger();
    // The front is the end of the list: {A, B} becomes {B, A} when A is brought forward.
    EXPECT_EQ(viewOrder(), std::vector<tagTUKObjectID>({order[1], order[0]})) << "brought to the front";
    EXPECT_EQ(coreOrder(), viewOrder());
    EXPECT_EQ(undo->count(), 1);
    // The undone reorder stays on the stack until the next push, when QUndoStack drops it. The
    // grouping below thus becomes the only step, and a single undo there takes back just the
    // grouping.
    undo->undo();
    EXPECT_EQ(viewOrder(), order);

    // Grouping works on the selection, so both objects are selected before the menu is asked for.
    canvas->allObjectViewsSelect();
    ASSERT_NE(canvas->menuForEvent(centreOf(1)), nullptr);
    canvas->objectViews().at(1)->menuAction("RIGHT_CLICK_MENU_GROUP")->trigger();
    ASSERT_EQ(canvas->countObjectViews(), 1) << "grouped";
    EXPECT_EQ(canvas->objectViews().at(0)->objectType(), OBJECTTYPE_GROUP);
    undo->undo();
    EXPECT_EQ(canvas->countObjectViews(), 2) << "ungrouped by undo";
    undo->redo();
    EXPECT_EQ(canvas->countObjectViews(), 1) << "grouped again by redo";
}

// The toolbar arms create mode; a drag on the paper makes the shape, one undo step.
TEST_F(CanvasEditingTest, DraggingOutShapesCreatesThem)
{
    TUKRootGroupObjectView* canvas = twoObjects();
    ASSERT_NE(canvas, nullptr);
    const QRectF area = canvas->pageAreaBounds();
    // Rounded once here, and the expected geometry is built from this point, not from the page
    // corner, so rounding cannot cause a mismatch.
    const QPoint from = (area.topLeft() + QPointF(10, 30)).toPoint();
    // Item 2 is dragged to a 40 by 30 box and checked by its frame. Item 1 is dragged 50 across
    // and 0 down, so it is checked by its two end points instead.
    struct Case {
        int item;
        QPoint to;
    } cases[] = {{2, from + QPoint(40, 30)}, {1, from + QPoint(50, 0)}};
    qsizetype count = canvas->countObjectViews();
    for (const Case& c : cases) {
        QVariantMap info;
        info.insert(QString::fromLatin1(TukNoteKey::objectType), OBJECTTYPE_ILLUST);
        info.insert(QString::fromLatin1(TukNoteKey::illustType), c.item);
        // Posted anew in each round, because finishing a drag leaves create mode, as checked after
        // the release.
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectCreateNotification),
            QVariant(), info);
        ASSERT_TRUE(canvas->isCreateMode()) << c.item;
        QTest::mousePress(mainView, Qt::LeftButton, {}, from);
        QTest::mouseMove(mainView, c.to);
        QTest::mouseRelease(mainView, Qt::LeftButton, {}, c.to);
        EXPECT_FALSE(canvas->isCreateMode()) << c.item;
        // The expected count moves on with each round: 2 at the start, then 3, then 4.
        ASSERT_EQ(canvas->countObjectViews(), ++count) << c.item;
        // A new object goes to the end of the list, in front of the others.
        const TUKObjectViewPtr made = canvas->objectViews().last();
        EXPECT_EQ(made->itemType(), c.item);
        if (c.item == 1) {
            QPointF s;
            QPointF e;
            made->getGlobalStartPoint(&s, &e);
            EXPECT_EQ(s, QPointF(from));
            EXPECT_EQ(e, QPointF(c.to));
        } else {
            // The controller stores the new object through the core's units: within half a point.
            const QRectF expected(QPointF(from), QPointF(c.to));
            EXPECT_NEAR(made->frame().x(), expected.x(), 0.5);
            EXPECT_NEAR(made->frame().y(), expected.y(), 0.5);
            EXPECT_NEAR(made->frame().width(), expected.width(), 0.5);
            EXPECT_NEAR(made->frame().height(), expected.height(), 0.5);
        }
    }
    // One step per drag; arming create mode adds none. Two undos bring the 4 objects back to 2.
    EXPECT_EQ(undo->count(), 2);
    undo->undo();
    undo->undo();
    EXPECT_EQ(canvas->countObjectViews(), 2);
}

} // namespace
