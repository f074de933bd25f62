// The action a control sends to the target its dialog gave it: a slot of the target, by name, taking nothing or
// the control.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

struct TukAction {
    QPointer<QObject> save_target;
    QByteArray save_act;

    void set(QObject* target, const char* action)
    {
        save_target = target;
        save_act = action != nullptr ? QByteArray(action) : QByteArray();
    }
    // Sends the action with sender; nothing while no target is set.
    void send(QObject* sender) const;
};
