#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The Dutch national library: an ISBN search by the book's EAN-13 and, when that shows no record,
// by its ISBN; a single hit shows as a table of labelled rows, read as lines.
class VLFetcherBooksKoninklijkeBibliotheek_NL : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString eanPage;
    static const QString isbnPage;

    explicit VLFetcherBooksKoninklijkeBibliotheek_NL(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    QUrl searchUrl(const QString &term) const;
    // Whether the page showed a record.
    bool readRecord(const std::optional<QByteArray> &bytes);
};
