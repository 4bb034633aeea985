#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "fetch/VLFetcherFamily.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/advertising/VLProductServiceMember.h"
#include "fetch/productpages/VLMovieCastLookup.h"

// A movie looked up through the product-advertising web service, by its UPC, else its ASIN, on
// one country's service, with the characters its actors play from the movie database. The six
// countries are rows of one table; a fetcher reports the class name of its country
// ("VLFetcherMoviesAmazonXMLUS").
class VLFetcherMoviesAmazonXML : public VLProductServiceMember
{
    Q_OBJECT

public:
    // What movies read differently from one country to the next.
    struct Row
    {
        const VLProductServiceCountry *country;
        QString responseGroup;
        // The price comes from the offers: the list price among them, else an offer of the shop.
        bool priceFromOffers = false;
        // Names are written with a middle dot between their parts, which the program writes as a
        // blank.
        bool middleDotAsBlank = false;
    };

    // The common prefix of the rows' class names.
    static const QString classPrefix;
    static const QList<Row> &rows();
    // A row of the family for each row of rows(), in its order.
    static const VLFetcherFamily &family();

    explicit VLFetcherMoviesAmazonXML(const Row &row, QObject *parent = nullptr);

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Reads a movie out of the service's answer into dict(), queuing the cover pages and then the
    // movie database's search. False, with the reason, when the answer names no item.
    bool readAnswer(const QString &text, QString *failure = nullptr);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;
    // A redirect to a movie's page on the movie database goes to its full-credits page.
    std::optional<QUrl> urlForRedirectedURL(const QUrl &url) const override;

private:
    void readAttributes(const QString &attributes);
    void readOfferPrice(const QString &offers);
    void readDescription(const QString &reviews);
    // The actors of the answer, and the search for their roles by the title and year.
    void readCast(const QString &attributes);

    const Row &m_row;
    VLMovieCastLookup m_cast {VLMovieCastLookup::CellCleaner::RemoveTags};
};
