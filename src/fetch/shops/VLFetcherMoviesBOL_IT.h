#pragma once

#include "fetch/shops/VLBolITFetcher.h"

// A movie at the Italian web shop, by its UPC: the details of its blocks (producer, format,
// languages, running time, region, audience, day of publication), the cast without roles, the
// directors, the price, the description and the cover, which is the shop's placeholder when small.
class VLFetcherMoviesBOL_IT : public VLBolITFetcher
{
    Q_OBJECT

public:
    // The largest picture the shop shows for a movie it has no cover of.
    static constexpr qsizetype placeholderSize = 3000;

    explicit VLFetcherMoviesBOL_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<DetailRow> &rows();

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> searchCode() const override { return upcForm(); }
    const QList<DetailRow> &detailRows() const override { return rows(); }
    void readGoods(const QString &text) override;
    bool isPlaceholderCover(const QByteArray &bytes) const override { return bytes.size() <= placeholderSize; }
};
