#include "app/VLSingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <memory>

#include "platform/VLTemporaryFolder.h"

namespace {

constexpr qsizetype countSize = sizeof(quint32);
const char answerByte = '\1';

void appendCount(QByteArray &bytes, qsizetype count)
{
    char encoded[countSize];
    qToBigEndian(quint32(count), encoded);
    bytes.append(encoded, countSize);
}

quint32 countAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

} // namespace

VLSingleInstance::VLSingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
}

VLSingleInstance::~VLSingleInstance() = default;

QString VLSingleInstance::defaultSocketPath()
{
    return VLTemporaryFolder::shared().path() + QStringLiteral("/instance");
}

QByteArray VLSingleInstance::encodeMessage(const QStringList &paths)
{
    QByteArray body;
    for (const QString &path : paths) {
        const QByteArray bytes = path.toUtf8();
        appendCount(body, bytes.size());
        body.append(bytes);
    }
    return body;
}

std::optional<QStringList> VLSingleInstance::decodeMessage(const QByteArray &body)
{
    QStringList paths;
    qsizetype offset = 0;
    while (offset < body.size()) {
        if (body.size() - offset < countSize)
            return std::nullopt;
        const quint32 length = countAt(body, offset);
        offset += countSize;
        if (length > quint64(body.size() - offset))
            return std::nullopt;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = decoder.decode(QByteArrayView(body).sliced(offset, length));
        if (decoder.hasError())
            return std::nullopt;
        paths.append(path);
        offset += length;
    }
    return paths;
}

VLSingleInstance::Role VLSingleInstance::start(const QStringList &paths)
{
    QByteArray frame;
    const QByteArray body = encodeMessage(paths);
    appendCount(frame, body.size());
    frame.append(body);

    Handover answer = handOver(frame);
    if (answer == Handover::NoListener) {
        // Nobody listens. Another start may be deciding the same at this moment: the lock lets one
        // of them decide at a time, and the one that comes second finds the first listening.
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        if (!lock.tryLock(m_timeout))
            return Role::NoAnswer;
        answer = handOver(frame);
        if (answer == Handover::NoListener)
            return listen() ? Role::First : Role::Alone;
    }
    return answer == Handover::Taken ? Role::Forwarded : Role::NoAnswer;
}

VLSingleInstance::Handover VLSingleInstance::handOver(const QByteArray &frame) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    QDeadlineTimer deadline(m_timeout);
    if (!socket.waitForConnected(m_timeout)) {
        // A socket file without a listener is what a program that ended leaves behind.
        const auto error = socket.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
            ? Handover::NoListener
            : Handover::NoAnswer;
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return Handover::NoAnswer;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return Handover::NoAnswer;
    }
    return socket.read(1) == QByteArray(1, answerByte) ? Handover::Taken : Handover::NoAnswer;
}

bool VLSingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &VLSingleInstance::acceptConnection);
    if (m_server->listen(m_socketPath))
        return true;
    qWarning("Cannot listen for later starts at %s: %s", qPrintable(m_socketPath), qPrintable(m_server->errorString()));
    delete m_server;
    m_server = nullptr;
    return false;
}

void VLSingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stops halfway is dropped; the program never waits for it.
        auto *patience = new QTimer(socket);
        patience->setSingleShot(true);
        connect(patience, &QTimer::timeout, socket, [socket] { socket->abort(); });
        patience->start(m_timeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void VLSingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < countSize)
        return;
    const quint32 size = countAt(socket->peek(countSize), 0);
    if (size > quint64(maximumMessageSize)) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < countSize + qint64(size))
        return;
    socket->skip(countSize);
    const QByteArray body = socket->read(size);
    // Bytes after the message mean the sender does not speak this protocol.
    const std::optional<QStringList> paths = socket->bytesAvailable() == 0 ? decodeMessage(body) : std::nullopt;
    if (!paths) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, answerByte));
    socket->flush();
    socket->disconnectFromServer();
    if (paths->isEmpty())
        Q_EMIT raiseRequested();
    else
        Q_EMIT pathsReceived(*paths);
}
