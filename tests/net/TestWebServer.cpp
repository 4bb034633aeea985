/*
 * Drives a real web server over loopback and checks its answers, its limits and what it reports
 * about requests. The fixture sets the listening address, a fake service publisher and an observer
 * that records announced requests; a test then adjusts limits, starts the server and talks to it
 * through Qt's network classes, raw sockets or curl. Raw clients can send what a proper HTTP
 * client would not, such as broken headers or half a request. Timeouts and connection limits are
 * set on the class, not on one server, so they are changed before the start and reset after the
 * test.
 */
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "FakeServicePublisher.h"
#include "RawHttpClient.h"
#include "net/VLAvahiServicePublisher.h"
#include "net/VLWebServer.h"

namespace {

using VLTest::FakeServicePublisher;
using VLTest::RawHttpClient;

// A server on 127.0.0.1 that writes down what it announces.
class WebServerTest : public ::testing::Test
{
protected:
    // Runs before the server is started, so it comes up on loopback only and hands its service to
    // the fake publisher.
    void SetUp() override
    {
        VLWebServer::setListenAddress(QHostAddress::LocalHost);
        FakeServicePublisher::install();
        m_server.setRequestObserver([this](const VLWebRequest &request) {
            // Guards the list so that the observer may be called on another thread than the one
            // the test reads it from.
            const QMutexLocker lock(&m_mutex);
            m_announced << request.method + ' ' + request.target;
        });
    }
    // Stopping comes first, so that no request is handled while the settings change. The limits
    // and the address are shared by all servers of the process; a one-second timeout left behind
    // would cut off clients in later tests.
    void TearDown() override
    {
        m_server.stop();
        VLWebServer::resetLimits();
        VLWebServer::setListenAddress(QHostAddress::Any);
    }

    // The port is known only once the server listens, so clients must use the value returned here.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    quint16 start()
    {
        EXPECT_TRUE(m_server.start());
        return m_server.port();
    }
    // Hands out a copy made under the lock, so a test can compare it while the server goes on
    // adding entries.
    QList<QByteArray> announced()
    {
        const QMutexLocker lock(&m_mutex);
        return m_announced;
    }
    void clearAnnounced()
    {
        const QMutexLocker lock(&m_mutex);
        m_announced.clear();
    }
    // Sends a request and waits for its end in a nested event loop. The caller owns the reply. The
    // body is used only for methods other than GET and HEAD.
    QNetworkReply *get(QNetworkAccessManager &manager, const QString &target, const QByteArray &method = "GET",
        const QByteArray &body = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(target)));
        QNetworkReply *reply = method == "GET" ? manager.get(request)
            : method == "HEAD"                 ? manager.head(request)
                                               : manager.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop also ends when the request fails, so coming back does not mean success; callers
        // check the status.
        loop.exec();
        return reply;
    }

    // Declared before the mutex and the list, and so destroyed after them. Stopping it in TearDown
    // keeps the observer from touching members that are already gone.
    VLWebServer m_server;
    QMutex m_mutex;
    QList<QByteArray> m_announced;
};

// Gives 0 when there was no HTTP answer, because the attribute is then an invalid variant.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The answer to a GET of the target on a connection of its own from the address.
std::optional<RawHttpClient::Reply> answerTo(quint16 port, const QByteArray &target, const QHostAddress &from)
{
    RawHttpClient client;
    // Sending is tried only after a successful connect. Failure at either step gives no value, as
    // opposed to a reply with an error status.
    if (!client.connectTo(port, from) || !client.send("GET " + target + " HTTP/1.1\r\nHost: here\r\n\r\n"))
        return std::nullopt;
    return client.readReply();
}

// No responder is set, so the target leads nowhere, yet the request still reaches the observer:
// announcing does not depend on the answer.
TEST_F(WebServerTest, AMissingFileIsAnnouncedAndThenNotFound)
{
    start();
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(get(manager, QStringLiteral("/missing.xml")));
    EXPECT_EQ(statusOf(reply.get()), 404);
    EXPECT_EQ(announced(), QList<QByteArray> {"GET /missing.xml"});
}

TEST_F(WebServerTest, TheResponderAnswersGetAndHead)
{
    m_server.setResponder([](const VLWebRequest &request) {
        // The default-constructed answer is what the responder gives for a target it does not
        // know.
        return request.target == "/hello" ? VLWebAnswer {200, "text/plain", "hello"} : VLWebAnswer {};
    });
    start();
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(get(manager, QStringLiteral("/hello")));
    EXPECT_EQ(statusOf(reply.get()), 200);
    EXPECT_EQ(reply->readAll(), "hello");
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> head(get(manager, QStringLiteral("/hello"), "HEAD"));
    EXPECT_EQ(statusOf(head.get()), 200);
    // HEAD must bring the same status as GET but no content, even though the responder supplied
    // "hello" both times.
    EXPECT_TRUE(head->readAll().isEmpty());
}

