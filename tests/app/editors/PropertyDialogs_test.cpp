// The property dialog pattern driven offscreen over the real core label and its view tree: filling, mixed
// values left alone by an untouched OK, one undo step per OK, the placement page's units, clamping and turns.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/controls/positionTextField.h"
#include "app/canvas/TUKIllustObjectView.h"
#include "app/editors/CommonPropertyView.h"
#include "app/editors/GraphicPropertyDLG.h"
#include "app/editors/GraphicPropertyView.h"
#include "app/editors/GroupPropertyDLG.h"
#include "app/editors/PropertyDialogRoad.h"
#include "core/label/CommonProperty.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/IllustProperty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <functional>

namespace {

// Exercises the shape and group property dialogs from filled widgets to stored values. A test puts
// objects on the label, hands their identifiers to run, works the widgets by object name inside
// the callback, and afterwards reads the core properties, the canvas views or the undo stack. The
// callback stands for the user's edits: when it presses nothing further, run ends with OK and
// returns true, and a click on the cancel button makes it return false. Objects are added straight
// to the label, outside the undo stack, so one OK leaves a count of one.
class PropertyDialogTest : public editortest::PropertyDialogFixture {
protected:
    // The illust number picks the shape: the tests use 1 for a line, 2 for a rectangle and 3 for
    // an ellipse. Line type and rotation are written straight to the property, so they are already
    // in place when a dialog fills from the object.
    LabelObject* shape(int illust, float x, float y, float w, float h, int lineType = 1, int rotate = 0)
    {
        LabelObject* object = addObject(OBJECTTYPE_ILLUST, x, y, w, h, illust);
        auto* property = static_cast<IllustProperty*>(object->getProperty());
        property->setLineType(static_cast<LINETYPE>(lineType));
        property->setObjectRotate(static_cast<OBJECTROTATE>(rotate));
        return object;
    }

