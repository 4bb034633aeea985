/*
 * Turns the product page of one shop country into a movie's fields, cover and cast. Each country
 * is a row of a table, and the row's title rule, date rule and flags select how the shared steps
 * read the page. processData() branches on the current fetch key: seller search, product page,
 * cover or cast lookup. The product page steps pass results through dict(), where later steps look
 * for what earlier ones stored, so their order matters. Further lookup pages are queued before the
 * closing advanceToNextFetchKey().
 */
#include "fetch/productpages/VLFetcherMoviesAmazon.h"

#include <memory>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherMoviesAmazon::classPrefix = QStringLiteral("VLFetcherMoviesAmazon");

namespace {

using Reader = VLPageDateReader;
using Member = VLFetcherMoviesAmazon::Member;
using TitleRule = VLFetcherMoviesAmazon::TitleRule;

const QString titleKey = VLAttributeKey::title;
const QString formatKey = VLAttributeKey::format;
const QString originalDateKey = VLAttributeKey::originalDatePublished;
const QString ratingKey = VLAttributeKey::audienceRating;
const QString actorRolesKey = VLAttributeKey::actorRoles;

// The Japanese site writes a movie's release as "2010/7/12", "7/2010" or "2010".
const std::array<QList<Reader::Part>, 3> japaneseMovieDates = {{{Reader::Part::Year},
    {Reader::Part::Month, Reader::Part::Year}, {Reader::Part::Year, Reader::Part::Month, Reader::Part::Day}}};

// Leaves the two flags of Member at their default of false; makeMemberTable() turns them on for
// single rows afterwards.
Member row(const char *country, const char *locale, Reader::Rule date, TitleRule title)
{
    return {VLProductPageMember::shopCountry(QLatin1String(country), QLatin1String(locale), std::move(date)), title};
}

// Built on first use: the rows copy constants of other files, which are made before any call.
QList<Member> makeMemberTable()
{
    // The Japanese row has "/" and no month names because its dates are written in digits alone,
    // as in "2010/7/12".
    QList<Member> rows = {
        row("US", "US", {{}, " ", Reader::monthDayYear, Reader::englishMonths}, TitleRule::YearInParentheses),
        row("UK", "GB", {{}, " ", Reader::dayMonthYear, Reader::shortEnglishMonths},
            TitleRule::FormatAndYearInBrackets),
        row("CA", "CA", {{}, " ", Reader::monthDayYear, Reader::shortEnglishMonths}, TitleRule::YearInParentheses),
        row("DE", "DE", {{}, " ", Reader::dayMonthYear, Reader::germanMonths}, TitleRule::CutAtBracket),
        row("FR", "FR", {{}, " ", Reader::dayMonthYear, Reader::frenchMonths}, TitleRule::CutAtBracket),
        row("JP", "JP", {{}, "/", japaneseMovieDates, {}}, TitleRule::FormatInBrackets),
        row("IT", "IT", {{}, " ", Reader::dayMonthYear, Reader::shortItalianMonths}, TitleRule::CutAtBracket),
        row("ES", "ES", {{}, " ", Reader::dayMonthYear, Reader::shortSpanishMonths}, TitleRule::CutAtBracket),
    };
    // The flags are set by position: index 3 is DE and index 7 is ES. Inserting or moving a row
    // ahead of them means changing these numbers too, or the flags land on another country.
    rows[3].productionYear = true;
    rows[7].spanishDetails = true;
    return rows;
}

// The text between the first "[" and the first "]" after it, and the title before that "[".
struct BracketSplit
{
    QString title;
    // Both positions count within the uncut title, and -1 means not found. For "Heat [DVD]" the
    // title is "Heat", open is 5 and close is 9.
    qsizetype open = -1;
    qsizetype close = -1;
};

// Without a "[" the title comes back whole and untrimmed. With a "[" but no "]" the title is
// already cut while close stays -1, so a caller that wants the uncut text in that case must use
// its own copy.
BracketSplit splitAtFirstBracket(const QString &title)
{
    BracketSplit split {title};
    split.open = title.indexOf(QLatin1Char('['));
    if (split.open < 0)
        return split;
    split.title = stringByTrimmingWhitespace(title.left(split.open));
    split.close = title.indexOf(QLatin1Char(']'), split.open + 1);
    return split;
}

} // namespace

