/*
 * Tests the phone's scan service over real local connections: a request goes to the service's web
 * server, and the code it carries comes back as a notification that the fixture records. The HTTP
 * reply and the notification arrive separately, and the notification needs the main thread's event
 * loop, so the tests wait or process events before they look at the record. Starting and stopping
 * is checked through the log of a fake publisher.
 */
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "FakeServicePublisher.h"
#include "RawHttpClient.h"
#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "scan/phone/VLTouchController.h"
#include "window/VLScanServices.h"

namespace {

using VLTest::FakeServicePublisher;

// Phone services of two stand-in libraries, their servers on 127.0.0.1, and every code they post.
class TouchControllerTest : public ::testing::Test
{
protected:
    struct Posted
    {
        QString code;
        // Compared only by address, to tell which library a code was posted for.
        QObject *library = nullptr;
        bool onMainThread = false;
    };

    void SetUp() override
    {
        VLWebServer::setListenAddress(QHostAddress::LocalHost);
        FakeServicePublisher::install();
        // The callback writes to this fixture, so TearDown has to remove the observer before the
        // fixture is destroyed.
        VLNotificationCenter::defaultCenter().addObserver(QString::fromLatin1(VLTouchScanCompleteNotification),
            &m_observer, [this](const VLNotification &notification) {
                posted.append({notification.userInfo.value(QStringLiteral("code")).toString(),
                    notification.object.value<QObject *>(), QThread::currentThread() == qApp->thread()});
            });
    }
    void TearDown() override
    {
        VLNotificationCenter::defaultCenter().removeObserver(&m_observer);
        VLWebServer::setListenAddress(QHostAddress::Any);
    }

    // Sends the target to the service's server and waits for its answer.
    static bool request(VLTouchController &service, const QByteArray &target)
    {
        VLTest::RawHttpClient client;
        if (!client.connectTo(service.webServer()->port()))
            return false;
        client.send("GET " + target + " HTTP/1.1\r\nHost: here\r\n\r\n");
        const auto reply = client.readReply();
        // The service answers 404 whether or not it found a code, so true means that the request
        // was answered, not that a code was taken.
        return reply && reply->status == 404;
    }
    // The codes the target gives, as they reach the main thread: a request with a known code
    // follows it, and what arrives before that code is the target's.
    QStringList codesOf(VLTouchController &service, const QByteArray &target)
    {
        posted.clear();
        EXPECT_TRUE(request(service, target));
        // Sent only after the first request has been answered, so its code is posted last. Without
        // this end mark, a target that gives no code could be told only by waiting for a time-out.
        EXPECT_TRUE(request(service, "/scan=" + QByteArray("code=end").toBase64()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !posted.isEmpty() && posted.last().code == "end"; }));
        QStringList codes;
        // Leaves out the end mark, which is the last entry.
        for (const Posted &one : posted.mid(0, posted.size() - 1)) {
            EXPECT_TRUE(one.onMainThread);
            codes << one.code;
        }
        return codes;
    }

    // Plain QObjects are enough, because the service is given its library as a QObject and the
    // tests only compare addresses.
    QObject books;
    QObject music;
    QList<Posted> posted;

private:
    QObject m_observer;
};

