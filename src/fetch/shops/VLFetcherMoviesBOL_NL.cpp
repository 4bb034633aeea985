/*
 * Reads a movie from a product page of the Dutch shop into dict(). The base class gets the search
 * path and the code from here and hands the page to readProduct, which runs the readers over the
 * same text. Simple rows are stored as they are found, while cast, region and edition have readers
 * of their own that check or reshape the value.
 */
#include "fetch/shops/VLFetcherMoviesBOL_NL.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

VLFetcherMoviesBOL_NL::VLFetcherMoviesBOL_NL(QObject *parent)
    : VLBolNLFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherMoviesBOL_NL::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherMoviesBOL_NL"), QStringLiteral("ShopBolNL"),
        QStringLiteral("BolNL"), QStringLiteral("BolNLImages"), QStringLiteral("NL"), QStringLiteral("bol.com (NL)"),
        {title, directors, actorRoles, datePublished, datePublishedBitFlag, regionCode, duration, numberOfMedia, price,
            productDescription, studio, aspectRatio, format, imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

QString VLFetcherMoviesBOL_NL::searchPath() const
{
    return QStringLiteral(
        "/nl/s/dvd/zoekresultaten/Ntt/%1/Nty/1/search/true/searchType/adv/section/dvd/N/3133/Ntk/eancode/index.html");
}

void VLFetcherMoviesBOL_NL::readProduct(const QString &text)
{
    using namespace VLAttributeKey;
    readTitle(text);
    // The director row is kept whole, as one name.
    updateStringForKey(directors, text, QStringLiteral("Regisseur\n"), QStringLiteral("</tr>"));
    // The string is replaced by a list of one entry, so that the directors key holds a list of
    // names.
    if (dict().contains(directors))
        dict().insert(directors, QStringList {dict().value(directors).toString()});
    readNumberOfMedia(text);
    readCast(text);
    readReleaseDate(text);
    readRegion(text);
    readEdition(text);
    readPrice(text);
    updateStringForKey(studio, text, QStringLiteral("Label"), QStringLiteral("</span>"));
    updateStringForKey(aspectRatio, text, QStringLiteral("Beeldformaat"), QStringLiteral("</tr>"), QStringLiteral("/>"),
        QStringLiteral("<br />"));
    updateStringForKey(
        productDescription, text, QStringLiteral("Alle productspecificaties"), QStringLiteral("Lees meer"));
    readCoverAddress(text, QStringLiteral("/imgbase0/imagebase/regular/FC"), true);
}

// Cutting the page at the last "Acteur" leaves earlier mentions out of the search. The row is
// found only if that last mention is itself the plural "Acteurs", since a later plural would have
// been the last mention.
void VLFetcherMoviesBOL_NL::readCast(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(actorRoles))
        return;
    // The cast row is the one after the last mention of an actor.
    const qsizetype last = text.lastIndexOf(QLatin1String("Acteur"));
    if (last < 0)
        return;
    updateMultipleStringForKey(actorRoles, text.mid(last), QStringLiteral("Acteurs"), QStringLiteral("</tr>"),
        QStringLiteral("\">"), QStringLiteral("</span>"), true);
    storeCast(dict().value(actorRoles).toStringList());
}

void VLFetcherMoviesBOL_NL::readRegion(const QString &text)
{
    using namespace VLAttributeKey;
    updateStringForKey(regionCode, text, QStringLiteral("Regio "), QStringLiteral("<"));
    const QString region = dict().value(regionCode).toString();
    if (!dict().contains(regionCode) || region.toLower() == QLatin1String("all"))
        return;
    // A region above 10 is no region code, so "Regio 16" is removed again, while "Regio 2" stays.
    // A text without digits is kept as read.
    const QString digits = digitsOnly(region);
    if (!digits.isEmpty() && digitsValue(digits) > 10)
        dict().remove(regionCode);
}

void VLFetcherMoviesBOL_NL::readEdition(const QString &text)
{
    using namespace VLAttributeKey;
    if (const std::optional<QStringList> parts = editionParts(duration, text)) {
        // Only the part before the colon is read, since the digits of all of "120:00" would run
        // together as 12000 minutes.
        if (std::optional<QString> minutes = partHolding(*parts, QStringLiteral("minute"))) {
            // "120:00 minuten" counts the minutes before the colon.
            const QString digits = digitsOnly(minutes->section(u':', 0, 0));
            const double value = digits.isEmpty() ? 0 : digitsValue(digits);
            // 0 stands for a part without digits and is not stored; the upper bound also keeps the
            // conversion to an integer within range.
            if (value > 0 && value < 100000)
                store(duration, qlonglong(value));
        }
    }
    if (const std::optional<QStringList> parts = editionParts(format, text)) {
        // The format is the first part of the edition. Taking it relies on editionParts giving at
        // least one part whenever it gives a list.
        const QString first = stringByTrimmingWhitespace(parts->constFirst());
        if (containsNonWhitespace(first))
            store(format, first);
    }
}
