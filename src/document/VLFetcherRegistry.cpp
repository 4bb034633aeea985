/*
 * Turns a fixed table of online sources into the fetchers a kind of library can run. The table is
 * narrowed once per kind to a map from source to class name, and the other steps start from that
 * map. One path creates a fetcher of each class to learn which attributes the kind can fill. The
 * other checks the user's site list against the map, numbers what passes and makes fresh fetchers
 * from it. Both maps kept between calls are keyed by the address of the kind, so a kind object has
 * to stay where it is for the whole run.
 */
#include "document/VLFetcherRegistry.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "document/VLDocumentKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"

const QString VLFetcherRegistry::localeKey = QStringLiteral("locale");
const QString VLFetcherRegistry::activeFlagKey = QStringLiteral("activeFlag");

namespace {

// Plain character pointers let the table be a compile-time constant; QStrings are made from it
// only when a kind is first asked for.
struct Source
{
    const char *identifier;
    const char *className;
};

// Every source of every kind; a kind's sources are those that begin with its kind word.
constexpr Source sources[] = {
    {"Books_US_Amazon", "VLFetcherBooksAmazonUS"},
    {"Books_UK_Amazon", "VLFetcherBooksAmazonUK"},
    {"Books_DE_Amazon", "VLFetcherBooksAmazonDE"},
    {"Books_FR_Amazon", "VLFetcherBooksAmazonFR"},
    {"Books_CA_Amazon", "VLFetcherBooksAmazonCA"},
    {"Books_JP_Amazon", "VLFetcherBooksAmazonJP"},
    {"Books_IT_Amazon", "VLFetcherBooksAmazonIT"},
    {"Books_ES_Amazon", "VLFetcherBooksAmazonES"},
    {"Books_US_LibraryOfCongress", "VLFetcherBooksLOC"},
    {"Books_AU_NationalLibrary", "VLFetcherBooksNationalLibraryOfAustralia"},
    {"Books_AU_Dymocks", "VLFetcherBooksDymocks"},
    {"Books_UK_BritishLibrary", "VLFetcherBooksBritishLibrary"},
    {"Books_NL_BOL", "VLFetcherBooksBOL_NL"},
    {"Books_FR_NationalLibrary", "VLFetcherBooksBNF_FR"},
    {"Books_PL_NationalLibrary", "VLFetcherBooksNationalLibraryOfPoland"},
    {"Books_PL_InBook", "VLFetcherBooksInBook_PL"},
    {"Books_IT_BOL", "VLFetcherBooksBOL_IT"},
    {"Books_IT_InternetBookshop", "VLFetcherBooksInternetBookshop_IT"},
    {"Books_CA_Chapters", "VLFetcherBooksChapters_CA"},
    {"Books_SE_NationalLibrary", "VLFetcherBooksNationalLibraryOfSweden"},
    {"Books_NO_NationalLibrary", "VLFetcherBooksNationalLibraryOfNorway"},
    {"Books_NO_Bokkilden", "VLFetcherBooksBokkilden_NO"},
    {"Books_NL_KoninklijkeBibliotheek", "VLFetcherBooksKoninklijkeBibliotheek_NL"},
    {"Books_DK_NationalLibrary", "VLFetcherBooksNationalLibraryOfDenmark_DK"},
    {"Books_BR_NationalLibrary", "VLFetcherBooksNationalLibraryOfBrazil_BR"},
    {"Books_BR_Submarino", "VLFetcherBooksSubmarino_BR"},
    {"Books_JP_NationalDietLibrary", "VLFetcherBooksNationalDietLibrary_JP"},
    {"Books_DE_NationalLibrary", "VLFetcherBooksNationalLibraryOfGermany_DE"},

    {"Music_US_Amazon", "VLFetcherAlbumsAmazonUS"},
    {"Music_UK_Amazon", "VLFetcherAlbumsAmazonUK"},
    {"Music_DE_Amazon", "VLFetcherAlbumsAmazonDE"},
    {"Music_FR_Amazon", "VLFetcherAlbumsAmazonFR"},
    {"Music_CA_Amazon", "VLFetcherAlbumsAmazonCA"},
    {"Music_JP_Amazon", "VLFetcherAlbumsAmazonJP"},
    {"Music_IT_Amazon", "VLFetcherAlbumsAmazonIT"},
    {"Music_ES_Amazon", "VLFetcherAlbumsAmazonES"},
    {"Music_IT_BOL", "VLFetcherAlbumsBOL_IT"},
    {"Music_NL_BOL", "VLFetcherAlbumsBOL_NL"},
    {"Music_IT_InternetBookshop", "VLFetcherAlbumsInternetBookshop_IT"},

    {"Movies_US_Amazon", "VLFetcherMoviesAmazonUS"},
    {"Movies_UK_Amazon", "VLFetcherMoviesAmazonUK"},
    {"Movies_DE_Amazon", "VLFetcherMoviesAmazonDE"},
    {"Movies_FR_Amazon", "VLFetcherMoviesAmazonFR"},
    {"Movies_CA_Amazon", "VLFetcherMoviesAmazonCA"},
    {"Movies_JP_Amazon", "VLFetcherMoviesAmazonJP"},
    {"Movies_IT_Amazon", "VLFetcherMoviesAmazonIT"},
    {"Movies_ES_Amazon", "VLFetcherMoviesAmazonES"},
    {"Movies_NL_BOL", "VLFetcherMoviesBOL_NL"},
    {"Movies_IT_BOL", "VLFetcherMoviesBOL_IT"},
    {"Movies_IT_InternetBookshop", "VLFetcherMoviesInternetBookshop_IT"},

    {"Comics_US_GCD", "VLFetcherComicsGCD_US"},
    {"Comics_US_CBDB", "VLFetcherComicsComicBookDB_US"},
};

// Filled by the sites, but never offered as a row of their own: the picture addresses and
// pictures (all but the cover itself, "image", which is offered), and the flags that say how
// precise a date is.
const QSet<QString> unlistedKeys = [] {
    QSet<QString> keys(VLAttributeKey::imageKeys.cbegin(), VLAttributeKey::imageKeys.cend());
    keys.remove(VLAttributeKey::image);
    keys.insert(VLAttributeKey::datePublishedBitFlag);
    keys.insert(VLAttributeKey::originalDatePublishedBitFlag);
    return keys;
}();

// The underscore belongs to the prefix, so the kind word has to match whole: "Books_" takes
// "Books_US_Amazon" but would not take a longer word that merely starts with "Books".
QString kindPrefix(const VLDocumentKind &kind)
{
    return kind.mediaTypeDisplayName + QLatin1Char('_');
}

// Iterating a QMap yields its values, here the class names in the order of their source
// identifiers. Each fetcher lives for one turn of the loop, just long enough to name its keys.
QStringList collectFetchableKeys(const VLDocumentKind &kind)
{
    QSet<QString> seen;
    QStringList keys;
    for (const QString &className : VLFetcherRegistry::fetcherDictionary(kind)) {
        const std::unique_ptr<VLSiteFetcher> fetcher = VLFetcherFactory::create(className);
        if (!fetcher)
            continue;
        for (const QString &key : fetcher->fetchableKeys()) {
            // The set answers whether a key was already taken without searching the list, since
            // sites of one kind share many of their keys.
            if (!unlistedKeys.contains(key) && !seen.contains(key)) {
                seen.insert(key);
                keys << key;
            }
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys that differ only in case compare as equal here, so both stay in the list and their
    // order between themselves is not fixed.
    std::sort(keys.begin(), keys.end(),
        [&collator](const QString &left, const QString &right) { return collator.compare(left, right) < 0; });
    return keys;
}

} // namespace

// The first call for a kind scans the whole table, and later calls return the kept map. It is
// returned by value, which with Qt's implicit sharing costs little and keeps callers from changing
// the kept one. Nothing locks the static hash, so calls must not overlap across threads.
QMap<QString, QString> VLFetcherRegistry::fetcherDictionary(const VLDocumentKind &kind)
{
    static QHash<const VLDocumentKind *, QMap<QString, QString>> dictionaries;
    auto dictionary = dictionaries.find(&kind);
    if (dictionary == dictionaries.end()) {
        const QString prefix = kindPrefix(kind);
        QMap<QString, QString> entries;
        for (const Source &source : sources) {
            const QString identifier = QString::fromLatin1(source.identifier);
            if (identifier.startsWith(prefix))
                entries.insert(identifier, QString::fromLatin1(source.className));
        }
        // Inserting can rehash and invalidate the end iterator held until now, so the iterator is
        // taken anew from the insertion.
        dictionary = dictionaries.insert(&kind, entries);
    }
    return *dictionary;
}

QStringList VLFetcherRegistry::fetcherAttributeArray(const VLDocumentKind &kind)
{
    // Kept for the run; worked out again only when the fetch layer registers other classes.
    struct Cached
    {
        quint64 generation;
        QStringList keys;
    };
    static QHash<const VLDocumentKind *, Cached> cache;
    // Read before the keys are collected: if a class were registered meanwhile, the entry would
    // carry the older number and be worked out again on the next call.
    const quint64 generation = VLFetcherFactory::generation();
    auto cached = cache.find(&kind);
    // Inserting under a kind already present replaces its stale entry, so there is at most one
    // list per kind. The collecting fills a different static hash and leaves this iterator valid.
    if (cached == cache.end() || cached->generation != generation)
        cached = cache.insert(&kind, Cached {generation, collectFetchableKeys(kind)});
    return cached->keys;
}

// With three entries of which the second is inactive, the first and third come out as 0 and 1. A
// source listed twice yields two sites, as nothing here looks for duplicates.
QList<VLFetcherRegistry::Site> VLFetcherRegistry::activeSites(const VLDocumentKind &kind, const QVariantList &siteList)
{
    const QMap<QString, QString> registry = fetcherDictionary(kind);
    QList<Site> sites;
    for (const QVariant &element : siteList) {
        // An element that is not a map converts to an empty one, which has no flag and is skipped
        // below.
        const QVariantMap entry = element.toMap();
        const QVariant flag = entry.value(activeFlagKey);
        const QVariant locale = entry.value(localeKey);
        if (!flag.isValid() || !locale.isValid() || !flag.toBool())
            continue;
        // The map holds this kind's sources alone, so a source of another kind gives an empty
        // class name and is dropped.
        const QString className = registry.value(locale.toString());
        if (className.isEmpty() || !VLFetcherFactory::hasClass(className))
            continue;
        // The size is taken before the new site is appended, so the first site gets 0.
        sites << Site {locale.toString(), className, sites.size()};
    }
    return sites;
}

// The caller owns the fetchers. They carry the number of their site, not their index in the
// vector: when the middle one of three can't be made, the two left keep 0 and 2.
std::vector<std::unique_ptr<VLSiteFetcher>> VLFetcherRegistry::makeFetchers(const QList<Site> &sites)
{
    std::vector<std::unique_ptr<VLSiteFetcher>> fetchers;
    for (const Site &site : sites) {
        if (std::unique_ptr<VLSiteFetcher> fetcher = VLFetcherFactory::create(site.className)) {
            fetcher->setOrder(site.order);
            fetchers.push_back(std::move(fetcher));
        }
    }
    return fetchers;
}
