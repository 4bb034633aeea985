#include "net/VLWebServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <microhttpd.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "net/VLAvahiServicePublisher.h"
#include "net/VLLocalPeerPolicy.h"

namespace {

std::size_t g_headerLimit = VLWebServer::defaultHeaderLimit;
std::chrono::seconds g_headerTimeout = VLWebServer::defaultHeaderTimeout;
std::chrono::seconds g_idleTimeout = VLWebServer::defaultIdleTimeout;
std::chrono::seconds g_transferTimeout = VLWebServer::defaultTransferTimeout;
unsigned g_connectionLimit = VLWebServer::defaultConnectionLimit;
unsigned g_perPeerConnectionLimit = VLWebServer::defaultPerPeerConnectionLimit;
QHostAddress g_listenAddress = QHostAddress::Any;

VLWebServer::PublisherFactory &publisherFactory()
{
    static VLWebServer::PublisherFactory factory = [] { return std::make_unique<VLAvahiServicePublisher>(); };
    return factory;
}

// What the server keeps of one connection between the callbacks: the target of the request being
// read, as it stood in the request line (the library hands the handler an unescaped path without
// its query).
class HeaderWatch;

struct ConnectionState
{
    QByteArray target;
    HeaderWatch *watch = nullptr;
    // Guarded by the header watch's mutex.
    int socket = -1;
    sockaddr_storage peer {};
    socklen_t peerLength = 0;
    bool readingHeader = true;
    std::chrono::steady_clock::time_point headerDeadline;
};

// The library's connection time-out counts from the last byte received, so a client that sends a
// byte now and then could hold a connection for ever without finishing its header. The watch
// gives each header a deadline of its own and ends the connections that miss it, from a thread of
// its own that sleeps until the nearest deadline.
class HeaderWatch
{
public:
    using Clock = std::chrono::steady_clock;

    explicit HeaderWatch(std::chrono::seconds headerTimeout, std::chrono::seconds idleTimeout)
        : m_headerTimeout(headerTimeout)
        , m_idleTimeout(idleTimeout)
        , m_thread([this] { run(); })
    {
    }

    ~HeaderWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    HeaderWatch(const HeaderWatch &) = delete;
    HeaderWatch &operator=(const HeaderWatch &) = delete;

    // A new connection: its first header is due within the header time-out.
    void opened(ConnectionState *state, int socket)
    {
        const std::lock_guard lock(m_mutex);
        state->socket = socket;
        state->peerLength = sizeof state->peer;
        if (getpeername(socket, reinterpret_cast<sockaddr *>(&state->peer), &state->peerLength) != 0)
            state->peerLength = 0;
        state->headerDeadline = Clock::now() + m_headerTimeout;
        m_connections.insert(state);
        m_wake.notify_one();
    }

    // Called before the library closes the socket, so the watch never touches a socket that is no
    // longer this connection's.
    void closed(ConnectionState *state)
    {
        const std::lock_guard lock(m_mutex);
        m_connections.erase(state);
    }

    void headerRead(ConnectionState *state)
    {
        const std::lock_guard lock(m_mutex);
        state->readingHeader = false;
    }

    // The next request of a kept-alive connection may wait out the idle time before it begins;
    // its header is then due within the header time-out.
    void requestEnded(ConnectionState *state)
    {
        const std::lock_guard lock(m_mutex);
        state->readingHeader = true;
        state->headerDeadline = Clock::now() + m_idleTimeout + m_headerTimeout;
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            const Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> next;
            for (ConnectionState *state : m_connections) {
                if (!state->readingHeader)
                    continue;
                if (state->headerDeadline <= now) {
                    state->readingHeader = false;
                    end(*state);
                } else if (!next || state->headerDeadline < *next) {
                    next = state->headerDeadline;
                }
            }
            if (next)
                m_wake.wait_until(lock, *next);
            else
                m_wake.wait(lock);
        }
    }

    // Shuts the socket down, which the library sees as the peer gone and closes the connection
    // on its own thread. The peer is checked first, so a socket that is not the connection's
    // any more is left alone.
    static void end(const ConnectionState &state)
    {
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        if (state.socket < 0 || getpeername(state.socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0
            || length != state.peerLength || std::memcmp(&peer, &state.peer, length) != 0)
            return;
        shutdown(state.socket, SHUT_RDWR);
    }

    const std::chrono::seconds m_headerTimeout;
    const std::chrono::seconds m_idleTimeout;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::set<ConnectionState *> m_connections;
    std::atomic<bool> m_stopping = false;
    // Last, so that it starts once everything it reads exists.
    std::thread m_thread;
};

ConnectionState *connectionState(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionState *>(info->socket_context) : nullptr;
}

QHostAddress peerOf(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info && info->client_addr ? QHostAddress(info->client_addr) : QHostAddress();
}

MHD_Result collectHeader(void *list, MHD_ValueKind, const char *key, const char *value)
{
    static_cast<QList<QPair<QByteArray, QByteArray>> *>(list)->append({QByteArray(key), QByteArray(value)});
    return MHD_YES;
}

bool carriesBody(MHD_Connection *connection)
{
    const char *length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING)
        || (length && QByteArray(length).trimmed() != "0");
}

