/*
 * Fills an album from a chain of fetched pages, with processData() choosing its branch by the
 * current fetch key. A seller search leads to the product page, whose text is scraped into a map.
 * The requested values go from that map into dict(), and the product page may queue the track-list
 * page and the cover, in that order. The eight country members share this code and differ by the
 * rows of the member table, which hold the country, the locale and the way the release date is
 * written.
 */
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"

#include <memory>

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherAlbumsAmazon::classPrefix = QStringLiteral("VLFetcherAlbumsAmazon");

namespace {

using Reader = VLPageDateReader;

const QString tracksPage = VLAttributeKey::tracks;
const QString tracksKey = VLAttributeKey::tracks;
const QString firstKeyKey = QStringLiteral("_firstKey");

// For Britain the two names differ: "UK" is the country, while "GB" is the spelling in
// VLFetcherAmazon::locales, the list behind its label, heading and currency lookups.
VLProductPageMember row(const char *country, const char *locale, Reader::Rule date)
{
    return VLProductPageMember::shopCountry(QLatin1String(country), QLatin1String(locale), std::move(date));
}

// Built on first use: the rows copy constants of other files, which are made before any call.
QList<VLProductPageMember> makeMemberTable()
{
    // The album's date stands in parentheses; only the Spanish words need them gone, and their "de".
    return {
        row("US", "US", {{}, " ", Reader::monthDayYear, Reader::englishMonths}),
        row("UK", "GB", {{}, " ", Reader::dayMonthYear, Reader::shortEnglishMonths}),
        row("CA", "CA", {{}, " ", Reader::monthDayYear, Reader::shortEnglishMonths}),
        row("DE", "DE", {{}, " ", Reader::dayMonthYear, Reader::germanMonths}),
        row("FR", "FR", {{}, " ", Reader::dayMonthYear, Reader::frenchMonths}),
        row("JP", "JP", {{}, "/", Reader::yearMonthDay, {}}),
        row("IT", "IT", {{}, " ", Reader::dayMonthYear, Reader::italianMonths}),
        row("ES", "ES", {{"(", ")", "de "}, " ", Reader::dayMonthYear, Reader::spanishMonths}),
    };
}

} // namespace

const QList<VLProductPageMember> &VLFetcherAlbumsAmazon::members()
{
    static const QList<VLProductPageMember> table = makeMemberTable();
    return table;
}

const VLFetcherFamily &VLFetcherAlbumsAmazon::family()
{
    // Built from members(), so a first call here also builds that table; the country is what tells
    // the rows of the family apart.
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherAlbumsAmazon>(
        classPrefix, members(), [](const VLProductPageMember &member) { return member.country; });
    return table;
}

VLFetcherAlbumsAmazon::VLFetcherAlbumsAmazon(const VLProductPageMember &member, QObject *parent)
    : VLProductPageFetcher(member, classPrefix, parent)
{
}

QStringList VLFetcherAlbumsAmazon::fetchableKeys() const
{
    return QStringList {VLAttributeKey::title, VLAttributeKey::label, VLAttributeKey::artists, VLAttributeKey::tracks,
               VLAttributeKey::asin, VLAttributeKey::upc, VLAttributeKey::price, VLAttributeKey::datePublished,
               VLAttributeKey::datePublishedBitFlag, VLAttributeKey::format}
    + VLAttributeKey::imageKeys + QStringList {VLAttributeKey::numberOfMedia, VLAttributeKey::productDescription};
}

QVariantMap VLFetcherAlbumsAmazon::fetchKeyIdentifierDictionary() const
{
    return asinAndUpcIdentifiers();
}

void VLFetcherAlbumsAmazon::startFetchingWithDictionary(const QVariantMap &input)
{
    startWithAsinOrUpc(input);
}