TEST_F(WebServerTest, ARefusedMethodIsAnnouncedBeforeItIsRefused)
{
    start();
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(get(manager, QStringLiteral("/upload"), "POST", "payload"));
    EXPECT_EQ(statusOf(reply.get()), 405);
    // The refused request carries a body; closing the connection keeps those bytes from being
    // taken for the start of a next request.
    EXPECT_EQ(reply->rawHeader("Connection").toLower(), "close");
    EXPECT_EQ(announced(), QList<QByteArray> {"POST /upload"});
}

// HTTP/1.1 allows several requests on one connection, answered in the order they were sent. Bytes
// that arrive behind the first request must be kept for the second one.
TEST_F(WebServerTest, TwoRequestsOnOneConnectionAreAnnouncedInOrder)
{
    const quint16 port = start();
    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(port));
    // Pipelined: the second is sent before the first is answered.
    ASSERT_TRUE(client.send("GET /first HTTP/1.1\r\nHost: here\r\n\r\nGET /second HTTP/1.1\r\nHost: here\r\n\r\n"));
    for (int answer = 0; answer < 2; ++answer) {
        const auto reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(announced(), (QList<QByteArray> {"GET /first", "GET /second"}));
}

// One raw request as a client on the network may send it, and what it gets.
struct RawCase
{
    const char *name;
    QByteArray request;
    int status; // 0: no answer at all
    bool closed; // the server closes the connection after it
    QByteArray announced; // empty: not announced
};

// The filler alone exceeds the limit by 1024 bytes, and it follows the constant if that is
// changed.
QByteArray longHeader()
{
    return "GET /long HTTP/1.1\r\nHost: here\r\nX-Filler: " + QByteArray(VLWebServer::defaultHeaderLimit + 1024, 'a')
        + "\r\n\r\n";
}

// A request is announced once its header has been understood, whatever the answer. So a method
// that is refused or a GET with a body appears in the list, while a bad target, a line without a
// colon, an unknown version or an oversized header leaves no trace.
TEST_F(WebServerTest, RawRequestsGetTheirStatusAndAreAnnouncedOnlyWhenTheyParse)
{
    // The target is announced exactly as sent, with %2B and %3D left undecoded. HTTP/1.0 closes
    // after the answer by default, hence the one 404 row marked as closed.
    const RawCase cases[] = {
        {"plain GET", "GET /scan=abc HTTP/1.1\r\nHost: here\r\n\r\n", 404, false, "GET /scan=abc"},
        {"target as sent", "GET /a%2Bb?x=%3D&y HTTP/1.1\r\nHost: here\r\n\r\n", 404, false, "GET /a%2Bb?x=%3D&y"},
        {"HTTP/1.0", "GET /old HTTP/1.0\r\n\r\n", 404, true, "GET /old"},
        {"HEAD", "HEAD /head HTTP/1.1\r\nHost: here\r\n\r\n", 404, false, "HEAD /head"},
        {"header over the limit", longHeader(), 431, true, {}},
        {"target without slash", "GET scan=abc HTTP/1.1\r\nHost: here\r\n\r\n", 400, true, {}},
        {"line without colon", "GET /x HTTP/1.1\r\nHost: here\r\nno colon here\r\n\r\n", 400, true, {}},
        {"unknown version", "GET /x HTTP/7.1\r\nHost: here\r\n\r\n", 505, true, {}},
        {"other method", "DELETE /x HTTP/1.1\r\nHost: here\r\n\r\n", 405, true, "DELETE /x"},
        {"other method with body", "PUT /x HTTP/1.1\r\nHost: here\r\nContent-Length: 5\r\n\r\nhello", 405, true,
            "PUT /x"},
        {"GET with body", "GET /x HTTP/1.1\r\nHost: here\r\nContent-Length: 3\r\n\r\nabc", 400, true, "GET /x"},
        {"GET with chunked body", "GET /x HTTP/1.1\r\nHost: here\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
            true, "GET /x"},
    };
    const quint16 port = start();
    for (const RawCase &row : cases) {
        SCOPED_TRACE(row.name);
        // One server serves all rows, so entries of the row before would otherwise be counted
        // here.
        clearAnnounced();
        RawHttpClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(client.send(row.request));
        // A HEAD reply may state a content length without sending content; the reader is told, or
        // it could wait for bytes that never come.
        const auto reply = client.readReply(row.request.startsWith("HEAD"));
        ASSERT_TRUE(reply);
        // For the oversized header any status from 400 to 499 is accepted, not just the one in the
        // table.
        if (row.status == 431)
            EXPECT_TRUE(reply->status >= 400 && reply->status < 500) << reply->status;
        else
            EXPECT_EQ(reply->status, row.status);
        // An empty entry means the list must be empty too, not that it holds an empty string.
        EXPECT_EQ(announced(), row.announced.isEmpty() ? QList<QByteArray> {} : QList<QByteArray> {row.announced});
        if (row.closed) {
            EXPECT_TRUE(client.isClosedByServer());
        } else {
            // Still open: the next request on it is answered.
            ASSERT_TRUE(client.send("GET /next HTTP/1.1\r\nHost: here\r\n\r\n"));
            const auto next = client.readReply();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->status, 404);
        }
    }
}

