/*
 * Feeds one page to the shared scraper and then to a book, an album and a movie fetcher, aborting
 * when a stored value is out of range or a date and its flag disagree. The scraper turns the page
 * into a map, and the process steps then work from that map into each fetcher's own dictionary,
 * where most checks look. The first input byte picks both the country and the fetchers' row, so
 * the two choices are tied together.
 */
#include "FuzzInput.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"

#include <cstdlib>
#include <utility>

namespace {

// The scraper with every key it treats specially requested.
class FuzzFetcher : public VLFetcherAmazon
{
public:
    FuzzFetcher() { setRequestedFetchKeys({"title", "format", "artists", "tracks", "image", "asin"}); }
    QString site() const override { return QStringLiteral("AmazonUS"); }
};

// The steps of the book, album and movie members over what the scraper read, every key requested.
void readAsMembers(const QString &page, uint8_t selector)
{
    const QUrl url(QStringLiteral("https://www.amazon.com/dp/X"));
    // Bounded by the book list alone but also used on the album and movie lists, so those need at
    // least as many rows, since at() requires an index in range.
    const qsizetype row = selector % VLFetcherBooksAmazon::members().size();

    // Keys are requested before the page is read, and the steps then share one map that stays
    // modifiable between them.
    VLFetcherBooksAmazon book(VLFetcherBooksAmazon::members().at(row));
    book.setRequestedFetchKeys(book.fetchableKeys());
    QVariantMap bookPage = book.dictionaryForString(page, book.locale(), url);
    book.processTitle(bookPage);
    book.processPages(bookPage);
    book.processPublisherLine(bookPage);
    book.processAuthors(bookPage);
    book.storePrice(bookPage);
    const QVariant pages = std::as_const(book).dict().value(QStringLiteral("pages"));
    if (pages.isValid() && (pages.toInt() < 1 || pages.toInt() > 99999))
        abort();

    VLFetcherAlbumsAmazon album(VLFetcherAlbumsAmazon::members().at(row));
    album.setRequestedFetchKeys(album.fetchableKeys());
    QVariantMap albumPage = album.dictionaryForString(page, album.locale(), url);
    album.processTitleForAlbumsWithResultDictionary(albumPage);
    album.processFirstDetail(albumPage);
    album.processNumberOfDiscs(albumPage);
    album.processTracks(albumPage);
    // The result is dropped: this call is run only to see that it ends without a crash.
    VLFetcherAlbumsAmazon::tracksFromTrackListPage(page);

    VLFetcherMoviesAmazon movie(VLFetcherMoviesAmazon::members().at(row));
    movie.setRequestedFetchKeys(movie.fetchableKeys());
    const QVariantMap moviePage = movie.dictionaryForString(page, movie.locale(), url);
    movie.processTitle(moviePage);
    movie.processProductionYear(moviePage);
    movie.processReleaseDate(moviePage);
    movie.processDetails(moviePage, page);
    movie.processCast(moviePage);
    // Despite the variable's name this is the flag stored beside the year, and 2 is the one value
    // accepted when it is present.
    const QVariant originalYear = std::as_const(movie).dict().value(QStringLiteral("originalDatePublishedBitFlag"));
    if (originalYear.isValid() && originalYear.toInt() != 2)
        abort();

    for (const QVariantMap *dict :
        {&std::as_const(book).dict(), &std::as_const(album).dict(), &std::as_const(movie).dict()}) {
        const QVariant precision = dict->value(QStringLiteral("datePublishedBitFlag"));
        if (precision.isValid() && (precision.toInt() < 0 || precision.toInt() > 2))
            abort();
        // A missing date converts to an invalid QDateTime, so this catches a flag without a date,
        // a flag beside an unusable date, and a usable date without a flag.
        if (precision.isValid() != dict->value(QStringLiteral("datePublished")).toDateTime().isValid())
            abort();
    }
}

} // namespace

// The first byte picks the country (one more than there are, for an unknown one); the rest is the
// page as the site sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList &locales = VLFetcherAmazon::locales;
    // With six locales, say, a byte of 13 gives 13 % 7 = 6, one past the last index, and value()
    // returns the fallback instead.
    const QString locale = locales.value(data[0] % (locales.size() + 1), QStringLiteral("BR"));
    const QByteArray bytes = VLFuzz::bytes(data + 1, size - 1);
    const std::optional<QString> page = VLFetcher::stringFromWebData(bytes);
    FuzzFetcher fetcher;
    QVariantMap result = fetcher.dictionaryForString(page, locale, QUrl(QStringLiteral("https://www.amazon.com/dp/X")));
    // Converted in the bulleted layout; the table layout keeps the page's text.
    const QVariant duration = result.value(QStringLiteral("duration"));
    if (duration.typeId() == QMetaType::LongLong && (duration.toLongLong() < 1 || duration.toLongLong() > 999))
        abort();
    // Bytes that could not be turned into text still go through the scraper above; the steps here
    // dereference the page and so need one.
    if (page) {
        fetcher.processTitleForAlbumsWithResultDictionary(result);
        fetcher.processFormatForMoviesWithString(*page);
        fetcher.processImagesFromMainSourceString(page);
        readAsMembers(*page, data[0]);
    }
    return 0;
}
