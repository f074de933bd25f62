// The root group view's object list: add, remove, reorder and rebuild from the core are one undo step each,
// and the core list follows the views' order after every command, undo and redo.
#include "CanvasFixture.h"
#include "InkView.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKTextObjectView.h"

#include <QObject>

namespace {

using canvastest::CanvasTest;

class RootGroupListTest : public CanvasTest {
protected:
    // n text objects, V0 at the back.
    void makeViews(int n)
    {
        // Objects are 30 by 20 and shifted by 10 each way, so neighbours overlap. The rectangle
        // selection test depends on these numbers.
        for (int i = 0; i < n; ++i)
            addObject(OBJECTTYPE_TEXT, 10.0f * i, 10.0f * i, 30, 20);
        build();
        // The IDs are noted once, in creation order. names[i] therefore goes on meaning Vi after
        // views are moved, removed or restored, while view(i) means whatever is at that place now.
        for (int i = 0; i < n; ++i)
            names.push_back(view(i)->objectID());
    }

    std::vector<tagTUKObjectID> order(std::initializer_list<int> indexes) const
    {
        std::vector<tagTUKObjectID> ids;
        for (int i : indexes)
            ids.push_back(names[static_cast<std::size_t>(i)]);
        return ids;
    }

    // Compares both lists with the same expectation, since a command that moved only the views or
    // only the core objects would leave the two out of step.
    void expectOrder(std::initializer_list<int> indexes, const char* why) const
    {
        EXPECT_EQ(viewOrder(), order(indexes)) << why << " (views)";
        EXPECT_EQ(coreOrder(), order(indexes)) << why << " (rootObject)";
    }

    std::vector<tagTUKObjectID> names;
};

TEST_F(RootGroupListTest, AddedViewUndoneGoesToTheStashAndComesBackWithoutCounting)
{
    makeViews(2);
    LabelObject* made = LabelObjectCreator::objectCreate({0, 0}, {5, 5}, nullptr, nullptr, OBJECTTYPE_TEXT);
    rootObject->addLabelObject(made, 1);
    TUKObjectViewPtr v = TUKObjectViewFactory::createProductWithObject(made);
    // The test gives up its own reference only once the core list and the view have been handed
    // the object. The pointer is not used after this.
    made->Release();
    command([&] { root->addObjectView(v, true); });
    names.push_back(v->objectID());
    expectOrder({0, 1, 2}, "added at the front");
    // Read after the add, so the number already includes whatever the add counted. Redo must then
    // leave it exactly as it is.
    const unsigned int sequence = Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT);

    stack.undo();
    expectOrder({0, 1}, "undone");
    EXPECT_TRUE(root->stashList().contains(v));
    stack.redo();
    expectOrder({0, 1, 2}, "redone at its old place");
    EXPECT_FALSE(root->stashList().contains(v));
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT), sequence) << "redo does not count a new object";
}

TEST_F(RootGroupListTest, DeletingTwoOfThreeAndUndoingRestoresAllInOrder)
{
    makeViews(3);
    // Both views are fetched before the command. Once the first is removed the others move down,
    // and index 2 would no longer name the last of the three.
    const TUKObjectViewPtr first = view(0);
    const TUKObjectViewPtr last = view(2);
    command([&] {
        root->removeObjectView(first, true);
        root->removeObjectView(last, true);
    });
    expectOrder({1}, "two deleted");
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    expectOrder({0, 1, 2}, "all three back in the old order");
    stack.redo();
    expectOrder({1}, "deleted again");
    stack.undo();
    expectOrder({0, 1, 2}, "and back again");
}

