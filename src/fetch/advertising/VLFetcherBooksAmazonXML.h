#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "fetch/VLFetcherFamily.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/advertising/VLProductServiceMember.h"

// A book looked up by its ISBN through the product-advertising web service, on one country's
// service. The six countries are rows of one table: a fetcher is this class with its row, and it
// reports the class name of its country ("VLFetcherBooksAmazonXMLUS").
//
// Where the answer carries no description, four countries read it from the book's page on their
// shop instead, before any cover.
class VLFetcherBooksAmazonXML : public VLProductServiceMember
{
    Q_OBJECT

public:
    // How a country's shop page gives up its description.
    enum class ShopPage {
        None, // no shop page is read
        SerifSpans, // every serif span after the reviews anchor, one paragraph each
        Synopsis, // the synopsis block after the reviews anchor
    };

    struct Row
    {
        const VLProductServiceCountry *country;
        QString responseGroup;
        ShopPage shopPage;
        // Whether the lowest offers stand in for a missing list price.
        bool readsOffers;
    };

    // The common prefix of the rows' class names.
    static const QString classPrefix;
    static const QList<Row> &rows();
    // A row of the family for each row of rows(), in its order.
    static const VLFetcherFamily &family();

    // The item id of an ISBN as the user typed it: separators dropped, a final check character
    // in capitals; nothing when what is left is not ten characters (nine digits and a digit or
    // "X") or thirteen digits.
    static std::optional<QString> itemId(const QString &isbn);

    explicit VLFetcherBooksAmazonXML(const Row &row, QObject *parent = nullptr);

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Reads the fields of a book out of the service's answer into dict(), queuing the cover pages;
    // false when the answer has no item to read. The answer has passed the gate of
    // VLProductServiceAnswer.
    bool readAnswer(const QString &text);
    // Reads the description out of the book's page on the shop into dict().
    void readShopPage(const QString &page);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;

private:
    void readOfferPrice(const QString &item);
    // Keeps the shop page queued only when it is still needed for the description.
    void settleShopPage();

    const Row &m_row;
};
