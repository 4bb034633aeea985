/*
 * Answers questions about online sites from two constant tables, one listing the sites of each
 * kind and one giving their name keys. An identifier such as Books_US_Amazon is the key
 * throughout: its first part picks the kind, its second the flag, and all that follows the first
 * underscore the name. Lookups by identifier go through findSite, so one outside the catalogue
 * gives an empty answer. The host name found there leads on to the home page, and reconcile uses
 * the table's order to fill gaps in a stored list. Nothing here changes at run time, so calls need
 * no order.
 */
#include "app/VLSiteCatalogue.h"

#include <QVariantMap>

#include "document/VLDocumentKind.h"
#include "document/VLFetcherRegistry.h"
#include "foundation/VLSiteHosts.h"
#include "platform/VLLocalizedString.h"

namespace {

struct CatalogueSite
{
    // Users' stored site lists hold this text, so respelling it would orphan their entries:
    // reconcile would append the new spelling, inactive, beside the old one.
    const char *identifier;
    // Rows of different kinds may share a host: Books_US_Amazon, Music_US_Amazon and
    // Movies_US_Amazon all lead to AmazonUS and so to one base URL.
    const char *hostSite;
};

// Every site in catalogue order; a kind's sites are those that begin with its kind word.
constexpr CatalogueSite catalogue[] = {
    {"Books_US_Amazon", "AmazonUS"},
    {"Books_UK_Amazon", "AmazonUK"},
    {"Books_FR_Amazon", "AmazonFR"},
    {"Books_DE_Amazon", "AmazonDE"},
    {"Books_JP_Amazon", "AmazonJP"},
    {"Books_CA_Amazon", "AmazonCA"},
    {"Books_IT_Amazon", "AmazonIT"},
    {"Books_ES_Amazon", "AmazonES"},
    {"Books_US_LibraryOfCongress", "LibraryOfCongress"},
    {"Books_UK_BritishLibrary", "BritishLibrary"},
    {"Books_FR_NationalLibrary", "NationalLibraryOfFrance"},
    {"Books_DE_NationalLibrary", "NationalLibraryOfGermany"},
    {"Books_JP_NationalDietLibrary", "NationalDietLibrary"},
    {"Books_CA_Chapters", "Chapters"},
    {"Books_AU_Dymocks", "Dymocks"},
    {"Books_AU_NationalLibrary", "NationalLibraryOfAustralia"},
    {"Books_NL_BOL", "BolNL"},
    {"Books_NL_KoninklijkeBibliotheek", "KoninklijkeBibliotheek"},
    {"Books_PL_NationalLibrary", "NationalLibraryOfPoland"},
    {"Books_PL_InBook", "InBook"},
    {"Books_IT_BOL", "BolIT"},
    {"Books_IT_InternetBookshop", "InternetBookshop"},
    {"Books_SE_NationalLibrary", "NationalLibraryOfSweden"},
    {"Books_NO_NationalLibrary", "NationalLibraryOfNorway"},
    {"Books_NO_Bokkilden", "Bokkilden"},
    {"Books_DK_NationalLibrary", "NationalLibraryOfDenmark"},
    {"Books_BR_NationalLibrary", "NationalLibraryOfBrazil"},
    {"Books_BR_Submarino", "Submarino"},

    {"Music_US_Amazon", "AmazonUS"},
    {"Music_UK_Amazon", "AmazonUK"},
    {"Music_FR_Amazon", "AmazonFR"},
    {"Music_DE_Amazon", "AmazonDE"},
    {"Music_JP_Amazon", "AmazonJP"},
    {"Music_CA_Amazon", "AmazonCA"},
    {"Music_IT_Amazon", "AmazonIT"},
    {"Music_ES_Amazon", "AmazonES"},
    {"Music_NL_BOL", "BolNL"},
    {"Music_IT_BOL", "BolIT"},
    {"Music_IT_InternetBookshop", "InternetBookshop"},

    {"Movies_US_Amazon", "AmazonUS"},
    {"Movies_UK_Amazon", "AmazonUK"},
    {"Movies_FR_Amazon", "AmazonFR"},
    {"Movies_DE_Amazon", "AmazonDE"},
    {"Movies_JP_Amazon", "AmazonJP"},
    {"Movies_CA_Amazon", "AmazonCA"},
    {"Movies_IT_Amazon", "AmazonIT"},
    {"Movies_ES_Amazon", "AmazonES"},
    {"Movies_NL_BOL", "BolNL"},
    {"Movies_IT_BOL", "BolIT"},
    {"Movies_IT_InternetBookshop", "InternetBookshop"},

    {"Comics_US_CBDB", "ComicBookDB"},
    {"Comics_US_GCD", "GrandComicsDatabase"},
};

// Tied to the catalogue by text alone: a catalogue site without a row here still counts as
// contained, but its display name comes out empty.
struct SiteName
{
    const char *site; // the identifier without its kind word
    // A key for VLLocalizedString rather than the finished text; displayNameKey reads it as UTF-8.
    const char *nameKey;
};

// A site has the same name in every kind that offers it.
constexpr SiteName siteNames[] = {
    {"US_Amazon", "Amazon U.S."},
    {"UK_Amazon", "Amazon U.K."},
    {"DE_Amazon", "Amazon Germany"},
    {"FR_Amazon", "Amazon France"},
    {"CA_Amazon", "Amazon Canada"},
    {"JP_Amazon", "Amazon Japan"},
    {"IT_Amazon", "Amazon Italy"},
    {"ES_Amazon", "Amazon Spain"},
    {"US_LibraryOfCongress", "Library of Congress"},
    {"UK_BritishLibrary", "British Library"},
    {"FR_NationalLibrary", "National Library of France"},
    {"DE_NationalLibrary", "National Library of Germany"},
    {"JP_NationalDietLibrary", "National Diet Library (JP)"},
    {"CA_Chapters", "Chapters (CA)"},
    {"AU_Dymocks", "Dymocks"},
    {"AU_NationalLibrary", "National Library of Australia"},
    {"NL_BOL", "bol.com (NL)"},
    {"NL_KoninklijkeBibliotheek", "Koninklijke Bibliotheek (NL)"},
    {"PL_NationalLibrary", "National Library of Poland"},
    {"PL_InBook", "inBook.pl (PL)"},
    {"IT_BOL", "bol.it (IT)"},
    {"IT_InternetBookshop", "Internet Bookshop Italia"},
    {"SE_NationalLibrary", "National Library of Sweden"},
    {"NO_NationalLibrary", "National Library of Norway"},
    {"NO_Bokkilden", "Bokkilden.no (NO)"},
    {"DK_NationalLibrary", "National Library of Denmark"},
    {"BR_NationalLibrary", "National Library of Brazil"},
    {"BR_Submarino", "Submarino (BR)"},
    {"US_CBDB", "ComicBookDB"},
    {"US_GCD", "Grand Comics Database"},
};

// Compares the whole identifier, case included. The result points into the constant table, so it
// stays valid while the program runs and must not be deleted; it is null when no row matches.
const CatalogueSite *findSite(const QString &identifier)
{
    for (const CatalogueSite &site : catalogue) {
        if (identifier == QLatin1String(site.identifier))
            return &site;
    }
    return nullptr;
}

// The parts of an identifier: kind word, country code, site name.
QStringList identifierParts(const QString &identifier)
{
    return identifier.split(QLatin1Char('_'));
}

} // namespace

