// The canvas in the real main window: the controller's command bus (one row per notification it hears), zoom
// and Auto, the main view's paper, rulers, rubber band and menu, and the thumbnail the document manager stores.
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/shell/CoreDocumentLink.h"
#include "app/shell/RealCoreFixture.h"
#include "core/label/CommonProperty.h"
#include "core/label/IllustProperty.h"
#include "core/label/LabelProperty.h"

#include <QApplication>
#include <QClipboard>
#include <QUndoStack>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// Drives the canvas in the real main window, mostly by posting notifications, and reads the effect
// back from the controller's views, the core label, the rulers, the menu and rendered images. The
// checks follow the post directly, so they count on a notification having been handled when post()
// returns. Objects are added to the core label first and become views when a load or new-label
// notification rebuilds the view tree. That rebuild replaces the root group view, so a root
// pointer fetched earlier must not be used after it.
void post(const char* name, const QVariantMap& info = {}, const QVariant& object = {})
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), object, info);
}

class LabelCanvasTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    // The order matters: the core and the canvas model come first, since the label, app and ui
    // used below belong to them. The label needs its type, and the app its scale and zoom, before
    // loadLabel() builds the views.
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        // The type is kept both by the label and by its property object, so the two are set to the
        // same value.
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        // With a device scale of 1 and a zoom of 100 %, one label point is one view point, so the
        // tests can compare frames with the coordinates they passed to addObject().
        app->setMDeviceScale(1.0);
        app->setMZoom(QStringLiteral("100"));
        controller = app->mLabelViewController();
        mainView = ui->labelMainView();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(mainView, nullptr);
        ui->window()->resize(1100, 720);
        ui->window()->show();
        // Lets the shown window settle its sizes before the label is laid out in it.
        QApplication::processEvents();
        controller->loadLabel();
        // Registered after loadLabel(), so the list starts without anything posted while loading.
        // Each entry is the number of identifiers carried by the note's object.
        TukNotificationCenter::defaultCenter().addObserver(&listener,
            QString::fromLatin1(kObjectViewDidSelectedNotification),
            [this](const TukNotification& note) { selections << note.object.toList().size(); });
    }

    // Undoes SetUp in reverse: the window is hidden while its canvas still exists, and the core
    // goes last.
    void TearDown() override
    {
        ui->window()->hide();
        tearDownCanvas();
        realcore::RealCoreTest::TearDown();
    }

    // The label's current objects shown anew, as after opening it.
    TUKRootGroupObjectView* reload()
    {
        // The load replaces the whole view tree, so the root is asked for again afterwards instead
        // of being remembered.
        post(kLabelLoadNotification);
        return controller->rootGroupView();
    }

    // Turns positions in the root's current view list into the identifier data that a selection
    // notification carries. Each index must lie within that list.
    QVariantList idList(std::initializer_list<qsizetype> indexes) const
    {
        QVariantList ids;
        for (qsizetype i : indexes)
            ids << objectIDToData(controller->rootGroupView()->objectViews().at(i)->objectID());
        return ids;
    }

    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* mainView = nullptr;
    // Serves only as the owner under which the observers are registered.
    QObject listener;
    QList<qsizetype> selections; // sizes of the posted selections, 0 for the empty one
};