MHD_Result queue(MHD_Connection *connection, const VLWebAnswer &answer, bool closing)
{
    MHD_Response *response = nullptr;
    if (answer.fileDescriptor >= 0) {
        // The library reads the file as the socket takes it, so a large file never sits in memory
        // and a slow reader holds up nobody else; the response closes the descriptor.
        response = MHD_create_response_from_fd64(answer.fileSize, answer.fileDescriptor);
        if (!response) {
            ::close(answer.fileDescriptor);
            return MHD_NO;
        }
    } else {
        response = MHD_create_response_from_buffer(
            std::size_t(answer.body.size()), const_cast<char *>(answer.body.constData()), MHD_RESPMEM_MUST_COPY);
    }
    if (!response)
        return MHD_NO;
    if (!answer.contentType.isEmpty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.constData());
    if (answer.status == MHD_HTTP_METHOD_NOT_ALLOWED)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    // The body of a refused request is never read, so the connection cannot go on after it.
    if (closing)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

} // namespace

struct VLWebServer::Daemon
{
    MHD_Daemon *daemon = nullptr;
    // Counted on the server's thread only. At the limit the library would stop accepting and
    // leave new connections waiting unseen; they are closed at once instead.
    unsigned openConnections = 0;
    unsigned connectionLimit = 0;
    std::unique_ptr<HeaderWatch> headerWatch;

    static MHD_Result acceptPeer(void *data, const sockaddr *address, socklen_t)
    {
        const auto *self = static_cast<Daemon *>(data);
        if (self->openConnections >= self->connectionLimit)
            return MHD_NO;
        return VLLocalPeerPolicy::isOnLink(QHostAddress(address)) ? MHD_YES : MHD_NO;
    }

    static void connectionChanged(
        void *data, MHD_Connection *connection, void **socketContext, MHD_ConnectionNotificationCode code)
    {
        auto *self = static_cast<Daemon *>(data);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *state = new ConnectionState;
            state->watch = self->headerWatch.get();
            *socketContext = state;
            ++self->openConnections;
            const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            self->headerWatch->opened(state, info ? info->connect_fd : -1);
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto *state = static_cast<ConnectionState *>(*socketContext);
            self->headerWatch->closed(state);
            delete state;
            *socketContext = nullptr;
            --self->openConnections;
        }
    }

    // Called once per request, as soon as its request line is read.
    static void *requestLineRead(void *, const char *target, MHD_Connection *connection)
    {
        if (ConnectionState *state = connectionState(connection))
            state->target = QByteArray(target);
        // A kept-alive connection waited with the idle limit; the new header gets its own.
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, unsigned(g_headerTimeout.count()));
        return nullptr;
    }

    // Called once when the request's header is complete and again when the request is whole; a
    // GET or HEAD is answered in the second call, as an answer queued in the first one would end
    // the connection after it. A refusal is queued in the first call for just that reason.
    static MHD_Result handle(void *data, MHD_Connection *connection, const char *, const char *method, const char *,
        const char *, std::size_t *uploadSize, void **requestState)
    {
        auto *server = static_cast<VLWebServer *>(data);
        auto *request = static_cast<VLWebRequest *>(*requestState);
        if (request) {
            // Only a GET or HEAD without a body gets here, and its request is whole.
            if (*uploadSize != 0)
                return MHD_NO;
            const VLWebAnswer answer = server->m_responder ? server->m_responder(*request) : VLWebAnswer {};
            // The time-out counts from the last byte moved either way: while a file goes out, it
            // is how long a client may stop reading.
            const std::chrono::seconds timeout = answer.fileDescriptor >= 0 ? g_transferTimeout : g_idleTimeout;
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, unsigned(timeout.count()));
            return queue(connection, answer, false);
        }
        request = new VLWebRequest;
        *requestState = request;
        ConnectionState *state = connectionState(connection);
        if (state)
            state->watch->headerRead(state);
        request->method = QByteArray(method);
        request->target = state ? state->target : QByteArray();
        request->peer = peerOf(connection);
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &request->headers);
        // An origin-form target is all a client of these servers sends; anything else is no
        // request of theirs.
        if (!request->target.startsWith('/'))
            return queue(connection, {MHD_HTTP_BAD_REQUEST, {}, {}}, true);
        if (server->m_observer)
            server->m_observer(*request);
        if (request->method != MHD_HTTP_METHOD_GET && request->method != MHD_HTTP_METHOD_HEAD)
            return queue(connection, {MHD_HTTP_METHOD_NOT_ALLOWED, {}, {}}, true);
        if (carriesBody(connection))
            return queue(connection, {MHD_HTTP_BAD_REQUEST, {}, {}}, true);
        return MHD_YES;
    }

    static void requestEnded(void *, MHD_Connection *connection, void **requestState, MHD_RequestTerminationCode)
    {
        delete static_cast<VLWebRequest *>(*requestState);
        *requestState = nullptr;
        if (ConnectionState *state = connectionState(connection))
            state->watch->requestEnded(state);
    }
};