    // The cast is unchecked, so pass it objects made by shape and not groups.
    static IllustProperty* illust(LabelObject* object) { return static_cast<IllustProperty*>(object->getProperty()); }
};

TEST_F(PropertyDialogTest, ShapeSettingsApplyAsOneUndoStep)
{
    LabelObject* rect = shape(2, 20, 20, 100, 40);
    // A known starting thickness lets the undo at the end show that 1 came back.
    illust(rect)->setLineBold(1);
    GraphicPropertyDLG dialog;
    const bool ok = run(dialog, {idOf(rect)}, [&](QDialog* w) {
        // isVisibleTo asks whether the widget would show along with the dialog, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_TRUE(child<QCheckBox>(w, "sameAspectRatioChk")->isVisibleTo(w)) << "rectangles have the flag";
        chooseByData(child<QComboBox>(w, "lineKindPopup"), LINETYPE_DOUBLE);
        // The 6 is the item's data, not its row, and it is the same number the property stores as
        // line thickness.
        chooseByData(child<QComboBox>(w, "lineThickPopup"), 6);
        // A click flips the box. The flag starts at 0, as the check after the undo confirms, so
        // one click stores 1.
        child<QCheckBox>(w, "sameAspectRatioChk")->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(illust(rect)->getLineType(), LINETYPE_DOUBLE);
    EXPECT_EQ(illust(rect)->getLineBold(), 6);
    EXPECT_EQ(illust(rect)->getFixAspectRatio(), 1);
    // Line kind, thickness and flag all changed, yet they share a single step, so the one undo
    // below has to bring back all three.
    EXPECT_EQ(stack.count(), 1) << "one OK is one undo step";
    manager_->undo();
    EXPECT_EQ(illust(rect)->getLineType(), LINETYPE_SOLID);
    EXPECT_EQ(illust(rect)->getLineBold(), 1);
    EXPECT_EQ(illust(rect)->getFixAspectRatio(), 0);
}

TEST_F(PropertyDialogTest, MixedValuesSurviveAnUntouchedOk)
{
    // Each row makes the two objects disagree in one stored setting. The callback then edits
    // nothing, so a value that differs afterwards was written by OK itself.
    const struct {
        const char* why;
        int firstKind, secondKind;
        int firstLine, secondLine;
        int firstRotate, secondRotate;
        bool firstFix, secondFix;
    } cases[] = {
        {"two rectangles with different line kinds", 2, 2, LINETYPE_SOLID, LINETYPE_DASHED, 0, 0, false, false},
        {"two ellipses with different keep-aspect flags", 3, 3, 1, 1, 0, 0, false, true},
        {"two objects with different rotations", 2, 3, 1, 1, 0, 90, false, false},
        {"a line first: the rectangle's flag stays", 1, 2, 1, 1, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        // The rows share one fixture, so the label and the stack are emptied first; otherwise
        // objects of the previous row would stay on the label.
        rootObject->removeAllLabelObject();
        stack.clear();
        LabelObject* a = shape(c.firstKind, 20, 20, 100, 40, c.firstLine, c.firstRotate);
        LabelObject* b = shape(c.secondKind, 200, 100, 60, 60, c.secondLine, c.secondRotate);
        illust(a)->setFixAspectRatio(c.firstFix);
        illust(b)->setFixAspectRatio(c.secondFix);
        GraphicPropertyDLG dialog;
        ASSERT_TRUE(run(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
            EXPECT_FALSE(child<positionTextField>(w, "hEText")->isEnabled()) << c.why << ": one object only";
            EXPECT_FALSE(child<QPushButton>(w, "positionTop")->isEnabled()) << c.why;
            EXPECT_FALSE(child<QPushButton>(w, "defaultButton")->isEnabled()) << c.why;
            if (c.firstLine != c.secondLine) {
                // Index -1 is how QComboBox shows no choice, and here it stands for a mixed value
                // that OK must not write.
                EXPECT_EQ(child<QComboBox>(w, "lineKindPopup")->currentIndex(), -1) << c.why;
            }
            if (c.firstRotate != c.secondRotate) {
                // The first object has rotation 0, so a dialog that simply took the first object's
                // value would have this button checked.
                EXPECT_FALSE(w->findChild<QAbstractButton*>(QStringLiteral("rotate0"))->isChecked()) << c.why;
            }
        })) << c.why;
        EXPECT_EQ(illust(a)->getLineType(), c.firstLine) << c.why;
        EXPECT_EQ(illust(b)->getLineType(), c.secondLine) << c.why;
        EXPECT_EQ(illust(a)->getObjectRotate(), c.firstRotate) << c.why;
        EXPECT_EQ(illust(b)->getObjectRotate(), c.secondRotate) << c.why;
        // Where the flags differ, the second object holds the 1. Copying the first object's 0 to
        // both would show up here, also in the row where the first is a line and has no use for
        // the flag.
        EXPECT_EQ(illust(b)->getFixAspectRatio(), c.secondFix) << c.why;
        // The first object sits at x 20 and the second at 200, so writing one shared position
        // would move the second.
        EXPECT_EQ(illust(b)->getPositionX(1.0f), 200.0f) << c.why << ": no position written for two objects";
    }
}

TEST_F(PropertyDialogTest, ALineHidesTheFlagAndStoresItOff)
{
    LabelObject* line = shape(1, 20, 20, 100, 0);
    // The flag is switched on beforehand, so the 0 read at the end can only have come from OK.
    illust(line)->setFixAspectRatio(1);
    GraphicPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(line)}, [&](QDialog* w) {
        EXPECT_FALSE(child<QCheckBox>(w, "sameAspectRatioChk")->isVisibleTo(w));
    }));
    // A hidden box does not mean an untouched value: for a single line OK stores 0, unlike the
    // mixed values above, which are left as they were.
    EXPECT_EQ(illust(line)->getFixAspectRatio(), 0);
}

