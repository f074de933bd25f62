// The canvas's undo manager over the main window's undo stack: registration of inverse calls by target,
// one undo step per user command, "is undoing" and "remove a target's actions".
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <set>

class QUndoStack;
class TukUndoStep;

class TUKUndoManager : public QObject {
    Q_OBJECT

public:
    // The one manager of a stack, made on first use and destroyed with the stack.
    static TUKUndoManager* forStack(QUndoStack* stack);

    QUndoStack* stack() const { return mStack; }

    // Records the call that reverts what the caller is about to change. Outside an undo or redo it joins the
    // open step (opened on demand; an implicit step closes when the event loop next runs); while undoing it
    // becomes part of the redo, while redoing part of the undo.
    void registerUndo(const void* target, std::function<void()> action);
    // Explicit grouping: everything registered between the outermost begin and end is one undo step.
    void beginUndoGrouping();
    void endUndoGrouping();
    // Closes the step being gathered, so the next registration starts a new one.
    void closeOpenStep();
    // Takes the step on top of the stack back without running it: a command that turned out to change nothing
    // leaves no step and no modified mark.
    void dropLastStep();

    // While suspended nothing is recorded: a refresh that re-applies what the core already holds is no user change.
    void suspendRegistration() { ++mSuspended; }
    void resumeRegistration() { mSuspended = mSuspended > 0 ? mSuspended - 1 : 0; }
    bool isRegistrationSuspended() const { return mSuspended > 0; }

    bool isUndoing() const { return mState == State::Undoing; }
    bool isRedoing() const { return mState == State::Redoing; }
    bool isUndoingOrRedoing() const { return mState != State::Idle; }
    // Drops every recorded call of the target, in every step; steps left empty go when next undone or redone.
    void removeAllActionsWithTarget(const void* target);
    // Closes any open step first, then undoes or redoes one step of the stack.
    void undo();
    void redo();

signals:
    // A step of the stack was undone or redone (also when the stack itself was asked).
    void didUndoChange();
    void didRedoChange();

private:
    friend class TukUndoStep;
    enum class State { Idle, Undoing, Redoing };

    explicit TUKUndoManager(QUndoStack* stack);

    QUndoStack* mStack = nullptr;
    TukUndoStep* mOpenStep = nullptr;
    int mGroupDepth = 0;
    int mSuspended = 0;
    quint64 mOpenGeneration = 0;
    State mState = State::Idle;
    void* mCollect = nullptr; // the list that takes registrations while a step runs
    void* mRunning = nullptr; // the calls of the step being run
    std::set<TukUndoStep*> mSteps; // live steps; the stack owns them
};

// A refresh from the core: RAII around suspendRegistration / resumeRegistration; does nothing without a manager.
class TukUndoSuspend {
public:
    explicit TukUndoSuspend(TUKUndoManager* manager) : mManager(manager)
    {
        if (mManager != nullptr)
            mManager->suspendRegistration();
    }
    ~TukUndoSuspend()
    {
        if (mManager != nullptr)
            mManager->resumeRegistration();
    }
    TukUndoSuspend(const TukUndoSuspend&) = delete;
    TukUndoSuspend& operator=(const TukUndoSuspend&) = delete;

private:
    QPointer<TUKUndoManager> mManager;
};

// One user command: RAII around beginUndoGrouping / endUndoGrouping; does nothing without a manager.
class TukUndoGroup {
public:
    explicit TukUndoGroup(TUKUndoManager* manager);
    ~TukUndoGroup();
    TukUndoGroup(const TukUndoGroup&) = delete;
    TukUndoGroup& operator=(const TukUndoGroup&) = delete;

private:
    TUKUndoManager* mManager;
};
