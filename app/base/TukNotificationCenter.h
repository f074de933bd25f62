// The program's notification centre: named commands and events delivered synchronously on the main thread.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

struct TukNotification {
    QString name;
    QVariant object;      // a poster (QObject*), a list of identifiers, a dictionary, or invalid for none
    QVariantMap userInfo; // empty for none

    // The poster or another QObject carried as the object; null for anything else.
    QObject* objectAsQObject() const;
};

class TukNotificationCenter {
public:
    using Handler = std::function<void(const TukNotification&)>;

    static TukNotificationCenter& defaultCenter();

    // Observers listen to a name from any poster; they are dropped when the observer object is destroyed.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer);
    void removeObserver(QObject* observer, const QString& name);

    // Delivers to every observer of the name, in the order they registered, before returning.
    void postNotification(const QString& name, const QVariant& object = QVariant(),
        const QVariantMap& userInfo = QVariantMap());

    int observerCount(const QString& name) const;

    // The default centre's post of a name written in the source.
    static void post(const char* name, const QVariant& object = QVariant(), const QVariantMap& userInfo = QVariantMap());

private:
    struct Entry {
        QPointer<QObject> observer;
        const QObject* key = nullptr; // identity even after the QPointer is cleared
        QString name;
        Handler handler;
        bool removed = false;
    };

    void forget(const QObject* observer, const QString* name);

    std::vector<std::shared_ptr<Entry>> mEntries;
    QList<const QObject*> mWatched; // observers whose destruction we already follow
};