const QList<Member> &VLFetcherMoviesAmazon::members()
{
    // The table is built by the first call and then lives until the program ends, which keeps the
    // references that fetchers hold to its rows valid.
    static const QList<Member> table = makeMemberTable();
    return table;
}

const VLFetcherFamily &VLFetcherMoviesAmazon::family()
{
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherMoviesAmazon>(
        classPrefix, members(), [](const Member &member) { return member.site.country; });
    return table;
}

// m_movie refers to the row and does not copy it, so the member passed in must outlive the
// fetcher. The rows of members() do.
VLFetcherMoviesAmazon::VLFetcherMoviesAmazon(const Member &member, QObject *parent)
    : VLProductPageFetcher(member.site, classPrefix, parent)
    , m_movie(member)
{
}

const QStringList &VLFetcherMoviesAmazon::movieKeys()
{
    static const QStringList keys
        = QStringList {VLAttributeKey::title, VLAttributeKey::studio, VLAttributeKey::audienceRating,
              VLAttributeKey::aspectRatio, VLAttributeKey::regionCode, VLAttributeKey::numberOfMedia,
              VLAttributeKey::duration, VLAttributeKey::directors, VLAttributeKey::actorRoles, VLAttributeKey::asin,
              VLAttributeKey::upc, VLAttributeKey::price, VLAttributeKey::datePublished,
              VLAttributeKey::datePublishedBitFlag, VLAttributeKey::originalDatePublished,
              VLAttributeKey::originalDatePublishedBitFlag, VLAttributeKey::format}
        + VLAttributeKey::imageKeys + QStringList {VLAttributeKey::productDescription};
    return keys;
}

QStringList VLFetcherMoviesAmazon::fetchableKeys() const
{
    return movieKeys();
}

QVariantMap VLFetcherMoviesAmazon::fetchKeyIdentifierDictionary() const
{
    return asinAndUpcIdentifiers();
}

void VLFetcherMoviesAmazon::startFetchingWithDictionary(const QVariantMap &input)
{
    startWithAsinOrUpc(input);
}

// A seller search that returns false, or a product page without text, leaves this method before
// the queue is advanced.
void VLFetcherMoviesAmazon::processData()
{
    const QString page = currentFetchKey();
    if (page == sellerSearchPage) {
        if (!handleUPCSearch(member().productPath))
            return;
    } else if (page == mainPage) {
        const std::optional<QString> text = productPageOrBail();
        if (!text)
            return;
        const QVariantMap scraped = scrapedPage(*text);
        // The title goes first: processProductionYear() stores a year only if none is in dict()
        // yet, and queueCastLookup() searches with the title and year found there.
        processTitle(scraped);
        processProductionYear(scraped);
        processReleaseDate(scraped);
        if (m_movie.spanishDetails)
            copyRequested(scraped, formatKey);
        processDetails(scraped, *text);
        // The byline names the format more surely than the title or the details do.
        processFormatForMoviesWithString(*text);
        // The page's own actors are stored before the lookup is queued. A cast read later goes
        // under the same key and replaces them; if the lookup finds none, they stay.
        processCast(scraped);
        queueCastLookup(*text);
        processImagesFromMainSourceString(text);
    } else if (page == imageLargePage) {
        storeCover();
    } else if (page == VLMovieCastLookup::searchPage || page == VLMovieCastLookup::creditsPage) {
        m_cast.readCurrentPage(*this);
    }
    advanceToNextFetchKey();
}

