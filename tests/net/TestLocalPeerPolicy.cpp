/*
 * Checks how a peer's address is judged against the machine's own interface addresses and prefix
 * lengths. The list of interfaces is built by hand and passed in, so the verdicts do not depend on
 * the network of the machine that runs the tests.
 */
#include <gtest/gtest.h>

#include "net/VLLocalPeerPolicy.h"

namespace {

QNetworkAddressEntry entry(const char *address, int prefixLength)
{
    QNetworkAddressEntry result;
    result.setIp(QHostAddress(QString::fromLatin1(address)));
    result.setPrefixLength(prefixLength);
    return result;
}

struct PeerCase
{
    const char *peer;
    bool onLink;
};

TEST(LocalPeerPolicy, OnlyPeersOnTheMachinesLinksAreServed)
{
    // A machine on a home network, with a public IPv6 address as well.
    const QList<QNetworkAddressEntry> entries = {
        entry("192.168.1.20", 24),
        entry("10.8.0.5", 16),
        entry("2001:db8:1:2::20", 64),
        entry("fe80::1", 64),
    };
    const PeerCase cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.2", true},
        {"::1", true},
        {"192.168.1.77", true},
        {"192.168.2.77", false},
        {"10.8.200.1", true},
        {"10.9.0.1", false},
        {"8.8.8.8", false},
        {"169.254.3.4", true},
        {"::ffff:192.168.1.77", true},
        {"::ffff:8.8.8.8", false},
        {"::ffff:127.0.0.1", true},
        {"fe80::abcd", true},
        {"2001:db8:1:2::99", true},
        {"2001:db8:1:3::99", false},
        {"2a00:1450::1", false},
    };
    for (const PeerCase &row : cases) {
        SCOPED_TRACE(row.peer);
        EXPECT_EQ(VLLocalPeerPolicy::isOnLink(QHostAddress(QString::fromLatin1(row.peer)), entries), row.onLink);
    }
}

TEST(LocalPeerPolicy, WithoutInterfacesOnlyLoopbackAndLinkLocalPass)
{
    EXPECT_TRUE(VLLocalPeerPolicy::isOnLink(QHostAddress(QStringLiteral("127.0.0.1")), {}));
    EXPECT_TRUE(VLLocalPeerPolicy::isOnLink(QHostAddress(QStringLiteral("fe80::2")), {}));
    EXPECT_FALSE(VLLocalPeerPolicy::isOnLink(QHostAddress(QStringLiteral("192.168.1.2")), {}));
    // A default-constructed address is null and belongs to no link.
    EXPECT_FALSE(VLLocalPeerPolicy::isOnLink(QHostAddress(), {}));
}

} // namespace
