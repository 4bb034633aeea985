#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One serial service of a Bluetooth device, as service discovery reports it.
struct VLBluetoothService
{
    QString deviceAddress;
    QString deviceName;
    QString serviceName;
    // The RFCOMM channel the service listens on; -1 when the service offers none, and so cannot be
    // opened as a serial line.
    int rfcommChannel = -1;

    bool hasRfcommChannel() const { return rfcommChannel >= 1 && rfcommChannel <= 30; }
    bool operator==(const VLBluetoothService &other) const = default;
};

// A serial line to a Bluetooth device. Opening is asynchronous: open() returns at once and the
// channel later answers with opened() or failed(), never both and never from inside open(). Once
// open, the bytes the device sends arrive through dataReceived(), and closed() tells that the device
// (or the link) ended the line; close() ends it from this side and emits nothing.
class VLBluetoothChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void open(const VLBluetoothService &service) = 0;
    // Whether every byte was handed to the line; false when the channel is not open.
    virtual bool write(const QByteArray &bytes) = 0;
    virtual void close() = 0;

Q_SIGNALS:
    void opened();
    void failed();
    void dataReceived(const QByteArray &bytes);
    void closed();
};
