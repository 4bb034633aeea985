#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "LoopbackHttpServer.h"
#include "ScriptedFetcher.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetcher.h"
#include "platform/VLNotificationCenter.h"

namespace FetchTest {

// Serves the event loop until the condition holds; false when the time runs out first. Unlike
// QTest::qWaitFor it does not sleep between turns, so a run of thousands of queued steps is not
// slowed down.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop now and then, so the condition is looked at even when nothing else happens.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A picture of the size filled with the colour, as the PNG bytes a loopback server hands out.
inline QByteArray picture(int width, int height, Qt::GlobalColor colour = Qt::darkRed)
{
    return VLTest::pictureBytes(QSize(width, height), colour);
}

// The site name under which tests configure their loopback server, with plain http.
inline const QString testSite = QStringLiteral("FetchTestSite");

// Records the status and done notifications posted while it lives. It often outlives the managers
// and fetchers that posted, and a new one may take a freed one's address: each poster is held
// weakly, so that what a destroyed poster said never counts as a later one's.
class NotificationRecorder : public QObject
{
public:
    struct Posted
    {
        QString name;
        QPointer<QObject> object;
        QVariantMap userInfo;
    };

    NotificationRecorder()
    {
        for (const QString &name : {VLFetcher::statusUpdatedNotification, VLFetchManager::doneFetchingNotification}) {
            VLNotificationCenter::defaultCenter().addObserver(name, this, [this](const VLNotification &posted) {
                posts.append({posted.name, posted.object.value<QObject *>(), posted.userInfo});
                if (posted.name == VLFetchManager::doneFetchingNotification && onDone)
                    onDone(posted);
            });
        }
    }
    ~NotificationRecorder() override { VLNotificationCenter::defaultCenter().removeObserver(this); }

    QStringList statusTexts(const QObject *from = nullptr) const
    {
        QStringList texts;
        for (const Posted &post : posts) {
            if (post.name == VLFetcher::statusUpdatedNotification && (!from || post.object.data() == from))
                texts.append(post.userInfo.value(VLFetcher::statusKey).toString());
        }
        return texts;
    }

    QList<QVariantMap> done(const QObject *manager = nullptr) const
    {
        QList<QVariantMap> infos;
        for (const Posted &post : posts) {
            if (post.name == VLFetchManager::doneFetchingNotification && (!manager || post.object.data() == manager))
                infos.append(post.userInfo);
        }
        return infos;
    }

    // Waits, serving the event loop, until the manager has posted `count` done notifications. The
    // bound is generous: the largest answers take the sanitized build tens of seconds on a machine
    // busy with the rest of the suite, and the wait ends as soon as the posts arrive anyway.
    bool waitForDone(const QObject *manager, qsizetype count, int timeoutMs = 90000) const
    {
        return waitFor([&] { return done(manager).size() >= count; }, timeoutMs);
    }

    QList<Posted> posts;
    std::function<void(const VLNotification &)> onDone;
};

// Sets a fetch setting for one test and puts the old value back afterwards.
template <typename Value> class ScopedSetting
{
public:
    ScopedSetting(Value (*get)(), void (*set)(Value), Value value)
        : m_set(set)
        , m_previous(get())
    {
        set(value);
    }
    ~ScopedSetting() { m_set(m_previous); }

private:
    void (*m_set)(Value);
    Value m_previous;
};

// A loopback server configured as a plain http site, and helpers to run fetches against it.
class LoopbackFetchTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    QUrl pageUrl(const QString &pathAndQuery) const { return QUrl(server.baseUrl().toString() + pathAndQuery); }

    // A manager with the fetchers as its chain.
    std::unique_ptr<VLFetchManager> managerFor(const QList<VLFetcher *> &fetchers)
    {
        auto manager = std::make_unique<VLFetchManager>(QStringLiteral("Scripted"));
        for (VLFetcher *fetcher : fetchers)
            manager->addFetcher(fetcher);
        return manager;
    }

    // Runs one fetch through a manager of its own and waits for its end; the event loop turns many
    // times on the way, so whatever a cancelled fetch still had queued would have happened by then.
    void runSentinelFetch()
    {
        server.setPage(QStringLiteral("/sentinel"), "sentinel");
        ScriptedFetcher sentinel(QStringLiteral("Sentinel"));
        sentinel.pages = {{QStringLiteral("main"), pageUrl(QStringLiteral("/sentinel"))}};
        const auto manager = managerFor({&sentinel});
        NotificationRecorder recorder;
        manager->fetchCodes({{{QStringLiteral("isbn"), QStringLiteral("1")}}});
        ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    }

    VLTest::LoopbackHttpServer server;
    VLTest::SiteHostsOverride hosts {{testSite}, server.baseUrl()};
};

} // namespace FetchTest
