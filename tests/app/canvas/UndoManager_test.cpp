// The undo manager over a QUndoStack: grouping into one step, redo built by the undo itself, "is undoing",
// removing a target's calls, and steps the stack deletes.
#include "app/canvas/TUKUndoManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUndoStack>

#include <memory>

namespace {

// A value whose setter records its own inverse, as every canvas setter does.
struct Value {
    TUKUndoManager* manager = nullptr;
    int value = 0;
    int undoingSeen = 0;

    void set(int v)
    {
        if (manager->isUndoing())
            ++undoingSeen;
        const int old = value;
        manager->registerUndo(this, [this, old] { set(old); });
        value = v;
    }
};

TEST(UndoManager, OneGroupIsOneStepAndUndoRegistersRedo)
{
    QUndoStack stack;
    TUKUndoManager* manager = TUKUndoManager::forStack(&stack);
    EXPECT_EQ(TUKUndoManager::forStack(&stack), manager);
    Value a{manager};
    Value b{manager};
    {
        TukUndoGroup group(manager);
        a.set(1);
        b.set(2);
        a.set(3);
    }
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(stack.isClean());
    manager->undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(a.undoingSeen, 2);
    manager->redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_EQ(b.value, 2);
    manager->undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_TRUE(stack.isClean());
}

TEST(UndoManager, WithoutAGroupOneEventIsOneStep)
{
    QUndoStack stack;
    TUKUndoManager* manager = TUKUndoManager::forStack(&stack);
    Value a{manager};
    a.set(1);
    a.set(2);
    EXPECT_EQ(stack.count(), 1) << "both calls of one event";
    QCoreApplication::processEvents();
    a.set(3);
    EXPECT_EQ(stack.count(), 2) << "the next event starts a step";
    manager->undo();
    EXPECT_EQ(a.value, 2);
    manager->undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(manager->isUndoingOrRedoing());
}

TEST(UndoManager, RemovedTargetLeavesTheOthers)
{
    QUndoStack stack;
    TUKUndoManager* manager = TUKUndoManager::forStack(&stack);
    Value a{manager};
    auto b = std::make_unique<Value>(Value{manager});
    {
        TukUndoGroup group(manager);
        a.set(1);
        b->set(5);
    }
    manager->removeAllActionsWithTarget(b.get());
    b.reset();
    manager->undo();
    EXPECT_EQ(a.value, 0);
    manager->redo();
    EXPECT_EQ(a.value, 1);
}

// A step whose every call a later change removed (its object went) is dead: the next undo takes it off without
// running it or telling the window that a step was undone, and the undo after it undoes the step before.
TEST(UndoManager, AStepALaterChangeLeftEmptyIsDead)
{
    QUndoStack stack;
    TUKUndoManager* manager = TUKUndoManager::forStack(&stack);
    Value a{manager};
    auto b = std::make_unique<Value>(Value{manager});
    {
        TukUndoGroup group(manager);
        a.set(1);
    }
    {
        TukUndoGroup group(manager);
        b->set(5);
    }
    manager->removeAllActionsWithTarget(b.get());
    b.reset();
    int told = 0;
    QObject::connect(manager, &TUKUndoManager::didUndoChange, manager, [&told] { ++told; });
    ASSERT_EQ(stack.count(), 2);
    EXPECT_TRUE(stack.command(1)->isObsolete()) << "dead before any undo";
    manager->undo();
    EXPECT_EQ(stack.count(), 1) << "the dead step is gone";
    EXPECT_EQ(told, 0) << "and nothing was undone";
    EXPECT_EQ(a.value, 1);
    manager->undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(told, 1);
}

TEST(UndoManager, DeletedStepsReleaseWhatTheyHold)
{
    QUndoStack stack;
    TUKUndoManager* manager = TUKUndoManager::forStack(&stack);
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    {
        TukUndoGroup group(manager);
        manager->registerUndo(nullptr, [held] {});
    }
    held.reset();
    EXPECT_FALSE(watch.expired());
    stack.clear();
    EXPECT_TRUE(watch.expired());
}

} // namespace
