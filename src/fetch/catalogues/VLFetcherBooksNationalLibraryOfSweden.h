#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The Swedish union catalogue: an ISBN search whose result links the record, read in the MARC tab
// of its full view (an HTML table of one row per field); the cover comes from the catalogue's
// cover service by the book's EAN, once the search has found the record.
class VLFetcherBooksNationalLibraryOfSweden : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString firstPage; // the ISBN search
    static const QString marcPage; // the MARC view of the record found
    static const QString imageLargePage; // the cover
    static const QString coverSite;

    explicit VLFetcherBooksNationalLibraryOfSweden(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    class MarcView;

    void readSearchPage(const std::optional<QByteArray> &bytes);
    void readMarcPage(const std::optional<QByteArray> &bytes);
    void mapTitleAndNames(const MarcView &view);
    void mapPublication(const MarcView &view);
    void mapSeriesAndLanguages(const MarcView &view);
};
