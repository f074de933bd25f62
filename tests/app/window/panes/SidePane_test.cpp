// The object list pane over the real core: rows front-most first, the default-text mark kept and chosen again
// after a delete, an undoable default-text choice, and re-stacking by a dropped row.
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/panes/SidePane.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QUndoStack>

#include <cstring>

namespace {

// Copies the raw bytes of the ID into an array that owns them, the form in which the pane returns
// and takes IDs, so both sides compare with ==.
QByteArray idOf(const LabelObject* object)
{
    const tagTUKObjectID id = object->getObjectID();
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
}

// Fixture over a fresh label. Tests change the core's objects directly and read the result back
// through the pane's rows and IDs, so after each direct change the pane has to be told, by
// makeSideViewTable or by a notification.
class SidePaneTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        pane = ui->sidePane();
        root = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef();
        // Starts the undo count at zero, so tests can compare it with exact numbers.
        ui->undoStack()->clear();
    }

    // Texts 2 .. n added in front of the new label's own text 1.
    void makeTexts(int n)
    {
        // Counts from the objects already there: on a new label makeTexts(3) adds two texts, and
        // makeTexts(1) adds none and just builds the table.
        for (int i = static_cast<int>(root->getObjectsRef()->size()); i < n; ++i) {
            LabelObject* made = LabelObjectCreator::objectCreate({0, 0}, {20, 10}, nullptr, nullptr, OBJECTTYPE_TEXT);
            // The result is kept so that our reference is released before the ASSERT can leave the
            // function.
            const int added = root->addLabelObject(made, 1);
            made->Release(); // the label holds its own reference
            ASSERT_EQ(added, TUK_OK);
        }
        pane->makeSideViewTable();
    }

    // The object of text number k (1-based per-kind number).
    LabelObject* text(unsigned k) const
    {
        // The core counts from 0, so text(1) finds sequence 0. The kind is not compared, so this
        // holds only while the label contains nothing but texts. An unknown number gives nullptr.
        for (LabelObject* o : *root->getObjectsRef())
            if (o->getPerObjectTypeSequence() + 1 == k)
                return o;
        return nullptr;
    }

    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < pane->sideView()->count(); ++row)
            names << pane->sideView()->item(row)->text();
        return names;
    }

    // Borrowed from the main UI, as root is from the label; neither is deleted here.
    SidePane* pane = nullptr;
    // Its object list runs from back to front, the reverse of the pane's rows: front() is the
    // back-most object and belongs to the last row.
    RootLabelObject* root = nullptr;
};

