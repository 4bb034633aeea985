/*
 * Plays the Bluetooth side of a scan in memory, so that tests can decide how opening, writing and
 * closing turn out. The host hands out channels and discoveries; channels read its settings and
 * record opened services and written bytes in it through a reference, so it must outlive them.
 * Automatic answers come through zero timers, after the starting call has returned.
 */
#include "FakeBluetooth.h"

#include <QTimer>

FakeBluetoothChannel::FakeBluetoothChannel(FakeBluetoothHost &host)
    : m_host(host)
{
}

void FakeBluetoothChannel::open(const VLBluetoothService &service)
{
    m_host.opened << service;
    m_opening = true;
    if (m_host.openAnswer == FakeBluetoothHost::OpenAnswer::wait)
        return;
    const bool success = m_host.openAnswer == FakeBluetoothHost::OpenAnswer::succeed;
    QTimer::singleShot(0, this, [this, success] { answerOpen(success); });
}

void FakeBluetoothChannel::answerOpen(bool success)
{
    // Drops an answer to a line that was closed meanwhile or already answered; close() is final,
    // so a later open() gets no signal either.
    if (!m_opening || m_closed)
        return;
    m_opening = false;
    m_open = success;
    if (success)
        Q_EMIT opened();
    else
        Q_EMIT failed();
}

bool FakeBluetoothChannel::write(const QByteArray &bytes)
{
    if (!m_open || m_host.writesFail)
        return false;
    m_host.written << bytes;
    return true;
}

void FakeBluetoothChannel::close()
{
    m_opening = false;
    m_open = false;
    m_closed = true;
}

void FakeBluetoothChannel::send(const QByteArray &chunk)
{
    if (m_open)
        Q_EMIT dataReceived(chunk);
}

void FakeBluetoothChannel::closeFromScanner()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT closed();
}

FakeServiceDiscovery::FakeServiceDiscovery(QList<VLBluetoothService> services)
    : m_services(std::move(services))
{
}

void FakeServiceDiscovery::start()
{
    QTimer::singleShot(0, this, [this] {
        // A stop() before the timer fires suppresses the results and finished() alike.
        if (m_stopped)
            return;
        for (const VLBluetoothService &service : std::as_const(m_services))
            Q_EMIT serviceDiscovered(service);
        Q_EMIT finished();
    });
}

std::unique_ptr<VLBluetoothChannel> FakeBluetoothHost::makeChannel()
{
    auto channel = std::make_unique<FakeBluetoothChannel>(*this);
    // Kept before ownership moves to the caller; the QPointer turns null when the channel is
    // deleted.
    channels << channel.get();
    return channel;
}

std::unique_ptr<VLBluetoothServiceDiscovery> FakeBluetoothHost::makeServiceDiscovery()
{
    return std::make_unique<FakeServiceDiscovery>(services);
}

VLBluetoothService FakeBluetoothHost::scanner(int rfcommChannel)
{
    return {QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Barcode Scanner"), QStringLiteral("Serial Port"),
        rfcommChannel};
}

VLBluetoothService FakeBluetoothHost::headset()
{
    return {QStringLiteral("00:11:22:33:44:66"), QStringLiteral("Headset"), QStringLiteral("Audio Sink"), -1};
}
