/*
 * Speaks HTTP over a plain TCP socket with blocking waits. send() passes bytes on unchanged, and
 * whatever arrives gathers in m_buffer, from which readReply() cuts one answer at a time. The two
 * checks of the connection read into the same buffer, so answers that arrive during them can still
 * be read later.
 */
#include "RawHttpClient.h"

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VLTest {

namespace {

// Limits each single wait, not a whole call: a reply that trickles in may take longer altogether.
constexpr int waitMilliseconds = 5000;

} // namespace

bool RawHttpClient::connectTo(quint16 port, const QHostAddress &from)
{
    if (from.isNull()) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(waitMilliseconds);
    }
    // Qt binds an outgoing TCP socket only on some platforms; the socket is made here and handed
    // over connected.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one and only the address is fixed.
    sockaddr_in own {};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(from.toIPv4Address());
    sockaddr_in server {};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr *>(&own), sizeof own) != 0
        || ::connect(descriptor, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0
        || !m_socket.setSocketDescriptor(descriptor)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    return true;
}

bool RawHttpClient::send(const QByteArray &bytes)
{
    if (m_socket.write(bytes) != bytes.size())
        return false;
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(waitMilliseconds))
            return false;
    }
    return true;
}

std::optional<RawHttpClient::Reply> RawHttpClient::readReply(bool toHead)
{
    for (;;) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            Reply reply;
            reply.head = m_buffer.left(headEnd + 4);
            const QList<QByteArray> statusLine = reply.head.left(reply.head.indexOf("\r\n")).split(' ');
            reply.status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
            // Stays 0 without a Content-Length line, and the reply then ends with its head.
            qsizetype length = 0;
            for (const QByteArray &line : reply.head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (toHead)
                length = 0;
            // With headEnd at 60 and a length of 10, 74 bytes are needed. Only those are removed,
            // so the start of a following answer stays for the next call.
            if (m_buffer.size() >= headEnd + 4 + length) {
                reply.body = m_buffer.mid(headEnd + 4, length);
                m_buffer.remove(0, headEnd + 4 + length);
                return reply;
            }
        }
        // Reached only when the buffer holds no whole answer, so one that came before the
        // connection closed is still returned.
        if (m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0)
            return std::nullopt;
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(waitMilliseconds))
            return std::nullopt;
        m_buffer += m_socket.readAll();
    }
}

bool RawHttpClient::isClosedByServer()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    // Whatever still arrives is read on the way; only the end matters here.
    while (m_socket.waitForReadyRead(waitMilliseconds))
        m_buffer += m_socket.readAll();
    // The wait fails both on a time-out and on a close; the state tells them apart.
    return m_socket.state() != QAbstractSocket::ConnectedState;
}

bool RawHttpClient::isOpenAfter(std::chrono::milliseconds time)
{
    QDeadlineTimer deadline(time);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Arriving data ends the wait early, so the loop goes on with the time that remains.
        if (m_socket.waitForReadyRead(int(deadline.remainingTime())))
            m_buffer += m_socket.readAll();
    }
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace VLTest
