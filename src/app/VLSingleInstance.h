#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps one running program per user. The first start listens on a local socket in the user's
// private temporary folder; a later start hands its paths to it (or, without paths, asks it to
// come forward) and then ends. A socket left by a program that ended is taken over, and two
// starts at the same moment are settled by a lock file beside the socket, so exactly one listens.
//
// The hand-over message is a 32-bit big-endian byte count followed by that many bytes, which are
// the paths one after another, each as a 32-bit big-endian byte count and its UTF-8 bytes; no
// path means "come forward". The first answers a whole, well-formed message with one byte and
// closes. Anything else (too long, cut short, bytes left over, not UTF-8, an empty path, more paths
// than one message carries) is dropped unanswered, and so is a sender that has not finished its
// message within the time-out. A start with more paths hands them over in several messages.
class VLSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        // This start listens: it is the running program.
        First,
        // The running program took the paths; this start ends.
        Forwarded,
        // Another program listens but did not answer in time: this start should end with an error.
        NoAnswer,
        // There is no folder for the socket, or the socket could not be made: this start runs on
        // its own and takes no hand-overs.
        Alone,
    };

    // Larger messages are dropped unread.
    static constexpr qsizetype maximumMessageSize = 1 << 20;
    // The most paths one message carries: more than anyone opens at once, few enough that a message
    // never keeps the program busy.
    static constexpr qsizetype maximumPathCount = 1000;
    static constexpr int defaultAnswerTimeoutMilliseconds = 5000;

    // The guard of the socket at the path (an absolute file path); the default is the user's. Without
    // a path every start runs alone.
    explicit VLSingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~VLSingleInstance() override;

    // "instance" in the user's private temporary folder; empty when there is no such folder.
    static QString defaultSocketPath();

    // Becomes the first or hands the paths over, waiting for the answer. Call once.
    Role start(const QStringList &paths);
    QString socketPath() const { return m_socketPath; }

    // How long a later start waits for the answer, and how long the first waits for the rest of a
    // message before dropping it. Tests shorten it.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // The message for the paths, and the paths of a message (nothing when it is not well formed).
    // The message is the frame's body, without the leading byte count; the sender keeps to the
    // limits of a message.
    static QByteArray encodeMessage(const QStringList &paths);
    static std::optional<QStringList> decodeMessage(const QByteArray &body);

Q_SIGNALS:
    // A later start handed these paths over, in its order.
    void pathsReceived(const QStringList &paths);
    // A later start without paths: the program should bring its window forward.
    void raiseRequested();

private:
    enum class Handover {
        Taken,
        NoListener,
        NoAnswer,
    };
    Handover handOver(const QByteArray &frame) const;
    bool listen();
    void acceptConnection();
    void readFrom(QLocalSocket *socket);

    QString m_socketPath;
    int m_timeout = defaultAnswerTimeoutMilliseconds;
    QLocalServer *m_server = nullptr;
};
