#pragma once

#include "fetch/shops/VLBolNLFetcher.h"

// A movie at the Dutch web shop, by its UPC: the title, the director row, the edition (format,
// discs, running time), the cast without roles, the release date, the region, the price, the
// label, the picture format, the description and the cover.
class VLFetcherMoviesBOL_NL : public VLBolNLFetcher
{
    Q_OBJECT

public:
    explicit VLFetcherMoviesBOL_NL(QObject *parent = nullptr);

    static const Identity &shop();

    QVariantMap fetchKeyIdentifierDictionary() const override { return upcIdentifierDictionary(); }

protected:
    std::optional<QString> searchCode() const override { return upcForm(); }
    QString searchPath() const override;
    void readProduct(const QString &text) override;

private:
    void readCast(const QString &text);
    void readRegion(const QString &text);
    void readEdition(const QString &text);
};
