/*
 * Answers from a cached value whether a Bluetooth adapter exists, and makes a new channel or
 * search, owned by the caller, on each request.
 */
#include "net/VLQtBluetoothHost.h"

#include <QBluetoothLocalDevice>

#include "net/VLQtServiceDiscovery.h"
#include "net/VLRfcommChannel.h"

namespace {

constexpr qint64 answerLifeMilliseconds = 5000;

} // namespace

bool VLQtBluetoothHost::hasHostController() const
{
    // The timer is invalid until the first call, which therefore always asks.
    if (!m_asked.isValid() || m_asked.hasExpired(answerLifeMilliseconds)) {
        m_hasHostController = !QBluetoothLocalDevice::allDevices().isEmpty();
        m_asked.start();
    }
    return m_hasHostController;
}

std::unique_ptr<VLBluetoothChannel> VLQtBluetoothHost::makeChannel()
{
    return std::make_unique<VLRfcommChannel>();
}

std::unique_ptr<VLBluetoothServiceDiscovery> VLQtBluetoothHost::makeServiceDiscovery()
{
    return std::make_unique<VLQtServiceDiscovery>();
}