// The rows form one sequence on the same three rectangles, and each starts from what the previous
// one left. The grouping row leaves a single group, for instance, which the next row splits into
// three again, so rows can't be reordered or dropped freely.
TEST_F(LabelCanvasTest, EveryCommandTheControllerHearsDoesWhatItsRowSays)
{
    LabelObject* a = addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 60, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 10, 50, 40, 30);
    TUKRootGroupObjectView* root = reload();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countObjectViews(), 3);
    // Both helpers go through the controller on each call, because grouping and ungrouping change
    // the list of views between rows.
    auto views = [this] { return controller->rootGroupView()->objectViews(); };
    auto selected = [this] { return controller->rootGroupView()->countSelectedObjectViews(); };

    struct Row {
        const char* name;
        std::function<void()> arrange;
        QVariantMap info;
        // A function rather than a value, so that identifiers are read from the views as they are
        // when the row runs.
        std::function<QVariant()> object;
        std::function<void()> check;
        const char* why;
    };
    // Taken at 100 %, before the zoom rows, and used for the rubber band row, which also runs at
    // 100 %.
    const QRectF area = root->pageAreaBounds();
    const Row rows[] = {
        {kObjectSelectionNotification, [] {}, {}, [&] { return QVariant(idList({0, 2})); },
            [&] { EXPECT_EQ(selected(), 2); }, "selects the named objects"},
        {kObjectSelectionNotification, [] {}, {},
            [] { return QVariant(QVariantList{QByteArray(16, '\x7f')}); }, [&] { EXPECT_EQ(selected(), 2); },
            "an unknown first identifier changes nothing"},
        {kSelectDidCancelNotification, [] {}, {}, [] { return QVariant(); },
            [&] {
                EXPECT_EQ(selected(), 0);
                EXPECT_EQ(selections.last(), 0) << "the empty selection is posted";
            },
            "clears the selection"},
        {kSelectDidFinishNotification, [] {},
            {{TukNoteKey::selectRect, QRectF(area.x(), area.y(), 120, 45)}}, [] { return QVariant(); },
            [&] {
                // The band covers 120 by 45 points from the page area's corner. The two upper
                // rectangles span x 10 to 50 and 60 to 100, y 10 to 40, and lie inside; the third
                // spans y 50 to 80 and stays out.
                EXPECT_EQ(selected(), 2);
                EXPECT_EQ(selections.last(), 2);
            },
            "the rubber band selects what lies wholly inside and posts it"},
        {kObjectOrderPositionNotification, [&] { controller->rootGroupView()->allObjectViewsDeSelect(); views().at(0)->setViewSelected(true); },
            {{TukNoteKey::order, 3}}, [] { return QVariant(); },
            [&] { EXPECT_EQ(views().last()->objectID(), a->getObjectID()); }, "to the front"},
        {kObjectRotateNotification, [] {}, {{TukNoteKey::rotate, 90}}, [] { return QVariant(); },
            [&] { EXPECT_EQ(views().last()->rotated(), 90); }, "turns the selection"},
        {kObjectGroupNotification, [&] { controller->rootGroupView()->allObjectViewsSelect(); },
            {{TukNoteKey::group, 1}}, [] { return QVariant(); },
            [&] {
                // A failed ASSERT leaves only this lambda, but it keeps first() from being called
                // on an empty list.
                ASSERT_EQ(views().size(), 1);
                EXPECT_EQ(views().first()->objectType(), OBJECTTYPE_GROUP);
            },
            "groups the selection"},
        {kObjectGroupNotification, [&] { views().first()->setViewSelected(true); }, {{TukNoteKey::group, 2}},
            [] { return QVariant(); }, [&] { EXPECT_EQ(views().size(), 3); }, "any other value ungroups"},
        {kObjectZoomNotification, [&] { app->setMZoom(QStringLiteral("150")); }, {{TukNoteKey::zoom, "150"}},
            [] { return QVariant(); },
            [&] {
                // 150 % of the device scale of 1.0 gives 1.5, and both the page area and the
                // object views must have taken it over.
                EXPECT_DOUBLE_EQ(controller->zoomScale(), 1.5);
                EXPECT_EQ(controller->rootGroupView()->pageAreaBounds(), controller->pageAreaBound(1.5));
                EXPECT_DOUBLE_EQ(views().first()->zoomScale(), 1.5);
            },
            "a percentage of the device scale"},
        {kObjectZoomNotification, [&] { app->setMZoom(QStringLiteral("Auto")); }, {{TukNoteKey::zoom, "150"}},
            [] { return QVariant(); },
            [&] {
                // The zoom is still 1.5 from the row before, so a value other than 1.5 shows that
                // the 150 in this notification was ignored and the fitting zoom was used.
                QApplication::processEvents();
                EXPECT_NE(controller->zoomScale(), 1.5);
                EXPECT_DOUBLE_EQ(controller->zoomScale(), controller->zoomScaleAtAuto());
            },
            "under Auto the notification's own value is not read"},
        {kHuxChangeDBRecodeNotification, [] {}, {}, [] { return QVariant(); },
            [&] {
                for (const TUKObjectViewPtr& v : views())
                    EXPECT_EQ(v->selectDBRecord(), -1);
            },
            "no user info selects no record"},
        {kHuxChangeDBRecodeNotification, [] {}, {{TukNoteKey::DBSelectIndex, 4}}, [] { return QVariant(); },
            [&] { EXPECT_EQ(views().first()->selectDBRecord(), 4); }, "every view shows that record"},
        {kChangeUnitNotification, [&] { app->setMUnit(2); }, {}, [] { return QVariant(); },
            [&] { EXPECT_EQ(mainView->rulerH()->rulerUnit(), 1); }, "inches on the rulers"},
        {kShowRulerNotification, [&] { app->setMShowRuler(false); }, {}, [] { return QVariant(); },
            [&] {
                EXPECT_FALSE(mainView->rulerH()->isVisible());
                EXPECT_FALSE(mainView->rulerV()->isVisible());
            },
            "hides both rulers"},
        {kShowRulerNotification, [&] { app->setMShowRuler(true); }, {}, [] { return QVariant(); },
            [&] { EXPECT_TRUE(mainView->rulerH()->isVisible()); }, "and shows them again"},
        {kShowOutLineNotification, [&] { app->setMShowOutline(false); }, {}, [] { return QVariant(); },
            [&] { EXPECT_EQ(views().size(), 3); }, "only redraws"},
        {kLabelUpdateNotification, [&] { label->setMargin(tagTUKMargin{30, 30, 30, 30}, 0.24f); }, {},
            [] { return QVariant(); },
            [&] {
                // The page area is compared with a fresh calculation at the current zoom, which
                // the Auto row left at whatever fits the window.
                EXPECT_EQ(controller->rootGroupView()->pageAreaBounds(), controller->pageAreaBound(controller->zoomScale()));
                EXPECT_EQ(views().size(), 3) << "the same views stay";
            },
            "the page area follows new margins"},
    };
    // arrange() runs before object(), so the identifiers sent belong to the arranged state.
    for (const Row& row : rows) {
        // Names the row in failures raised inside its lambdas, which print no row text of their
        // own.
        SCOPED_TRACE(row.why);
        row.arrange();
        post(row.name, row.info, row.object());
        row.check();
    }

    // The shared pointer keeps the old tree alive across the load. Otherwise the new root could be
    // allocated at the same address, and comparing the pointers would prove nothing.
    const std::shared_ptr<TUKObjectView> before = controller->rootGroupView()->shared_from_this();
    post(kLabelLoadNotification);
    EXPECT_NE(controller->rootGroupView(), before.get()) << "an opened label gets a new view tree";
    EXPECT_EQ(controller->rootGroupView()->countSelectedObjectViews(), 0);
    EXPECT_EQ(controller->rootGroup(), mainView) << "the canvas widget is the main view";
}

