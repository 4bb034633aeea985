/*
 * Keeps a serial line to one chosen scanner, posts the frames it sends and writes acknowledgements
 * back. A choice from the dialog goes through chooseService(), which opens the channel at once if
 * the controller has users; otherwise the first beginUse() does. Incoming bytes pass through
 * handleData() and the frame reader to the notification center. m_channel, m_connected and the
 * reconnection timer together make up the state, and dropChannel() is where a channel is let go
 * before another can be made.
 */
#include "scan/bluetooth/VLBluetoothController.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "net/VLBluetoothHost.h"
#include "net/VLBluetoothServiceDiscovery.h"
#include "net/VLQtBluetoothHost.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "scan/bluetooth/VLBluetoothScannerChooser.h"
#include "widgets/AlertCategory.h"
#include "window/VLScanServices.h"

namespace {

// Read when channelClosed() starts the timer, so a new value does not alter a timer already
// running.
std::chrono::milliseconds g_reconnectInterval {15000};

} // namespace

const QString VLBluetoothController::scanCompleteNotification = QString::fromLatin1(VLBluetoothScanCompleteNotification);

VLBluetoothController &VLBluetoothController::sharedInstance()
{
    // Never destroyed, as the scan window that uses it.
    static VLQtBluetoothHost *host = new VLQtBluetoothHost;
    // The host is made first because the controller keeps a reference to it.
    static VLBluetoothController *instance = new VLBluetoothController(*host);
    return *instance;
}

VLBluetoothController::VLBluetoothController(VLBluetoothHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    // Repeats, so that a failed attempt is followed by another; channelOpened() or endConnection()
    // stops it.
    m_reconnectTimer.setSingleShot(false);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &VLBluetoothController::startConnection);
}

VLBluetoothController::~VLBluetoothController()
{
    // Comes first, while the members that a stateChanged() listener may read are still alive.
    endConnection();
    delete m_chooser;
    delete m_alert;
}

void VLBluetoothController::setReconnectInterval(std::chrono::milliseconds interval)
{
    g_reconnectInterval = interval;
}

std::chrono::milliseconds VLBluetoothController::reconnectInterval()
{
    return g_reconnectInterval;
}

// --- Choosing the scanner ----------------------------------------------------------------------------

bool VLBluetoothController::isBluetoothScanningAllowed() const
{
    return m_host.hasHostController();
}

VLBluetoothScannerChooser *VLBluetoothController::chooser() const
{
    return m_chooser;
}

QMessageBox *VLBluetoothController::alert() const
{
    return m_alert;
}

void VLBluetoothController::selectBluetoothDevice(QWidget *parent)
{
    if (m_chooser) {
        m_chooser->raise();
        m_chooser->activateWindow();
        return;
    }
    m_chooser = new VLBluetoothScannerChooser(m_host.makeServiceDiscovery(), parent);
    m_chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_chooser, &QDialog::finished, this, &VLBluetoothController::chooserFinished);
    m_chooser->open();
}

void VLBluetoothController::chooserFinished(int result)
{
    VLBluetoothScannerChooser *chooser = m_chooser;
    // Cleared before any signal goes out, so that a listener asking for a new choice opens a fresh
    // dialog instead of raising this closing one.
    m_chooser = nullptr;
    QWidget *parent = chooser ? chooser->parentWidget() : nullptr;
    const std::optional<VLBluetoothService> service
        = chooser && result == QDialog::Accepted ? chooser->chosenService() : std::nullopt;
    // A cancelled choice keeps the scanner chosen before, and still tells that none was taken.
    if (!service || !chooseService(*service))
        showUnavailableAlert(parent);
}

bool VLBluetoothController::chooseService(const VLBluetoothService &service)
{
    if (!service.hasRfcommChannel()) {
        const bool had = m_device.has_value();
        // The old device is still set here, so a stateChanged() sent from this call shows the old
        // choice; the signals below report the cleared one.
        endConnection();
        m_device.reset();
        if (had)
            Q_EMIT deviceChanged();
        Q_EMIT stateChanged();
        return false;
    }
    if (m_device == service)
        return true;
    // The channel of the scanner chosen before goes; the listeners go on with the new one.
    dropChannel();
    m_connected = false;
    m_device = service;
    Q_EMIT deviceChanged();
    Q_EMIT stateChanged();
    // Without users the choice is only kept, and beginUse() opens the line later.
    if (m_users > 0)
        startConnection();
    return true;
}

void VLBluetoothController::showUnavailableAlert(QWidget *parent)
{
    delete m_alert;
    m_alert = VLCategory::warningAlertWithTitle(VLLocalizedString(QStringLiteral("Bluetooth scanner not available.")),
        VLLocalizedString(QStringLiteral("The Bluetooth scanner that you selected is not available.")), parent);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->open();
}

// --- The connection ----------------------------------------------------------------------------------

