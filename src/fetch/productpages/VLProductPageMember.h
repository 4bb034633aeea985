#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "fetch/productpages/VLPageDateReader.h"

// One country site of a family of product-page fetchers: everything in which the family's members
// differ. A family keeps its members as a table of these rows, each one row of its VLFetcherFamily,
// so that eight countries are eight rows of data over one body of logic.
struct VLProductPageMember
{
    // The country as the class names and the site list write it ("US", "UK").
    QString country;
    // The site the member reads (a name of VLSiteHosts).
    QString site;
    // The display name's key in the strings table ("Amazon US").
    QString nameKey;
    // The country code of the scraper's tables, copied into results as "locale" ("US", "GB").
    QString locale;
    // The product page's path and query on the site, "%1" standing for the product's code.
    QString productPath;
    // The encodings the product page is tried in, in order.
    QList<QByteArray> encodings;
    VLPageDateReader::Rule dateRule;

    // The class name of the member in a family ("VLFetcherBooksAmazon" + "US").
    QString className(const QString &family) const { return family + country; }
    // The address of the product page of a code that is already checked.
    QUrl productUrl(const QString &code) const;

    // The row of a country of the shop ("UK"), whose site reports in the locale ("GB"): its own
    // site, name and product path; the Japanese site shows the English version of its pages.
    static VLProductPageMember shopCountry(
        const QString &country, const QString &locale, VLPageDateReader::Rule dateRule);

    // The encodings of most sites, and of the Japanese one.
    static const QList<QByteArray> utf8Encodings;
    static const QList<QByteArray> japaneseEncodings;

    // The codes as they may go into an address; nothing when the text is no such code. An ISBN is
    // nine digits with a check digit or "X", or thirteen digits; a UPC is digits; an ASIN is
    // letters and digits. Blanks are dropped first.
    static std::optional<QString> checkedIsbn(const QString &text);
    static std::optional<QString> checkedUpc(const QString &text);
    static std::optional<QString> checkedAsin(const QString &text);
};
