#pragma once

#include "fetch/shops/VLBolITFetcher.h"

// A music album at the Italian web shop, by its UPC: the details of its blocks (label, format,
// languages, day of publication), the artists, the price, the track list and the cover.
class VLFetcherAlbumsBOL_IT : public VLBolITFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherAlbumsBOL_IT(QObject *parent = nullptr);

    static const Identity &shop();
    static const QList<DetailRow> &rows();

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> searchCode() const override { return upcForm(); }
    const QList<DetailRow> &detailRows() const override { return rows(); }
    void readGoods(const QString &text) override;

private:
    void readTracks(const QString &text);
};