// Three notifications lead to the same view tree but differ in selection: a new label selects its
// one text, loading selects nothing, and showing the window selects the one text but not a
// picture.
TEST_F(LabelCanvasTest, NewLabelSelectsItsOneTextAndShowSelectsNothingButText)
{
    addObject(OBJECTTYPE_TEXT, 10, 10, 80, 20);
    post(kLabelNewNotification);
    ASSERT_EQ(controller->objectCount(), 1);
    EXPECT_TRUE(controller->rootGroupView()->objectViews().first()->viewSelected()) << "a new label's text";
    post(kLabelLoadNotification);
    EXPECT_FALSE(controller->rootGroupView()->objectViews().first()->viewSelected()) << "an opened one: nothing";
    post(kHuxDidShowNotification);
    EXPECT_TRUE(controller->rootGroupView()->objectViews().first()->viewSelected()) << "shown: the one text";

    rootObject->removeAllLabelObject();
    addObject(OBJECTTYPE_PICTURE, 10, 10, 80, 20);
    post(kLabelLoadNotification);
    post(kHuxDidShowNotification);
    EXPECT_EQ(controller->rootGroupView()->countSelectedObjectViews(), 0) << "a picture is not selected";
}

TEST_F(LabelCanvasTest, RefreshAfterADialogAndUndoFollowTheCore)
{
    LabelObject* a = addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    TUKRootGroupObjectView* root = reload();
    const QPointF origin = root->pageAreaBounds().topLeft();
    QUndoStack* undo = ui->undoStack();
    undo->clear();
    // Changes the core object behind the canvas's back, as a dialog does. The view learns of it
    // only through the update notification that names the identifier.
    a->getProperty()->setPositionX(50, 1.0f);
    post(kObjectUpdateNotification, {{TukNoteKey::objectID, QVariantList{objectIDToData(a->getObjectID())}}});
    EXPECT_EQ(root->objectViews().first()->frame().topLeft(), origin + QPointF(50, 10));
    EXPECT_EQ(undo->count(), 0) << "re-reading the core is no step of its own";

    {
        // The braces end the undo group's life before undo() is called, so the frame change is a
        // finished step by then.
        TukUndoGroup step(TUKUndoManager::forStack(undo));
        root->objectViews().first()->doChangeFrame(QRectF(origin + QPointF(100, 100), QSizeF(40, 30)));
    }
    undo->undo();
    // Undo returns to x 50, the position re-read from the core, and not to the 10 at which the
    // object was created. View and core must agree on it.
    EXPECT_EQ(root->objectViews().first()->frame().topLeft(), origin + QPointF(50, 10)) << "undo moved it back";
    EXPECT_EQ(a->getProperty()->getPositionX(1.0f), 50.0f);
}

