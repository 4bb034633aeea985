/*
 * Reads a music album from the Italian bookshop's product page. The rule table describes where
 * each detail stands, but two of its rows leave only raw material in the dictionary: the date as
 * Italian text and the tracks as pieces of HTML. readOwn then turns these into a date and a list
 * of titles, so it depends on the rows having been read before it.
 */
#include "fetch/shops/VLFetcherAlbumsInternetBookshop_IT.h"

#include <QDate>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

namespace {

const QString rowEnd = QStringLiteral("</tr>");
const QString cellStart = QStringLiteral("<td>");
const QString cellEnd = QStringLiteral("</td>");

} // namespace

VLFetcherAlbumsInternetBookshop_IT::VLFetcherAlbumsInternetBookshop_IT(QObject *parent)
    : VLInternetBookshopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherAlbumsInternetBookshop_IT::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherAlbumsInternetBookshop_IT"),
        QStringLiteral("ShopInternetBookshopIT"), QStringLiteral("InternetBookshop"),
        QStringLiteral("InternetBookshopAlbumCovers"), QStringLiteral("IT"), QStringLiteral("Internet Bookshop Italia"),
        {title, artists, label, price, numberOfMedia, format, datePublished, datePublishedBitFlag, imageUrl, tracks,
            imageUrlLarge, image, imageLarge}};
    return identity;
}

const QList<VLInternetBookshopFetcher::RuleRow> &VLFetcherAlbumsInternetBookshop_IT::rows()
{
    using namespace VLAttributeKey;
    // The date row uses the text rule because its month is an Italian word, which releaseDay
    // resolves afterwards.
    static const QList<RuleRow> table = {
        {title, Rule::Text, QStringLiteral("Titolo</td>"), cellEnd},
        {artists, Rule::List, QStringLiteral("Artista</span>"), QStringLiteral("</span>"), {}, {}, true},
        {label, Rule::Text, QStringLiteral("<b>Etichetta</b>"), rowEnd, cellEnd, cellEnd},
        {price, Rule::Price, QStringLiteral("<b>Prezzo</b>"), rowEnd, QStringLiteral("&euro;"), QStringLiteral("<")},
        {numberOfMedia, Rule::Integer, QStringLiteral("<b>N. dischi</b>"), rowEnd, cellStart, cellEnd},
        {format, Rule::Text, QStringLiteral("<b>Supporto</b>"), rowEnd, cellStart, cellEnd},
        {datePublished, Rule::Text, QStringLiteral("<b>Data</b>"), rowEnd, cellStart, cellEnd},
        // The entries are read as links below.
        {tracks, Rule::List, QStringLiteral("javascript:return Ascolta"), cellEnd, {}, {}, false},
    };
    return table;
}

const QStringList &VLFetcherAlbumsInternetBookshop_IT::monthNames()
{
    // The order matters: releaseDay takes the month number from a name's position in this list.
    static const QStringList names = {QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
        QStringLiteral("aprile"), QStringLiteral("maggio"), QStringLiteral("giugno"), QStringLiteral("luglio"),
        QStringLiteral("agosto"), QStringLiteral("settembre"), QStringLiteral("ottobre"), QStringLiteral("novembre"),
        QStringLiteral("dicembre")};
    return names;
}

// "12 Marzo 2004" is lowered and split into 12, "marzo" at index 2, hence month 3, and 2004; the
// result is that day at noon. "31 aprile 2004" gives nothing, since April has 30 days.
std::optional<QDateTime> VLFetcherAlbumsInternetBookshop_IT::releaseDay(const QString &text)
{
    // The split is at each single space, so a doubled space makes a fourth, empty part and the
    // text is refused.
    const QStringList parts = stringByTrimmingWhitespace(text.toLower()).split(u' ');
    if (parts.size() != 3)
        return std::nullopt;
    const qlonglong day = integerValue(parts.at(0));
    // An unknown name has index -1 and becomes month 0, which the check below refuses.
    const qlonglong month = monthNames().indexOf(parts.at(1)) + 1;
    const qlonglong year = integerValue(parts.at(2));
    // A day the month does not have is no day, rather than one of the month after.
    if (day < 1 || day > 31 || month < 1 || year < 1 || year > 2999 || !QDate::isValid(int(year), int(month), int(day)))
        return std::nullopt;
    return dateWithYear(gregorianCalendar(), year, month, day, 12, 0, 0);
}

void VLFetcherAlbumsInternetBookshop_IT::readOwn(const std::optional<QString> &text)
{
    // Without page text there is nothing to rework.
    if (!text)
        return;
    readDate();
    readTracks();
}

void VLFetcherAlbumsInternetBookshop_IT::readDate()
{
    using namespace VLAttributeKey;
    // The text is taken out of the dictionary, not just read, so a date that cannot be understood
    // leaves no raw text under a key meant for a date.
    const QVariant text = dict().take(datePublished);
    if (!text.isValid())
        return;
    if (const std::optional<QDateTime> day = releaseDay(text.toString()))
        storeDate(datePublished, *day, 0);
}

void VLFetcherAlbumsInternetBookshop_IT::readTracks()
{
    using namespace VLAttributeKey;
    if (!isRequested(tracks))
        return;
    QStringList titles;
    for (const QString &entry : dict().value(tracks).toStringList()) {
        // An entry with a picture is a sample to listen to, not a track.
        if (entry.toLower().contains(QLatin1String("<img ")))
            continue;
        // The title is what stands between the link's opening tag and its end: an entry holding <a
        // href="/x">Volare</a> gives "Volare". An entry without a link is dropped.
        const VLRange link = rangeBetweenString(entry, QStringLiteral("\">"), QStringLiteral("</a>"));
        if (link.location != VLNotFound)
            titles.append(flattenHTML(entry.mid(link.location, link.length)));
    }
    // Either way the raw HTML entries are gone afterwards: replaced by the titles, or removed with
    // the key when no entry gave one.
    if (titles.isEmpty())
        dict().remove(tracks);
    else
        dict().insert(tracks, titles);
}