TEST_F(TouchControllerTest, EachRequestGivesExactlyItsCodeOnTheMainThreadOrNothing)
{
    struct Case
    {
        const char *why;
        QByteArray target;
        QStringList codes;
    };
    // The marker "/scan=" must stand unescaped, but any path may come before it. Escapes after it
    // are undone before the Base64 is decoded, and the code is everything after the first "code=",
    // so a following field stays part of it: "9780201379624&lang=en". Blank codes and input that
    // is malformed at any point give nothing, not even the part before the error.
    const QList<Case> cases = {
        {"the code", "/scan=Y29kZT05NzgwMjAxMzc5NjI0", {"9780201379624"}},
        {"a path before the marker", "/phone/v2/scan=Y29kZT05NzgwMjAxMzc5NjI0", {"9780201379624"}},
        {"\"/\" and \"=\" escaped", "/scan=Y29kZT05NzgwMjAxMzc5NjI%2FPg%3D%3D", {"978020137962?>"}},
        {"\"+\" escaped", "/scan=Y29kZT0wMzA2NDA2MTUyfn4%2B", {"0306406152~~>"}},
        {"every character escaped", "/scan=%59%32%39%6B%5A%54%30%78%4D%6A%4D%3D", {"123"}},
        {"a field before", "/scan=bGFuZz1lbiZjb2RlPTk3ODAyMDEzNzk2MjQ=", {"9780201379624"}},
        {"a field after", "/scan=Y29kZT05NzgwMjAxMzc5NjI0Jmxhbmc9ZW4=", {"9780201379624&lang=en"}},
        {"\"code=\" twice", "/scan=Y29kZT0xMmNvZGU9MzQ=", {"12code=34"}},
        {"a blank code", "/scan=Y29kZT0gICA=", {}},
        {"ending at \"code=\"", "/scan=Y29kZT0=", {}},
        {"no \"code=\"", "/scan=bGFuZz1lbg==", {}},
        {"an escaped marker \"=\"", "/scan%3DY29kZT05NzgwMjAxMzc5NjI0", {}},
        {"a malformed escape", "/scan=Y29kZT05NzgwMjAxMzc5NjI0%G1", {}},
        {"an escape cut short", "/scan=Y29kZT05NzgwMjAxMzc5NjI0%4", {}},
        {"invalid Base64", "/scan=Y29kZT05Nzg*MjAxMzc5NjI0", {}},
        {"escaped non-ASCII", "/scan=Y29kZT05NzgwMjAxMzc5NjI0%C3%A9", {}},
        {"raw non-ASCII", "/scan=Y29kZT05NzgwMjAxMzc5NjI0\xc3\xa9", {}},
        {"no marker", "/sharedLibraries.xml", {}},
    };
    VLTouchController service(&books);
    // The web server exists only from the first start on, so the requests need this call first.
    service.startScanChecking();
    ASSERT_TRUE(service.webServer()->isStarted());
    for (const Case &row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(codesOf(service, row.target), row.codes);
    }
    // codesOf() leaves its end mark in the record, so there is an entry to look at even though the
    // last case gave no code.
    EXPECT_EQ(posted.last().library, &books);
}

TEST_F(TouchControllerTest, ARequestReachesOnlyTheServiceWhoseServerReadIt)
{
    VLTouchController bookService(&books);
    VLTouchController musicService(&music);
    bookService.startScanChecking();
    musicService.startScanChecking();
    posted.clear();
    ASSERT_TRUE(request(musicService, "/scan=Y29kZT05NzgwMjAxMzc5NjI0"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !posted.isEmpty(); }));
    // Gives a wrong second notification, from the books service, the chance to arrive before the
    // entries are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().library, &music);
    EXPECT_EQ(posted.first().code, "9780201379624");
}

TEST_F(TouchControllerTest, EachStartPublishesUnderANewNameAndStopWithdrawsIt)
{
    VLTouchController service(&books);
    EXPECT_EQ(service.webServer(), nullptr);
    service.stopScanChecking();
    service.startScanChecking();
    // Read before the second start, because the first event in the log has to carry this port.
    const quint16 firstPort = service.webServer()->port();
    service.startScanChecking();
    service.stopScanChecking();
    EXPECT_FALSE(service.webServer()->isStarted());
    const QList<FakeServicePublisher::Event> log = FakeServicePublisher::log();
    // The stop before any start logs nothing. The first start publishes, the second withdraws that
    // name and publishes a new one, and the final stop withdraws the new one, which makes four.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log.at(0).published);
    EXPECT_EQ(log.at(0).type, "_vellumo2scan._tcp.");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vellumo Scanning \\[\\d+\\]$")).match(log.at(0).name).hasMatch())
        << log.at(0).name.toStdString();
    EXPECT_EQ(log.at(0).port, firstPort);
    EXPECT_FALSE(log.at(1).published);
    EXPECT_TRUE(log.at(2).published);
    EXPECT_NE(log.at(2).name, log.at(0).name);
    EXPECT_FALSE(log.at(3).published);
    EXPECT_EQ(log.at(3).name, log.at(2).name);
}

TEST_F(TouchControllerTest, ACodeOfAGoneLibraryIsNotPosted)
{
    auto library = std::make_unique<QObject>();
    VLTouchController service(library.get());
    service.startScanChecking();
    ASSERT_TRUE(request(service, "/scan=Y29kZT05NzgwMjAxMzc5NjI0"));
    // The request has been answered, but its code still waits for the main thread's event loop.
    // The library goes in between, so the service must notice this on delivery and drop the code.
    library.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted.isEmpty());
}

} // namespace
