#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "ScriptedFetcher.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetchSession.h"
#include "model/VLAttributeKeys.h"

namespace FetchSessionTest {

// One site of a library as a scripted fetcher makes it: it answers at once, without a page.
struct ScriptedSite
{
    ScriptedSite(QString className, QString type, qint64 order = 0, QVariantMap answer = {},
        QStringList fetchable = {VLAttributeKey::title}, bool givesUp = false)
        : className(std::move(className))
        , type(std::move(type))
        , order(order)
        , answer(std::move(answer))
        , fetchable(std::move(fetchable))
        , givesUp(givesUp)
    {
    }

    QString className;
    QString type;
    qint64 order;
    QVariantMap answer;
    QStringList fetchable;
    bool givesUp;

    std::unique_ptr<ScriptedFetcher> make() const
    {
        auto fetcher = std::make_unique<ScriptedFetcher>(className, order);
        fetcher->siteType = type;
        fetcher->answerAtStart = answer;
        fetcher->fetchable = fetchable;
        fetcher->giveUpAtStart = givesUp;
        return fetcher;
    }
};

// What the session signalled, in order.
class SessionRecorder : public QObject
{
public:
    struct Signal
    {
        QString name;
        QString rowKey;
        QVariantMap userInfo;
        QStringList takenKeys;
    };

    explicit SessionRecorder(VLFetchSession &session)
    {
        connect(&session, &VLFetchSession::rowStatusChanged, this, [this](const QString &key) {
            hear({QStringLiteral("status"), key, {}, {}});
        });
        connect(&session, &VLFetchSession::resultMerged, this,
            [this](const QString &key, const QVariantMap &userInfo, const QStringList &taken) {
                hear({QStringLiteral("merged"), key, userInfo, taken});
            });
        connect(&session, &VLFetchSession::rowCompleted, this, [this](const QString &key) {
            hear({QStringLiteral("completed"), key, {}, {}});
        });
        connect(&session, &VLFetchSession::finished, this, [this] { hear({QStringLiteral("finished"), {}, {}, {}}); });
    }

    void hear(const Signal &signal)
    {
        heard.append(signal);
        if (onSignal)
            onSignal(signal);
    }

    QList<Signal> named(const QString &name) const
    {
        QList<Signal> found;
        for (const Signal &signal : heard) {
            if (signal.name == name)
                found.append(signal);
        }
        return found;
    }

    // The names in order, without the statuses, which fetchers post as often as they like.
    QStringList outcomes() const
    {
        QStringList names;
        for (const Signal &signal : heard) {
            if (signal.name != QStringLiteral("status"))
                names << signal.name;
        }
        return names;
    }

    QList<Signal> heard;
    // Called after each signal is recorded, inside the session's emission.
    std::function<void(const Signal &)> onSignal;
};

// Serves the event loop until nothing queued is left: scripted sites answer without timers, so a
// run that is over has nothing more to deliver after this.
inline void drainEvents()
{
    for (int turn = 0; turn < 50; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

inline QVariantMap isbnCodes(const QString &isbn)
{
    return {{VLAttributeKey::isbn, isbn}};
}

} // namespace FetchSessionTest
