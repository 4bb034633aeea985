#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <chrono>
#include <optional>

namespace VLTest {

// A client that sends exactly the bytes it is given, as a hostile or careless one might, and reads
// the answers one by one. It blocks the calling thread, so the server must run on a thread of its
// own.
class RawHttpClient
{
public:
    struct Reply
    {
        int status = 0;
        QByteArray head;
        QByteArray body;
    };

    // Connects to the port on 127.0.0.1, from the address `from` when given (any 127.x.y.z is this
    // machine, so a test can be several peers).
    bool connectTo(quint16 port, const QHostAddress &from = {});
    bool send(const QByteArray &bytes);
    // The next answer, once wholly read; nothing when none comes or the connection closes first.
    // An answer to HEAD carries no body, whatever its Content-Length says.
    std::optional<Reply> readReply(bool toHead = false);
    // Whether the server closes the connection (within a few seconds).
    bool isClosedByServer();
    // Whether the connection is still open once the time has passed (or closed before it).
    bool isOpenAfter(std::chrono::milliseconds time);

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

} // namespace VLTest
