/*
 * Runs a Qt discovery agent for each search and passes on the services it finds. Completion,
 * cancellation, an error and a missing adapter all lead to finish(), which emits finished() once,
 * while a stop() from outside ends the search silently.
 */
#include "net/VLQtServiceDiscovery.h"

#include <QBluetoothLocalDevice>
#include <QBluetoothServiceDiscoveryAgent>
#include <QBluetoothServiceInfo>

VLQtServiceDiscovery::VLQtServiceDiscovery(QObject *parent)
    : VLBluetoothServiceDiscovery(parent)
{
}

VLQtServiceDiscovery::~VLQtServiceDiscovery()
{
    stop();
}

void VLQtServiceDiscovery::start()
{
    if (m_running)
        return;
    m_running = true;
    // Without an adapter the agent has nothing to search with: the search ends at once.
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        // Queued, so that finished() is not emitted from inside start(); if stop() comes first,
        // finish() finds m_running cleared and emits nothing.
        QMetaObject::invokeMethod(this, &VLQtServiceDiscovery::finish, Qt::QueuedConnection);
        return;
    }
    m_agent = new QBluetoothServiceDiscoveryAgent(this);
    connect(m_agent, &QBluetoothServiceDiscoveryAgent::serviceDiscovered, this,
        [this](const QBluetoothServiceInfo &info) {
            VLBluetoothService service;
            service.deviceAddress = info.device().address().toString();
            service.deviceName = info.device().name();
            service.serviceName = info.serviceName();
            service.rfcommChannel = info.serverChannel();
            Q_EMIT serviceDiscovered(service);
        });
    connect(m_agent, &QBluetoothServiceDiscoveryAgent::finished, this, &VLQtServiceDiscovery::finish);
    connect(m_agent, &QBluetoothServiceDiscoveryAgent::canceled, this, &VLQtServiceDiscovery::finish);
    connect(m_agent, &QBluetoothServiceDiscoveryAgent::errorOccurred, this, &VLQtServiceDiscovery::finish);
    m_agent->start(QBluetoothServiceDiscoveryAgent::FullDiscovery);
}

void VLQtServiceDiscovery::finish()
{
    if (!m_running)
        return;
    // Done before the signal, so that a slot of finished() can call start() again.
    stop();
    Q_EMIT finished();
}

void VLQtServiceDiscovery::stop()
{
    m_running = false;
    if (!m_agent)
        return;
    // Disconnected first, so that a cancellation caused by stop() does not lead back into
    // finish().
    m_agent->disconnect(this);
    m_agent->stop();
    // Not deleted directly, as this may run inside one of the agent's own signals.
    m_agent->deleteLater();
    m_agent = nullptr;
}
