/*
 * Answers HTTP requests on background threads from a table of pages that the test fills from its
 * own thread. The constructor binds a port and starts the listening thread; each request then
 * passes through Private::answer(), which records it, waits while the server is stalled, looks up
 * its page and chooses how the body is sent. One mutex guards what both sides touch, and the
 * destructor releases waiting requests before it joins the thread.
 */
#include "LoopbackHttpServer.h"

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <limits>
#include <mutex>
#include <thread>

namespace VLTest {

namespace {

const char loopbackAddress[] = "127.0.0.1";

// The setters fill this by position, so a new or moved field must be followed in each of them. For
// the two sizes -1 means unused; answer() tests endless first, then streamedSize, then
// declaredLength, and otherwise sends the body whole.
struct Page
{
    QByteArray body;
    QByteArray contentType;
    int status = 200;
    QString location;
    // A body written by a content provider: cut short, or filler of a given size.
    qint64 declaredLength = -1;
    qint64 streamedSize = -1;
    bool endless = false;
};

// Writes the part of `body` from `offset` and then fails, so the connection closes early.
bool writeTruncated(const QByteArray &body, size_t offset, httplib::DataSink &sink)
{
    // httplib calls the provider again until the declared length is reached. With a body of 10
    // bytes declared as 100, the first call writes 10 and the second, at offset 10, fails here.
    if (offset >= size_t(body.size()))
        return false;
    return sink.write(body.constData() + offset, body.size() - offset);
}

// Writes at most one 64 KiB piece per call: a streamed page of 100000 bytes takes one call for
// 65536 and another for 34464. Bytes are counted as handed to the sink, so before any compression.
bool writeFiller(size_t length, httplib::DataSink &sink, std::atomic<qint64> &written)
{
    static const std::string filler(64 * 1024, 'x');
    const size_t size = std::min(length, filler.size());
    if (!sink.write(filler.data(), size))
        return false;
    written += qint64(size);
    return true;
}

} // namespace

struct LoopbackHttpServer::Private
{
    httplib::Server server;
    std::thread thread;
    int port = -1;

    // Guards the two flags, the pages and the requests. The port needs no lock, being set before
    // the listening thread starts and left alone afterwards.
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stalled = false;
    bool stopping = false;
    QMap<QString, Page> pages;
    QList<Request> requests;
    // Atomic because the providers add to it after answer() has returned and given up the mutex.
    std::atomic<qint64> fillerWritten = 0;