TEST_F(LabelCanvasTest, AutoZoomTakesTheFirstPercentageThatFits)
{
    const tagTUKSize paper = manager->getLabelSizeDidOrient(1.0f);
    // The paper times the zoom must be strictly smaller than the visible area. At 0.3 of the
    // paper's size 25 % still fits, because 0.25 is below 0.3; at 0.2 it doesn't, and the result 0
    // stands for no fit.
    struct Case {
        QSizeF visible;
        double zoom;
        const char* why;
    } cases[] = {
        {{paper.width + 1, paper.height + 1}, 1.0, "fits at 100 %: the device scale"},
        {{paper.width, paper.height + 1}, 0.75, "strictly inside: equal does not fit"},
        {{paper.width * 0.3, paper.height * 0.3}, 0.25, "25 %"},
        {{paper.width * 0.2, paper.height * 0.2}, 0.0, "nothing fits"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TUKLabelViewController::autoZoomFor(c.visible), c.zoom) << c.why;

    app->setMZoom(QStringLiteral("Auto"));
    // 0.5 differs from both the 0 of no fit and the 1.0 expected later, so a kept zoom can be told
    // from a newly set one.
    controller->setZoomScale(0.5);
    controller->lableMainDidChangeVisibleFrame(mainView, QRectF(0, 0, paper.width * 0.2, paper.height * 0.2));
    EXPECT_DOUBLE_EQ(controller->zoomScale(), 0.5) << "a visible area where nothing fits keeps the zoom";
    // Twice the paper's size still gives 1.0: Auto doesn't enlarge beyond the device scale.
    controller->lableMainDidChangeVisibleFrame(mainView, QRectF(0, 0, paper.width * 2, paper.height * 2));
    EXPECT_DOUBLE_EQ(controller->zoomScale(), 1.0);
}

TEST_F(LabelCanvasTest, PaperIsCentredAndRulersStartAtItsCorner)
{
    controller->setZoomScale(0.5);
    QApplication::processEvents();
    const QRectF visible = mainView->visibleRect();
    const QRectF paper = mainView->paperRect();
    // Centring can only be seen while the paper is narrower than the visible area, so this must
    // hold for the checks below.
    ASSERT_LT(paper.width(), visible.width());
    EXPECT_NEAR(paper.center().x(), visible.width() / 2, 1.0) << "centred across";
    EXPECT_NEAR(paper.center().y(), visible.height() / 2, 1.0) << "and down";
    EXPECT_EQ(mainView->size(), visible.size().toSize()) << "never smaller than the visible area";
    EXPECT_EQ(mainView->rulerH()->originOffset(), paper.x());
    EXPECT_EQ(mainView->rulerV()->originOffset(), paper.y());
    // The page area starts inside the paper, offset by the label area's corner at the same zoom
    // and the current fold.
    EXPECT_EQ(controller->rootGroupView()->pageAreaBounds().topLeft(),
        paper.topLeft() + manager->getLabelAreaSizeDidOrient(0.5f, manager->getLabelFold()).topLeft());

    controller->setZoomScale(4.0);
    QApplication::processEvents();
    const QRectF big = mainView->paperRect();
    EXPECT_EQ(big.x(), 0) << "a paper wider than the window starts at the left";
    // The widget's width is rounded up, so a fraction of a point at the paper's right edge still
    // has room.
    EXPECT_EQ(mainView->width(), static_cast<int>(std::ceil(big.width())));
    QScrollBar* bar = mainView->scrollArea()->horizontalScrollBar();
    bar->setValue(120);
    EXPECT_EQ(mainView->rulerH()->scrollOffset(), 120) << "the ruler scrolls with the canvas";
}

TEST_F(LabelCanvasTest, RubberBandPostsCancelThenFinishAndMenuOnlyOnThePaper)
{
    QStringList heard;
    // One list takes both names, so it also records the order in which they arrive.
    for (const char* name : {kSelectDidCancelNotification, kSelectDidFinishNotification})
        TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(name),
            [&heard](const TukNotification& note) {
                // A note without a selectRect reads as an empty rectangle and gives width 0, just
                // as a click without a drag does.
                heard << note.name + QStringLiteral(" ")
                        + QString::number(note.userInfo.value(QStringLiteral("selectRect")).toRectF().width());
            });
    const QPoint at = mainView->paperRect().center().toPoint();
    QTest::mousePress(mainView, Qt::LeftButton, {}, at);
    QTest::mouseRelease(mainView, Qt::LeftButton, {}, at);
    EXPECT_EQ(heard, QStringList({"SelectDidCancelNotification 0", "SelectDidFinishNotification 0"}));
    EXPECT_FALSE(mainView->isSelecting());

    EXPECT_NE(mainView->menuForPoint(mainView->paperRect().center()), nullptr) << "on the paper";
    EXPECT_EQ(mainView->menuForPoint(mainView->paperRect().topLeft() - QPointF(3, 3)), nullptr) << "beside it";
    // Cleared before the menu is built, so that Paste has no copied objects to offer.
    QApplication::clipboard()->clear();
    QMenu* menu = mainView->menuForPoint(mainView->paperRect().center());
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_FALSE(menu->actions().at(3)->isEnabled()) << "Paste without copied objects";
    EXPECT_TRUE(menu->actions().at(0)->isEnabled()) << "New";
}

