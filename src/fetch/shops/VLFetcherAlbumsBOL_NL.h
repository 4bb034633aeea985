#pragma once

#include "fetch/shops/VLBolNLFetcher.h"

// A music album at the Dutch web shop, by its UPC: the title, the label, the artist row, the
// edition (format, discs), the price, the release date, the track list and the cover.
class VLFetcherAlbumsBOL_NL : public VLBolNLFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherAlbumsBOL_NL(QObject *parent = nullptr);

    static const Identity &shop();

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> searchCode() const override { return upcForm(); }
    QString searchPath() const override;
    void readProduct(const QString &text) override;

private:
    void readFormat(const QString &text);
    void readTracks(const QString &text);
};
