#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class QObject;
class VLWebServer;
struct VLWebRequest;

// A library's phone scanning service: while it runs, an HTTP server published on the local network
// under "_vellumo2scan._tcp." takes the codes the companion phone app sends as request targets. A
// code is read on the server's thread and posted as "VLTouchScanComplete" ({"code"}) on the main
// thread, with the library as its object; only requests of this service's own server are read.
// The server serves no files: every request is answered 404 once it was read.
class VLTouchController
{
public:
    static constexpr char serviceType[] = "_vellumo2scan._tcp.";
    static constexpr char serviceNameFormat[] = "Vellumo Scanning [%1]";

    // `library` is what the codes are posted with; the service does not keep it alive.
    explicit VLTouchController(QObject *library);
    ~VLTouchController();

    VLWebServer *webServer() const { return m_webServer.get(); }

    // (Re)starts the server under a name of its own, new at each start, so a phone looks it up
    // again. A failed start is silent: the phone finds no service.
    void startScanChecking();
    void stopScanChecking();

private:
    void receivedURL(const VLWebRequest &request) const;

    QPointer<QObject> m_library;
    std::unique_ptr<VLWebServer> m_webServer;
};
