#pragma once

#include <QByteArray>
#include <QString>

#include "net/VLServicePublisher.h"

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;

// Publishes through the Avahi daemon over the system bus, on all interfaces. The client waits for
// a daemon that is not running yet and registers again after a daemon restart; a name taken by
// another machine is replaced by Avahi's next alternative. Where no system bus or daemon can be
// reached at all, publish() answers false and nothing else happens.
class VLAvahiServicePublisher : public VLServicePublisher
{
public:
    VLAvahiServicePublisher() = default;
    ~VLAvahiServicePublisher() override;

    bool publish(const QString &type, const QString &name, quint16 port) override;
    void unpublish() override;

private:
    // Avahi's callbacks, on its own poll thread (which holds the poll's lock while they run).
    struct Callbacks;
    void registerService(AvahiClient *client);
    void stopPoll();

    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    QByteArray m_type;
    QByteArray m_name;
    quint16 m_port = 0;
};
