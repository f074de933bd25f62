// The canvas controller's object and clipboard commands in the real main window: creating each kind from a
// drag with its create dialog, the 20-object limit, document coordinates of a new object, delete with its
// question, placement and alignment by notification, and cut, copy and paste through the clipboard with the
// label's limits, the paste offset and damaged bytes.
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukObjectClipboardCodec.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/shell/RealCoreFixture.h"
#include "core/label/CommonProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <cstring>

namespace {

// Exercises creating, deleting, moving, grouping, cutting, copying and pasting objects in the real
// main window, and the clipboard framing by itself. Commands enter as notifications, direct
// controller calls or mouse events, and each result is checked in the view tree, the core label,
// the undo stack and the alerts raised. Objects put straight into the core become visible only
// after reload(), which also empties the undo stack and the list of posted creations, so counts
// start from zero there. An answer to a modal dialog has to be queued before the command that
// opens it, because that command returns only when the dialog has closed.
void post(const char* name, const QVariantMap& info = {}, const QVariant& object = {})
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), object, info);
}

// Answers the next modal dialog from inside its loop: OK by its button, or cancel; prepare acts on it first.
void answerNextDialog(bool ok, std::function<void(QDialog*)> prepare = {})
{
    // The zero timer fires once an event loop runs, which is the dialog's own loop. Called after
    // the command instead, it would come too late, as the command would still be waiting for an
    // answer.
    QTimer::singleShot(0, [ok, prepare] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ends only this callback when it fails; the test itself goes on.
        ASSERT_NE(dialog, nullptr) << "a create dialog runs";
        if (prepare)
            prepare(dialog);
        // Looked up by object name after prepare has run, so the enabled check sees the dialog as
        // prepare left it.
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        if (ok) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled()) << "the dialog can be confirmed as it opens";
            button->click();
        }
        // Never left open: a dialog that did not close on OK is cancelled.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Joins the real core with the canvas model and keeps what a command leaves besides the views: the
// undo stack, the kinds announced as created, and the alerts collected by the canvas model.
class ObjectCommandsTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    using canvastest::CanvasModel::alerts; // the canvas model's responder answers every alert with the default
    // Core, canvas, label type and zoom are set up before loadLabel(), which builds the views from
    // them. The creation observer is added last and so records only what the tests cause.
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        // At a scale of 1 and 100 %, label coordinates and view points have the same size, which
        // most tests here rely on. The tests that zoom change the setting themselves.
        app->setMDeviceScale(1.0);
        app->setMZoom(QStringLiteral("100"));
        controller = app->mLabelViewController();
        ASSERT_NE(controller, nullptr);
        ui->window()->resize(1100, 720);
        ui->window()->show();
        QApplication::processEvents();
        controller->loadLabel();
        undo = ui->undoStack();
        TukNotificationCenter::defaultCenter().addObserver(&listener,
            QString::fromLatin1(kObjectViewDidCreateNotification),
            [this](const TukNotification& note) {
                // The kind comes from the note's user info; a note without it would be recorded as
                // 0.
                created << note.userInfo.value(QString::fromLatin1(TukNoteKey::objectType)).toInt();
            });
    }

    // The observer goes first, since its callback writes into this fixture. The clipboard belongs
    // to the whole application, so it is emptied to keep copied objects from reaching the next
    // test.
    void TearDown() override
    {
        TukNotificationCenter::defaultCenter().removeObserver(&listener);
        QGuiApplication::clipboard()->clear();
        ui->window()->hide();
        tearDownCanvas();
        realcore::RealCoreTest::TearDown();
    }

    // Shows objects that were added to the core directly and gives the test a clean start, with no
    // undo steps and no recorded creations. The clipboard is left alone, so a paste after a reload
    // still finds what was copied before.
    TUKRootGroupObjectView* reload()
    {
        post(kLabelLoadNotification);
        undo->clear();
        created.clear();
        return controller->rootGroupView();
    }

    TUKRootGroupObjectView* root() const { return controller->rootGroupView(); }
    // Positions follow the current view list, in which new and pasted objects come last. The index
    // must be within the list.
    TUKObjectViewPtr at(qsizetype i) const { return root()->objectViews().at(i); }
    // The page area in view points. It moves and grows with the zoom, so it is read anew for each
    // use.
    QRectF area() const { return root()->pageAreaBounds(); }
    QStringList alertKeys() const
    {
        QStringList keys;
        for (const TukAlertRequest& r : alerts)
            keys << r.textKey;
        return keys;
    }

    // Sends one edit command by its code. As the tests below use them, 3 cuts, 4 copies, 5 pastes,
    // 6 selects everything and 7 deletes.
    void edit(int code) { post(kObjectEditNotification, {{TukNoteKey::edit, code}}); }

    // A text object at (x, y) whose text holds n merge fields.
    LabelObject* addFieldText(float x, float y, int n)
    {
        // The cast holds because the object was just created as a text.
        auto* text = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, x, y, 60, 20));
        QString content = QStringLiteral("a");
        // Each character from 0xF0A0 upwards counts as one field, so n characters give n different
        // fields; 20 of them run from 0xF0A0 to 0xF0B3.
        for (int k = 0; k < n; ++k)
            content += QChar(0xF0A0 + k);
        QByteArray bytes = content.toUtf8();
        // initialize() takes a modifiable pointer, so the bytes are held in a named array that
        // outlives the call.
        char* chars = bytes.data();
        TUKStringAttribute plain;
        text->getAttributeTextRef()->initialize(chars, &plain);
        return text;
    }

    TUKLabelViewController* controller = nullptr;
    // The window's own stack, fetched in SetUp and not owned here.
    QUndoStack* undo = nullptr;
    QObject listener;
    QList<int> created; // kinds of the posted creations
};

