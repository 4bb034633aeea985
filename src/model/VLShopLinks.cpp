/*
 * Turns an item's codes into link dictionaries. The store functions check a code and hand it to
 * storeLink(), which picks the country's row and composes the path; link() joins that path to the
 * configured address of the site. An empty dictionary from any of these steps means no link, and
 * comicLinks() drops such results while gathering the others in a fixed order.
 */
#include "model/VLShopLinks.h"

#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "platform/VLLocalizedString.h"

const QString VLShopLinks::siteKey = QStringLiteral("site");
const QString VLShopLinks::urlKey = QStringLiteral("url");

namespace {

// The code and then the tag suffix follow directly: code 0123456789 with the suffix
// "/ref=nosim/tag" gives "/exec/obidos/ASIN/0123456789/ref=nosim/tag". The suffix has to bring its
// own leading slash.
const QString storePath = QStringLiteral("/exec/obidos/ASIN/");

// Label and site name go separate ways in link(): the label is translated by VLLocalizedString(),
// the site name looks up the address in VLSiteHosts. Each must match its own table, even where the
// two texts are equal.
const char grandComicsDatabaseLabel[] = "Grand Comics Database";
const char grandComicsDatabaseSite[] = "GrandComicsDatabase";
const char comicBookDBLabel[] = "ComicBookDB";
const char comicBookDBSite[] = "ComicBookDB";

} // namespace

const QList<VLShopLinks::Store> &VLShopLinks::stores()
{
    // Countries without a store of their own link to the one in the United States.
    static const QList<Store> table = {
        {"US", "Amazon U.S.", "AmazonUS"},
        {"GB", "Amazon U.K.", "AmazonUK"},
        {"DE", "Amazon Germany", "AmazonDE"},
        {"JP", "Amazon Japan", "AmazonJP"},
        {"AU", "Amazon U.S.", "AmazonUS"},
        {"FR", "Amazon France", "AmazonFR"},
        {"CA", "Amazon Canada", "AmazonCA"},
        {"IT", "Amazon Italy", "AmazonIT"},
        {"ES", "Amazon Spain", "AmazonES"},
        {"CN", "Amazon U.S.", "AmazonUS"},
        {"NL", "Amazon U.S.", "AmazonUS"},
        {"PL", "Amazon U.S.", "AmazonUS"},
    };
    return table;
}

QString VLShopLinks::associateTagSuffix(const QString &associateTag)
{
    // Trimming matters because link() parses strictly: a space left at the end of the tag would
    // cost the whole link.
    return VLCategory::containsNonWhitespace(associateTag) ? VLCategory::stringByTrimmingWhitespace(associateTag)
                                                           : QStringLiteral("");
}

QVariantMap VLShopLinks::isbnStoreLink(const QString &isbn, const QString &countryCode, const QString &associateTag)
{
    if (isbn.isEmpty() || !VLCodeFormatter::isValidISBNorASIN(isbn))
        return {};
    // The check takes the ISBN as formatted; the separators come off only for the address.
    return storeLink(VLCodeFormatter::isbnFromFormattedISBN(isbn), countryCode, associateTag);
}

QVariantMap VLShopLinks::asinStoreLink(const QString &asin, const QString &countryCode, const QString &associateTag)
{
    if (asin.isEmpty() || !VLCodeFormatter::isValidASIN(asin))
        return {};
    return storeLink(asin, countryCode, associateTag);
}

QVariantList VLShopLinks::comicLinks(const QString &gcdn, const QString &cbdbn, const QString &isbn,
    const QString &countryCode, const QString &associateTag)
{
    // A blank number and a link that could not be made both leave an empty map here, so the one
    // test in the loop below drops either.
    const QVariantMap databaseLinks[] = {
        VLCategory::containsNonWhitespace(gcdn) ? link(QLatin1String(grandComicsDatabaseLabel),
            QLatin1String(grandComicsDatabaseSite), QStringLiteral("/details.lasso?id=") + gcdn)
                                                : QVariantMap(),
        VLCategory::containsNonWhitespace(cbdbn) ? link(
            QLatin1String(comicBookDBLabel), QLatin1String(comicBookDBSite), QStringLiteral("/issue.php?ID=") + cbdbn)
                                                 : QVariantMap(),
    };
    QVariantList links;
    for (const QVariantMap &databaseLink : databaseLinks) {
        if (!databaseLink.isEmpty())
            links += databaseLink;
    }
    const QVariantMap store = isbnStoreLink(isbn, countryCode, associateTag);
    if (!store.isEmpty())
        links += store;
    return links;
}

QUrl VLShopLinks::firstUrl(const QVariantList &links)
{
    if (links.isEmpty())
        return {};
    return links.first().toMap().value(urlKey).toUrl();
}

QVariantMap VLShopLinks::storeLink(const QString &code, const QString &countryCode, const QString &associateTag)
{
    for (const Store &store : stores()) {
        // The match is exact: "us" or a country without a row falls through to the empty
        // dictionary.
        if (countryCode == QLatin1String(store.countryCode))
            return link(QLatin1String(store.siteLabel), QLatin1String(store.hostSite),
                storePath + code + associateTagSuffix(associateTag));
    }
    return {};
}

QVariantMap VLShopLinks::link(const QString &siteLabel, const QString &hostSite, const QString &pathAndQuery)
{
    // The address is joined as plain text, not resolved. The paths begin with a slash, so a
    // configured base ending in one would give two in a row.
    const QUrl base = VLSiteHosts::baseUrl(hostSite);
    if (base.isEmpty())
        return {};
    // Codes and the tag are put in as they are; text that is no part of a valid address (a space,
    // for one) gives no link rather than a repaired one.
    const QUrl address(base.toString() + pathAndQuery, QUrl::StrictMode);
    if (!address.isValid())
        return {};
    return {{siteKey, VLLocalizedString(siteLabel)}, {urlKey, address}};
}
