#pragma once

#include <QList>
#include <QPointer>

#include "net/VLBluetoothChannel.h"
#include "net/VLBluetoothHost.h"
#include "net/VLBluetoothServiceDiscovery.h"

class FakeBluetoothHost;

// A serial line that the test plays the scanner of: it answers an open as the host is told to,
// takes what is written and sends chunks or closes the line when the test says so.
class FakeBluetoothChannel : public VLBluetoothChannel
{
    Q_OBJECT

public:
    explicit FakeBluetoothChannel(FakeBluetoothHost &host);

    void open(const VLBluetoothService &service) override;
    bool write(const QByteArray &bytes) override;
    void close() override;

    bool isOpen() const { return m_open; }
    bool isClosed() const { return m_closed; }
    // Answers an open left waiting.
    void answerOpen(bool success);
    // The scanner sends bytes, or ends the line.
    void send(const QByteArray &chunk);
    void closeFromScanner();

private:
    FakeBluetoothHost &m_host;
    bool m_opening = false;
    bool m_open = false;
    bool m_closed = false;
};

// Finds the host's services, each once, one turn of the event loop after it starts.
class FakeServiceDiscovery : public VLBluetoothServiceDiscovery
{
    Q_OBJECT

public:
    explicit FakeServiceDiscovery(QList<VLBluetoothService> services);
    void start() override;
    void stop() override { m_stopped = true; }

private:
    QList<VLBluetoothService> m_services;
    bool m_stopped = false;
};

// A computer with (or without) a Bluetooth host controller, whose scanners the test plays.
class FakeBluetoothHost : public VLBluetoothHost
{
public:
    enum class OpenAnswer { succeed, fail, wait };

    bool hasHostController() const override { return controller; }
    std::unique_ptr<VLBluetoothChannel> makeChannel() override;
    std::unique_ptr<VLBluetoothServiceDiscovery> makeServiceDiscovery() override;

    // The channel made last (nullptr once the controller deleted it).
    FakeBluetoothChannel *channel() const { return channels.isEmpty() ? nullptr : channels.last().data(); }

    // A scanner's serial service, and a service of the same device without a serial line.
    static VLBluetoothService scanner(int rfcommChannel = 1);
    static VLBluetoothService headset();

    bool controller = true;
    OpenAnswer openAnswer = OpenAnswer::succeed;
    bool writesFail = false;
    QList<VLBluetoothService> services;
    QList<QPointer<FakeBluetoothChannel>> channels;
    QList<VLBluetoothService> opened;
    QList<QByteArray> written;
};
