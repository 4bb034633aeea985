#pragma once

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "net/VLWebRequest.h"

class VLServicePublisher;
struct MHD_Daemon;

// A small HTTP server for the local network, published under a service type and name. It listens
// on a port the system assigns at each start and reads all its connections on one thread of its
// own. Every request whose header was read completely is first announced to the server's own
// observer, on that thread, before the method is examined or anything is answered; then a GET or
// HEAD is answered by the responder (404 without one), any other method with 405, and a GET or
// HEAD that carries a body with 400. A header that does not parse is refused by the server and not
// announced.
//
// Set the observer, responder, type and name while the server is stopped; start and stop on one
// thread (the main thread). The observer and responder run on the server's thread and must never
// wait for the main thread: stop() waits for the server's thread.
class VLWebServer
{
public:
    using RequestObserver = std::function<void(const VLWebRequest &)>;
    using Responder = std::function<VLWebAnswer(const VLWebRequest &)>;
    using PublisherFactory = std::function<std::unique_ptr<VLServicePublisher>()>;

    VLWebServer();
    ~VLWebServer();
    VLWebServer(const VLWebServer &) = delete;
    VLWebServer &operator=(const VLWebServer &) = delete;

    bool isStarted() const { return m_started; }
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    // The port of the running server; 0 when stopped.
    quint16 port() const { return m_port; }

    void handleName(const QString &name) { m_name = name; }
    void handleType(const QString &type) { m_type = type; }
    void setRequestObserver(RequestObserver observer) { m_observer = std::move(observer); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // Listens and publishes; returns once the server listens or has failed (the reason in error).
    // A failed publication does not fail the start.
    bool start(QString *error = nullptr);
    // Withdraws the publication and returns with the port closed and every connection gone.
    void stop();

    // The limits every server keeps against a hostile client on the network. A connection that
    // says nothing is closed after the idle time; once its request has begun, its header is due
    // within the header time. Each peer address holds at most a small share of the connections,
    // so that a few addresses that keep reconnecting slowly cannot keep anyone else out.
    static constexpr std::size_t defaultHeaderLimit = 8 * 1024;
    static constexpr std::chrono::seconds defaultHeaderTimeout {10};
    static constexpr std::chrono::seconds defaultIdleTimeout {5};
    // How long a client that receives a file may take to read more of it.
    static constexpr std::chrono::seconds defaultTransferTimeout {30};
    static constexpr unsigned defaultConnectionLimit = 64;
    static constexpr unsigned defaultPerPeerConnectionLimit = 4;
    // Tests shorten or lower them; a server takes them at its next start.
    static void setHeaderLimit(std::size_t bytes);
    static void setHeaderTimeout(std::chrono::seconds timeout);
    static void setIdleTimeout(std::chrono::seconds timeout);
    static void setTransferTimeout(std::chrono::seconds timeout);
    static void setConnectionLimits(unsigned total, unsigned perPeer);
    static void resetLimits();

    // Where servers listen: all addresses, or (tests) one address such as 127.0.0.1.
    static void setListenAddress(const QHostAddress &address);
    // What publishes the servers started from now on: Avahi, or (tests) a fake.
    static void setPublisherFactory(PublisherFactory factory);

private:
    struct Daemon;

    std::unique_ptr<Daemon> m_daemon;
    std::unique_ptr<VLServicePublisher> m_publisher;
    RequestObserver m_observer;
    Responder m_responder;
    QString m_name;
    QString m_type;
    quint16 m_port = 0;
    std::atomic<bool> m_started = false;
};
