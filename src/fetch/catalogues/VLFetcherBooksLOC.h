#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The catalogue of the US national library: a search by LCCN, or by ISBN when the item has no
// valid LCCN, whose hit links the record in MARC-XML. At most one request per rate-limit interval.
class VLFetcherBooksLOC : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString firstPage;
    static const QString marcPage;

    explicit VLFetcherBooksLOC(QObject *parent = nullptr);

    static const Identity &catalogue();
    // The search argument of the input codes; empty when the input has neither code.
    static QString searchArgument(const QVariantMap &input);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    void readSearchPage(const std::optional<QByteArray> &bytes);
};
