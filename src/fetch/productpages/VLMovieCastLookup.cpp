/*
 * Finds a movie's cast on the movie database in at most two page fetches. A lookup starts from a
 * link on a product page or from a search address, which queueSearch() puts in the fetcher's
 * queue. readCurrentPage() then reads the fetched page: a cast table goes into the fetcher's
 * results, while a list of titles queues the credits page of one of them. The object itself holds
 * only the choice of cell cleaner; progress lives in the fetcher's keys and dictionaries.
 */
#include "fetch/productpages/VLMovieCastLookup.h"

#include <QVariantMap>
#include <cctype>

#include "fetch/VLFetcher.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLMovieCastLookup::site = QStringLiteral("MovieDatabase");
// This has the same value as castKey, but the two do not collide: one is used in fetchKeys() and
// fetchDict(), the other in dict().
const QString VLMovieCastLookup::searchPage = VLAttributeKey::actorRoles;
const QString VLMovieCastLookup::creditsPage = QStringLiteral("actorRoles2");
const QString VLMovieCastLookup::castKey = VLAttributeKey::actorRoles;

namespace {

const QString titlePrefix = QStringLiteral("/title/");
const QString creditsSuffix = QStringLiteral("fullcredits#cast");
const QString listEnd = QStringLiteral("</table>");
const QString quote = QStringLiteral("\"");

// The movie database is addressed over http; the page fetch makes that https unless the site is
// configured with plain http.
std::optional<QUrl> databaseUrl(const QString &pathAndQuery)
{
    // A site with no configured authority gives no address, which ends the lookup before anything
    // is queued.
    const QString authority = VLSiteHosts::authority(VLMovieCastLookup::site);
    if (authority.isEmpty())
        return std::nullopt;
    const QUrl url(QStringLiteral("http://") + authority + pathAndQuery);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isDatabaseAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // QUrl gives -1 for an address that names no port, so two addresses without one match, while a
    // port written on one side only does not.
    return VLSiteHosts::isHostOfSite(url.host(), VLMovieCastLookup::site)
        && url.port() == VLSiteHosts::baseUrl(VLMovieCastLookup::site).port();
}

QString textBetween(const QString &text, const QString &start, const QString &end)
{
    const VLRange range = rangeBetweenString(text, start, end);
    return range.location == VLNotFound ? QString() : text.mid(range.location, range.length);
}

// The full-credits page of the first title link of a list of search results.
std::optional<QUrl> firstTitleCredits(const QString &list)
{
    // This range includes the start and end marks, which the next search needs: it takes the text
    // between the opening of the href and its closing quote, giving a path such as "/title/tt1/".
    const VLRange link = rangeFromString(list, QStringLiteral("<a href=\"/title/"), quote);
    if (link.location == VLNotFound)
        return std::nullopt;
    const QString path = textBetween(list.mid(link.location, link.length), QStringLiteral("<a href=\""), quote);
    return VLMovieCastLookup::creditsUrl(path);
}

} // namespace

VLMovieCastLookup::VLMovieCastLookup(CellCleaner cleaner)
    : m_cleaner(cleaner)
{
}

// Turns a title into the text of a query, where "Tom & Co (1999)" becomes "Tom+%26+Co". The title
// is cut at the first "(" only if a ")" follows; otherwise the parenthesis is kept.
QString VLMovieCastLookup::queryText(const QString &title)
{
    QString text = title;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0 && text.indexOf(QLatin1Char(')'), open + 1) >= 0)
        text.truncate(open);
    // A "+", "&", "=" or "#" of the title is part of the title, not of the query's syntax.
    static const QByteArray keptAsIs = QByteArrayLiteral("-._~!$'()*,;:@/?");
    QString query;
    for (const char byte : stringByTrimmingWhitespace(text).toUtf8()) {
        // The loop works on UTF-8 bytes, so "é" becomes "%C3%A9". The unsigned copy is needed
        // because isalnum() is undefined for negative values, and the 0x80 limit keeps a locale
        // from passing high bytes as letters.
        const auto c = static_cast<unsigned char>(byte);
        if (c == ' ')
            query += QLatin1Char('+');
        else if ((c < 0x80 && std::isalnum(c)) || keptAsIs.contains(byte))
            query += QLatin1Char(byte);
        else
            query += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return query;
}

