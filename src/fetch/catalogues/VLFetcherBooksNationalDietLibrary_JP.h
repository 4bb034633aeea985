#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The Japanese national library's search service: an advanced search by ISBN, whose first hit
// links the record, read in its JSON form.
class VLFetcherBooksNationalDietLibrary_JP : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString searchPage;
    static const QString resultsPage;

    explicit VLFetcherBooksNationalDietLibrary_JP(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readSearchPage(const std::optional<QByteArray> &bytes);
};
