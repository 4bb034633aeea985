#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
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

// A stored date of the program: that day at 12:00.
inline QDateTime noon(int year, int month, int day)
{
    return VLCategory::dateWithYear(VLCategory::gregorianCalendar(), year, month, day, 12, 0, 0);
}

} // namespace ProductPageRows
