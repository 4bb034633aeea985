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

// The word the site of a locale writes for a key on its product pages.
inline QString labelOf(const QString &locale, const char *key)
{
    return VLFetcherAmazon::labelsForLocale(locale).value(QLatin1String(key)).value(0);
}

// The US shop's page of the book "Harbour Tales" (fixture book-bulleted.html) in the labels of the
// site's locale, its cover under imagesBase.
inline QByteArray usBookPage(const QString &imagesBase)
{
    const QString locale = bookMember(QStringLiteral("US")).site.locale;
    QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/book-bulleted.html")));
    page.replace("DETAILS_HEADING", VLFetcherAmazon::detailsHeading(locale))
        .replace("PUBLISHER_LABEL", labelOf(locale, "publisher"))
        .replace("LANGUAGE_LABEL", labelOf(locale, "language"))
        .replace("SERIES_LABEL", labelOf(locale, "series"))
        .replace("PAGES_WORD", "pages")
        .replace("EDITION_TEXT", "2nd edition")
        .replace("DATE_TEXT", "March 3, 2005")
        .replace("IMAGES_BASE", imagesBase);
    return page.toUtf8();
}

// A shop's album page (fixture album-bulleted.html) in the labels of the locale, its cover under
// imagesBase.
inline QString albumPage(const QString &locale, const QString &label, const QString &date, const QString &imagesBase)
{
    QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/album-bulleted.html")));
    page.replace("DETAILS_HEADING", VLFetcherAmazon::detailsHeading(locale))
        .replace("DISCS_LABEL", labelOf(locale, "numberOfDiscs"))
        .replace("LABEL_LABEL", labelOf(locale, "label"))
        .replace("LABEL_VALUE", label)
        .replace("DATE_TEXT", date)
        .replace("IMAGES_BASE", imagesBase);
    return page;
}

// A shop's movie page (fixture movie-bulleted.html) in the labels of the locale, its cover under
// imagesBase.
inline QString moviePage(const QString &locale, const QString &title, const QString &date, const QString &extraDetails,
    const QString &imagesBase)
{
    QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/movie-bulleted.html")));
    page.replace("TITLE_TEXT", title)
        .replace("DETAILS_HEADING", VLFetcherAmazon::detailsHeading(locale))
        .replace("ACTORS_LABEL", labelOf(locale, "actors"))
        .replace("DIRECTORS_LABEL", labelOf(locale, "directors"))
        .replace("RATIO_LABEL", labelOf(locale, "aspectRatio"))
        .replace("REGION_LABEL", labelOf(locale, "regionCode"))
        .replace("DISCS_LABEL", labelOf(locale, "numberOfDiscs"))
        .replace("RATING_LABEL", labelOf(locale, "audienceRating"))
        .replace("STUDIO_LABEL", labelOf(locale, "studio"))
        .replace("DATE_LABEL", labelOf(locale, "datePublished"))
        .replace("RUNTIME_LABEL", labelOf(locale, "duration"))
        .replace("DATE_TEXT", date)
        .replace("EXTRA_DETAILS", extraDetails)
        .replace("IMAGES_BASE", imagesBase);
    return page;
}

// A stored date of the program: that day at 12:00.
inline QDateTime noon(int year, int month, int day)
{
    return VLCategory::dateWithYear(VLCategory::gregorianCalendar(), year, month, day, 12, 0, 0);
}

} // namespace ProductPageRows
