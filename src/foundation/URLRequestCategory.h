#pragma once

#include <QNetworkRequest>
#include <QString>

namespace VLCategory {

// The "User-Agent" text that every fetch request carries: the sites answer it with the pages that
// the fetchers read.
QString fetchUserAgent();

// A copy of the request with the fetch "User-Agent" header.
QNetworkRequest updatedHeaderRequest(const QNetworkRequest &request);

// The same for a system that describes its version as given ("Version 10.15.7 (Build 19H2)"): a
// copy without the header for versions before 10.12 or a text with no readable version.
QNetworkRequest updatedHeaderRequest(const QNetworkRequest &request, const QString &systemVersionText);

} // namespace VLCategory
