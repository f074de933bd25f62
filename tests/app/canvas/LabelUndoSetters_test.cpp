// The label's own property setters: one confirmation is one undo step, undo gives every old value back.
#include "CanvasFixture.h"

#include "core/label/LabelProperty.h"

namespace {

using canvastest::CanvasTest;

// Runs the label's setters through a controller attached to the fixture's undo stack and compares
// snapshots of the label taken around them. Each test groups its setter calls in one command, so a
// single undo has to reverse them all together. SetUp attaches the stack after the base SetUp and
// before a setter runs.
class LabelUndoSettersTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        controller.setUndoStack(&stack);
    }

    // The defaulted comparison is exact, floats included, so undo must bring back the very same
    // values and not merely close ones.
    struct Snapshot {
        int category, orientation, folding, brightness, prioritize;
        unsigned int typeID, labelTypeID;
        float width, height, top, bottom, right, left;
        bool operator==(const Snapshot&) const = default;
    };

    Snapshot snapshot() const
    {
        LabelProperty* p = label->getLabelPropertyRef();
        const tagTUKSize size = label->getSize(1.0f);
        const tagTUKMargin m = label->getMargin(1.0f);
        // The values fill Snapshot by position, so this order must follow its member order.
        // Swapping right and left would still compile.
        return {p->getCategory(), p->getOrientation(), p->getFolding(), p->getBrightness(), p->getPrioritizeSetting(),
            p->getLabelTypeID(), label->getLabelTypeID(), size.width, size.height, m.top, m.bottom, m.right, m.left};
    }

    TUKLabelViewController controller;
};

TEST_F(LabelUndoSettersTest, OneConfirmationIsOneStep)
{
    const Snapshot before = snapshot();
    command([&] {
        LabelUndoSetter::setCategory(controller, 3);
        LabelUndoSetter::setLabelTypeID(controller, 4711);
        LabelUndoSetter::setOrient(controller, 1102);
        LabelUndoSetter::setFolding(controller, 1202);
        LabelUndoSetter::setBrightness(controller, -3);
        LabelUndoSetter::setPrioritizeSetting(controller, 7);
        LabelUndoSetter::setSize(controller, 600, 300);
        LabelUndoSetter::setMargin(controller, 1, 2, 3, 4);
    });
    // setMargin takes top, bottom, left, right, so its last two arguments 3 and 4 appear in the
    // snapshot as right 4, left 3.
    const Snapshot after = snapshot();
    EXPECT_EQ(after, (Snapshot{3, 1102, 1202, -3, 7, 4711, 4711, 600, 300, 1, 2, 4, 3}))
        << "margins stored top, bottom, right, left; any non-zero prioritise byte kept";
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(snapshot(), before);
    stack.redo();
    EXPECT_EQ(snapshot(), after);
}

TEST_F(LabelUndoSettersTest, UnchangedValuesStillMakeAStepThatChangesNothing)
{
    const Snapshot before = snapshot();
    command([&] {
        LabelUndoSetter::setCategory(controller, before.category);
        LabelUndoSetter::setMargin(controller, before.top, before.bottom, before.left, before.right);
    });
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(snapshot(), before);
}

} // namespace
