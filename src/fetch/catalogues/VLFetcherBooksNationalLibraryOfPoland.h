#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

class VLPolishMarcText;

// The Polish national library: one ISBN search that lands on the record's MARC view, read only
// when the record carries the ISBN asked for.
class VLFetcherBooksNationalLibraryOfPoland : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString marcPage;

    explicit VLFetcherBooksNationalLibraryOfPoland(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    QString searchedIsbn() const;
    void readRecord(const VLPolishMarcText &record);
};
