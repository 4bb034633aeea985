#pragma once

#include "net/VLBluetoothServiceDiscovery.h"

class QBluetoothServiceDiscoveryAgent;

// Service discovery through Qt over every device in reach, every service offered (no filter: a
// scanner may name its serial service in any way).
class VLQtServiceDiscovery : public VLBluetoothServiceDiscovery
{
    Q_OBJECT

public:
    explicit VLQtServiceDiscovery(QObject *parent = nullptr);
    ~VLQtServiceDiscovery() override;

    void start() override;
    void stop() override;

private:
    void finish();

    QBluetoothServiceDiscoveryAgent *m_agent = nullptr;
    bool m_running = false;
};
