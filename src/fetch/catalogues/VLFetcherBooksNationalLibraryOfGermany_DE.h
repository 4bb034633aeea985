#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The catalogue of the German national library: the full record of the first hit of an ISBN
// search names the record's permanent link, under which the record is read in MARC-XML. The
// fields are cut out of the XML text by their markers.
class VLFetcherBooksNationalLibraryOfGermany_DE : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString mainPage; // the full record of the first hit
    static const QString marcPage; // the record in MARC-XML

    explicit VLFetcherBooksNationalLibraryOfGermany_DE(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readMainPage(const std::optional<QByteArray> &bytes);
    void readMarcPage(const std::optional<QByteArray> &bytes);
};