TEST_F(RootGroupListTest, OrderCodesUseTheIndexesBeforeTheCommand)
{
    struct Case {
        std::int64_t code;
        // Codes 1 and 2 work out every target from the old indexes. Forward with V1 and V2 gives
        // targets 2 and 3, hence 0, 3, 1, 2, 4. Moving them one after the other would swap V1 with
        // V2 and then swap them back, leaving the order unchanged.
        std::initializer_list<qsizetype> selected;
        std::initializer_list<int> expected;
        const char* why;
    } cases[] = {
        {1, {1, 2}, {0, 3, 1, 2, 4}, "forward: V1, V2 one step each"},
        {2, {3, 4}, {0, 1, 3, 4, 2}, "backward: V3, V4 one step each"},
        {3, {1, 3}, {0, 2, 4, 1, 3}, "to the front in stacking order"},
        {4, {1, 3}, {1, 3, 0, 2, 4}, "to the back in stacking order"},
        {1, {4}, {0, 1, 2, 3, 4}, "the front-most stays, still a step"},
        {4, {0}, {0, 1, 2, 3, 4}, "the back-most stays, still a step"},
        {9, {2}, {0, 1, 2, 3, 4}, "unknown code: unchanged"},
    };
    makeViews(5);
    for (const Case& c : cases) {
        // Clearing the stack makes the count below belong to this case alone. The undo at the end
        // of each pass brings back 0 to 4, which the next case takes as its starting order.
        stack.clear();
        select(c.selected);
        command([&] { root->orderSelectedObjectView(c.code, true); });
        expectOrder(c.expected, c.why);
        // A command that changes nothing, such as moving the front-most forward or an unknown
        // code, is still recorded as one step.
        EXPECT_EQ(stack.count(), 1) << c.why;
        stack.undo();
        expectOrder({0, 1, 2, 3, 4}, c.why);
    }
}

TEST_F(RootGroupListTest, OrderingEverythingDoesNothing)
{
    makeViews(3);
    root->allObjectViewsSelect();
    command([&] { root->orderSelectedObjectView(3, true); });
    // With every view selected there is nothing to move past, and unlike the unchanged orders in
    // the test above this leaves no step behind.
    EXPECT_EQ(stack.count(), 0);
    expectOrder({0, 1, 2}, "all selected");
}

TEST_F(RootGroupListTest, OrderFromTheCoreIsUndoable)
{
    makeViews(3);
    // Changes the core list alone: V0 goes to index 2 there while the views still stand in the old
    // order. The command then brings the views into line, and its undo has to turn back both
    // lists.
    rootObject->changeLabelObjectOrder(names[0], static_cast<short>(2));
    command([&] { root->updateOrderAllObjectView(); });
    expectOrder({1, 2, 0}, "the side pane's order");
    stack.undo();
    expectOrder({0, 1, 2}, "undone in both");
}

TEST_F(RootGroupListTest, SelectionQueriesAndRectangle)
{
    makeViews(3);
    // Frames: (20, 30, 30, 20), (30, 40, 30, 20), (40, 50, 30, 20).
    root->selectObjectViewInRect(QRectF(15, 25, 50, 40));
    EXPECT_TRUE(view(0)->viewSelected());
    EXPECT_TRUE(view(1)->viewSelected()) << "wholly inside";
    EXPECT_FALSE(view(2)->viewSelected()) << "partly outside";
    root->selectObjectViewInRect(QRectF(0, 0, 1, 1));
    EXPECT_EQ(root->countSelectedObjectViews(), 2) << "a rectangle never deselects";
    // The root view refuses to be selected itself, whatever it is told.
    root->setViewSelected(true);
    EXPECT_FALSE(root->viewSelected());
}

TEST_F(RootGroupListTest, EditActionsPostTheirCodes)
{
    makeViews(2);
    QObject observer;
    QList<int> codes;
    // The codes are read straight after the calls, so this relies on the notices being delivered
    // before each action returns.
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kObjectEditNotification),
        [&](const TukNotification& n) { codes << n.userInfo.value(QString::fromLatin1(TukNoteKey::edit)).toInt(); });
    root->cut();
    root->copy();
    root->paste();
    root->selectAll();
    // Nothing is selected yet, so only paste (5) and select all (6) get through. Cut (3) and copy
    // (4) appear once V1 is selected.
    EXPECT_EQ(codes, (QList<int>{5, 6})) << "cut and copy need a selection; paste and select all do not";
    codes.clear();
    select({1});
    root->cut();
    root->copy();
    EXPECT_EQ(codes, (QList<int>{3, 4}));
}