TEST_F(SidePaneTest, RowsAreFrontMostFirstWithTheDefaultTextMarked)
{
    makeTexts(3);
    ASSERT_NE(text(3), nullptr);
    const QString name = TukLocalizedString("LIST_OBJECT_TEXT");
    // The mark stands between the name and the number, and text 1 holds it without having been
    // chosen.
    EXPECT_EQ(rows(), (QStringList{name + "3", name + "2", name + "(" + TukLocalizedString("STR_DEFAULTTEXT") + ")1"}));
    const QString tip = pane->sideView()->item(2)->toolTip();
    EXPECT_TRUE(tip.contains(TukLocalizedString("TOOLTIP_OBJECTPLACE"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QLatin1String("TOOLTIP_"))) << tip.toStdString();
}

TEST_F(SidePaneTest, DraggingTheFirstRowBelowTheLastSendsThatObjectToTheBack)
{
    makeTexts(3);
    // Taken before the move, because row 0 belongs to another object afterwards.
    const QByteArray front = pane->objectIDAtRow(0);
    // The target row names a gap, not a row: with three rows it goes from 0, above the first, to
    // 3, below the last. Source 0 into gap 1 would therefore leave the order as it is.
    struct Case {
        int source, row;
        bool allowed;
        const char* why;
    } const cases[] = {
        {0, 0, false, "onto its own place"},
        {0, 1, false, "directly under itself"},
        {0, 3, true, "below the last row"},
        {2, 0, true, "above the first row"},
        {3, 0, false, "a source row past the list"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pane->validateDrop(c.source, c.row), c.allowed) << c.why;

    ASSERT_TRUE(pane->acceptDrop(0, 3));
    EXPECT_EQ(idOf(root->getObjectsRef()->front()), front) << "the front-most object is now the back-most";
    EXPECT_EQ(pane->objectIDAtRow(2), front);
    EXPECT_EQ(pane->sideView()->currentRow(), 2) << "the last row is selected";
    EXPECT_EQ(ui->undoStack()->count(), 0) << "re-stacking from the list is not undoable";
}

TEST_F(SidePaneTest, DeletingTheDefaultTextMarksTheLowestNumberedTextLeft)
{
    makeTexts(4);
    // Text 1 to the front, so the back-most text left (text 2) is not the lowest-numbered one.
    pane->acceptDrop(3, 0);
    ASSERT_EQ(idOf(root->getObjectsRef()->back()), idOf(text(1)));
    // Marks the text that is about to be deleted; otherwise text 1 would hold the mark all along
    // and the test would prove nothing.
    pane->changeDefautText(idOf(text(4)));
    ASSERT_EQ(root->removeLabelObject(text(4)), TUK_OK);
    // The removal above went straight to the core, so this notification is what makes the pane
    // choose a new default text. From back to front texts 2, 3 and 1 are left, so text 1 wins by
    // its number and is shown in the first row.
    TukNotificationCenter::defaultCenter().postNotification(kObjectViewDidDeleteNotification);
    EXPECT_EQ(pane->defaultTextID(), idOf(text(1)));
    EXPECT_TRUE(rows().first().contains(TukLocalizedString("STR_DEFAULTTEXT"))) << rows().join(", ").toStdString();
}

TEST_F(SidePaneTest, ChoosingADefaultTextIsUndoable)
{
    makeTexts(3);
    const QByteArray first = pane->defaultTextID();
    ASSERT_EQ(first, idOf(text(1)));
    // Double click on the front-most row (text 3), then the menu of the middle row (text 2).
    pane->doubleAction(0);
    EXPECT_EQ(pane->defaultTextID(), idOf(text(3)));
    QMenu* menu = pane->sideView()->menuForRow(1);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Checked before last() is used; the last of the three actions is the one that chooses the
    // default text.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions.last()->isEnabled());
    actions.last()->trigger();
    EXPECT_EQ(pane->defaultTextID(), idOf(text(2)));
    // One step for the double click and one for the menu. The undos below walk the mark from text
    // 2 to text 3 to text 1, and the redo brings text 3 back.
    EXPECT_EQ(ui->undoStack()->count(), 2);
    ui->undoStack()->undo();
    EXPECT_EQ(pane->defaultTextID(), idOf(text(3)));
    ui->undoStack()->undo();
    EXPECT_EQ(pane->defaultTextID(), first);
    EXPECT_TRUE(rows().last().contains(TukLocalizedString("STR_DEFAULTTEXT"))) << "the list follows undo";
    ui->undoStack()->redo();
    EXPECT_EQ(pane->defaultTextID(), idOf(text(3)));
}

TEST_F(SidePaneTest, OrderCommandsOfTheFrontAndBackRows)
{
    makeTexts(2);
    struct Case {
        int row;
        bool forward, backward;
    } const cases[] = {{0, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        QMenu* menu = pane->sideView()->menuForRow(c.row);
        ASSERT_NE(menu, nullptr);
        // The first action of the row's menu opens the order submenu. Entries 0 and 2 move forward
        // and are off for the front row; entries 1 and 3 move backward and are off for the back
        // row.
        const QList<QAction*> order = menu->actions().first()->menu()->actions();
        ASSERT_EQ(order.size(), 4);
        EXPECT_EQ(order[0]->isEnabled(), c.forward);
        EXPECT_EQ(order[2]->isEnabled(), c.forward);
        EXPECT_EQ(order[1]->isEnabled(), c.backward);
        EXPECT_EQ(order[3]->isEnabled(), c.backward);
    }
    EXPECT_EQ(pane->sideView()->menuForRow(5), nullptr) << "no menu outside the rows";
}

} // namespace

namespace {

TEST_F(SidePaneTest, KeysAndEditCommandsGoToTheCanvasAsNotifications)
{
    makeTexts(1);
    QList<int> edits;
    QObject observer;
    // Records the edit number of each notification in the order of arrival; the handler refers to
    // the local list, so it is good only within this test.
    TukNotificationCenter::defaultCenter().addObserver(&observer, kObjectEditNotification,
        [&](const TukNotification& n) { edits << n.userInfo.value(TukNoteKey::edit).toInt(); });
    // Releases are sent without presses, since the list acts on the release of a key.
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent back(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    for (QKeyEvent* e : {&del, &back, &other})
        QApplication::sendEvent(pane->sideView(), e);
    pane->sideView()->copy(); // nothing selected in the canvas: nothing to copy
    pane->sideView()->paste();
    // Delete and Backspace send 7 each and paste sends 5. The A key and the copy add nothing, so
    // three numbers are left from five actions.
    EXPECT_EQ(edits, (QList<int>{7, 7, 5}));
}

} // namespace