// Each row enters create mode by notification, then hands the controller the finished drag,
// without mouse events. The object must appear selected alone, in one undo step and with one
// posted creation, and must vanish and return with undo and redo.
TEST_F(ObjectCommandsTest, EachKindWithoutADialogIsMadeFromADragAndUndone)
{
    reload();
    struct Row {
        int kind;
        int item;
        bool editorOpens;
        const char* why;
    };
    const Row rows[] = {
        {OBJECTTYPE_TEXT, 0, true, "a text is selected alone and its editor opens"},
        {OBJECTTYPE_ILLUST, 2, false, "a rectangle"},
        {OBJECTTYPE_ILLUST, 3, false, "an ellipse"},
        {OBJECTTYPE_DATETIME, 0, false, "a date"},
    };
    for (const Row& row : rows) {
        // Closed before the undo index is read, because closing an editor may add a step, which
        // would otherwise be counted as part of this creation.
        controller->deActivateTextObject();
        root()->allObjectViewsDeSelect();
        const qsizetype before = root()->countObjectViews();
        post(kObjectCreateNotification, {{TukNoteKey::objectType, row.kind}, {TukNoteKey::illustType, row.item}});
        EXPECT_TRUE(root()->isCreateMode()) << row.why;
        EXPECT_EQ(root()->createObjectType(), row.kind) << row.why;
        created.clear();
        const int beforeSteps = undo->index();
        // The drag is given in view coordinates, so the page area's corner is added. At 100 % its
        // whole-point offset and size come back unchanged in the frame.
        controller->rootGroupObjectDidMouseUpCreateFrame(QRectF(area().topLeft() + QPointF(30, 40), QSizeF(60, 30)),
            row.kind, row.item);
        EXPECT_EQ(undo->index(), beforeSteps + 1) << "one step: " << row.why;
        ASSERT_EQ(root()->countObjectViews(), before + 1) << row.why;
        const TUKObjectViewPtr made = root()->objectViews().last();
        EXPECT_EQ(made->objectType(), row.kind) << row.why;
        // Only illustrations carry an item; for the other kinds it reads 0.
        EXPECT_EQ(made->itemType(), row.kind == OBJECTTYPE_ILLUST ? row.item : 0) << row.why;
        EXPECT_TRUE(made->viewSelected()) << row.why;
        EXPECT_EQ(root()->countSelectedObjectViews(), 1) << row.why;
        EXPECT_EQ(made->isActivedText(), row.editorOpens) << row.why;
        EXPECT_EQ(made->frame(), QRectF(area().topLeft() + QPointF(30, 40), QSizeF(60, 30))) << row.why;
        EXPECT_EQ(created, QList<int>{row.kind}) << row.why;
        // Closing the editor may record the edited text as a step of its own.
        controller->deActivateTextObject();
        const int steps = undo->index();
        // Jumping to the saved index undoes the creation along with a text step that may have
        // followed, so the row needn't know whether there was one or two.
        undo->setIndex(beforeSteps);
        EXPECT_EQ(root()->countObjectViews(), before) << "undoing the step takes it away: " << row.why;
        // The core must lose the object as well, not just the view tree.
        EXPECT_EQ(static_cast<qsizetype>(rootObject->getObjectsRef()->size()), before) << row.why;
        undo->setIndex(steps);
        EXPECT_EQ(root()->countObjectViews(), before + 1) << row.why;
    }
}

TEST_F(ObjectCommandsTest, ALineIsMadeFromItsTwoEnds)
{
    reload();
    // The line runs from upper right to lower left. Its ends must come back in the order drawn,
    // not sorted into a top left and a bottom right corner.
    const QPointF start = area().topLeft() + QPointF(100, 80);
    const QPointF end = area().topLeft() + QPointF(40, 120);
    controller->rootGroupObjectDidMouseUpCreatePoint(start, end, OBJECTTYPE_ILLUST, 1);
    ASSERT_EQ(root()->countObjectViews(), 1);
    QPointF s, e;
    at(0)->getGlobalStartPoint(&s, &e);
    EXPECT_EQ(s, start);
    EXPECT_EQ(e, end);
    EXPECT_EQ(created, QList<int>{OBJECTTYPE_ILLUST});
    undo->undo();
    EXPECT_EQ(root()->countObjectViews(), 0);
}

// Corners are truncated one by one, not the size. A drag from 10.7 with width 50.9 ends at 61.6,
// so the corners become 10 and 61 and the width 51. At zoom 1.5 the same drag is stored as 51 /
// 1.5 = 34 wide. Starting at -5.5 with width 40 it ends at 34.5; the left corner is held at 0 and
// the width becomes 34.
TEST_F(ObjectCommandsTest, NewObjectCornersAreWholeViewPointsOverTheZoom)
{
    struct Row {
        double zoom;
        QRectF drag; // page-area relative, view points
        QPointF from;
        QSizeF size;
        const char* why;
    };
    const Row rows[] = {
        {1.0, {10.7, 20.2, 50.9, 30.5}, {10, 20}, {51, 30}, "each corner truncated to a whole point"},
        {1.5, {10.7, 20.2, 50.9, 30.5}, {10 / 1.5, 20 / 1.5}, {(61 - 10) / 1.5, (50 - 20) / 1.5},
            "then divided by the zoom"},
        {1.0, {-5.5, 12, 40, 30}, {0, 12}, {34, 30}, "a corner left of the page area is held at its edge"},
    };
    for (const Row& row : rows) {
        // The setting is changed as well as the notification sent, since with Auto in the setting
        // the notification's value would not be read.
        app->setMZoom(QString::number(row.zoom * 100));
        post(kObjectZoomNotification, {{TukNoteKey::zoom, QString::number(row.zoom * 100)}});
        ASSERT_DOUBLE_EQ(controller->zoomScale(), row.zoom);
        // Each row starts on an empty label, so the object at position 0 is the one just made.
        rootObject->removeAllLabelObject();
        reload();
        // The offset is added after the zoom has changed, because the page area's corner may have
        // moved with it.
        controller->rootGroupObjectDidMouseUpCreateFrame(row.drag.translated(area().topLeft()), OBJECTTYPE_ILLUST, 2);
        ASSERT_EQ(root()->countObjectViews(), 1) << row.why;
        LabelObject* object = at(0)->object();
        // A scale of 1.0 reads the stored document value, independent of the canvas zoom.
        EXPECT_FLOAT_EQ(object->getProperty()->getPositionX(1.0f), static_cast<float>(row.from.x())) << row.why;
        EXPECT_FLOAT_EQ(object->getProperty()->getPositionY(1.0f), static_cast<float>(row.from.y())) << row.why;
        EXPECT_FLOAT_EQ(object->getSize(1.0f).width, static_cast<float>(row.size.width())) << row.why;
        EXPECT_FLOAT_EQ(object->getSize(1.0f).height, static_cast<float>(row.size.height())) << row.why;
    }
}

