// Steps live on the QUndoStack; the manager only knows the live ones, so a step that the stack deletes (limit,
// clear, a new command after undo) leaves nothing dangling. Recorded calls die outside any container walk,
// because a dying call may release the last hold on a view whose destructor removes its own calls.
#include "app/canvas/TUKUndoManager.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <utility>
#include <vector>

namespace {

struct TukUndoAction {
    const void* target = nullptr;
    std::function<void()> call;
};

} // namespace

class TukUndoStep : public QUndoCommand {
public:
    explicit TukUndoStep(TUKUndoManager* manager)
        : mManager(manager)
    {
        mManager->mSteps.insert(this);
    }

    ~TukUndoStep() override
    {
        mManager->mSteps.erase(this);
        if (mManager->mOpenStep == this)
            mManager->closeOpenStep();
        std::vector<TukUndoAction> dying = std::move(mUndo);
        std::vector<TukUndoAction> dyingToo = std::move(mRedo);
    }

    void undo() override
    {
        // A step taken back without running (dropLastStep) is obsolete before the stack undoes it.
        if (!isObsolete())
            run(mUndo, mRedo, TUKUndoManager::State::Undoing);
    }

    void redo() override
    {
        if (mPushed) {
            mPushed = false; // the command already ran when it was recorded
            return;
        }
        run(mRedo, mUndo, TUKUndoManager::State::Redoing);
    }

    std::vector<TukUndoAction>& undoActions() { return mUndo; }

    // Moves the target's calls into the graveyard; true when the step has nothing left to do.
    bool dropTarget(const void* target, std::vector<TukUndoAction>& graveyard)
    {
        for (auto* list : {&mUndo, &mRedo}) {
            std::vector<TukUndoAction> kept;
            for (auto& action : *list)
                (action.target == target ? graveyard : kept).push_back(std::move(action));
            list->swap(kept);
        }
        return mUndo.empty() && mRedo.empty();
    }

private:
    void run(std::vector<TukUndoAction>& from, std::vector<TukUndoAction>& into, TUKUndoManager::State state)
    {
        if (mManager->mOpenStep == this)
            mManager->closeOpenStep();
        std::vector<TukUndoAction> running = std::move(from);
        from.clear();
        std::vector<TukUndoAction> stale = std::move(into);
        into.clear();

        const auto oldState = mManager->mState;
        auto* oldCollect = mManager->mCollect;
        auto* oldRunning = mManager->mRunning;
        mManager->mState = state;
        mManager->mCollect = &into;
        mManager->mRunning = &running;
        // The last recorded call reverts the last change: run them backwards.
        for (auto it = running.rbegin(); it != running.rend(); ++it) {
            if (it->call) {
                auto call = it->call;
                call();
            }
        }
        mManager->mState = oldState;
        mManager->mCollect = oldCollect;
        mManager->mRunning = oldRunning;
        setObsolete(into.empty());
        if (state == TUKUndoManager::State::Undoing)
            emit mManager->didUndoChange();
        else
            emit mManager->didRedoChange();
    }

    TUKUndoManager* mManager;
    std::vector<TukUndoAction> mUndo;
    std::vector<TukUndoAction> mRedo;
    bool mPushed = true;
};

TUKUndoManager::TUKUndoManager(QUndoStack* stack)
    : QObject(stack)
    , mStack(stack)
{
}

TUKUndoManager* TUKUndoManager::forStack(QUndoStack* stack)
{
    if (stack == nullptr)
        return nullptr;
    if (auto* found = stack->findChild<TUKUndoManager*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new TUKUndoManager(stack);
}

void TUKUndoManager::registerUndo(const void* target, std::function<void()> action)
{
    if (!action || mSuspended > 0)
        return;
    if (mState != State::Idle) {
        if (mCollect != nullptr)
            static_cast<std::vector<TukUndoAction>*>(mCollect)->push_back({target, std::move(action)});
        return;
    }
    if (mOpenStep == nullptr) {
        auto* step = new TukUndoStep(this);
        mOpenStep = step;
        const quint64 generation = ++mOpenGeneration;
        mStack->push(step);
        if (mGroupDepth == 0) {
            // Grouping by event: what one event handler records is one step.
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == mOpenGeneration && mGroupDepth == 0)
                        closeOpenStep();
                },
                Qt::QueuedConnection);
        }
    }
    mOpenStep->undoActions().push_back({target, std::move(action)});
}

void TUKUndoManager::beginUndoGrouping()
{
    if (mState != State::Idle)
        return;
    if (mGroupDepth++ == 0)
        closeOpenStep();
}

void TUKUndoManager::endUndoGrouping()
{
    if (mState != State::Idle || mGroupDepth == 0)
        return;
    if (--mGroupDepth == 0)
        closeOpenStep();
}

void TUKUndoManager::closeOpenStep()
{
    mOpenStep = nullptr;
    ++mOpenGeneration;
}

void TUKUndoManager::removeAllActionsWithTarget(const void* target)
{
    std::vector<TukUndoAction> graveyard;
    for (TukUndoStep* step : mSteps)
        if (step->dropTarget(target, graveyard))
            step->setObsolete(true);
    if (mRunning != nullptr) {
        for (auto& action : *static_cast<std::vector<TukUndoAction>*>(mRunning))
            if (action.target == target && action.call) {
                graveyard.push_back(std::move(action));
                action.call = nullptr;
            }
    }
    if (mCollect != nullptr) {
        auto* collect = static_cast<std::vector<TukUndoAction>*>(mCollect);
        std::vector<TukUndoAction> kept;
        for (auto& action : *collect)
            (action.target == target ? graveyard : kept).push_back(std::move(action));
        collect->swap(kept);
    }
}

void TUKUndoManager::dropLastStep()
{
    closeOpenStep();
    if (mStack->index() == 0 || mState != State::Idle)
        return;
    auto* top = const_cast<QUndoCommand*>(mStack->command(mStack->index() - 1));
    if (mSteps.count(static_cast<TukUndoStep*>(top)) == 0)
        return;
    // An obsolete command is deleted by the stack's undo without being run.
    top->setObsolete(true);
    mStack->undo();
}

void TUKUndoManager::undo()
{
    closeOpenStep();
    mStack->undo();
}

void TUKUndoManager::redo()
{
    closeOpenStep();
    mStack->redo();
}

TukUndoGroup::TukUndoGroup(TUKUndoManager* manager)
    : mManager(manager)
{
    if (mManager != nullptr)
        mManager->beginUndoGrouping();
}

TukUndoGroup::~TukUndoGroup()
{
    if (mManager != nullptr)
        mManager->endUndoGrouping();
}
