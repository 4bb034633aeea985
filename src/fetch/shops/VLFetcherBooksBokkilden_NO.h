#pragma once

#include "fetch/shops/VLShopFetcher.h"

// A Norwegian bookshop: a search by the EAN, whose first hit links to the product page, which is
// read mostly by its structured-data attributes; the cover is the page's image link.
class VLFetcherBooksBokkilden_NO : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString searchPage;
    static const QString resultsPage;

    explicit VLFetcherBooksBokkilden_NO(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readSearch(const QString &text);
    void readProduct(const QString &text);
};
