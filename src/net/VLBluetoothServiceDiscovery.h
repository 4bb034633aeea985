#pragma once

#include <QObject>

#include "net/VLBluetoothChannel.h"

// A search for the services the Bluetooth devices in reach offer. start() returns at once; each
// service found arrives through serviceDiscovered(), and finished() ends the search, also when it
// could not run at all.
class VLBluetoothServiceDiscovery : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void serviceDiscovered(const VLBluetoothService &service);
    void finished();
};