    void answer(const httplib::Request &request, httplib::Response &response)
    {
        Request recorded;
        recorded.arrived = std::chrono::steady_clock::now();
        recorded.method = QString::fromStdString(request.method);
        recorded.target = QString::fromStdString(request.target);
        recorded.path = recorded.target.section(QLatin1Char('?'), 0, 0);
        for (const auto &[name, value] : request.headers)
            recorded.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        recorded.body = QByteArray::fromStdString(request.body);

        std::unique_lock lock(mutex);
        // Recorded before the wait, so a test can see that a request has arrived while it is still
        // held unanswered.
        requests.append(recorded);
        // The wait gives up the mutex while it sleeps, so the setters still work during a stall.
        // Without the test of stopping, destroying a stalled server would hang on its waiting
        // requests.
        released.wait(lock, [this] { return !stalled || stopping; });

        // Looked up after the wait, so a page set or removed during a stall counts. "/a?x=1" is
        // tried whole first and then as "/a". The lock is held until return, which keeps the
        // iterator valid.
        auto page = pages.constFind(recorded.target);
        if (page == pages.cend())
            page = pages.constFind(recorded.path);
        if (page == pages.cend()) {
            response.status = 404;
            return;
        }
        response.status = page->status;
        if (!page->location.isEmpty())
            response.set_header("Location", page->location.toStdString());
        const std::string contentType = page->contentType.toStdString();
        if (page->endless) {
            response.set_chunked_content_provider(contentType, [this](size_t, httplib::DataSink &sink) {
                // A chunked answer has no length to respect, so only the size of the filler limits
                // each piece.
                return writeFiller(std::numeric_limits<size_t>::max(), sink, fillerWritten);
            });
        } else if (page->streamedSize >= 0) {
            response.set_content_provider(
                size_t(page->streamedSize), contentType, [this](size_t, size_t length, httplib::DataSink &sink) {
                    return writeFiller(length, sink, fillerWritten);
                });
        } else if (page->declaredLength >= 0) {
            // The provider runs after the lock is gone, when the page may have been replaced or
            // removed, so it keeps a body of its own instead of pointing into the table.
            response.set_content_provider(size_t(page->declaredLength), contentType,
                [body = page->body](
                    size_t offset, size_t, httplib::DataSink &sink) { return writeTruncated(body, offset, sink); });
        } else {
            response.set_content(page->body.toStdString(), contentType);
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer()
    : d(std::make_unique<Private>())
{
    // One request per connection, so that stopping never waits for an idle kept-alive connection.
    d->server.set_keep_alive_max_count(1);
    const auto handler
        = [this](const httplib::Request &request, httplib::Response &response) { d->answer(request, response); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Delete(".*", handler);
    // Binding happens here and not on the new thread, so the port is known once the constructor
    // returns. If it fails, no thread is started and isListening() stays false.
    d->port = d->server.bind_to_any_port(loopbackAddress);
    if (d->port <= 0)
        return;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Stopping a server that has not begun to run would not end it.
    while (!d->server.is_running())
        std::this_thread::yield();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Set under the mutex so that a request that has just tested the flags but is not yet
        // asleep cannot miss the notification.
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->released.notify_all();
    // Not joinable when binding failed. Otherwise stop() makes the listening call return, and the
    // join keeps Private alive until then.
    if (d->thread.joinable()) {
        d->server.stop();
        d->thread.join();
    }
}

bool LoopbackHttpServer::isListening() const
{
    return d->port > 0;
}

quint16 LoopbackHttpServer::port() const
{
    return d->port > 0 ? quint16(d->port) : 0;
}

QUrl LoopbackHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://%1:%2").arg(QLatin1String(loopbackAddress)).arg(port()));
}

void LoopbackHttpServer::setPage(
    const QString &target, const QByteArray &body, const QByteArray &contentType, int status)
{
    const std::lock_guard lock(d->mutex);
    // Replaces whatever kind of page the target had before.
    d->pages.insert(target, Page {body, contentType, status, {}, -1, -1, false});
}

void LoopbackHttpServer::setRedirect(const QString &target, const QString &location, int status)
{
    const std::lock_guard lock(d->mutex);
    d->pages.insert(target, Page {{}, QByteArrayLiteral("text/plain"), status, location, -1, -1, false});
}

void LoopbackHttpServer::setTruncatedPage(const QString &target, const QByteArray &body, qint64 declaredLength)
{
    const std::lock_guard lock(d->mutex);
    d->pages.insert(
        target, Page {body, QByteArrayLiteral("text/html; charset=utf-8"), 200, {}, declaredLength, -1, false});
}

void LoopbackHttpServer::setStreamedPage(const QString &target, qint64 size)
{
    const std::lock_guard lock(d->mutex);
    d->pages.insert(target, Page {{}, QByteArrayLiteral("text/html; charset=utf-8"), 200, {}, -1, size, false});
}

void LoopbackHttpServer::setEndlessPage(const QString &target, Transfer transfer)
{
    // The server compresses text for a client that accepts it, and other types never.
    const QByteArray contentType = transfer == Transfer::Compressed ? QByteArrayLiteral("text/html; charset=utf-8")
                                                                    : QByteArrayLiteral("application/octet-stream");
    const std::lock_guard lock(d->mutex);
    d->pages.insert(target, Page {{}, contentType, 200, {}, -1, -1, true});
}

qint64 LoopbackHttpServer::fillerBytesWritten() const
{
    // A running total over all pages; nothing resets it, so a test of one page compares two
    // readings.
    return d->fillerWritten;
}

void LoopbackHttpServer::removePage(const QString &target)
{
    const std::lock_guard lock(d->mutex);
    d->pages.remove(target);
}

void LoopbackHttpServer::setStalled(bool stalled)
{
    {
        const std::lock_guard lock(d->mutex);
        d->stalled = stalled;
    }
    // Notified in both directions; when the stall has just begun, woken requests find the
    // condition unmet and sleep again.
    d->released.notify_all();
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    // A list of the caller's own, not one sharing the recorded list's storage: the server's threads
    // grow that list while the caller reads or changes its copy, and the check of whether storage is
    // shared orders nothing between threads.
    const std::lock_guard lock(d->mutex);
    return QList<Request>(d->requests.cbegin(), d->requests.cend());
}

int LoopbackHttpServer::requestCount(const QString &target) const
{
    const std::lock_guard lock(d->mutex);
    // After requests for "/a" and "/a?x=1", "/a" counts 2 and "/a?x=1" counts 1.
    return int(std::count_if(d->requests.cbegin(), d->requests.cend(),
        [&](const Request &request) { return request.target == target || request.path == target; }));
}

} // namespace VLTest
