#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

namespace VLTest {

// A web server on 127.0.0.1 for tests of code that fetches pages. It listens on a free port from
// construction to destruction and answers on threads of its own, so a caller that waits for an
// answer on the main thread does not stop it. Pages are served by exact target ("/path?query")
// or, when no target matches, by path; anything else gets 404. Every request is recorded.
class LoopbackHttpServer
{
public:
    struct Request
    {
        QString method;
        QString target; // path and query as sent
        QString path;
        QMap<QString, QString> headers; // names in lower case
        QByteArray body;
        // When the request arrived, for tests of how requests are spaced.
        std::chrono::steady_clock::time_point arrived;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;

    void setPage(const QString &target, const QByteArray &body,
        const QByteArray &contentType = QByteArrayLiteral("text/html; charset=utf-8"), int status = 200);
    // Answers with the status and a Location header.
    void setRedirect(const QString &target, const QString &location, int status = 302);
    // Declares a body of `declaredLength` bytes, sends only `body` and then drops the connection.
    void setTruncatedPage(const QString &target, const QByteArray &body, qint64 declaredLength);
    // Answers `size` bytes of filler, written piece by piece as the client reads them.
    void setStreamedPage(const QString &target, qint64 size);
    // How an endless page travels: as it is, or compressed where the client accepts that, when the
    // filler shrinks a thousandfold on the wire and unpacks to gigabytes.
    enum class Transfer { Plain, Compressed };
    // Answers filler without end, in chunks and with no declared length, as fast as the client
    // takes it and until the client goes away.
    void setEndlessPage(const QString &target, Transfer transfer = Transfer::Plain);
    // The filler bytes that streamed and endless pages have handed to the connection so far.
    qint64 fillerBytesWritten() const;
    void removePage(const QString &target);

    // While stalled, every request waits unanswered until the server is released or destroyed;
    // tests of time-outs use this instead of a slow page.
    void setStalled(bool stalled);

    QList<Request> requests() const;
    // Requests whose target or path is the given one.
    int requestCount(const QString &target) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace VLTest
