#pragma once

#include <QString>
#include <QStringList>

#include "fetch/productpages/VLFetcherAmazon.h"

// A product-page fetcher of one country's site, as the members are: it starts from an ASIN, or
// from a UPC through the seller search, reads the product page through the scraper, keeps what
// is requested and fetches the cover.
class ProductPageFetcher : public VLFetcherAmazon
{
public:
    explicit ProductPageFetcher(QString site = QStringLiteral("AmazonUS"), QString locale = QStringLiteral("US"));

    QString site() const override { return m_site; }
    QString name() const override { return QStringLiteral("Shop ") + m_locale; }
    QString locale() const override { return m_locale; }
    QStringList fetchableKeys() const override;

    // The scraper's result of the last product page read.
    QVariantMap scraped;

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;

private:
    QString m_site;
    QString m_locale;
};