// A title that leaves no query text gives no address, so an empty search is not sent.
std::optional<QUrl> VLMovieCastLookup::searchUrl(const QString &title, std::optional<int> year)
{
    const QString query = queryText(title);
    if (query.isEmpty())
        return std::nullopt;
    if (year)
        return databaseUrl(QStringLiteral("/find?s=all&q=%1+%28%2%29&x=0&y=0").arg(query).arg(*year));
    return databaseUrl(QStringLiteral("/find?s=all&q=%1&x=0&y=0").arg(query));
}

std::optional<QUrl> VLMovieCastLookup::productPageLink(const QString &page)
{
    const qsizetype mention = page.indexOf(QLatin1String("visit the Internet Movie Database"));
    if (mention < 0)
        return std::nullopt;
    // The link stands shortly before the words that name it.
    const qsizetype from = std::max<qsizetype>(0, mention - 130);
    const VLRange location
        = rangeBetweenString(page, QStringLiteral("location="), quote, 0, VLRange {from, page.size() - from});
    if (location.location == VLNotFound)
        return std::nullopt;
    const QUrl linked(page.mid(location.location, location.length));
    if (!linked.isValid() || linked.isEmpty())
        return std::nullopt;
    QString text = linked.toString();
    // What follows the first "&" belongs to the shop's link and not to the address it leads to.
    const qsizetype ampersand = text.indexOf(QLatin1Char('&'));
    if (ampersand >= 0)
        text.truncate(ampersand);
    // The shop links through a host of its own on the movie database's domain.
    text.replace(QLatin1String("amazon"), QLatin1String("www"));
    // The address comes from the page's text, so its scheme, host and port are checked after the
    // last change to it. A check before the replacement would judge a different host.
    const QUrl url(text);
    if (!url.isValid() || !isDatabaseAddress(url))
        return std::nullopt;
    return url;
}

// The suffix brings no slash of its own, so the path must end in one: "/title/tt1/" becomes
// "/title/tt1/fullcredits#cast".
std::optional<QUrl> VLMovieCastLookup::creditsUrl(const QString &titlePath)
{
    // Only a path on the movie database: no way up, no other host, no other scheme.
    if (!titlePath.startsWith(titlePrefix) || titlePath.contains(QLatin1String(".."))
        || titlePath.contains(QLatin1String("//")) || titlePath.contains(QLatin1Char(':')))
        return std::nullopt;
    return databaseUrl(titlePath + creditsSuffix);
}

