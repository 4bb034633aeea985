#pragma once

#include "fetch/catalogues/VLBrazilianTagTable.h"
#include "fetch/catalogues/VLCatalogueFetcher.h"

// The Brazilian national library: a search by the book's EAN-13 and, when that finds nothing, by
// its ISBN; the hit links the record's MARC tag display.
class VLFetcherBooksNationalLibraryOfBrazil_BR : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString eanSearchPage;
    static const QString isbnSearchPage;
    static const QString tagPage;

    explicit VLFetcherBooksNationalLibraryOfBrazil_BR(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    QUrl searchUrl(const QString &code) const;
    QString searchedIsbn() const;
    void readSearchPage(const QString &fetchKey, const std::optional<QByteArray> &bytes);
    void readTagTable(const VLBrazilianTagTable::Table &table);
};