VLWebServer::VLWebServer() = default;

VLWebServer::~VLWebServer()
{
    stop();
}

bool VLWebServer::start(QString *error)
{
    stop();
    auto daemon = std::make_unique<Daemon>();
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO;
    sockaddr_in ipv4 {};
    sockaddr_in6 ipv6 {};
    const sockaddr *address = nullptr;
    if (g_listenAddress == QHostAddress::Any) {
        flags |= MHD_USE_DUAL_STACK;
    } else if (g_listenAddress.protocol() == QAbstractSocket::IPv4Protocol) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_addr.s_addr = htonl(g_listenAddress.toIPv4Address());
        address = reinterpret_cast<const sockaddr *>(&ipv4);
    } else {
        flags |= MHD_USE_IPv6;
        ipv6.sin6_family = AF_INET6;
        const Q_IPV6ADDR bytes = g_listenAddress.toIPv6Address();
        std::copy(std::begin(bytes.c), std::end(bytes.c), ipv6.sin6_addr.s6_addr);
        address = reinterpret_cast<const sockaddr *>(&ipv6);
    }
    const MHD_OptionItem listenOptions[] = {
        {address ? MHD_OPTION_SOCK_ADDR : MHD_OPTION_END, 0, const_cast<sockaddr *>(address)},
        {MHD_OPTION_END, 0, nullptr},
    };
    daemon->connectionLimit = g_connectionLimit;
    daemon->headerWatch = std::make_unique<HeaderWatch>(g_headerTimeout, g_idleTimeout);
    const auto startDaemon = [&](unsigned withFlags) {
        return MHD_start_daemon(withFlags, 0, &Daemon::acceptPeer, daemon.get(), &Daemon::handle, this,
            MHD_OPTION_CONNECTION_MEMORY_LIMIT, g_headerLimit, MHD_OPTION_CONNECTION_TIMEOUT,
            unsigned(g_idleTimeout.count()), MHD_OPTION_CONNECTION_LIMIT, g_connectionLimit + 1,
            MHD_OPTION_PER_IP_CONNECTION_LIMIT, g_perPeerConnectionLimit, MHD_OPTION_STRICT_FOR_CLIENT, 1,
            MHD_OPTION_NOTIFY_CONNECTION, &Daemon::connectionChanged, daemon.get(), MHD_OPTION_URI_LOG_CALLBACK,
            &Daemon::requestLineRead, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &Daemon::requestEnded, nullptr,
            MHD_OPTION_ARRAY, listenOptions, MHD_OPTION_END);
    };
    daemon->daemon = startDaemon(flags);
    // A machine without IPv6 still serves on IPv4.
    if (!daemon->daemon && (flags & MHD_USE_DUAL_STACK))
        daemon->daemon = startDaemon(flags & ~unsigned(MHD_USE_DUAL_STACK));
    if (!daemon->daemon) {
        if (error)
            *error = QStringLiteral("The web server could not listen.");
        return false;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon->daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : 0;
    m_daemon = std::move(daemon);
    m_started = true;
    if (!m_type.isEmpty()) {
        m_publisher = publisherFactory()();
        if (m_publisher)
            m_publisher->publish(m_type, m_name, m_port);
    }
    return true;
}

void VLWebServer::stop()
{
    if (m_publisher) {
        m_publisher->unpublish();
        m_publisher.reset();
    }
    if (m_daemon) {
        MHD_stop_daemon(m_daemon->daemon);
        m_daemon.reset();
    }
    m_port = 0;
    m_started = false;
}

void VLWebServer::setHeaderLimit(std::size_t bytes)
{
    g_headerLimit = bytes;
}

void VLWebServer::setHeaderTimeout(std::chrono::seconds timeout)
{
    g_headerTimeout = timeout;
}

void VLWebServer::setIdleTimeout(std::chrono::seconds timeout)
{
    g_idleTimeout = timeout;
}

void VLWebServer::setTransferTimeout(std::chrono::seconds timeout)
{
    g_transferTimeout = timeout;
}

void VLWebServer::setConnectionLimits(unsigned total, unsigned perPeer)
{
    g_connectionLimit = total;
    g_perPeerConnectionLimit = perPeer;
}

void VLWebServer::resetLimits()
{
    g_headerLimit = defaultHeaderLimit;
    g_headerTimeout = defaultHeaderTimeout;
    g_idleTimeout = defaultIdleTimeout;
    g_transferTimeout = defaultTransferTimeout;
    g_connectionLimit = defaultConnectionLimit;
    g_perPeerConnectionLimit = defaultPerPeerConnectionLimit;
}

void VLWebServer::setListenAddress(const QHostAddress &address)
{
    g_listenAddress = address;
}

void VLWebServer::setPublisherFactory(PublisherFactory factory)
{
    publisherFactory() = std::move(factory);
}
