/*
 * Reads a music album from the Dutch shop's product page. The base class asks for the search path
 * and hands the page text to readProduct, which runs through the details one after another; the
 * format and disc count both come from the edition row, and the cover address is read last.
 */
#include "fetch/shops/VLFetcherAlbumsBOL_NL.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

VLFetcherAlbumsBOL_NL::VLFetcherAlbumsBOL_NL(QObject *parent)
    : VLBolNLFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherAlbumsBOL_NL::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherAlbumsBOL_NL"), QStringLiteral("ShopBolNL"),
        QStringLiteral("BolNL"), QStringLiteral("BolNLImages"), QStringLiteral("NL"), QStringLiteral("bol.com (NL)"),
        {title, label, artists, format, numberOfMedia, tracks, price, datePublished, datePublishedBitFlag, imageUrl,
            imageUrlLarge, image, imageLarge}};
    return identity;
}

QString VLFetcherAlbumsBOL_NL::searchPath() const
{
    // The "%1" is the place of the UPC that searchCode supplies.
    return QStringLiteral("/nl/s/muziek/zoekresultaten/N/3132/Ntk/eancode/Ntt/%1/searchType/adv/index.html");
}

void VLFetcherAlbumsBOL_NL::readProduct(const QString &text)
{
    using namespace VLAttributeKey;
    readTitle(text);
    updateStringForKey(label, text, QStringLiteral("Label"), QStringLiteral("</span>"));
    // The artist row is kept whole, as one name.
    updateStringForKey(artists, text, QStringLiteral("Artiest(en):"), QStringLiteral("</span>"));
    // The key holds a list of names, so the text is wrapped in a list of one; a row naming several
    // artists stays a single entry. The check keeps a missing row from becoming an artist with an
    // empty name.
    if (dict().contains(artists))
        dict().insert(artists, QStringList {dict().value(artists).toString()});
    readFormat(text);
    readNumberOfMedia(text);
    readPrice(text);
    readReleaseDate(text);
    readTracks(text);
    // The picture the shop shows for an album without a cover is no cover.
    if (!text.contains(QLatin1String("/noimage_168")))
        readCoverAddress(text, QStringLiteral("/imgbase0/imagebase/large"), false);
}

// Takes the first part of the edition row that speaks of neither disks nor tracks. In "2 disks,
// CD, 60 minuten" the first part is skipped, the second is stored and the third is not looked at.
void VLFetcherAlbumsBOL_NL::readFormat(const QString &text)
{
    using namespace VLAttributeKey;
    const std::optional<QStringList> parts = editionParts(format, text);
    if (!parts)
        return;
    for (const QString &part : *parts) {
        if (part.contains(QLatin1String("disk")) || part.contains(QLatin1String("track")))
            continue;
        // A blank part stores nothing but still ends the search, as the return below applies
        // either way.
        if (containsNonWhitespace(part))
            store(format, part);
        return;
    }
}

void VLFetcherAlbumsBOL_NL::readTracks(const QString &text)
{
    // Cutting out the track table first keeps spans elsewhere on the page from being taken for
    // titles. Without the table the key is not touched.
    const std::optional<QString> tracklist
        = between(text, QStringLiteral("Tracklist</th>"), QStringLiteral("</table>"));
    if (tracklist)
        updateMultipleStringForKey(
            VLAttributeKey::tracks, *tracklist, QStringLiteral("<span>"), QStringLiteral("</span>"), true);
}
