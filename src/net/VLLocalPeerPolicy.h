#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>

// Which peers the local servers talk to: the machine itself, link-local addresses and addresses on
// a subnet of one of the machine's interfaces. Service discovery does not cross routers, so a
// phone that found a service is on-link; a machine with a public address does not serve the
// Internet.
namespace VLLocalPeerPolicy {

// An IPv4-mapped IPv6 peer counts as its IPv4 address.
bool isOnLink(const QHostAddress &peer, const QList<QNetworkAddressEntry> &entries);
// Against the machine's interfaces as they are now.
bool isOnLink(const QHostAddress &peer);

} // namespace VLLocalPeerPolicy
