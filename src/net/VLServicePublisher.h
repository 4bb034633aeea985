#pragma once

#include <QString>

// Makes a server known on the local network under a service type and name (DNS-SD in the domain
// "local."), so that a phone can find it without typing an address.
class VLServicePublisher
{
public:
    virtual ~VLServicePublisher() = default;

    // Announces the service at the port; a type is written as "_name._tcp." or without the last
    // dot. False when it cannot be announced now; publishing is never a reason not to serve.
    virtual bool publish(const QString &type, const QString &name, quint16 port) = 0;
    // Withdraws what publish() announced; harmless when nothing is announced.
    virtual void unpublish() = 0;
};