// Sends a redirect to a title's page on to its full credits, adding the missing slash first if
// needed. An empty address gives none, and one that does not start like a title's address is
// returned as it came.
std::optional<QUrl> VLMovieCastLookup::redirectedUrl(const QUrl &url)
{
    if (url.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> titles = databaseUrl(titlePrefix);
    // Both sides are compared in fully encoded form, so a difference in escaping alone does not
    // hide a match.
    QString text = url.toString(QUrl::FullyEncoded);
    if (!titles || !text.startsWith(titles->toString(QUrl::FullyEncoded)))
        return url;
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl(text + creditsSuffix);
}

// Data that cannot be made into a string gives a reading with neither cast nor credits, on which
// readCurrentPage() does nothing.
VLMovieCastLookup::Reading VLMovieCastLookup::readData(const std::optional<QByteArray> &data) const
{
    const std::optional<QString> page = VLFetcher::stringFromWebData(data);
    return page ? read(*page) : Reading {};
}

// Tries the cast table first, then the popular titles, then the exact matches, and returns at the
// first that settles the matter. At most one of cast and credits is set.
VLMovieCastLookup::Reading VLMovieCastLookup::read(const QString &page) const
{
    QString text = page;
    // Narrows the text to the cast section if the page has one; otherwise the whole page is
    // searched, as a list of results needs.
    const VLRange section = rangeBetweenString(text, QStringLiteral("<h3>Cast</h3>"), QStringLiteral("<hr/>"));
    if (section.location != VLNotFound)
        text = text.mid(section.location, section.length);

    // A cast table settles the reading even if no usable row is in it; the lists of titles are not
    // tried then.
    const VLRange table = rangeBetweenString(text, QStringLiteral("<table class=\"cast\">"), listEnd);
    if (table.location != VLNotFound)
        return {readCastTable(text.mid(table.location, table.length)), std::nullopt};

    // One popular title is the movie searched for; several are not told apart, and the exact
    // matches are the next best.
    const VLRange popular = rangeBetweenString(text, QStringLiteral("Popular Titles"), listEnd);
    // The space after "Displaying" and the one after "1" keep "Displaying 12 Results" from
    // matching. A single result without a title link falls through to the exact matches.
    if (popular.location != VLNotFound) {
        const QString list = text.mid(popular.location, popular.length);
        if (list.contains(QLatin1String("Displaying 1 Result"))) {
            if (std::optional<QUrl> credits = firstTitleCredits(list))
                return {std::nullopt, credits};
        }
    }
    // Here the first link is taken however many matches are listed.
    const VLRange exact = rangeBetweenString(text, QStringLiteral("Titles (Exact Matches)"), listEnd);
    if (exact.location != VLNotFound)
        return {std::nullopt, firstTitleCredits(text.mid(exact.location, exact.length))};
    return {};
}

// Keeps a row that has a name or a role and skips one with neither. No rows at all gives no value
// instead of an empty list, so actors stored earlier are not replaced by nothing.
std::optional<QVariantList> VLMovieCastLookup::readCastTable(const QString &table) const
{
    QVariantList cast;
    const QStringList rows = VLFetcher::piecesBetween(
        table, VLRange {0, table.size()}, QStringLiteral("<tr "), QStringLiteral("</tr>"), false);
    for (const QString &row : rows) {
        QVariantMap entry;
        const QString name = cleanCell(textBetween(row, QStringLiteral("<td class=\"nm\">"), QStringLiteral("</td>")));
        const QString role
            = cleanCell(textBetween(row, QStringLiteral("<td class=\"char\">"), QStringLiteral("</td>")));
        if (!name.isEmpty())
            entry.insert(VLAttributeKey::name, name);
        if (!role.isEmpty())
            entry.insert(VLAttributeKey::role, role);
        if (!entry.isEmpty())
            cast.append(entry);
    }
    if (cast.isEmpty())
        return std::nullopt;
    return cast;
}

// Both cleaners turn a cell's markup into text, and trimming comes last so that a cell left with
// only whitespace counts as empty.
QString VLMovieCastLookup::cleanCell(const QString &cell) const
{
    if (cell.isEmpty())
        return cell;
    return stringByTrimmingWhitespace(m_cleaner == CellCleaner::DecodeHTML ? decodeHTML(cell) : quickFlattenHTML(cell));
}

// The key and its address are stored together, since the queue holds only the key and the address
// is kept under it.
void VLMovieCastLookup::queueSearch(VLFetcher &fetcher, const QUrl &url)
{
    fetcher.fetchKeys().append(searchPage);
    fetcher.fetchDict().insert(searchPage, url);
}

// Either page may hold the cast, because a linked title can be redirected straight to its credits.
// Inserting it replaces the list without roles taken from the product page.
void VLMovieCastLookup::readCurrentPage(VLFetcher &fetcher) const
{
    const Reading reading = readData(fetcher.data());
    if (reading.cast) {
        fetcher.dict().insert(castKey, *reading.cast);
    } else if (reading.credits && fetcher.currentFetchKey() == searchPage
        && !fetcher.fetchKeys().contains(creditsPage)) {
        // A credits page that again names a title is the end of the lookup: at most two pages.
        fetcher.fetchKeys().append(creditsPage);
        fetcher.fetchDict().insert(creditsPage, *reading.credits);
    }
}