// Stores the title and whatever else the country's rule finds in it. Each case first checks that
// one of its keys is requested, and a page without a title changes nothing.
void VLFetcherMoviesAmazon::processTitle(const QVariantMap &page)
{
    if (!page.contains(titleKey))
        return;
    const QString title = page.value(titleKey).toString();
    switch (m_movie.titleRule) {
    case TitleRule::YearInParentheses: {
        if (!isRequestedKey(titleKey) && !isRequestedKey(originalDateKey))
            return;
        // Searching from the end leaves earlier parentheses in the title. "Heat [DVD] (1995)" has
        // open 11 and close 16, so the year text is the 4 characters from 12, "1995", and the rest
        // is "Heat [DVD]".
        const qsizetype open = title.lastIndexOf(QLatin1Char('('));
        const qsizetype close = open < 0 ? -1 : title.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open) {
            storeTitleAndFormat(title, QString());
            return;
        }
        // The rest is cut at its bracket only when that bracket is closed, giving "Heat" here.
        // This rule passes a null format, so the bracket's text is not stored.
        const BracketSplit base = splitAtFirstBracket(stringByTrimmingWhitespace(title.left(open)));
        storeTitleAndFormat(base.close < 0 ? stringByTrimmingWhitespace(title.left(open)) : base.title, QString());
        storeOriginalYear(stringByTrimmingWhitespace(title.mid(open + 1, close - open - 1)));
        return;
    }
    case TitleRule::FormatAndYearInBrackets: {
        if (!isRequestedKey(titleKey) && !isRequestedKey(originalDateKey) && !isRequestedKey(formatKey))
            return;
        // An unclosed "[" still cuts the title under this rule, but gives neither format nor year.
        const BracketSplit split = splitAtFirstBracket(title);
        if (split.close < 0) {
            storeTitleAndFormat(split.title, QString());
            return;
        }
        storeTitleAndFormat(split.title, title.mid(split.open + 1, split.close - split.open - 1));
        // The year is looked for only after the first "]". In "Heat [DVD] [1995]" the format
        // bracket closes at 9, the year bracket spans 11 to 16, and "1995" goes to
        // storeOriginalYear(), which drops a text that is no year.
        const qsizetype yearOpen = title.indexOf(QLatin1Char('['), split.close + 1);
        const qsizetype yearClose = yearOpen < 0 ? -1 : title.indexOf(QLatin1Char(']'), yearOpen + 1);
        if (yearClose >= 0)
            storeOriginalYear(title.mid(yearOpen + 1, yearClose - yearOpen - 1));
        return;
    }
    case TitleRule::CutAtBracket:
        if (isRequestedKey(titleKey))
            dict().insert(titleKey, splitAtFirstBracket(title).title);
        return;
    case TitleRule::FormatInBrackets: {
        if (!isRequestedKey(titleKey) && !isRequestedKey(formatKey))
            return;
        // Unlike the two rules above, an unclosed "[" here keeps the title whole, because it is
        // passed on instead of the cut one.
        const BracketSplit split = splitAtFirstBracket(title);
        if (split.close < 0)
            storeTitleAndFormat(title, QString());
        else
            storeTitleAndFormat(
                split.title, stringByTrimmingWhitespace(title.mid(split.open + 1, split.close - split.open - 1)));
        return;
    }
    }
}

// A null format means that the rule read none, so a format already in dict() is left alone. The
// test is for null and not for empty.
void VLFetcherMoviesAmazon::storeTitleAndFormat(const QString &title, const QString &format)
{
    if (isRequestedKey(titleKey))
        dict().insert(titleKey, title);
    if (!format.isNull() && isRequestedKey(formatKey))
        dict().insert(formatKey, format);
}

// Refuses a text that holds more than digits, such as "c. 1999", so callers may pass whatever
// stood in the brackets. An empty text is refused as well.
void VLFetcherMoviesAmazon::storeOriginalYear(const QString &yearText)
{
    if (!isRequestedKey(originalDateKey) || yearText.isEmpty() || digitsOnly(yearText) != yearText)
        return;
    // The value is checked as a double before it is narrowed to an integer, so a long run of
    // digits is turned away by the range: "0" and "12345" both store nothing.
    const double year = digitsValue(yearText);
    if (year < 1 || year > 9999)
        return;
    // Only the year is known, so the date is set within that year, and the flag under the same key
    // plus "BitFlag" is written with it. Keep the two together.
    dict().insert(originalDateKey, dateInMiddleOfYear(gregorianCalendar(), qint64(year)));
    dict().insert(originalDateKey + QStringLiteral("BitFlag"), 2);
}

// Runs only for the row with the productionYear flag, and never replaces an original date that
// dict() already holds.
void VLFetcherMoviesAmazon::processProductionYear(const QVariantMap &page)
{
    const QString productionKey = QStringLiteral("Produktionsjahr");
    if (!m_movie.productionYear || !isRequestedKey(originalDateKey) || dict().contains(originalDateKey)
        || !page.contains(productionKey))
        return;
    // Any text around the year goes; a value with no digits at all gives none.
    storeOriginalYear(digitsOnly(page.value(productionKey).toString()));
}

