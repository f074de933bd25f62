// The action a control sends to the target its dialog gave it: a member function of the target that takes
// nothing, named by its type, so a misspelt action does not compile. Nothing is sent once the target is gone.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

struct TukAction {
    QPointer<QObject> save_target;
    std::function<void()> call;

    template <class Target>
    void set(Target* target, void (Target::*action)())
    {
        save_target = target;
        call = target != nullptr && action != nullptr ? std::function<void()>([target, action] { (target->*action)(); })
                                                      : std::function<void()>();
    }
    // Sends the action; nothing while no target is set.
    void send() const
    {
        if (save_target != nullptr && call)
            call();
    }
};
