// Synchronous delivery that tolerates observers being added, removed or destroyed while a post is delivered.
#include "app/base/TukNotificationCenter.h"

#include <algorithm>

QObject* TukNotification::objectAsQObject() const
{
    return object.value<QObject*>();
}

TukNotificationCenter& TukNotificationCenter::defaultCenter()
{
    // Never destroyed: observers may outlive static destruction order.
    static auto* center = new TukNotificationCenter;
    return *center;
}

void TukNotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler)
{
    if (observer == nullptr || name.isEmpty() || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->key = observer;
    entry->name = name;
    entry->handler = std::move(handler);
    mEntries.push_back(std::move(entry));
    if (!mWatched.contains(observer)) {
        mWatched.append(observer);
        QObject::connect(observer, &QObject::destroyed, [this, observer] {
            forget(observer, nullptr);
            mWatched.removeAll(observer);
        });
    }
}

void TukNotificationCenter::removeObserver(QObject* observer)
{
    forget(observer, nullptr);
}

void TukNotificationCenter::removeObserver(QObject* observer, const QString& name)
{
    forget(observer, &name);
}

void TukNotificationCenter::forget(const QObject* observer, const QString* name)
{
    // Entries are flagged, not only erased, so that a delivery in progress skips them.
    auto gone = [&](const std::shared_ptr<Entry>& e) {
        if (e->key != observer || (name != nullptr && e->name != *name))
            return false;
        e->removed = true;
        return true;
    };
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), gone), mEntries.end());
}

void TukNotificationCenter::postNotification(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    const TukNotification note{name, object, userInfo};
    // Snapshot: observers added during delivery hear the next post, not this one.
    std::vector<std::shared_ptr<Entry>> targets;
    for (const auto& e : mEntries)
        if (e->name == name)
            targets.push_back(e);
    for (const auto& e : targets) {
        if (e->removed || e->observer.isNull())
            continue;
        e->handler(note);
    }
}

int TukNotificationCenter::observerCount(const QString& name) const
{
    return static_cast<int>(std::count_if(mEntries.begin(), mEntries.end(),
        [&](const std::shared_ptr<Entry>& e) { return e->name == name && !e->removed; }));
}

void TukNotificationCenter::post(const char* name, const QVariant& object, const QVariantMap& userInfo)
{
    defaultCenter().postNotification(QString::fromLatin1(name), object, userInfo);
}
