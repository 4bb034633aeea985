#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "TestSupport.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"
#include "foundation/CalendarCategory.h"

// The rows of the product-page members by country, for tests.
namespace ProductPageRows {

// The countries of the member tables, in their order.
inline const QStringList countries = {"US", "UK", "CA", "DE", "FR", "JP", "IT", "ES"};

inline const VLFetcherBooksAmazon::Member &bookMember(const QString &country)
{
    for (const VLFetcherBooksAmazon::Member &member : VLFetcherBooksAmazon::members()) {
        if (member.site.country == country)
            return member;
    }
    throw std::out_of_range("no such member");
}

inline const VLProductPageMember &albumMember(const QString &country)
{
    for (const VLProductPageMember &member : VLFetcherAlbumsAmazon::members()) {
        if (member.country == country)
            return member;
    }
    throw std::out_of_range("no such member");
}

inline const VLFetcherMoviesAmazon::Member &movieMember(const QString &country)
{
    for (const VLFetcherMoviesAmazon::Member &member : VLFetcherMoviesAmazon::members()) {
        if (member.site.country == country)
            return member;
    }
    throw std::out_of_range("no such member");
}

// The US shop's page of the book "Harbour Tales" (fixture book-bulleted.html) in the labels of the
// site's locale, its cover under imagesBase.
inline QByteArray usBookPage(const QString &imagesBase)
{
    const QString locale = bookMember(QStringLiteral("US")).site.locale;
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

// A stored date of the program: that day at 12:00.
inline QDateTime noon(int year, int month, int day)
{
    return VLCategory::dateWithYear(VLCategory::gregorianCalendar(), year, month, day, 12, 0, 0);
}

} // namespace ProductPageRows
