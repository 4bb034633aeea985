#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLProductPageMember.h"

// What the families of product-page fetchers share: a member's row as the site's answers, the
// product page checked and decoded, and the steps that every kind takes alike (price, cover).
class VLProductPageFetcher : public VLFetcherAmazon
{
public:
    // The row must outlive the fetcher (the families keep theirs as constant tables).
    VLProductPageFetcher(const VLProductPageMember &member, QString family, QObject *parent = nullptr);

    const VLProductPageMember &member() const { return m_member; }

    QString site() const override { return m_member.site; }
    QString name() const override;
    QString locale() const override { return m_member.locale; }
    QString className() const override { return m_member.className(m_family); }

    // The first decimal price of the list, new, used and collectible offers, when requested.
    void storePrice(const QVariantMap &page);
    // "numberOfMedia" from the scraped number of discs, when requested.
    void processNumberOfDiscs(const QVariantMap &page);

protected:
    bool isRequestedKey(const QString &key) const { return requestedFetchKeys().contains(key); }
    // Queues the product page of a checked code as "main" and makes it the current page.
    void queueProductPage(const QString &code);
    // Starts with the product page of the input's ASIN, else with the seller search for its UPC,
    // else with nothing to fetch. A text that is no ASIN or UPC is no code: it never goes into an
    // address.
    void startWithAsinOrUpc(const QVariantMap &input);
    // The identifiers such a start keeps of its input, for fetchKeyIdentifierDictionary().
    static QVariantMap asinAndUpcIdentifiers();
    // The product page in the member's encodings; nothing, after giving up, when the site answered
    // with an error, the bytes read in none of them or the page has no heading.
    std::optional<QString> productPageOrBail();
    // The scraper's result of the product page just read.
    QVariantMap scrapedPage(const QString &page);
    // Copies a scraped value under the same key when it is requested.
    void copyRequested(const QVariantMap &page, const QString &key);
    // Keeps the downloaded cover when it makes a picture.
    void storeCover();

private:
    const VLProductPageMember &m_member;
    QString m_family;
};