// The date text is read by the country's own dateRule, since the same digits can mean another day
// or month elsewhere.
void VLFetcherMoviesAmazon::processReleaseDate(const QVariantMap &page)
{
    const QString dateKey = VLAttributeKey::datePublished;
    if (isRequestedKey(dateKey) && page.contains(dateKey))
        VLPageDateReader::store(dict(), dateKey, page.value(dateKey).toString(), member().dateRule);
}

void VLFetcherMoviesAmazon::processDetails(const QVariantMap &page, const QString &text)
{
    copyRequested(page, VLAttributeKey::studio);
    copyRequested(page, VLAttributeKey::aspectRatio);
    processNumberOfDiscs(page);
    storePrice(page);
    copyRequested(page, VLAttributeKey::directors);
    copyRequested(page, VLAttributeKey::duration);
    copyRequested(page, ratingKey);
    // The fallback searches the raw page text, and only when the scraped details have no rating,
    // so a rating from the details is never overwritten.
    if (m_movie.spanishDetails && isRequestedKey(ratingKey) && !page.contains(ratingKey))
        storeRatingOutsideDetails(text);
    copyRequested(page, VLAttributeKey::regionCode);
    copyRequested(page, VLAttributeKey::productDescription);
}

// Takes the markup between the label and the next "<span", turns it into plain text and trims it.
// If either mark is missing, nothing is stored.
void VLFetcherMoviesAmazon::storeRatingOutsideDetails(const QString &text)
{
    const VLRange rating = rangeBetweenString(text, QStringLiteral("Clasificado:"), QStringLiteral("<span"));
    if (rating.location == VLNotFound)
        return;
    // An empty rating is what the page says: no rating.
    dict().insert(
        ratingKey, stringByTrimmingWhitespace(convertHTMLToRegularText(text.mid(rating.location, rating.length))));
}

// Stores each actor as a map with a name and an empty role, the same keys that the cast lookup
// fills. An empty list stores nothing, so the key does not appear with no one in it.
void VLFetcherMoviesAmazon::processCast(const QVariantMap &page)
{
    if (!isRequestedKey(actorRolesKey))
        return;
    // The table layout gives the actors as one text, which names no one surely.
    const QVariant actors = page.value(VLAttributeKey::actors);
    if (actors.typeId() != QMetaType::QStringList && actors.typeId() != QMetaType::QVariantList)
        return;
    QVariantList roles;
    for (const QString &name : actors.toStringList())
        roles.append(QVariantMap {{VLAttributeKey::name, name}, {VLAttributeKey::role, QString()}});
    if (!roles.isEmpty())
        dict().insert(actorRolesKey, roles);
}

// Uses the product page's link if there is one, as it needs no title. Otherwise it searches by
// title, but only if the title is requested and stored, and adds the year under the same
// condition.
void VLFetcherMoviesAmazon::queueCastLookup(const QString &text)
{
    if (!isRequestedKey(actorRolesKey))
        return;
    if (const std::optional<QUrl> link = VLMovieCastLookup::productPageLink(text)) {
        VLMovieCastLookup::queueSearch(*this, *link);
        return;
    }
    if (!isRequestedKey(titleKey) || !dict().contains(titleKey))
        return;
    // The year is read back from the stored date in the Gregorian calendar, the one
    // storeOriginalYear() wrote it with. Without a date the search goes by title alone.
    std::optional<int> year;
    if (isRequestedKey(originalDateKey) && dict().contains(originalDateKey))
        year = dict().value(originalDateKey).toDateTime().date().year(gregorianCalendar());
    if (const std::optional<QUrl> search = VLMovieCastLookup::searchUrl(dict().value(titleKey).toString(), year))
        VLMovieCastLookup::queueSearch(*this, *search);
}

// Applies to redirects of the shop's pages too: an address outside the movie database's titles
// comes back unchanged.
std::optional<QUrl> VLFetcherMoviesAmazon::urlForRedirectedURL(const QUrl &url) const
{
    return VLMovieCastLookup::redirectedUrl(url);
}
