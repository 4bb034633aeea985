#pragma once

#include "fetch/shops/VLShopFetcher.h"

// A Brazilian shop: a book search by the EAN, and when that finds nothing one by the ISBN-10, then
// the product page of the first hit, whose detail table is read by its Portuguese row headings,
// and the cover.
class VLFetcherBooksSubmarino_BR : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString eanSearchPage;
    static const QString isbnSearchPage;
    static const QString productPage;

    explicit VLFetcherBooksSubmarino_BR(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readSearch(const QString &fetchKey, const QString &text);
    void readProduct(const QString &text);
    void readCoverAddress(const QString &text);
};