QStringList VLSiteCatalogue::identifiers(const VLDocumentKind &kind)
{
    // The kind's display name must be spelled exactly like the kind word in the table, or the list
    // comes out empty. The underscore ends the word, so "Books_" cannot match a longer kind word
    // that merely begins with "Books".
    const QString prefix = kind.mediaTypeDisplayName + QLatin1Char('_');
    QStringList result;
    for (const CatalogueSite &site : catalogue) {
        const QString identifier = QString::fromLatin1(site.identifier);
        if (identifier.startsWith(prefix))
            result.append(identifier);
    }
    return result;
}

bool VLSiteCatalogue::contains(const QString &identifier)
{
    return findSite(identifier) != nullptr;
}

QString VLSiteCatalogue::flagImageName(const QString &identifier)
{
    if (!contains(identifier))
        return {};
    // Part 1 is the country code: "Books_UK_Amazon" splits into Books, UK and Amazon and gives
    // "flag_uk".
    return QStringLiteral("flag_") + identifierParts(identifier).value(1).toLower();
}

QString VLSiteCatalogue::displayNameKey(const QString &identifier)
{
    if (!contains(identifier))
        return {};
    // Takes everything from the second part to the end, so "Comics_US_GCD" becomes "US_GCD", the
    // form in which siteNames lists it.
    const QString site = identifier.section(QLatin1Char('_'), 1);
    for (const SiteName &name : siteNames) {
        if (site == QLatin1String(name.site))
            return QString::fromUtf8(name.nameKey);
    }
    return {};
}

QString VLSiteCatalogue::displayName(const QString &identifier)
{
    const QString key = displayNameKey(identifier);
    // An empty key is never looked up, so an unknown site stays without a name whatever the
    // strings table would answer.
    return key.isEmpty() ? QString() : VLLocalizedString(key);
}

QString VLSiteCatalogue::hostSite(const QString &identifier)
{
    const CatalogueSite *site = findSite(identifier);
    return site ? QString::fromLatin1(site->hostSite) : QString();
}

QUrl VLSiteCatalogue::homePage(const QString &identifier)
{
    const QString host = hostSite(identifier);
    return host.isEmpty() ? QUrl() : VLSiteHosts::baseUrl(host);
}

void VLSiteCatalogue::reconcile(QVariantList &siteList, const VLDocumentKind &kind)
{
    // Starts with all sites of the kind and strikes out those the list already names; what remains
    // keeps catalogue order. A repeated entry strikes out nothing more, and an entry without an
    // identifier reads as an empty string, which matches no site.
    QStringList missing = identifiers(kind);
    for (const QVariant &entry : siteList)
        missing.removeAll(entry.toMap().value(VLFetcherRegistry::localeKey).toString());
    for (const QString &identifier : missing) {
        // The new entry is inactive: VLSiteListModel reads the 0 as false and shows an unchecked
        // box. A second call finds the site named and appends nothing.
        siteList.append(
            QVariantMap {{VLFetcherRegistry::localeKey, identifier}, {VLFetcherRegistry::activeFlagKey, 0}});
    }
}
