#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The catalogue of the Australian national library: a search by ISBN, then the details page of
// the first hit, which shows the MARC record as a table of rows. At most one request per
// rate-limit interval.
class VLFetcherBooksNationalLibraryOfAustralia : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString firstPage;
    static const QString marcPage;

    explicit VLFetcherBooksNationalLibraryOfAustralia(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    class DetailsPage;

    void readSearchPage(const std::optional<QByteArray> &bytes);
    void readDetailsPage(const std::optional<QByteArray> &bytes);
};
