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

// The messages that carry the paths, each within the limits of one, with its byte count before
// it; one empty message for no paths. An empty path names nothing and is left out, and so is one
// too long for any message, which no file system has.
QList<QByteArray> framesOf(const QStringList &paths)
{
    QList<QByteArray> frames;
    QStringList batch;
    qsizetype batchSize = 0;
    const auto addFrame = [&] {
        const QByteArray body = VLSingleInstance::encodeMessage(batch);
        QByteArray frame;
        appendCount(frame, body.size());
        frames.append(frame + body);
        batch.clear();
        batchSize = 0;
    };
    for (const QString &path : paths) {
        const qsizetype size = countSize + path.toUtf8().size();
        if (path.isEmpty() || size > VLSingleInstance::maximumMessageSize)
            continue;
        if (batch.size() == VLSingleInstance::maximumPathCount
            || batchSize + size > VLSingleInstance::maximumMessageSize)
            addFrame();
        batch.append(path);
        batchSize += size;
    }
    if (!batch.isEmpty() || frames.isEmpty())
        addFrame();
    return frames;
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
    const QString folder = VLTemporaryFolder::shared().path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/instance");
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
        if (body.size() - offset < countSize || paths.size() == maximumPathCount)
            return std::nullopt;
        const quint32 length = countAt(body, offset);
        offset += countSize;
        if (length == 0 || length > quint64(body.size() - offset))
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
    if (m_socketPath.isEmpty())
        return Role::Alone;
    const QList<QByteArray> frames = framesOf(paths);
    Handover answer = handOver(frames.first());
    if (answer == Handover::NoListener) {
        // Nobody listens. Another start may be deciding the same at this moment: the lock lets one
        // of them decide at a time, and the one that comes second finds the first listening.
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        if (!lock.tryLock(m_timeout))
            // A lock that cannot even be made means a folder no program can meet in.
            return lock.error() == QLockFile::LockFailedError ? Role::NoAnswer : Role::Alone;
        answer = handOver(frames.first());
        if (answer == Handover::NoListener)
            return listen() ? Role::First : Role::Alone;
    }
    for (qsizetype next = 1; next < frames.size() && answer == Handover::Taken; ++next)
        answer = handOver(frames.at(next));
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
