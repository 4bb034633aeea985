/*
 * Posts notifications through a center made for each test and checks who is called, in what order
 * and with what. Observers are QObjects registered under a name with a callback. The callbacks
 * write into locals captured by reference, and the test reads those straight after post, so
 * delivery has to be finished when post returns. The later tests take an observer away, before a
 * post or in the middle of one, and expect its callback to stay silent.
 */
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "platform/VLNotificationCenter.h"

namespace {

TEST(NotificationCenter, DeliversInRegistrationOrderWithObjectAndUserInfo)
{
    VLNotificationCenter center;
    QObject first, second, other;
    QStringList calls;
    // Registered ahead of first though declared after it, so the expected list tells the order of
    // registration from that of declaration.
    center.addObserver(QStringLiteral("VLListUpdated"), &second, [&](const VLNotification &n) {
        calls << QStringLiteral("second:") + n.object.toString() + n.userInfo.value(QStringLiteral("k")).toString();
    });
    center.addObserver(QStringLiteral("VLListUpdated"), &first, [&](const VLNotification &) { calls << QStringLiteral("first"); });
    center.addObserver(QStringLiteral("VLLookChanged"), &other, [&](const VLNotification &) { calls << QStringLiteral("other"); });

    // The object "obj" and the user info "v" join to "second:objv"; the observer of the other name
    // adds nothing.
    center.post(QStringLiteral("VLListUpdated"), QStringLiteral("obj"), {{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("second:objv"), QStringLiteral("first")}));
}

TEST(NotificationCenter, DestroyedObserverIsNeverCalled)
{
    VLNotificationCenter center;
    int calls = 0;
    auto observer = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("N"), observer.get(), [&](const VLNotification &) { ++calls; });
    observer.reset();
    center.post(QStringLiteral("N"));
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, ObserverDestroyedByAnEarlierCallbackIsSkipped)
{
    VLNotificationCenter center;
    QObject killer;
    auto victim = std::make_unique<QObject>();
    int victimCalls = 0;
    // The killer has to be registered first: it then runs first and destroys the victim while the
    // same post has still to reach it. The other way round the victim would be called once.
    center.addObserver(QStringLiteral("N"), &killer, [&](const VLNotification &) { victim.reset(); });
    center.addObserver(QStringLiteral("N"), victim.get(), [&](const VLNotification &) { ++victimCalls; });
    center.post(QStringLiteral("N"));
    EXPECT_EQ(victimCalls, 0);
}

TEST(NotificationCenter, RemoveObserverByNameOrEntirely)
{
    VLNotificationCenter center;
    QObject observer;
    QStringList calls;
    center.addObserver(QStringLiteral("A"), &observer, [&](const VLNotification &n) { calls << n.name; });
    center.addObserver(QStringLiteral("B"), &observer, [&](const VLNotification &n) { calls << n.name; });

    // With a name, one registration goes and "B" still arrives. Without a name the rest go too, so
    // the second post of "B" adds nothing and the list holds a single "B".
    center.removeObserver(&observer, QStringLiteral("A"));
    center.post(QStringLiteral("A"));
    center.post(QStringLiteral("B"));
    center.removeObserver(&observer);
    center.post(QStringLiteral("B"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("B")});
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    VLNotificationCenter center;
    QObject first, second;
    int secondCalls = 0;
    center.addObserver(QStringLiteral("N"), &first, [&](const VLNotification &) { center.removeObserver(&second); });
    center.addObserver(QStringLiteral("N"), &second, [&](const VLNotification &) { ++secondCalls; });
    center.post(QStringLiteral("N"));
    EXPECT_EQ(secondCalls, 0);
}

} // namespace