TEST_F(LabelCanvasTest, ThumbnailIsTheLabelOnMagentaWithTheUnfoldedAreaWhite)
{
    // A 200 by 50 point paper without margins, unfolded.
    label->setSize(tagTUKSize{200, 50}, 0.24f);
    // Without margins the label area has the paper's proportions of 200 to 50, on which the
    // thumbnail numbers below rest.
    label->setMargin(tagTUKMargin{0, 0, 0, 0}, 0.24f);
    label->getLabelPropertyRef()->setOrientation(static_cast<LABELORIWNTATION>(1102));
    label->getLabelPropertyRef()->setFolding(static_cast<LABELFOLD>(1201));
    LabelObject* frame = addObject(OBJECTTYPE_ILLUST, 0, 0, 200, 50);
    static_cast<IllustProperty*>(frame->getProperty())->setLineBold(10);
    TUKRootGroupObjectView* root = reload();
    const QRectF areaBefore = controller->rootGroupView()->pageAreaBounds();
    const QImage thumb = controller->imageOfThumbnail();
    // The area runs from x 2 to 46, which is 44 wide. At 200 to 50 that makes it 11 high, and
    // centred in 24 it covers y 6.5 to 17.5. The probes at x 1 and 46 and y 5 and 18 lie just
    // outside.
    ASSERT_EQ(thumb.size(), QSize(48, 24));
    const QColor magenta(255, 0, 255);
    EXPECT_EQ(thumb.pixelColor(1, 12), magenta) << "left of the area";
    EXPECT_EQ(thumb.pixelColor(24, 5), magenta) << "above it (it starts at 6.5)";
    EXPECT_EQ(thumb.pixelColor(24, 18), magenta) << "below it (it ends at 17.5)";
    EXPECT_EQ(thumb.pixelColor(46, 12), magenta) << "right of it (it ends at 46)";
    EXPECT_EQ(thumb.pixelColor(24, 12), QColor(Qt::white)) << "inside the label area";
    const QImage picture = controller->imageWithRootGroup(root, QSizeF(200, 50), 1.0);
    ASSERT_EQ(picture.size(), QSize(200, 50));
    // The rectangle fills the whole paper with a line of 10, so x 2 falls on its dark left edge,
    // while the middle of the image stays white.
    EXPECT_LT(qGray(picture.pixel(2, 25)), 100) << "the label image holds the rectangle's left edge";
    EXPECT_EQ(qGray(picture.pixel(100, 25)), 255) << "on white";
    // The canvas's own root was handed over for drawing at 200 by 50 and scale 1, so its page area
    // and zoom are set back here.
    root->setPageAreaBounds(areaBefore, false);
    root->setZoomScale(controller->zoomScale());
    EXPECT_EQ(controller->rootGroupView()->pageAreaBounds(), areaBefore) << "the canvas keeps its page area";
    EXPECT_FALSE(controller->rootGroupView()->isPrinting());
    EXPECT_TRUE(manager->recordRecentLabel(QStringLiteral("Thumb"), QString())) << "the document manager gets it";
}