// TCP keeps no message boundaries, so a header may arrive cut anywhere, even between the carriage
// return and the line feed. The server has to gather the pieces and announce the request once.
TEST_F(WebServerTest, ARequestCutIntoRandomPiecesIsReadAsOne)
{
    const quint16 port = start();
    const QByteArray request = "GET /scan=Y29kZT05NzgwMjAxMzc5NjI0 HTTP/1.1\r\nHost: here\r\nAccept: */*\r\n\r\n";
    // The fixed seed gives the same cuts on each run, so a failure can be repeated.
    QRandomGenerator random(73);
    for (int round = 0; round < 5; ++round) {
        clearAnnounced();
        RawHttpClient client;
        ASSERT_TRUE(client.connectTo(port));
        for (qsizetype at = 0; at < request.size();) {
            // Pieces are 1 to 8 bytes long, since bounded(8) gives 0 to 7. The last one may reach
            // past the end; mid() then returns just what is left.
            const qsizetype length = 1 + random.bounded(8);
            ASSERT_TRUE(client.send(request.mid(at, length)));
            at += length;
        }
        const auto reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        EXPECT_EQ(announced(), QList<QByteArray> {"GET /scan=Y29kZT05NzgwMjAxMzc5NjI0"});
    }
}

// The first client stops in the middle of its header and the second after a complete exchange;
// both must be closed without doing anything more. Only the finished request is announced.
TEST_F(WebServerTest, AnIncompleteHeaderAndAnIdleConnectionAreClosed)
{
    // Both times are shortened before the start, so the test lasts seconds.
    VLWebServer::setHeaderTimeout(std::chrono::seconds(1));
    VLWebServer::setIdleTimeout(std::chrono::seconds(1));
    const quint16 port = start();
    RawHttpClient slow;
    ASSERT_TRUE(slow.connectTo(port));
    ASSERT_TRUE(slow.send("GET /slow HTTP/1.1\r\nHost: "));
    EXPECT_TRUE(slow.isClosedByServer());
    RawHttpClient idle;
    ASSERT_TRUE(idle.connectTo(port));
    ASSERT_TRUE(idle.send("GET /idle HTTP/1.1\r\nHost: here\r\n\r\n"));
    ASSERT_TRUE(idle.readReply());
    EXPECT_TRUE(idle.isClosedByServer());
    EXPECT_EQ(announced(), QList<QByteArray> {"GET /idle"});
}