void VLFetcherAlbumsAmazon::processData()
{
    const QString page = currentFetchKey();
    if (page == sellerSearchPage) {
        // On success the search has queued the main page, and the advance at the end moves on to
        // it. On failure it has already bailed, so this step must return without advancing.
        if (!handleUPCSearch(member().productPath))
            return;
    } else if (page == mainPage) {
        const std::optional<QString> text = productPageOrBail();
        if (!text)
            return;
        QVariantMap scraped = scrapedPage(*text);
        // The title goes before the first detail because both may write the format into dict() and
        // the later write wins.
        processTitleForAlbumsWithResultDictionary(scraped);
        processFirstDetail(scraped);
        copyRequested(scraped, VLAttributeKey::label);
        processNumberOfDiscs(scraped);
        storePrice(scraped);
        copyRequested(scraped, VLAttributeKey::artists);
        copyRequested(scraped, VLAttributeKey::productDescription);
        // Before the cover, so that the track-list page comes first.
        processTracks(scraped);
        processImagesFromMainSourceString(text);
    } else if (page == tracksPage) {
        // A page without tracks leaves dict() as it was, and the fetch still goes on to the next
        // page.
        if (const std::optional<QStringList> tracks = tracksFromTrackListPage(stringFromWebData(data())))
            dict().insert(tracksKey, *tracks);
    } else if (page == imageLargePage) {
        storeCover();
    }
    advanceToNextFetchKey();
}

void VLFetcherAlbumsAmazon::processFirstDetail(const QVariantMap &page)
{
    // The value under "_firstKey" is itself a key of the same map: with "Audio CD" there, the
    // entry "Audio CD" holds the text behind that label, such as "(June 3, 2008)", from which the
    // member's rule reads the date.
    if (!page.contains(firstKeyKey))
        return;
    const QString firstKey = page.value(firstKeyKey).toString();
    const QString dateKey = VLAttributeKey::datePublished;
    if (isRequestedKey(dateKey) && page.contains(firstKey))
        VLPageDateReader::store(dict(), dateKey, page.value(firstKey).toString(), member().dateRule);
    // The details name the format more surely than the title does.
    if (isRequestedKey(VLAttributeKey::format))
        dict().insert(VLAttributeKey::format, firstKey);
}

void VLFetcherAlbumsAmazon::processTracks(const QVariantMap &page)
{
    if (!isRequestedKey(tracksKey))
        return;
    // A track list from the product page wins over the link, even when the list is empty.
    if (page.contains(tracksKey)) {
        dict().insert(tracksKey, page.value(tracksKey));
        return;
    }
    const QString tracksUrlKey = QStringLiteral("_tracksURL");
    if (page.contains(tracksUrlKey)) {
        // The page name sets the turn in the queue and the entry in fetchDict() gives its address;
        // both are needed.
        fetchKeys().append(tracksPage);
        fetchDict().insert(tracksPage, QUrl(page.value(tracksUrlKey).toString()));
    }
}

std::optional<QStringList> VLFetcherAlbumsAmazon::tracksFromTrackListPage(const std::optional<QString> &page)
{
    const QString marker = QStringLiteral("MusicTracksText");
    if (!page)
        return std::nullopt;
    // The search starts at the marker, so tables further up the page are not taken for track
    // lists.
    const qsizetype start = page->indexOf(marker);
    if (start < 0)
        return std::nullopt;
    QStringList tracks;
    // The marker stops before the ">" so that a table body with attributes matches too.
    const QString open = QStringLiteral("<tbody");
    const QString close = QStringLiteral("</tbody>");
    qsizetype position = start;
    while (true) {
        const VLRange table = rangeBetweenString(*page, open, close, 0, VLRange {position, page->size() - position});
        if (table.location == VLNotFound)
            break;
        // A table without cells adds nothing and leaves the others in their order.
        for (const QString &cell : piecesBetween(*page, table, QStringLiteral("<td>"), QStringLiteral("</td>"), true)) {
            // A cell "3. Intro" has its dot at 1 and gives "Intro"; a cell without a dot is kept
            // as it is.
            const qsizetype dot = cell.indexOf(QLatin1Char('.'));
            tracks.append(dot < 0 ? cell : stringByTrimmingWhitespace(cell.mid(dot + 1)));
        }
        // The range excludes its markers, so the next search starts at this table's closing tag
        // and cannot find the same table again.
        position = table.location + table.length;
    }
    if (tracks.isEmpty())
        return std::nullopt;
    return tracks;
}