// The limit counts members and not the group around them: 16 single rectangles and a group of 3
// are 17 views at the top level but 19 objects.
TEST_F(ObjectCommandsTest, TwentyObjectsAreTheLimitWithGroupMembersCounted)
{
    for (int k = 0; k < 16; ++k)
        addObject(OBJECTTYPE_ILLUST, 10 + 12 * k, 10, 10, 10);
    for (int k = 0; k < 3; ++k)
        addObject(OBJECTTYPE_ILLUST, 10 + 12 * k, 60, 10, 10);
    reload();
    // The last three rectangles, added after the first 16, are the ones to be grouped.
    for (qsizetype i = 16; i < 19; ++i)
        at(i)->setViewSelected(true);
    post(kObjectGroupNotification, {{TukNoteKey::group, 1}});
    ASSERT_EQ(root()->countObjectViews(), 17);
    ASSERT_EQ(root()->countObjectViewsRecursive(), 19);
    const QRectF drag(area().topLeft() + QPointF(200, 200), QSizeF(40, 30));

    // The twentieth object is still allowed; only the one after it is refused.
    controller->rootGroupObjectDidMouseUpCreateFrame(drag, OBJECTTYPE_TEXT, 0);
    EXPECT_EQ(root()->countObjectViewsRecursive(), 20) << "with 19 the text is made";
    EXPECT_TRUE(alerts.empty());
    // Closes the new text's editor now, so that a step it may record comes before the index saved
    // below.
    controller->deActivateTextObject();

    created.clear();
    const int steps = undo->index();
    controller->rootGroupObjectDidMouseUpCreateFrame(drag, OBJECTTYPE_TEXT, 0);
    EXPECT_EQ(root()->countObjectViewsRecursive(), 20) << "with 20 nothing is made";
    EXPECT_EQ(alertKeys(), QStringList{"MESS_ERR_MAXOBJECT"});
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.front().titleKey, "MESS_CHECK");
    EXPECT_EQ(alerts.front().style, TukAlertRequest::Critical);
    // A line comes in through another call than a dragged frame, so the limit is checked on that
    // road too. The alerts were not cleared in between, hence two in all.
    controller->rootGroupObjectDidMouseUpCreatePoint(drag.topLeft(), drag.bottomRight(), OBJECTTYPE_ILLUST, 1);
    EXPECT_EQ(root()->countObjectViewsRecursive(), 20) << "nor a line";
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(undo->index(), steps);
}

// Covers the kinds that ask through a dialog before they are created. Cancelling must leave no
// view, no core object, no posted creation and no empty undo step.
TEST_F(ObjectCommandsTest, ACancelledCreateDialogLeavesTheLabelAsItWas)
{
    reload();
    for (int kind : {OBJECTTYPE_BARCODE, OBJECTTYPE_PICTURE, OBJECTTYPE_ADDRESS}) {
        // Queued before the call, which stays inside the dialog until this answer closes it.
        answerNextDialog(false);
        controller->rootGroupObjectDidMouseUpCreateFrame(QRectF(area().topLeft() + QPointF(10, 10), QSizeF(120, 40)),
            kind, 0);
        EXPECT_EQ(root()->countObjectViews(), 0) << kind;
        EXPECT_TRUE(rootObject->getObjectsRef()->empty()) << kind;
        EXPECT_TRUE(created.isEmpty()) << "nothing is posted: " << kind;
        EXPECT_EQ(undo->count(), 0) << kind;
    }
}

