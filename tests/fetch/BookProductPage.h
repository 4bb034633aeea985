#pragma once

#include <QString>
#include <QUrl>
#include <stdexcept>

#include "TestSupport.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"

namespace FetchTest {

// The shop's US book site.
inline const VLFetcherBooksAmazon::Member &usBookMember()
{
    for (const VLFetcherBooksAmazon::Member &member : VLFetcherBooksAmazon::members()) {
        if (member.site.country == QLatin1String("US"))
            return member;
    }
    throw std::out_of_range("no US member");
}

// The US product page of the book "Harbour Tales", its cover under imagesBase.
inline QByteArray usBookProductPage(const QString &imagesBase)
{
    const QString locale = usBookMember().site.locale;
    const auto label = [&locale](const char *key) {
        return VLFetcherAmazon::labelsForLocale(locale).value(QLatin1String(key)).value(0);
    };
    QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/book-bulleted.html")));
    page.replace("DETAILS_HEADING", VLFetcherAmazon::detailsHeading(locale))
        .replace("PUBLISHER_LABEL", label("publisher"))
        .replace("LANGUAGE_LABEL", label("language"))
        .replace("SERIES_LABEL", label("series"))
        .replace("PAGES_WORD", "pages")
        .replace("EDITION_TEXT", "2nd edition")
        .replace("DATE_TEXT", "March 3, 2005")
        .replace("IMAGES_BASE", imagesBase);
    return page.toUtf8();
}

// The path and query of an address, as a loopback server records a request for it.
inline QString targetOf(const QUrl &url)
{
    return url.path(QUrl::FullyEncoded)
        + (url.hasQuery() ? QStringLiteral("?") + url.query(QUrl::FullyEncoded) : QString());
}

} // namespace FetchTest
