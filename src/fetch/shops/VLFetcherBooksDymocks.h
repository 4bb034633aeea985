#pragma once

#include <QJsonObject>

#include "fetch/shops/VLShopFetcher.h"

// An Australian bookshop: one product page by the EAN, whose structured product data (JSON-LD)
// gives most fields; the page count and the description come from the page itself, the cover
// from the shop's image handler.
class VLFetcherBooksDymocks : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;

    explicit VLFetcherBooksDymocks(QObject *parent = nullptr);

    static const Identity &shop();

protected:
    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readProduct(const QJsonObject &product);
    void readPrice(const QJsonObject &offers);
};
