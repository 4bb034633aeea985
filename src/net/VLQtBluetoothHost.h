#pragma once

#include <QElapsedTimer>

#include "net/VLBluetoothHost.h"

// The machine's Bluetooth through Qt (BlueZ over the system bus). Without a Bluetooth daemon or
// adapter it reports no host controller at once, and its channels and searches fail quietly.
class VLQtBluetoothHost : public VLBluetoothHost
{
public:
    // The answer is kept a few seconds: menus ask it each time they are validated, and each asking
    // is a call to the Bluetooth daemon.
    bool hasHostController() const override;
    std::unique_ptr<VLBluetoothChannel> makeChannel() override;
    std::unique_ptr<VLBluetoothServiceDiscovery> makeServiceDiscovery() override;

private:
    mutable QElapsedTimer m_asked;
    mutable bool m_hasHostController = false;
};