TEST_F(PropertyDialogTest, PlacementInInchesClampsAndTurns)
{
    // The dialog's frames count from the page corner while the canvas counts from inside the
    // margins. This margin is the offset between the two and is subtracted in the comparison at
    // the end.
    const tagTUKMargin margin = TukLabelDocument::current()->getLabelMarginSizeDidOrient(0.24f);
    LabelObject* rect = shape(2, 30, 20, 200, 50);
    GraphicPropertyDLG dialog;
    // The unit is set before run, so the fields are already in inches when typing starts.
    dialog.commonView()->setMUnit(2);
    // Declared outside the callback because the frame is compared with the canvas after the dialog
    // has finished.
    QRectF turned;
    ASSERT_TRUE(run(dialog, {idOf(rect)}, [&](QDialog* w) {
        auto* h = child<positionTextField>(w, "hEText");
        // Typing one inch stores 25.40 mm.
        h->selectAll();
        typeKeys(h, QStringLiteral("1"));
        // Calling the request directly takes over the typed text without having to move the focus
        // out of the field.
        dialog.commonView()->requestHEText();
        // mHorizon counts hundredths of a millimetre: 1 inch is 25.4 mm, so 2540.
        EXPECT_EQ(dialog.commonView()->mHorizon(), 2540);
        // Far beyond the printable area: clamped to its right edge less the object's width.
        h->selectAll();
        typeKeys(h, QStringLiteral("99"));
        dialog.commonView()->requestHEText();
        const QRectF area = dialog.commonView()->mLabelFrame();
        // 99 inches is about 2.5 m. The right edges are compared because the clamp leaves room for
        // the object's width, so it is not the left edge that meets the limit.
        EXPECT_NEAR(dialog.commonView()->mObjectFrame().right(), area.right(), 0.5);
        // Back to one inch, then a quarter turn about the centre.
        h->selectAll();
        typeKeys(h, QStringLiteral("1"));
        dialog.commonView()->requestHEText();
        const QRectF before = dialog.commonView()->mObjectFrame();
        w->findChild<QAbstractButton*>(QStringLiteral("rotate90"))->click();
        turned = dialog.commonView()->mObjectFrame();
        // The frame is 200 by 50 and turns about its centre. The centre lies 100 right of the left
        // edge and the new half width is 25, so the left edge moves by 100 - 25 = 75. Vertically
        // it is 25 - 100 = -75.
        EXPECT_NEAR(turned.x(), before.x() + 75, 0.1);
        EXPECT_NEAR(turned.y(), before.y() - 75, 0.1);
        EXPECT_DOUBLE_EQ(turned.width(), 50);
        EXPECT_DOUBLE_EQ(turned.height(), 200);
    }));
    EXPECT_EQ(illust(rect)->getObjectRotate(), OBJECTROTATE_90);
    const TUKObjectViewPtr view = controller.objectViewAtUUID(idOf(rect));
    ASSERT_NE(view, nullptr);
    // Dividing by the zoom scale brings the view's coordinates back to label units, so the check
    // holds at whatever zoom the canvas has.
    const QPointF atPage = view->convertLocalAreaPoint(view->frame().topLeft()) / controller.zoomScale();
    // Within the page's 1/100 mm steps and the margins' whole printer dots.
    EXPECT_NEAR(atPage.x(), turned.x() - margin.left, 0.5) << "the turned frame lands where the page showed it";
    EXPECT_NEAR(atPage.y(), turned.y() - margin.top, 0.5);
    // Three typed positions and a turn happened inside the dialog, but they reach the stack as one
    // step.
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    EXPECT_EQ(illust(rect)->getObjectRotate(), OBJECTROTATE_0);
    // The undo must return to the place from before the dialog opened, not to one of the positions
    // typed on the way.
    EXPECT_FLOAT_EQ(illust(rect)->getPositionX(1.0f), 30.0f);
    EXPECT_FLOAT_EQ(illust(rect)->getPositionY(1.0f), 20.0f);
}

