#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "fetch/VLFetcherFamily.h"
#include "fetch/productpages/VLProductPageFetcher.h"

// Completes a music album from the product page of one country site, reached by its ASIN or by its
// UPC through the site's seller search, with the separate track-list page when the product page
// only links to one, and the cover. The eight countries are the rows of members(); each is
// a row of family() under its own class name ("VLFetcherAlbumsAmazonUS").
class VLFetcherAlbumsAmazon : public VLProductPageFetcher
{
public:
    // The common prefix of the members' class names.
    static const QString classPrefix;
    static const VLFetcherFamily &family();
    static const QList<VLProductPageMember> &members();

    explicit VLFetcherAlbumsAmazon(const VLProductPageMember &member, QObject *parent = nullptr);

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // The first product-details line: its label is the format, its value the release date.
    void processFirstDetail(const QVariantMap &page);
    // The tracks the product page lists, or the track-list page it links to.
    void processTracks(const QVariantMap &page);
    // The track titles of a track-list page, its tables one after the other; nothing when the
    // page holds none.
    static std::optional<QStringList> tracksFromTrackListPage(const std::optional<QString> &page);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;
};
