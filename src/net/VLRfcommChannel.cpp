#include "net/VLRfcommChannel.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>

VLRfcommChannel::VLRfcommChannel(QObject *parent)
    : VLBluetoothChannel(parent)
{
}

VLRfcommChannel::~VLRfcommChannel()
{
    close();
}

void VLRfcommChannel::open(const VLBluetoothService &service)
{
    if (m_state != State::idle)
        return;
    m_state = State::opening;
    const QBluetoothAddress address(service.deviceAddress);
    if (address.isNull() || !service.hasRfcommChannel()) {
        fail();
        return;
    }
    m_socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this);
    connect(m_socket, &QBluetoothSocket::connected, this, [this] {
        if (m_state != State::opening)
            return;
        m_state = State::open;
        Q_EMIT opened();
    });
    connect(m_socket, &QBluetoothSocket::readyRead, this, [this] {
        if (m_state == State::open)
            Q_EMIT dataReceived(m_socket->readAll());
    });
    connect(m_socket, &QBluetoothSocket::errorOccurred, this, [this] {
        if (m_state == State::opening)
            fail();
    });
    connect(m_socket, &QBluetoothSocket::disconnected, this, [this] {
        if (m_state == State::opening) {
            fail();
        } else if (m_state == State::open) {
            m_state = State::ended;
            Q_EMIT closed();
        }
    });
    m_socket->connectToService(address, quint16(service.rfcommChannel));
    // A socket that could not even begin (no Bluetooth in the kernel, no adapter) may stay
    // unconnected without a word.
    if (m_state == State::opening && m_socket->state() == QBluetoothSocket::SocketState::UnconnectedState)
        fail();
}

void VLRfcommChannel::fail()
{
    m_state = State::ended;
    // The socket may report its error from inside connectToService(); the caller hears of it only
    // after open() returned, as the channel promises.
    QMetaObject::invokeMethod(this, &VLBluetoothChannel::failed, Qt::QueuedConnection);
}

bool VLRfcommChannel::write(const QByteArray &bytes)
{
    if (m_state != State::open || !m_socket)
        return false;
    return m_socket->write(bytes) == bytes.size();
}

void VLRfcommChannel::close()
{
    m_state = State::ended;
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}
