#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "fetch/VLFetcherFamily.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/advertising/VLProductServiceMember.h"

// A music album looked up through the product-advertising web service, by its UPC, else by its
// ASIN, on one country's service. The six countries are rows of one table: a fetcher is this class
// with its row, and it reports the class name of its country ("VLFetcherAlbumsAmazonXMLUS").
class VLFetcherAlbumsAmazonXML : public VLProductServiceMember
{
    Q_OBJECT

public:
    // What albums read differently from one country to the next.
    struct Row
    {
        const VLProductServiceCountry *country;
        QString responseGroup;
        // The elements holding the label and, with an "<Amount>" inside, the price.
        QString labelElement;
        QString priceElement;
    };

    // The common prefix of the rows' class names.
    static const QString classPrefix;
    static const QList<Row> &rows();
    // A row of the family for each row of rows(), in its order.
    static const VLFetcherFamily &family();

    explicit VLFetcherAlbumsAmazonXML(const Row &row, QObject *parent = nullptr);

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Reads the fields of an album out of the service's answer into dict(), queuing the cover
    // pages. The answer has passed the gate of VLProductServiceAnswer.
    void readAnswer(const QString &text);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;

private:
    void readArtists(const QString &text);

    const Row &m_row;
};
