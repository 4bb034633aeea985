/*
 * Reads a music album from the Italian shop's product page in two ways. Plain details come from a
 * constant table, which the base class obtains through detailRows; artists and tracks need more
 * than one cut of the text, so readGoods reads them, each only when requested.
 */
#include "fetch/shops/VLFetcherAlbumsBOL_IT.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

VLFetcherAlbumsBOL_IT::VLFetcherAlbumsBOL_IT(QObject *parent)
    : VLBolITFetcher(shop(), QStringLiteral("208"), parent)
{
}

// Built at the first call and kept until the program ends, so the reference handed to the base
// constructor stays valid.
const VLShopFetcher::Identity &VLFetcherAlbumsBOL_IT::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherAlbumsBOL_IT"), QStringLiteral("ShopBolIT"),
        QStringLiteral("BolIT"), QString(), QStringLiteral("IT"), QStringLiteral("bol.it (IT)"),
        {title, label, price, datePublished, datePublishedBitFlag, format, imageUrl, imageUrlLarge, image, imageLarge,
            tracks, artists, language, originalLanguage}};
    return identity;
}

const QList<VLBolITFetcher::DetailRow> &VLFetcherAlbumsBOL_IT::rows()
{
    using namespace VLAttributeKey;
    static const QString span = QStringLiteral("</span>");
    // "Lingua" also begins "Lingua Originale", so its row names the longer label too, to keep the
    // two apart.
    static const QList<DetailRow> table = {
        {QStringLiteral("Etichetta"), label, QStringLiteral("</a>")},
        {QStringLiteral("Formato"), format, span},
        {QStringLiteral("Lingua Originale"), originalLanguage, span},
        {QStringLiteral("Lingua"), language, span, Reading::Text, QStringLiteral("Lingua Originale")},
        {QStringLiteral("Pubblicato"), datePublished, span, Reading::Day},
    };
    return table;
}

void VLFetcherAlbumsBOL_IT::readGoods(const QString &text)
{
    if (isRequested(VLAttributeKey::artists))
        storeNames(VLAttributeKey::artists, authorNames(text));
    if (isRequested(VLAttributeKey::tracks))
        readTracks(text);
}

void VLFetcherAlbumsBOL_IT::readTracks(const QString &text)
{
    const QString listStart = QStringLiteral("<div class=\"track-list\">");
    const QString listEnd = QStringLiteral("</div>");
    QStringList titles;
    // Lists before the word "brani" are ignored. Without that word the position is -1, the loop is
    // skipped and the key is removed.
    const qsizetype tracksWord = text.indexOf(QLatin1String("brani"));
    qsizetype position = tracksWord;
    while (position >= 0) {
        const VLRange list
            = rangeBetweenString(text, listStart, listEnd, 0, VLRange {position, text.size() - position});
        if (list.location == VLNotFound)
            break;
        titles += piecesBetween(text, list, QStringLiteral("<td class=\"table-cell\">"), QStringLiteral("</td>"), true);
        // The search goes on behind the closing tag, so the titles of several lists join in page
        // order. A list at 500 of length 200 continues at 706, as "</div>" has 6 characters.
        position = list.location + list.length + listEnd.size();
    }
    if (titles.isEmpty())
        dict().remove(VLAttributeKey::tracks);
    else
        dict().insert(VLAttributeKey::tracks, titles);
}