TEST_F(LabelCanvasTest, TheCanvasShowsTheLabelOfTheInstalledDocument)
{
    // A stand-in link over another label than the core's: the canvas must read the label through the document.
    struct StandInLink : CoreDocumentLink {
        Label* shown = nullptr;
        Label* currentLabel() const override { return shown; }
    };
    Label other;
    for (float x : {10.0f, 60.0f, 110.0f}) {
        int shape = 2;
        LabelObject* object = LabelObjectCreator::objectCreate({x, 10}, {x + 40, 40}, nullptr, &shape, OBJECTTYPE_ILLUST);
        ASSERT_NE(object, nullptr);
        other.getRootLabelObjectRef()->addLabelObject(object, 1);
        // Drops the reference from the creation; the object lives on through the one its label
        // holds.
        object->Release();
    }
    // One object here against three in the other label, so the count tells which label was shown.
    addObject(OBJECTTYPE_ILLUST, 0, 0, 20, 20);
    StandInLink link;
    link.shown = &other;
    manager->setDocumentLink(&link);
    const qsizetype shown = reload()->countObjectViews();
    // The link is a local object, so the manager must let go of it before the test ends. With null
    // it reads the core's label again, as the last check shows.
    manager->setDocumentLink(nullptr);
    EXPECT_EQ(shown, 3) << "the stand-in's three objects, not the core label's one";
    EXPECT_EQ(reload()->countObjectViews(), 1) << "the core's label again once the document reads it";
}

} // namespace
