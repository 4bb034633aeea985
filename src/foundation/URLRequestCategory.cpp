/*
 * Puts a fixed User-Agent on copies of network requests, so the caller's request stays unchanged;
 * the overload with a version text hands over to the plain one from 10.12 on.
 */
#include "foundation/URLRequestCategory.h"

#include <QStringList>
#include <algorithm>

#include "foundation/StringCategory.h"

namespace VLCategory {

QString fetchUserAgent()
{
    return QStringLiteral("CFNetwork/811.5.4 Darwin/16.7.0 (x86_64)");
}

QNetworkRequest updatedHeaderRequest(const QNetworkRequest &request)
{
    QNetworkRequest copy = request;
    copy.setHeader(QNetworkRequest::UserAgentHeader, fetchUserAgent());
    return copy;
}

QNetworkRequest updatedHeaderRequest(const QNetworkRequest &request, const QString &systemVersionText)
{
    // The first word with a dot counts as the version: "Version 10.15.7 (Build 19H2)" gives
    // "10.15.7", so major 10 and minor 15 pass.
    const QStringList words = systemVersionText.split(QLatin1Char(' '));
    const auto version = std::find_if(
        words.cbegin(), words.cend(), [](const QString &word) { return word.contains(QLatin1Char('.')); });
    if (version == words.cend())
        return request;
    const QStringList parts = version->split(QLatin1Char('.'));
    if (parts.size() < 2)
        return request;
    const qlonglong major = integerValue(parts.at(0));
    const qlonglong minor = integerValue(parts.at(1));
    // Numbers, not texts, are compared: 10.9 stays below 10.12.
    if (major > 10 || (major == 10 && minor >= 12))
        return updatedHeaderRequest(request);
    return request;
}

} // namespace VLCategory
