#pragma once

#include <memory>

class VLBluetoothChannel;
class VLBluetoothServiceDiscovery;

// The computer's Bluetooth side: whether it has a host controller, and the channels and service
// searches made through it. VLQtBluetoothHost is the machine's; tests give a fake.
class VLBluetoothHost
{
public:
    virtual ~VLBluetoothHost() = default;

    virtual bool hasHostController() const = 0;
    virtual std::unique_ptr<VLBluetoothChannel> makeChannel() = 0;
    virtual std::unique_ptr<VLBluetoothServiceDiscovery> makeServiceDiscovery() = 0;
};