// Sends real press, move and release events to the canvas widget for each kind, so the path from
// the mouse through create mode and dialog to the finished object is covered. The rows share one
// label, and each adds one object to those before it.
TEST_F(ObjectCommandsTest, EveryKindIsDraggedOutOnTheCanvasWidget)
{
    app->setMZoom(QStringLiteral("150"));
    post(kObjectZoomNotification, {{TukNoteKey::zoom, "150"}});
    reload();
    TUKLabelMainView* sheet = ui->labelMainView();
    ASSERT_NE(sheet, nullptr);
    const double z = controller->zoomScale();
    ASSERT_DOUBLE_EQ(z, 1.5);
    // The picture dialog needs a file to offer, so a small image is written and set as the answer
    // to the file panel.
    const QString picture = folder + QStringLiteral("/drop.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    panelAnswer.result = 1;
    panelAnswer.paths = {picture};
    // A stored return address for the address dialog to offer.
    AppSettingManager* settings = AppSettingManager::GetInstance();
    ASSERT_NE(settings, nullptr);
    // The settings object is shared by the whole process, so the stored addresses are copied here
    // and put back at the end of the test.
    const std::vector<ReturnAddress> savedAddresses = *settings->getReturnAddressRef();
    {
        ReturnAddress address;
        QByteArray name = TukComFunc::getLPTSTRFromNSString(QStringLiteral("Home"));
        char* data = name.data();
        address.setReturnAddress(data);
        if (const auto text = AttributedTukString::copyTUKString(TukAttributedString(QStringLiteral("Ann\nMain St"))))
            *address.getReturnAddressTextRef() = *text;
        // Replaces the whole list by this one entry, so the name Home is found just once.
        settings->getReturnAddressRef()->assign(1, address);
    }

    struct Row {
        int kind;
        int item;
        QPoint from; // relative to the page area's corner
        QPoint to;
        bool dialog;
        QRectF frame; // the dragged rectangle relative to the corner; empty for a line
        const char* why;
    };
    // Offsets are in view points from the page area's corner, at a zoom of 1.5. A side shorter
    // than 22 x 1.5 = 33 is widened to 33: the rectangle dragged 50 by 30 becomes 50 by 33, and a
    // click without any movement becomes 33 by 33.
    const Row rows[] = {
        {OBJECTTYPE_TEXT, 0, {20, 10}, {20, 10}, false, {20, 10, 22 * z, 22 * z}, "a click makes a 22 x zoom text"},
        {OBJECTTYPE_ILLUST, 2, {80, 10}, {130, 40}, false, {80, 10, 50, 30}, "a rectangle as dragged"},
        {OBJECTTYPE_ILLUST, 3, {140, 10}, {190, 50}, false, {140, 10, 50, 40}, "an ellipse"},
        {OBJECTTYPE_ILLUST, 1, {200, 10}, {260, 40}, false, {}, "a line from end to end"},
        {OBJECTTYPE_DATETIME, 0, {20, 45}, {110, 70}, false, {20, 45, 90, 25}, "a date"},
        {OBJECTTYPE_BARCODE, 0, {120, 45}, {220, 75}, true, {120, 45, 100, 30}, "a barcode after its dialog"},
        {OBJECTTYPE_PICTURE, 0, {230, 45}, {270, 75}, true, {230, 45, 40, 30}, "a picture after its dialog"},
        {OBJECTTYPE_ADDRESS, 0, {280, 10}, {360, 45}, true, {280, 10, 80, 35}, "a return address after its dialog"},
    };
    int made = 0;
    for (const Row& row : rows) {
        controller->deActivateTextObject();
        post(kObjectCreateNotification, {{TukNoteKey::objectType, row.kind}, {TukNoteKey::illustType, row.item}});
        // The whole point inside the page area's corner: the mouse gives whole points.
        const QPoint origin(static_cast<int>(std::ceil(area().x())), static_cast<int>(std::ceil(area().y())));
        // Checked first, because a corner outside the page area would be held at its edge and the
        // expected frame below would be wrong.
        ASSERT_TRUE(area().contains(QPointF(origin + row.from)) && area().contains(QPointF(origin + row.to)))
            << area().width() << "x" << area().height() << " "
            << "the drag lies in the page area: " << row.why;
        QTest::mousePress(sheet, Qt::LeftButton, {}, origin + row.from);
        // Built by hand so that it says what a drag says: no button caused the event, but the left
        // one is held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(origin + row.to), sheet->mapToGlobal(QPointF(origin + row.to)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move);
        if (row.kind == OBJECTTYPE_ADDRESS) {
            answerNextDialog(true, [](QDialog* dialog) {
                // The stored address chosen, as a user picks it.
                auto* names = dialog->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
                ASSERT_NE(names, nullptr);
                const int index = names->findText(QStringLiteral("Home"));
                // findText() gives -1 when the name is missing, which must not be passed on as an
                // index.
                ASSERT_GE(index, 0);
                names->setCurrentIndex(index);
                // A combo box emits activated only for a user's choice and not for
                // setCurrentIndex(), so the signal is sent here for the dialog to react to it.
                emit names->activated(index);
            });
        } else if (row.dialog) {
            answerNextDialog(true);
        }
        // The release ends the drag and opens the dialog for the kinds that have one, so the
        // answer has been queued before this line.
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, origin + row.to);
        // The running count also shows that no earlier object was lost and that one drag made just
        // one object.
        ASSERT_EQ(root()->countObjectViews(), ++made) << row.why;
        const TUKObjectViewPtr v = root()->objectViews().last();
        EXPECT_EQ(v->objectType(), row.kind) << row.why;
        EXPECT_FALSE(root()->isCreateMode()) << row.why;
        // Only the line has an empty frame. It is checked by its two ends, which are taken as
        // drawn, without truncation or a least size.
        if (row.frame.isEmpty()) {
            QPointF s, e;
            v->getGlobalStartPoint(&s, &e);
            EXPECT_EQ(s, QPointF(origin + row.from)) << row.why;
            EXPECT_EQ(e, QPointF(origin + row.to)) << row.why;
        } else {
            // Each side at least 22 x zoom; the corners are whole points of the page area over the zoom.
            const QPointF local = QPointF(origin + row.from) - area().topLeft();
            const QSizeF size(std::max(row.frame.width(), 22 * z), std::max(row.frame.height(), 22 * z));
            // The origin was rounded up to a whole point, so the offset from the real corner may
            // carry a fraction. Both corners are truncated separately, and the size is the
            // difference between them.
            const QPointF from(std::trunc(local.x()), std::trunc(local.y()));
            const QPointF to(std::trunc(local.x() + size.width()), std::trunc(local.y() + size.height()));
            const QRectF expected(area().topLeft() + from, QSizeF(to.x() - from.x(), to.y() - from.y()));
            // The position is stored as a float divided by the zoom and multiplied back, so it can
            // be off by a tiny amount.
            EXPECT_NEAR(v->frame().x(), expected.x(), 1e-3) << row.why;
            EXPECT_NEAR(v->frame().y(), expected.y(), 1e-3) << row.why;
            EXPECT_NEAR(v->frame().width(), expected.width(), 1e-3) << row.why;
            EXPECT_NEAR(v->frame().height(), expected.height(), 1e-3) << row.why;
        }
    }
    // A decorative frame needs no drag.
    answerNextDialog(true);
    // For this kind the notification alone runs the dialog and creates the object, so no mouse
    // events follow.
    post(kObjectCreateNotification, {{TukNoteKey::objectType, OBJECTTYPE_FRAME}});
    ASSERT_EQ(root()->countObjectViews(), ++made);
    EXPECT_EQ(root()->objectViews().last()->objectType(), OBJECTTYPE_FRAME);
    // Closes an editor that may still be open, so that its step is recorded before the stack is
    // run back and forth.
    controller->deActivateTextObject();
    EXPECT_TRUE(alerts.empty());
    // Index 0 undoes everything since the reload, and setting the count redoes it all, so
    // creations of all kinds must also survive in sequence.
    undo->setIndex(0);
    EXPECT_EQ(root()->countObjectViews(), 0) << "every creation undone";
    EXPECT_TRUE(rootObject->getObjectsRef()->empty());
    undo->setIndex(undo->count());
    EXPECT_EQ(root()->countObjectViews(), made) << "and redone";
    *settings->getReturnAddressRef() = savedAddresses;
}

// Choosing the frame kind creates the object straight from the page area once its dialog is
// confirmed, without entering create mode.
TEST_F(ObjectCommandsTest, ADecorativeFrameCoversThePageAreaAtOnce)
{
    reload();
    answerNextDialog(true);
    post(kObjectCreateNotification, {{TukNoteKey::objectType, OBJECTTYPE_FRAME}});
    EXPECT_FALSE(root()->isCreateMode()) << "no drag is awaited";
    ASSERT_EQ(root()->countObjectViews(), 1);
    EXPECT_EQ(at(0)->objectType(), OBJECTTYPE_FRAME);
    const QRectF a = area();
    EXPECT_EQ(at(0)->frame().topLeft(), a.topLeft());
    // The size is the page area's, truncated to whole points, with a height of at least 22; one
    // point of tolerance covers where the truncation falls.
    EXPECT_NEAR(at(0)->frame().width(), std::trunc(a.width()), 1.0);
    EXPECT_NEAR(at(0)->frame().height(), std::max(22.0, std::trunc(a.height())), 1.0);
    EXPECT_EQ(created, QList<int>{OBJECTTYPE_FRAME});
}

