#pragma once

#include "fetch/shops/VLBolITFetcher.h"

// A book at the Italian web shop, by the first twelve digits of its EAN: the details of its
// blocks (publisher, format, languages, pages, day of publication), the authors, the price, the
// description and the cover.
class VLFetcherBooksBOL_IT : public VLBolITFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherBooksBOL_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<DetailRow> &rows();

protected:
    std::optional<QString> searchCode() const override;
    const QList<DetailRow> &detailRows() const override { return rows(); }
    void readGoods(const QString &text) override;
};
