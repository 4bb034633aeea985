#pragma once

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// The links of an item to the pages where it can be looked at or bought: the online store of the
// item's country, found by the item's code, and for comics their pages in the two comic databases.
//
// A link is a dictionary {"site": the site's name as the user sees it, "url": the link as a QUrl}.
// The web addresses of the sites are configuration (VLSiteHosts); the paths are the sites' own.
class VLShopLinks
{
public:
    VLShopLinks() = delete;

    static const QString siteKey;
    static const QString urlKey;

    // One row of the store table: a country whose items link to a store.
    struct Store
    {
        const char *countryCode;
        // The store's name, a key of the default strings table.
        const char *siteLabel;
        // The store's entry in the site hosts table.
        const char *hostSite;
    };
    static const QList<Store> &stores();

    // What follows the code in a store link: the associate tag trimmed, or nothing when it is
    // null or blank. Callers pass "/ref=nosim/" and the user's tag, or nothing.
    static QString associateTagSuffix(const QString &associateTag);

    // The store link of a book (or comic) by its ISBN: the ISBN without separators. An empty
    // dictionary when the ISBN does not pass the code rules, the country has no store or the link
    // is no valid address.
    static QVariantMap isbnStoreLink(const QString &isbn, const QString &countryCode, const QString &associateTag);

    // The store link of an album or movie by its ASIN, put in as stored; empty as above.
    static QVariantMap asinStoreLink(const QString &asin, const QString &countryCode, const QString &associateTag);

    // The links of a comic, in order: its Grand Comics Database page when "gcdn" is not blank, its
    // ComicBookDB page when "cbdbn" is not blank, its store page when there is one. The comic
    // databases get no associate tag.
    static QVariantList comicLinks(const QString &gcdn, const QString &cbdbn, const QString &isbn,
        const QString &countryCode, const QString &associateTag);

    // The address of the first link; an empty address when there is none.
    static QUrl firstUrl(const QVariantList &links);

private:
    static QVariantMap storeLink(const QString &code, const QString &countryCode, const QString &associateTag);
    static QVariantMap link(const QString &siteLabel, const QString &hostSite, const QString &pathAndQuery);
};