TEST_F(ObjectCommandsTest, DeleteAsksFirstAndIsOneStep)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 60, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 110, 10, 40, 30);
    reload();
    at(0)->setViewSelected(true);
    at(2)->setViewSelected(true);

    // Replaces the default answer: requests are still recorded, but -1 is returned, which counts
    // as No here.
    TukUIAlert::setResponder([this](const TukAlertRequest& request) {
        alerts.push_back(request);
        return -1;
    });
    edit(7);
    EXPECT_EQ(root()->countObjectViews(), 3) << "No keeps them";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back().textKey, "MESS_OBJECT_DELETE");
    EXPECT_EQ(alerts.back().buttons.size(), 2);

    TukUIAlert::setResponder([this](const TukAlertRequest& request) {
        alerts.push_back(request);
        // 1 is the answer that confirms the deletion.
        return 1;
    });
    alerts.clear();
    // The keyboard's road to the same command; it must ask in the same way as the edit
    // notification.
    controller->groupObjectDidKeyDownDelete();
    EXPECT_EQ(root()->countObjectViews(), 1);
    EXPECT_EQ(rootObject->getObjectsRef()->size(), 1u);
    // One step for both objects, and none from the deletion that was declined before.
    EXPECT_EQ(undo->count(), 1);
    undo->undo();
    EXPECT_EQ(root()->countObjectViews(), 3) << "both come back with one undo";
    undo->redo();
    EXPECT_EQ(root()->countObjectViews(), 1);

    // Without a selection there is nothing to ask about, so the command must end before the
    // question.
    root()->allObjectViewsDeSelect();
    alerts.clear();
    edit(7);
    EXPECT_TRUE(alerts.empty()) << "nothing selected: no question";
}

// While a text is being edited, the delete command belongs to the editor: it takes the character
// before the cursor, and neither asks nor removes the object.
TEST_F(ObjectCommandsTest, DeleteWithTheEditorOpenDeletesACharacter)
{
    reload();
    controller->rootGroupObjectDidMouseUpCreateFrame(QRectF(area().topLeft() + QPointF(30, 40), QSizeF(120, 40)),
        OBJECTTYPE_TEXT, 0);
    ASSERT_TRUE(controller->isEditTextActived());
    auto* text = dynamic_cast<TUKTextObjectView*>(root()->activedTextObject());
    ASSERT_NE(text, nullptr);
    TukTextView* editor = text->textViewController()->textView();
    // The typed keys need the editor to have the focus. After typing, the cursor stands behind the
    // c, so that is the letter deleted.
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("abc"));
    edit(7);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(root()->countObjectViews(), 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ObjectCommandsTest, PlacementAndAlignmentNotificationsMoveTheSelection)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 60, 50, 20, 20);
    reload();
    at(1)->setViewSelected(true);
    // Position 5 moves the object to the page area's right edge and leaves its height on the page
    // alone, as the top of 50 after the undo below shows.
    post(kObjectMovePositionNotification, {{TukNoteKey::position, 5}});
    EXPECT_DOUBLE_EQ(at(1)->frame().right(), area().right());
    // Without the position key the command must do nothing, and not fall back on 0 as a position.
    // It must add no undo step either, which the count below confirms.
    post(kObjectMovePositionNotification);
    EXPECT_DOUBLE_EQ(at(1)->frame().right(), area().right()) << "without a position nothing";
    at(0)->setViewSelected(true);
    post(kObjectAlignmentNotification, {{TukNoteKey::alignment, 0}});
    EXPECT_DOUBLE_EQ(at(0)->frame().top(), at(1)->frame().top());
    // One step for the placement and one for the alignment. Undoing the alignment alone puts the
    // second rectangle back at top 50.
    EXPECT_EQ(undo->count(), 2);
    undo->undo();
    EXPECT_DOUBLE_EQ(at(1)->frame().top(), area().top() + 50);
}

// The two commands differ in what they do to an editor that is open: alignment leaves it open,
// while placement closes it.
TEST_F(ObjectCommandsTest, AlignmentLeavesAnOpenEditorOpenAndPlacementClosesIt)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    reload();
    controller->rootGroupObjectDidMouseUpCreateFrame(QRectF(area().topLeft() + QPointF(100, 100), QSizeF(80, 30)),
        OBJECTTYPE_TEXT, 0);
    ASSERT_TRUE(controller->isEditTextActived());
    post(kObjectAlignmentNotification, {{TukNoteKey::alignment, 3}});
    EXPECT_TRUE(controller->isEditTextActived());
    post(kObjectMovePositionNotification, {{TukNoteKey::position, 0}});
    EXPECT_FALSE(controller->isEditTextActived());
}

TEST_F(ObjectCommandsTest, GroupOrderRotateAndUngroupByNotificationUndoAndRedo)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 60, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 110, 10, 40, 30);
    reload();
    // The identifiers in the core's own order, taken before anything moves; the first one is
    // expected at the back of the list, which is the front of the canvas.
    const std::vector<tagTUKObjectID> start = coreOrder();
    struct Row {
        std::function<void()> command;
        std::function<void()> check;
        const char* why;
    };
    // The rows build on each other: the group made by the third is the one the fourth splits, and
    // it is still selected from the grouping.
    const Row rows[] = {
        {[&] {
             root()->allObjectViewsDeSelect();
             at(0)->setViewSelected(true);
             post(kObjectOrderPositionNotification, {{TukNoteKey::order, 3}});
         },
            [&] { EXPECT_EQ(coreOrder().back(), start.front()); }, "to the front"},
        {[&] {
             root()->allObjectViewsSelect();
             post(kObjectRotateNotification, {{TukNoteKey::rotate, 90}});
         },
            [&] { EXPECT_EQ(at(0)->rotated(), 90); }, "turned"},
        {[&] {
             root()->allObjectViewsSelect();
             post(kObjectGroupNotification, {{TukNoteKey::group, 1}});
         },
            [&] {
                ASSERT_EQ(root()->countObjectViews(), 1);
                EXPECT_EQ(at(0)->objectType(), OBJECTTYPE_GROUP);
            },
            "grouped"},
        {[&] { post(kObjectGroupNotification, {{TukNoteKey::group, 0}}); },
            [&] { EXPECT_EQ(root()->countObjectViews(), 3); }, "ungrouped"},
    };
    for (const Row& row : rows) {
        const std::vector<tagTUKObjectID> beforeOrder = coreOrder();
        const qsizetype beforeCount = root()->countObjectViews();
        const int steps = undo->index();
        row.command();
        // Run after the command and again after the redo, so it must look its views up anew, as
        // the old ones may have been replaced.
        row.check();
        EXPECT_EQ(undo->index(), steps + 1) << "one step: " << row.why;
        undo->undo();
        // Undo is checked by the number of views and core objects; redo then leaves the row's
        // result in place for the next row.
        EXPECT_EQ(root()->countObjectViews(), beforeCount) << row.why;
        EXPECT_EQ(coreOrder().size(), beforeOrder.size()) << row.why;
        undo->redo();
        row.check();
    }
}

