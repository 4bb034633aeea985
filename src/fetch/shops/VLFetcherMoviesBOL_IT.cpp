/*
 * Supplies what is particular to movies at the Italian shop, while the base class does the
 * fetching. A table ties the labels of the detail blocks to keys and to the way each value is
 * read, and reaches the base class through detailRows(). What has no row there, namely the cast,
 * the directors and the description, is read from the page text by readGoods.
 */
#include "fetch/shops/VLFetcherMoviesBOL_IT.h"

#include "model/VLAttributeKeys.h"

VLFetcherMoviesBOL_IT::VLFetcherMoviesBOL_IT(QObject *parent)
    : VLBolITFetcher(shop(), QStringLiteral("208"), parent)
{
}

const VLShopFetcher::Identity &VLFetcherMoviesBOL_IT::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherMoviesBOL_IT"), QStringLiteral("ShopBolIT"),
        QStringLiteral("BolIT"), QString(), QStringLiteral("IT"), QStringLiteral("bol.it (IT)"),
        {title, directors, format, studio, datePublished, datePublishedBitFlag, regionCode, duration, price, actorRoles,
            productDescription, audienceRating, imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

const QList<VLBolITFetcher::DetailRow> &VLFetcherMoviesBOL_IT::rows()
{
    using namespace VLAttributeKey;
    static const QString span = QStringLiteral("</span>");
    // "Lingua" is also the beginning of "Lingua Originale", which is why its row names the longer
    // label too: the original language must not be taken for the language.
    static const QList<DetailRow> table = {
        {QStringLiteral("Produttore"), studio, QStringLiteral("</a>")},
        // A movie's first format block names the medium.
        {QStringLiteral("Formato"), format, span, Reading::Text, QString(), true},
        {QStringLiteral("Lingua Originale"), originalLanguage, span},
        {QStringLiteral("Lingua"), language, span, Reading::Text, QStringLiteral("Lingua Originale")},
        {QStringLiteral("Durata"), duration, span, Reading::Integer},
        {QStringLiteral("Area Geografica"), regionCode, span, Reading::Digits},
        {QStringLiteral("consigliata&nbsp;"), audienceRating, span},
        {QStringLiteral("Pubblicato"), datePublished, span, Reading::Day},
    };
    return table;
}

void VLFetcherMoviesBOL_IT::readGoods(const QString &text)
{
    using namespace VLAttributeKey;
    // Cast and directors both go through authorNames, so each gets only its own paragraph; given
    // the whole page, the two groups of names would run together.
    if (isRequested(actorRoles)) {
        if (const std::optional<QString> section = block(text, QStringLiteral("\">Attori"), QStringLiteral("</p>")))
            storeCast(authorNames(*section));
    }
    if (isRequested(directors)) {
        if (const std::optional<QString> section
            = block(text, QStringLiteral("secondary-data"), QStringLiteral("</p>")))
            storeNames(directors, authorNames(*section));
    }
    readDescription(text);
}
