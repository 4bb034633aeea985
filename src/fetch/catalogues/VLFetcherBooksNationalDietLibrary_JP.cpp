/*
 * Looks a book up by ISBN in two steps and leaves the reading of the record to VLJapaneseRecord.
 * The search page serves just to find the first hit's link; readSearchPage turns that into the
 * address of the JSON form and queues it, and readPageOfKey passes the JSON on when it arrives. If
 * any step finds nothing, no further page is queued and the dictionary stays as it was.
 */
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"

#include "fetch/catalogues/VLJapaneseRecord.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"

const QString VLFetcherBooksNationalDietLibrary_JP::searchPage = QStringLiteral("search");
const QString VLFetcherBooksNationalDietLibrary_JP::resultsPage = QStringLiteral("results");

VLFetcherBooksNationalDietLibrary_JP::VLFetcherBooksNationalDietLibrary_JP(QObject *parent)
    : VLCatalogueFetcher(catalogue(), parent)
{
}

const VLCatalogueFetcher::Identity &VLFetcherBooksNationalDietLibrary_JP::catalogue()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksNationalDietLibrary_JP"),
        QStringLiteral("Books_JP_NationalDietLibrary"), QStringLiteral("CatalogueJPNationalDietLibrary"),
        QStringLiteral("NationalDietLibrary"), QStringLiteral("JP"), QStringLiteral("National Diet Library (JP)"),
        {editionNumber, volumeNumber}};
    return identity;
}

void VLFetcherBooksNationalDietLibrary_JP::startFetchingWithDictionary(const QVariantMap &)
{
    const QString isbn = VLCodeFormatter::isbnFromFormattedISBN(processedISBN().value_or(QString()));
    const QUrl url = isbn.isEmpty()
        ? QUrl()
        : siteUrl(QStringLiteral("/books?locale=en&trans=en_ja_jserver&ar=4e1f&search_mode=advanced&rft.isbn=")
            + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) + QStringLiteral("&display="));
    startWithPage(searchPage, url);
}

void VLFetcherBooksNationalDietLibrary_JP::readPageOfKey(
    const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    // readSearchPage copes with missing bytes itself, while the JSON reader is given the bytes
    // dereferenced, so they are tested here.
    if (fetchKey == searchPage)
        readSearchPage(bytes);
    else if (fetchKey == resultsPage && bytes)
        VLJapaneseRecord::read(*bytes, dict(), requestedFetchKeys());
}

void VLFetcherBooksNationalDietLibrary_JP::readSearchPage(const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> page = stringFromWebData(bytes);
    if (!page)
        return;
    const std::optional<QString> heading = between(*page, QStringLiteral("<h3>"), QStringLiteral("</h3>"));
    if (!heading)
        return;
    // Looks inside that one heading, so that a link elsewhere on the page is not taken for the
    // hit; a heading without a link ends the search.
    const std::optional<QString> link = between(*heading, QStringLiteral("<a href=\""), QStringLiteral("\""));
    if (!link)
        return;
    // The record's address is the link as a whole: only a web address is followed.
    const QUrl url(*link + QStringLiteral(".json"));
    // A relative link has no host and is dropped here, because it is not resolved against the
    // search page.
    if (url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        queuePage(resultsPage, url);
}