// ---- clipboard ----

TEST_F(ObjectCommandsTest, CopyATextAndPasteTwiceLandsOneAndTwoStepsOff)
{
    struct Row {
        const char* zoom;
        double step; // 10 x zoom truncated
    };
    // The offset is 10 times the zoom cut to whole view points: 10, 15 and, for 7.5, 7. The second
    // paste finds the first copy in its place and moves one step further.
    for (const Row& row : {Row{"100", 10}, Row{"150", 15}, Row{"75", 7}}) {
        rootObject->removeAllLabelObject();
        app->setMZoom(QString::fromLatin1(row.zoom));
        post(kObjectZoomNotification, {{TukNoteKey::zoom, row.zoom}});
        LabelObject* original = addObject(OBJECTTYPE_TEXT, 50, 4, 60, 10);
        reload();
        const double z = controller->zoomScale();
        // Room for two steps below: near the page area's edges the copies are clamped instead.
        ASSERT_GT(area().height(), (4 + 10) * z + 3 * row.step + 1) << row.zoom;
        // Copy takes the selection, so the object has to be selected before the command is sent.
        at(0)->setViewSelected(true);
        edit(4);
        ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(TukObjectClipboardCodec::kMimeType));
        // Both pastes read the same clipboard content; nothing is copied in between.
        edit(5);
        edit(5);
        ASSERT_EQ(root()->countObjectViews(), 3) << row.zoom;
        const QPointF origin = at(0)->frame().topLeft();
        EXPECT_EQ(at(1)->frame().topLeft() - origin, QPointF(row.step, row.step)) << row.zoom;
        EXPECT_EQ(at(2)->frame().topLeft() - origin, QPointF(2 * row.step, 2 * row.step)) << row.zoom;
        // In document units the offset is divided by the zoom again. At 75 % two steps are 14 view
        // points, so x becomes 50 + 14 / 0.75, about 68.67.
        EXPECT_FLOAT_EQ(at(2)->commonProperty()->getPositionX(1.0f), static_cast<float>(50 + 2 * row.step / z));
        // Copies must get identifiers of their own, since views and core objects are found by
        // them.
        EXPECT_NE(at(1)->objectID(), original->getObjectID());
        EXPECT_NE(at(2)->objectID(), original->getObjectID());
        EXPECT_NE(at(1)->objectID(), at(2)->objectID());
        EXPECT_EQ(root()->countSelectedObjectViews(), 1) << "the pasted copy is the selection";
        EXPECT_TRUE(at(2)->viewSelected());
        EXPECT_EQ(rootObject->getObjectsRef()->size(), 3u);
        // One creation is posted for each paste; the reload above emptied the list for this zoom.
        EXPECT_EQ(created, (QList<int>{OBJECTTYPE_TEXT, OBJECTTYPE_TEXT}));
        undo->undo();
        EXPECT_EQ(root()->countObjectViews(), 2) << "undo takes the last paste away";
        EXPECT_EQ(rootObject->getObjectsRef()->size(), 2u);
    }
}

// The paste offset looks only for an object of the same kind at the target place. The second half
// shows that pasting a group gives new identifiers to its members too, not just to the group.
TEST_F(ObjectCommandsTest, AShapeOverATextIsNotShiftedAndAGroupRenewsItsMembers)
{
    addObject(OBJECTTYPE_TEXT, 50, 40, 60, 20);
    addObject(OBJECTTYPE_ILLUST, 50, 40, 60, 20);
    addObject(OBJECTTYPE_ILLUST, 150, 40, 60, 20);
    reload();
    at(1)->setViewSelected(true);
    edit(4);
    // The text is at the same place: it does not block a shape.
    rootObject->removeLabelObject(at(1)->objectID());
    reload();
    edit(5);
    ASSERT_EQ(root()->countObjectViews(), 3);
    EXPECT_EQ(at(2)->frame().topLeft(), at(0)->frame().topLeft()) << "a like object is not in the way";

    root()->allObjectViewsDeSelect();
    at(1)->setViewSelected(true);
    at(2)->setViewSelected(true);
    post(kObjectGroupNotification, {{TukNoteKey::group, 1}});
    // The text and the new group, which holds the untouched shape and the pasted one.
    ASSERT_EQ(root()->countObjectViews(), 2);
    auto group = std::dynamic_pointer_cast<TUKGroupObjectView>(at(1));
    ASSERT_NE(group, nullptr);
    edit(4);
    edit(5);
    ASSERT_EQ(root()->countObjectViews(), 3);
    auto copy = std::dynamic_pointer_cast<TUKGroupObjectView>(at(2));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->countObjectViews(), 2);
    EXPECT_NE(copy->objectID(), group->objectID());
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_NE(copy->objectViews().at(i)->objectID(), group->objectViews().at(i)->objectID());
    // The text counts once and each group by its two members: 1 + 2 + 2 = 5.
    EXPECT_EQ(root()->countObjectViewsRecursive(), 5);
}

