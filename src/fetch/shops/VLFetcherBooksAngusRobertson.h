#pragma once

#include "fetch/shops/VLShopFetcher.h"

// A second Australian bookshop: the product-detail page by the ISBN-10, read by markers, and the
// cover the page names after the book's EAN. No library lists it among its sites.
class VLFetcherBooksAngusRobertson : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;

    explicit VLFetcherBooksAngusRobertson(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readAuthor(const QString &text);
    void readDescription(const QString &text);
    void readCoverAddress(const QString &text);
};