// A client that keeps the connection busy with a byte now and then, but never finishes its
// header, is cut off once the header's own time is up, whatever the idle time allows.
TEST_F(WebServerTest, AHeaderTrickledByteByByteIsCutOffAtItsDeadline)
{
    VLWebServer::setHeaderTimeout(std::chrono::seconds(1));
    VLWebServer::setIdleTimeout(std::chrono::seconds(5));
    const quint16 port = start();
    RawHttpClient trickling;
    ASSERT_TRUE(trickling.connectTo(port));
    // These are 86 bytes without the blank line that ends a header. At one byte per 200 ms they
    // need about 17 seconds, against 1 second allowed for the header, while no pause comes near
    // the idle time of 5.
    const QByteArray header = "GET /trickle HTTP/1.1\r\nHost: here\r\nX-Padding: " + QByteArray(40, 'a');
    qsizetype sent = 0;
    // Each byte well within the idle time, the whole far beyond the header's.
    while (sent < header.size() && trickling.isOpenAfter(std::chrono::milliseconds(200))) {
        // The server may close between the check and the write, so a failed send is the expected
        // end and not an error.
        if (!trickling.send(header.mid(sent, 1)))
            break;
        ++sent;
    }
    // Fewer bytes sent than planned shows that the server cut the client off, not that the client
    // ran out of data.
    EXPECT_LT(sent, header.size());
    EXPECT_TRUE(trickling.isClosedByServer());
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(WebServerTest, APeerOverItsLimitIsClosedWhileAnotherIsServed)
{
    const quint16 port = start();
    std::vector<std::unique_ptr<RawHttpClient>> held;
    // Fills the quota of one address with connections that send nothing; being open is enough to
    // count.
    for (unsigned index = 0; index < VLWebServer::defaultPerPeerConnectionLimit; ++index) {
        held.push_back(std::make_unique<RawHttpClient>());
        ASSERT_TRUE(held.back()->connectTo(port));
    }
    RawHttpClient over;
    ASSERT_TRUE(over.connectTo(port));
    // The result is ignored on purpose: the connection is accepted by the system first and closed
    // by the server afterwards, so the send may succeed or fail.
    over.send("GET /over HTTP/1.1\r\nHost: here\r\n\r\n");
    EXPECT_FALSE(over.readReply());
    EXPECT_TRUE(over.isClosedByServer());
    RawHttpClient other;
    ASSERT_TRUE(other.connectTo(port, QHostAddress(QStringLiteral("127.0.0.2"))));
    ASSERT_TRUE(other.send("GET /other HTTP/1.1\r\nHost: here\r\n\r\n"));
    const auto reply = other.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    // One of those held is served as well.
    ASSERT_TRUE(held.front()->send("GET /held HTTP/1.1\r\nHost: here\r\n\r\n"));
    EXPECT_TRUE(held.front()->readReply());
    EXPECT_EQ(announced(), (QList<QByteArray> {"GET /other", "GET /held"}));
}

// Slow clients that open every connection they can and say nothing, from one address or a few,
// leave room for the phone.
TEST_F(WebServerTest, AFloodOfSilentConnectionsLeavesAnotherPeerServed)
{
    const quint16 port = start();
    // The total limit is tried once from a single address and once split evenly over four, so that
    // neither one greedy peer nor several moderate ones can shut out a newcomer.
    for (const int addresses : {1, 4}) {
        SCOPED_TRACE(addresses);
        // Lives for one round only, so its connections are closed before the next round opens its
        // own.
        std::vector<std::unique_ptr<RawHttpClient>> flood;
        for (int address = 0; address < addresses; ++address) {
            const QHostAddress from(QStringLiteral("127.0.1.%1").arg(address + 1));
            for (unsigned index = 0; index < VLWebServer::defaultConnectionLimit / unsigned(addresses); ++index) {
                flood.push_back(std::make_unique<RawHttpClient>());
                // Connecting succeeds even where the server drops the connection at once, since
                // the system completes the handshake.
                ASSERT_TRUE(flood.back()->connectTo(port, from));
            }
        }
        const auto phone = answerTo(port, "/phone", QHostAddress(QStringLiteral("127.0.2.1")));
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->status, 404);
    }
}

// A connection that says nothing is closed after the idle time, well before a header would be due,
// while one whose request has begun has the header's time to finish it.
TEST_F(WebServerTest, ASilentConnectionIsClosedAfterTheIdleTimeAndABegunRequestIsNot)
{
    VLWebServer::setHeaderTimeout(std::chrono::seconds(6));
    VLWebServer::setIdleTimeout(std::chrono::seconds(1));
    const quint16 port = start();
    RawHttpClient silent;
    RawHttpClient begun;
    ASSERT_TRUE(silent.connectTo(port) && begun.connectTo(port));
    ASSERT_TRUE(begun.send("GET /begun HTTP/1.1\r\n"));
    // Four seconds lie between the idle time of 1 and the header time of 6. By then the silent
    // client must be gone, while the one that has sent its first line is still within its time.
    EXPECT_FALSE(silent.isOpenAfter(std::chrono::seconds(4)));
    ASSERT_TRUE(begun.send("Host: here\r\n\r\n"));
    const auto reply = begun.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_EQ(announced(), QList<QByteArray> {"GET /begun"});
}

