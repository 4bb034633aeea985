#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

// The one way the program asks the web for a page: every fetcher's transfer, the shop-link ISBN
// lookup and the comic series reader go through it. It never waits: the answer comes from the
// event loop of the thread that started the request.
//
// Only web addresses (http or https with a host) are asked for, and a redirect is followed, at most
// maximumRedirects times, only to another web address: the network layer would otherwise open a
// local file, or a FIFO that blocks the open for good. A page larger than the size limit, or one
// that takes longer than the time-out in all, fails its transfer.
class VLPageRequest : public QObject
{
    Q_OBJECT

public:
    // How a request ended.
    struct Answer
    {
        // The body, also of an HTTP error status; nothing when the transfer failed.
        std::optional<QByteArray> body;
        // The HTTP status; 0 when the transfer failed.
        int status = 0;
        // Why the transfer failed, with the address (without its query) it failed at; empty when a
        // page arrived.
        QString failure;

        // Whether a whole page arrived with a success status.
        bool isSuccess() const { return body && status >= 200 && status < 300; }
    };
    // Where to go instead of a redirect's proposed target; nothing follows the target itself.
    using RedirectRewrite = std::function<std::optional<QUrl>(const QUrl &target)>;

    static constexpr int maximumRedirects = 10;

    explicit VLPageRequest(QObject *parent = nullptr);
    ~VLPageRequest() override;

    // Whether the address is on the web: http or https, with a host. Nothing else is ever fetched.
    static bool isWebAddress(const QUrl &url);
    // The GET request of an address as every part of the program sends it: made https (except on a
    // site configured with plain http), from the network only, with the program's headers.
    static QNetworkRequest webRequest(const QUrl &url);
    // A network access manager as page requests use it: cookies in memory, no cache, redirects
    // left to the request.
    static QNetworkAccessManager *makeNetworkAccessManager(QObject *parent);

    // Loads one page with webRequest() and hands `done` its body when it arrived whole with a
    // success status, else an empty body. `done` is called once, from the event loop after the
    // transfer ended; never when `context` is destroyed first, which ends the transfer.
    static void loadPage(const QUrl &url, std::chrono::milliseconds timeout, QObject *context,
        std::function<void(const QByteArray &page)> done);

    // The network access the request shares with others; without one it makes its own.
    void setNetworkAccessManager(QNetworkAccessManager *manager) { m_manager = manager; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    void setRedirectRewrite(RedirectRewrite rewrite) { m_redirectRewrite = std::move(rewrite); }

    // Sends the request, ending one in progress without its answer. `finished` is called once,
    // from the reply's signals or the time-out, unless abort() comes first. A request for an
    // address that is no web address is not sent: the answer is false and `finished` is not
    // called.
    bool start(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
        std::function<void(const Answer &answer)> finished);
    // Ends the transfer in progress; its answer is never given.
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

private:
    void startReply();
    void readAvailable();
    void replyFinished();
    bool followRedirect();
    void fail(const QString &reason);
    void answer(const Answer &answer);

    QPointer<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_timeout {60000};
    qint64 m_sizeLimit;
    RedirectRewrite m_redirectRewrite;
    std::function<void(const Answer &)> m_finished;

    QTimer m_timer;
    QPointer<QNetworkReply> m_reply;
    QNetworkRequest m_request;
    QByteArray m_verb;
    QByteArray m_body;
    QByteArray m_buffer;
    int m_redirects = 0;
};
