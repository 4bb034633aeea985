/*
 * Tests a peer's address against the subnets of the interfaces that are up, with both sides first
 * reduced to IPv4 where they are IPv4-mapped.
 */
#include "net/VLLocalPeerPolicy.h"

#include <QNetworkInterface>

namespace VLLocalPeerPolicy {

namespace {

QHostAddress unmapped(const QHostAddress &address)
{
    // Also set for a plain IPv4 address, which then comes back with the same value.
    bool isMapped = false;
    const quint32 ipv4 = address.toIPv4Address(&isMapped);
    return isMapped ? QHostAddress(ipv4) : address;
}

} // namespace

bool isOnLink(const QHostAddress &peer, const QList<QNetworkAddressEntry> &entries)
{
    const QHostAddress address = unmapped(peer);
    if (address.isNull())
        return false;
    if (address.isLoopback() || address.isLinkLocal())
        return true;
    for (const QNetworkAddressEntry &entry : entries) {
        const QHostAddress own = unmapped(entry.ip());
        // A prefix length of 0 would match the whole address family, and a negative one means the
        // netmask is unknown; neither may admit a peer.
        if (own.protocol() != address.protocol() || entry.prefixLength() <= 0)
            continue;
        if (address.isInSubnet(own, entry.prefixLength()))
            return true;
    }
    return false;
}

bool isOnLink(const QHostAddress &peer)
{
    QList<QNetworkAddressEntry> entries;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        if (networkInterface.flags().testFlag(QNetworkInterface::IsUp))
            entries << networkInterface.addressEntries();
    }
    return isOnLink(peer, entries);
}

} // namespace VLLocalPeerPolicy