TEST_F(RootGroupListTest, SidePaneHearsTheFrontMostSelected)
{
    makeViews(3);
    QObject observer;
    QVariantMap last;
    int posts = 0;
    TukNotificationCenter::defaultCenter().addObserver(&observer,
        QString::fromLatin1(kHuxUpdateSideViewNotification), [&](const TukNotification& n) {
            last = n.userInfo;
            ++posts;
        });
    select({0, 2});
    root->postUpdateObjectPaneList();
    EXPECT_EQ(posts, 1);
    // Two views are selected but the notice carries one ID, that of V2, which is nearer the front.
    // The ID travels as its 16 raw bytes.
    EXPECT_EQ(last.value(QString::fromLatin1(TukNoteKey::objectID)).toByteArray(),
        QByteArray(reinterpret_cast<const char*>(names[2].bytes), 16));
    root->allObjectViewsDeSelect();
    root->postUpdateObjectPaneList();
    // The map held an ID after the first post, so it can only be empty if a second notice came
    // with no user info. That is how the pane learns that nothing is selected.
    EXPECT_TRUE(last.isEmpty());
}

// Records the notices a delegate hears.
struct Listener : RootGroupObjectViewDelegate {
    void rootGroupObjectDidAddObjectView(TUKObjectView*) override { ++added; }
    void rootGroupObjectDidRemoveObjectView(TUKObjectView*) override { ++removed; }
    void groupObjectDidKeyDownDelete() override { ++deletes; }
    int added = 0;
    int removed = 0;
    int deletes = 0;
};

TEST_F(RootGroupListTest, DelegateHearsStashMovesAndTheDeleteKey)
{
    makeViews(2);
    Listener listener;
    // Set only after the views are made, so building them does not add to the counts.
    root->setDelegate(&listener);
    command([&] { root->removeObjectView(view(0), true); });
    // The delegate hears a removal when the view goes to the stash and an addition when undo
    // brings it back, not only direct calls.
    EXPECT_EQ(listener.removed, 1);
    stack.undo();
    EXPECT_EQ(listener.added, 1);
    // The delete key is recognised in two ways, by its key code or by the character 0x7F with no
    // key code. The letter between them must not count, which gives 2.
    root->keyUp(Qt::Key_Delete, QString());
    root->keyUp(Qt::Key_A, QStringLiteral("a"));
    root->keyUp(0, QString(QChar(0x7F)));
    EXPECT_EQ(listener.deletes, 2);
    // The listener lives on this function's stack, while the root belongs to the fixture and would
    // keep pointing at it after the test body ends.
    root->setDelegate(nullptr);
}

TEST_F(RootGroupListTest, AnOpenEditorIsClosedFirstAndKeepsTheSelection)
{
    makeViews(1);
    LabelObject* object = addObject(OBJECTTYPE_TEXT, 50, 50, 20, 10);
    auto editing = std::make_shared<canvastest::EditingView>(object);
    root->addObjectView(editing, false);
    // V0 becomes selected while the other view is still being edited, so the test has an open
    // editor and a selection at the same time.
    select({0});
    EXPECT_EQ(root->activedTextObject(), editing.get());
    QObject observer;
    int edits = 0;
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kObjectEditNotification),
        [&](const TukNotification&) { ++edits; });
    root->copy();
    root->paste();
    root->keyUp(Qt::Key_Delete, QString());
    EXPECT_EQ(edits, 0) << "while a text is edited the Edit actions belong to the editor";
    // The first call is used up by closing the editor and leaves V0 selected. Only the second
    // call, with no editor open, clears the selection.
    root->allObjectViewsResetSelect();
    EXPECT_FALSE(editing->editing) << "the editor is closed";
    EXPECT_TRUE(view(0)->viewSelected()) << "and the selection kept";
    root->allObjectViewsResetSelect();
    EXPECT_FALSE(view(0)->viewSelected());
}

} // namespace