TEST_F(ObjectCommandsTest, CutRemovesWithoutAskingAndSelectAllSelectsEverything)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    addObject(OBJECTTYPE_ILLUST, 60, 10, 40, 30);
    reload();
    // Selects everything first, so the cut that follows takes both objects. Unlike delete, cut
    // asks nothing, since the objects remain on the clipboard.
    edit(6);
    EXPECT_EQ(root()->countSelectedObjectViews(), 2);
    edit(3);
    EXPECT_EQ(root()->countObjectViews(), 0);
    EXPECT_TRUE(alerts.empty());
    edit(5);
    EXPECT_EQ(root()->countObjectViews(), 2) << "the cut objects paste back";
    EXPECT_EQ(root()->countSelectedObjectViews(), 2);
    // The first undo takes the pasted copies away, the second brings the cut originals back.
    undo->undo();
    undo->undo();
    EXPECT_EQ(root()->countObjectViews(), 2) << "undoing the cut restores the originals";
}

TEST_F(ObjectCommandsTest, TheEditMenuReachesTheCanvasThroughTheFocus)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    reload();
    TUKLabelMainView* sheet = ui->labelMainView();
    // The menu actions are sent to the widget with the focus, so the window must be active and the
    // canvas focused before any of them can arrive.
    QApplication::setActiveWindow(ui->window());
    sheet->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), sheet);
    TukComFunc::sendAction("selectAll", ui.get());
    EXPECT_EQ(root()->countSelectedObjectViews(), 1);
    ui->requestCopyEdit();
    EXPECT_TRUE(TukComFunc::pasteboardHas(kTukPboardTypeObjectData)) << "the menus enable Paste by this type";
    ui->requestPasteEdit();
    EXPECT_EQ(root()->countObjectViews(), 2);
    // After the paste only the copy is selected, so the cut takes the copy and leaves the
    // original.
    ui->requestCutEdit();
    EXPECT_EQ(root()->countObjectViews(), 1) << "the pasted copy was the selection";
}

TEST_F(ObjectCommandsTest, CopyingNothingPastesNothing)
{
    addObject(OBJECTTYPE_ILLUST, 10, 10, 40, 30);
    reload();
    // Nothing is selected at this point, so no object reaches the clipboard, which was empty when
    // the test began.
    edit(4);
    at(0)->setViewSelected(true);
    // The paste finds no objects: it raises no alert and adds nothing, but it still clears the
    // selection made just before.
    edit(5);
    EXPECT_EQ(root()->countObjectViews(), 1);
    EXPECT_EQ(root()->countSelectedObjectViews(), 0) << "the selection is cleared all the same";
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ObjectCommandsTest, PasteKeepsTheLimitsOfObjectsAndFields)
{
    // 18 objects; the clipboard holds a group of 2.
    for (int k = 0; k < 18; ++k)
        addObject(OBJECTTYPE_ILLUST, 10 + 12 * k, 10, 10, 10);
    addObject(OBJECTTYPE_ILLUST, 10, 100, 10, 10);
    addObject(OBJECTTYPE_ILLUST, 30, 100, 10, 10);
    reload();
    at(18)->setViewSelected(true);
    at(19)->setViewSelected(true);
    post(kObjectGroupNotification, {{TukNoteKey::group, 1}});
    edit(4);
    // The copy has already put the group on the clipboard. The cut puts it there again and removes
    // it from the label, leaving the 18.
    edit(3);
    ASSERT_EQ(root()->countObjectViewsRecursive(), 18);
    edit(5);
    EXPECT_EQ(root()->countObjectViewsRecursive(), 20) << "18 and a group of 2 fit";
    EXPECT_TRUE(alerts.empty());
    undo->undo();
    // Added straight to the core, so no limit is applied and no undo step is recorded. The reload
    // then shows it and empties the stack.
    addObject(OBJECTTYPE_ILLUST, 200, 200, 10, 10);
    reload();
    ASSERT_EQ(root()->countObjectViewsRecursive(), 19);
    // 19 and the group's two members would make 21. The paste is refused as a whole, and not
    // filled up with one member to reach 20.
    edit(5);
    EXPECT_EQ(root()->countObjectViewsRecursive(), 19) << "19 and a group of 2 do not";
    EXPECT_EQ(alertKeys(), QStringList{"MESS_ERR_MAXOBJECT"});
    EXPECT_EQ(undo->count(), 0);

    // Fields: 20 on the label, a text of 3 on the clipboard, no database open.
    rootObject->removeAllLabelObject();
    addFieldText(10, 10, 20);
    addFieldText(10, 80, 3);
    reload();
    // addFieldText() goes past the limit check, so the label may hold 23 fields here. Cutting the
    // second text leaves 20, and pasting its 3 back would exceed the limit again.
    ASSERT_EQ(root()->countFieldIDRecursive(), 23);
    at(1)->setViewSelected(true);
    edit(3);
    ASSERT_EQ(root()->countFieldIDRecursive(), 20);
    alerts.clear();
    edit(5);
    EXPECT_EQ(root()->countObjectViews(), 1) << "fields are counted whether or not a database is open";
    EXPECT_EQ(alertKeys(), QStringList{"MESS_ERR_MAXFIELD"});
}