TEST_F(WebServerTest, AConnectionOverTheTotalLimitIsClosedAtOnce)
{
    // The total is lowered to 3 and the clients come from different addresses, so it is the total
    // that turns the fourth away and not the limit per peer.
    VLWebServer::setConnectionLimits(3, VLWebServer::defaultPerPeerConnectionLimit);
    const quint16 port = start();
    std::vector<std::unique_ptr<RawHttpClient>> held;
    for (const char *peer : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
        held.push_back(std::make_unique<RawHttpClient>());
        ASSERT_TRUE(held.back()->connectTo(port, QHostAddress(QString::fromLatin1(peer))));
    }
    RawHttpClient over;
    ASSERT_TRUE(over.connectTo(port, QHostAddress(QStringLiteral("127.0.0.4"))));
    EXPECT_TRUE(over.isClosedByServer());
    // Those held are still served; once one has gone, a new one is too.
    ASSERT_TRUE(held.back()->send("GET /held HTTP/1.1\r\nHost: here\r\n\r\n"));
    EXPECT_TRUE(held.back()->readReply());
    held.front().reset();
    // The server learns of the closed connection a little later, so new clients are tried until
    // one is answered. Those that come too early are turned away, hence a fresh client for each
    // attempt.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        RawHttpClient client;
        return client.connectTo(port) && client.send("GET /next HTTP/1.1\r\nHost: here\r\n\r\n")
            && client.readReply().has_value();
    }));
}

// Stopping must end connections that are still kept alive, free the port and set it back to 0. The
// same server object can then be started again.
TEST_F(WebServerTest, StopClosesOpenConnectionsAndANewStartGetsANewPort)
{
    const quint16 first = start();
    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(first));
    ASSERT_TRUE(client.send("GET /a HTTP/1.1\r\nHost: here\r\n\r\n"));
    ASSERT_TRUE(client.readReply());
    m_server.stop();
    EXPECT_FALSE(m_server.isStarted());
    EXPECT_EQ(m_server.port(), 0);
    EXPECT_TRUE(client.isClosedByServer());
    RawHttpClient late;
    EXPECT_FALSE(late.connectTo(first));
    const quint16 second = start();
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
}

TEST_F(WebServerTest, CurlIsAnsweredAndAnnounced)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed (Debian package curl)";
    const quint16 port = start();
    QProcess process;
    // QString::arg replaces only the lowest-numbered marker, here %1 with the port; the %2 in
    // "%2B" stays and reaches the server as sent. curl throws the content away and prints just the
    // status.
    process.start(curl,
        {QStringLiteral("--silent"), QStringLiteral("--output"), QStringLiteral("/dev/null"),
            QStringLiteral("--write-out"), QStringLiteral("%{http_code}"),
            QStringLiteral("http://127.0.0.1:%1/scan=%2B").arg(port)});
    // This wait does not run the event loop of the test's thread, so the server has to answer
    // without it.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.readAllStandardOutput(), "404");
    EXPECT_EQ(announced(), QList<QByteArray> {"GET /scan=%2B"});
}

// Type and name are set before the start, because the service is published while starting, under
// the port actually in use. Stopping withdraws it, which makes the second entry of the log.
TEST_F(WebServerTest, ThePublisherSeesTypeNameAndPortAndTheWithdrawal)
{
    m_server.handleType(QStringLiteral("_test._tcp."));
    m_server.handleName(QStringLiteral("Test [1]"));
    const quint16 port = start();
    m_server.stop();
    const QList<FakeServicePublisher::Event> log = FakeServicePublisher::log();
    // Fatal, since reading entries that are not there would end the whole test program.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(0).published);
    EXPECT_EQ(log.at(0).type, QStringLiteral("_test._tcp."));
    EXPECT_EQ(log.at(0).name, QStringLiteral("Test [1]"));
    EXPECT_EQ(log.at(0).port, port);
    EXPECT_FALSE(log.at(1).published);
}

// Publishing is a convenience: without the bus it reports failure, but the server still starts and
// answers.
TEST_F(WebServerTest, WithoutASystemBusNothingIsPublishedAndTheServerAnswers)
{
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Points the system bus at a socket that does not exist, so connecting fails whether or not
    // the machine runs a bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vellumo-test-bus");
    VLAvahiServicePublisher publisher;
    EXPECT_FALSE(publisher.publish(QStringLiteral("_test._tcp."), QStringLiteral("Test"), 1));
    // Puts the real publisher in place of the fake from SetUp, which installs the fake again
    // before the next test of this fixture.
    VLWebServer::setPublisherFactory([] { return std::make_unique<VLAvahiServicePublisher>(); });
    m_server.handleType(QStringLiteral("_test._tcp."));
    m_server.handleName(QStringLiteral("Test"));
    start();
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(get(manager, QStringLiteral("/x")));
    EXPECT_EQ(statusOf(reply.get()), 404);
    m_server.stop();
    // A null value means the variable was not set at all, an empty one that it was set to nothing;
    // the two are restored differently.
    if (saved.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

} // namespace
