/*
 * Keeps a single list of registrations behind a mutex and runs the matching callbacks on the
 * thread that posts. A post copies the matching entries under the lock and calls them with the
 * lock released, so a callback may itself post, add or remove. Entries whose observer has been
 * destroyed are swept out at the next post or removal.
 */
#include "platform/VLNotificationCenter.h"

#include <QMutexLocker>
#include <QVarLengthArray>
#include <algorithm>

VLNotificationCenter &VLNotificationCenter::defaultCenter()
{
    static VLNotificationCenter center;
    return center;
}

void VLNotificationCenter::addObserver(const QString &name, QObject *observer, Callback callback)
{
    if (!observer || !callback)
        return;
    QMutexLocker locker(&m_mutex);
    // Ids only grow, so a copy taken by post() can be told from a later entry. The same observer
    // added twice for one name gets two entries and two calls.
    m_registrations.push_back({m_nextId++, name, observer, std::move(callback)});
}

void VLNotificationCenter::removeObserver(QObject *observer)
{
    QMutexLocker locker(&m_mutex);
    std::erase_if(m_registrations, [observer](const Registration &registration) {
        return registration.observer.isNull() || registration.observer == observer;
    });
}

void VLNotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    QMutexLocker locker(&m_mutex);
    std::erase_if(m_registrations, [observer, &name](const Registration &registration) {
        return registration.observer.isNull() || (registration.observer == observer && registration.name == name);
    });
}

void VLNotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    // Callbacks may add or remove observers, so deliver from a copy and check each registration
    // again just before calling it. A name has a few observers at most, held without allocating:
    // some notifications are posted for every code looked up.
    QVarLengthArray<Registration, 4> receivers;
    {
        QMutexLocker locker(&m_mutex);
        std::erase_if(m_registrations, [](const Registration &registration) { return registration.observer.isNull(); });
        std::copy_if(m_registrations.begin(), m_registrations.end(), std::back_inserter(receivers),
                     [&name](const Registration &registration) { return registration.name == name; });
    }
    const VLNotification notification{name, object, userInfo};
    for (const Registration &registration : receivers) {
        // The id is checked, not the observer: one removed and added again during this delivery
        // has a new id and waits for the next post. The lock is released again before the
        // callback, since the mutex is not recursive.
        if (registration.observer.isNull() || !isRegistered(registration.id))
            continue;
        registration.callback(notification);
    }
}

bool VLNotificationCenter::isRegistered(quint64 id) const
{
    QMutexLocker locker(&m_mutex);
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [id](const Registration &registration) { return registration.id == id; });
}