// Each row starts from a valid copy of one text and spoils a single thing, so it is known which
// check refuses it. The label, its object and the undo stack must stay as they were.
TEST_F(ObjectCommandsTest, DamagedClipboardBytesGiveAnErrorAndChangeNothing)
{
    LabelObject* text = addObject(OBJECTTYPE_TEXT, 50, 40, 60, 20);
    reload();
    at(0)->setViewSelected(true);
    edit(4);
    const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(TukObjectClipboardCodec::kMimeType);
    // The header takes 8 bytes and the first record's length 4, so more than 12 means that the
    // record has content.
    ASSERT_GT(good.size(), 12);

    QByteArray rootRecord;
    {
        unsigned long size = 0;
        LabelObject* rootObj = label->getRootLabelObjectRef();
        // Without a buffer, serialize() only reports the size; the second call fills an array of
        // that size.
        ASSERT_EQ(rootObj->serialize(nullptr, size), TUK_OK);
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        void* buffer = bytes.data();
        ASSERT_EQ(rootObj->serialize(buffer, size), TUK_OK);
        std::vector<std::span<const std::uint8_t>> spans{
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}};
        std::vector<std::uint8_t> framed;
        ASSERT_TRUE(TukObjectClipboardCodec::encode(spans, framed));
        rootRecord = QByteArray(reinterpret_cast<const char*>(framed.data()), static_cast<qsizetype>(framed.size()));
    }
    QByteArray flipped = good;
    flipped[0] = 'X';
    QByteArray longer = good;
    // Byte 8 belongs to the first record's length, which follows the 8-byte header, so the length
    // no longer matches the data behind it.
    longer[8] = static_cast<char>(0xFF);
    QByteArray garbled = good;
    // Starts at 12 to leave the header and the record's length intact; only the record itself is
    // overwritten.
    for (qsizetype i = 12; i < garbled.size(); ++i)
        garbled[i] = static_cast<char>(0xEE);
    // A field out of the range the record holds, found by its stored value (width 60; the rotation follows y 40).
    const auto patched = [&good](float stored, qsizetype offset, std::int32_t bits) {
        const QByteArray find(reinterpret_cast<const char*>(&stored), 4);
        const qsizetype at = good.indexOf(find);
        // The stored value must occur just once in the bytes. With a second match the patch could
        // change another field, and the row would test something else.
        EXPECT_TRUE(at >= 0 && good.indexOf(find, at + 1) < 0) << stored;
        QByteArray bytes = good;
        if (at >= 0)
            bytes.replace(at + offset, 4, QByteArray(reinterpret_cast<const char*>(&bits), 4));
        return bytes;
    };
    const float belowZero = -1;
    std::int32_t belowZeroBits = 0;
    // The patch takes raw 32-bit contents, so the float's bits are copied into an integer without
    // converting the value.
    std::memcpy(&belowZeroBits, &belowZero, 4);
    struct Row {
        QByteArray bytes;
        const char* why;
    };
    // The last row is only a header: after the magic and version 1 it gives 0x15, that is 21, as
    // the number of records. It must be refused for that number, though no record follows.
    const Row rows[] = {
        {flipped, "wrong magic"},
        {good.left(good.size() - 1), "a record cut short"},
        {good + "x", "bytes after the last record"},
        {longer, "a record length beyond the data"},
        {garbled, "framing intact, record unreadable"},
        {rootRecord, "a whole label's root is no object to paste"},
        {patched(60, 0, belowZeroBits), "a width below zero would paste an object nobody sees"},
        {patched(40, 4, 45), "a rotation between quarter turns"},
        {QByteArray("VNOB\x01\x00\x15\x00", 8), "more than 20 records"},
    };
    for (const Row& row : rows) {
        auto* data = new QMimeData;
        data->setData(TukObjectClipboardCodec::kMimeType, row.bytes);
        // The clipboard takes ownership of the data object, so a new one is made for each row.
        QGuiApplication::clipboard()->setMimeData(data);
        alerts.clear();
        edit(5);
        EXPECT_EQ(alertKeys(), QStringList{"MESS_ERR_PASTE_DAMAGED"}) << row.why;
        EXPECT_EQ(root()->countObjectViews(), 1) << row.why;
        EXPECT_EQ(rootObject->getObjectsRef()->size(), 1u) << row.why;
        // The pointer is compared, not just the number of objects: the original itself must
        // remain, not an equal replacement.
        EXPECT_EQ(rootObject->getObjectsRef()->front(), text) << row.why;
        EXPECT_EQ(undo->count(), 0) << row.why;
    }
}

// Tests the framing without a window: a header of 8 bytes, then for each record its length in 4
// bytes and its content. The codec doesn't look into the records, so plain bytes will do.
TEST(ObjectClipboardCodec, FramingRoundTripsAndRefusesWhatItCannotCarry)
{
    const std::vector<std::uint8_t> a{1, 2, 3};
    const std::vector<std::uint8_t> b(300, 7);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(TukObjectClipboardCodec::encode({a, b}, out));
    // The header's 8 bytes, then 4 + 3 for the first record and 4 + 300 for the second: 319 in
    // all. 300 is more than one byte can hold, so the length must use more than one.
    EXPECT_EQ(out.size(), 8u + 4 + 3 + 4 + 300);
    std::vector<std::span<const std::uint8_t>> records;
    ASSERT_EQ(TukObjectClipboardCodec::decode(out.data(), out.size(), records), TukObjectClipboardCodec::Status::Ok);
    ASSERT_EQ(records.size(), 2u);
    // The records are spans and own no bytes, so the framed data has to stay alive while they are
    // read.
    EXPECT_TRUE(std::equal(records[1].begin(), records[1].end(), b.begin(), b.end()));

    std::vector<std::uint8_t> empty;
    // A list without records is valid and is only a header. Decoding it must also empty the
    // records left from the call before.
    ASSERT_TRUE(TukObjectClipboardCodec::encode({}, empty));
    EXPECT_EQ(TukObjectClipboardCodec::decode(empty.data(), empty.size(), records), TukObjectClipboardCodec::Status::Ok);
    EXPECT_TRUE(records.empty());

    // One more than the 20 records allowed.
    const std::vector<std::span<const std::uint8_t>> tooMany(21, std::span<const std::uint8_t>(a));
    std::vector<std::uint8_t> untouched{9};
    EXPECT_FALSE(TukObjectClipboardCodec::encode(tooMany, untouched));
    // A refused encode must leave the output as it was, so a caller never finds half a frame in
    // it.
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{9});
    EXPECT_FALSE(TukObjectClipboardCodec::encode({std::span<const std::uint8_t>()}, untouched)) << "an empty record";

    std::vector<std::uint8_t> zeroLength = out;
    // Bytes 8 to 11 are the first record's length. Zero is refused on reading, just as encode()
    // refuses an empty record.
    zeroLength[8] = zeroLength[9] = zeroLength[10] = zeroLength[11] = 0;
    EXPECT_EQ(TukObjectClipboardCodec::decode(zeroLength.data(), zeroLength.size(), records),
        TukObjectClipboardCodec::Status::BadLength);
    EXPECT_TRUE(records.empty());
    std::vector<std::uint8_t> version = out;
    // Byte 4, right after the four bytes of the magic, belongs to the version; only its value is
    // changed here.
    version[4] = 2;
    EXPECT_EQ(TukObjectClipboardCodec::decode(version.data(), version.size(), records),
        TukObjectClipboardCodec::Status::BadVersion);
    // No data at all is reported as truncated, and the null pointer must not be read.
    EXPECT_EQ(TukObjectClipboardCodec::decode(nullptr, 0, records), TukObjectClipboardCodec::Status::Truncated);
}

} // namespace
