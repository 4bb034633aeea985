#pragma once

#include <QString>
#include <QUrl>

namespace FetchTest {

// The path and query of an address, as a loopback server records a request for it.
inline QString targetOf(const QUrl &url)
{
    return url.path(QUrl::FullyEncoded)
        + (url.hasQuery() ? QStringLiteral("?") + url.query(QUrl::FullyEncoded) : QString());
}

} // namespace FetchTest