TEST_F(PropertyDialogTest, GroupsTurnInPlaceAndStaleIdentifiersAreSkipped)
{
    LabelObject* a = shape(2, 20, 20, 40, 20);
    LabelObject* b = shape(2, 100, 100, 40, 20);
    LabelObject* c = shape(1, 20, 60, 40, 0);
    LabelObject* d = shape(1, 100, 140, 40, 0);
    // The objects went straight into the label, so the view tree is rebuilt before views are
    // looked up by identifier for grouping.
    controller.rebuildRootGroupView();
    TUKRootGroupObjectView* rootView = controller.rootGroupView();
    ASSERT_NE(rootView, nullptr);
    // Each group joins a rectangle and a line from the same column: a with c, then b with d.
    rootView->grouppedObjectViews({controller.objectViewAtUUID(idOf(a)), controller.objectViewAtUUID(idOf(c))});
    rootView->grouppedObjectViews({controller.objectViewAtUUID(idOf(b)), controller.objectViewAtUUID(idOf(d))});
    stack.clear();
    QList<QByteArray> groups;
    // After grouping, the label's top level holds the two groups in place of the four shapes, so
    // this loop collects group identifiers.
    for (LabelObject* o : *rootObject->getObjectsRef())
        groups.append(idOf(o));
    ASSERT_EQ(groups.size(), 2);
    QList<QPointF> centres;
    // Centres are noted before the turn, since a quarter turn about the centre moves the corners
    // but not this point.
    for (const QByteArray& id : groups)
        centres.append(controller.objectViewAtUUID(id)->frame().center());

    GroupPropertyDLG dialog;
    QList<QByteArray> ids = groups;
    ids.append(QByteArray(16, '\x7f')); // names no object
    LabelObject* loose = shape(2, 300, 20, 40, 20);
    ids.append(idOf(loose)); // not a group: skipped
    // The list mixes two groups, an identifier that matches nothing and a plain rectangle. OK must
    // still succeed and turn the groups.
    ASSERT_TRUE(run(dialog, ids, [&](QDialog* w) {
        w->findChild<QAbstractButton*>(QStringLiteral("rotate90"))->click();
    }));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const TUKObjectViewPtr v = controller.objectViewAtUUID(groups[i]);
        EXPECT_EQ(v->rotated(), 90);
        EXPECT_NEAR(v->frame().center().x(), centres[i].x(), 0.5) << "turned in place";
        EXPECT_NEAR(v->frame().center().y(), centres[i].y(), 0.5);
    }
    EXPECT_EQ(illust(loose)->getObjectRotate(), OBJECTROTATE_0) << "not a group: skipped";
}

TEST_F(PropertyDialogTest, TheRoadOpensTheDialogOfTheKindAndRefreshes)
{
    LabelObject* rect = shape(2, 20, 20, 100, 40);
    controller.rebuildRootGroupView();
    int updates = 0;
    QObject observer;
    // The lambda counts into a local variable, so a refresh sent while the dialog closes is seen
    // right after the call returns.
    TukNotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("UpdateBottunDidPushNotification"),
        [&](const TukNotification&) { ++updates; });
    // Queued before the call, because showObjectProperty does not return until the dialog is
    // closed. The timer fires in the dialog's own event loop and presses OK there.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("propertyDialog"))
                w->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    EXPECT_TRUE(PropertyDialogRoad::showObjectProperty({idOf(rect)}));
    EXPECT_EQ(updates, 1);
    // No click is queued for this call, so it has to return false without opening a dialog that
    // would wait for an answer.
    EXPECT_FALSE(PropertyDialogRoad::showObjectProperty({})) << "no selection does nothing";
}

TEST_F(PropertyDialogTest, EveryCaptionIsATextNotAKey)
{
    LabelObject* rect = shape(2, 20, 20, 100, 40);
    const TukBundle& bundle = TukBundle::mainBundle();
    GraphicPropertyDLG graphic;
    GroupPropertyDLG group;
    for (PropertyDialogBase* dialog : {static_cast<PropertyDialogBase*>(&graphic), static_cast<PropertyDialogBase*>(&group)}) {
        // The callback ends with the cancel button, so run is expected to return false. The group
        // dialog is given a rectangle too, since its captions do not need a group.
        ASSERT_TRUE(run(*dialog, {idOf(rect)}, [&](QDialog* w) {
            QStringList shown{w->windowTitle()};
            for (auto* label : w->findChildren<QLabel*>())
                shown << label->text();
            for (auto* button : w->findChildren<QAbstractButton*>())
                shown << button->text();
            auto* tabs = w->findChild<QTabWidget*>();
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i);
            // A caption fails when it is a key whose translation reads differently. A key that
            // translates to itself is let through, because there the text and the key cannot be
            // told apart.
            for (const QString& text : shown)
                EXPECT_FALSE(bundle.hasKey(text) && bundle.localizedString(text) != text) << text.toStdString();
            if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR")) {
                for (int i = 0; i < tabs->count(); ++i) {
                    // Switching the tab and then fitting the size makes each picture show its own
                    // page at its own size.
                    tabs->setCurrentIndex(i);
                    w->adjustSize();
                    w->grab().save(QStringLiteral("%1/property-%2-tab%3.png")
                                       .arg(QString::fromLocal8Bit(dir), w->windowTitle().section(' ', 0, 0).toLower())
                                       .arg(i + 1));
                }
            }
            w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        }) == false);
    }
}

} // namespace