VLBluetoothController::State VLBluetoothController::state() const
{
    if (!m_device)
        return State::noScanner;
    if (m_connected)
        return State::connected;
    // While a retry is opening, the timer still runs and the answer is reconnecting; a first open,
    // without the timer, reads as chosen.
    if (m_reconnectTimer.isActive())
        return State::reconnecting;
    return State::chosen;
}

void VLBluetoothController::setShouldReconnect(bool reconnect)
{
    m_shouldReconnect = reconnect;
}

void VLBluetoothController::startConnection()
{
    // A channel that is open or still opening blocks a second one, so a timer turn during a slow
    // attempt does nothing.
    if (!m_device || !m_device->hasRfcommChannel() || m_channel)
        return;
    std::unique_ptr<VLBluetoothChannel> channel = m_host.makeChannel();
    if (!channel)
        return;
    m_channel = channel.release();
    // The controller owns the channel as its Qt parent; m_channel only points to it.
    m_channel->setParent(this);
    // Connected before open(), so that an answer given inside that call is not missed.
    connect(m_channel, &VLBluetoothChannel::opened, this, &VLBluetoothController::channelOpened);
    connect(m_channel, &VLBluetoothChannel::failed, this, &VLBluetoothController::channelFailed);
    connect(m_channel, &VLBluetoothChannel::closed, this, &VLBluetoothController::channelClosed);
    connect(m_channel, &VLBluetoothChannel::dataReceived, this, &VLBluetoothController::handleData);
    m_channel->open(*m_device);
}

void VLBluetoothController::channelOpened()
{
    m_connected = true;
    m_reconnectTimer.stop();
    Q_EMIT stateChanged();
}

void VLBluetoothController::channelFailed()
{
    // Nothing changes: a running reconnection tries again at its next turn.
    dropChannel();
}

void VLBluetoothController::channelClosed()
{
    dropChannel();
    m_connected = false;
    if (!m_shouldReconnect) {
        endConnection();
    } else {
        // The first new attempt comes one full interval later, 15000 ms by default, not at once.
        m_reconnectTimer.start(g_reconnectInterval);
    }
    Q_EMIT stateChanged();
}

void VLBluetoothController::dropChannel()
{
    if (!m_channel)
        return;
    // Cut off first, otherwise a closed() signal caused by close() would reach channelClosed() and
    // could start the reconnection.
    m_channel->disconnect(this);
    m_channel->close();
    // Later: the channel may be in the middle of its own signal.
    m_channel->deleteLater();
    m_channel = nullptr;
    // A frame begun on the old line never ends on a new one.
    m_reader.clear();
}

void VLBluetoothController::endConnection()
{
    // Taken before the cleanup, which makes both tests false.
    const bool changes = m_channel || m_reconnectTimer.isActive();
    m_reconnectTimer.stop();
    dropChannel();
    m_connected = false;
    if (changes)
        Q_EMIT stateChanged();
}

void VLBluetoothController::beginUse()
{
    ++m_users;
    setShouldReconnect(true);
    startConnection();
}

void VLBluetoothController::endUse()
{
    // A surplus end is ignored: from a count of -1 the next beginUse() would reach only 0, and
    // chooseService() would then not open the line.
    if (m_users == 0)
        return;
    // With two users, the first end leaves 1 and the line stays open; the second reaches 0 and
    // closes it.
    if (--m_users > 0)
        return;
    setShouldReconnect(false);
    endConnection();
}

// --- Frames and acknowledgements ---------------------------------------------------------------------

void VLBluetoothController::handleData(const QByteArray &chunk)
{
    // The list is separate from the reader, so an observer that ends the connection, which clears
    // the reader, does not disturb the loop.
    const QList<VLBluetoothFrameReader::Frame> frames = m_reader.read(chunk);
    for (const VLBluetoothFrameReader::Frame &frame : frames) {
        // Set before posting, so that an observer reading validationCode() gets the one of its own
        // frame.
        m_validationCode = frame.validationCode;
        VLNotificationCenter::defaultCenter().post(scanCompleteNotification, QVariant::fromValue<QObject *>(this),
            {{QStringLiteral("code"), frame.code}, {QStringLiteral("validationCode"), frame.validationCode}});
    }
}

void VLBluetoothController::codeWasReceivedSuccessfully(const QString &validationCode)
{
    // The scanner reads the code back in its own 8-bit form; characters without one are left out.
    QByteArray bytes;
    for (const QChar character : validationCode) {
        if (character.unicode() <= 0xff)
            bytes.append(char(character.unicode()));
    }
    // For "0042" the scanner gets five bytes: the four digits, then 0x06.
    bytes.append(VLBluetoothFrameReader::acknowledge);
    sendThisBuffer(bytes);
}

bool VLBluetoothController::sendThisBuffer(const QByteArray &bytes)
{
    // m_channel is also set while the line is still opening, so m_connected must be tested too.
    if (!m_channel || !m_connected)
        return false;
    return m_channel->write(bytes);
}
