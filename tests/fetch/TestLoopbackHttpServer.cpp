#include <QList>
#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "LoopbackHttpServer.h"
#include "RawHttpClient.h"

namespace {

using Request = VLTest::LoopbackHttpServer::Request;

// A test reads what the server recorded on the main thread while the server's own threads record
// more; the list it takes is its own, to read and change.
TEST(LoopbackHttpServer, RequestsTakenWhileOthersArriveAreTheCallersOwn)
{
    VLTest::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.setPage(QStringLiteral("/page"), QByteArrayLiteral("answer"));
    const auto target = [](int index) { return QStringLiteral("/page?%1").arg(index); };

    // Enough requests for the recorded list to grow its storage several times.
    constexpr int sent = 64;
    std::atomic<int> answered = 0;
    std::atomic<bool> done = false;
    std::thread client([&] {
        for (int index = 0; index < sent; ++index) {
            VLTest::RawHttpClient connection;
            const QByteArray request = "GET " + target(index).toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            if (connection.connectTo(server.port()) && connection.send(request) && connection.readReply())
                ++answered;
        }
        done = true;
    });
    while (!done) {
        QList<Request> taken = server.requests();
        for (Request &request : taken)
            request.target.clear();
    }
    client.join();

    EXPECT_EQ(answered, sent);
    const QList<Request> recorded = server.requests();
    ASSERT_EQ(recorded.size(), sent);
    for (int index = 0; index < sent; ++index)
        EXPECT_EQ(recorded.at(index).target, target(index));
}

} // namespace
