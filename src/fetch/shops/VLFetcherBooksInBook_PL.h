#pragma once

#include "fetch/shops/VLShopFetcher.h"

// A Polish bookshop: a search by the ISBN-10, and when that finds nothing one by the EAN, then the
// product page of the first hit, read by the Polish labels of its details, and the cover.
class VLFetcherBooksInBook_PL : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString isbnSearchPage;
    static const QString eanSearchPage;
    static const QString productPage;

    explicit VLFetcherBooksInBook_PL(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readSearch(const QString &fetchKey, const std::optional<QByteArray> &bytes);
    void readProduct(const std::optional<QByteArray> &bytes);
    void readDate(const QString &text);
    void readCoverAddress(const QString &text);
};
