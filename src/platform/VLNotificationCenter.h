#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// One posted notification: its name, the object it is about (a QObject pointer, a number...) and
// further details.
struct VLNotification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications between parts of the program that do not hold each other. Observers are
// called synchronously on the posting thread, in the order they were added. An observer is a
// QObject: once it is destroyed it is dropped and never called again.
class VLNotificationCenter
{
public:
    using Callback = std::function<void(const VLNotification &)>;

    static VLNotificationCenter &defaultCenter();

    VLNotificationCenter() = default;
    VLNotificationCenter(const VLNotificationCenter &) = delete;
    VLNotificationCenter &operator=(const VLNotificationCenter &) = delete;

    void addObserver(const QString &name, QObject *observer, Callback callback);

    // Removes every registration of the observer, or only those for one name.
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);

    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

private:
    struct Registration
    {
        quint64 id;
        QString name;
        QPointer<QObject> observer;
        Callback callback;
    };

    bool isRegistered(quint64 id) const;

    mutable QMutex m_mutex;
    std::vector<Registration> m_registrations;
    quint64 m_nextId = 1;
};
