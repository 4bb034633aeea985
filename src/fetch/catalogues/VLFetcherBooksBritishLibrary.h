#pragma once

#include "fetch/catalogues/VLCatalogueFetcher.h"

// The British national library: a search of its discovery service names the document of the first
// hit, whose MARC display on the catalogue's own host is a table of one row per field.
class VLFetcherBooksBritishLibrary : public VLCatalogueFetcher
{
    Q_OBJECT

public:
    static const QString mainPage;
    static const QString marcPage;
    // The site of the catalogue's MARC display; the discovery service is the identity's site.
    static const QString catalogueSite;

    explicit VLFetcherBooksBritishLibrary(QObject *parent = nullptr);

    static const Identity &catalogue();

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

private:
    class MarcDisplay;

    void readSearchPage(const std::optional<QByteArray> &bytes);
    void readMarcDisplay(const std::optional<QByteArray> &bytes);
};
