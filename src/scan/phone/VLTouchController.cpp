#include "scan/phone/VLTouchController.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>

#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLThreadHandOver.h"
#include "scan/phone/VLTouchScanRequest.h"
#include "window/VLScanServices.h"

VLTouchController::VLTouchController(QObject *library)
    : m_library(library)
{
}

VLTouchController::~VLTouchController() = default;

void VLTouchController::startScanChecking()
{
    if (!m_webServer) {
        m_webServer = std::make_unique<VLWebServer>();
        m_webServer->setRequestObserver([this](const VLWebRequest &request) { receivedURL(request); });
    }
    if (m_webServer->isStarted())
        m_webServer->stop();
    m_webServer->handleType(QString::fromLatin1(serviceType));
    const size_t hash = qHash(QUuid::createUuid().toString());
    m_webServer->handleName(QString::fromLatin1(serviceNameFormat).arg(quint64(hash)));
    m_webServer->start();
}

void VLTouchController::stopScanChecking()
{
    if (m_webServer && m_webServer->isStarted())
        m_webServer->stop();
}

// On the server's thread: only the reading happens here; the code goes on to the main thread,
// where every observer works with windows and libraries, and the server never waits for it.
void VLTouchController::receivedURL(const VLWebRequest &request) const
{
    const std::optional<QString> code = VLTouchScanRequest::code(request.target);
    if (!code)
        return;
    VLThreadHandOver::post(QCoreApplication::instance(), [library = m_library, code = *code] {
        if (library)
            VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLTouchScanCompleteNotification),
                QVariant::fromValue<QObject *>(library.data()), {{QStringLiteral("code"), code}});
    });
}
