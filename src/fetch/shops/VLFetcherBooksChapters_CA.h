#pragma once

#include "fetch/shops/VLShopFetcher.h"

// A Canadian bookshop: one product page by the EAN, read by markers, and a cover made from the
// code on the shop's image server.
class VLFetcherBooksChapters_CA : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;

    explicit VLFetcherBooksChapters_CA(QObject *parent = nullptr);

    static const Identity &shop();

    // The date of a publication text ("March 15, 2005", "March 2005", "2005") and its precision.
    static std::optional<PartialDate> publicationDate(const QString &text);

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;
};
