#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "fetch/VLFetcher.h"

// The base of the product-page fetchers of the shop's eight country sites. It reads one product
// page into a dictionary of everything the page shows (title, byline, prices, description, the
// labelled product details, tracks) through per-country label tables, finds a product by UPC
// through the site's seller search, finds the cover and corrects album titles and movie formats.
// The members add their site and their per-kind mapping.
class VLFetcherAmazon : public VLFetcher
{
    Q_OBJECT

public:
    // One attribute of the product details and the labels the site shows it under, per country.
    struct LabelRow
    {
        QString key;
        // US, GB, FR, DE, CA, JP, IT, ES; a second label after a "|".
        const char *labels[8];
    };

    // The country codes of the tables, in the order of LabelRow::labels.
    static const QStringList locales;
    static const QList<LabelRow> &labelTable();
    // The order in which the attribute keys are looked up.
    static const QStringList &labelKeyOrder();
    // Country code to the labels of each attribute key; empty for an unknown country.
    static QMap<QString, QStringList> labelsForLocale(const QString &locale);
    // The heading of the product-details block; empty for an unknown country.
    static QString detailsHeading(const QString &locale);
    // The currency of the country's prices; empty for an unknown country.
    static QString currencyCode(const QString &locale);

    // The site the member reads (a name of VLSiteHosts, "AmazonUS"); empty in this class.
    virtual QString site() const { return {}; }
    // The name under which the site's hosts are found ("amazon.com"); empty without a site.
    QString domain() const;
    QString type() const override;
    // The type of every fetcher of the shop, whether it reads product pages or the web service.
    static QString shopType();

    // Everything the product page shows, in the wording of the country's site. The page's own
    // address resolves the links read from it. Nothing for no page.
    QVariantMap dictionaryForString(
        const std::optional<QString> &page, const QString &locale, const QUrl &pageUrl = QUrl());

    static bool isValidSubtitle(const QString &text);
    // Whether the digits of a price make an amount from 0 to below 100000 (minor units).
    static bool isValidPrice(const QString &digits);
    // The dictionary's own key that equals the key ignoring case; empty when none does.
    static QString keyForDictionary(const QVariantMap &dictionary, const QString &key);

    // --- Search and corrections -------------------------------------------------------------
    // Queues the seller search for the input's UPC and makes it the current page.
    void setupUPCSearch();
    // Reads the seller search: queues the product page of the first result and answers true, or
    // gives up (bail) and answers false. The product page is the path and query on the site's host
    // with "%1" for the ASIN.
    bool handleUPCSearch(const QString &productPath = QStringLiteral("/gp/product/%1"));
    // Queues the large cover the product page shows, when the picture is requested.
    void processImagesFromMainSourceString(const std::optional<QString> &page);
    // Splits an album title into title and format ("Title (Format) [Edition]").
    void processTitleForAlbumsWithResultDictionary(QVariantMap &result);
    // The movie's format from the byline of its page.
    void processFormatForMoviesWithString(const QString &page);

    // The site name of the image server, whose base address holds the covers.
    static const QString imageSite;
    // The fetch keys of the pages a product-page lookup reads: the seller search by UPC, the
    // product page and the large cover.
    static const QString sellerSearchPage;
    static const QString mainPage;
    static const QString imageLargePage;

private:
    void readTitle(const QString &page, QVariantMap &result) const;
    void readByline(const QString &page, QVariantMap &result) const;
    void readArtists(const QString &page, QVariantMap &result) const;
    void readPrices(const QString &page, const QString &locale, QVariantMap &result) const;
    void readDescription(const QString &page, QVariantMap &result) const;
    void readBulletedDetails(const QString &page, VLRange block, const QString &locale, QVariantMap &result) const;
    void readTableDetails(const QString &page, const QString &locale, QVariantMap &result);
    void readTracks(const QString &page, const QUrl &pageUrl, QVariantMap &result) const;
    // A page address resolved against the page and kept when it is on this site or the image
    // server, over http or https.
    std::optional<QUrl> siteAddress(const QString &link, const QUrl &pageUrl) const;
};
